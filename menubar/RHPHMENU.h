// The horizontal menu: a one-line bar of items, each with a pull-down of its own, run with
// keys and the mouse. The bar's field holds the template: an underscore on each side marks an
// item (both are shown as blanks), the first capital letter of an item is its key, and the
// bar's list of pull-downs gives the pull-down of each item in order. A pull-down is a field
// whose buffer lines are its items; it opens at its own column and row inside a frame one
// cell around it, and runs as a list window with hot letters.
//
// The program fills the record's first part, calls RHPhminit, shows the bar with RHPhmshow,
// asks RHPhmkey whether a key opens the menu, runs it from that item with RHPhmrun, and ends
// it with RHPhmend before it installs another menu in the same record.
#pragma once

#include <cstdint>

#include "toolkit.h"

enum { HM_MAXITEMS = 16 };

struct HM;
// Called when an item is chosen; bBarItem and bPullItem of the record tell which.
typedef int16_t (*PFN_HMSELECT)(HRHP hRHP, HM *phm);

struct HM {
    // -- filled by the program --
    PCB *ppcbMenu;            // the menu panel; its first field is the bar
    uint8_t bCursorAttr;      // colour number of the highlighted bar item and of the
                              //   cursor bar in a pull-down
    uint8_t bMnemonicAttr;    // colour number of the items' letters
    PFN_HMSELECT pfnSelect;   // the selection callback
    int16_t fInstalled;       // 1 while the record holds an installed menu
    int16_t cchTemplate;      // cells of the bar's text read for its items; 0: the bar's
                              //   width. Larger than the bar: the items past its right
                              //   end are not shown, and open with their keys alone
    // -- filled by the toolkit --
    uint8_t bBarItem;               // the chosen bar item, from 1; 0 none
    uint8_t bPullItem;              // the chosen item of its pull-down, from 1; 0 none
    uint8_t cItems;                 // number of bar items
    uint16_t ausKey[HM_MAXITEMS];   // the key of each bar item: its first capital letter as
                                    //   a character key code (0 when it has none); the
                                    //   program may replace them (by Alt keys, say)
    FCB *pfcbBar;                   // the bar field
    int16_t axItem[HM_MAXITEMS];    // screen column of each item's first underscore
    int16_t acxItem[HM_MAXITEMS];   // cells of each item, both underscores included
    int16_t axKey[HM_MAXITEMS];     // screen column of each item's letter, -1 none
};

// Reads the bar's template. 0 ready; -1 when the record has no panel or the panel no bar
// field, the bar has no text, an underscore has no partner, there are more than
// HM_MAXITEMS items, or an item has no pull-down. Clears the choice and draws nothing.
int16_t RHPhminit(HRHP hRHP, HM *phm);

// Whether the event opens the menu, and at which bar item: an item's key, or a left-button
// press on an item of the bar (an item's cells run from its first to its second
// underscore), at the event's place. Gives the bar item from 1, or 0 when the event does not
// open the menu.
int16_t RHPhmkey(HRHP hRHP, HM *phm, const RHPEVENT *pev);

// Runs the menu from bar item iItem (from 1): the item is highlighted in the cursor colour
// and its pull-down opens. In a pull-down Up, Down, Home, End, PgUp and PgDn move, Left and
// Right open the pull-down of the neighbouring item (the first follows the last), Esc, F12
// and the right button close the menu, and Enter, F3, a click on an item or its letter (in
// either case) chooses it. A click on another bar item, or its key, opens that item's
// pull-down; a click on the open item's own bar item, or its key, closes the menu. Other
// clicks outside the pull-down and keys it has no use for are ignored. When an item is
// chosen, the pull-down is closed (what it covered comes back) and the bar shown without a
// highlight before the callback runs, so the command meets the screen as it was before the
// menu opened. Gives 1 when an item was chosen, 0 when the menu was left without a choice,
// -1 when no menu is installed or iItem names no item.
int16_t RHPhmrun(HRHP hRHP, HM *phm, int16_t iItem);

// Shows the bar with no item highlighted, each item's letter in the mnemonic colour.
// 0 done, -1 when no menu is installed.
int16_t RHPhmshow(HRHP hRHP, HM *phm);

// Ends the menu held by the record: it no longer opens, shows or runs until the next
// RHPhminit. The bar stays on the screen as it is. Returns 0.
int16_t RHPhmend(HRHP hRHP, HM *phm);
