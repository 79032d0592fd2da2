// The search string, the matcher, the search over the digest's paragraphs and the Search
// dialog.
#include "VWRSRCH.h"

#include <cstring>

#include "PPSTRING.h"
#include "VWRBTOC.h"
#include "VWRDLG.h"
#include "check.h"
#include "memalloc.h"

static char szSearch[SEARCH_STRING_SIZE];
static char szCaseSensitive[2] = "N";

const char *GetSearchString() { return szSearch; }

void SetSearchString(const char *psz) {
    CHECK(psz);
    size_t cch = strnlen(psz, sizeof szSearch - 1);
    memset(szSearch, 0, sizeof szSearch);
    memcpy(szSearch, psz, cch);
}

int16_t IsCaseSensitive() { return szCaseSensitive[0] == 'Y' ? 1 : 0; }

const char *GetCaseOption() { return szCaseSensitive; }

void SetCaseOption(const char *psz) {
    CHECK(psz);
    szCaseSensitive[0] = psz[0];
    szCaseSensitive[1] = '\0';
}

// Only the letters a to z change; every other byte (the national letters of code page 437
// included) is compared as it is.
static void UpperAscii(char *psz) {
    // A counted loop without branches: the search runs it over every paragraph.
    size_t cch = strlen(psz);
    for (size_t i = 0; i < cch; i++) {
        unsigned char ch = (unsigned char)psz[i];
        psz[i] = (char)(ch - ((unsigned char)(ch - 'a') < 26 ? 'a' - 'A' : 0));
    }
}

// The first start position at which every character of the pattern agrees with the text,
// '?' agreeing with any one character. A pattern never reaches beyond the end of the text.
static char *WildcardFind(char *pszText, const char *pszPattern) {
    for (char *pszStart = pszText; *pszStart; pszStart++) {
        const char *pchPat = pszPattern;
        const char *pchText = pszStart;
        while (*pchPat && *pchText && (*pchPat == '?' || *pchPat == *pchText)) {
            pchPat++;
            pchText++;
        }
        if (*pchPat == '\0') return pszStart;
    }
    return nullptr;
}

char *MatchSearchString(char *pszText, const char *pszSearch) {
    CHECK(pszText);
    CHECK(pszSearch);
    // The pattern is copied so that it can be upper-cased. A pattern that fits the search
    // string buffer is copied on the stack: the formatter calls this for every display line.
    char szPatternBuf[SEARCH_STRING_SIZE];
    size_t cbPattern = strlen(pszSearch) + 1;
    char *pszPattern = cbPattern <= sizeof szPatternBuf
                           ? szPatternBuf
                           : static_cast<char *>(MemAlloc((uint32_t)cbPattern, "search pattern"));
    memcpy(pszPattern, pszSearch, cbPattern);
    if (!IsCaseSensitive()) {
        UpperAscii(pszText);
        UpperAscii(pszPattern);
    }
    char *pszHit = strchr(pszPattern, '?') ? WildcardFind(pszText, pszPattern)
                                           : strstr(pszText, pszPattern);
    if (pszPattern != szPatternBuf) MemFree(pszPattern);
    return pszHit;
}

void ClearSearch(hdinf *phdinf) {
    if (phdinf) {
        for (uint16_t i = 0; i < phdinf->uscEntries; i++)
            phdinf->phdinfi[i].ulFlags &= ~(uint32_t)HDFLAG_FOUND;
    }
    memset(szSearch, 0, sizeof szSearch);
}

int32_t SearchDigest(FILE *fIn, hdinf *phdinf, int32_t *pliFirstFound) {
    CHECK(fIn);
    CHECK(phdinf);
    if (pliFirstFound) *pliFirstFound = -1;
    if (szSearch[0] == '\0') return 0;
    char *pszBuffer = static_cast<char *>(MemAlloc(SEARCH_BUFFER_SIZE, "Search buffer"));
    int32_t lcHits = 0;
    int32_t liFirstFound = -1;
    int32_t liCurrentHeading = -1;
    for (int32_t li = 0; li < phdinf->uscEntries; li++) {
        hdinfi *pEntry = &phdinf->phdinfi[li];
        pEntry->ulFlags &= ~(uint32_t)HDFLAG_FOUND;
        if (pEntry->bType == HDTYPE_HEADING) {
            liCurrentHeading = li;
        } else if (pEntry->bType == HDTYPE_PARAGRAPH) {
            ReadText(fIn, pszBuffer, SEARCH_BUFFER_SIZE, phdinf, li, 0, 0);
            if (MatchSearchString(pszBuffer, szSearch)) {
                lcHits++;
                if (liCurrentHeading >= 0) {
                    if (liFirstFound < 0) liFirstFound = liCurrentHeading;
                    phdinf->phdinfi[liCurrentHeading].ulFlags |= HDFLAG_FOUND;
                    RevealHeading(phdinf, liCurrentHeading);
                }
            }
        }
    }
    MemFree(pszBuffer);
    if (pliFirstFound) *pliFirstFound = liFirstFound;
    return lcHits;
}

// The wait box stays up while every paragraph is read; the search reads no keys.
static void ShowWaitBox(VWRCTX *pctx) {
    HRHP hRHP = pctx->hRHP;
    VWRPSRCH &srch = pctx->layout.srch;
    FCB &fSCHWAIT = srch.fSCHWAIT, &fSCHINPRG = srch.fSCHINPRG;
    fSCHINPRG.bColor = GetColor(pctx, CLR_PROMPTS);
    // clang-format off
    CHECK_MSG(RHPafd(hRHP, &fSCHWAIT, FOVER) == 0, "! RHPafd (hRHP, &fSCHWAIT, FOVER)");
    CHECK_MSG(RHPafd(hRHP, &fSCHINPRG, DEFAULT) == 0, "! RHPafd (hRHP, &fSCHINPRG, DEFAULT)");
    // clang-format on
    RHPupdate(hRHP);
}

static void RemoveWaitBox(VWRCTX *pctx) {
    VWRPSRCH &srch = pctx->layout.srch;
    FCB &fSCHWAIT = srch.fSCHWAIT, &fSCHINPRG = srch.fSCHINPRG;
    // clang-format off
    CHECK_MSG(pafuf(&fSCHINPRG, DEFAULT) == 0, "! pafuf (&fSCHINPRG, DEFAULT)");
    CHECK_MSG(pafuf(&fSCHWAIT, DEFAULT) == 0, "! pafuf (&fSCHWAIT, DEFAULT)");
    // clang-format on
}

// "Nothing found" with its own Cancel button, applied directly (not through the stack of
// button rows) whether or not there is a mouse, until a closing key or the button.
static void ShowNothingFound(VWRCTX *pctx) {
    HRHP hRHP = pctx->hRHP;
    VWRPSRCH &srch = pctx->layout.srch;
    FCB &fSCHNOMCH = srch.fSCHNOMCH, &fSCHNOFND = srch.fSCHNOFND;
    FKA &fkaNoMatch = srch.fkaNoMatch;
    ApplyFieldColors(pctx, nullptr, &fkaNoMatch);
    fSCHNOFND.bColor = GetColor(pctx, CLR_PROMPTS);
    srch.fSCHNMCAN.bColor = GetColor(pctx, CLR_PUSHBUTTONS);
    // clang-format off
    CHECK_MSG(RHPafd(hRHP, &fSCHNOMCH, FOVER) == 0, "! RHPafd (hRHP, &fSCHNOMCH, FOVER)");
    CHECK_MSG(RHPafd(hRHP, &fSCHNOFND, FOVER) == 0, "! RHPafd (hRHP, &fSCHNOFND, FOVER)");
    fkaNoMatch.usMask = 1;
    CHECK_MSG(RHPfkaapply(hRHP, &fkaNoMatch) == 0, "! RHPfkaapply (hRHP, &fkaNoMatch)");
    // clang-format on
    RHPupdate(hRHP);
    WaitCloseKey(pctx);
    fkaNoMatch.usMask = 0;
    // clang-format off
    CHECK_MSG(RHPfkaapply(hRHP, &fkaNoMatch) == 0, "! RHPfkaapply (hRHP, &fkaNoMatch)");
    CHECK_MSG(RHPafuf(hRHP, &fSCHNOFND, DEFAULT) == 0, "! RHPafuf (hRHP, &fSCHNOFND, DEFAULT)");
    CHECK_MSG(RHPafuf(hRHP, &fSCHNOMCH, DEFAULT) == 0, "! RHPafuf (hRHP, &fSCHNOMCH, DEFAULT)");
    // clang-format on
}

void SearchDialog(VWRCTX *pctx, FILE *fIn, hdinf *phdinf) {
    CHECK(pctx);
    CHECK(fIn);
    CHECK(phdinf);
    HRHP hRHP = pctx->hRHP;
    VWRPSRCH &srch = pctx->layout.srch;
    PCB &pVWRPSRCH = srch.pcb;
    FCB &fSCHSTRNG = srch.fSCHSTRNG, &fSCHCASE = srch.fSCHCASE;
    DialogOpen(pctx, &pVWRPSRCH, &srch.fSCHBRDR, &srch.fkaSearch);
    srch.fSCHWAIT.bColor = GetColor(pctx, CLR_DIALOGS);
    srch.fSCHNOMCH.bColor = GetColor(pctx, CLR_DIALOGS);

    // clang-format off
    CHECK_MSG(pafps(&fSCHSTRNG, szSearch) == 0, "! pafps (&fSCHSTRNG, szSearch)");
    CHECK_MSG(pafps(&fSCHCASE, szCaseSensitive) == 0, "! pafps (&fSCHCASE, szCaseSensitive)");
    CHECK_MSG(papd(&pVWRPSRCH, FNOVER, LDOIN) == 0, "! papd(&pVWRPSRCH,FNOVER,LDOIN)");
    // clang-format on
    uint16_t usKey = RHPpaproc(hRHP, &pVWRPSRCH, PAPROC_EDIT);

    if (usKey != RK_ESC) {
        // Trailing blanks go, leading ones stay part of the string.
        GetFieldString(hRHP, &fSCHSTRNG, szSearch, sizeof szSearch);
        // clang-format off
        CHECK_MSG(RHPafgs(hRHP, &fSCHCASE, szCaseSensitive, sizeof szCaseSensitive) == 0, "! RHPafgs (hRHP, &fSCHCASE, szCaseSensitive, sizeof szCaseSensitive)");
        // clang-format on
        // An empty string ends the search: the marks of the last search stay, and the texts
        // show no found-text marks.
        if (szSearch[0] != '\0') {
            ShowWaitBox(pctx);
            int32_t liFirstFound = -1;
            int32_t lcHits = SearchDigest(fIn, phdinf, &liFirstFound);
            RemoveWaitBox(pctx);
            if (liFirstFound >= 0) pctx->liRestoreHeading = liFirstFound;
            if (lcHits == 0) ShowNothingFound(pctx);
        }
    }
    DialogClose(pctx, &srch.fkaSearch, &srch.fSCHBRDR);
}
