// The menu bar: the variant that fits the current screen, the commands of its pull-downs, and
// the two calls through which the key hook opens it. The variant and the toolkit's menu record
// are VWRCTX::Menu and hm.
#pragma once

#include <cstdint>

#include "RHPHMENU.h"
#include "vwrctx.h"

// The bar variants.
enum : int16_t { SAB_CONTENTS = 1, SAB_TEXT = 2, SAB_CONTENTSNOFILE = 3 };

// Installs the variant (the one installed before ends) and shows its bar. Returns 0; a value
// other than the three variants is a fatal internal error.
int16_t SetMenuBar(VWRCTX *pctx, int16_t Menu);

// The selection callback: carries out the command of the item chosen in phm. Returns 0.
int16_t MenuCommand(HRHP hRHP, HM *phm);

// For the key hook: 1 when the key opens the installed bar (the Alt key of a bar item, or a
// left-button press on an item of the bar), else 0.
int16_t MenuKeyOpensBar(VWRCTX *pctx, uint16_t usKey);
// Runs the bar from the item that the key selects; the chosen command runs inside.
void RunMenuBar(VWRCTX *pctx, uint16_t usKey);
