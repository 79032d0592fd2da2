/*
 * Frames the viewer's dialogs and runs the selection lists inside them. Open dialogs form a stack
 * in VWRCTX (aDialogs, cDialogs): DialogOpen pushes an entry, the DialogSet and DialogMark calls
 * change the top one, and DialogClose pops it, so opens and closes must pair in reverse order.
 * RunResultLines wraps this whole sequence around RunDialogList, which sets up the list window and
 * gives it TypeAheadHook. The hook keeps the typed prefix in VWRCTX between keys and finds its
 * line with FindTypedLine.
 */
#include "VWRDLG.h"

#include <cstring>

#include "PPFKEY.h"
#include "PPSTRING.h"
#include "RHPSLW.h"
#include "check.h"
#include "vwrcmd.h"
#include "vwrscreen.h"

// The colour number in which the toolkit shows a text input while it is being edited.
static const uint8_t bEditAttr = 3;
// The colour number of the scroll bars of a list dialog.
static const uint16_t usScrollAttr = 1;

static bool IsInputKind(uint8_t bKind) {
    return bKind == FK_TEXTIN || bKind == FK_NUMIN || bKind == FK_CHARIN;
}

void ApplyFieldColors(const VWRCTX *pctx, PCB *ppcb, FKA *pfka) {
    if (ppcb) {
        for (int16_t i = 0; i < ppcb->cFields; i++) {
            FCB *pfcb = ppcb->apfcb[i];
            // Tested before the field kinds, so a pushbutton gets the button colour whatever its
            // bKind says.
            if (IsPushbutton(pfcb))
                pfcb->bColor = GetColor(pctx, CLR_PUSHBUTTONS);
            else if (pfcb->bKind == FK_BOX)
                pfcb->bColor = GetColor(pctx, CLR_BORDERS);
            else if (IsInputKind(pfcb->bKind))
                pfcb->bColor = GetColor(pctx, CLR_INPUTS);
            else if (pfcb->bKind != FK_LIST)   // list areas get their colour from their owner
                pfcb->bColor = GetColor(pctx, CLR_PROMPTS);
        }
    }
    if (pfka && pfka->pfcbRow) pfka->pfcbRow->bColor = GetColor(pctx, CLR_DIALOGS);
}

int16_t DialogOpen(VWRCTX *pctx, PCB *ppcb, FCB *pfcbBody, FKA *pfka) {
    CHECK(pctx);
    HRHP prhps = pctx->hRHP;
    CHECK(prhps);
    RHPsetcursorhidden(prhps, 0);
    CHECK(pctx->cDialogs < MAX_DIALOGS);
    VWRDIALOG &dlg = pctx->aDialogs[pctx->cDialogs];
    // The slot is filled anew, so no list, draw function or flag of an earlier dialog at this
    // depth carries over.
    dlg = VWRDIALOG{ppcb, pfcbBody, pfka, nullptr, nullptr, 0};
    // Over a dialog that the screen cannot hold, another one cannot show either.
    if (pctx->cDialogs > 0 && pctx->aDialogs[pctx->cDialogs - 1].fTooSmall) dlg.fTooSmall = 1;
    pctx->cDialogs++;
    if (ppcb) ApplyFieldColors(pctx, ppcb, pfka);
    // Must follow ApplyFieldColors: when the body is also a box of the panel, this replaces the
    // border colour it was given there.
    if (pfcbBody) pfcbBody->bColor = GetColor(pctx, CLR_DIALOGS);
    if (ppcb) {
        // clang-format off
        CHECK_MSG(papd(ppcb, DEFAULT, LDONOIN) == 0, "! papd(ppcb,DEFAULT,LDONOIN)");
        CHECK_MSG(papp(ppcb, DEFAULT, DEFAULT) == 0, "! papp(ppcb,DEFAULT,DEFAULT)");
        // clang-format on
    }
    RHPsetcellrecord(prhps, 1);
    RHPsetinputattr(prhps, bEditAttr);
    if (pfka && RHPmousemask(prhps)) PushFka(pctx, pfka);
    // A dialog larger than the screen lies past its end, where nothing of what it draws
    // shows: the note takes its place.
    if (!dlg.fTooSmall && !DialogFitsScreen(pctx, ppcb, pfcbBody)) {
        // Not reached when the flag came from the dialog below, so the note is not drawn a second
        // time. DialogClose reads the flag to know that the screen must be redrawn.
        dlg.fTooSmall = 1;
        ShowTooSmallNote(pctx, ppcb, pfcbBody);
    }
    return 0;
}

void DialogSetList(VWRCTX *pctx, SLW *pslw) {
    CHECK(pctx->cDialogs > 0);
    pctx->aDialogs[pctx->cDialogs - 1].pslw = pslw;
}

void DialogSetDraw(VWRCTX *pctx, void (*pfnDraw)(VWRCTX *pctx)) {
    CHECK(pctx->cDialogs > 0);
    pctx->aDialogs[pctx->cDialogs - 1].pfnDraw = pfnDraw;
}

void DialogMarkList(VWRCTX *pctx) {
    CHECK(pctx->cDialogs > 0);
    pctx->aDialogs[pctx->cDialogs - 1].fList = 1;
}

// Unlike the setters above, this may be called with no dialog open, and then gives 0.
int16_t DialogTooSmall(const VWRCTX *pctx) {
    return pctx->cDialogs > 0 && pctx->aDialogs[pctx->cDialogs - 1].fTooSmall ? 1 : 0;
}

void DialogClose(VWRCTX *pctx, FKA *pfka, FCB *pfcbUnshow) {
    CHECK(pctx);
    HRHP prhps = pctx->hRHP;
    CHECK(prhps);
    CHECK(pctx->cDialogs > 0);
    // Read before the slot is cleared, as the redraw at the end depends on it.
    bool fTooSmall = pctx->aDialogs[pctx->cDialogs - 1].fTooSmall != 0;
    pctx->aDialogs[pctx->cDialogs - 1] = VWRDIALOG{};
    // The comparison sees the count before it drops: 1 means the last dialog is closing, and only
    // then is the cursor hidden again. The count is already lowered when RedrawScreen runs, so the
    // closing dialog is no longer on the stack.
    if (pctx->cDialogs-- == 1) RHPsetcursorhidden(prhps, 1);
    if (pfka && RHPmousemask(prhps)) PopFka(pctx, pfka);
    // clang-format off
    if (pfcbUnshow)
        CHECK_MSG(RHPafuf(prhps, pfcbUnshow, DEFAULT) == 0,
                  "! RHPafuf (prhps, pfcbUnshow, DEFAULT)");
    // clang-format on
    // The note stood over the screen without a saved area: what lies under it is drawn again.
    if (fTooSmall) RedrawScreen(pctx);
}

// Keys that the table does not map to CMD_CLOSE are read and dropped without a beep.
uint16_t WaitCloseKey(VWRCTX *pctx) {
    for (;;) {
        uint16_t usKey = RHPgetkey(pctx->hRHP);
        if (CommandOfKey(KeyTableOf(SCREEN_CLOSEKEYS), usKey) == CMD_CLOSE) return usKey;
    }
}

void ErrorBeep(VWRCTX *pctx) {
    if (pctx->fSoundOn == 1) RHPsound(pctx->hRHP, TKSOUND_ERROR);
}

// An empty prefix matches every text; a text shorter than the prefix does not match.
static bool StartsWithIgnoringCase(const char *psz, const char *pszPrefix) {
    for (; *pszPrefix; psz++, pszPrefix++)
        if (!*psz || RHPtoupper((unsigned char)*psz) != RHPtoupper((unsigned char)*pszPrefix))
            return false;
    return true;
}

int16_t FindTypedLine(const char *const *ppszLines, int16_t cLines, int16_t iFrom,
                      const char *pszPrefix, int16_t fSkipIndent) {
    CHECK(pszPrefix);
    if (cLines <= 0 || !ppszLines) return -1;
    if (iFrom < 0 || iFrom >= cLines) iFrom = 0;
    for (int16_t k = 0; k < cLines; k++) {
        // Each line is tried once, wrapping at the end: with 5 lines and iFrom 3 the order is 3,
        // 4, 0, 1, 2.
        int16_t i = (int16_t)((iFrom + k) % cLines);
        const char *psz = ppszLines[i];
        if (!psz) continue;
        if (fSkipIndent)
            while (*psz == ' ') psz++;
        if (StartsWithIgnoringCase(psz, pszPrefix)) return i;
    }
    return -1;
}

// The list window's hook for what it does not handle itself: typed characters jump ahead;
// anything else (another key, a press outside the list) beeps as it would without the hook.
static uint16_t TypeAheadHook(HRHP hRHP, SLW *pslw) {
    VWRCTX *pctx = VwrContext(hRHP);
    uint16_t usKey = pslw->usKey;
    unsigned char ch = (unsigned char)(usKey >> 8);
    // A typed character has its code in the high byte and 0 in the low byte: 0x4100 is 'A' and
    // goes on, while a nonzero low byte or a code below 0x20 is refused.
    if ((usKey & 0xFF) != 0 || ch < 0x20) {
        ErrorBeep(pctx);
        return 0;
    }
    uint32_t ulNow = RHPkeytime(hRHP);
    size_t cchTyped = strnlen(pctx->szTyped, sizeof pctx->szTyped);
    // A gap of exactly 100 still continues the prefix; 101 starts a new one.
    if (cchTyped > 0 && ulNow - pctx->ulTypedTime > TYPEAHEAD_GAP) cchTyped = 0;
    pctx->szTyped[cchTyped] = '\0';
    // Set even when the character is refused below, so a mistyped key also extends the time for
    // continuing the prefix.
    pctx->ulTypedTime = ulNow;
    // Room is needed for the new character and the terminator. szTry must be no smaller than
    // szTyped, since this test guards both.
    if (cchTyped + 1 >= sizeof pctx->szTyped) {
        ErrorBeep(pctx);
        return 0;
    }
    char szTry[CB_TYPEAHEAD];
    memcpy(szTry, pctx->szTyped, cchTyped);
    szTry[cchTyped] = (char)ch;
    szTry[cchTyped + 1] = '\0';
    // The search starts on the cursor's own line, so the bar stays put while that line still
    // matches the longer prefix.
    int16_t iLine = FindTypedLine(pslw->ppszLines, pslw->cLinesUsed, pslw->iCurLine, szTry,
                                  pctx->fTypedSkipsIndent);
    if (iLine < 0) {
        ErrorBeep(pctx);
        return 0;
    }
    memcpy(pctx->szTyped, szTry, cchTyped + 2);
    MoveToLine(hRHP, pslw, iLine);
    return 0;
}

int32_t RunResultLines(VWRCTX *pctx, const RESULTLIST &panel, char *pszTitle,
                       const std::vector<const char *> &apszLines, size_t cchWidest,
                       int32_t *pliCursor) {
    CHECK(pctx && pliCursor);
    // Set before DialogOpen, which draws the panel. Only the pointer is stored, so the title must
    // outlive the dialog.
    panel.pfcbBorder->pszText = pszTitle;
    DialogOpen(pctx, panel.pcb, panel.pfcbBorder, panel.pfka);
    DialogMarkList(pctx);
    // clang-format off
    CHECK_MSG(papd(panel.pcb, FNOVER, LDOIN + LNOLEV) == 0, "! papd(panel.pcb,FNOVER,LDOIN+LNOLEV)");
    // clang-format on
    SLW slwList;
    int16_t cLines = (int16_t)apszLines.size();
    int16_t iResult = RunDialogList(pctx, &slwList, panel.pfcbList, apszLines.data(), cLines,
                                    cchWidest, 0, (int16_t)*pliCursor);
    DialogClose(pctx, panel.pfka, panel.pfcbBorder);
    if (iResult <= 0 || iResult > cLines) return -1;
    *pliCursor = iResult - 1;
    return iResult - 1;
}

// Needs an open dialog, because DialogSetList checks for one.
int16_t RunDialogList(VWRCTX *pctx, SLW *pslw, FCB *pfcbList, const char *const *ppszLines,
                      int16_t cLines, size_t cchWidest, int16_t fSkipIndent, int16_t iStartLine) {
    CHECK(pslw && pfcbList);
    HRHP hRHP = pctx->hRHP;
    memset(pslw, 0, sizeof *pslw);
    pfcbList->bColor = GetColor(pctx, CLR_TEXT);
    pslw->bCursorAttr = GetColor(pctx, CLR_CONTENTSCURSOR);
    pslw->usScrollAttr = usScrollAttr;
    pslw->pfcbList = pfcbList;
    pslw->ppszLines = ppszLines;
    pslw->cLines = cLines;
    pslw->lMode = SLWMODE_SHOWFIELD | SLWMODE_UNSHOW | SLWMODE_CURSORBAR | SLWMODE_SELECT;
    if (cchWidest > (size_t)pfcbList->sl) pslw->lMode |= SLWMODE_HSCROLL;
    if (cLines > pfcbList->h) pslw->lMode |= SLWMODE_VSCROLL;
    pslw->pfnHook = TypeAheadHook;
    // The type-ahead state is shared by all lists through VWRCTX, so it is reset here lest a
    // prefix from the previous list carry on.
    pctx->szTyped[0] = '\0';
    pctx->ulTypedTime = 0;
    pctx->fTypedSkipsIndent = fSkipIndent;
    // clang-format off
    CHECK_MSG(RHPslwinit(hRHP, pslw) == 0, "! RHPslwinit(hRHP, pslw)");
    // clang-format on
    if (iStartLine > 0 && iStartLine < cLines) {
        // On its row when it lies on the first page, else in the middle of the window.
        int16_t cRows = (int16_t)(pfcbList->h - (int16_t)pslw->fHScroll);
        pslw->iCurLine = iStartLine;
        pslw->iCurRow = iStartLine < cRows ? iStartLine : (int16_t)(cRows / 2);
    }
    DialogSetList(pctx, pslw);
    int16_t iResult = RHPslw(hRHP, pslw);
    CHECK(iResult >= 0);
    // Unhooked before the record is released, so the dialog entry never points at a finished list;
    // the record may be a local of the caller, as in RunResultLines.
    DialogSetList(pctx, nullptr);
    RHPslwterm(hRHP, pslw);
    return iResult;
}
