// Panels and fields.
//
// A field's run-time record holds its buffer lines, made from the table's initial text the
// first time the field is used and kept from then on: preparing a field again does not
// reset what was put into it. Displaying draws the field into the screen buffer; with a
// save (RHPafd with FOVER, papd without FNOVER) the cells and field records under it are
// kept in a saved-screen slot first, and taking the field off puts them back. Restoring an
// area also takes off every field shown later that lies inside it, so nested panels need no
// slots of their own and never leave a stale slot behind. A field taken off without a saved
// area leaves blanks in the colour of the innermost shown box around it (attribute 0x07,
// the empty screen's, when none).
#include "tkpanel.h"

#include <cstdio>
#include <cstring>

#include "tkscreen.h"

namespace {

struct Rect {
    int x, y, w, h;
};

// The cells a field covers: a box with its frame, any other field its width and height.
Rect FieldRect(const FCB *p) {
    int h = p->h > 0 ? p->h : 1;
    int w = p->sl > 0 ? p->sl : 0;
    if (p->bKind == FK_BOX) return Rect{p->x - 1, p->y - 1, w + 2, h + 2};
    return Rect{p->x, p->y, w, h};
}

bool Inside(const Rect &a, const Rect &outer) {
    return a.x >= outer.x && a.y >= outer.y && a.x + a.w <= outer.x + outer.w &&
           a.y + a.h <= outer.y + outer.h;
}

Rect BoxInside(const FCB *p) {
    return Rect{p->x, p->y, p->sl > 0 ? p->sl : 0, p->h > 0 ? p->h : 1};
}

void BufferShape(const FCB *p, int16_t *pcbLine, int16_t *pcLines) {
    int cbLine, cLines;
    int sl = p->sl > 0 ? p->sl : 0;
    switch (p->bKind) {
    case FK_TEXTIN:
    case FK_NUMIN:
        cbLine = p->cbBuf > 0 ? p->cbBuf : sl + 1;
        cLines = 1;
        break;
    case FK_CHARIN:
        cbLine = p->cbBuf > 1 ? p->cbBuf : 2;
        cLines = 1;
        break;
    case FK_LIST:
        // A list area reserves no text unless it carries lines of its own (a pull-down).
        if (p->ppszLines) {
            cbLine = sl + 1 + ((p->bFlags2 & 0x08) ? 1 : 0);
            cLines = p->h > 0 ? p->h : 1;
        } else {
            cbLine = 1;
            cLines = 1;
        }
        break;
    default:
        cbLine = sl + 1 + ((p->bFlags2 & 0x08) ? 1 : 0);
        cLines = p->h > 0 ? p->h : 1;
        break;
    }
    *pcbLine = (int16_t)cbLine;
    *pcLines = (int16_t)cLines;
}

void CopyLine(FieldRt *rt, int iLine, const char *psz) {
    char *pLine = rt->pBuf + (size_t)iLine * rt->cbLine;
    memset(pLine, 0, rt->cbLine);
    if (psz) {
        size_t cch = strlen(psz);
        if (cch > (size_t)rt->cbLine - 1) cch = rt->cbLine - 1;
        memcpy(pLine, psz, cch);
    }
}

RHPS *Need() { return TkInstance(); }

uint8_t FieldAttr(RHPS *prhps, const FCB *p) {
    if (p->rt && p->rt->fEditing && prhps->fInputColor) return RHPcolorattr(prhps->bInputColor);
    return RHPcolorattr(p->bColor);
}

// The instance's screen buffer, and its record of the field at each cell, of the same shape.
TkScreen ScreenOf(RHPS *prhps) { return TkScreen{prhps->pCells, prhps->cCols, prhps->cRows}; }
FCB *&MapAt(RHPS *prhps, int x, int y) { return prhps->apfcbCell[(size_t)y * prhps->cCols + x]; }

void RecordCells(RHPS *prhps, const Rect &r, FCB *p) {
    TkScreen screen = ScreenOf(prhps);
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++)
            if (screen.Holds(x, y)) MapAt(prhps, x, y) = p;
}

// Saves the cells under r into a free slot; returns the slot or a negative error.
int SaveArea(RHPS *prhps, FCB *p, const Rect &rIn) {
    TkScreen screen = ScreenOf(prhps);
    Rect r = rIn;   // clipped to the screen
    if (r.x < 0) {
        r.w += r.x;
        r.x = 0;
    }
    if (r.y < 0) {
        r.h += r.y;
        r.y = 0;
    }
    if (r.x + r.w > screen.cCols) r.w = screen.cCols - r.x;
    if (r.y + r.h > screen.cRows) r.h = screen.cRows - r.y;
    if (r.w < 0) r.w = 0;
    if (r.h < 0) r.h = 0;
    int iSlot = -1;
    for (int i = 0; i < prhps->cSlots; i++)
        if (!prhps->aSlots[i].pfcb) {
            iSlot = i;
            break;
        }
    if (iSlot < 0) return -PAERR_SLOTS;
    // Row by row: an area of a large screen holds more cells than a 16-bit count.
    uint16_t cRowsAlloc = (uint16_t)(r.h ? r.h : 1), cColsAlloc = (uint16_t)(r.w ? r.w : 1);
    TkCell *pCells = (TkCell *)TkAlloc(cRowsAlloc, (uint16_t)(cColsAlloc * sizeof(TkCell)));
    FCB **ppMap =
        pCells ? (FCB **)TkAlloc(cRowsAlloc, (uint16_t)(cColsAlloc * sizeof(FCB *))) : nullptr;
    if (!pCells || !ppMap) {
        TkFree(pCells);
        return -PAERR_MEMORY;
    }
    for (int y = 0; y < r.h; y++)
        for (int x = 0; x < r.w; x++) {
            pCells[y * r.w + x] = screen.At(r.x + x, r.y + y);
            ppMap[y * r.w + x] = MapAt(prhps, r.x + x, r.y + y);
        }
    TkSaved &s = prhps->aSlots[iSlot];
    s.pfcb = p;
    s.x = (int16_t)r.x;
    s.y = (int16_t)r.y;
    s.w = (int16_t)r.w;
    s.h = (int16_t)r.h;
    s.pCells = pCells;
    s.ppfcbMap = ppMap;
    return iSlot;
}

void FreeSlot(RHPS *prhps, int iSlot) {
    if (iSlot < 0 || iSlot >= prhps->cSlots) return;
    TkSaved &s = prhps->aSlots[iSlot];
    TkFree(s.pCells);
    TkFree(s.ppfcbMap);
    s = TkSaved{};
}

void RestoreSlot(RHPS *prhps, int iSlot) {
    TkSaved &s = prhps->aSlots[iSlot];
    TkScreen screen = ScreenOf(prhps);
    // A resize gives up the areas that no longer fit; the check keeps any other cell inside.
    for (int y = 0; y < s.h; y++)
        for (int x = 0; x < s.w; x++) {
            if (!screen.Holds(s.x + x, s.y + y)) continue;
            screen.At(s.x + x, s.y + y) = s.pCells[y * s.w + x];
            MapAt(prhps, s.x + x, s.y + y) = s.ppfcbMap[y * s.w + x];
        }
    FreeSlot(prhps, iSlot);
}

// The innermost shown box, other than pfcbSelf, whose inside holds r.
FCB *EnclosingBox(RHPS *prhps, const Rect &r, const FCB *pfcbSelf) {
    FCB *pBest = nullptr;
    uint32_t ulBest = 0;
    for (FieldRt *rt = prhps->pRtAll; rt; rt = rt->pNextAll) {
        FCB *p = rt->pfcb;
        if (p == pfcbSelf || !rt->fShown || p->bKind != FK_BOX) continue;
        if (!Inside(r, BoxInside(p))) continue;
        if (!pBest || rt->ulSeq > ulBest) {
            pBest = p;
            ulBest = rt->ulSeq;
        }
    }
    return pBest;
}

void DrawText(int x, int y, int w, const char *psz, int cchMax, uint8_t chFill, uint8_t attr) {
    int i = 0;
    for (; i < w && i < cchMax && psz[i]; i++) TkPutCell(x + i, y, (uint8_t)psz[i], attr);
    for (; i < w; i++) TkPutCell(x + i, y, chFill, attr);
}

bool Selected(RHPS *prhps, const FCB *p, uint16_t usLev) {
    bool fIn = (usLev & LDOIN) != 0, fNoIn = (usLev & LDONOIN) != 0;
    if (!fIn && !fNoIn) fIn = fNoIn = true;
    if (TkIsInputKind(p->bKind) ? !fIn : !fNoIn) return false;
    if (!(usLev & LNOLEV) && (p->level < prhps->levLo || p->level > prhps->levHi)) return false;
    return true;
}

}   // namespace

bool TkIsInputKind(uint8_t bKind) {
    return bKind == FK_TEXTIN || bKind == FK_NUMIN || bKind == FK_CHARIN;
}

namespace {

// Drops a run-time record from the instance (its saved area is given up).
void DropRt(RHPS *prhps, FieldRt *rtDrop) {
    for (FieldRt **pp = &prhps->pRtAll; *pp; pp = &(*pp)->pNextAll) {
        if (*pp != rtDrop) continue;
        *pp = rtDrop->pNextAll;
        if (rtDrop->iSlot >= 0) FreeSlot(prhps, rtDrop->iSlot);
        TkFree(rtDrop->pBuf);
        TkFree(rtDrop);
        return;
    }
}

}   // namespace

// A field whose definition has changed its buffer's shape (a layout made it wider or higher)
// gets a buffer of the new shape; what fits of the old one is kept, line by line.
static bool Reshape(FieldRt *rt) {
    int16_t cbLine, cLines;
    BufferShape(rt->pfcb, &cbLine, &cLines);
    if (cbLine == rt->cbLine && cLines == rt->cLines) return true;
    char *pBuf = (char *)TkAlloc((uint16_t)cLines, (uint16_t)cbLine);
    if (!pBuf) return false;
    memset(pBuf, 0, (size_t)cLines * cbLine);
    for (int i = 0; i < cLines && i < rt->cLines; i++) {
        const char *pOld = rt->pBuf + (size_t)i * rt->cbLine;
        size_t cch = strnlen(pOld, rt->cbLine);
        if (cch > (size_t)cbLine - 1) cch = cbLine - 1;
        memcpy(pBuf + (size_t)i * cbLine, pOld, cch);
    }
    TkFree(rt->pBuf);
    rt->pBuf = pBuf;
    rt->cbLine = cbLine;
    rt->cLines = cLines;
    if (rt->iScroll >= cbLine) rt->iScroll = 0;
    return true;
}

FieldRt *TkFieldRt(FCB *p) {
    RHPS *prhps = Need();
    if (!p || !prhps) return nullptr;
    if (p->rt && p->rt->pfcb == p) return Reshape(p->rt) ? p->rt : nullptr;
    // A field record copied over another (a menu bar takes a template's definition) carries
    // the other's run-time pointer or none: it starts afresh from its own definition, and a
    // record left behind by the field's earlier definition is dropped.
    p->rt = nullptr;
    for (FieldRt *o = prhps->pRtAll; o; o = o->pNextAll)
        if (o->pfcb == p) {
            DropRt(prhps, o);
            break;
        }
    FieldRt *rt = (FieldRt *)TkAlloc(1, sizeof(FieldRt));
    if (!rt) return nullptr;
    memset(rt, 0, sizeof *rt);
    BufferShape(p, &rt->cbLine, &rt->cLines);
    rt->pBuf = (char *)TkAlloc((uint16_t)rt->cLines, (uint16_t)rt->cbLine);
    if (!rt->pBuf) {
        TkFree(rt);
        return nullptr;
    }
    memset(rt->pBuf, 0, (size_t)rt->cLines * rt->cbLine);
    rt->pfcb = p;
    rt->iSlot = -1;
    if (p->ppszLines) {
        for (int i = 0; i < rt->cLines && p->ppszLines[i]; i++) CopyLine(rt, i, p->ppszLines[i]);
    } else if (p->pszText && p->bKind != FK_BOX) {
        CopyLine(rt, 0, p->pszText);
    }
    rt->pNextAll = prhps->pRtAll;
    prhps->pRtAll = rt;
    p->rt = rt;
    return rt;
}

void TkPanelRelease(RHPS *prhps) {
    FieldRt *rt = prhps->pRtAll;
    while (rt) {
        FieldRt *pNext = rt->pNextAll;
        rt->pfcb->rt = nullptr;
        TkFree(rt->pBuf);
        TkFree(rt);
        rt = pNext;
    }
    prhps->pRtAll = nullptr;
    prhps->pfkaCurrent = nullptr;
}

void TkDrawField(RHPS *prhps, FCB *p) {
    FieldRt *rt = p->rt;
    if (!rt) return;
    uint8_t attr = FieldAttr(prhps, p);
    uint8_t chFill = p->chFill ? (uint8_t)p->chFill : ' ';
    int w = p->sl > 0 ? p->sl : 0;
    int h = p->h > 0 ? p->h : 1;
    switch (p->bKind) {
    case FK_BOX: {
        int x0 = p->x - 1, y0 = p->y - 1, x1 = p->x + w, y1 = p->y + h;
        TkPutCell(x0, y0, 0xDA, attr);
        TkPutCell(x1, y0, 0xBF, attr);
        TkPutCell(x0, y1, 0xC0, attr);
        TkPutCell(x1, y1, 0xD9, attr);
        for (int x = p->x; x < x1; x++) {
            TkPutCell(x, y0, 0xC4, attr);
            TkPutCell(x, y1, 0xC4, attr);
        }
        for (int y = p->y; y < y1; y++) {
            TkPutCell(x0, y, 0xB3, attr);
            TkPutCell(x1, y, 0xB3, attr);
        }
        if (p->pszText && *p->pszText) {
            int cch = (int)strlen(p->pszText);
            if (cch > w) cch = w;
            int xTitle = x0 + (w + 2 - cch) / 2;
            for (int i = 0; i < cch; i++) TkPutCell(xTitle + i, y0, (uint8_t)p->pszText[i], attr);
        }
        for (int i = 0; i < h; i++)
            DrawText(p->x, p->y + i, w, i < rt->cLines ? rt->pBuf + (size_t)i * rt->cbLine : "",
                     rt->cbLine, chFill, attr);
        break;
    }
    case FK_TEXTIN:
    case FK_NUMIN:
    case FK_CHARIN: {
        int cch = (int)strnlen(rt->pBuf, rt->cbLine);
        int iFrom = rt->iScroll < cch ? rt->iScroll : 0;
        DrawText(p->x, p->y, w, rt->pBuf + iFrom, rt->cbLine - iFrom, chFill, attr);
        break;
    }
    case FK_BUTTONROW: TkFillRect(p->x, p->y, w, h, chFill, attr); break;
    default:
        for (int i = 0; i < h; i++)
            DrawText(p->x, p->y + i, w, i < rt->cLines ? rt->pBuf + (size_t)i * rt->cbLine : "",
                     rt->cbLine, chFill, attr);
        break;
    }
}

int TkShowField(RHPS *prhps, FCB *p, bool fSave) {
    if (!prhps) return PAERR_NOINIT;
    if (!p) return PAERR_ARG;
    FieldRt *rt = TkFieldRt(p);
    if (!rt) return PAERR_MEMORY;
    Rect r = FieldRect(p);
    // A field already on the screen covers itself: what was under it is saved already or
    // was never asked for.
    if (fSave && !rt->fShown) {
        int iSlot = SaveArea(prhps, p, r);
        if (iSlot < 0) return -iSlot;
        rt->iSlot = (int16_t)iSlot;
    }
    TkDrawField(prhps, p);
    RecordCells(prhps, r, p);
    // The order of showing counts from the first display: a field redrawn while shown keeps
    // its place, so taking it off still removes what was shown over it since.
    if (!rt->fShown) rt->ulSeq = ++prhps->ulSeq;
    rt->fShown = 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------

int papp(P_PCB ppcb, uint16_t usOpt, uint16_t usLev) {
    (void)usOpt;
    RHPS *prhps = Need();
    if (!prhps) return PAERR_NOINIT;
    if (!ppcb || (!ppcb->apfcb && ppcb->cFields > 0)) return PAERR_ARG;
    for (int16_t i = 0; i < ppcb->cFields; i++) {
        FCB *p = ppcb->apfcb[i];
        if (!p || !Selected(prhps, p, usLev)) continue;
        if (!TkFieldRt(p)) return PAERR_MEMORY;
    }
    return 0;
}

int papd(P_PCB ppcb, uint16_t usOpt, uint16_t usLev) {
    RHPS *prhps = Need();
    if (!prhps) return PAERR_NOINIT;
    if (!ppcb || (!ppcb->apfcb && ppcb->cFields > 0)) return PAERR_ARG;
    // Boxes saved by this call: a field inside one of them needs no slot of its own, since
    // taking the box off restores the whole area.
    Rect arSaved[16];
    int cSaved = 0;
    for (int16_t i = 0; i < ppcb->cFields; i++) {
        FCB *p = ppcb->apfcb[i];
        if (!p || !Selected(prhps, p, usLev)) continue;
        bool fSave = !(usOpt & FNOVER);
        Rect r = FieldRect(p);
        for (int k = 0; fSave && k < cSaved; k++)
            if (Inside(r, arSaved[k])) fSave = false;
        bool fWasShown = p->rt && p->rt->fShown;
        int rc = TkShowField(prhps, p, fSave);
        if (rc) return rc;
        if (fSave && !fWasShown && p->bKind == FK_BOX && cSaved < 16) arSaved[cSaved++] = r;
    }
    return 0;
}

int pafp(P_FCB pfcb, uint16_t usOpt) {
    (void)usOpt;
    if (!Need()) return PAERR_NOINIT;
    if (!pfcb) return PAERR_ARG;
    return TkFieldRt(pfcb) ? 0 : PAERR_MEMORY;
}

int pafps(P_FCB pfcb, const char *psz) { return pafpsl(pfcb, psz, 0); }

int pafpsl(P_FCB pfcb, const char *psz, int16_t iLine) {
    if (!Need()) return PAERR_NOINIT;
    if (!pfcb || !psz) return PAERR_ARG;
    FieldRt *rt = TkFieldRt(pfcb);
    if (!rt) return PAERR_MEMORY;
    if (iLine < 0 || iLine >= rt->cLines) return PAERR_ARG;
    CopyLine(rt, iLine, psz);
    if (iLine == 0) rt->iScroll = 0;
    return 0;
}

int pafgs(P_FCB pfcb, char *pszBuf) {
    if (!Need()) return PAERR_NOINIT;
    if (!pfcb || !pszBuf) return PAERR_ARG;
    FieldRt *rt = TkFieldRt(pfcb);
    if (!rt) return PAERR_MEMORY;
    size_t cch = strnlen(rt->pBuf, rt->cbLine);
    memcpy(pszBuf, rt->pBuf, cch);
    pszBuf[cch] = '\0';
    return 0;
}

// Copies at most cbBuf - 1 characters and fills the rest of the caller's buffer with NULs.
int RHPafgs(HRHP hRHP, P_FCB pfcb, char *pszBuf, int16_t cbBuf) {
    if (!hRHP) return PAERR_NOINIT;
    if (!pfcb || !pszBuf || cbBuf < 1) return PAERR_ARG;
    FieldRt *rt = TkFieldRt(pfcb);
    if (!rt) return PAERR_MEMORY;
    size_t cch = strnlen(rt->pBuf, rt->cbLine);
    if (cch > (size_t)cbBuf - 1) cch = cbBuf - 1;
    memset(pszBuf, 0, cbBuf);
    memcpy(pszBuf, rt->pBuf, cch);
    return 0;
}

int pafd(P_FCB pfcb, uint16_t usOpt) { return RHPafd(Need(), pfcb, usOpt); }

int RHPafd(HRHP hRHP, P_FCB pfcb, uint16_t usOpt) {
    return TkShowField(hRHP, pfcb, (usOpt & FOVER) != 0);
}

int RHPafid(HRHP hRHP, P_FCB pfcb) { return TkShowField(hRHP, pfcb, false); }

int pafuf(P_FCB pfcb, uint16_t usOpt) { return RHPafuf(Need(), pfcb, usOpt); }

int RHPafuf(HRHP hRHP, P_FCB pfcb, uint16_t usOpt) {
    (void)usOpt;
    if (!hRHP) return PAERR_NOINIT;
    if (!pfcb) return PAERR_ARG;
    FieldRt *rt = pfcb->rt;
    if (!rt || !rt->fShown) return 0;   // not on the screen: nothing to take off
    Rect r = FieldRect(pfcb);
    if (rt->iSlot >= 0) {
        RestoreSlot(hRHP, rt->iSlot);
        rt->iSlot = -1;
    } else {
        FCB *pBox = EnclosingBox(hRHP, r, pfcb);
        uint8_t attr = pBox ? RHPcolorattr(pBox->bColor) : 0x07;
        uint8_t ch = pBox && pBox->chFill ? (uint8_t)pBox->chFill : ' ';
        TkFillRect(r.x, r.y, r.w, r.h, ch, attr);
        RecordCells(hRHP, r, pBox);
    }
    rt->fShown = 0;
    // What was shown after the field inside its area is gone with it.
    for (FieldRt *o = hRHP->pRtAll; o; o = o->pNextAll) {
        if (o == rt || !o->fShown || o->ulSeq < rt->ulSeq) continue;
        if (!Inside(FieldRect(o->pfcb), r)) continue;
        if (o->iSlot >= 0) {
            FreeSlot(hRHP, o->iSlot);
            o->iSlot = -1;
        }
        o->fShown = 0;
    }
    return 0;
}

int32_t RHPnfpl(P_FCB pfcb, int32_t lValue) {
    if (!Need()) return PAERR_NOINIT;
    if (!pfcb) return PAERR_ARG;
    FieldRt *rt = TkFieldRt(pfcb);
    if (!rt) return PAERR_MEMORY;
    char sz[16];
    int cch = snprintf(sz, sizeof sz, "%ld", (long)lValue);
    if (cch > rt->cbLine - 1) return PPERR_NF_RANGE;
    CopyLine(rt, 0, sz);
    rt->iScroll = 0;
    return PPERR_NF_OK;
}

// Blanks around the number are allowed; an empty field is 0.
int32_t RHPnfgl(P_FCB pfcb, int32_t *plValue) {
    if (!Need()) return PAERR_NOINIT;
    if (!pfcb || !plValue) return PAERR_ARG;
    FieldRt *rt = TkFieldRt(pfcb);
    if (!rt) return PAERR_MEMORY;
    const char *p = rt->pBuf;
    const char *pEnd = rt->pBuf + strnlen(rt->pBuf, rt->cbLine);
    while (p < pEnd && *p == ' ') p++;
    while (pEnd > p && pEnd[-1] == ' ') pEnd--;
    bool fNeg = false;
    if (p < pEnd && (*p == '-' || *p == '+')) {
        fNeg = *p == '-';
        p++;
        if (p == pEnd) return PPERR_NF_INVALID;
    }
    int64_t ll = 0;
    for (; p < pEnd; p++) {
        if (*p < '0' || *p > '9') return PPERR_NF_INVALID;
        ll = ll * 10 + (*p - '0');
        if (ll > 2147483648LL) return PPERR_NF_RANGE;
    }
    if (fNeg) ll = -ll;
    if (ll > INT32_MAX || ll < INT32_MIN) return PPERR_NF_RANGE;
    *plValue = (int32_t)ll;
    return PPERR_NF_OK;
}

int RHPfieldinfo(HRHP hRHP, P_FCB pfcb, FINFO *pfi) {
    if (!hRHP) return PAERR_NOINIT;
    if (!pfcb || !pfi) return PAERR_ARG;
    FieldRt *rt = TkFieldRt(pfcb);
    if (!rt) return PAERR_MEMORY;
    pfi->x = pfcb->x;
    pfi->y = pfcb->y;
    pfi->w = pfcb->sl;
    pfi->h = pfcb->h > 0 ? pfcb->h : 1;
    pfi->chFill = pfcb->chFill ? pfcb->chFill : ' ';
    pfi->bColor = pfcb->bColor;
    pfi->bFlags1 = pfcb->bFlags1;
    pfi->bFlags2 = pfcb->bFlags2;
    pfi->level = pfcb->level;
    pfi->pBuf = rt->pBuf;
    pfi->cbLine = rt->cbLine;
    pfi->cBufLines = rt->cLines;
    return 0;
}

char *RHPfieldline(P_FCB pfcb, int16_t iLine) {
    FieldRt *rt = TkFieldRt(pfcb);
    if (!rt || iLine < 0 || iLine >= rt->cLines) return nullptr;
    return rt->pBuf + (size_t)iLine * rt->cbLine;
}

void RHPclearscreen(HRHP hRHP) {
    if (!hRHP) return;
    for (FieldRt *rt = hRHP->pRtAll; rt; rt = rt->pNextAll) {
        rt->fShown = 0;
        rt->iSlot = -1;
    }
    for (int16_t i = 0; i < hRHP->cSlots; i++) FreeSlot(hRHP, i);
    TkScreen screen = ScreenOf(hRHP);
    for (int y = 0; y < screen.cRows; y++)
        for (int x = 0; x < screen.cCols; x++) {
            screen.At(x, y) = TkCell{' ', 0x07};
            MapAt(hRHP, x, y) = nullptr;
        }
}
