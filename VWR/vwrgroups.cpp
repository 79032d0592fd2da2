// The registration of the group arrays with the list windows.
#include "vwrgroups.h"

#include "check.h"
#include "vwrscreen.h"

// The lookup the list window calls, with the context it was installed with. The text window
// asks for its groups whenever it draws its rows, so its place on the title line follows every
// move of it there, by key, wheel or scroll bar.
static lnspig **LookupGroups(void *pvContext, SLW *pslw) {
    VWRCTX *pctx = static_cast<VWRCTX *>(pvContext);
    if (pctx && pslw && pslw == pctx->arplsig[RPLSIG_TEXT - 1].pslw && pslw->pfinfo &&
        pctx->iActiveSlw == ACTIVESLW_TEXT)
        ShowTextPlace(pctx, pslw);
    return GetWindowSpecialGroups(pctx, pslw);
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
