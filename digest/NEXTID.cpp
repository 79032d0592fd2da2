// Next and previous entry of a type along the entry table.
#include "NEXTID.h"

#include "check.h"

// Steps from iHeading in direction iStep (+1 or -1) through the table.
static int16_t FindId(const hdinf *phdinf, int16_t iHeading, int iStep, uint8_t bType,
                      uint32_t ulOptions, uint32_t ulMask) {
    CHECK(phdinf);
    CHECK(iHeading >= 0 && iHeading < phdinf->uscEntries);
    const hdinfi *phdinfi = phdinf->phdinfi;
    // Only the start entry is tested here; without this option a search may begin at a hidden
    // entry.
    if ((ulOptions & NEXTID_NOTFROMHIDDEN) && (phdinfi[iHeading].ulFlags & HDFLAG_HIDDEN))
        return -1;
    uint8_t bStartLevel = phdinfi[iHeading].bLevel;
    // The signed 32-bit index lets a backward search end at -1 and a forward one at uscEntries.
    for (int32_t i = iHeading + iStep; i >= 0 && i < phdinf->uscEntries; i += iStep) {
        const hdinfi *pEntry = &phdinfi[i];
        // Entries of another type and hidden ones are passed over before the level test, so they
        // never end a same-level run.
        if (pEntry->bType != bType || (pEntry->ulFlags & HDFLAG_HIDDEN)) continue;
        if ((ulOptions & NEXTID_SAMELEVEL) && pEntry->bLevel != bStartLevel) return -1;
        if ((pEntry->ulFlags & ulMask) == ulMask) return (int16_t)i;
    }
    return -1;
}

int16_t NextId(const hdinf *phdinf, int16_t iHeading, uint8_t bType, uint32_t ulOptions,
               uint32_t ulMask) {
    return FindId(phdinf, iHeading, +1, bType, ulOptions, ulMask);
}

int16_t PrevId(const hdinf *phdinf, int16_t iHeading, uint8_t bType, uint32_t ulOptions,
               uint32_t ulMask) {
    CHECK(phdinf);
    CHECK(iHeading >= 0);
    // Entry 0 has nothing before it, and returning here also gives -1 for an empty table.
    if (iHeading == 0) return -1;
    return FindId(phdinf, iHeading, -1, bType, ulOptions, ulMask);
}
