#include "vwrpmenu.h"

// Each pull-down holds one line per item, each line the field's width long; the first
// capital letter of a line is the item's letter. The key names on the right are text only.
static const char *const apszFiles[] = {" Open...             ", " Directory...        ",
                                        " Print...            ", " eXit          Alt+X "};
static const char *const apszFiles2[] = {" Open...             ", " Directory...        ",
                                         " eXit          Alt+X "};
static const char *const apszFiles3[] = {" Print...            ", " eXit          Alt+X "};
static const char *const apszLocate[] = {" Keywords...          ", " Search...      Alt+S ",
                                         " Clear Search   Alt+C "};
static const char *const apszNavigate[] = {" Next Heading       N   ", " Previous Heading   P   ",
                                           " next Found Text    F   ", " Table of Contents  T   ",
                                           " Retrace            Esc "};
// The sound line changes at run time: it names the choice that the next use makes.
static char szSoundItem[CB_SOUNDITEM] = " Sound off ";
static const char *const apszOptions[] = {" Colors... ", szSoundItem};
static const char *const apszTree[] = {" expand All        Alt+E ", " expand Section    +     ",
                                       " Collapse all      Alt+A ", " cOllapse section  -     "};
static const char *const apszHelp[] = {" General...  F1 ", " About...       "};

char *SoundItemText() { return szSoundItem; }

// The bar. Its definition is replaced by a template whenever a variant is installed.
FCB fTOPBAR = {.pszName = "TOPBAR", .x = 1, .y = 1, .sl = 78, .h = 1, .level = 1,
               .bKind = FK_OUTPUT};

// The pull-downs (OPTIONSM, TREEM and HELPM take their columns from the markers).
FCB fFILESM = {.pszName = "FILESM", .x = 2, .y = 3, .sl = 21, .h = 4, .level = 1,
               .bKind = FK_OUTPUT, .ppszLines = apszFiles};
FCB fTREEM = {.pszName = "TREEM", .x = 31, .y = 3, .sl = 25, .h = 4, .level = 1,
              .bKind = FK_OUTPUT, .ppszLines = apszTree};
FCB fLOCATESM = {.pszName = "LOCATESM", .x = 10, .y = 3, .sl = 22, .h = 3, .level = 1,
                 .bKind = FK_OUTPUT, .ppszLines = apszLocate};
FCB fOPTIONSM = {.pszName = "OPTIONSM", .x = 20, .y = 3, .sl = 11, .h = 2, .level = 1,
                 .bKind = FK_OUTPUT, .ppszLines = apszOptions};
FCB fHELPM = {.pszName = "HELPM", .x = 39, .y = 3, .sl = 16, .h = 2, .level = 1,
              .bKind = FK_OUTPUT, .ppszLines = apszHelp};
FCB fNAVGATEM = {.pszName = "NAVGATEM", .x = 10, .y = 3, .sl = 24, .h = 5, .level = 1,
                 .bKind = FK_OUTPUT, .ppszLines = apszNavigate};
FCB fFILES2M = {.pszName = "FILES2M", .x = 2, .y = 3, .sl = 21, .h = 3, .level = 1,
                .bKind = FK_OUTPUT, .ppszLines = apszFiles2};
FCB fFILES3M = {.pszName = "FILES3M", .x = 2, .y = 3, .sl = 21, .h = 2, .level = 1,
                .bKind = FK_OUTPUT, .ppszLines = apszFiles3};

// The templates: an underscore on each side marks an item; the pull-downs of the items
// follow in order.
static FCB *const apfcbPullContents[] = {&fFILESM, &fLOCATESM, &fOPTIONSM, &fTREEM, &fHELPM};
static FCB *const apfcbPullText[] = {&fFILES3M, &fNAVGATEM, &fOPTIONSM, &fHELPM};
static FCB *const apfcbPullNoFile[] = {&fFILES2M, &fOPTIONSM, &fHELPM};

// The bar templates, 78 characters each: the items, then blanks.
static const char szBarContents[] =
    " _File_  _Locate_  _Options_  _Tree_  _Help_                                  ";
static const char szBarText[] =
    " _File_  _Navigate_  _Options_  _Help_                                        ";
static const char szBarNoFile[] =
    " _File_  _Options_  _Help_                                                    ";

FCB fTOPBARC = {.pszName = "TOPBARC", .x = 1, .y = 11, .sl = 78, .h = 1, .level = 0,
                .bKind = FK_OUTPUT, .pszText = szBarContents,
                .apfcbPull = apfcbPullContents, .cPull = 5};
FCB fTOPBART = {.pszName = "TOPBART", .x = 1, .y = 13, .sl = 78, .h = 1, .level = 0,
                .bKind = FK_OUTPUT, .pszText = szBarText,
                .apfcbPull = apfcbPullText, .cPull = 4};
FCB fTOPBARC2 = {.pszName = "TOPBARC2", .x = 1, .y = 15, .sl = 78, .h = 1, .level = 0,
                 .bKind = FK_OUTPUT, .pszText = szBarNoFile,
                 .apfcbPull = apfcbPullNoFile, .cPull = 3};

// Column markers: the column of each marker is where the pull-down of that bar item opens.
FCB fABCPOS3 = {.pszName = "ABCPOS3", .x = 20, .y = 12, .sl = 1, .h = 1, .bKind = FK_OUTPUT};
FCB fABCPOS4 = {.pszName = "ABCPOS4", .x = 31, .y = 12, .sl = 1, .h = 1, .bKind = FK_OUTPUT};
FCB fABCPOS5 = {.pszName = "ABCPOS5", .x = 39, .y = 12, .sl = 1, .h = 1, .bKind = FK_OUTPUT};
FCB fABTPOS3 = {.pszName = "ABTPOS3", .x = 22, .y = 14, .sl = 1, .h = 1, .bKind = FK_OUTPUT};
FCB fABTPOS4 = {.pszName = "ABTPOS4", .x = 33, .y = 14, .sl = 1, .h = 1, .bKind = FK_OUTPUT};
FCB fABC2POS2 = {.pszName = "ABC2POS2", .x = 10, .y = 16, .sl = 1, .h = 1, .bKind = FK_OUTPUT};
FCB fABC2POS3 = {.pszName = "ABC2POS3", .x = 21, .y = 16, .sl = 1, .h = 1, .bKind = FK_OUTPUT};

static FCB *const apfcbMenu[] = {&fTOPBAR,   &fTOPBARC,  &fTOPBART,  &fTOPBARC2, &fFILESM,
                                 &fTREEM,    &fLOCATESM, &fOPTIONSM, &fHELPM,    &fNAVGATEM,
                                 &fFILES2M,  &fFILES3M,  &fABCPOS3,  &fABCPOS4,  &fABCPOS5,
                                 &fABTPOS3,  &fABTPOS4,  &fABC2POS2, &fABC2POS3};
PCB pvwrpmenu = {"vwrpmenu", apfcbMenu, (int16_t)(sizeof apfcbMenu / sizeof apfcbMenu[0])};
