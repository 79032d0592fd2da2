// The screen layout of one run: a run-time copy of every panel, made from the templates.
#pragma once

#include "VWRPABT.h"
#include "VWRPAPRO.h"
#include "VWRPCLR.h"
#include "VWRPDIR.h"
#include "VWRPERR.h"
#include "VWRPGOTO.h"
#include "VWRPHELP.h"
#include "VWRPIDX.h"
#include "VWRPMAIN.h"
#include "VWRPOPEN.h"
#include "VWRPPRNT.h"
#include "VWRPSHLF.h"
#include "VWRPSRCH.h"
#include "vwrpmenu.h"

// The size the panel tables are drawn for: at this size the layout is the tables' own.
enum : int16_t { LAYOUT_COLS_DESIGN = 80, LAYOUT_ROWS_DESIGN = 25 };

struct VWRLAYOUT {
    VWRPMAIN main;                        // the frame, the contents and text areas
    vwrpmenu menu;                        // the menu bar and its pull-downs
    VWRPERR err;                          // the error panel
    VWRPOPEN open;                        // Open Digest
    VWRPDIR dir;                          // Set File Directory
    VWRPIDX idx;                          // Keywords
    VWRPGOTO go;                          // Go to heading
    VWRPSRCH srch;                        // Search
    VWRPSHLF shelf;                       // Search All Digests and its result list
    VWRPPRNT prnt;                        // Print
    VWRPCLR clr;                          // Colors
    VWRPHELP help;                        // General Help
    VWRPABT abt;                          // About
    VWRPAPRO apro;                        // Apropos and its list
    int16_t cCols = LAYOUT_COLS_DESIGN;   // the screen size the panels are laid out for
    int16_t cRows = LAYOUT_ROWS_DESIGN;
    uint16_t usNavFit = 0;   // the text screen's buttons that fit their row (NAVBTN_ bits)
};

// The cells a field covers: a box with its frame.
struct LAYOUTRECT {
    int16_t x, y, w, h;
};
LAYOUTRECT FieldCells(const FCB *pfcb);

// Fills *pl with fresh copies of every panel template. The toolkit instance must not hold
// run-time parts of the fields of *pl (make it before the panels are first used, or after
// the instance that used them has ended).
void MakeLayout(VWRLAYOUT *pl);
// Lays the panels out for a screen of cCols by cRows (40 by 10 and up): the frame, the menu
// bar, the title and status lines and the contents and text areas fill the screen, the list
// areas cRows - 5 rows high; the text screen's buttons spread over their row, and those that
// do not fit whole are left out of usNavFit; the help takes the contents area. Each dialog
// keeps its size and its place relative to the centre of the screen as at 80 by 25, moved
// inside the screen where it would pass an edge; a dialog larger than the screen is put past
// the screen's end, so that nothing of it shows (no cell of FieldCells on it). At 80 by 25
// every field is where its table puts it. Only places and sizes change: texts, colours and
// what the toolkit keeps of the fields stay.
void FitLayout(VWRLAYOUT *pl, int16_t cCols, int16_t cRows);
// Moves a pull-down left as far as its frame needs to end inside a screen cCols wide.
void FitPulldown(FCB *pfcbPull, int16_t cCols);
