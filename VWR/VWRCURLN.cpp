// The record of the text item shown.
#include "VWRCURLN.h"

#include "check.h"

static int16_t cCurrentLines = 0;
static char **ppszCurrentLines = nullptr;
static lnspig **paplnspigTextCurrent = nullptr;

void SetCurrentTextLines(int16_t cLines, char **ppszLines, lnspig **paplnspig) {
    CHECK(cLines >= 0);
    cCurrentLines = cLines;
    ppszCurrentLines = ppszLines;
    paplnspigTextCurrent = paplnspig;
}

char **GetCurrentTextLines(int16_t *pcLines) {
    CHECK(pcLines);
    *pcLines = cCurrentLines;
    return ppszCurrentLines;
}

lnspig *GetCurrentTextGroup(int16_t iLine) {
    CHECK(paplnspigTextCurrent);
    if (iLine < 0 || iLine >= cCurrentLines) return nullptr;
    return paplnspigTextCurrent[iLine];
}
