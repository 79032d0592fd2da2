#include "VWRMENU.h"

#include <algorithm>
#include <cstring>

#include "check.h"
#include "vwrcmd.h"

// The fields shown in the Menu text colour: the bar, its templates and the pull-downs.
static FCB vwrpmenu::*const apmMenuFields[] = {
    &vwrpmenu::fTOPBAR, &vwrpmenu::fTOPBARC,  &vwrpmenu::fTOPBART,  &vwrpmenu::fTOPBARC2,
    &vwrpmenu::fFILESM, &vwrpmenu::fTREEM,    &vwrpmenu::fLOCATESM, &vwrpmenu::fOPTIONSM,
    &vwrpmenu::fHELPM,  &vwrpmenu::fNAVGATEM, &vwrpmenu::fFILES2M,  &vwrpmenu::fFILES3M};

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
    fTOPBAR.sl = fcbBar.sl;   // the layout's width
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

    const FCB *pfcbTemplate = Menu == SAB_CONTENTS ? &pm->fTOPBARC
                              : Menu == SAB_TEXT   ? &pm->fTOPBART
                                                   : &pm->fTOPBARC2;
    CopyTemplate(pm, pfcbTemplate);
    // The items are read from the whole template, also where the bar is cut at the right
    // edge of a narrow screen.
    hm.cchTemplate = pfcbTemplate->sl;
    SetPulldownColumns(pm, Menu);
    for (int16_t i = 0; i < pm->fTOPBAR.cPull; i++)
        FitPulldown(pm->fTOPBAR.apfcbPull[i], pctx->layout.cCols);
    for (FCB vwrpmenu::*pmField : apmMenuFields)
        (pm->*pmField).bColor = GetColor(pctx, CLR_MENUTEXT);

    // clang-format off
    CHECK_MSG(!RHPhminit(hRHP, &hm), "! RHPhminit(hRHP,&hm)");
    // clang-format on
    for (int16_t i = 0; i < hm.cItems; i++) hm.ausKey[i] = AltKeyOf(hm.ausKey[i]);
    // clang-format off
    CHECK_MSG(RHPhmshow(hRHP, &hm) == 0, "! RHPhmshow(hRHP,&hm)");
    // clang-format on
    return 0;
}

int16_t MenuKeyOpensBar(VWRCTX *pctx, const RHPEVENT *pev) {
    return RHPhmkey(pctx->hRHP, &pctx->hm, pev) > 0 ? 1 : 0;
}

const char *RunMenuBar(VWRCTX *pctx, const RHPEVENT *pev) {
    HRHP hRHP = pctx->hRHP;
    HM &hm = pctx->hm;
    int16_t iItem = RHPhmkey(hRHP, &hm, pev);
    // The toolkit closes the pull-down and shows the bar without its highlight before it
    // gives the choice: the command meets the screen as it was before the menu opened.
    if (iItem <= 0 || RHPhmrun(hRHP, &hm, iItem) != 1) return nullptr;
    return MenuItemCommand(pctx, pctx->Menu, hm.bBarItem, hm.bPullItem);
}

static const FCB *BarTemplateOf(const vwrpmenu &m, int16_t iMenu) {
    return iMenu == SAB_TEXT             ? &m.fTOPBART
           : iMenu == SAB_CONTENTSNOFILE ? &m.fTOPBARC2
                                         : &m.fTOPBARC;
}

// The items of bar item iBar (from 0) of the bar, null when there is none.
static const MENUITEM *ItemsOfBarItem(const vwrpmenu &m, const FCB *pfcbBar, int iBar,
                                      int16_t *pcItems) {
    *pcItems = 0;
    if (iBar < 0 || iBar >= pfcbBar->cPull || !pfcbBar->apfcbPull) return nullptr;
    return MenuItemsOf(&m, pfcbBar->apfcbPull[iBar], pcItems);
}

const char *MenuItemCommand(const VWRCTX *pctx, int16_t iMenu, uint8_t bBarItem,
                            uint8_t bPullItem) {
    CHECK(pctx);
    const vwrpmenu &m = pctx->layout.menu;
    int16_t cItems = 0;
    const MENUITEM *ami = ItemsOfBarItem(m, BarTemplateOf(m, iMenu), bBarItem - 1, &cItems);
    if (!ami || bPullItem < 1 || bPullItem > cItems) return nullptr;
    return ami[bPullItem - 1].pszCommand;
}

// The words of an item's text, without the key it names at its end (after a gap of two
// blanks, or an Alt key after one).
static std::string ItemWords(const char *psz) {
    std::string str(psz);
    size_t iStart = str.find_first_not_of(' ');
    if (iStart == std::string::npos) return "";
    size_t iEnd = std::min(str.find("  ", iStart), str.find(" Alt+", iStart));
    str = str.substr(iStart, iEnd == std::string::npos ? std::string::npos : iEnd - iStart);
    size_t iLast = str.find_last_not_of(' ');
    return str.substr(0, iLast + 1);
}

// The names of the bar's items: the text between each pair of underscores.
static std::vector<std::string> BarItemNames(const char *pszBar) {
    std::vector<std::string> names;
    const char *psz = pszBar;
    while ((psz = strchr(psz, '_')) != nullptr) {
        const char *pszEnd = strchr(psz + 1, '_');
        if (!pszEnd) break;
        names.emplace_back(psz + 1, (size_t)(pszEnd - psz - 1));
        psz = pszEnd + 1;
    }
    return names;
}

std::vector<MENUENTRY> MenuEntries(int16_t iMenu) {
    vwrpmenu m;
    Makevwrpmenu(&m);
    const FCB *pfcbBar = BarTemplateOf(m, iMenu);
    std::vector<std::string> names = BarItemNames(pfcbBar->pszText);
    std::vector<MENUENTRY> entries;
    for (int iBar = 0; iBar < (int)names.size(); iBar++) {
        int16_t cItems = 0;
        const MENUITEM *ami = ItemsOfBarItem(m, pfcbBar, iBar, &cItems);
        for (int16_t k = 0; ami && k < cItems; k++)
            entries.push_back(
                MENUENTRY{names[(size_t)iBar], ItemWords(ami[k].pszLine), ami[k].pszCommand});
    }
    return entries;
}

// The sound line names the choice that its next use makes; the run's own copy of the
// pull-down changes, never its template.
void ToggleSound(VWRCTX *pctx) {
    vwrpmenu *pm = &pctx->layout.menu;
    FCB &fOPTIONSM = pm->fOPTIONSM;
    const char *pszText = pctx->fSoundOn ? " Sound on " : " Sound off";
    strcpy(pm->szSoundItem, pszText);
    // clang-format off
    CHECK_MSG(pafpsl(&fOPTIONSM, pszText, SOUNDITEM_LINE) == 0, "! pafpsl(&fOPTIONSM, pszText, SOUNDITEM_LINE)");
    // clang-format on
    pctx->fSoundOn = pctx->fSoundOn ? 0 : 1;
}

VWRNEXT CommandSound(VWRCTX *pctx, const VWRHIT *) {
    ToggleSound(pctx);
    return NextDone();
}
