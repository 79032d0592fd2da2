/*
 * Builds the dialog that lists headings under a filter line. MakeVWRPGOTO copies the template into
 * the caller's record and then wires the copy. The fields use the same places and sizes as those
 * of the Keywords dialog, and vwrlayout.cpp moves all six together.
 */
#include "VWRPGOTO.h"

#include "vwrpanel.h"

// Row 4 holds the prompt (columns 8 to 12) and the filter text (14 to 70), rows 5 to 20 the list,
// and row 21 the button. With its frame the box is 67 columns wide; on a 60-column screen Shift
// therefore puts the frame at column 61, out of sight.
static const VWRPGOTO tplGoto = {
    .fGTOBRDR = {.pszName = "GTOBRDR",
                 .x = 7,
                 .y = 4,
                 .sl = 65,
                 .h = 18,
                 .level = 1,
                 .bKind = FK_BOX,
                 .pszText = "[ Go to heading ]"},
    // What has been typed narrows the list (vwrgoto).
    .fGTOPRMT = {.pszName = "GTOPRMT",
                 .x = 8,
                 .y = 4,
                 .sl = 5,
                 .h = 1,
                 .level = 2,
                 .bKind = FK_LABEL,
                 .pszText = "Find:"},
    .fGTOFIND = {.pszName = "GTOFIND",
                 .x = 14,
                 .y = 4,
                 .sl = 57,
                 .h = 1,
                 .level = 2,
                 .bKind = FK_OUTPUT,
                 .pszText = ""},
    // A press on another line of the list only moves the bar there.
    .fGTOLIST = {.pszName = "GTOLIST",
                 .x = 7,
                 .y = 5,
                 .sl = 65,
                 .h = 16,
                 .level = 2,
                 .bKind = FK_LIST,
                 .bFlags1 = FF1_MOVEONLY},
    .fGTOCNCL = {.pszName = "GTOCNCL",
                 .x = 8,
                 .y = 21,
                 .sl = 8,
                 .h = 1,
                 .level = 2,
                 .bKind = FK_BUTTON,
                 .pszText = "[Cancel]"},
    .fGTOZAPTK = {.pszName = "GTOZAPTK",
                  .x = 7,
                  .y = 21,
                  .sl = 65,
                  .h = 1,
                  .level = 3,
                  .bKind = FK_BUTTONROW},
};

static FCB VWRPGOTO::*const apmGoto[] = {&VWRPGOTO::fGTOBRDR, &VWRPGOTO::fGTOPRMT,
                                         &VWRPGOTO::fGTOFIND, &VWRPGOTO::fGTOLIST,
                                         &VWRPGOTO::fGTOCNCL, &VWRPGOTO::fGTOZAPTK};
// There is no button for accepting a heading, so the row carries Esc alone and mask 1 shows it.
static const FKATPL<VWRPGOTO> fkaGoto = {.pmRow = &VWRPGOTO::fGTOZAPTK,
                                         .apmButton = {&VWRPGOTO::fGTOCNCL},
                                         .usMask = 1,
                                         .ausKey = {RK_ESC}};

void MakeVWRPGOTO(VWRPGOTO *p) {
    *p = tplGoto;
    // The wiring works on the fresh copy; the assignment above would wipe anything set earlier.
    WirePanel(p, "VWRPGOTO", apmGoto, p->apfcb, &p->pcb);
    WireFka(p, fkaGoto, &p->fkaGoto);
}
