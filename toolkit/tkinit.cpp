// The toolkit instance's life: RHPinit makes it with its screen buffer, its saved-area slots
// and its back end; RHPterm ends it and frees what it holds, the fields' run-time records
// included; a resize gives it a new buffer. It sits above the instance record (tkcore), the
// panels and the screen, which it sets up and frees.
#include "tkinit.h"

#include <cerrno>   // program_invocation_short_name

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tkcore.h"
#include "tkpanel.h"
#include "tkscreen.h"

namespace {

bool fAtExitInstalled = false;

void ExitRestore() { RHPemergencyrestore(); }

// A block of cRows rows of cbRow bytes each through the hooks, whose counts are 16 bits wide:
// a row of the largest screen fits them, the whole screen does not.
void *AllocRows(int cRows, size_t cbRow) {
    if (cRows < 1) cRows = 1;
    if (cbRow < 1) cbRow = 1;
    if (cRows > UINT16_MAX || cbRow > UINT16_MAX) return nullptr;
    return TkAlloc((uint16_t)cRows, (uint16_t)cbRow);
}

// A screen buffer of blanks and an empty cell map of the size; false (nothing kept) when
// there is no memory.
bool AllocScreen(int cCols, int cRows, TkCell **ppCells, FCB ***pppfcbMap) {
    TkCell *pCells = (TkCell *)AllocRows(cRows, (size_t)cCols * sizeof(TkCell));
    FCB **ppMap = pCells ? (FCB **)AllocRows(cRows, (size_t)cCols * sizeof(FCB *)) : nullptr;
    if (!pCells || !ppMap) {
        TkFree(pCells);
        return false;
    }
    for (size_t i = 0; i < (size_t)cCols * (size_t)cRows; i++) {
        pCells[i] = TkCell{' ', 0x07};
        ppMap[i] = nullptr;
    }
    *ppCells = pCells;
    *pppfcbMap = ppMap;
    return true;
}

void FreeScreen(RHPS *p) {
    TkFree(p->pCells);
    TkFree(p->apfcbCell);
    p->pCells = nullptr;
    p->apfcbCell = nullptr;
    p->cCols = p->cRows = 0;
}

// The program cannot start its screen: one line on the error output that says why, before
// anything has been drawn, and exit code 1.
[[noreturn]] void InitFailed(const char *pszReason = nullptr) {
    fflush(stdout);
    fprintf(stderr, "%s: %s\n", program_invocation_short_name,
            pszReason ? pszReason : "the screen cannot be set up: out of memory");
    exit(1);
}

}   // namespace

HRHP RHPinit(uint16_t usOptions, const void *pConfig) {
    (void)pConfig;   // no configuration record: the built-in settings apply
    if (TkInstance()) InitFailed("the screen is already in use");   // one instance at a time
    RHPS *p = (RHPS *)TkAlloc(1, sizeof(RHPS));
    if (!p) InitFailed();
    memset(p, 0, sizeof *p);
    // The default size until the back end is open and tells its own.
    if (!AllocScreen(RSZ_COLS_DEFAULT, RSZ_ROWS_DEFAULT, &p->pCells, &p->apfcbCell)) {
        TkFree(p);
        InitFailed();
    }
    p->cCols = RSZ_COLS_DEFAULT;
    p->cRows = RSZ_ROWS_DEFAULT;
    p->usInitOptions = usOptions;
    p->usOptWord = RHPOPTWORD_DEFAULT;
    p->levLo = 0;
    p->levHi = RHPLEVEL_ALL;
    p->fCellRecord = (usOptions & RHPOPT_CELLMAP) ? 1 : 0;
    p->bInputColor = 0;
    p->fInputColor = 0;
    TkSetInstance(p);
    RHPsetsaveslots(p, RHP_SAVESLOTS);
    if (p->cSlots != RHP_SAVESLOTS) {
        TkSetInstance(nullptr);
        FreeScreen(p);
        TkFree(p);
        InitFailed();
    }
    // The colour set unless the environment asks for the monochrome one: PNLMONO set, or
    // NO_COLOR set and not empty. PNLCOLOR or PNLCOLOUR, which ask for colour by name, win.
    const char *pszNoColor = getenv("NO_COLOR");
    const bool fMonoAsked = getenv("PNLMONO") || (pszNoColor && pszNoColor[0]);
    RHPsetmonochrome(fMonoAsked && !getenv("PNLCOLOR") && !getenv("PNLCOLOUR"));
    TkScreenReset();
    TkBackend *pbe = TkBackendInUse();
    SetCheckRestoreHook(RHPemergencyrestore);
    if (!fAtExitInstalled) {
        atexit(ExitRestore);
        fAtExitInstalled = true;
    }
    if (!pbe->Open()) {
        TkSetInstance(nullptr);
        TkFree(p->aSlots);
        FreeScreen(p);
        TkFree(p);
        const char *pszReason = pbe->FailureReason();
        InitFailed(pszReason ? pszReason : "the screen cannot be opened");
    }
    p->usMouseMask = pbe->HasMouse() ? RMM_ALL : 0;
    // The back end's own size; without memory for it the default size stays, shown at the
    // top-left corner.
    int16_t cCols = p->cCols, cRows = p->cRows;
    pbe->Size(&cCols, &cRows);
    TkResizeScreen(p, cCols, cRows);
    return p;   // the terminal is first written when the program first waits for a key
}

void RHPterm(HRHP hRHP) {
    if (!hRHP || hRHP != TkInstance()) return;
    TkBackendInUse()->Close();
    TkPanelRelease(hRHP);
    for (int16_t i = 0; i < hRHP->cSlots; i++) {
        TkFree(hRHP->aSlots[i].pCells);
        TkFree(hRHP->aSlots[i].ppfcbMap);
    }
    TkFree(hRHP->aSlots);
    FreeScreen(hRHP);
    TkSetInstance(nullptr);
    TkFree(hRHP);
}

bool TkResizeScreen(RHPS *prhps, int cCols, int cRows) {
    if (!prhps || cCols < RSZ_COLS_MIN || cRows < RSZ_ROWS_MIN || cCols > RSZ_COLS_MAX ||
        cRows > RSZ_ROWS_MAX)
        return false;
    if (cCols == prhps->cCols && cRows == prhps->cRows) return false;
    TkCell *pCells;
    FCB **ppMap;
    if (!AllocScreen(cCols, cRows, &pCells, &ppMap)) return false;
    // What lies inside both sizes is kept, cell and field record alike.
    int cColsKept = cCols < prhps->cCols ? cCols : prhps->cCols;
    int cRowsKept = cRows < prhps->cRows ? cRows : prhps->cRows;
    for (int y = 0; y < cRowsKept; y++)
        for (int x = 0; x < cColsKept; x++) {
            pCells[(size_t)y * cCols + x] = prhps->pCells[(size_t)y * prhps->cCols + x];
            ppMap[(size_t)y * cCols + x] = prhps->apfcbCell[(size_t)y * prhps->cCols + x];
        }
    FreeScreen(prhps);
    prhps->pCells = pCells;
    prhps->apfcbCell = ppMap;
    prhps->cCols = (int16_t)cCols;
    prhps->cRows = (int16_t)cRows;
    // A saved area that reaches outside the new screen cannot be put back: it is given up, and
    // its field, when taken off, leaves blanks as a field without a saved area does.
    for (int16_t i = 0; i < prhps->cSlots; i++) {
        TkSaved &s = prhps->aSlots[i];
        if (!s.pfcb || (s.x + s.w <= cCols && s.y + s.h <= cRows)) continue;
        for (FieldRt *rt = prhps->pRtAll; rt; rt = rt->pNextAll)
            if (rt->iSlot == i) rt->iSlot = -1;
        TkFree(s.pCells);
        TkFree(s.ppfcbMap);
        s = TkSaved{};
    }
    return true;
}

void TkQuit(int iExitCode) {
    if (TkInstance()) RHPterm(TkInstance());
    exit(iExitCode);
}
