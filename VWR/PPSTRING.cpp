/*
 * Writes text to panel fields through the toolkit and reads it back. PutFieldString sets the text
 * first, then prepares and displays the field; GetFieldString returns the caller's own buffer,
 * trimmed.
 */
#include "PPSTRING.h"

#include <cstring>

#include "check.h"

int16_t PutFieldString(FCB *pfcb, const char *psz, uint16_t usOptions) {
    CHECK(pfcb && psz);
    if (usOptions & PFS_CENTER) {
        // Centred in the field's width; a text as wide as the field or wider starts at its
        // left end and is cut at its right end.
        char szBuf[RSZ_COLS_MAX + 1];
        size_t cbString = strlen(psz);
        size_t cchField = pfcb->sl > 0 ? (size_t)pfcb->sl : 0;
        if (cchField > sizeof szBuf - 1) cchField = sizeof szBuf - 1;
        // For sl 10 and "[Ok]" the pad is (10 - 4) / 2 = 3, and the string ends after 7
        // characters. An odd blank falls on the right; a text of 12 gets no pad and is cut to 10.
        size_t cchPad = cbString < cchField ? (cchField - cbString) / 2 : 0;
        size_t cchText = cbString < cchField - cchPad ? cbString : cchField - cchPad;
        memset(szBuf, ' ', cchField);
        memcpy(szBuf + cchPad, psz, cchText);
        szBuf[cchPad + cchText] = '\0';
        CHECK_MSG(pafps(pfcb, szBuf) == 0, "! pafps (pfcb, szBuf)");
    } else {
        CHECK_MSG(pafps(pfcb, psz) == 0, "! pafps (pfcb, psz)");
    }
    CHECK_MSG(pafp(pfcb, DEFAULT) == 0, "! pafp (pfcb, DEFAULT)");
    CHECK_MSG(pafd(pfcb, DEFAULT) == 0, "! pafd (pfcb, DEFAULT)");
    return 0;
}

char *GetFieldString(HRHP prhps, FCB *pfcb, char *pszBuf, int16_t cbBuf) {
    CHECK(pfcb && pszBuf && cbBuf > 0);
    memset(pszBuf, 0, (size_t)cbBuf);
    CHECK_MSG(RHPafgs(prhps, pfcb, pszBuf, cbBuf) == 0, "! RHPafgs (prhps, pfcb, pszBuf, cbBuf)");
    pszBuf[cbBuf - 1] = '\0';
    // Nulls are skipped like blanks, since the zeroed tail lies behind the text; an all-blank
    // field becomes an empty string.
    for (int i = cbBuf - 2; i >= 0; i--) {
        if (pszBuf[i] != ' ' && pszBuf[i] != '\0') break;
        pszBuf[i] = '\0';
    }
    return pszBuf;
}

int16_t IsPushbutton(const FCB *pfcb) {
    return (pfcb && pfcb->pszText && pfcb->pszText[0] == '[') ? 1 : 0;
}
