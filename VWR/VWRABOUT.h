// The About box of the Help menu.
#pragma once

#include "vwrctx.h"

// Shows the box with the program's title, version and credits until a closing key
// (Enter, keypad Enter, Esc, F3, the right button or [Cancel]).
void AboutBox(VWRCTX *pctx);
