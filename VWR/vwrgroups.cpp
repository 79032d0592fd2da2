// The registration of the group arrays with the list windows.
#include "vwrgroups.h"

#include "check.h"

// The lookup the list window calls, with the context it was installed with.
static lnspig **LookupGroups(void *pvContext, SLW *pslw) {
    return GetWindowSpecialGroups(static_cast<const VWRCTX *>(pvContext), pslw);
}

void InitSpecialGroups(VWRCTX *pctx) {
    CHECK(pctx);
    SlwSetGroupLookup(LookupGroups, pctx);
}

int16_t SetWindowSpecialGroups(VWRCTX *pctx, SLW *pslw, int16_t WhichSLW, lnspig **paplnspig) {
    CHECK(WhichSLW == RPLSIG_CONTENTS || WhichSLW == RPLSIG_TEXT || WhichSLW == RPLSIG_DIALOG);
    CHECK(pslw);
    CHECK(paplnspig || WhichSLW == RPLSIG_DIALOG);
    pctx->arplsig[WhichSLW - 1].pslw = pslw;
    pctx->arplsig[WhichSLW - 1].paplnspig = paplnspig;
    return 0;
}

lnspig **GetWindowSpecialGroups(const VWRCTX *pctx, const SLW *pslw) {
    if (!pctx || !pslw) return nullptr;
    for (const RPLSIG &rplsig : pctx->arplsig)
        if (rplsig.pslw == pslw) return rplsig.paplnspig;
    return nullptr;
}
