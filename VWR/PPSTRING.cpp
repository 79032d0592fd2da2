#include "PPSTRING.h"

#include <cstring>

#include "check.h"

int16_t PutFieldString(FCB *pfcb, const char *psz, uint16_t usOptions) {
    CHECK(pfcb && psz);
    if (usOptions & PFS_CENTER) {
        char szBuf[81];
        size_t cbString = strlen(psz);
        CHECK(cbString < sizeof szBuf);
        CHECK_MSG(cbString < (size_t)pfcb->sl, "cbString < pfcb -> sl");
        memset(szBuf, ' ', 80);
        szBuf[80] = '\0';
        memcpy(szBuf + (pfcb->sl - cbString) / 2, psz, cbString + 1);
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
    for (int i = cbBuf - 2; i >= 0; i--) {
        if (pszBuf[i] != ' ' && pszBuf[i] != '\0') break;
        pszBuf[i] = '\0';
    }
    return pszBuf;
}

int16_t IsPushbutton(const FCB *pfcb) {
    return (pfcb && pfcb->pszText && pfcb->pszText[0] == '[') ? 1 : 0;
}
