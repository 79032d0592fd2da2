#include "VWRPCLR.h"

FCB fCLRBRDR = {.pszName = "CLRBRDR", .x = 2, .y = 2, .sl = 76, .h = 21, .level = 1,
                .bKind = FK_BOX};

#define CLR_LABEL(n, col, row, text)                                                     \
    FCB fCLRL##n = {.pszName = "CLRL" #n, .x = col, .y = row, .sl = sizeof text - 1, .h = 1, \
                    .level = 2, .bKind = FK_LABEL, .pszText = text}
#define CLR_VALUE(n, col, row)                                                          \
    FCB fCLRV##n = {.pszName = "CLRV" #n, .x = col, .y = row, .sl = 3, .h = 1, .level = 2, \
                    .bKind = FK_NUMIN, .cbBuf = 4}

CLR_LABEL(1, 4, 15, "Borders:");
CLR_LABEL(2, 4, 16, "Title:");
CLR_LABEL(3, 4, 17, "Status:");
CLR_LABEL(4, 4, 18, "Menu text:");
CLR_LABEL(5, 4, 19, "Menu cursor:");
CLR_LABEL(6, 4, 20, "Menu mnemonic:");
CLR_LABEL(7, 26, 15, "Contents:");
CLR_LABEL(8, 26, 16, "Contents Cursor:");
CLR_LABEL(9, 26, 17, "Text:");
CLR_LABEL(10, 26, 18, "Hypertext links:");
CLR_LABEL(11, 26, 19, "Selected link:");
CLR_LABEL(12, 26, 20, "Dialog boxes:");
CLR_LABEL(13, 49, 15, "Prompts:");
CLR_LABEL(14, 49, 16, "Input fields:");
CLR_LABEL(15, 49, 17, "Found contents:");
CLR_LABEL(16, 49, 18, "Found text:");
CLR_LABEL(17, 49, 19, "Pushbuttons:");

CLR_VALUE(1, 20, 15);
CLR_VALUE(2, 20, 16);
CLR_VALUE(3, 20, 17);
CLR_VALUE(4, 20, 18);
CLR_VALUE(5, 20, 19);
CLR_VALUE(6, 20, 20);
CLR_VALUE(7, 43, 15);
CLR_VALUE(8, 43, 16);
CLR_VALUE(9, 43, 17);
CLR_VALUE(10, 43, 18);
CLR_VALUE(11, 43, 19);
CLR_VALUE(12, 43, 20);
CLR_VALUE(13, 66, 15);
CLR_VALUE(14, 66, 16);
CLR_VALUE(15, 66, 17);
CLR_VALUE(16, 66, 18);
CLR_VALUE(17, 66, 19);

FCB fCLRNOTE = {.pszName = "CLRNOTE", .x = 4, .y = 21, .sl = 68, .h = 1, .level = 2,
                .bKind = FK_LABEL,
                .pszText = "Note: Color changes will take effect when you next start the program"};
FCB fCLROK = {.pszName = "CLROK", .x = 4, .y = 22, .sl = 4, .h = 1, .level = 2,
              .bKind = FK_BUTTON, .pszText = "[Ok]"};
FCB fCLRCNCL = {.pszName = "CLRCNCL", .x = 11, .y = 22, .sl = 8, .h = 1, .level = 2,
                .bKind = FK_BUTTON, .pszText = "[Cancel]"};
FCB fCLRZAPTK = {.pszName = "CLRZAPTK", .x = 3, .y = 22, .sl = 74, .h = 1, .level = 3,
                 .bKind = FK_BUTTONROW};

FCB *const apfcbClrValue[17] = {&fCLRV1,  &fCLRV2,  &fCLRV3,  &fCLRV4,  &fCLRV5,  &fCLRV6,
                                &fCLRV7,  &fCLRV8,  &fCLRV9,  &fCLRV10, &fCLRV11, &fCLRV12,
                                &fCLRV13, &fCLRV14, &fCLRV15, &fCLRV16, &fCLRV17};
FCB *const apfcbClrLabel[17] = {&fCLRL1,  &fCLRL2,  &fCLRL3,  &fCLRL4,  &fCLRL5,  &fCLRL6,
                                &fCLRL7,  &fCLRL8,  &fCLRL9,  &fCLRL10, &fCLRL11, &fCLRL12,
                                &fCLRL13, &fCLRL14, &fCLRL15, &fCLRL16, &fCLRL17};

// The input fields in the order in which the field processing visits them: down each column.
static FCB *const apfcbClr[] = {
    &fCLRBRDR, &fCLRL1,  &fCLRL2,  &fCLRL3,  &fCLRL4,  &fCLRL5,  &fCLRL6,  &fCLRL7,
    &fCLRL8,   &fCLRL9,  &fCLRL10, &fCLRL11, &fCLRL12, &fCLRL13, &fCLRL14, &fCLRL15,
    &fCLRL16,  &fCLRL17, &fCLRV1,  &fCLRV2,  &fCLRV3,  &fCLRV4,  &fCLRV5,  &fCLRV6,
    &fCLRV7,   &fCLRV8,  &fCLRV9,  &fCLRV10, &fCLRV11, &fCLRV12, &fCLRV13, &fCLRV14,
    &fCLRV15,  &fCLRV16, &fCLRV17, &fCLRNOTE, &fCLROK,  &fCLRCNCL, &fCLRZAPTK};
PCB pVWRPCLR = {"VWRPCLR", apfcbClr, (int16_t)(sizeof apfcbClr / sizeof apfcbClr[0])};

FKA fkaColor = {.pfcbRow = &fCLRZAPTK, .apfcbButton = {&fCLROK, &fCLRCNCL}, .usMask = 3,
                .fActive = 0, .ausKey = {RK_KP_ENTER, RK_ESC}};
