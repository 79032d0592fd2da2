/*
 * Builds the error panel: a box, a message area and [Cancel]. MakeVWRPERR copies the template and
 * wires the copy, which vwrlayout.cpp then keeps centred on the screen.
 */
#include "VWRPERR.h"

#include "vwrpanel.h"

// ERRMSG has no text in the template and offers 7 rows of 54 columns for the message. It ends on
// row 13, which leaves row 14 blank above the button on row 15.
static const VWRPERR tplError = {
    .fERRBODY = {.pszName = "ERRBODY",
                 .x = 12,
                 .y = 6,
                 .sl = 56,
                 .h = 10,
                 .level = 1,
                 .bKind = FK_BOX,
                 .pszText = "[ TARVO Error ]"},
    .fERRMSG =
        {.pszName = "ERRMSG", .x = 13, .y = 7, .sl = 54, .h = 7, .level = 2, .bKind = FK_OUTPUT},
    .fERCANCEL = {.pszName = "ERCANCEL",
                  .x = 13,
                  .y = 15,
                  .sl = 8,
                  .h = 1,
                  .level = 2,
                  .bKind = FK_BUTTON,
                  .pszText = "[Cancel]"},
    .fERTOKZAP = {.pszName = "ERTOKZAP",
                  .x = 13,
                  .y = 15,
                  .sl = 54,
                  .h = 1,
                  .level = 3,
                  .bKind = FK_BUTTONROW},
};

static FCB VWRPERR::*const apmError[] = {&VWRPERR::fERRBODY, &VWRPERR::fERRMSG, &VWRPERR::fERCANCEL,
                                         &VWRPERR::fERTOKZAP};
// The mask covers bit 0 only, as there is one button.
static const FKATPL<VWRPERR> fkaError = {.pmRow = &VWRPERR::fERTOKZAP,
                                         .apmButton = {&VWRPERR::fERCANCEL},
                                         .usMask = 1,
                                         .ausKey = {RK_ESC}};

void MakeVWRPERR(VWRPERR *p) {
    *p = tplError;
    // Wire only after the copy, which resets the pointers and the button data.
    WirePanel(p, "VWRPERR", apmError, p->apfcb, &p->pcb);
    WireFka(p, fkaError, &p->fkaError);
}
