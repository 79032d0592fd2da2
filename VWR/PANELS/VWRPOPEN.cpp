/*
 * Builds the dialog for choosing a digest: a list in a box with [Open] and [Cancel]. MakeVWRPOPEN
 * copies the template into the caller's record and wires the copy, and vwrlayout.cpp moves the
 * five fields as a group.
 */
#include "VWRPOPEN.h"

#include "vwrpanel.h"

// The list fills rows 5 to 15 and the buttons stand on row 17, with row 16 left blank. On a screen
// 10 rows taller than the design each field moves down by 5.
static const VWRPOPEN tplOpen = {
    .fOPNBRDR = {.pszName = "OPNBRDR",
                 .x = 7,
                 .y = 5,
                 .sl = 65,
                 .h = 13,
                 .level = 1,
                 .bKind = FK_BOX,
                 .pszText = "[ Open Digest ]"},
    // A press on another line of the list only moves the bar there.
    .fOPNLIST = {.pszName = "OPNLIST",
                 .x = 7,
                 .y = 5,
                 .sl = 65,
                 .h = 11,
                 .level = 2,
                 .bKind = FK_LIST,
                 .bFlags1 = FF1_MOVEONLY},
    .fOPNOPEN = {.pszName = "OPNOPEN",
                 .x = 8,
                 .y = 17,
                 .sl = 6,
                 .h = 1,
                 .level = 2,
                 .bKind = FK_BUTTON,
                 .pszText = "[Open]"},
    .fOPNCNCL = {.pszName = "OPNCNCL",
                 .x = 17,
                 .y = 17,
                 .sl = 8,
                 .h = 1,
                 .level = 2,
                 .bKind = FK_BUTTON,
                 .pszText = "[Cancel]"},
    .fOPNZAPTK = {.pszName = "OPNZAPTK",
                  .x = 7,
                  .y = 17,
                  .sl = 65,
                  .h = 1,
                  .level = 3,
                  .bKind = FK_BUTTONROW},
};

static FCB VWRPOPEN::*const apmOpen[] = {&VWRPOPEN::fOPNBRDR, &VWRPOPEN::fOPNLIST,
                                         &VWRPOPEN::fOPNOPEN, &VWRPOPEN::fOPNCNCL,
                                         &VWRPOPEN::fOPNZAPTK};
// Both buttons show from the start: mask 3 is bits 0 and 1, for Enter and Esc in the same order.
static const FKATPL<VWRPOPEN> fkaOpen = {.pmRow = &VWRPOPEN::fOPNZAPTK,
                                         .apmButton = {&VWRPOPEN::fOPNOPEN, &VWRPOPEN::fOPNCNCL},
                                         .usMask = 3,
                                         .ausKey = {RK_ENTER, RK_ESC}};

void MakeVWRPOPEN(VWRPOPEN *p) {
    *p = tplOpen;
    // Has to stay below the copy, which replaces the whole record.
    WirePanel(p, "VWRPOPEN", apmOpen, p->apfcb, &p->pcb);
    WireFka(p, fkaOpen, &p->fkaOpen);
}
