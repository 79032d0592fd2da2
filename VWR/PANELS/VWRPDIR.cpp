#include "VWRPDIR.h"

FCB fDIRBRDR = {.pszName = "DIRBRDR", .x = 7, .y = 4, .sl = 65, .h = 6, .level = 1,
                .bKind = FK_BOX, .pszText = "[ Set File Directory ]"};
FCB fDIRLABEL = {.pszName = "DIRLABEL", .x = 8, .y = 5, .sl = 57, .h = 1, .level = 2,
                 .bKind = FK_LABEL,
                 .pszText = "Specify the drive and path where *.TVD files are located."};
// The entry scrolls: a path may be longer than the 63 columns shown.
FCB fDIRNAME = {.pszName = "DIRNAME", .x = 8, .y = 7, .sl = 63, .h = 1, .level = 2,
                .bKind = FK_TEXTIN, .cbBuf = 260};
FCB fDIROK = {.pszName = "DIROK", .x = 8, .y = 9, .sl = 4, .h = 1, .level = 2,
              .bKind = FK_BUTTON, .pszText = "[Ok]"};
FCB fDIRCNCL = {.pszName = "DIRCNCL", .x = 15, .y = 9, .sl = 8, .h = 1, .level = 2,
                .bKind = FK_BUTTON, .pszText = "[Cancel]"};
FCB fDIRZAPTK = {.pszName = "DIRZAPTK", .x = 7, .y = 9, .sl = 65, .h = 1, .level = 3,
                 .bKind = FK_BUTTONROW};

static FCB *const apfcbDir[] = {&fDIRBRDR, &fDIRLABEL, &fDIRNAME,
                                &fDIROK,   &fDIRCNCL,  &fDIRZAPTK};
PCB pVWRPDIR = {"VWRPDIR", apfcbDir, (int16_t)(sizeof apfcbDir / sizeof apfcbDir[0])};

FKA fkaDir = {.pfcbRow = &fDIRZAPTK, .apfcbButton = {&fDIROK, &fDIRCNCL}, .usMask = 3,
              .fActive = 0, .ausKey = {RK_ENTER, RK_ESC}};
