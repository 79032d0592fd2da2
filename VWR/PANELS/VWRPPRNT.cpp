/*
 * Builds the Print dialog and the separate box shown while a job runs. Both live in one object,
 * which MakeVWRPPRNT fills from a constant template. The panel is then wired from a table that
 * leaves the box out, so the box has its layout but does not belong to the panel.
 */
#include "VWRPPRNT.h"

#include "vwrpanel.h"

// Both lines are 46 characters long, the width of fPRTL1; the space at the end of the second
// brings it to that length.
static const char *const apszPrtIntro[] = {"Specify printer device, or to copy the text to",
                                           "an ASCII file, type in the path and filename. "};

// The input buffers count the terminator: 5 bytes hold four digits for the lines per page, so 9999
// is the highest number, and 2 bytes hold the one character Y or N. The waiting box has level 4,
// one above the button row.
static const VWRPPRNT tplPrint = {
    .fPRTBRDR = {.pszName = "PRTBRDR", .x = 17, .y = 5, .sl = 51, .h = 12, .level = 1,
                 .bKind = FK_BOX},
    .fPRTL1 = {.pszName = "PRTL1", .x = 18, .y = 6, .sl = 46, .h = 2, .level = 2,
               .bKind = FK_LABEL, .pszText = apszPrtIntro[0], .ppszLines = apszPrtIntro},
    .fPRTL2 = {.pszName = "PRTL2", .x = 18, .y = 9, .sl = 15, .h = 1, .level = 2,
               .bKind = FK_LABEL, .pszText = "Printer device:"},
    // One byte more than the printer setting holds (CB_PRINTER_DEVICE, 260 with the
    // terminator), so that a name too long for it is seen whole and refused, never cut.
    .fPRTDEVCE = {.pszName = "PRTDEVCE", .x = 34, .y = 9, .sl = 33, .h = 1, .level = 2,
                  .bKind = FK_TEXTIN, .cbBuf = 261},
    .fPRTL3 = {.pszName = "PRTL3", .x = 34, .y = 10, .sl = 32, .h = 1, .level = 2,
               .bKind = FK_LABEL, .pszText = "(PRN, LPT1, LPT2, or a filename)"},
    .fPRTL4 = {.pszName = "PRTL4", .x = 18, .y = 12, .sl = 33, .h = 1, .level = 2,
               .bKind = FK_LABEL, .pszText = "Number of printed lines per page:"},
    .fPRTLPP = {.pszName = "PRTLPP", .x = 52, .y = 12, .sl = 4, .h = 1, .level = 2,
                .bKind = FK_NUMIN, .cbBuf = 5},
    .fPRTL5 = {.pszName = "PRTL5", .x = 18, .y = 14, .sl = 36, .h = 1, .level = 2,
               .bKind = FK_LABEL, .pszText = "Send formfeed after last page (Y/N):"},
    .fPRTFFEED = {.pszName = "PRTFFEED", .x = 55, .y = 14, .sl = 1, .h = 1, .level = 2,
                  .bKind = FK_CHARIN, .cbBuf = 2, .pszAccept = "YN"},
    .fPRTPRINT = {.pszName = "PRTPRINT", .x = 18, .y = 16, .sl = 7, .h = 1, .level = 2,
                  .bKind = FK_BUTTON, .pszText = "[Print]"},
    .fPRTCANCL = {.pszName = "PRTCANCL", .x = 28, .y = 16, .sl = 8, .h = 1, .level = 2,
                  .bKind = FK_BUTTON, .pszText = "[Cancel]"},
    .fPRTZAPTK = {.pszName = "PRTZAPTK", .x = 17, .y = 16, .sl = 50, .h = 1, .level = 3,
                  .bKind = FK_BUTTONROW},
    // Shown over the dialog while a job runs; "Printing..." goes into its middle line.
    .fPRTWAIT = {.pszName = "PRTWAIT", .x = 22, .y = 8, .sl = 40, .h = 3, .level = 4,
                 .bKind = FK_BOX},
};

// Listing fPRTWAIT here would make it part of the panel, and the table would no longer match
// apfcb, which has twelve slots.
static FCB VWRPPRNT::*const apmPrint[] = {
    &VWRPPRNT::fPRTBRDR,  &VWRPPRNT::fPRTL1,    &VWRPPRNT::fPRTL2,    &VWRPPRNT::fPRTDEVCE,
    &VWRPPRNT::fPRTL3,    &VWRPPRNT::fPRTL4,    &VWRPPRNT::fPRTLPP,   &VWRPPRNT::fPRTL5,
    &VWRPPRNT::fPRTFFEED, &VWRPPRNT::fPRTPRINT, &VWRPPRNT::fPRTCANCL, &VWRPPRNT::fPRTZAPTK};
static const FKATPL<VWRPPRNT> fkaPrint = {
    .pmRow = &VWRPPRNT::fPRTZAPTK, .apmButton = {&VWRPPRNT::fPRTPRINT, &VWRPPRNT::fPRTCANCL},
    .usMask = 3, .ausKey = {RK_KP_ENTER, RK_ESC}};

// The assignment also sets up fPRTWAIT, which has no entry in either table used below.
void MakeVWRPPRNT(VWRPPRNT *p) {
    *p = tplPrint;
    WirePanel(p, "VWRPPRNT", apmPrint, p->apfcb, &p->pcb);
    WireFka(p, fkaPrint, &p->fkaPrint);
}
