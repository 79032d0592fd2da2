// The search matcher and the search over a digest's paragraphs.
#include "vwrmatch.h"

#include <cstring>

#include "VWRBTOC.h"
#include "check.h"
#include "memalloc.h"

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

char *MatchSearchString(char *pszText, const char *pszSearch, int16_t fCaseSensitive) {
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
    if (!fCaseSensitive) {
        UpperAscii(pszText);
        UpperAscii(pszPattern);
    }
    char *pszHit = strchr(pszPattern, '?') ? WildcardFind(pszText, pszPattern)
                                           : strstr(pszText, pszPattern);
    if (pszPattern != szPatternBuf) MemFree(pszPattern);
    return pszHit;
}

void ClearFoundFlags(hdinf *phdinf) {
    if (!phdinf) return;
    for (uint16_t i = 0; i < phdinf->uscEntries; i++)
        phdinf->phdinfi[i].ulFlags &= ~(uint32_t)HDFLAG_FOUND;
}

int32_t SearchDigest(FILE *fIn, hdinf *phdinf, const char *pszSearch, int16_t fCaseSensitive,
                     int32_t *pliFirstFound) {
    CHECK(fIn);
    CHECK(phdinf);
    CHECK(pszSearch);
    if (pliFirstFound) *pliFirstFound = -1;
    if (pszSearch[0] == '\0') return 0;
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
            if (MatchSearchString(pszBuffer, pszSearch, fCaseSensitive)) {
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
