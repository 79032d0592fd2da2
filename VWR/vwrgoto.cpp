// Go to a heading by name, and the narrowing list it shares with the Keywords dialog.
#include "vwrgoto.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "PPSTRING.h"
#include "RHPSLW.h"
#include "VWRBTOC.h"
#include "VWRDLG.h"
#include "VWRLINSP.h"
#include "check.h"
#include "memalloc.h"
#include "vwrgroups.h"

// ---------------------------------------------------------------------------------------------
// The narrowing list.

void PickListInit(PICKLIST *pl, int32_t cMax) {
    CHECK(pl && cMax >= 0);
    *pl = PICKLIST{};
    uint32_t c = (uint32_t)(cMax > 0 ? cMax : 1);
    pl->cMax = cMax;
    pl->ppszFolded = (char **)MemAlloc(c * (uint32_t)sizeof(char *), "pick list");
    pl->ppszLines = (char **)MemAlloc(c * (uint32_t)sizeof(char *), "pick list");
    pl->paplnspig = (lnspig **)MemAlloc(c * (uint32_t)sizeof(lnspig *), "pick list");
    pl->pcchIndent = (uint16_t *)MemAlloc(c * (uint32_t)sizeof(uint16_t), "pick list");
    pl->paliTarget = (int32_t *)MemAlloc(c * (uint32_t)sizeof(int32_t), "pick list");
}

static char *CopyFolded(const char *psz, size_t cch) {
    char *pszFolded = (char *)MemAlloc((uint32_t)(cch + 1), "pick list");
    for (size_t i = 0; i < cch; i++) pszFolded[i] = (char)RHPtoupper((unsigned char)psz[i]);
    pszFolded[cch] = '\0';
    return pszFolded;
}

int16_t PickListAdd(PICKLIST *pl, uint16_t cchIndent, const char *pszText, const char *pszAfter,
                    uint8_t bAfterAttr, int32_t liTarget) {
    CHECK(pl && pszText);
    if (pl->cItems >= pl->cMax) return -1;
    size_t cchText = strlen(pszText);
    std::string strLine(cchIndent, ' ');
    strLine += pszText;
    size_t cchBefore = strLine.size();
    if (pszAfter && *pszAfter) {
        strLine += "  (";
        strLine += pszAfter;
        strLine += ')';
    }
    if (strLine.size() > MAX_PICK_LINE_CHARS) strLine.resize(MAX_PICK_LINE_CHARS);
    int32_t i = pl->cItems++;
    pl->ppszFolded[i] = CopyFolded(pszText, cchText);
    pl->ppszLines[i] = (char *)MemAlloc((uint32_t)(strLine.size() + 1), "pick list");
    memcpy(pl->ppszLines[i], strLine.c_str(), strLine.size() + 1);
    pl->pcchIndent[i] = cchIndent;
    pl->paliTarget[i] = liTarget;
    // The part in parentheses, after the two blanks, in its own colour.
    if (strLine.size() > cchBefore + 2) {
        lnspig *pg = NewSpecialGroup(1);
        pg->liLineFirstLink = -1;
        pg->aItems[0].ulKind = 0;   // neither a link nor a found text: only drawn
        pg->aItems[0].iColumn = (int16_t)(cchBefore + 2);
        pg->aItems[0].cbItem = (int16_t)(strLine.size() - cchBefore - 2);
        pg->aItems[0].usAttr = bAfterAttr;
        pl->paplnspig[i] = pg;
    }
    return 0;
}

void PickListFree(PICKLIST *pl) {
    CHECK(pl);
    for (int32_t i = 0; i < pl->cItems; i++) {
        MemFree(pl->ppszFolded[i]);
        MemFree(pl->ppszLines[i]);
        if (pl->paplnspig[i]) MemFree(pl->paplnspig[i]);
    }
    MemFree(pl->ppszFolded);
    MemFree(pl->ppszLines);
    MemFree(pl->paplnspig);
    MemFree(pl->pcchIndent);
    MemFree(pl->paliTarget);
    *pl = PICKLIST{};
}

// Letters and digits of the folded text (upper case; the code page's letters lie above 0x7F).
static bool IsWordChar(unsigned char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || ch >= 0x80;
}

enum : uint8_t { RANK_NONE = 0, RANK_PREFIX = 1, RANK_WORD = 2, RANK_INSIDE = 3 };

static uint8_t RankOf(const char *pszFolded, const char *pszNeedle) {
    const char *p = strstr(pszFolded, pszNeedle);
    if (!p) return RANK_NONE;
    if (p == pszFolded) return RANK_PREFIX;
    for (; p; p = strstr(p + 1, pszNeedle))
        if (!IsWordChar((unsigned char)p[-1])) return RANK_WORD;
    return RANK_INSIDE;
}

int32_t NarrowPickList(const PICKLIST *pl, const char *pszFilter, int32_t *paiShown,
                       int32_t *pcPrefix) {
    CHECK(pl && pszFilter && paiShown && pcPrefix);
    size_t cchFilter = strlen(pszFilter);
    if (cchFilter == 0) {
        for (int32_t i = 0; i < pl->cItems; i++) paiShown[i] = i;
        *pcPrefix = pl->cItems;
        return pl->cItems;
    }
    char szNeedle[CB_PICK_FILTER];
    CHECK(cchFilter < sizeof szNeedle);
    for (size_t i = 0; i <= cchFilter; i++)
        szNeedle[i] = (char)RHPtoupper((unsigned char)pszFilter[i]);
    // One pass ranks every item; the groups are then gathered in order, each in the list's.
    std::vector<uint8_t> abRank((size_t)pl->cItems);
    int32_t acRank[4] = {};
    for (int32_t i = 0; i < pl->cItems; i++) {
        abRank[(size_t)i] = RankOf(pl->ppszFolded[i], szNeedle);
        acRank[abRank[(size_t)i]]++;
    }
    int32_t aiNext[4] = {0, 0, acRank[RANK_PREFIX], acRank[RANK_PREFIX] + acRank[RANK_WORD]};
    for (int32_t i = 0; i < pl->cItems; i++) {
        uint8_t b = abRank[(size_t)i];
        if (b != RANK_NONE) paiShown[aiNext[b]++] = i;
    }
    *pcPrefix = acRank[RANK_PREFIX];
    return acRank[RANK_PREFIX] + acRank[RANK_WORD] + acRank[RANK_INSIDE];
}

size_t CompletePickFilter(const PICKLIST *pl, const int32_t *paiShown, int32_t cPrefix,
                          char *pszFilter, size_t cbFilter) {
    CHECK(pl && paiShown && pszFilter && cbFilter > 0);
    if (cPrefix <= 0) return 0;
    const char *pszFirst = pl->ppszFolded[paiShown[0]];
    size_t cchCommon = strlen(pszFirst);
    for (int32_t k = 1; k < cPrefix && cchCommon > 0; k++) {
        const char *psz = pl->ppszFolded[paiShown[k]];
        size_t n = 0;
        while (n < cchCommon && psz[n] == pszFirst[n]) n++;
        cchCommon = n;
    }
    size_t cchFilter = strlen(pszFilter);
    // The letters as the first heading has them, after what was typed (a line cut short
    // holds less of them).
    const char *pszText = pl->ppszLines[paiShown[0]] + pl->pcchIndent[paiShown[0]];
    cchCommon = strnlen(pszText, cchCommon);
    if (cchCommon > cbFilter - 1) cchCommon = cbFilter - 1;
    if (cchCommon <= cchFilter) return 0;
    memcpy(pszFilter + cchFilter, pszText + cchFilter, cchCommon - cchFilter);
    pszFilter[cchCommon] = '\0';
    return cchCommon - cchFilter;
}

// ---------------------------------------------------------------------------------------------
// The digest's headings.

char **ReadHeadingTexts(FILE *fIn, hdinf *phdinf) {
    CHECK(fIn && phdinf);
    uint32_t c = phdinf->uscEntries > 0 ? phdinf->uscEntries : 1;
    char **ppszTexts = (char **)MemAlloc(c * (uint32_t)sizeof(char *), "heading texts");
    char szText[HEADING_TEXT_SIZE];
    for (int32_t i = 0; i < phdinf->uscEntries; i++) {
        if (phdinf->phdinfi[i].bType != HDTYPE_HEADING) continue;
        // A damaged record reads as an empty heading (reported once by the reader).
        if (ReadText(fIn, szText, sizeof szText, phdinf, i, 0, RTOPT_CUT) != 0) szText[0] = '\0';
        size_t cch = strnlen(szText, sizeof szText - 1);
        ppszTexts[i] = (char *)MemAlloc((uint32_t)(cch + 1), "heading texts");
        memcpy(ppszTexts[i], szText, cch);
        ppszTexts[i][cch] = '\0';
    }
    return ppszTexts;
}

void FreeHeadingTexts(char **ppszTexts, const hdinf *phdinf) {
    if (!ppszTexts) return;
    for (int32_t i = 0; i < phdinf->uscEntries; i++)
        if (ppszTexts[i]) MemFree(ppszTexts[i]);
    MemFree(ppszTexts);
}

int32_t ParentHeading(const hdinf *phdinf, int32_t h) {
    CHECK(phdinf);
    if (h < 0 || h >= phdinf->uscEntries) return -1;
    uint8_t bLevel = phdinf->phdinfi[h].bLevel;
    for (int32_t i = h - 1; i >= 0; i--) {
        const hdinfi &e = phdinf->phdinfi[i];
        if (e.bType == HDTYPE_HEADING && e.bLevel < bLevel) return i;
    }
    return -1;
}

int32_t HeadingOfEntry(const hdinf *phdinf, int32_t li) {
    CHECK(phdinf);
    if (li < 0 || li >= phdinf->uscEntries) return -1;
    if (phdinf->phdinfi[li].bType == HDTYPE_HEADING) return li;
    if (phdinf->phdinfi[li].bType != HDTYPE_PARAGRAPH) return -1;
    while (li >= 0 && phdinf->phdinfi[li].bType == HDTYPE_PARAGRAPH) li--;
    return li >= 0 && phdinf->phdinfi[li].bType == HDTYPE_HEADING ? li : -1;
}

// ---------------------------------------------------------------------------------------------
// The dialog.

// What the dialog's keys do: its own table, so that Tab, Up, Down and Enter act on the list
// and the filter, not on the dialog's fields.
enum : int16_t {
    PICK_OPEN = 1,   // open the line under the bar
    PICK_CLOSE,      // close the dialog, choosing nothing
    PICK_COMPLETE,   // complete the filter
    PICK_ERASE,      // the filter's last character goes
    PICK_LINEUP,
    PICK_LINEDOWN,
    PICK_PAGEUP,
    PICK_PAGEDOWN,
    PICK_TYPE,   // a character typed into the filter (not a binding: any printable key)
};
static const VWRBINDING abindPick[] = {
    BindKey(RK_ENTER, PICK_OPEN),      BindKey(RK_KP_ENTER, PICK_OPEN),
    BindKey(RK_ESC, PICK_CLOSE),       BindKey(RK_TAB, PICK_COMPLETE),
    BindKey(RK_BACKSPACE, PICK_ERASE), BindKey(RK_UP, PICK_LINEUP),
    BindKey(RK_DOWN, PICK_LINEDOWN),   BindKey(RK_PGUP, PICK_PAGEUP),
    BindKey(RK_PGDN, PICK_PAGEDOWN),
};
static const VWRKEYTABLE tabPick = {"narrowing list", abindPick,
                                    (int16_t)(sizeof abindPick / sizeof abindPick[0]), nullptr};

// The list window of the dialog, and what its hook asks of the dialog's loop.
struct PICKRUN {
    SLW slw;   // first: the hook is given the window and finds the rest behind it
    int16_t iAction = 0;
    char chTyped = 0;
};
static_assert(offsetof(PICKRUN, slw) == 0);

// The hook sees every event first: the table's keys and typed characters are the dialog's;
// anything else (Home, End, the mouse, the wheel, a new screen size) the list window handles.
static uint16_t PickHook(HRHP hRHP, SLW *pslw) {
    PICKRUN *prun = reinterpret_cast<PICKRUN *>(pslw);
    uint16_t usKey = pslw->usKey;
    int16_t iAction = CommandOfKey(&tabPick, usKey);
    unsigned char ch = (unsigned char)(usKey >> 8);
    if (iAction == CMD_NONE && (usKey & 0xFF) == 0 && ch >= 0x20) {
        iAction = PICK_TYPE;
        prun->chTyped = (char)ch;
    }
    switch (iAction) {
    case PICK_LINEUP: LineUp(hRHP, pslw, 1); return SLWHOOK_TAKEN;
    case PICK_LINEDOWN: LineDown(hRHP, pslw, 1); return SLWHOOK_TAKEN;
    case PICK_PAGEUP: PageUp(hRHP, pslw); return SLWHOOK_TAKEN;
    case PICK_PAGEDOWN: PageDown(hRHP, pslw); return SLWHOOK_TAKEN;
    case PICK_CLOSE: return SLWHOOK_END;
    case PICK_TYPE:
    case PICK_ERASE:
    case PICK_COMPLETE: break;
    case PICK_OPEN: return 0;   // the window chooses the line under the bar
    default: return 0;
    }
    prun->iAction = iAction;
    return SLWHOOK_COMMAND;
}

// The narrowed lines of one filter, as the list window is given them.
struct PICKSHOWN {
    std::vector<int32_t> aiShown;
    std::vector<const char *> apszLines;
    std::vector<lnspig *> apgLines;
    int32_t cShown = 0;
    int32_t cPrefix = 0;
    size_t cchWidest = 0;
};

static void NarrowShown(const PICKLIST *pl, const char *pszFilter, PICKSHOWN *ps) {
    ps->cShown = NarrowPickList(pl, pszFilter, ps->aiShown.data(), &ps->cPrefix);
    if (ps->cShown > MAX_PICK_SHOWN) ps->cShown = MAX_PICK_SHOWN;
    if (ps->cPrefix > ps->cShown) ps->cPrefix = ps->cShown;
    ps->cchWidest = 0;
    for (int32_t k = 0; k < ps->cShown; k++) {
        int32_t i = ps->aiShown[(size_t)k];
        ps->apszLines[(size_t)k] = pl->ppszLines[i];
        ps->apgLines[(size_t)k] = pl->paplnspig[i];
        size_t cch = strlen(pl->ppszLines[i]);
        if (cch > ps->cchWidest) ps->cchWidest = cch;
    }
}

// Runs the list window once over the lines shown: the line chosen + 1, 0 none, or
// SLWRES_COMMAND with the hook's action in prun.
static int16_t RunShownList(VWRCTX *pctx, PICKRUN *prun, FCB *pfcbList, const PICKSHOWN &shown) {
    HRHP hRHP = pctx->hRHP;
    SLW *pslw = &prun->slw;
    memset(pslw, 0, sizeof *pslw);
    prun->iAction = 0;
    pfcbList->bColor = GetColor(pctx, CLR_TEXT);
    pslw->bCursorAttr = GetColor(pctx, CLR_CONTENTSCURSOR);
    pslw->usScrollAttr = 1;
    pslw->pfcbList = pfcbList;
    pslw->ppszLines = shown.apszLines.data();
    pslw->cLines = (int16_t)shown.cShown;
    pslw->lMode =
        SLWMODE_SHOWFIELD | SLWMODE_UNSHOW | SLWMODE_CURSORBAR | SLWMODE_SELECT | SLWMODE_HOOKFIRST;
    if (shown.cchWidest > (size_t)pfcbList->sl) pslw->lMode |= SLWMODE_HSCROLL;
    if (shown.cShown > pfcbList->h) pslw->lMode |= SLWMODE_VSCROLL;
    pslw->pfnHook = PickHook;
    // clang-format off
    CHECK_MSG(RHPslwinit(hRHP, pslw) == 0, "! RHPslwinit(hRHP, pslw)");
    // clang-format on
    SetWindowSpecialGroups(pctx, pslw, RPLSIG_DIALOG, const_cast<lnspig **>(shown.apgLines.data()));
    DialogSetList(pctx, pslw);
    int16_t iResult = RHPslw(hRHP, pslw);
    DialogSetList(pctx, nullptr);
    SetWindowSpecialGroups(pctx, pslw, RPLSIG_DIALOG, nullptr);
    RHPslwterm(hRHP, pslw);
    return iResult;
}

// Carries out what the hook asked of the filter: false when it beeped instead.
static bool EditFilter(const PICKLIST *pl, const PICKSHOWN &shown, const PICKRUN &run,
                       char *pszFilter) {
    size_t cch = strlen(pszFilter);
    switch (run.iAction) {
    case PICK_TYPE:
        if (cch + 1 >= CB_PICK_FILTER) return false;
        pszFilter[cch] = run.chTyped;
        pszFilter[cch + 1] = '\0';
        return true;
    case PICK_ERASE:
        if (cch == 0) return false;
        pszFilter[cch - 1] = '\0';
        return true;
    case PICK_COMPLETE:
        return CompletePickFilter(pl, shown.aiShown.data(), shown.cPrefix, pszFilter,
                                  CB_PICK_FILTER) > 0;
    default: return false;
    }
}

int32_t RunPickDialog(VWRCTX *pctx, const PICKPANEL *ppanel, const PICKLIST *pl, char *pszFilter,
                      int32_t *pliPlace) {
    CHECK(pctx && ppanel && pl && pszFilter && pliPlace);
    DialogOpen(pctx, ppanel->ppcb, ppanel->pfcbBox, ppanel->pfka);
    DialogMarkList(pctx);
    // clang-format off
    CHECK_MSG(papd(ppanel->ppcb, FNOVER, LDOIN + LNOLEV) == 0, "! papd(ppcb,FNOVER,LDOIN+LNOLEV)");
    // clang-format on
    ppanel->pfcbFind->bColor = GetColor(pctx, CLR_INPUTS);
    size_t cItems = (size_t)(pl->cItems > 0 ? pl->cItems : 1);
    PICKSHOWN shown;
    shown.aiShown.resize(cItems);
    shown.apszLines.resize(cItems);
    shown.apgLines.resize(cItems);
    PICKRUN run;
    int32_t liChosen = -1;
    *pliPlace = -1;
    for (bool fNarrow = true;;) {
        if (fNarrow) NarrowShown(pl, pszFilter, &shown);
        PutFieldString(ppanel->pfcbFind, pszFilter, 0);
        int16_t iResult = RunShownList(pctx, &run, ppanel->pfcbList, shown);
        if (iResult == SLWRES_COMMAND) {
            fNarrow = EditFilter(pl, shown, run, pszFilter);
            if (!fNarrow) ErrorBeep(pctx);
            continue;
        }
        if (iResult > 0 && iResult <= shown.cShown) {
            *pliPlace = iResult - 1;
            liChosen = shown.aiShown[(size_t)(iResult - 1)];
        }
        break;
    }
    DialogClose(pctx, ppanel->pfka, ppanel->pfcbBox);
    return liChosen;
}

// ---------------------------------------------------------------------------------------------
// Opening what was chosen.

VWRNEXT NextGoToEntry(VWRCTX *pctx, int32_t li) {
    hdinf *phdinf = pctx->phdinf;
    int32_t h = HeadingOfEntry(phdinf, li);
    if (h < 0) {
        // The title, an entry of no known kind, or a paragraph before the first heading.
        ErrorBeep(pctx);
        return NextDone();
    }
    int32_t liParagraph = h != li ? li : -1;
    if (CurrentScreen(pctx) == SAB_TEXT) {
        VWRNEXT next = NextText(TEXTCMD_GOTO);
        next.liLinkTarget = h;
        next.liParagraphToShow = liParagraph;
        return next;
    }
    if (phdinf->phdinfi[h].ulFlags & HDFLAG_TEXT) return NextOpenHeading(pctx, h, liParagraph);
    RevealHeading(phdinf, h);
    return NextRebuild(h);
}

void ListHeadings(const hdinf *phdinf, char *const *ppszTexts, uint8_t bAttr, PICKLIST *pl) {
    CHECK(phdinf && ppszTexts && pl);
    for (int32_t i = 0; i < phdinf->uscEntries; i++) {
        const hdinfi &e = phdinf->phdinfi[i];
        if (e.bType != HDTYPE_HEADING || (e.ulFlags & HDFLAG_HIDDEN)) continue;
        int32_t p = ParentHeading(phdinf, i);
        PickListAdd(pl, 0, ppszTexts[i], p >= 0 ? ppszTexts[p] : nullptr, bAttr, i);
    }
}

VWRNEXT CommandGoToHeading(VWRCTX *pctx, const VWRHIT *) {
    hdinf *phdinf = pctx->phdinf;
    if (!phdinf || !pctx->fIn) return NextDeclined();
    char **ppszTexts = ReadHeadingTexts(pctx->fIn, phdinf);
    PICKLIST list;
    PickListInit(&list, phdinf->uscEntries);
    ListHeadings(phdinf, ppszTexts, GetColor(pctx, CLR_PROMPTS), &list);
    FreeHeadingTexts(ppszTexts, phdinf);
    VWRPGOTO &go = pctx->layout.go;
    const PICKPANEL panel = {&go.pcb, &go.fGTOBRDR, &go.fGTOFIND, &go.fGTOLIST, &go.fkaGoto};
    char szFilter[CB_PICK_FILTER] = "";
    int32_t liPlace = -1;
    int32_t iChosen = RunPickDialog(pctx, &panel, &list, szFilter, &liPlace);
    int32_t liTarget = iChosen >= 0 ? list.paliTarget[iChosen] : -1;
    PickListFree(&list);
    if (liTarget < 0) return NextDone();
    return NextGoToEntry(pctx, liTarget);
}

VWRNEXT CommandUp(VWRCTX *pctx, const VWRHIT *) {
    if (CurrentScreen(pctx) != SAB_TEXT) return NextDeclined();
    return NextText(TEXTCMD_UP);
}
