// The search string, the matcher and the search over the digest's paragraphs.
#include "VWRSRCH.h"

#include <cstring>

#include "VWRBTOC.h"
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
    for (; *psz; psz++)
        if (*psz >= 'a' && *psz <= 'z') *psz = (char)(*psz - 'a' + 'A');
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
