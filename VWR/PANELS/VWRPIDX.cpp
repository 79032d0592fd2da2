#include "VWRPIDX.h"

FCB fIDXBRDR = {.pszName = "IDXBRDR", .x = 7, .y = 4, .sl = 65, .h = 18, .level = 1,
                .bKind = FK_BOX, .pszText = "[ Keywords ]"};
// A press on another line of the list only moves the bar there.
FCB fIDXLIST = {.pszName = "IDXLIST", .x = 7, .y = 4, .sl = 65, .h = 17, .level = 2,
                .bKind = FK_LIST, .bFlags1 = FF1_MOVEONLY};
FCB fIDXCNCL = {.pszName = "IDXCNCL", .x = 8, .y = 21, .sl = 8, .h = 1, .level = 2,
                .bKind = FK_BUTTON, .pszText = "[Cancel]"};
FCB fIDXZAPTK = {.pszName = "IDXZAPTK", .x = 7, .y = 21, .sl = 65, .h = 1, .level = 3,
                 .bKind = FK_BUTTONROW};

static FCB *const apfcbIdx[] = {&fIDXBRDR, &fIDXLIST, &fIDXCNCL, &fIDXZAPTK};
PCB pVWRPIDX = {"VWRPIDX", apfcbIdx, (int16_t)(sizeof apfcbIdx / sizeof apfcbIdx[0])};

FKA fkaIndex = {.pfcbRow = &fIDXZAPTK, .apfcbButton = {&fIDXCNCL}, .usMask = 1, .fActive = 0,
                .ausKey = {RK_ESC}};
