// The menu bar: the variant that fits the current screen, and the calls through which the key
// hook opens it and learns the command chosen. The variant and the toolkit's menu record are
// VWRCTX::Menu and hm; what an item does is in the command tables (vwrcmd).
#pragma once

#include <cstdint>

#include "RHPHMENU.h"
#include "vwrcmd.h"
#include "vwrctx.h"

// Installs the variant (SAB_...; the one installed before ends) and shows its bar. Returns 0;
// a value other than the three variants is a fatal internal error.
int16_t SetMenuBar(VWRCTX *pctx, int16_t Menu);

// For the key hook: 1 when the key opens the installed bar (the Alt key of a bar item, or a
// left-button press on an item of the bar), else 0.
int16_t MenuKeyOpensBar(VWRCTX *pctx, uint16_t usKey);
// Runs the bar from the item that the key selects. Gives the command of the item chosen, from
// the command table of the current screen, or CMD_NONE when the bar was left without a choice.
int16_t RunMenuBar(VWRCTX *pctx, uint16_t usKey);

// The Sound item of the Options pull-down: switches the error beep off or on, and the item's
// text (in the run's own copy of the pull-down) names the choice its next use makes.
void ToggleSound(VWRCTX *pctx);
// Options > Sound.
VWRNEXT CommandSound(VWRCTX *pctx, const VWRHIT *phit);
