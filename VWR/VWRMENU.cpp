#include "VWRMENU.h"

#include <cstring>

#include "VWR.h"
#include "VWRABOUT.h"
#include "VWRBTOC.h"
#include "VWRCOLOR.h"
#include "VWRDLG.h"
#include "VWRDTEXT.h"
#include "VWRHELP.h"
#include "VWRPRINT.h"
#include "VWRSRCH.h"
#include "check.h"
#include "vwridx.h"
#include "vwropen.h"

// The fields shown in the Menu text colour: the bar, its templates and the pull-downs.
static FCB vwrpmenu::*const apmMenuFields[] = {
    &vwrpmenu::fTOPBAR,   &vwrpmenu::fTOPBARC, &vwrpmenu::fTOPBART, &vwrpmenu::fTOPBARC2,
    &vwrpmenu::fFILESM,   &vwrpmenu::fTREEM,   &vwrpmenu::fLOCATESM, &vwrpmenu::fOPTIONSM,
    &vwrpmenu::fHELPM,    &vwrpmenu::fNAVGATEM, &vwrpmenu::fFILES2M, &vwrpmenu::fFILES3M};

// The markers' columns are where the pull-downs that move with the variant open.
static void SetPulldownColumns(vwrpmenu *pm, int16_t iMenu) {
    switch (iMenu) {
    case SAB_CONTENTS:
        pm->fOPTIONSM.x = pm->fABCPOS3.x;
        pm->fTREEM.x = pm->fABCPOS4.x;
        pm->fHELPM.x = pm->fABCPOS5.x;
        break;
    case SAB_TEXT:
        pm->fOPTIONSM.x = pm->fABTPOS3.x;
        pm->fHELPM.x = pm->fABTPOS4.x;
        break;
    default:
        pm->fOPTIONSM.x = pm->fABC2POS2.x;
        pm->fHELPM.x = pm->fABC2POS3.x;
        break;
    }
}

// The template's definition (text, pull-downs, flags ...) becomes the bar's; the bar keeps
// its own place, level and name, and its run-time record.
static void CopyTemplate(vwrpmenu *pm, const FCB *pfcbTemplate) {
    FCB &fTOPBAR = pm->fTOPBAR;
    FCB fcbBar = fTOPBAR;
    fTOPBAR = *pfcbTemplate;
    fTOPBAR.pszName = fcbBar.pszName;
    fTOPBAR.x = fcbBar.x;
    fTOPBAR.y = fcbBar.y;
    fTOPBAR.level = fcbBar.level;
    fTOPBAR.rt = fcbBar.rt;
}

// A bar key that is a plain letter becomes the Alt key of that letter (Alt+A 201 ... Alt+Z
// 226), so that the letters themselves stay free for the screens.
static uint16_t AltKeyOf(uint16_t usKey) {
    if ((usKey & 0xFF) != 0) return usKey;
    unsigned char ch = (unsigned char)(usKey >> 8);
    if (ch >= 'a' && ch <= 'z') ch = (unsigned char)(ch - 'a' + 'A');
    if (ch < 'A' || ch > 'Z') return usKey;
    return (uint16_t)(RK_ALT_A + (ch - 'A'));
}

int16_t SetMenuBar(VWRCTX *pctx, int16_t Menu) {
    // clang-format off
    CHECK_MSG(Menu == SAB_CONTENTS || Menu == SAB_CONTENTSNOFILE || Menu == SAB_TEXT,
              "Menu == SAB_CONTENTS || Menu == SAB_CONTENTSNOFILE || Menu == SAB_TEXT");
    // clang-format on
    HRHP hRHP = pctx->hRHP;
    HM &hm = pctx->hm;
    vwrpmenu *pm = &pctx->layout.menu;
    pctx->Menu = Menu;
    if (hm.fInstalled) {
        hm.fInstalled = 0;
        RHPhmend(hRHP, &hm);
    }
    memset(&hm, 0, sizeof hm);
    hm.ppcbMenu = &pm->pcb;
    hm.bCursorAttr = GetColor(pctx, CLR_MENUCURSOR);
    hm.fInstalled = 1;
    hm.bMnemonicAttr = GetColor(pctx, CLR_MENUMNEMONIC);
    hm.pfnSelect = MenuCommand;

    CopyTemplate(pm, Menu == SAB_CONTENTS ? &pm->fTOPBARC
                     : Menu == SAB_TEXT   ? &pm->fTOPBART
                                          : &pm->fTOPBARC2);
    SetPulldownColumns(pm, Menu);
    for (FCB vwrpmenu::*pmField : apmMenuFields) (pm->*pmField).bColor = GetColor(pctx, CLR_MENUTEXT);

    // clang-format off
    CHECK_MSG(!RHPhminit(hRHP, &hm), "! RHPhminit(hRHP,&hm)");
    // clang-format on
    for (int16_t i = 0; i < hm.cItems; i++) hm.ausKey[i] = AltKeyOf(hm.ausKey[i]);
    // clang-format off
    CHECK_MSG(RHPhmshow(hRHP, &hm) == 0, "! RHPhmshow(hRHP,&hm)");
    // clang-format on
    return 0;
}

int16_t MenuKeyOpensBar(VWRCTX *pctx, uint16_t usKey) {
    return RHPhmkey(pctx->hRHP, &pctx->hm, usKey) > 0 ? 1 : 0;
}

void RunMenuBar(VWRCTX *pctx, uint16_t usKey) {
    HRHP hRHP = pctx->hRHP;
    int16_t iItem = RHPhmkey(hRHP, &pctx->hm, usKey);
    if (iItem > 0) RHPhmrun(hRHP, &pctx->hm, iItem);
}

// ---------------------------------------------------------------------------------------------
// The commands.

static void CommandOpen(VWRCTX *pctx) {
    // The marks of the last search go whatever the dialog gives; the contents are rebuilt
    // either way, so that no heading stays drawn as found once its mark is gone.
    ClearSearch(pctx->phdinf);
    char szFileName[CB_DRIVE_PATH];
    if (OpenDigestDialog(pctx, szFileName, sizeof szFileName) == 0 && szFileName[0])
        OpenDigestFile(pctx, szFileName);
    pctx->fRebuildContents = 1;
}

static void CommandPrint(VWRCTX *pctx) {
    int16_t cLines = pctx->iActiveSlw == ACTIVESLW_CONTENTS ? pctx->cContentsLines
                                                            : pctx->cCurrentLines;
    char **ppszLines = pctx->iActiveSlw == ACTIVESLW_CONTENTS ? pctx->ppszContentsLines
                                                              : pctx->ppszCurrentLines;
    if (cLines != 0 && ppszLines) PrintLines(pctx, ppszLines, cLines);
}

static void CommandLocate(VWRCTX *pctx, int16_t i) {
    switch (i) {
    case 1:
        KeywordsDialog(pctx, pctx->fIn, pctx->phdinf);
        break;
    case 2:
        SearchDialog(pctx, pctx->fIn, pctx->phdinf);
        pctx->fRebuildContents = 1;
        break;
    case 3:
        ClearSearch(pctx->phdinf);
        pctx->fRebuildContents = 1;
        break;
    }
}

static void CommandNavigate(VWRCTX *pctx, int16_t i) {
    static const int16_t aiCommand[] = {TEXTCMD_NEXTHEADING, TEXTCMD_PREVHEADING,
                                        TEXTCMD_NEXTFOUND, TEXTCMD_MENUCONTENTS, TEXTCMD_RETRACE};
    if (i >= 1 && i <= (int16_t)(sizeof aiCommand / sizeof aiCommand[0]))
        SetTextCommand(pctx, aiCommand[i - 1]);
}

// The sound line names the choice that its next use makes; the run's own copy of the
// pull-down changes, never its template.
static void ToggleSound(VWRCTX *pctx) {
    vwrpmenu *pm = &pctx->layout.menu;
    FCB &fOPTIONSM = pm->fOPTIONSM;
    const char *pszText = pctx->fSoundOn ? " Sound on " : " Sound off";
    strcpy(pm->szSoundItem, pszText);
    // clang-format off
    CHECK_MSG(pafpsl(&fOPTIONSM, pszText, SOUNDITEM_LINE) == 0, "! pafpsl(&fOPTIONSM, pszText, SOUNDITEM_LINE)");
    // clang-format on
    pctx->fSoundOn = pctx->fSoundOn ? 0 : 1;
}

static void CommandOptions(VWRCTX *pctx, int16_t i) {
    if (i == 1)
        ColorDialog(pctx);
    else if (i == 2)
        ToggleSound(pctx);
}

static void CommandHelp(VWRCTX *pctx, int16_t i) {
    if (i == 1)
        GeneralHelp(pctx);
    else if (i == 2)
        AboutBox(pctx);
}

enum { FILECMD_OPEN = 1, FILECMD_DIRECTORY, FILECMD_PRINT, FILECMD_EXIT };

// Item i of the File pull-down of the installed variant as a command: the contents screen's
// offers all four, the text screen's Print and eXit only, the one without a digest no Print.
static int16_t FileCommandOf(int16_t Menu, int16_t i) {
    static const int16_t aiContents[] = {FILECMD_OPEN, FILECMD_DIRECTORY, FILECMD_PRINT,
                                         FILECMD_EXIT};
    static const int16_t aiText[] = {FILECMD_PRINT, FILECMD_EXIT};
    static const int16_t aiNoFile[] = {FILECMD_OPEN, FILECMD_DIRECTORY, FILECMD_EXIT};
    const int16_t *pai = aiContents;
    int16_t c = (int16_t)(sizeof aiContents / sizeof aiContents[0]);
    if (Menu == SAB_TEXT) {
        pai = aiText;
        c = (int16_t)(sizeof aiText / sizeof aiText[0]);
    } else if (Menu == SAB_CONTENTSNOFILE) {
        pai = aiNoFile;
        c = (int16_t)(sizeof aiNoFile / sizeof aiNoFile[0]);
    }
    return i >= 1 && i <= c ? pai[i - 1] : 0;
}

static void CommandFile(VWRCTX *pctx, int16_t i) {
    switch (FileCommandOf(pctx->Menu, i)) {
    case FILECMD_OPEN: CommandOpen(pctx); break;
    case FILECMD_DIRECTORY: DirectoryCommand(pctx); break;
    case FILECMD_PRINT: CommandPrint(pctx); break;
    case FILECMD_EXIT: ExitViewer(pctx, 0);
    }
}

int16_t MenuCommand(HRHP hRHP, HM *phm) {
    CHECK(phm);
    VWRCTX *pctx = VwrContext(hRHP);
    int16_t b = phm->bBarItem, i = phm->bPullItem;
    bool fContents = pctx->iActiveSlw == ACTIVESLW_CONTENTS;
    if (pctx->Menu == SAB_CONTENTSNOFILE) {
        switch (b) {
        case 1: CommandFile(pctx, i); break;
        case 2: CommandOptions(pctx, i); break;
        case 3: CommandHelp(pctx, i); break;
        }
        return 0;
    }
    switch (b) {
    case 1:
        CommandFile(pctx, i);
        break;
    case 2:
        if (fContents)
            CommandLocate(pctx, i);
        else
            CommandNavigate(pctx, i);
        break;
    case 3:
        CommandOptions(pctx, i);
        break;
    case 4:
        if (fContents) {
            if (i >= EXPCOL_EXPANDALL && i <= EXPCOL_COLLAPSESECTION) ExpandCollapse(i, pctx->phdinf);
        } else {
            CommandHelp(pctx, i);
        }
        break;
    case 5:
        if (fContents) CommandHelp(pctx, i);
        break;
    }
    return 0;
}
