#include "VWRPIDX.h"

#include "vwrpanel.h"

static const VWRPIDX tplIndex = {
    .fIDXBRDR = {.pszName = "IDXBRDR",
                 .x = 7,
                 .y = 4,
                 .sl = 65,
                 .h = 18,
                 .level = 1,
                 .bKind = FK_BOX,
                 .pszText = "[ Keywords ]"},
    // A press on another line of the list only moves the bar there.
    .fIDXLIST = {.pszName = "IDXLIST",
                 .x = 7,
                 .y = 4,
                 .sl = 65,
                 .h = 17,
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

static FCB VWRPIDX::*const apmIndex[] = {&VWRPIDX::fIDXBRDR, &VWRPIDX::fIDXLIST, &VWRPIDX::fIDXCNCL,
                                         &VWRPIDX::fIDXZAPTK};
static const FKATPL<VWRPIDX> fkaIndex = {.pmRow = &VWRPIDX::fIDXZAPTK,
                                         .apmButton = {&VWRPIDX::fIDXCNCL},
                                         .usMask = 1,
                                         .ausKey = {RK_ESC}};

void MakeVWRPIDX(VWRPIDX *p) {
    *p = tplIndex;
    WirePanel(p, "VWRPIDX", apmIndex, p->apfcb, &p->pcb);
    WireFka(p, fkaIndex, &p->fkaIndex);
}
