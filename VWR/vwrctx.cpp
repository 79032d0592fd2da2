// The viewer context.
#include "vwrctx.h"

#include <cstdlib>
#include <cstring>

#include "VWRLINSP.h"
#include "check.h"
#include "memalloc.h"

// The index is one of the CLR_ entries, 0 to NUMCOLORS - 1 (16); anything outside it stops at the
// check instead of reading past the table.
uint8_t GetColor(const VWRCTX *pctx, int16_t i) {
    CHECK(pctx);
    CHECK(i >= 0 && i < NUMCOLORS);
    return pctx->abColors[i];
}

void VwrContextInit(VWRCTX *pctx) {
    CHECK(pctx);
    *pctx = VWRCTX{};
    // Must follow the reset above, which leaves the whole colour table zero.
    memcpy(pctx->abColors, abBuiltInColors, sizeof pctx->abColors);
    MakeLayout(&pctx->layout);
}

void VwrAttach(VWRCTX *pctx, HRHP hRHP) {
    CHECK(pctx && hRHP);
    pctx->hRHP = hRHP;
    RHPsetappdata(hRHP, pctx);
}

// Clears both directions of the link that VwrAttach made. Calling it on a context without an
// instance does nothing, so a repeated call is harmless.
void VwrDetach(VWRCTX *pctx) {
    CHECK(pctx);
    if (pctx->hRHP) RHPsetappdata(pctx->hRHP, nullptr);
    pctx->hRHP = nullptr;
}

VWRCTX *VwrContext(HRHP hRHP) {
    VWRCTX *pctx = static_cast<VWRCTX *>(RHPappdata(hRHP));
    // Fails for an instance that was never attached or is already detached, so callbacks must not
    // come here after VwrDetach.
    CHECK(pctx);
    return pctx;
}

// Frees a block of the run, if there is one, and forgets it.
template <class T>
static void Release(T *&p) {
    if (p) MemFree(p);
    p = nullptr;
}

void VwrEndRun(VWRCTX *pctx) {
    CHECK(pctx);
    if (HRHP hRHP = pctx->hRHP) {
        RHPsetoptword(hRHP, RHPOPTWORD_DEFAULT);
        VwrDetach(pctx);
        RHPterm(hRHP);
    }
    // The hooks of the lower layers hold the context: none may outlive the run.
    SlwSetBeep(nullptr);
    SlwSetGroupLookup(nullptr);
    SetMemFailHandler(nullptr);
    SetDigestErrorHandler(nullptr);
    if (pctx->fIn) fclose(pctx->fIn);
    if (pctx->phdinf) FreeDigest(pctx->phdinf);
    pctx->fIn = nullptr;
    pctx->phdinf = nullptr;
    for (int16_t i = 0; i < pctx->cContentsLines && pctx->ppszContentsLines; i++)
        Release(pctx->ppszContentsLines[i]);
    pctx->cContentsLines = 0;
    Release(pctx->ppszContentsLines);
    if (pctx->paplnspig) FreeSpecialGroups(pctx->paplnspig, pctx->cContentsRoom);
    Release(pctx->paplnspig);
    pctx->cContentsRoom = 0;
    // The text screen's buffers, and the lines of a text still shown.
    for (int16_t i = 0; i < pctx->cCurrentLines && pctx->ppszCurrentLines; i++) {
        Release(pctx->ppszCurrentLines[i]);
        Release(pctx->paplnspigTextCurrent[i]);
    }
    pctx->cCurrentLines = 0;
    pctx->ppszCurrentLines = nullptr;
    pctx->paplnspigTextCurrent = nullptr;
    for (int16_t i = 0; i < pctx->cNamedDigests; i++) {
        Release(pctx->ppszNamedDigests[i]);
        Release(pctx->ppszNamedPaths[i]);
    }
    pctx->cNamedDigests = 0;
    Release(pctx->ppszNamedDigests);
    Release(pctx->ppszNamedPaths);
    Release(pctx->ppszBodyLines);
    Release(pctx->paplnspigText);
    pctx->cBodyLinesRoom = 0;
    Release(pctx->pszTextItem);
}

void ExitViewer(VWRCTX *pctx, int iExitCode) {
    VwrEndRun(pctx);
    // The last screen of a key script is written as the run ends: a screen file that could
    // not be written makes a run that ended well a failure.
    if (iExitCode == 0 && RHPscreenfilefailed()) iExitCode = 1;
    exit(iExitCode);
}
