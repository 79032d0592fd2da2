// Special-item groups.
#include "VWRLINSP.h"

#include "check.h"
#include "memalloc.h"

lnspig *NewSpecialGroup(int16_t cItems) {
    CHECK(cItems >= 1);
    // The items share one block with the group, so a single MemFree releases both.
    lnspig *plnspig = static_cast<lnspig *>(MemAlloc(LnspigSize(cItems), "lnspig"));
    plnspig->cItems = cItems;
    return plnspig;
}

void FreeSpecialGroups(lnspig **paplnspig, int16_t cGroups) {
    CHECK(paplnspig);
    for (int16_t i = 0; i < cGroups; i++) {
        if (paplnspig[i]) {
            MemFree(paplnspig[i]);
            // AddBodyLine checks that a line's element is null before it stores a group there, so
            // the array can be filled again.
            paplnspig[i] = nullptr;
        }
    }
}

int16_t FindNextSpecialLine(lnspig **paplnspig, int16_t cLines, int16_t iStart,
                            uint32_t ulKindMask) {
    CHECK(paplnspig);
    // A negative count would turn into a large unsigned limit below, -1 into 65535, and the loop
    // would read past the array.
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
