#include "VWRMENU.h"

#include <cstring>

#include "VWR.h"
#include "VWRABOUT.h"
#include "VWRBTOC.h"
#include "VWRCOLOR.h"
#include "VWRCURLN.h"
#include "VWRDLG.h"
#include "VWRDTEXT.h"
#include "VWRHELP.h"
#include "VWRKEYEX.h"
#include "VWRPRINT.h"
#include "VWRSRCH.h"
#include "check.h"
#include "vwridx.h"
#include "vwropen.h"
#include "vwrpmenu.h"

static int16_t Menu = 0;
static HM hm;

// The fields shown in the Menu text colour: the bar, its templates and the pull-downs.
static FCB *const apfcbMenuFields[] = {&fTOPBAR,  &fTOPBARC,  &fTOPBART, &fTOPBARC2,
                                       &fFILESM,  &fTREEM,    &fLOCATESM, &fOPTIONSM,
                                       &fHELPM,   &fNAVGATEM, &fFILES2M, &fFILES3M};

int16_t GetMenuBar() { return Menu; }

// The markers' columns are where the pull-downs that move with the variant open.
static void SetPulldownColumns(int16_t iMenu) {
    switch (iMenu) {
    case SAB_CONTENTS:
        fOPTIONSM.x = fABCPOS3.x;
        fTREEM.x = fABCPOS4.x;
        fHELPM.x = fABCPOS5.x;
        break;
    case SAB_TEXT:
        fOPTIONSM.x = fABTPOS3.x;
        fHELPM.x = fABTPOS4.x;
        break;
    default:
        fOPTIONSM.x = fABC2POS2.x;
        fHELPM.x = fABC2POS3.x;
        break;
    }
}

// The template's definition (text, pull-downs, flags ...) becomes the bar's; the bar keeps
// its own place, level and name, and its run-time record.
static void CopyTemplate(const FCB *pfcbTemplate) {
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

int16_t SetMenuBar(int16_t iMenu) {
    CHECK_MSG(iMenu == SAB_CONTENTS || iMenu == SAB_CONTENTSNOFILE || iMenu == SAB_TEXT,
              "Menu == SAB_CONTENTS || Menu == SAB_CONTENTSNOFILE || Menu == SAB_TEXT");
    HRHP hRHP = GetRHP();
    Menu = iMenu;
    if (hm.fInstalled) {
        hm.fInstalled = 0;
        RHPhmend(hRHP, &hm);
    }
    memset(&hm, 0, sizeof hm);
    hm.ppcbMenu = &pvwrpmenu;
    hm.bCursorAttr = GetColor(CLR_MENUCURSOR);
    hm.fInstalled = 1;
    hm.bMnemonicAttr = GetColor(CLR_MENUMNEMONIC);
    hm.pfnSelect = MenuCommand;

    CopyTemplate(iMenu == SAB_CONTENTS ? &fTOPBARC : iMenu == SAB_TEXT ? &fTOPBART : &fTOPBARC2);
    SetPulldownColumns(iMenu);
    for (int16_t i = 0; i < (int16_t)(sizeof apfcbMenuFields / sizeof apfcbMenuFields[0]); i++)
        apfcbMenuFields[i]->bColor = GetColor(CLR_MENUTEXT);

    CHECK_MSG(!RHPhminit(hRHP, &hm), "! RHPhminit(hRHP,&hm)");
    for (int16_t i = 0; i < hm.cItems; i++) hm.ausKey[i] = AltKeyOf(hm.ausKey[i]);
    CHECK_MSG(RHPhmshow(hRHP, &hm) == 0, "! RHPhmshow(hRHP,&hm)");
    return 0;
}

int16_t MenuKeyOpensBar(uint16_t usKey) { return RHPhmkey(GetRHP(), &hm, usKey) > 0 ? 1 : 0; }

void RunMenuBar(uint16_t usKey) {
    HRHP hRHP = GetRHP();
    int16_t iItem = RHPhmkey(hRHP, &hm, usKey);
    if (iItem > 0) RHPhmrun(hRHP, &hm, iItem);
}

// ---------------------------------------------------------------------------------------------
// The commands.

static void CommandOpen() {
    // The marks of the last search go whatever the dialog gives; the contents are rebuilt
    // either way, so that no heading stays drawn as found once its mark is gone.
    ClearSearch(GetDigest());
    char szFileName[CB_DRIVE_PATH];
    if (OpenDigestDialog(szFileName, sizeof szFileName) == 0 && szFileName[0])
        OpenDigestFile(szFileName);
    SetRebuildContents(1);
}

static void CommandPrint() {
    int16_t cLines = 0;
    char **ppszLines = GetActiveSlw() == ACTIVESLW_CONTENTS ? GetContentsLines(&cLines)
                                                             : GetCurrentTextLines(&cLines);
    if (cLines != 0 && ppszLines) PrintLines(ppszLines, cLines);
}

static void CommandLocate(int16_t i) {
    switch (i) {
    case 1:
        KeywordsDialog(GetDigestFile(), GetDigest());
        break;
    case 2:
        SearchDialog(GetDigestFile(), GetDigest());
        SetRebuildContents(1);
        break;
    case 3:
        ClearSearch(GetDigest());
        SetRebuildContents(1);
        break;
    }
}

static void CommandNavigate(int16_t i) {
    static const int16_t aiCommand[] = {TEXTCMD_NEXTHEADING, TEXTCMD_PREVHEADING,
                                        TEXTCMD_NEXTFOUND, TEXTCMD_MENUCONTENTS, TEXTCMD_RETRACE};
    if (i >= 1 && i <= (int16_t)(sizeof aiCommand / sizeof aiCommand[0]))
        SetTextCommand(aiCommand[i - 1]);
}

// The sound line names the choice that its next use makes.
static void ToggleSound() {
    const char *pszText = GetSoundOn() ? " Sound on " : " Sound off";
    strcpy(SoundItemText(), pszText);
    CHECK_MSG(pafpsl(&fOPTIONSM, pszText, SOUNDITEM_LINE) == 0,
              "! pafpsl(&fOPTIONSM, pszText, SOUNDITEM_LINE)");
    SetSoundOn(!GetSoundOn());
}

static void CommandOptions(int16_t i) {
    if (i == 1)
        ColorDialog();
    else if (i == 2)
        ToggleSound();
}

static void CommandHelp(int16_t i) {
    if (i == 1)
        GeneralHelp();
    else if (i == 2)
        AboutBox();
}

enum { FILECMD_OPEN = 1, FILECMD_DIRECTORY, FILECMD_PRINT, FILECMD_EXIT };

// Item i of the File pull-down of the installed variant as a command: the contents screen's
// offers all four, the text screen's Print and eXit only, the one without a digest no Print.
static int16_t FileCommandOf(int16_t i) {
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

static void CommandFile(int16_t i) {
    switch (FileCommandOf(i)) {
    case FILECMD_OPEN: CommandOpen(); break;
    case FILECMD_DIRECTORY: DirectoryCommand(); break;
    case FILECMD_PRINT: CommandPrint(); break;
    case FILECMD_EXIT: ExitViewer(0);
    }
}

int16_t MenuCommand(HRHP hRHP, HM *phm) {
    (void)hRHP;
    CHECK(phm);
    int16_t b = phm->bBarItem, i = phm->bPullItem;
    bool fContents = GetActiveSlw() == ACTIVESLW_CONTENTS;
    if (Menu == SAB_CONTENTSNOFILE) {
        switch (b) {
        case 1: CommandFile(i); break;
        case 2: CommandOptions(i); break;
        case 3: CommandHelp(i); break;
        }
        return 0;
    }
    switch (b) {
    case 1:
        CommandFile(i);
        break;
    case 2:
        if (fContents)
            CommandLocate(i);
        else
            CommandNavigate(i);
        break;
    case 3:
        CommandOptions(i);
        break;
    case 4:
        if (fContents) {
            // The Tree items in their order: expand All, expand Section, Collapse all,
            // cOllapse section.
            static const int16_t aiTree[] = {EXPCOL_EXPANDALL, EXPCOL_EXPANDSECTION,
                                             EXPCOL_COLLAPSEALL, EXPCOL_COLLAPSESECTION};
            if (i >= 1 && i <= 4) ExpandCollapseContents(aiTree[i - 1]);
        } else {
            CommandHelp(i);
        }
        break;
    case 5:
        if (fContents) CommandHelp(i);
        break;
    }
    return 0;
}
