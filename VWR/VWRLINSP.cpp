// Special-item groups and their registration with the list windows.
#include "VWRLINSP.h"

#include "check.h"
#include "memalloc.h"

// Ties a list window to its array of special-item groups, which has one element per line, null
// where a line has none. The list window asks through the lookup installed by InitSpecialGroups,
// and the two static slots keep only the pointers. FreeSpecialGroups frees the groups but neither
// the array nor its registration.
struct RPLSIG {
    SLW *pslw;
    lnspig **paplnspig;
};
static RPLSIG arplsig[2];   // [0] contents, [1] text

void InitSpecialGroups() { SlwSetGroupLookup(GetWindowSpecialGroups); }

lnspig *NewSpecialGroup(int16_t cItems) {
    CHECK(cItems >= 1);
    lnspig *plnspig = static_cast<lnspig *>(MemAlloc(LnspigSize(cItems), "lnspig"));
    plnspig->cItems = cItems;
    return plnspig;
}

void FreeSpecialGroups(lnspig **paplnspig, int16_t cGroups) {
    CHECK(paplnspig);
    for (int16_t i = 0; i < cGroups; i++) {
        if (paplnspig[i]) {
            MemFree(paplnspig[i]);
            paplnspig[i] = nullptr;
        }
    }
}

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

int16_t FindNextSpecialLine(lnspig **paplnspig, int16_t cLines, int16_t iStart,
                            uint32_t ulKindMask) {
    CHECK(paplnspig);
    CHECK(cLines >= 0);
    // Line numbers compare unsigned: start -1 begins at line 0.
    for (uint16_t b = (uint16_t)(iStart + 1); b < (uint16_t)cLines; b++) {
        const lnspig *plnspig = paplnspig[b];
        if (!plnspig) continue;
        for (int16_t k = 0; k < plnspig->cItems; k++)
            if (plnspig->aItems[k].ulKind & ulKindMask) return (int16_t)b;
    }
    return -1;
}
