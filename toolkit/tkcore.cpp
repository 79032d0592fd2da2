// The toolkit instance: initialisation and end, the instance settings, the allocation hooks
// and the choice of back end.
#include "tkcore.h"

#include <cerrno>   // program_invocation_short_name

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tkpanel.h"
#include "tkscreen.h"

namespace {

RHPS *prhpsRunning = nullptr;
PFN_ALLOC pfnAllocHook = nullptr;
PFN_FREE pfnFreeHook = nullptr;
TkBackend *pbeChosen = nullptr;
bool fAtExitInstalled = false;

void *DefaultAlloc(uint16_t cCount, uint16_t cbSize) {
    return calloc(cCount ? cCount : 1, cbSize ? cbSize : 1);
}

void ExitRestore() { RHPemergencyrestore(); }

// The program cannot start its screen: one line on the error output that says why, before
// anything has been drawn, and exit code 1.
[[noreturn]] void InitFailed(const char *pszReason = nullptr) {
    fflush(stdout);
    fprintf(stderr, "%s: %s\n", program_invocation_short_name,
            pszReason ? pszReason : "the screen cannot be set up: out of memory");
    exit(1);
}

}  // namespace

RHPS *TkInstance() { return prhpsRunning; }

void *TkAlloc(uint16_t cCount, uint16_t cbSize) {
    void *pv = pfnAllocHook ? pfnAllocHook(cCount, cbSize) : DefaultAlloc(cCount, cbSize);
    // The hook promises zero-filled blocks; a plain calloc does too.
    return pv;
}

void TkFree(void *pv) {
    if (!pv) return;
    if (pfnFreeHook) pfnFreeHook(pv);
    else free(pv);
}

void RHPsetallochooks(PFN_ALLOC pfnAlloc, PFN_FREE pfnFree) {
    pfnAllocHook = pfnAlloc;
    pfnFreeHook = pfnFree;
}

TkBackend *TkBackendInUse() { return pbeChosen ? pbeChosen : TkTerminalBackend(); }
void TkSelectBackend(TkBackend *pbe) { pbeChosen = pbe; }

HRHP RHPinit(uint16_t usOptions, const void *pConfig) {
    (void)pConfig;   // no configuration record: the built-in settings apply
    if (prhpsRunning) InitFailed("the screen is already in use");   // one instance at a time
    RHPS *p = (RHPS *)TkAlloc(1, sizeof(RHPS));
    if (!p) InitFailed();
    memset(p, 0, sizeof *p);
    p->apfcbCell = (FCB **)TkAlloc(TK_COLS * TK_ROWS, sizeof(FCB *));
    if (!p->apfcbCell) {
        TkFree(p);
        InitFailed();
    }
    p->usInitOptions = usOptions;
    p->usOptWord = 0x0FFF;
    p->levLo = 0;
    p->levHi = 999;
    p->fCellRecord = (usOptions & RHPOPT_CELLMAP) ? 1 : 0;
    p->bInputColor = 0;
    p->fInputColor = 0;
    prhpsRunning = p;
    RHPsetsaveslots(p, 50);
    if (p->cSlots != 50) {
        prhpsRunning = nullptr;
        TkFree(p->apfcbCell);
        TkFree(p);
        InitFailed();
    }
    // The colour set unless the environment asks for the monochrome one.
    RHPsetmonochrome(getenv("PNLMONO") && !getenv("PNLCOLOR") && !getenv("PNLCOLOUR"));
    TkScreenReset();
    TkBackend *pbe = TkBackendInUse();
    SetCheckRestoreHook(RHPemergencyrestore);
    if (!fAtExitInstalled) {
        atexit(ExitRestore);
        fAtExitInstalled = true;
    }
    if (!pbe->Open()) {
        prhpsRunning = nullptr;
        TkFree(p->aSlots);
        TkFree(p->apfcbCell);
        TkFree(p);
        const char *pszReason = pbe->FailureReason();
        InitFailed(pszReason ? pszReason : "the screen cannot be opened");
    }
    p->usMouseMask = pbe->HasMouse() ? RMM_ALL : 0;
    RHPupdate(p);
    return p;
}

void RHPterm(HRHP hRHP) {
    if (!hRHP || hRHP != prhpsRunning) return;
    RHPupdate(hRHP);
    TkBackendInUse()->Close();
    TkPanelRelease(hRHP);
    for (int16_t i = 0; i < hRHP->cSlots; i++) {
        TkFree(hRHP->aSlots[i].pCells);
        TkFree(hRHP->aSlots[i].ppfcbMap);
    }
    TkFree(hRHP->aSlots);
    TkFree(hRHP->apfcbCell);
    prhpsRunning = nullptr;
    TkFree(hRHP);
}

void RHPredraw(HRHP hRHP) {
    if (!hRHP || hRHP != prhpsRunning) return;
    RHPupdate(hRHP);
    TkBackendInUse()->Redraw();
}

void RHPemergencyrestore() {
    static bool fBusy = false;
    if (fBusy) return;
    fBusy = true;
    TkBackendInUse()->Restore();
    fBusy = false;
}

void RHPinstallstdhandlers(HRHP hRHP) {
    if (hRHP) hRHP->fStdHandlers = 1;
}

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
        if (i < cSlots) {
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
uint16_t RHPgetoptword(HRHP hRHP) { return hRHP ? hRHP->usOptWord : 0; }

void RHPsetkeyhook(HRHP hRHP, PFN_KEYHOOK pfn) {
    if (hRHP) hRHP->pfnKeyHook = pfn;
}
void RHPsetrefusalhook(HRHP hRHP, PFN_REFUSED pfn) {
    if (hRHP) hRHP->pfnRefused = pfn;
}
void RHPsetkeyfilter(HRHP hRHP, PFN_KEYHOOK pfn) {
    if (hRHP) hRHP->pfnPreHook = pfn;
}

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
    if (!hRHP || !hRHP->fCellRecord || x < 0 || y < 0 || x >= TK_COLS || y >= TK_ROWS)
        return nullptr;
    return hRHP->apfcbCell[y * TK_COLS + x];
}

void RHPsetcursorhidden(HRHP hRHP, int16_t f) {
    if (hRHP) hRHP->fCursorHidden = f ? 1 : 0;
}
int16_t RHPgetcursorhidden(HRHP hRHP) { return hRHP ? hRHP->fCursorHidden : 0; }

void RHPsetinputattr(HRHP hRHP, uint8_t bAttr) {
    if (!hRHP) return;
    hRHP->bInputColor = bAttr;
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
    case RK_WHEEL_UP: case RK_WHEEL_DOWN: return RMM_WHEEL;
    default: return 0;
    }
}

void *RHPalloc(uint16_t cCount, uint16_t cbSize) { return TkAlloc(cCount, cbSize); }
void RHPfree(void *pv) { TkFree(pv); }
