/*
 * Builds the help dialog: a list in a box with [Cancel] below. MakeVWRPHELP copies the template
 * and wires the copy. FitLayout stretches this panel with the screen instead of moving it.
 */
#include "VWRPHELP.h"

#include "vwrpanel.h"

// The box covers the same cells as MAICONT of the main panel. FitLayout replaces the widths of
// box, list and button row, the heights of box and list, and the button's row; the other numbers
// here stay in force at every screen size.
static const VWRPHELP tplHelp = {
    .fHLPBRDR = {.pszName = "HLPBRDR",
                 .x = 2,
                 .y = 3,
                 .sl = 76,
                 .h = 20,
                 .level = 1,
                 .bKind = FK_BOX,
                 .pszText = "[ General Help ]"},
    .fHLPLIST =
        {.pszName = "HLPLIST", .x = 2, .y = 3, .sl = 76, .h = 19, .level = 2, .bKind = FK_LIST},
    .fHLPCNCL = {.pszName = "HLPCNCL",
                 .x = 3,
                 .y = 22,
                 .sl = 8,
                 .h = 1,
                 .level = 2,
                 .bKind = FK_BUTTON,
                 .pszText = "[Cancel]"},
    .fHLPZAPTK = {.pszName = "HLPZAPTK",
                  .x = 2,
                  .y = 22,
                  .sl = 76,
                  .h = 1,
                  .level = 3,
                  .bKind = FK_BUTTONROW},
};

static FCB VWRPHELP::*const apmHelp[] = {&VWRPHELP::fHLPBRDR, &VWRPHELP::fHLPLIST,
                                         &VWRPHELP::fHLPCNCL, &VWRPHELP::fHLPZAPTK};
static const FKATPL<VWRPHELP> fkaHelp = {.pmRow = &VWRPHELP::fHLPZAPTK,
                                         .apmButton = {&VWRPHELP::fHLPCNCL},
                                         .usMask = 1,
                                         .ausKey = {RK_ESC}};

void MakeVWRPHELP(VWRPHELP *p) {
    *p = tplHelp;
    // Follows the copy, which would otherwise clear the wired members.
    WirePanel(p, "VWRPHELP", apmHelp, p->apfcb, &p->pcb);
    WireFka(p, fkaHelp, &p->fkaHelp);
}
