#include "VWRPSRCH.h"

FCB fSCHBRDR = {.pszName = "SCHBRDR", .x = 15, .y = 5, .sl = 50, .h = 10, .level = 1,
                .bKind = FK_BOX, .pszText = "[ Search ]"};
static FCB fSCHL1 = {.pszName = "SCHL1", .x = 16, .y = 6, .sl = 29, .h = 1, .level = 2,
                     .bKind = FK_LABEL, .pszText = "Enter the text to search for:"};
static FCB fSCHL2 = {.pszName = "SCHL2", .x = 16, .y = 8, .sl = 7, .h = 1, .level = 2,
                     .bKind = FK_LABEL, .pszText = "String:"};
FCB fSCHSTRNG = {.pszName = "SCHSTRNG", .x = 24, .y = 8, .sl = 40, .h = 1, .level = 2,
                 .bKind = FK_TEXTIN, .cbBuf = 41};
static FCB fSCHL3 = {.pszName = "SCHL3", .x = 24, .y = 9, .sl = 25, .h = 1, .level = 2,
                     .bKind = FK_LABEL, .pszText = "(? matches any character)"};
static FCB fSCHL4 = {.pszName = "SCHL4", .x = 16, .y = 11, .sl = 21, .h = 1, .level = 2,
                     .bKind = FK_LABEL, .pszText = "Case sensitive (Y/N):"};
// One character, Y or N; a typed y or n is taken as Y or N.
FCB fSCHCASE = {.pszName = "SCHCASE", .x = 38, .y = 11, .sl = 1, .h = 1, .level = 2,
                .bKind = FK_CHARIN, .cbBuf = 2, .pszAccept = "YN"};
FCB fSCHOK = {.pszName = "SCHOK", .x = 16, .y = 14, .sl = 4, .h = 1, .level = 2,
              .bKind = FK_BUTTON, .pszText = "[Ok]"};
FCB fSCHCNCL = {.pszName = "SCHCNCL", .x = 23, .y = 14, .sl = 8, .h = 1, .level = 2,
                .bKind = FK_BUTTON, .pszText = "[Cancel]"};
FCB fSCHZAPTK = {.pszName = "SCHZAPTK", .x = 15, .y = 14, .sl = 50, .h = 1, .level = 3,
                 .bKind = FK_BUTTONROW};

static FCB *const apfcbSrch[] = {&fSCHBRDR, &fSCHL1,   &fSCHL2, &fSCHSTRNG, &fSCHL3,
                                 &fSCHL4,   &fSCHCASE, &fSCHOK, &fSCHCNCL,  &fSCHZAPTK};
PCB pVWRPSRCH = {"VWRPSRCH", apfcbSrch, (int16_t)(sizeof apfcbSrch / sizeof apfcbSrch[0])};

FKA fkaSearch = {.pfcbRow = &fSCHZAPTK, .apfcbButton = {&fSCHOK, &fSCHCNCL}, .usMask = 3,
                 .fActive = 0, .ausKey = {RK_KP_ENTER, RK_ESC}};

FCB fSCHWAIT = {.pszName = "SCHWAIT", .x = 20, .y = 10, .sl = 40, .h = 3, .level = 4,
                .bKind = FK_BOX, .pszText = "[ Search ]"};
FCB fSCHINPRG = {.pszName = "SCHINPRG", .x = 29, .y = 11, .sl = 22, .h = 1, .level = 5,
                 .bKind = FK_LABEL, .pszText = "Search in progress ..."};

FCB fSCHNOMCH = {.pszName = "SCHNOMCH", .x = 20, .y = 9, .sl = 40, .h = 4, .level = 4,
                 .bKind = FK_BOX, .pszText = "[ Search ]"};
FCB fSCHNOFND = {.pszName = "SCHNOFND", .x = 33, .y = 10, .sl = 13, .h = 1, .level = 5,
                 .bKind = FK_LABEL, .pszText = "Nothing found"};
// Cancel between a left- and a right-pointing triangle.
FCB fSCHNMCAN = {.pszName = "SCHNMCAN", .x = 21, .y = 12, .sl = 8, .h = 1, .level = 5,
                 .bKind = FK_BUTTON, .pszText = "\x11" "Cancel" "\x10"};
FCB fSCHNMZAP = {.pszName = "SCHNMZAP", .x = 20, .y = 12, .sl = 40, .h = 1, .level = 6,
                 .bKind = FK_BUTTONROW};

// Applied directly while the box shows (mask 1), then with mask 0 to take the button away.
FKA fkaNoMatch = {.pfcbRow = &fSCHNMZAP, .apfcbButton = {&fSCHNMCAN}, .usMask = 0,
                  .fActive = 0, .ausKey = {RK_ESC}};
