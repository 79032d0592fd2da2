// The screen layout of one run: a run-time copy of every panel, made from the templates.
#pragma once

#include "VWRPABT.h"
#include "VWRPCLR.h"
#include "VWRPDIR.h"
#include "VWRPERR.h"
#include "VWRPHELP.h"
#include "VWRPIDX.h"
#include "VWRPMAIN.h"
#include "VWRPOPEN.h"
#include "VWRPPRNT.h"
#include "VWRPSRCH.h"
#include "vwrpmenu.h"

struct VWRLAYOUT {
    VWRPMAIN main;    // the frame, the contents and text areas
    vwrpmenu menu;    // the menu bar and its pull-downs
    VWRPERR err;      // the error panel
    VWRPOPEN open;    // Open Digest
    VWRPDIR dir;      // Set File Directory
    VWRPIDX idx;      // Keywords
    VWRPSRCH srch;    // Search
    VWRPPRNT prnt;    // Print
    VWRPCLR clr;      // Colors
    VWRPHELP help;    // General Help
    VWRPABT abt;      // About
};

// Fills *pl with fresh copies of every panel template. The toolkit instance must not hold
// run-time parts of the fields of *pl (make it before the panels are first used, or after
// the instance that used them has ended).
void MakeLayout(VWRLAYOUT *pl);
