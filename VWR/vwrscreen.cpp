/*
 * Paints the whole screen from the state kept in VWRCTX, so that it can be rebuilt at any moment,
 * as after a change of terminal size. ResizeScreen first fits the layout to the new size and then
 * calls RedrawScreen, which goes from the back to the front: main panel, menu bar, title, the list
 * window in use, the bottom line, then the open dialogs. ShowTitle, ShowTextPlace and ShowStatus
 * store what they show in the context, and RedrawScreen paints from those stored values. A dialog
 * that no longer fits is replaced by a note.
 */
#include "vwrscreen.h"

#include <cstdio>
#include <cstring>

#include "PPSTRING.h"
#include "VWRMENU.h"
#include "check.h"

// Only recomputes the layout and draws nothing; the drawing functions take their positions and
// sizes from it, so it has to run before them.
void LayoutScreen(VWRCTX *pctx) {
    int16_t cCols, cRows;
    RHPscreensize(pctx->hRHP, &cCols, &cRows);
    FitLayout(&pctx->layout, cCols, cRows);
}

void ShowMainPanel(VWRCTX *pctx) {
    HRHP hRHP = pctx->hRHP;
    PCB &pVWRPMAIN = pctx->layout.main.pcb;
    // clang-format off
    CHECK_MSG(papp(&pVWRPMAIN, DEFAULT, LDOBOTH | LNOLEV) == 0, "! papp(&pVWRPMAIN, DEFAULT, LDOBOTH | LNOLEV)");
    // clang-format on
    int16_t lo, hi;
    RHPgetlevels(hRHP, &lo, &hi);
    // The upper level is lowered to that of fMAICONT just for the papd call below, then opened to
    // RHPLEVEL_ALL again. Without that reset, later output would stay limited to the lower levels.
    RHPsetlevels(hRHP, lo, pctx->layout.main.fMAICONT.level);
    // clang-format off
    CHECK_MSG(papd(&pVWRPMAIN, DEFAULT, LDOBOTH) == 0, "! papd(&pVWRPMAIN, DEFAULT, LDOBOTH)");
    // clang-format on
    RHPsetlevels(hRHP, lo, RHPLEVEL_ALL);
}

// The title as the line holds it: one character less than the line is wide. A text's place
// takes the right end, two blanks from the title, which is cut to make room for it.
static void DrawTitle(VWRCTX *pctx) {
    FCB &fTITLE1 = pctx->layout.main.fTITLE1;
    char szTitle[CB_TITLE];
    size_t cchMax = fTITLE1.sl > 1 ? (size_t)fTITLE1.sl - 1 : 0;
    if (cchMax > sizeof szTitle - 1) cchMax = sizeof szTitle - 1;
    size_t cchPlace = strlen(pctx->szTitlePlace);
    // A place that cannot stand with its two blanks is dropped and the title gets the full width.
    // This also keeps the subtraction on the next line from wrapping below zero.
    if (cchPlace + 2 > cchMax) cchPlace = 0;
    size_t cchRoom = cchPlace ? cchMax - cchPlace - 2 : cchMax;
    size_t cch = strnlen(pctx->szTitle, cchRoom);
    memcpy(szTitle, pctx->szTitle, cch);
    if (cchPlace) {
        memset(szTitle + cch, ' ', cchMax - cchPlace - cch);
        memcpy(szTitle + cchMax - cchPlace, pctx->szTitlePlace, cchPlace);
        cch = cchMax;
    }
    szTitle[cch] = '\0';
    PutFieldString(&fTITLE1, szTitle, 0);
}

// Copies the text, cut to the buffer, so psz need not outlive the call. The stored place is
// emptied because it belonged to the former title; ShowTextPlace puts a new one in.
void ShowTitle(VWRCTX *pctx, const char *psz) {
    CHECK(psz);
    size_t cch = strnlen(psz, sizeof pctx->szTitle - 1);
    memcpy(pctx->szTitle, psz, cch);
    pctx->szTitle[cch] = '\0';
    pctx->szTitlePlace[0] = '\0';
    DrawTitle(pctx);
}

void ShowTextPlace(VWRCTX *pctx, const SLW *pslw) {
    CHECK(pctx && pslw && pslw->pfinfo);
    int32_t lFirst = (int32_t)pslw->iCurLine - pslw->iCurRow;
    if (lFirst < 0) lFirst = 0;
    // At least 1, since an empty text would otherwise divide by zero.
    int32_t cLines = pslw->cLines > 0 ? pslw->cLines : 1;
    int32_t lBelowBottom = lFirst + SlwDataRows(pslw);
    if (lBelowBottom > cLines) lBelowBottom = cLines;
    char szPlace[sizeof pctx->szTitlePlace];
    snprintf(szPlace, sizeof szPlace, "line %ld  %ld%%", (long)lFirst + 1,
             (long)(lBelowBottom * 100 / cLines));
    // An unchanged place returns early, which spares a redraw of the title when the cursor moves
    // without scrolling.
    if (strcmp(szPlace, pctx->szTitlePlace) == 0) return;
    memcpy(pctx->szTitlePlace, szPlace, sizeof szPlace);
    DrawTitle(pctx);
}

void ShowStatus(VWRCTX *pctx, const char *psz) {
    CHECK(psz);
    // Only the pointer is kept, and RedrawScreen writes the string again from it, so psz must stay
    // valid until the next ShowStatus.
    pctx->pszStatus = psz;
    PutFieldString(&pctx->layout.main.fSTATLINE, psz, PFS_CENTER);
}

void RefitListWindow(VWRCTX *pctx, SLW *pslw, int32_t cchWidest) {
    CHECK(pslw && pslw->pfcbList && pslw->pfinfo);
    const FCB *pfcb = pslw->pfcbList;
    uint32_t lBars = 0;
    // A bar is asked for only when the content exceeds the field: in a field 60 wide, 60
    // characters need none and 61 do.
    if (cchWidest > pfcb->sl) lBars |= SLWMODE_HSCROLL;
    if (pslw->cLines > pfcb->h) lBars |= SLWMODE_VSCROLL;
    // clang-format off
    CHECK_MSG(RHPslwrefit(pctx->hRHP, pslw, lBars) == 0, "! RHPslwrefit(pctx->hRHP, pslw, lBars)");
    // clang-format on
}

// The list window's field shown again, with every row.
static void DrawListWindow(VWRCTX *pctx, SLW *pslw) {
    // clang-format off
    CHECK_MSG(RHPafid(pctx->hRHP, pslw->pfcbList) == 0, "! RHPafid(pctx->hRHP, pslw->pfcbList)");
    // clang-format on
    ComputeEmptyRows(pslw);
    RedrawWindow(pctx->hRHP, pslw);
}

static bool FkaPushed(const VWRCTX *pctx, const FKA *pfka) {
    // iFka is the index of the top entry, not a count, hence the <=; a negative value means
    // nothing is pushed.
    for (int16_t i = 0; i <= pctx->iFka; i++)
        if (pctx->apfka[i] == pfka) return true;
    return false;
}

// The smallest rectangle around the panel's fields and the body field, either of which may be
// null. x1 and y1 lie one past the last cell: fields at x 10 width 20 and x 5 width 10 give x 5,
// width 25. Without a field the result is all zeros, which DialogFitsScreen accepts.
static LAYOUTRECT DialogCells(const PCB *ppcb, const FCB *pfcbBody) {
    int x0 = 32767, y0 = 32767, x1 = -32768, y1 = -32768;
    auto take = [&](const FCB *pfcb) {
        LAYOUTRECT r = FieldCells(pfcb);
        if (r.x < x0) x0 = r.x;
        if (r.y < y0) y0 = r.y;
        if (r.x + r.w > x1) x1 = r.x + r.w;
        if (r.y + r.h > y1) y1 = r.y + r.h;
    };
    if (ppcb)
        for (int16_t i = 0; i < ppcb->cFields; i++)
            if (ppcb->apfcb[i]) take(ppcb->apfcb[i]);
    if (pfcbBody) take(pfcbBody);
    if (x1 < x0) return LAYOUTRECT{0, 0, 0, 0};
    return LAYOUTRECT{(int16_t)x0, (int16_t)y0, (int16_t)(x1 - x0), (int16_t)(y1 - y0)};
}

// A dialog may touch the right and bottom edges: x 10 with width 70 still fits 80 columns.
bool DialogFitsScreen(const VWRCTX *pctx, const PCB *ppcb, const FCB *pfcbBody) {
    LAYOUTRECT r = DialogCells(ppcb, pfcbBody);
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= pctx->layout.cCols &&
           r.y + r.h <= pctx->layout.cRows;
}

void ShowTooSmallNote(VWRCTX *pctx, const PCB *ppcb, const FCB *pfcbBody) {
    HRHP hRHP = pctx->hRHP;
    LAYOUTRECT r = DialogCells(ppcb, pfcbBody);
    int16_t cCols = pctx->layout.cCols, cRows = pctx->layout.cRows;
    // The larger of dialog and screen is named in each direction, so the user is never told to
    // shrink one: a dialog of 70x30 on an 80x24 screen gives "80x30".
    int cNeedCols = r.w > cCols ? r.w : cCols, cNeedRows = r.h > cRows ? r.h : cRows;
    char aszLines[2][64];
    snprintf(aszLines[0], sizeof aszLines[0], "The terminal is too small for this dialog.");
    snprintf(aszLines[1], sizeof aszLines[1], "It needs %dx%d; Esc closes it.", cNeedCols,
             cNeedRows);
    // The first wording takes 42 columns and the shorter one 35; on a still narrower screen the
    // loop below cuts the line to cCols.
    if (cCols < (int16_t)strlen(aszLines[0]))
        snprintf(aszLines[0], sizeof aszLines[0], "Terminal too small for this dialog.");
    int16_t yFirst = (int16_t)(cRows / 2 - 1);
    RHPsetcolor(hRHP, GetColor(pctx, CLR_DIALOGS));
    for (int i = 0; i < 2; i++) {
        int16_t cch = (int16_t)strlen(aszLines[i]);
        if (cch > cCols) cch = cCols;
        RHPsetpos(hRHP, 0, (int16_t)(yFirst + i));
        // The row is blanked over its full width first, so nothing drawn earlier shows beside the
        // centred text.
        RHPwriterep(hRHP, ' ', cCols);
        RHPsetpos(hRHP, (int16_t)((cCols - cch) / 2), (int16_t)(yFirst + i));
        RHPwrite(hRHP, aszLines[i], cch);
    }
    RHPhidecursor(hRHP);
    RHPupdate(hRHP);
}

// The text screen shows its buttons where there is a mouse, the status line elsewhere.
static bool TextButtonsShown(const VWRCTX *pctx) {
    return pctx->iActiveSlw == ACTIVESLW_TEXT && FkaPushed(pctx, &pctx->layout.main.fkaText);
}

static void DrawDialog(VWRCTX *pctx, VWRDIALOG *pdlg) {
    HRHP hRHP = pctx->hRHP;
    if (pdlg->ppcb) {
        // clang-format off
        CHECK_MSG(papd(pdlg->ppcb, DEFAULT, LDONOIN) == 0, "! papd(pdlg->ppcb, DEFAULT, LDONOIN)");
        CHECK_MSG(papd(pdlg->ppcb, FNOVER, LDOIN) == 0, "! papd(pdlg->ppcb, FNOVER, LDOIN)");
        // clang-format on
    }
    // The list is drawn after the panel and before pfnDraw, so a dialog's own drawing comes on top
    // of both. A list without pfinfo is passed over, as RefitListWindow would stop on it.
    if (pdlg->pslw && pdlg->pslw->pfinfo) {
        RefitListWindow(pctx, pdlg->pslw, pdlg->pslw->cchWidest);
        DrawListWindow(pctx, pdlg->pslw);
    }
    if (pdlg->pfnDraw) pdlg->pfnDraw(pctx);
    if (pdlg->pfka && FkaPushed(pctx, pdlg->pfka))
        CHECK_MSG(RHPfkaapply(hRHP, pdlg->pfka) == 0, "! RHPfkaapply(hRHP, pdlg->pfka)");
}

void RedrawScreen(VWRCTX *pctx) {
    HRHP hRHP = pctx->hRHP;
    VWRPMAIN &main = pctx->layout.main;
    RHPclearscreen(hRHP);
    ShowMainPanel(pctx);
    if (pctx->Menu) SetMenuBar(pctx, pctx->Menu);
    DrawTitle(pctx);

    // Both windows take their new areas; the one in use is drawn.
    SLW &slwContents = pctx->slwContents, &slwBody = pctx->slwBody;
    // The window not in use is refitted as well, so its area is right when it is switched to.
    // Without a loaded digest the width is 0, which asks for no horizontal bar.
    if (slwContents.pfinfo)
        RefitListWindow(pctx, &slwContents, pctx->phdinf ? pctx->phdinf->uscbWidestHeadLine : 0);
    if (slwBody.pfinfo) RefitListWindow(pctx, &slwBody, slwBody.cchWidest);
    if (pctx->iActiveSlw == ACTIVESLW_TEXT && slwBody.pfinfo)
        DrawListWindow(pctx, &slwBody);
    else if (slwContents.pfinfo)
        DrawListWindow(pctx, &slwContents);

    if (TextButtonsShown(pctx)) {
        // Buttons are shown only if they are both wanted and fit the new width: wanted 0x7 with
        // fit 0x3 leaves 0x3.
        main.fkaText.usMask = (uint16_t)(pctx->usNavWanted & pctx->layout.usNavFit);
        // clang-format off
        CHECK_MSG(RHPfkaapply(hRHP, &main.fkaText) == 0, "! RHPfkaapply(hRHP, &main.fkaText)");
        // clang-format on
    } else {
        PutFieldString(&main.fSTATLINE, pctx->pszStatus, PFS_CENTER);
    }

    // The dialogs, bottom first, up to the first one that the screen cannot hold: the note
    // stands for it and for those over it.
    bool fTooSmall = false;
    for (int16_t i = 0; i < pctx->cDialogs; i++) {
        VWRDIALOG *pdlg = &pctx->aDialogs[i];
        if (!fTooSmall && !DialogFitsScreen(pctx, pdlg->ppcb, pdlg->pfcbBody)) {
            fTooSmall = true;
            ShowTooSmallNote(pctx, pdlg->ppcb, pdlg->pfcbBody);
        }
        // Set anew for every open dialog on each redraw, so the mark disappears once the screen is
        // large enough again. After the first misfit all dialogs above it are marked too, even
        // those that would fit.
        pdlg->fTooSmall = fTooSmall ? 1 : 0;
        if (!fTooSmall) DrawDialog(pctx, pdlg);
    }
    RHPupdate(hRHP);
}

// The order matters: RedrawScreen reads the sizes that LayoutScreen has just stored.
void ResizeScreen(VWRCTX *pctx) {
    LayoutScreen(pctx);
    RedrawScreen(pctx);
}
