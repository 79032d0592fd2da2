#include "VWRPMAIN.h"

FCB fBORDER = {.pszName = "BORDER", .x = 1, .y = 1, .sl = 78, .h = 23, .level = 0,
               .bKind = FK_BOX, .pszText = "[ TARVO ]"};
FCB fTITLE1 = {.pszName = "TITLE1", .x = 1, .y = 2, .sl = 78, .h = 1, .level = 1,
               .bKind = FK_OUTPUT};
FCB fMAICONT = {.pszName = "MAICONT", .x = 2, .y = 3, .sl = 76, .h = 20, .level = 1,
                .bKind = FK_LIST};
FCB fMAIBODY = {.pszName = "MAIBODY", .x = 1, .y = 3, .sl = 78, .h = 20, .level = 2,
                .bKind = FK_LIST};
FCB fNAVRETRC = {.pszName = "NAVRETRC", .x = 2, .y = 23, .sl = 13, .h = 1, .level = 3,
                 .bKind = FK_BUTTON, .pszText = "[Esc=Retrace]"};
FCB fNAVPREV = {.pszName = "NAVPREV", .x = 27, .y = 23, .sl = 8, .h = 1, .level = 3,
                .bKind = FK_BUTTON, .pszText = "[P=Prev]"};
FCB fNAVNEXT = {.pszName = "NAVNEXT", .x = 37, .y = 23, .sl = 8, .h = 1, .level = 3,
                .bKind = FK_BUTTON, .pszText = "[N=Next]"};
FCB fNAVCONT = {.pszName = "NAVCONT", .x = 56, .y = 23, .sl = 21, .h = 1, .level = 3,
                .bKind = FK_BUTTON, .pszText = "[T=Table of Contents]"};
FCB fNAVZAPTK = {.pszName = "NAVZAPTK", .x = 2, .y = 23, .sl = 75, .h = 1, .level = 4,
                 .bKind = FK_BUTTONROW};
FCB fSTATLINE = {.pszName = "STATLINE", .x = 1, .y = 23, .sl = 78, .h = 1, .level = 5,
                 .bKind = FK_OUTPUT};

static FCB *const apfcbMain[] = {&fBORDER,   &fTITLE1,  &fMAICONT, &fMAIBODY,  &fNAVRETRC,
                                 &fNAVPREV,  &fNAVNEXT, &fNAVCONT, &fNAVZAPTK, &fSTATLINE};
PCB pVWRPMAIN = {"VWRPMAIN", apfcbMain, (int16_t)(sizeof apfcbMain / sizeof apfcbMain[0])};
