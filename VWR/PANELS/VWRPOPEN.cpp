#include "VWRPOPEN.h"

FCB fOPNBRDR = {.pszName = "OPNBRDR", .x = 7, .y = 5, .sl = 65, .h = 13, .level = 1,
                .bKind = FK_BOX, .pszText = "[ Open Digest ]"};
// A press on another line of the list only moves the bar there.
FCB fOPNLIST = {.pszName = "OPNLIST", .x = 7, .y = 5, .sl = 65, .h = 11, .level = 2,
                .bKind = FK_LIST, .bFlags1 = FF1_MOVEONLY};
FCB fOPNOPEN = {.pszName = "OPNOPEN", .x = 8, .y = 17, .sl = 6, .h = 1, .level = 2,
                .bKind = FK_BUTTON, .pszText = "[Open]"};
FCB fOPNCNCL = {.pszName = "OPNCNCL", .x = 17, .y = 17, .sl = 8, .h = 1, .level = 2,
                .bKind = FK_BUTTON, .pszText = "[Cancel]"};
FCB fOPNZAPTK = {.pszName = "OPNZAPTK", .x = 7, .y = 17, .sl = 65, .h = 1, .level = 3,
                 .bKind = FK_BUTTONROW};

static FCB *const apfcbOpen[] = {&fOPNBRDR, &fOPNLIST, &fOPNOPEN, &fOPNCNCL, &fOPNZAPTK};
PCB pVWRPOPEN = {"VWRPOPEN", apfcbOpen, (int16_t)(sizeof apfcbOpen / sizeof apfcbOpen[0])};

FKA fkaOpen = {.pfcbRow = &fOPNZAPTK, .apfcbButton = {&fOPNOPEN, &fOPNCNCL}, .usMask = 3,
               .fActive = 0, .ausKey = {RK_ENTER, RK_ESC}};
