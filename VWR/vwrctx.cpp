// The viewer context.
#include "vwrctx.h"

#include <cstring>

#include "check.h"

void VwrContextInit(VWRCTX *pctx) {
    CHECK(pctx);
    *pctx = VWRCTX{};
    memcpy(pctx->abColors, abBuiltInColors, sizeof pctx->abColors);
    MakeLayout(&pctx->layout);
}

// The one run in progress; see VwrRunningContext.
static VWRCTX *pctxRunning = nullptr;

void VwrAttach(VWRCTX *pctx, HRHP hRHP) {
    CHECK(pctx && hRHP);
    pctx->hRHP = hRHP;
    RHPsetappdata(hRHP, pctx);
    pctxRunning = pctx;
}

void VwrDetach(VWRCTX *pctx) {
    CHECK(pctx);
    if (pctx->hRHP) RHPsetappdata(pctx->hRHP, nullptr);
    pctx->hRHP = nullptr;
    if (pctxRunning == pctx) pctxRunning = nullptr;
}

VWRCTX *VwrRunningContext() { return pctxRunning; }

VWRCTX *VwrContext(HRHP hRHP) {
    VWRCTX *pctx = static_cast<VWRCTX *>(RHPappdata(hRHP));
    CHECK(pctx);
    return pctx;
}
