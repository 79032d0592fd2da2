// The toolkit instance: the running one, the instance settings, the allocation hooks and the
// choice of back end. Its start and end, which set up and free the panels and the screen,
// are tkinit's.
#include "tkcore.h"

#include <cstdlib>
#include <cstring>

namespace {

// Keeps the toolkit's process-wide state, which is the running instance, the allocation hooks and
// the chosen back end, and sets or reads the settings of an instance given by its handle. Memory
// goes through TkAlloc and TkFree, which use the hooks or fall back to the C library; redraw,
// restore and signal calls go to whatever TkBackendInUse returns at that moment. Setters ignore a
// null handle, and getters answer it with null or 0. Hooks belong in place before the first
// allocation, since a block is freed by whichever hook is set at that time.
RHPS *prhpsRunning = nullptr;
PFN_ALLOC pfnAllocHook = nullptr;
PFN_FREE pfnFreeHook = nullptr;
TkBackend *pbeChosen = nullptr;

// Zero is raised to 1 because calloc may return null for an empty request, which a caller would
// take for a failure.
void *DefaultAlloc(uint16_t cCount, uint16_t cbSize) {
    return calloc(cCount ? cCount : 1, cbSize ? cbSize : 1);
}

}   // namespace

RHPS *TkInstance() { return prhpsRunning; }
void TkSetInstance(RHPS *prhps) { prhpsRunning = prhps; }

void *TkAlloc(uint16_t cCount, uint16_t cbSize) {
    void *pv = pfnAllocHook ? pfnAllocHook(cCount, cbSize) : DefaultAlloc(cCount, cbSize);
    // The hook promises zero-filled blocks; a plain calloc does too.
    return pv;
}

// A null pointer stops here, so a free hook need not handle it.
void TkFree(void *pv) {
    if (!pv) return;
    if (pfnFreeHook)
        pfnFreeHook(pv);
    else
        free(pv);
}

void RHPsetallochooks(PFN_ALLOC pfnAlloc, PFN_FREE pfnFree) {
    pfnAllocHook = pfnAlloc;
    pfnFreeHook = pfnFree;
}

TkBackend *TkBackendInUse() { return pbeChosen ? pbeChosen : TkTerminalBackend(); }
void TkSelectBackend(TkBackend *pbe) { pbeChosen = pbe; }

int TkClampCols(int cCols) {
    return cCols < RSZ_COLS_MIN ? RSZ_COLS_MIN : cCols > RSZ_COLS_MAX ? RSZ_COLS_MAX : cCols;
}
int TkClampRows(int cRows) {
    return cRows < RSZ_ROWS_MIN ? RSZ_ROWS_MIN : cRows > RSZ_ROWS_MAX ? RSZ_ROWS_MAX : cRows;
}

void RHPredraw(HRHP hRHP) {
    if (!hRHP || hRHP != prhpsRunning) return;
    TkBackendInUse()->Redraw();
}

// The flag stops recursion: if Restore fails in a way that leads back here, the inner call returns
// at once.
void RHPemergencyrestore() {
    static bool fBusy = false;
    if (fBusy) return;
    fBusy = true;
    TkBackendInUse()->Restore();
    fBusy = false;
}

void RHPactonsignal() { TkBackendInUse()->ActOnSignal(); }

void RHPsignalkeys(int16_t fOn) { TkBackendInUse()->SignalKeys(fOn != 0); }

void RHPinstallstdhandlers(HRHP hRHP) {
    if (hRHP) hRHP->fStdHandlers = 1;
}

// The new table is allocated before the old one is touched, so a failure changes nothing. A count
// of 0 removes the table, and a negative one is ignored.
void RHPsetsaveslots(HRHP hRHP, int16_t cSlots) {
    if (!hRHP || cSlots < 0) return;
    TkSaved *aNew = nullptr;
    if (cSlots > 0) {
        aNew = (TkSaved *)TkAlloc((uint16_t)cSlots, sizeof(TkSaved));
        if (!aNew) return;   // the old table stays
        memset(aNew, 0, sizeof(TkSaved) * cSlots);
    }
    // Areas in slots that the new table cannot hold are given up: their fields stay shown.
    for (int16_t i = 0; i < hRHP->cSlots; i++) {
        TkSaved &s = hRHP->aSlots[i];
        if (!s.pfcb) continue;
        // Going from 4 slots to 2 moves slots 0 and 1 and gives up 2 and 3. With a count of 0 this
        // branch is not taken, so the null aNew is not indexed.
        if (i < cSlots) {
            // The copy hands pCells and ppfcbMap to the new table, so they must not be freed with
            // the old one. The index stays the same, which keeps the field's iSlot valid.
            aNew[i] = s;
        } else {
            if (s.pfcb->rt) s.pfcb->rt->iSlot = -1;
            TkFree(s.pCells);
            TkFree(s.ppfcbMap);
        }
    }
    TkFree(hRHP->aSlots);
    hRHP->aSlots = aNew;
    hRHP->cSlots = cSlots;
}

void RHPsetoptword(HRHP hRHP, uint16_t usOpt) {
    if (hRHP) hRHP->usOptWord = usOpt;
}

void RHPsetkeyhook(HRHP hRHP, PFN_KEYHOOK pfn) {
    if (hRHP) hRHP->pfnKeyHook = pfn;
}
void RHPsetrefusalhook(HRHP hRHP, PFN_REFUSED pfn) {
    if (hRHP) hRHP->pfnRefused = pfn;
}

// Replaces the whole list with a copy. A null array or a count of 0 empties it, and keys beyond
// RHP_QUITKEYS_MAX are dropped.
void RHPsetquitkeys(HRHP hRHP, const uint16_t *ausKeys, int16_t cKeys) {
    if (!hRHP) return;
    hRHP->cQuitKeys = 0;
    for (int16_t i = 0; ausKeys && i < cKeys && hRHP->cQuitKeys < RHP_QUITKEYS_MAX; i++)
        hRHP->ausQuitKeys[hRHP->cQuitKeys++] = ausKeys[i];
}

bool TkIsQuitKey(const RHPS *prhps, uint16_t usKey) {
    if (!prhps) return false;
    for (int16_t i = 0; i < prhps->cQuitKeys; i++)
        if (prhps->ausQuitKeys[i] == usKey) return true;
    return false;
}

void RHPsetappdata(HRHP hRHP, void *pv) {
    if (hRHP) hRHP->pvAppData = pv;
}
void *RHPappdata(HRHP hRHP) { return hRHP ? hRHP->pvAppData : nullptr; }

void RHPsetlevels(HRHP hRHP, int16_t lo, int16_t hi) {
    if (!hRHP) return;
    hRHP->levLo = lo;
    hRHP->levHi = hi;
}
void RHPgetlevels(HRHP hRHP, int16_t *plo, int16_t *phi) {
    if (plo) *plo = hRHP ? hRHP->levLo : 0;
    if (phi) *phi = hRHP ? hRHP->levHi : 0;
}

void RHPsetcellrecord(HRHP hRHP, int16_t f) {
    if (hRHP) hRHP->fCellRecord = f ? 1 : 0;
}
FCB *RHPfieldat(HRHP hRHP, int16_t x, int16_t y) {
    if (!hRHP || !hRHP->fCellRecord || x < 0 || y < 0 || x >= hRHP->cCols || y >= hRHP->cRows)
        return nullptr;
    // Cells lie row by row: with 80 columns, x 5 and y 2 give index 165.
    return hRHP->apfcbCell[(size_t)y * hRHP->cCols + x];
}

void RHPsetcursorhidden(HRHP hRHP, int16_t f) {
    if (hRHP) hRHP->fCursorHidden = f ? 1 : 0;
}
int16_t RHPgetcursorhidden(HRHP hRHP) { return hRHP ? hRHP->fCursorHidden : 0; }

void RHPsetinputattr(HRHP hRHP, uint8_t bAttr) {
    if (!hRHP) return;
    hRHP->bInputColor = bAttr;
    // A separate flag marks the colour as set, so 0 remains a usable attribute.
    hRHP->fInputColor = 1;
}

uint16_t TkMouseBit(uint16_t usKey) {
    switch (usKey) {
    case RK_MOUSE_LEFT: return RMM_LEFT;
    case RK_MOUSE_RIGHT: return RMM_RIGHT;
    case RK_MOUSE_MIDDLE: return RMM_MIDDLE;
    case RK_MOUSE_RELEASE: return RMM_RELEASE;
    case RK_MOUSE_DRAG: return RMM_DRAG;
    case RK_MOUSE_REPEAT: return RMM_REPEAT;
    case RK_WHEEL_UP:
    // Both wheel directions share one bit, so a mask cannot tell them apart.
    case RK_WHEEL_DOWN: return RMM_WHEEL;
    default: return 0;
    }
}

// Blocks from here go back through RHPfree, which keeps both ends on the same hooks.
void *RHPalloc(uint16_t cCount, uint16_t cbSize) { return TkAlloc(cCount, cbSize); }
void RHPfree(void *pv) { TkFree(pv); }
