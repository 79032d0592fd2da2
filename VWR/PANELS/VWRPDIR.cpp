/*
 * Builds the dialog that asks for the directory of the digests. MakeVWRPDIR copies the constant
 * template into the caller's record and passes the copy on for wiring. FitLayout makes a fresh
 * copy through MakeLayout to learn the design's places, so repeated resizing does not add up
 * shifts.
 */
#include "VWRPDIR.h"

#include "vwrpanel.h"

// The box holds columns 7 to 71 and rows 4 to 9, with its frame one cell further out. The label's
// sl is counted by hand and has to follow its text, now 57 characters.
static const VWRPDIR tplDir = {
    .fDIRBRDR = {.pszName = "DIRBRDR",
                 .x = 7,
                 .y = 4,
                 .sl = 65,
                 .h = 6,
                 .level = 1,
                 .bKind = FK_BOX,
                 .pszText = "[ Set File Directory ]"},
    .fDIRLABEL = {.pszName = "DIRLABEL",
                  .x = 8,
                  .y = 5,
                  .sl = 57,
                  .h = 1,
                  .level = 2,
                  .bKind = FK_LABEL,
                  .pszText = "Specify the drive and path where *.TVD files are located."},
    // The entry scrolls: a path may be longer than the 63 columns shown.
    .fDIRNAME = {.pszName = "DIRNAME",
                 .x = 8,
                 .y = 7,
                 .sl = 63,
                 .h = 1,
                 .level = 2,
                 .bKind = FK_TEXTIN,
                 .cbBuf = 260},
    .fDIROK = {.pszName = "DIROK",
               .x = 8,
               .y = 9,
               .sl = 4,
               .h = 1,
               .level = 2,
               .bKind = FK_BUTTON,
               .pszText = "[Ok]"},
    .fDIRCNCL = {.pszName = "DIRCNCL",
                 .x = 15,
                 .y = 9,
                 .sl = 8,
                 .h = 1,
                 .level = 2,
                 .bKind = FK_BUTTON,
                 .pszText = "[Cancel]"},
    .fDIRZAPTK = {.pszName = "DIRZAPTK",
                  .x = 7,
                  .y = 9,
                  .sl = 65,
                  .h = 1,
                  .level = 3,
                  .bKind = FK_BUTTONROW},
};

// Six entries for the six slots of apfcb; a new field needs both enlarged, and the count in
// vwrlayout.cpp too.
static FCB VWRPDIR::*const apmDir[] = {&VWRPDIR::fDIRBRDR, &VWRPDIR::fDIRLABEL,
                                       &VWRPDIR::fDIRNAME, &VWRPDIR::fDIROK,
                                       &VWRPDIR::fDIRCNCL, &VWRPDIR::fDIRZAPTK};
// Key k belongs to button k, so swapping the buttons alone would make [Ok] send Esc.
static const FKATPL<VWRPDIR> fkaDir = {.pmRow = &VWRPDIR::fDIRZAPTK,
                                       .apmButton = {&VWRPDIR::fDIROK, &VWRPDIR::fDIRCNCL},
                                       .usMask = 3,
                                       .ausKey = {RK_ENTER, RK_ESC}};

void MakeVWRPDIR(VWRPDIR *p) {
    *p = tplDir;
    // The template's apfcb and pcb are empty, so wiring before the copy would be lost.
    WirePanel(p, "VWRPDIR", apmDir, p->apfcb, &p->pcb);
    WireFka(p, fkaDir, &p->fkaDir);
}
