// The About box of the Help menu.
#pragma once

#include "vwrcmd.h"
#include "vwrctx.h"

// Shows the box with the program's title, version and credits until a closing key
// (Enter, keypad Enter, Esc, F3, the right button or [Cancel]).
void AboutBox(VWRCTX *pctx);
// The About command.
VWRNEXT CommandAbout(VWRCTX *pctx, const VWRHIT *phit);
