#include "vwrpmenu.h"

#include <cstring>

#include "vwrpanel.h"

// Each pull-down holds one line per item, each line the field's width long; the first
// capital letter of a line is the item's letter. The key names on the right are text only.
static const char *const apszFiles[] = {
    " Open...                     ", " Directory...                ",
    " Search all digests... Alt+G ", " Print...                    ",
    " eXit                  Alt+X "};
static const char *const apszFiles2[] = {
    " Open...                     ", " Directory...                ",
    " Search all digests... Alt+G ", " eXit                  Alt+X "};
static const char *const apszFiles3[] = {" Search all digests... Alt+G ",
                                         " Print...                    ",
                                         " eXit                  Alt+X "};
static const char *const apszLocate[] = {" Keywords...          ", " Search...      Alt+S ",
                                         " Clear Search   Alt+C ", " Go to heading...   o "};
static const char *const apszNavigate[] = {" Next Heading       N   ", " Previous Heading   P   ",
                                           " next Found Text    F   ", " Table of Contents  T   ",
                                           " Retrace            Esc ", " forWard      Alt+Right ",
                                           " Go to heading...   o   "};
static const char szColorsItem[] = " Colors... ";
static const char szSoundItem[] = " Sound off ";   // the sound line as a run begins
static_assert(sizeof szSoundItem <= CB_SOUNDITEM);
static const char *const apszTree[] = {" expand All        Alt+E ", " expand Section    +     ",
                                       " Collapse all      Alt+A ", " cOllapse section  -     "};
static const char *const apszHelp[] = {" General...  F1 ", " About...       "};

// The bar templates, 78 characters each: the items, then blanks. An underscore on each side
// marks an item; the pull-downs of the items follow in order.
static const char szBarContents[] =
    " _File_  _Locate_  _Options_  _Tree_  _Help_                                  ";
static const char szBarText[] =
    " _File_  _Navigate_  _Options_  _Help_                                        ";
static const char szBarNoFile[] =
    " _File_  _Options_  _Help_                                                    ";

static const vwrpmenu tplMenu = {
    // The bar. Its definition is replaced by a template whenever a variant is installed.
    .fTOPBAR =
        {.pszName = "TOPBAR", .x = 1, .y = 1, .sl = 78, .h = 1, .level = 1, .bKind = FK_OUTPUT},
    .fTOPBARC = {.pszName = "TOPBARC",
                 .x = 1,
                 .y = 11,
                 .sl = 78,
                 .h = 1,
                 .level = 0,
                 .bKind = FK_OUTPUT,
                 .pszText = szBarContents,
                 .cPull = 5},
    .fTOPBART = {.pszName = "TOPBART",
                 .x = 1,
                 .y = 13,
                 .sl = 78,
                 .h = 1,
                 .level = 0,
                 .bKind = FK_OUTPUT,
                 .pszText = szBarText,
                 .cPull = 4},
    .fTOPBARC2 = {.pszName = "TOPBARC2",
                  .x = 1,
                  .y = 15,
                  .sl = 78,
                  .h = 1,
                  .level = 0,
                  .bKind = FK_OUTPUT,
                  .pszText = szBarNoFile,
                  .cPull = 3},
    // The pull-downs (OPTIONSM, TREEM and HELPM take their columns from the markers).
    .fFILESM = {.pszName = "FILESM",
                .x = 2,
                .y = 3,
                .sl = 29,
                .h = 5,
                .level = 1,
                .bKind = FK_OUTPUT,
                .ppszLines = apszFiles},
    .fTREEM = {.pszName = "TREEM",
               .x = 31,
               .y = 3,
               .sl = 25,
               .h = 4,
               .level = 1,
               .bKind = FK_OUTPUT,
               .ppszLines = apszTree},
    .fLOCATESM = {.pszName = "LOCATESM",
                  .x = 10,
                  .y = 3,
                  .sl = 22,
                  .h = 4,
                  .level = 1,
                  .bKind = FK_OUTPUT,
                  .ppszLines = apszLocate},
    // Its lines are the record's own (apszOptions), set by Makevwrpmenu.
    .fOPTIONSM =
        {.pszName = "OPTIONSM", .x = 20, .y = 3, .sl = 11, .h = 2, .level = 1, .bKind = FK_OUTPUT},
    .fHELPM = {.pszName = "HELPM",
               .x = 39,
               .y = 3,
               .sl = 16,
               .h = 2,
               .level = 1,
               .bKind = FK_OUTPUT,
               .ppszLines = apszHelp},
    .fNAVGATEM = {.pszName = "NAVGATEM",
                  .x = 10,
                  .y = 3,
                  .sl = 24,
                  .h = 7,
                  .level = 1,
                  .bKind = FK_OUTPUT,
                  .ppszLines = apszNavigate},
    .fFILES2M = {.pszName = "FILES2M",
                 .x = 2,
                 .y = 3,
                 .sl = 29,
                 .h = 4,
                 .level = 1,
                 .bKind = FK_OUTPUT,
                 .ppszLines = apszFiles2},
    .fFILES3M = {.pszName = "FILES3M",
                 .x = 2,
                 .y = 3,
                 .sl = 29,
                 .h = 3,
                 .level = 1,
                 .bKind = FK_OUTPUT,
                 .ppszLines = apszFiles3},
    // Column markers: the column of each marker is where the pull-down of that bar item opens.
    .fABCPOS3 = {.pszName = "ABCPOS3", .x = 20, .y = 12, .sl = 1, .h = 1, .bKind = FK_OUTPUT},
    .fABCPOS4 = {.pszName = "ABCPOS4", .x = 31, .y = 12, .sl = 1, .h = 1, .bKind = FK_OUTPUT},
    .fABCPOS5 = {.pszName = "ABCPOS5", .x = 39, .y = 12, .sl = 1, .h = 1, .bKind = FK_OUTPUT},
    .fABTPOS3 = {.pszName = "ABTPOS3", .x = 22, .y = 14, .sl = 1, .h = 1, .bKind = FK_OUTPUT},
    .fABTPOS4 = {.pszName = "ABTPOS4", .x = 33, .y = 14, .sl = 1, .h = 1, .bKind = FK_OUTPUT},
    .fABC2POS2 = {.pszName = "ABC2POS2", .x = 10, .y = 16, .sl = 1, .h = 1, .bKind = FK_OUTPUT},
    .fABC2POS3 = {.pszName = "ABC2POS3", .x = 21, .y = 16, .sl = 1, .h = 1, .bKind = FK_OUTPUT},
};

static FCB vwrpmenu::*const apmMenu[] = {
    &vwrpmenu::fTOPBAR,  &vwrpmenu::fTOPBARC,  &vwrpmenu::fTOPBART,  &vwrpmenu::fTOPBARC2,
    &vwrpmenu::fFILESM,  &vwrpmenu::fTREEM,    &vwrpmenu::fLOCATESM, &vwrpmenu::fOPTIONSM,
    &vwrpmenu::fHELPM,   &vwrpmenu::fNAVGATEM, &vwrpmenu::fFILES2M,  &vwrpmenu::fFILES3M,
    &vwrpmenu::fABCPOS3, &vwrpmenu::fABCPOS4,  &vwrpmenu::fABCPOS5,  &vwrpmenu::fABTPOS3,
    &vwrpmenu::fABTPOS4, &vwrpmenu::fABC2POS2, &vwrpmenu::fABC2POS3};
static FCB vwrpmenu::*const apmPullContents[] = {&vwrpmenu::fFILESM, &vwrpmenu::fLOCATESM,
                                                 &vwrpmenu::fOPTIONSM, &vwrpmenu::fTREEM,
                                                 &vwrpmenu::fHELPM};
static FCB vwrpmenu::*const apmPullText[] = {&vwrpmenu::fFILES3M, &vwrpmenu::fNAVGATEM,
                                             &vwrpmenu::fOPTIONSM, &vwrpmenu::fHELPM};
static FCB vwrpmenu::*const apmPullNoFile[] = {&vwrpmenu::fFILES2M, &vwrpmenu::fOPTIONSM,
                                               &vwrpmenu::fHELPM};

template <int N>
static void WirePulldowns(vwrpmenu *p, FCB vwrpmenu::*const (&apm)[N], FCB *(&apfcb)[N],
                          FCB *pfcbBar) {
    for (int i = 0; i < N; i++) apfcb[i] = &(p->*apm[i]);
    pfcbBar->apfcbPull = apfcb;
    pfcbBar->cPull = (int16_t)N;
}

void Makevwrpmenu(vwrpmenu *p) {
    *p = tplMenu;
    WirePanel(p, "vwrpmenu", apmMenu, p->apfcb, &p->pcb);
    WirePulldowns(p, apmPullContents, p->apfcbPullContents, &p->fTOPBARC);
    WirePulldowns(p, apmPullText, p->apfcbPullText, &p->fTOPBART);
    WirePulldowns(p, apmPullNoFile, p->apfcbPullNoFile, &p->fTOPBARC2);
    memcpy(p->szSoundItem, szSoundItem, sizeof szSoundItem);
    p->apszOptions[0] = szColorsItem;
    p->apszOptions[1] = p->szSoundItem;
    p->fOPTIONSM.ppszLines = p->apszOptions;
}
