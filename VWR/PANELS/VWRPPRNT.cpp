#include "VWRPPRNT.h"

FCB fPRTBRDR = {.pszName = "PRTBRDR", .x = 17, .y = 5, .sl = 51, .h = 12, .level = 1,
                .bKind = FK_BOX};
static const char *const apszPrtIntro[] = {"Specify printer device, or to copy the text to",
                                           "an ASCII file, type in the path and filename. "};
static FCB fPRTL1 = {.pszName = "PRTL1", .x = 18, .y = 6, .sl = 46, .h = 2, .level = 2,
                     .bKind = FK_LABEL, .pszText = apszPrtIntro[0], .ppszLines = apszPrtIntro};
static FCB fPRTL2 = {.pszName = "PRTL2", .x = 18, .y = 9, .sl = 15, .h = 1, .level = 2,
                     .bKind = FK_LABEL, .pszText = "Printer device:"};
FCB fPRTDEVCE = {.pszName = "PRTDEVCE", .x = 34, .y = 9, .sl = 33, .h = 1, .level = 2,
                 .bKind = FK_TEXTIN, .cbBuf = 34};
static FCB fPRTL3 = {.pszName = "PRTL3", .x = 34, .y = 10, .sl = 32, .h = 1, .level = 2,
                     .bKind = FK_LABEL, .pszText = "(PRN, LPT1, LPT2, or a filename)"};
static FCB fPRTL4 = {.pszName = "PRTL4", .x = 18, .y = 12, .sl = 33, .h = 1, .level = 2,
                     .bKind = FK_LABEL, .pszText = "Number of printed lines per page:"};
FCB fPRTLPP = {.pszName = "PRTLPP", .x = 52, .y = 12, .sl = 4, .h = 1, .level = 2,
               .bKind = FK_NUMIN, .cbBuf = 5};
static FCB fPRTL5 = {.pszName = "PRTL5", .x = 18, .y = 14, .sl = 36, .h = 1, .level = 2,
                     .bKind = FK_LABEL, .pszText = "Send formfeed after last page (Y/N):"};
FCB fPRTFFEED = {.pszName = "PRTFFEED", .x = 55, .y = 14, .sl = 1, .h = 1, .level = 2,
                 .bKind = FK_CHARIN, .cbBuf = 2, .pszAccept = "YN"};
FCB fPRTPRINT = {.pszName = "PRTPRINT", .x = 18, .y = 16, .sl = 7, .h = 1, .level = 2,
                 .bKind = FK_BUTTON, .pszText = "[Print]"};
FCB fPRTCANCL = {.pszName = "PRTCANCL", .x = 28, .y = 16, .sl = 8, .h = 1, .level = 2,
                 .bKind = FK_BUTTON, .pszText = "[Cancel]"};
FCB fPRTZAPTK = {.pszName = "PRTZAPTK", .x = 17, .y = 16, .sl = 50, .h = 1, .level = 3,
                 .bKind = FK_BUTTONROW};

// Shown over the dialog while a job runs; "Printing..." goes into its middle line.
FCB fPRTWAIT = {.pszName = "PRTWAIT", .x = 22, .y = 8, .sl = 40, .h = 3, .level = 4,
                .bKind = FK_BOX};

static FCB *const apfcbPrt[] = {&fPRTBRDR,  &fPRTL1,   &fPRTL2,    &fPRTDEVCE,
                                &fPRTL3,    &fPRTL4,   &fPRTLPP,   &fPRTL5,
                                &fPRTFFEED, &fPRTPRINT, &fPRTCANCL, &fPRTZAPTK};
PCB pVWRPPRNT = {"VWRPPRNT", apfcbPrt, (int16_t)(sizeof apfcbPrt / sizeof apfcbPrt[0])};

FKA fkaPrint = {.pfcbRow = &fPRTZAPTK, .apfcbButton = {&fPRTPRINT, &fPRTCANCL}, .usMask = 3,
                .fActive = 0, .ausKey = {RK_KP_ENTER, RK_ESC}};
