// The scrolling list window: set-up, drawing, thumbs, movement, keys and mouse.
#include "RHPSLW.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// Module state: the hooks the viewer installs.

static PFN_GETGROUPS s_pfnGetGroups = nullptr;
static void *s_pvGroupsContext = nullptr;
static PFN_BEEP s_pfnBeep = nullptr;
static void *s_pvBeepContext = nullptr;

void SlwSetGroupLookup(PFN_GETGROUPS pfn, void *pvContext)
{
    s_pfnGetGroups = pfn;
    s_pvGroupsContext = pvContext;
}

void SlwSetBeep(PFN_BEEP pfn, void *pvContext)
{
    s_pfnBeep = pfn;
    s_pvBeepContext = pvContext;
}

static void SlwBeep(HRHP hRHP)
{
    if (s_pfnBeep)
        s_pfnBeep(s_pvBeepContext);
    else
        RHPsound(hRHP, TKSOUND_ERROR);
}

// Blocks of the window. They are zero-filled and never null.
static void *SlwAlloc(uint16_t cCount, uint16_t cbSize) { return RHPalloc(cCount, cbSize); }

static void SlwFree(void *pv)
{
    CHECK(pv != nullptr);
    RHPfree(pv);
}

// Mouse events a run asks the toolkit to report: left and right presses, releases, moves
// with a button held and held-button repeats; the middle button is left out.
static const uint16_t SLW_MOUSEEVENTS =
    RMM_LEFT | RMM_RIGHT | RMM_RELEASE | RMM_DRAG | RMM_REPEAT | RMM_WHEEL;

// ---------------------------------------------------------------------------------------------
// Geometry.

int16_t SlwDataRows(const SLW *pslw) { return (int16_t)(pslw->pfinfo->h - pslw->fHScroll); }
int16_t SlwTextWidth(const SLW *pslw) { return (int16_t)(pslw->pfinfo->w - pslw->fVScroll); }

static const char *SlwLine(const SLW *pslw, int32_t i)
{
    if (pslw->ppszLines)
        return pslw->ppszLines[i];
    return pslw->pfinfo->pBuf + i * pslw->pfinfo->cbLine;
}

void ComputeEmptyRows(SLW *pslw)
{
    int32_t cRows = SlwDataRows(pslw);
    int32_t cBelow = cRows - pslw->cLinesUsed - pslw->iCurRow + pslw->iCurLine;
    if (cBelow < 0 || pslw->cLinesUsed < cRows)
        cBelow = 0;
    int32_t cAbove = pslw->iCurRow - pslw->iCurLine;
    if (cAbove < 0)
        cAbove = 0;
    pslw->cRowsBelow = (int16_t)cBelow;
    pslw->cRowsAbove = (int16_t)cAbove;
}

int16_t SlwFillLastPage(SLW *pslw)
{
    int32_t cRows = SlwDataRows(pslw);
    if (cRows <= 0)
        return 0;
    int32_t lLastFirst = (int32_t)pslw->cLinesUsed - cRows;
    if (lLastFirst < 0)
        lLastFirst = 0;
    int32_t lLine = pslw->iCurLine, lRow = pslw->iCurRow;
    if (pslw->lMode & SLWMODE_SELECT) {
        // The current line stays; a line that is not in the list has no row to find.
        if (lLine < 0 || lLine >= pslw->cLinesUsed)
            return 0;
        if (lLine - lRow > lLastFirst)
            lRow = lLine - lLastFirst;
        if (lRow > lLine)
            lRow = lLine;
    } else {
        // The first line shown is iCurLine - iCurRow: the line moves, the row stays.
        if (lLine - lRow > lLastFirst)
            lLine = lLastFirst + lRow;
        if (lLine - lRow < 0)
            lLine = lRow;
    }
    if (lRow >= cRows)
        lRow = cRows - 1;
    if (lRow < 0)
        lRow = 0;
    int16_t fChanged = lLine != pslw->iCurLine || lRow != pslw->iCurRow;
    pslw->iCurLine = (int16_t)lLine;
    pslw->iCurRow = (int16_t)lRow;
    return fChanged;
}

// The thumb of a track of cInner cells. lFirst is the first unit shown, cShown the units
// in view, lTotal all units; fAtEnd tells whether the view reaches the end.
static void SlwThumb(int32_t cInner, int32_t cShown, int32_t lFirst, int32_t lTotal, int fAtEnd,
                     int16_t *pcBefore, int16_t *pcThumb, int16_t *pcAfter)
{
    int32_t cBefore = 0, cThumb = cInner, cAfter = 0;
    if (cInner < 1) {
        // A bar of its two arrows alone has no track to put a thumb in.
        cThumb = 0;
    } else if (lTotal >= 1) {
        cThumb = cShown * cInner / lTotal;
        if (cThumb > cInner)
            cThumb = cInner;
        if (cThumb < 1)
            cThumb = 1;
        cBefore = lFirst * cInner / lTotal;
        if (cBefore < 0)
            cBefore = 0;
        cAfter = cInner - cThumb - cBefore;
        if (cAfter < 0) {
            cAfter = 0;
            cBefore = cInner - cThumb;
        }
        if (fAtEnd && cAfter == 1) {
            cAfter = 0;
            if (cBefore > 0)
                cBefore++;
            else
                cThumb++;
        }
    }
    *pcBefore = (int16_t)cBefore;
    *pcThumb = (int16_t)cThumb;
    *pcAfter = (int16_t)cAfter;
}

void ComputeVThumb(SLW *pslw)
{
    int32_t cVisible = SlwDataRows(pslw);
    int32_t lTotal = pslw->cLinesUsed;
    int32_t lFirst = pslw->iCurLine - pslw->iCurRow;
    SlwThumb(cVisible - 2, cVisible - pslw->cRowsAbove - pslw->cRowsBelow, lFirst, lTotal,
             lFirst >= lTotal - cVisible, &pslw->cVBefore, &pslw->cVThumb, &pslw->cVAfter);
    pslw->iVClick = 0;
}

void ComputeHThumb(SLW *pslw)
{
    int32_t cTrack = SlwTextWidth(pslw);
    int32_t lRange = pslw->cchWidest;
    SlwThumb(cTrack - 2, cTrack, pslw->iLeftCol, lRange, pslw->iLeftCol >= lRange - cTrack,
             &pslw->cHBefore, &pslw->cHThumb, &pslw->cHAfter);
    pslw->iHClick = 0;
}

// After a change of position: empty rows and the thumbs of the bars shown.
static void SlwRecompute(SLW *pslw)
{
    ComputeEmptyRows(pslw);
    if (pslw->fVScroll)
        ComputeVThumb(pslw);
    if (pslw->fHScroll)
        ComputeHThumb(pslw);
}

// ---------------------------------------------------------------------------------------------
// Set-up and release.

// The horizontal bar takes the bottom row when the field is wide enough for its two arrows
// beside a vertical bar; gives the mode without it when it does not fit.
static uint32_t SlwPlaceHBar(SLW *pslw, const FINFO *pfi, uint32_t lMode)
{
    int16_t n = (int16_t)(pfi->w - ((lMode & SLWMODE_VSCROLL) ? 1 : 0));
    if (n < 2)
        return lMode & ~(uint32_t)SLWMODE_HSCROLL;
    pslw->axArrow[SLWARROW_LEFT] = pfi->x;
    pslw->ayArrow[SLWARROW_LEFT] = (int16_t)(pfi->y + pfi->h - 1);
    pslw->axArrow[SLWARROW_RIGHT] = (int16_t)(pfi->x + n - 1);
    pslw->ayArrow[SLWARROW_RIGHT] = (int16_t)(pfi->y + pfi->h - 1);
    pslw->fHScroll = 1;
    return lMode;
}

// The vertical bar takes the right column when the field is high enough for its two arrows
// above a horizontal bar; gives the mode without it when it does not fit.
static uint32_t SlwPlaceVBar(SLW *pslw, const FINFO *pfi, uint32_t lMode)
{
    int16_t n = (int16_t)(pfi->h - ((lMode & SLWMODE_HSCROLL) ? 1 : 0));
    if (n < 2) {
        // The horizontal bar left room for a vertical one that is not shown: it runs
        // to the right edge, like its track.
        if (pslw->fHScroll)
            pslw->axArrow[SLWARROW_RIGHT] = (int16_t)(pfi->x + pfi->w - 1);
        return lMode & ~(uint32_t)SLWMODE_VSCROLL;
    }
    pslw->axArrow[SLWARROW_UP] = (int16_t)(pfi->x + pfi->w - 1);
    pslw->ayArrow[SLWARROW_UP] = pfi->y;
    pslw->axArrow[SLWARROW_DOWN] = (int16_t)(pfi->x + pfi->w - 1);
    pslw->ayArrow[SLWARROW_DOWN] = (int16_t)(pfi->y + n - 1);
    pslw->fVScroll = 1;
    return lMode;
}

// The bars a list of lines asks for and the field has room for, and the places of their
// arrows (-1 where there is none); an empty list has no bars.
static void SlwPlaceBars(SLW *pslw, const FINFO *pfi, uint32_t lMode)
{
    for (int k = 0; k < 4; k++)
        pslw->axArrow[k] = pslw->ayArrow[k] = -1;
    pslw->fHScroll = pslw->fVScroll = 0;
    if ((lMode & SLWMODE_HSCROLL) && pslw->cLines > 0)
        lMode = SlwPlaceHBar(pslw, pfi, lMode);
    if ((lMode & SLWMODE_VSCROLL) && pslw->cLines > 0)
        lMode = SlwPlaceVBar(pslw, pfi, lMode);
    pslw->lMode = lMode;
}

// The hot letter of line i is its first capital, found once here rather than at every key.
static void SlwFindHotLetter(SLW *pslw, int16_t i, const char *psz, int32_t cch)
{
    pslw->pabHotPos[i] = 255;
    pslw->pausHotKey[i] = 0;
    for (int32_t j = 0; j < cch && psz[j]; j++) {
        if (RHPisupper((unsigned char)psz[j])) {
            pslw->pabHotPos[i] = (uint8_t)j;
            pslw->pausHotKey[i] = RK_CHAR((unsigned char)psz[j]);
            return;
        }
    }
}

// The length of each line (at most 255, as the table holds), the widest of them, and the hot
// letters; the lines used end at the first line the list does not give.
static void SlwMeasureLines(SLW *pslw, const FINFO *pfi, int fHot)
{
    int16_t cchWidest = 0;
    int16_t i = 0;
    for (; i < pslw->cLines; i++) {
        const char *psz = SlwLine(pslw, i);
        if (!psz)
            break;
        int32_t cch;
        if (pslw->ppszLines)
            cch = (int32_t)strlen(psz);
        else
            cch = pfi->cbLine - 1 - pslw->fVScroll + ((pfi->bFlags2 & 0x08) ? 1 : 0);
        if (cch < 0)
            cch = 0;
        if (cch > 255)
            cch = 255;
        pslw->pabLineLen[i] = (uint8_t)cch;
        if (cch > cchWidest)
            cchWidest = (int16_t)cch;
        if (fHot)
            SlwFindHotLetter(pslw, i, psz, cch);
    }
    pslw->cLinesUsed = i;
    pslw->cchWidest = cchWidest;
}

int16_t RHPslwinit(HRHP hRHP, SLW *pslw)
{
    CHECK(pslw != nullptr);
    CHECK(pslw->pfcbList != nullptr);
    CHECK(pslw->pfinfo == nullptr);
    CHECK(pslw->cLines >= 0);

    FINFO *pfi = (FINFO *)SlwAlloc(1, sizeof(FINFO));
    CHECK(RHPfieldinfo(hRHP, pslw->pfcbList, pfi) == 0);
    int fUsable = pfi->level != 0;
    if (fUsable && pslw->ppszLines)
        fUsable = pfi->cBufLines == 1 && pfi->cbLine == 1;
    if (!fUsable) {
        SlwFree(pfi);
        return SLWINIT_BADFIELD;
    }
    pslw->pfinfo = pfi;
    if (!pslw->ppszLines)
        pslw->cLines = pfi->cBufLines;

    // A list the user cannot choose from has no cursor bar and no hot letters.
    uint32_t lMode = pslw->lMode;
    if (!(lMode & SLWMODE_SELECT))
        lMode &= ~(uint32_t)(SLWMODE_CURSORBAR | SLWMODE_HOTLETTERS);
    SlwPlaceBars(pslw, pfi, lMode);

    int fHot = (pslw->lMode & SLWMODE_HOTLETTERS) != 0;
    if (pslw->cLines > 0) {
        pslw->pabLineLen = (uint8_t *)SlwAlloc((uint16_t)pslw->cLines, 1);
        pslw->pabLineFlags = (uint8_t *)SlwAlloc((uint16_t)pslw->cLines, 1);
        if (fHot) {
            pslw->pausHotKey = (uint16_t *)SlwAlloc((uint16_t)pslw->cLines, sizeof(uint16_t));
            pslw->pabHotPos = (uint8_t *)SlwAlloc((uint16_t)pslw->cLines, 1);
        }
    }
    SlwMeasureLines(pslw, pfi, fHot);
    pslw->iColumn = -1;
    pslw->iLeftCol = 0;
    pslw->iCurLine = 0;
    return SLWINIT_OK;
}

int16_t RHPslwrefit(HRHP hRHP, SLW *pslw, uint32_t lBars)
{
    CHECK(pslw != nullptr && pslw->pfinfo != nullptr);
    int16_t iCurLine = pslw->iCurLine, iCurRow = pslw->iCurRow, iLeftCol = pslw->iLeftCol;
    int32_t lFirst = (int32_t)iCurLine - iCurRow;
    RHPslwterm(hRHP, pslw);
    lBars &= SLWMODE_HSCROLL | SLWMODE_VSCROLL;
    pslw->lMode = (pslw->lMode & ~(uint32_t)(SLWMODE_HSCROLL | SLWMODE_VSCROLL)) | lBars;
    int16_t iResult = RHPslwinit(hRHP, pslw);
    if (iResult != SLWINIT_OK)
        return iResult;
    int32_t cRows = SlwDataRows(pslw);
    if (cRows < 1)
        cRows = 1;
    int32_t cUsed = pslw->cLinesUsed;
    if (pslw->lMode & SLWMODE_SELECT) {
        // The cursor stays on its line; the lines above it stay in view as far as the window
        // allows, and a window that has grown past the end shows more lines above.
        pslw->iLastLine = (int16_t)(cUsed - 1);
        int32_t l = iCurLine;
        if (l > cUsed - 1)
            l = cUsed - 1;
        if (l < 0)
            l = 0;
        if (lFirst > l)
            lFirst = l;
        if (lFirst < l - cRows + 1)
            lFirst = l - cRows + 1;
        if (lFirst + cRows > cUsed)
            lFirst = cUsed - cRows;
        if (lFirst < 0)
            lFirst = 0;
        pslw->iCurLine = (int16_t)l;
        pslw->iCurRow = (int16_t)(l - lFirst);
    } else {
        // A view list keeps its first line where the new window leaves room for it.
        pslw->iLastLine = (int16_t)(cUsed - cRows);
        int32_t l = iCurLine;
        if (l > pslw->iLastLine)
            l = pslw->iLastLine;
        if (l < 0)
            l = 0;
        pslw->iCurLine = (int16_t)l;
        pslw->iCurRow = 0;
    }
    int32_t lMaxLeft = pslw->cchWidest - SlwTextWidth(pslw);
    if (iLeftCol > lMaxLeft)
        iLeftCol = (int16_t)lMaxLeft;
    pslw->iLeftCol = iLeftCol < 0 ? (int16_t)0 : iLeftCol;
    SlwRecompute(pslw);
    return SLWINIT_OK;
}

void RHPslwterm(HRHP hRHP, SLW *pslw)
{
    (void)hRHP;
    CHECK(pslw != nullptr);
    void **appv[] = {(void **)&pslw->pfinfo, (void **)&pslw->pabLineLen,
                     (void **)&pslw->pabLineFlags, (void **)&pslw->pausHotKey,
                     (void **)&pslw->pabHotPos};
    for (void **ppv : appv) {
        if (*ppv) {
            SlwFree(*ppv);
            *ppv = nullptr;
        }
    }
    pslw->cLinesUsed = 0;
}

// ---------------------------------------------------------------------------------------------
// Drawing.

// What one row shows: its line (li, when fLine), whether the cursor bar is on it, and the part
// of the line's text that falls in the window, pch with n characters.
struct SLWROW {
    int32_t li;
    int fLine;
    int fCursor;
    uint16_t usField;   // the field's colour
    int16_t cchText;    // the columns of text the window has
    const char *pszLine;
    const char *pch;
    int16_t n;
};

// The part of the row's line from the window's left column that fits, up to the line's end.
static void SlwRowText(const SLW *pslw, SLWROW *prow)
{
    prow->pszLine = SlwLine(pslw, prow->li);
    int32_t cch = (int32_t)pslw->pabLineLen[prow->li] - pslw->iLeftCol;
    if (cch > prow->cchText)
        cch = prow->cchText;
    if (cch <= 0)
        return;
    prow->pch = prow->pszLine + pslw->iLeftCol;
    // Buffer lines may end before their width: what follows the NUL is fill.
    const void *pvNul = memchr(prow->pch, 0, (size_t)cch);
    if (pvNul)
        cch = (const char *)pvNul - prow->pch;
    prow->n = (int16_t)cch;
}

// The row's text in the colours of its line's items: each run of characters of one colour is
// written at once. Each character takes the colour of the item under a cursor that only moves
// forward, past the items that end before the character's column.
static void SlwWriteItems(HRHP hRHP, const SLW *pslw, const lnspig *pg, const SLWROW *prow)
{
    const lnspi *pItems = pg->aItems;
    int16_t cItems = pg->cItems;
    int16_t k = 0;
    int16_t jRun = 0;
    uint16_t usRun = prow->usField;
    for (int16_t j = 0; j < prow->n; j++) {
        int32_t lCol = (int32_t)pslw->iLeftCol + j;
        while (k < cItems && lCol > (int32_t)pItems[k].iColumn + pItems[k].cbItem - 1)
            k++;
        uint16_t usAttr = prow->usField;
        if (k < cItems && lCol >= pItems[k].iColumn)
            usAttr = pItems[k].usAttr;
        if (usAttr == usRun)
            continue;
        if (j > jRun) {
            RHPsetcolor(hRHP, usRun);
            RHPwrite(hRHP, prow->pch + jRun, (int16_t)(j - jRun));
        }
        jRun = j;
        usRun = usAttr;
    }
    if (prow->n > jRun) {
        RHPsetcolor(hRHP, usRun);
        RHPwrite(hRHP, prow->pch + jRun, (int16_t)(prow->n - jRun));
    }
    RHPsetcolor(hRHP, prow->usField);
}

// The hot letter over the row's text in its own colour, where it is in view.
static void SlwDrawHotLetter(HRHP hRHP, const SLW *pslw, int16_t iRow, const SLWROW *prow)
{
    const FINFO *pfi = pslw->pfinfo;
    int32_t c = (int32_t)pslw->pabHotPos[prow->li] - pslw->iLeftCol;
    if (c < 0 || c >= prow->cchText)
        return;
    RHPsetpos(hRHP, (int16_t)(pfi->x + c), (int16_t)(pfi->y + iRow));
    RHPsetcolor(hRHP, pslw->usHotAttr);
    RHPwritech(hRHP, prow->pszLine[pslw->pabHotPos[prow->li]]);
}

void DrawRow(int16_t iRow, uint16_t usOpt, SLW *pslw, HRHP hRHP)
{
    CHECK(pslw != nullptr && pslw->pfinfo != nullptr);
    const FINFO *pfi = pslw->pfinfo;
    int16_t cchText = SlwTextWidth(pslw);
    if (iRow < 0 || iRow >= SlwDataRows(pslw) || cchText <= 0)
        return;   // a row outside the field is never drawn over its neighbours

    SLWROW row;
    row.li = (int32_t)pslw->iCurLine - pslw->iCurRow + iRow;
    row.fLine = row.li >= 0 && row.li < pslw->cLinesUsed;
    row.fCursor = row.fLine && row.li == pslw->iCurLine && (pslw->lMode & SLWMODE_CURSORBAR);
    row.usField = pfi->bColor;
    row.cchText = cchText;
    row.pszLine = nullptr;
    row.pch = nullptr;
    row.n = 0;

    RHPsetpos(hRHP, pfi->x, (int16_t)(pfi->y + iRow));
    RHPsetcolor(hRHP, row.fCursor ? pslw->bCursorAttr : row.usField);
    if (row.fLine)
        SlwRowText(pslw, &row);

    // The cursor bar is one colour; other lines may have coloured items, or one colour of their
    // own for the whole line.
    lnspig **paplnspig = s_pfnGetGroups ? s_pfnGetGroups(s_pvGroupsContext, pslw) : nullptr;
    const lnspig *pg = (paplnspig && row.fLine && !row.fCursor) ? paplnspig[row.li] : nullptr;
    if (pg && pg->cItems > 0 && (pg->aItems[0].ulKind & LNSI_WHOLELINE)) {
        RHPsetcolor(hRHP, pg->aItems[0].usAttr);
        if (row.n > 0)
            RHPwrite(hRHP, row.pch, row.n);
    } else if (pg) {
        SlwWriteItems(hRHP, pslw, pg, &row);
    } else if (row.n > 0) {
        RHPwrite(hRHP, row.pch, row.n);
    }

    if (row.n < cchText)
        RHPwriterep(hRHP, pfi->chFill ? pfi->chFill : ' ', (int16_t)(cchText - row.n));

    if ((pslw->lMode & SLWMODE_HOTLETTERS) && row.fLine && !row.fCursor &&
        pslw->pabHotPos[row.li] != 255)
        SlwDrawHotLetter(hRHP, pslw, iRow, &row);

    if (!(usOpt & DRAWROW_NOUPDATE))
        RHPupdate(hRHP);
}

void RedrawWindow(HRHP hRHP, SLW *pslw)
{
    CHECK(pslw != nullptr && pslw->pfinfo != nullptr);
    if (pslw->fHScroll) {
        ComputeHThumb(pslw);
        RHPscrollbar(hRHP, pslw->axArrow[SLWARROW_LEFT], pslw->ayArrow[SLWARROW_LEFT], 0,
                     pslw->cHBefore, pslw->cHThumb, pslw->cHAfter, (int16_t)pslw->fVScroll,
                     pslw->usScrollAttr);
    }
    if (pslw->fVScroll) {
        ComputeVThumb(pslw);
        RHPscrollbar(hRHP, pslw->axArrow[SLWARROW_UP], pslw->ayArrow[SLWARROW_UP], 1,
                     pslw->cVBefore, pslw->cVThumb, pslw->cVAfter, 0, pslw->usScrollAttr);
    }
    int16_t cRows = SlwDataRows(pslw);
    for (int16_t r = 0; r < cRows; r++)
        DrawRow(r, DRAWROW_NOUPDATE, pslw, hRHP);
    RHPupdate(hRHP);
}

// What is on the screen before a change, to redraw no more than the change needs: when the
// first line shown and the first column stay, every row shows the same text and only the
// cursor bar may have moved.
struct SLWVIEW {
    int32_t lFirst;
    int16_t iLeftCol;
    int16_t iCurRow;
};

static SLWVIEW SlwTakeView(const SLW *pslw)
{
    return SLWVIEW{(int32_t)pslw->iCurLine - pslw->iCurRow, pslw->iLeftCol, pslw->iCurRow};
}

static void SlwShowChanges(HRHP hRHP, SLW *pslw, const SLWVIEW *pview)
{
    ComputeEmptyRows(pslw);
    if ((int32_t)pslw->iCurLine - pslw->iCurRow != pview->lFirst ||
        pslw->iLeftCol != pview->iLeftCol) {
        RedrawWindow(hRHP, pslw);
    } else if (pslw->iCurRow != pview->iCurRow) {
        DrawRow(pview->iCurRow, DRAWROW_NOUPDATE, pslw, hRHP);
        DrawRow(pslw->iCurRow, DRAWROW_NOUPDATE, pslw, hRHP);
        RHPupdate(hRHP);
    }
}

// ---------------------------------------------------------------------------------------------
// Movement. The operations change the position and the thumbs; what they change is shown by
// the caller (SlwShowChanges), once per key.

static int16_t SlwLineUp(HRHP hRHP, SLW *pslw, int16_t fBeep)
{
    int fCanMove = (pslw->lMode & SLWMODE_SELECT) && pslw->iCurRow > 0;
    if (pslw->iCurLine <= 0) {
        if (!fCanMove) {
            if (fBeep)
                SlwBeep(hRHP);
            return 0;
        }
        pslw->iCurRow--;
    } else {
        pslw->iCurLine--;
        if (fCanMove)
            pslw->iCurRow--;
    }
    SlwRecompute(pslw);
    return 1;
}

static int16_t SlwLineDown(HRHP hRHP, SLW *pslw, int16_t fBeep)
{
    int16_t cShown = SlwDataRows(pslw);
    if (pslw->cLinesUsed < cShown)
        cShown = pslw->cLinesUsed;
    int fCanMove = (pslw->lMode & SLWMODE_SELECT) && pslw->iCurRow < cShown - 1;
    if (pslw->iCurLine >= pslw->iLastLine) {
        if (!fCanMove) {
            if (fBeep)
                SlwBeep(hRHP);
            return 0;
        }
        pslw->iCurRow++;
    } else {
        pslw->iCurLine++;
        if (fCanMove)
            pslw->iCurRow++;
    }
    SlwRecompute(pslw);
    return 1;
}

static int16_t SlwMaxLeftCol(const SLW *pslw)
{
    return (int16_t)(pslw->cchWidest - SlwTextWidth(pslw));
}

static int16_t SlwColumnLeft(HRHP hRHP, SLW *pslw)
{
    if (pslw->iLeftCol < 1) {
        SlwBeep(hRHP);
        return 0;
    }
    pslw->iLeftCol--;
    SlwRecompute(pslw);
    return 1;
}

static int16_t SlwColumnRight(HRHP hRHP, SLW *pslw)
{
    if (pslw->iLeftCol >= SlwMaxLeftCol(pslw)) {
        SlwBeep(hRHP);
        return 0;
    }
    pslw->iLeftCol++;
    SlwRecompute(pslw);
    return 1;
}

// Lines a page moves: one window less one line, but at least one line.
static int16_t SlwPageStep(const SLW *pslw)
{
    int16_t c = (int16_t)(SlwDataRows(pslw) - 1);
    return c < 1 ? 1 : c;
}

static int16_t SlwPageDown(HRHP hRHP, SLW *pslw)
{
    if (pslw->iCurLine >= pslw->iLastLine) {
        SlwBeep(hRHP);
        return 0;
    }
    int32_t lLine = (int32_t)pslw->iCurLine + SlwPageStep(pslw);
    if (lLine > pslw->iLastLine) {
        pslw->iCurLine = pslw->iLastLine;
        while (SlwLineDown(hRHP, pslw, 0))
            ;
    } else {
        pslw->iCurLine = (int16_t)lLine;
    }
    ComputeEmptyRows(pslw);
    if (pslw->cRowsBelow > 0)
        pslw->iCurRow = (int16_t)(pslw->iCurRow + pslw->cRowsBelow);
    SlwRecompute(pslw);
    return 1;
}

static int16_t SlwPageUp(HRHP hRHP, SLW *pslw)
{
    if (pslw->iCurLine <= 0) {
        SlwBeep(hRHP);
        return 0;
    }
    int32_t lLine = (int32_t)pslw->iCurLine - SlwPageStep(pslw);
    pslw->iCurLine = (int16_t)(lLine < 0 ? 0 : lLine);
    ComputeEmptyRows(pslw);
    if (pslw->cRowsAbove > 0)
        pslw->iCurRow = (int16_t)(pslw->iCurRow - pslw->cRowsAbove);
    SlwRecompute(pslw);
    return 1;
}

static int16_t SlwFirstLine(HRHP hRHP, SLW *pslw)
{
    int16_t fChanged = pslw->iCurLine > 0 || pslw->iLeftCol > 0;
    pslw->iLeftCol = 0;
    pslw->iCurLine = 0;
    SlwRecompute(pslw);
    while (SlwLineUp(hRHP, pslw, 0))
        fChanged = 1;
    if (!fChanged)
        SlwBeep(hRHP);
    return fChanged;
}

static int16_t SlwLastLine(HRHP hRHP, SLW *pslw)
{
    int16_t fChanged = pslw->iCurLine < pslw->iLastLine || pslw->iLeftCol > 0;
    pslw->iLeftCol = 0;
    pslw->iCurLine = pslw->iLastLine < 0 ? 0 : pslw->iLastLine;
    SlwRecompute(pslw);
    while (SlwLineDown(hRHP, pslw, 0))
        fChanged = 1;
    if (!fChanged)
        SlwBeep(hRHP);
    return fChanged;
}

// Moves the current line to l, line by line, without beeping.
static int16_t SlwMoveTo(HRHP hRHP, SLW *pslw, int32_t l)
{
    int16_t iStart = pslw->iCurLine;
    while (pslw->iCurLine > l && SlwLineUp(hRHP, pslw, 0))
        ;
    while (pslw->iCurLine < l && SlwLineDown(hRHP, pslw, 0))
        ;
    return pslw->iCurLine != iStart;
}

// The exported operations show their change at once.
#define SLW_SHOWN(call)                                    \
    do {                                                   \
        CHECK(pslw != nullptr && pslw->pfinfo != nullptr); \
        SLWVIEW view = SlwTakeView(pslw);                  \
        int16_t fChanged = (call);                         \
        SlwShowChanges(hRHP, pslw, &view);                 \
        return fChanged;                                   \
    } while (0)

int16_t LineUp(HRHP hRHP, SLW *pslw, int16_t fBeep) { SLW_SHOWN(SlwLineUp(hRHP, pslw, fBeep)); }
int16_t LineDown(HRHP hRHP, SLW *pslw, int16_t fBeep) { SLW_SHOWN(SlwLineDown(hRHP, pslw, fBeep)); }
int16_t ColumnLeft(HRHP hRHP, SLW *pslw) { SLW_SHOWN(SlwColumnLeft(hRHP, pslw)); }
int16_t ColumnRight(HRHP hRHP, SLW *pslw) { SLW_SHOWN(SlwColumnRight(hRHP, pslw)); }
int16_t PageUp(HRHP hRHP, SLW *pslw) { SLW_SHOWN(SlwPageUp(hRHP, pslw)); }
int16_t PageDown(HRHP hRHP, SLW *pslw) { SLW_SHOWN(SlwPageDown(hRHP, pslw)); }
int16_t FirstLine(HRHP hRHP, SLW *pslw) { SLW_SHOWN(SlwFirstLine(hRHP, pslw)); }
int16_t LastLine(HRHP hRHP, SLW *pslw) { SLW_SHOWN(SlwLastLine(hRHP, pslw)); }
int16_t MoveToLine(HRHP hRHP, SLW *pslw, int16_t iLine) { SLW_SHOWN(SlwMoveTo(hRHP, pslw, iLine)); }

// ---------------------------------------------------------------------------------------------
// The run.

// State of one run. Runs nest (a pull-down runs inside the key reading of another window),
// so it lives on the stack of RHPslw.
struct SLWRUN {
    int16_t iDragOrigin;     // track cell of the press that started a drag, 0 none
    int16_t fDragVertical;   // the drag began on the vertical track
    int16_t fRepeatDone;     // a repeat was carried out since the last other event
    uint32_t ulLastRepeat;   // mouse clock of that repeat
    int16_t fDone;
    int16_t iResult;
};

static void SlwEnd(SLWRUN *prun, int16_t iResult)
{
    prun->fDone = 1;
    prun->iResult = iResult;
}

// Ends the run as the hook's result asks; 1 when the hook has used the event up.
static int SlwHookResult(SLWRUN *prun, uint16_t usResult)
{
    if (usResult & SLWHOOK_COMMAND) {
        SlwEnd(prun, SLWRES_COMMAND);
        return 1;
    }
    if (usResult & (SLWHOOK_END | SLWHOOK_END2)) {
        SlwEnd(prun, SLWRES_NONE);
        return 1;
    }
    return 0;
}

// An event the window does not handle: the hook, else the beep. A hook that sees every event
// first has declined this one already.
static void SlwUnhandled(HRHP hRHP, SLW *pslw, SLWRUN *prun)
{
    if (pslw->pfnHook && !(pslw->lMode & SLWMODE_HOOKFIRST))
        SlwHookResult(prun, pslw->pfnHook(hRHP, pslw));
    else
        SlwBeep(hRHP);
}

static int SlwMoveOnly(const SLW *pslw) { return (pslw->pfinfo->bFlags1 & FF1_MOVEONLY) != 0; }

static void SlwHotLetter(HRHP hRHP, SLW *pslw, SLWRUN *prun)
{
    uint16_t usKey = pslw->usKey;
    if ((usKey & 0xFF) == 0 && usKey != 0)
        usKey = RK_CHAR(RHPtoupper((unsigned char)(usKey >> 8)));
    for (int16_t i = 0; i < pslw->cLinesUsed; i++) {
        if (pslw->pabHotPos[i] != 255 && pslw->pausHotKey[i] == usKey) {
            int fWasCurrent = i == pslw->iCurLine;
            SlwMoveTo(hRHP, pslw, i);
            if (fWasCurrent || !SlwMoveOnly(pslw))
                SlwEnd(prun, (int16_t)(i + 1));
            else
                SlwUnhandled(hRHP, pslw, prun);
            return;
        }
    }
    SlwUnhandled(hRHP, pslw, prun);
}

enum { HIT_NOTHING, HIT_ARROW, HIT_OUTSIDE, HIT_VTRACK, HIT_HTRACK, HIT_LINE };

struct SLWHIT {
    int iKind;
    int32_t lValue;   // arrow index, track cell or line
};

static SLWHIT SlwHitTest(const SLW *pslw, int16_t px, int16_t py)
{
    const FINFO *pfi = pslw->pfinfo;
    for (int k = 0; k < 4; k++)
        if (pslw->axArrow[k] >= 0 && px == pslw->axArrow[k] && py == pslw->ayArrow[k])
            return SLWHIT{HIT_ARROW, k};
    uint16_t ux = (uint16_t)px, uy = (uint16_t)py;
    if (ux < (uint16_t)pfi->x || ux >= (uint16_t)(pfi->x + pfi->w) || uy < (uint16_t)pfi->y ||
        uy >= (uint16_t)(pfi->y + pfi->h))
        return SLWHIT{HIT_OUTSIDE, 0};
    if (pslw->fVScroll && px == pslw->axArrow[SLWARROW_UP]) {
        int32_t c = py - pslw->ayArrow[SLWARROW_UP];
        if (c > 0 && py < pslw->ayArrow[SLWARROW_DOWN])
            return SLWHIT{HIT_VTRACK, c};
        return SLWHIT{HIT_NOTHING, 0};
    }
    if (pslw->fHScroll && py == pslw->ayArrow[SLWARROW_LEFT]) {
        int32_t c = px - pslw->axArrow[SLWARROW_LEFT];
        if (c > 0 && px < pslw->axArrow[SLWARROW_RIGHT])
            return SLWHIT{HIT_HTRACK, c};
        return SLWHIT{HIT_NOTHING, 0};
    }
    if (pslw->lMode & SLWMODE_SELECT) {
        int32_t l = (int32_t)pslw->iCurLine - pslw->iCurRow + (py - pfi->y);
        if (l >= 0 && l <= pslw->iLastLine && l < pslw->cLinesUsed)
            return SLWHIT{HIT_LINE, l};
    }
    return SLWHIT{HIT_NOTHING, 0};
}

// A press or a move on track cell c of the vertical or the horizontal bar.
static void SlwTrack(HRHP hRHP, SLW *pslw, SLWRUN *prun, int fVertical, int16_t c)
{
    int16_t *pcBefore = fVertical ? &pslw->cVBefore : &pslw->cHBefore;
    int16_t cThumb = fVertical ? pslw->cVThumb : pslw->cHThumb;
    int16_t *pcAfter = fVertical ? &pslw->cVAfter : &pslw->cHAfter;
    int16_t cInner = (int16_t)(*pcBefore + cThumb + *pcAfter);
    auto canBack = [&] { return fVertical ? pslw->iCurLine > 0 : pslw->iLeftCol > 0; };
    auto canFwd = [&] {
        return fVertical ? pslw->iCurLine < pslw->iLastLine : pslw->iLeftCol < SlwMaxLeftCol(pslw);
    };
    auto back = [&] { return fVertical ? SlwLineUp(hRHP, pslw, 0) : SlwColumnLeft(hRHP, pslw); };
    auto fwd = [&] { return fVertical ? SlwLineDown(hRHP, pslw, 0) : SlwColumnRight(hRHP, pslw); };

    if (c == 1) {
        while (canBack() && back())
            ;
    } else if (c <= *pcBefore) {
        while (canBack() && *pcBefore >= c && back())
            ;
    } else if (c == cInner) {
        while (canFwd() && fwd())
            ;
    } else if (cInner - c < *pcAfter) {
        while (canFwd() && cInner - c < *pcAfter && fwd())
            ;
    } else if (pslw->usKey == RK_MOUSE_DRAG && prun->iDragOrigin != 0 &&
               prun->fDragVertical == fVertical) {
        // Dragging the thumb: move until it has followed the pointer by one cell.
        int16_t cBefore0 = *pcBefore;
        if (prun->iDragOrigin < c) {
            prun->iDragOrigin = c;
            while (canFwd() && *pcBefore == cBefore0 && fwd())
                ;
        } else if (prun->iDragOrigin > c) {
            prun->iDragOrigin = c;
            while (canBack() && *pcBefore == cBefore0 && back())
                ;
        }
    }
}

static void SlwMouse(HRHP hRHP, SLW *pslw, SLWRUN *prun)
{
    uint16_t usEvent = pslw->usKey;
    int fPress = usEvent == RK_MOUSE_LEFT;
    int fMove = usEvent == RK_MOUSE_DRAG;
    int fRepeat = usEvent == RK_MOUSE_REPEAT;
    SLWHIT hit = SlwHitTest(pslw, pslw->ev.x, pslw->ev.y);
    int fTrack = hit.iKind == HIT_VTRACK || hit.iKind == HIT_HTRACK;

    if (fPress)
        prun->iDragOrigin = 0;
    else if (prun->iDragOrigin != 0 && !fTrack)
        return;   // a drag that began on a track follows the tracks only

    switch (hit.iKind) {
    case HIT_ARROW:
        switch (hit.lValue) {
        case SLWARROW_UP:
            SlwLineUp(hRHP, pslw, 1);
            pslw->usKey = RK_UP;
            break;
        case SLWARROW_DOWN:
            SlwLineDown(hRHP, pslw, 1);
            pslw->usKey = RK_DOWN;
            break;
        case SLWARROW_LEFT: SlwColumnLeft(hRHP, pslw); break;
        default: SlwColumnRight(hRHP, pslw); break;
        }
        break;
    case HIT_VTRACK:
    case HIT_HTRACK: {
        int fVertical = hit.iKind == HIT_VTRACK;
        int16_t c = (int16_t)hit.lValue;
        if (fVertical)
            pslw->iVClick = c;
        else
            pslw->iHClick = c;
        if (fRepeat)
            break;
        if (fPress) {
            prun->iDragOrigin = c;
            prun->fDragVertical = (int16_t)fVertical;
        }
        SlwTrack(hRHP, pslw, prun, fVertical, c);
        break;
    }
    case HIT_LINE: {
        if (fRepeat)
            break;
        int fWasCurrent = hit.lValue == pslw->iCurLine;
        SlwMoveTo(hRHP, pslw, hit.lValue);
        if (fPress && (fWasCurrent || !SlwMoveOnly(pslw)))
            SlwEnd(prun, (int16_t)(hit.lValue + 1));
        break;
    }
    case HIT_OUTSIDE:
        if (!fMove)
            SlwUnhandled(hRHP, pslw, prun);
        break;
    default:
        if (!fMove)
            SlwBeep(hRHP);
        break;
    }
}

// The wheel over the window: three lines up or down, as three presses of Up or Down would
// move, with one beep when none of them can. Over anything else it does nothing.
static void SlwWheel(HRHP hRHP, SLW *pslw)
{
    enum { WHEEL_LINES = 3 };
    int16_t px = pslw->ev.x, py = pslw->ev.y;
    const FINFO *pfi = pslw->pfinfo;
    if (px < pfi->x || px >= pfi->x + pfi->w || py < pfi->y || py >= pfi->y + pfi->h)
        return;
    int16_t fMoved = 0;
    for (int i = 0; i < WHEEL_LINES; i++)
        fMoved |=
            pslw->usKey == RK_WHEEL_UP ? SlwLineUp(hRHP, pslw, 0) : SlwLineDown(hRHP, pslw, 0);
    if (!fMoved)
        SlwBeep(hRHP);
}

// The keys that move the cursor or the view; 1 when the key was one of them. Left and right
// end the window instead where the caller steps between windows with them.
static int SlwMoveKey(HRHP hRHP, SLW *pslw, SLWRUN *prun)
{
    switch (pslw->usKey) {
    case RK_UP: SlwLineUp(hRHP, pslw, 1); return 1;
    case RK_DOWN: SlwLineDown(hRHP, pslw, 1); return 1;
    case RK_PGUP:
    case RK_F7: SlwPageUp(hRHP, pslw); return 1;
    case RK_PGDN:
    case RK_F8: SlwPageDown(hRHP, pslw); return 1;
    case RK_HOME:
    case RK_CTRL_LEFT: SlwFirstLine(hRHP, pslw); return 1;
    case RK_END:
    case RK_CTRL_RIGHT: SlwLastLine(hRHP, pslw); return 1;
    case RK_LEFT:
        if (pslw->lMode & SLWMODE_LEFTRIGHTEND)
            SlwEnd(prun, SLWRES_LEFT);
        else
            SlwColumnLeft(hRHP, pslw);
        return 1;
    case RK_RIGHT:
        if (pslw->lMode & SLWMODE_LEFTRIGHTEND)
            SlwEnd(prun, SLWRES_RIGHT);
        else
            SlwColumnRight(hRHP, pslw);
        return 1;
    default: return 0;
    }
}

// The screen's new size is the application's to lay out, not a wrong key: nothing beeps. A
// window shown over others that must be opened again at its new place ends; one that goes on
// draws its rows again, for a smaller screen may have dropped them, with its last page full.
static void SlwResize(HRHP hRHP, SLW *pslw, SLWRUN *prun)
{
    if (pslw->lMode & SLWMODE_ENDONRESIZE) {
        SlwEnd(prun, SLWRES_RESIZED);
        return;
    }
    SlwFillLastPage(pslw);
    SlwRecompute(pslw);
    RedrawWindow(hRHP, pslw);
}

static void SlwKey(HRHP hRHP, SLW *pslw, SLWRUN *prun)
{
    if ((pslw->lMode & SLWMODE_HOOKFIRST) && pslw->pfnHook) {
        uint16_t usResult = pslw->pfnHook(hRHP, pslw);
        if (SlwHookResult(prun, usResult) || (usResult & SLWHOOK_TAKEN))
            return;
    }
    if (SlwMoveKey(hRHP, pslw, prun))
        return;
    int fSelect = (pslw->lMode & SLWMODE_SELECT) != 0;
    switch (pslw->usKey) {
    case RK_ENTER:
    case RK_KP_ENTER:
    case RK_F3:
    case RK_SHIFT_F3:
        if (fSelect)
            SlwEnd(prun,
                   pslw->cLinesUsed == 0 ? (int16_t)SLWRES_NONE : (int16_t)(pslw->iCurLine + 1));
        break;
    case RK_ESC:
    case RK_F12:
    case RK_MOUSE_RIGHT: SlwEnd(prun, SLWRES_NONE); break;
    case RK_TAB:
    case RK_SHIFT_TAB:
    case RK_SHIFT_F7:
    case RK_SHIFT_F8:
    case RK_MOUSE_RELEASE: break;
    case RK_RESIZE: SlwResize(hRHP, pslw, prun); break;
    case RK_FIELDHELP:
    case RK_F1: RHPfieldhelp(hRHP, pslw->pfcbList); break;
    case RK_MOUSE_LEFT:
    case RK_MOUSE_DRAG:
    case RK_MOUSE_REPEAT: SlwMouse(hRHP, pslw, prun); break;
    case RK_WHEEL_UP:
    case RK_WHEEL_DOWN: SlwWheel(hRHP, pslw); break;
    default:
        if (pslw->lMode & SLWMODE_HOTLETTERS)
            SlwHotLetter(hRHP, pslw, prun);
        else
            SlwUnhandled(hRHP, pslw, prun);
        break;
    }
}

int16_t RHPslw(HRHP hRHP, SLW *pslw)
{
    CHECK(pslw != nullptr);
    CHECK(pslw->pfinfo != nullptr);

    if (pslw->lMode & SLWMODE_SHOWFIELD) {
        int r = RHPafid(hRHP, pslw->pfcbList);
        if (r != 0) {
            // Standard output belongs to the screen while the terminal back end runs.
            fprintf(stderr, "pslw: RHPafid returned %d\n", r);
            return SLWRES_SHOWFAILED;
        }
    }

    int16_t cRows = SlwDataRows(pslw);
    if (!(pslw->lMode & SLWMODE_KEEPPOS)) {
        pslw->iCurRow = 0;
        if (pslw->iCurLine < 0)
            pslw->iCurLine = 0;
        pslw->iLastLine = (int16_t)((pslw->lMode & SLWMODE_SELECT) ? pslw->cLinesUsed - 1
                                                                   : pslw->cLinesUsed - cRows);
    } else if (cRows > 0) {
        // A kept position whose row lies outside the window would hide the cursor bar.
        if (pslw->iCurRow >= cRows)
            pslw->iCurRow = (int16_t)(cRows - 1);
        if (pslw->iCurRow < 0)
            pslw->iCurRow = 0;
    }
    // The first line shown: a page is full whenever the list has a page of lines, whatever
    // position the caller left (a current line taken over after a rebuild, a search ...).
    SlwFillLastPage(pslw);

    uint16_t usMouseMask = RHPmousemask(hRHP);
    if (usMouseMask)
        RHPsetmousemask(hRHP, SLW_MOUSEEVENTS);
    int16_t xCursor = 0, yCursor = 0;
    int16_t fCursorShown = RHPcursor(&xCursor, &yCursor);
    RHPhidecursor(hRHP);

    SLWRUN run{};
    ComputeEmptyRows(pslw);
    RedrawWindow(hRHP, pslw);
    while (!run.fDone) {
        if (pslw->lMode & SLWMODE_DISPLAYONLY) {
            SlwEnd(&run, SLWRES_NONE);
            break;
        }
        // Taken before the key is read: the application's key hook runs inside the
        // reading and may move the window itself.
        SLWVIEW view = SlwTakeView(pslw);
        RHPgetevent(hRHP, &pslw->ev);
        pslw->usKey = pslw->ev.usKey;
        RHPclearmsg(hRHP);

        uint16_t usKey = pslw->usKey;
        if (usKey == RK_MOUSE_REPEAT) {
            uint32_t ulNow = RHPmousetime(hRHP);
            if (run.fRepeatDone && ulNow - run.ulLastRepeat < pslw->ulRepeatGap) {
                SlwShowChanges(hRHP, pslw, &view);
                continue;
            }
            run.fRepeatDone = 1;
            run.ulLastRepeat = ulNow;
        } else {
            run.fRepeatDone = 0;
        }
        if (usKey != RK_MOUSE_DRAG && usKey != RK_MOUSE_REPEAT && usKey != RK_MOUSE_LEFT)
            run.iDragOrigin = 0;

        SlwKey(hRHP, pslw, &run);
        SlwShowChanges(hRHP, pslw, &view);
    }

    if (pslw->lMode & SLWMODE_UNSHOW)
        CHECK(RHPafuf(hRHP, pslw->pfcbList, DEFAULT) == 0);
    if (usMouseMask)
        RHPsetmousemask(hRHP, usMouseMask);
    if (fCursorShown)
        RHPshowcursor(hRHP, xCursor, yCursor);
    return run.iResult;
}
