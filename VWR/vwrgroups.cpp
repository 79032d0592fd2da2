// The registration of the group arrays with the list windows.
#include "vwrgroups.h"

#include "check.h"

struct RPLSIG {
    SLW *pslw;
    lnspig **paplnspig;
};
static RPLSIG arplsig[2];   // [0] contents, [1] text

void InitSpecialGroups() { SlwSetGroupLookup(GetWindowSpecialGroups); }

int16_t SetWindowSpecialGroups(SLW *pslw, int16_t WhichSLW, lnspig **paplnspig) {
    CHECK(WhichSLW == RPLSIG_CONTENTS || WhichSLW == RPLSIG_TEXT);
    CHECK(pslw);
    CHECK(paplnspig);
    arplsig[WhichSLW - 1].pslw = pslw;
    arplsig[WhichSLW - 1].paplnspig = paplnspig;
    return 0;
}

lnspig **GetWindowSpecialGroups(SLW *pslw) {
    if (!pslw) return nullptr;
    for (const RPLSIG &rplsig : arplsig)
        if (rplsig.pslw == pslw) return rplsig.paplnspig;
    return nullptr;
}
