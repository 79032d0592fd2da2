/*
 * Builds the main panel, which holds the contents list, the text area, the text screen's buttons
 * and the status line. MakeVWRPMAIN copies the template and wires the copy; the button mask starts
 * at 0 and is set later. FitLayout then resizes the areas and spreads the buttons over a wider
 * row.
 */
#include "VWRPMAIN.h"

#include "vwrpanel.h"

// Some fields overlap and differ in level: MAICONT and MAIBODY share rows 3 to 22, and STATLINE
// shares row 23 with the buttons. The places are for a screen of 80 by 25 cells, frame included.
// At 100 columns FitLayout makes the button row 95 wide and puts Previous at 2 + 95 / 3 = 33, Next
// at 43 and Contents at 76.
static const VWRPMAIN tplMain = {
    .fBORDER = {.pszName = "BORDER",
                .x = 1,
                .y = 1,
                .sl = 78,
                .h = 23,
                .level = 0,
                .bKind = FK_BOX,
                .pszText = "[ TARVO ]"},
    .fTITLE1 =
        {.pszName = "TITLE1", .x = 1, .y = 2, .sl = 78, .h = 1, .level = 1, .bKind = FK_OUTPUT},
    .fMAICONT =
        {.pszName = "MAICONT", .x = 2, .y = 3, .sl = 76, .h = 20, .level = 1, .bKind = FK_LIST},
    .fMAIBODY =
        {.pszName = "MAIBODY", .x = 1, .y = 3, .sl = 78, .h = 20, .level = 2, .bKind = FK_LIST},
    .fNAVRETRC = {.pszName = "NAVRETRC",
                  .x = 2,
                  .y = 23,
                  .sl = 13,
                  .h = 1,
                  .level = 3,
                  .bKind = FK_BUTTON,
                  .pszText = "[Esc=Retrace]"},
    .fNAVPREV = {.pszName = "NAVPREV",
                 .x = 27,
                 .y = 23,
                 .sl = 8,
                 .h = 1,
                 .level = 3,
                 .bKind = FK_BUTTON,
                 .pszText = "[P=Prev]"},
    .fNAVNEXT = {.pszName = "NAVNEXT",
                 .x = 37,
                 .y = 23,
                 .sl = 8,
                 .h = 1,
                 .level = 3,
                 .bKind = FK_BUTTON,
                 .pszText = "[N=Next]"},
    .fNAVCONT = {.pszName = "NAVCONT",
                 .x = 56,
                 .y = 23,
                 .sl = 21,
                 .h = 1,
                 .level = 3,
                 .bKind = FK_BUTTON,
                 .pszText = "[T=Table of Contents]"},
    .fNAVZAPTK = {.pszName = "NAVZAPTK",
                  .x = 2,
                  .y = 23,
                  .sl = 75,
                  .h = 1,
                  .level = 4,
                  .bKind = FK_BUTTONROW},
    .fSTATLINE =
        {.pszName = "STATLINE", .x = 1, .y = 23, .sl = 78, .h = 1, .level = 5, .bKind = FK_OUTPUT},
};

// Panel order, which differs from the button order in fkaText; a NAVBTN_ bit is no index into this
// list.
static FCB VWRPMAIN::*const apmMain[] = {
    &VWRPMAIN::fBORDER,   &VWRPMAIN::fTITLE1,  &VWRPMAIN::fMAICONT, &VWRPMAIN::fMAIBODY,
    &VWRPMAIN::fNAVRETRC, &VWRPMAIN::fNAVPREV, &VWRPMAIN::fNAVNEXT, &VWRPMAIN::fNAVCONT,
    &VWRPMAIN::fNAVZAPTK, &VWRPMAIN::fSTATLINE};
// The buttons in the order of the NAVBTN_ bits.
static const FKATPL<VWRPMAIN> fkaText = {
    .pmRow = &VWRPMAIN::fNAVZAPTK,
    .apmButton = {&VWRPMAIN::fNAVNEXT, &VWRPMAIN::fNAVPREV, &VWRPMAIN::fNAVCONT,
                  &VWRPMAIN::fNAVRETRC},
    .usMask = 0,
    .ausKey = {}};   // the keys of the buttons' commands, from the text screen's table

void MakeVWRPMAIN(VWRPMAIN *p) {
    *p = tplMain;
    // Only the copy is wired, after the assignment has reset it.
    WirePanel(p, "VWRPMAIN", apmMain, p->apfcb, &p->pcb);
    WireFka(p, fkaText, &p->fkaText);
}
