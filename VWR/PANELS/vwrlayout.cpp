#include "vwrlayout.h"

#include <cstddef>
#include <memory>

void MakeLayout(VWRLAYOUT *pl) {
    MakeVWRPMAIN(&pl->main);
    Makevwrpmenu(&pl->menu);
    MakeVWRPERR(&pl->err);
    MakeVWRPOPEN(&pl->open);
    MakeVWRPDIR(&pl->dir);
    MakeVWRPIDX(&pl->idx);
    MakeVWRPGOTO(&pl->go);
    MakeVWRPSRCH(&pl->srch);
    MakeVWRPSHLF(&pl->shelf);
    MakeVWRPPRNT(&pl->prnt);
    MakeVWRPCLR(&pl->clr);
    MakeVWRPHELP(&pl->help);
    MakeVWRPABT(&pl->abt);
    MakeVWRPAPRO(&pl->apro);
    pl->cCols = LAYOUT_COLS_DESIGN;
    pl->cRows = LAYOUT_ROWS_DESIGN;
    pl->usNavFit = NAVBTN_NEXT | NAVBTN_PREV | NAVBTN_CONTENTS | NAVBTN_RETRACE;
}

LAYOUTRECT FieldCells(const FCB *pfcb) {
    int16_t w = pfcb->sl > 0 ? pfcb->sl : 0, h = pfcb->h > 0 ? pfcb->h : 1;
    if (pfcb->bKind == FK_BOX)
        return LAYOUTRECT{(int16_t)(pfcb->x - 1), (int16_t)(pfcb->y - 1), (int16_t)(w + 2),
                          (int16_t)(h + 2)};
    return LAYOUTRECT{pfcb->x, pfcb->y, w, h};
}

namespace {

// The fields of a dialog's record: its first cFields members, all of them FCBs.
template <class P>
struct DialogFields {
    FCB P::*pmFirst;
    int cFields;
};

// The cells that the fields of a dialog cover together, frames included.
LAYOUTRECT Union(const FCB *afcb, int cFields) {
    int x0 = 32767, y0 = 32767, x1 = -32768, y1 = -32768;
    for (int i = 0; i < cFields; i++) {
        LAYOUTRECT r = FieldCells(&afcb[i]);
        if (r.x < x0) x0 = r.x;
        if (r.y < y0) y0 = r.y;
        if (r.x + r.w > x1) x1 = r.x + r.w;
        if (r.y + r.h > y1) y1 = r.y + r.h;
    }
    return LAYOUTRECT{(int16_t)x0, (int16_t)y0, (int16_t)(x1 - x0), (int16_t)(y1 - y0)};
}

// One side of a dialog's place: the design's place moved with the centre of the screen, kept
// inside the screen; a dialog larger than the screen goes past its end, where nothing of it
// shows.
int Shift(int iDesign, int cDesign, int cSize, int cScreen, int cScreenDesign) {
    if (cSize > cScreen) return cScreen + 1 - iDesign;
    int i = iDesign + (cScreen - cScreenDesign) / 2;
    if (i + cSize > cScreen) i = cScreen - cSize;
    if (i < 0) i = 0;
    (void)cDesign;
    return i - iDesign;
}

template <class P>
void PlaceDialog(P *p, const P *ptpl, FCB P::*pmFirst, int cFields, int16_t cCols, int16_t cRows) {
    const FCB *afcbTpl = &(ptpl->*pmFirst);
    FCB *afcb = &(p->*pmFirst);
    LAYOUTRECT r = Union(afcbTpl, cFields);
    int dx = Shift(r.x, r.w, r.w, cCols, LAYOUT_COLS_DESIGN);
    int dy = Shift(r.y, r.h, r.h, cRows, LAYOUT_ROWS_DESIGN);
    for (int i = 0; i < cFields; i++) {
        afcb[i].x = (int16_t)(afcbTpl[i].x + dx);
        afcb[i].y = (int16_t)(afcbTpl[i].y + dy);
    }
}

// The records' fields lie one after another from their first member; these counts are
// checked against the member that follows them.
static_assert(offsetof(VWRPERR, apfcb) == 4 * sizeof(FCB));
static_assert(offsetof(VWRPOPEN, apfcb) == 5 * sizeof(FCB));
static_assert(offsetof(VWRPDIR, apfcb) == 6 * sizeof(FCB));
static_assert(offsetof(VWRPIDX, apfcb) == 6 * sizeof(FCB));
static_assert(offsetof(VWRPGOTO, apfcb) == 6 * sizeof(FCB));
static_assert(offsetof(VWRPSRCH, apfcb) == 18 * sizeof(FCB));
static_assert(offsetof(VWRPPRNT, apfcb) == 13 * sizeof(FCB));
static_assert(offsetof(VWRPSHLF, apfcb) ==
              (SHELF_DIALOG_FIELDS + SHELF_WAIT_FIELDS + SHELF_LIST_FIELDS) * sizeof(FCB));
static_assert(offsetof(VWRPSHLF, fSHLWAIT) == SHELF_DIALOG_FIELDS * sizeof(FCB));
static_assert(offsetof(VWRPSHLF, fSHRBRDR) ==
              (SHELF_DIALOG_FIELDS + SHELF_WAIT_FIELDS) * sizeof(FCB));
static_assert(offsetof(VWRPCLR, apfcbClrValue) == 39 * sizeof(FCB));
static_assert(offsetof(VWRPABT, apfcb) == 4 * sizeof(FCB));
static_assert(offsetof(VWRPAPRO, apfcb) ==
              (APROPOS_DIALOG_FIELDS + APROPOS_WAIT_FIELDS + APROPOS_LIST_FIELDS) * sizeof(FCB));
static_assert(offsetof(VWRPAPRO, fAPWWAIT) == APROPOS_DIALOG_FIELDS * sizeof(FCB));
static_assert(offsetof(VWRPAPRO, fAPLBRDR) ==
              (APROPOS_DIALOG_FIELDS + APROPOS_WAIT_FIELDS) * sizeof(FCB));

}   // namespace

void FitLayout(VWRLAYOUT *pl, int16_t cCols, int16_t cRows) {
    std::unique_ptr<VWRLAYOUT> ptpl(new VWRLAYOUT);
    MakeLayout(ptpl.get());
    const VWRLAYOUT &tpl = *ptpl;
    pl->cCols = cCols;
    pl->cRows = cRows;

    // The frame fills the screen; inside it the menu bar and the title line, the contents and
    // text areas down to the status line, which shares the last row with the button row.
    VWRPMAIN &m = pl->main;
    int16_t cInside = (int16_t)(cCols - 2), yStatus = (int16_t)(cRows - 2);
    int16_t cListRows = (int16_t)(cRows - 5);
    m.fBORDER.sl = cInside;
    m.fBORDER.h = (int16_t)(cRows - 2);
    m.fTITLE1.sl = cInside;
    m.fMAICONT.sl = (int16_t)(cCols - 4);
    m.fMAICONT.h = cListRows;
    m.fMAIBODY.sl = cInside;
    m.fMAIBODY.h = cListRows;
    m.fSTATLINE.y = yStatus;
    m.fSTATLINE.sl = cInside;
    m.fNAVZAPTK.y = yStatus;
    m.fNAVZAPTK.sl = (int16_t)(cCols - 5);
    // The buttons: Retrace at the row's left end, Previous and Next from a third of it on,
    // Table of Contents at its right end. A row narrower than the design keeps the design's
    // places, and the buttons that do not fit whole are left out.
    FCB *apfcbNav[NAVBTN_COUNT] = {&m.fNAVNEXT, &m.fNAVPREV, &m.fNAVCONT, &m.fNAVRETRC};
    const FCB *apfcbNavTpl[NAVBTN_COUNT] = {&tpl.main.fNAVNEXT, &tpl.main.fNAVPREV,
                                            &tpl.main.fNAVCONT, &tpl.main.fNAVRETRC};
    const FCB &fRow = m.fNAVZAPTK, &fRowTpl = tpl.main.fNAVZAPTK;
    for (int k = 0; k < NAVBTN_COUNT; k++) {
        apfcbNav[k]->y = yStatus;
        apfcbNav[k]->x = apfcbNavTpl[k]->x;
    }
    if (fRow.sl > fRowTpl.sl) {
        int16_t xPrev = (int16_t)(fRow.x + fRow.sl / 3);
        m.fNAVRETRC.x = fRow.x;
        m.fNAVNEXT.x = (int16_t)(xPrev + (tpl.main.fNAVNEXT.x - tpl.main.fNAVPREV.x));
        m.fNAVPREV.x = xPrev;
        m.fNAVCONT.x = (int16_t)(fRow.x + fRow.sl - m.fNAVCONT.sl);
    }
    pl->usNavFit = 0;
    for (int k = 0; k < NAVBTN_COUNT; k++)
        if (apfcbNav[k]->x + apfcbNav[k]->sl <= fRow.x + fRow.sl)
            pl->usNavFit |= (uint16_t)(1u << k);

    // The bar spans the inside of the frame; its items are read from the whole template.
    pl->menu.fTOPBAR.sl = cInside;

    // The help takes the place of the contents area.
    VWRPHELP &h = pl->help;
    h.fHLPBRDR.sl = (int16_t)(cCols - 4);
    h.fHLPBRDR.h = cListRows;
    h.fHLPLIST.sl = (int16_t)(cCols - 4);
    h.fHLPLIST.h = (int16_t)(cListRows - 1);
    h.fHLPCNCL.y = (int16_t)(cRows - 3);
    h.fHLPZAPTK.y = (int16_t)(cRows - 3);
    h.fHLPZAPTK.sl = (int16_t)(cCols - 4);

    // The dialogs keep their size and move with the centre of the screen.
    PlaceDialog(&pl->err, &tpl.err, &VWRPERR::fERRBODY, 4, cCols, cRows);
    PlaceDialog(&pl->open, &tpl.open, &VWRPOPEN::fOPNBRDR, 5, cCols, cRows);
    PlaceDialog(&pl->dir, &tpl.dir, &VWRPDIR::fDIRBRDR, 6, cCols, cRows);
    PlaceDialog(&pl->idx, &tpl.idx, &VWRPIDX::fIDXBRDR, 6, cCols, cRows);
    PlaceDialog(&pl->go, &tpl.go, &VWRPGOTO::fGTOBRDR, 6, cCols, cRows);
    PlaceDialog(&pl->srch, &tpl.srch, &VWRPSRCH::fSCHBRDR, 18, cCols, cRows);
    // The search across a directory: the dialog, its progress box and the result list each
    // keep their own place.
    PlaceDialog(&pl->shelf, &tpl.shelf, &VWRPSHLF::fSHLBRDR, SHELF_DIALOG_FIELDS, cCols, cRows);
    PlaceDialog(&pl->shelf, &tpl.shelf, &VWRPSHLF::fSHLWAIT, SHELF_WAIT_FIELDS, cCols, cRows);
    PlaceDialog(&pl->shelf, &tpl.shelf, &VWRPSHLF::fSHRBRDR, SHELF_LIST_FIELDS, cCols, cRows);
    PlaceDialog(&pl->prnt, &tpl.prnt, &VWRPPRNT::fPRTBRDR, 13, cCols, cRows);
    PlaceDialog(&pl->clr, &tpl.clr, &VWRPCLR::fCLRBRDR, 39, cCols, cRows);
    PlaceDialog(&pl->abt, &tpl.abt, &VWRPABT::fABTBODY, 4, cCols, cRows);
    PlaceDialog(&pl->apro, &tpl.apro, &VWRPAPRO::fAPRBRDR, APROPOS_DIALOG_FIELDS, cCols, cRows);
    PlaceDialog(&pl->apro, &tpl.apro, &VWRPAPRO::fAPWWAIT, APROPOS_WAIT_FIELDS, cCols, cRows);
    PlaceDialog(&pl->apro, &tpl.apro, &VWRPAPRO::fAPLBRDR, APROPOS_LIST_FIELDS, cCols, cRows);
}

void FitPulldown(FCB *pfcbPull, int16_t cCols) {
    // The frame one cell around the pull-down ends at the screen's last column at most.
    int16_t xMax = (int16_t)(cCols - 1 - pfcbPull->sl);
    if (pfcbPull->x > xMax) pfcbPull->x = xMax;
    if (pfcbPull->x < 1) pfcbPull->x = 1;
}
