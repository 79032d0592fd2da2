#include "VWRPHELP.h"

FCB fHLPBRDR = {.pszName = "HLPBRDR", .x = 2, .y = 3, .sl = 76, .h = 20, .level = 1,
                .bKind = FK_BOX, .pszText = "[ General Help ]"};
FCB fHLPLIST = {.pszName = "HLPLIST", .x = 2, .y = 3, .sl = 76, .h = 19, .level = 2,
                .bKind = FK_LIST};
FCB fHLPCNCL = {.pszName = "HLPCNCL", .x = 3, .y = 22, .sl = 8, .h = 1, .level = 2,
                .bKind = FK_BUTTON, .pszText = "[Cancel]"};
FCB fHLPZAPTK = {.pszName = "HLPZAPTK", .x = 2, .y = 22, .sl = 76, .h = 1, .level = 3,
                 .bKind = FK_BUTTONROW};

static FCB *const apfcbHelp[] = {&fHLPBRDR, &fHLPLIST, &fHLPCNCL, &fHLPZAPTK};
PCB pVWRPHELP = {"VWRPHELP", apfcbHelp, (int16_t)(sizeof apfcbHelp / sizeof apfcbHelp[0])};

FKA fkaHelp = {.pfcbRow = &fHLPZAPTK, .apfcbButton = {&fHLPCNCL}, .usMask = 1, .fActive = 0,
               .ausKey = {RK_ESC}};
