#include "VWRPERR.h"

FCB fERRBODY = {.pszName = "ERRBODY", .x = 12, .y = 6, .sl = 56, .h = 10, .level = 1,
                .bKind = FK_BOX, .pszText = "[ TARVO Error ]"};
FCB fERRMSG = {.pszName = "ERRMSG", .x = 13, .y = 7, .sl = 54, .h = 7, .level = 2,
               .bKind = FK_OUTPUT};
FCB fERCANCEL = {.pszName = "ERCANCEL", .x = 13, .y = 15, .sl = 8, .h = 1, .level = 2,
                 .bKind = FK_BUTTON, .pszText = "[Cancel]"};
FCB fERTOKZAP = {.pszName = "ERTOKZAP", .x = 13, .y = 15, .sl = 54, .h = 1, .level = 3,
                 .bKind = FK_BUTTONROW};

static FCB *const apfcbErr[] = {&fERRBODY, &fERRMSG, &fERCANCEL, &fERTOKZAP};
PCB pVWRPERR = {"VWRPERR", apfcbErr, (int16_t)(sizeof apfcbErr / sizeof apfcbErr[0])};

FKA fkaError = {.pfcbRow = &fERTOKZAP, .apfcbButton = {&fERCANCEL}, .usMask = 1,
                .fActive = 0, .ausKey = {RK_ESC}};
