// The record of the text item shown.
#include "VWRCURLN.h"

#include "check.h"

// Keeps the caller's arrays by pointer, without copying, so the record must be reset before those
// arrays are freed.
void SetCurrentTextLines(VWRCTX *pctx, int16_t cLines, char **ppszLines, lnspig **paplnspig) {
    CHECK(cLines >= 0);
    pctx->cCurrentLines = cLines;
    pctx->ppszCurrentLines = ppszLines;
    pctx->paplnspigTextCurrent = paplnspig;
}

lnspig *GetCurrentTextGroup(const VWRCTX *pctx, int16_t iLine) {
    CHECK(pctx->paplnspigTextCurrent);
    // With 3 lines, iLine 2 still reads the array; 3 gives null.
    if (iLine < 0 || iLine >= pctx->cCurrentLines) return nullptr;
    return pctx->paplnspigTextCurrent[iLine];
}
