/*
 * Builds the Keywords dialog: a filter line above a keyword list, with [Cancel] below. MakeVWRPIDX
 * copies the template into the caller's record and wires the copy, and vwrlayout.cpp shifts the
 * six fields by one common distance so that they stay aligned.
 */
#include "VWRPIDX.h"

#include "vwrpanel.h"

// The list starts directly below the filter line and fills rows 5 to 20, ending just above the
// button on row 21. The box needs 20 rows with its frame; on a screen of 19 rows Shift moves the
// frame's top to row 20, past the end.
static const VWRPIDX tplIndex = {
    .fIDXBRDR = {.pszName = "IDXBRDR",
                 .x = 7,
                 .y = 4,
                 .sl = 65,
                 .h = 18,
                 .level = 1,
                 .bKind = FK_BOX,
                 .pszText = "[ Keywords ]"},
    // What has been typed narrows the list (vwrgoto).
    .fIDXPRMT = {.pszName = "IDXPRMT",
                 .x = 8,
                 .y = 4,
                 .sl = 5,
                 .h = 1,
                 .level = 2,
                 .bKind = FK_LABEL,
                 .pszText = "Find:"},
    .fIDXFIND = {.pszName = "IDXFIND",
                 .x = 14,
                 .y = 4,
                 .sl = 57,
                 .h = 1,
                 .level = 2,
                 .bKind = FK_OUTPUT,
                 .pszText = ""},
    // A press on another line of the list only moves the bar there.
    .fIDXLIST = {.pszName = "IDXLIST",
                 .x = 7,
                 .y = 5,
                 .sl = 65,
                 .h = 16,
                 .level = 2,
                 .bKind = FK_LIST,
                 .bFlags1 = FF1_MOVEONLY},
    .fIDXCNCL = {.pszName = "IDXCNCL",
                 .x = 8,
                 .y = 21,
                 .sl = 8,
                 .h = 1,
                 .level = 2,
                 .bKind = FK_BUTTON,
                 .pszText = "[Cancel]"},
    .fIDXZAPTK = {.pszName = "IDXZAPTK",
                  .x = 7,
                  .y = 21,
                  .sl = 65,
                  .h = 1,
                  .level = 3,
                  .bKind = FK_BUTTONROW},
};

// Names each of the six fields once, in the order VWRPIDX declares them, to match the six slots of
// apfcb.
static FCB VWRPIDX::*const apmIndex[] = {&VWRPIDX::fIDXBRDR, &VWRPIDX::fIDXPRMT,
                                         &VWRPIDX::fIDXFIND, &VWRPIDX::fIDXLIST,
                                         &VWRPIDX::fIDXCNCL, &VWRPIDX::fIDXZAPTK};
// One button, so one mask bit and one key.
static const FKATPL<VWRPIDX> fkaIndex = {.pmRow = &VWRPIDX::fIDXZAPTK,
                                         .apmButton = {&VWRPIDX::fIDXCNCL},
                                         .usMask = 1,
                                         .ausKey = {RK_ESC}};

void MakeVWRPIDX(VWRPIDX *p) {
    *p = tplIndex;
    // Comes after the copy, since the template would overwrite apfcb, pcb and fkaIndex.
    WirePanel(p, "VWRPIDX", apmIndex, p->apfcb, &p->pcb);
    WireFka(p, fkaIndex, &p->fkaIndex);
}
