// General Help: the built-in quick help, a fixed list of text lines in a scrolling window.
#pragma once

#include <cstdint>

#include "vwrcmd.h"
#include "vwrctx.h"

enum { HELP_LINES = 376 };

// Shows the help list from its first line until the user leaves it (Esc or [Cancel]).
void GeneralHelp(VWRCTX *pctx);
// The General Help command.
VWRNEXT CommandHelp(VWRCTX *pctx, const VWRHIT *phit);
// The help text: HELP_LINES constant lines, none longer than 70 characters.
const char *const *GetHelpLines();
