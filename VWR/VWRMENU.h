// The menu bar: the variant that fits the current screen, and the calls through which the key
// hook opens it and learns the command chosen. The variant and the toolkit's menu record are
// VWRCTX::Menu and hm; what an item does is in the command tables (vwrcmd).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RHPHMENU.h"
#include "vwrcmd.h"
#include "vwrctx.h"

// Installs the variant (SAB_...; the one installed before ends) and shows its bar. Returns 0;
// a value other than the three variants is a fatal internal error.
int16_t SetMenuBar(VWRCTX *pctx, int16_t Menu);

// For the screen hook: 1 when the event opens the installed bar (the Alt key of a bar item, or
// a left-button press on an item of the bar), else 0.
int16_t MenuKeyOpensBar(VWRCTX *pctx, const RHPEVENT *pev);
// Runs the bar from the item that the event selects. Gives the name of the command of the
// item chosen (MenuItemCommand), or null when the bar was left without a choice.
const char *RunMenuBar(VWRCTX *pctx, const RHPEVENT *pev);
// The name of the command (as tarvo --commands names it) that item bPullItem (from 1) of the
// pull-down of bar item bBarItem (from 1) of the bar variant iMenu (SAB_...) gives: each item
// carries it (vwrpmenu's MENUITEM rows). Null when there is no such item.
const char *MenuItemCommand(const VWRCTX *pctx, int16_t iMenu, uint8_t bBarItem, uint8_t bPullItem);
// The items of the bar variant iMenu as a list shows them: the bar item's name ("File"), the
// item's text without its key ("Search all digests..."), its command's name; in the bar's
// order.
struct MENUENTRY {
    std::string strBar, strItem;
    const char *pszCommand;
};
std::vector<MENUENTRY> MenuEntries(int16_t iMenu);

// The Sound item of the Options pull-down: switches the error beep off or on, and the item's
// text (in the run's own copy of the pull-down) names the choice its next use makes.
void ToggleSound(VWRCTX *pctx);
// Options > Sound.
VWRNEXT CommandSound(VWRCTX *pctx, const VWRHIT *phit);
