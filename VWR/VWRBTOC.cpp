// Contents lines, expand and collapse.
#include "VWRBTOC.h"

#include <cstring>

#include "VWR.h"
#include "VWRCOLOR.h"
#include "VWRDTEXT.h"
#include "VWRLINSP.h"
#include "check.h"
#include "memalloc.h"

// Turns the digest's entry table into the text lines of the contents window and changes which
// headings they show. Expanding, collapsing and revealing only set or clear HDFLAG_COLLAPSED in
// the entries; the next BuildContents reads the flags and makes new lines. That build also fills
// pHeadMap, from line to entry, and the line count kept here. The section commands and the line
// lookup depend on both, so they work from the last build, not from later flag changes.
const char szContents[] = "CONTENTS";
const char szContentsSeparator[] = " - ";

// GetDigestTitle hands out this buffer itself, so text obtained from it changes with the next
// SetDigestTitle, which each build calls at least once.
static char szDigestTitle[DIGEST_TITLE_MAX + 1];
// The number of lines of the last build: the lines the contents window shows.
static int16_t cContentsLinesBuilt = 0;

void SetDigestTitle(const char *psz) {
    CHECK(psz);
    size_t cch = strnlen(psz, DIGEST_TITLE_MAX);
    memcpy(szDigestTitle, psz, cch);
    szDigestTitle[cch] = '\0';
}

const char *GetDigestTitle() { return szDigestTitle; }

// Appends as much of psz as keeps pszDest below cbDest bytes with its terminator.
static void AppendCut(char *pszDest, size_t cbDest, const char *psz) {
    size_t cchDest = strlen(pszDest);
    if (cchDest + 1 >= cbDest) return;
    size_t cch = strlen(psz);
    // With cbDest 13 and "CONTENTS - " already there (11 characters), 13 - 1 - 11 leaves room for
    // one character of the title.
    if (cch > cbDest - 1 - cchDest) cch = cbDest - 1 - cchDest;
    memcpy(pszDest + cchDest, psz, cch);
    pszDest[cchDest + cch] = '\0';
}

void HighlightFoundHeading(int16_t iContentsLines, lnspig **paplnspig) {
    CHECK(iContentsLines >= 0);
    CHECK(paplnspig);
    // The slot is overwritten below, so a group it still holds is freed first or it would leak.
    if (paplnspig[iContentsLines]) MemFree(paplnspig[iContentsLines]);
    lnspig *plnspig = NewSpecialGroup(1);
    plnspig->lReserved = 0;
    plnspig->liLineFirstLink = 0;
    lnspi *pItem = &plnspig->aItems[0];
    pItem->ulKind = LNSI_FOUND_HEADING;
    pItem->iColumn = 0;
    pItem->cbItem = LNSI_WHOLE_WIDTH;
    pItem->usAttr = GetColor(CLR_FOUNDCONTENTS);
    paplnspig[iContentsLines] = plnspig;
}

int16_t BuildContents(hdinf *phdinf, FILE *fIn, char **ppszContentsLines, lnspig **paplnspig,
                      int16_t MaxLines, int16_t *pcHeadLines, int16_t cbContentsHeading,
                      char *pszContentsHeading) {
    CHECK(phdinf && fIn && ppszContentsLines && paplnspig && pcHeadLines && pszContentsHeading);
    CHECK(MaxLines > 0);
    CHECK(cbContentsHeading >= CONTENTS_HEADING_MIN);
    CHECK(*pcHeadLines >= 0 && *pcHeadLines <= MaxLines);

    strcpy(pszContentsHeading, szContents);
    for (int16_t j = 0; j < *pcHeadLines; j++) {
        CHECK(ppszContentsLines[j]);
        MemFree(ppszContentsLines[j]);
        ppszContentsLines[j] = nullptr;
    }
    *pcHeadLines = 0;
    cContentsLinesBuilt = 0;
    FreeSpecialGroups(paplnspig, MaxLines);

    phdinf->uscbWidestHeadLine = 0;
    if (phdinf->pHeadMap) memset(phdinf->pHeadMap, 0, phdinf->uscEntries * sizeof(int16_t));
    SetDigestTitle("");

    char szText[CONTENTS_TEXT_SIZE];
    unsigned uHideLevel = 999;
    int16_t j = 0;
    for (int32_t i = 0; i < phdinf->uscEntries && j < MaxLines - 1; i++) {
        const hdinfi *pEntry = &phdinf->phdinfi[i];
        if (pEntry->bType == HDTYPE_TITLE) {
            ReadText(fIn, szText, sizeof szText, phdinf, i, 0, 0);
            if (szText[0]) {
                SetDigestTitle(szText);
                AppendCut(pszContentsHeading, (size_t)cbContentsHeading, szContentsSeparator);
                AppendCut(pszContentsHeading, (size_t)cbContentsHeading, szText);
            }
        } else if (pEntry->bType == HDTYPE_HEADING && pEntry->bLevel < uHideLevel &&
                   !(pEntry->ulFlags & HDFLAG_HIDDEN)) {
            ReadText(fIn, szText, sizeof szText, phdinf, i, 0, 0);
            size_t cchIndent = 2 * (size_t)pEntry->bLevel;
            // Level 2 with the text "Intro" gives an indent of 4, the marker or a blank at column
            // 4, the text from column 6 and 11 characters, allocated as 12 with the terminator.
            size_t cchLine = cchIndent + 2 + strlen(szText);
            char *pszLine =
                static_cast<char *>(MemAlloc((uint32_t)cchLine + 1, "vwrbtoc contents line"));
            memset(pszLine, ' ', cchIndent + 2);
            strcpy(pszLine + cchIndent + 2, szText);
            if (pEntry->ulFlags & HDFLAG_SUBHEADS)
                pszLine[cchIndent] = (char)((pEntry->ulFlags & HDFLAG_COLLAPSED)
                                                ? CONTENTS_COLLAPSED
                                                : CONTENTS_EXPANDED);
            ppszContentsLines[j] = pszLine;
            if (cchLine > phdinf->uscbWidestHeadLine)
                phdinf->uscbWidestHeadLine = (uint16_t)cchLine;
            // A collapsed heading of level 1 sets the limit to 2, so deeper headings are skipped
            // until one of level 0 or 1 follows. Skipped headings never get here, so their own
            // flags cannot lift the limit. An expanded heading puts back 999.
            uHideLevel = (pEntry->ulFlags & HDFLAG_COLLAPSED) ? pEntry->bLevel + 1u : 999u;
            // Map and lines share the index j, which is how a window line is led back to its
            // entry.
            phdinf->pHeadMap[j] = (int16_t)i;
            if (pEntry->ulFlags & HDFLAG_FOUND) HighlightFoundHeading(j, paplnspig);
            j++;
        }
    }
    *pcHeadLines = j;
    cContentsLinesBuilt = j;
    SetTitleLine(pszContentsHeading);
    return 0;
}

int16_t ExpandCollapse(int16_t iOperation, hdinf *phdinf) {
    CHECK(phdinf);
    if (iOperation == EXPCOL_EXPANDALL || iOperation == EXPCOL_COLLAPSEALL) {
        for (uint16_t i = 0; i < phdinf->uscEntries; i++) {
            hdinfi *pEntry = &phdinf->phdinfi[i];
            if (pEntry->bType != HDTYPE_HEADING) continue;
            if (iOperation == EXPCOL_EXPANDALL)
                pEntry->ulFlags &= ~(uint32_t)HDFLAG_COLLAPSED;
            else
                pEntry->ulFlags |= HDFLAG_COLLAPSED;
        }
    } else if (iOperation == EXPCOL_EXPANDSECTION || iOperation == EXPCOL_COLLAPSESECTION) {
        // The heading of the cursor line; an empty contents has none.
        int16_t iLine = GetContentsSlw()->iCurLine;
        // The cursor line can lie outside what the last build produced, and the map is cleared and
        // used as uscEntries elements, so both limits are tested before it is read.
        if (iLine >= 0 && iLine < cContentsLinesBuilt && iLine < phdinf->uscEntries) {
            int16_t iEntry = phdinf->pHeadMap[iLine];
            if (iEntry >= 0 && iEntry < phdinf->uscEntries &&
                phdinf->phdinfi[iEntry].bType == HDTYPE_HEADING) {
                if (iOperation == EXPCOL_EXPANDSECTION)
                    phdinf->phdinfi[iEntry].ulFlags &= ~(uint32_t)HDFLAG_COLLAPSED;
                else
                    phdinf->phdinfi[iEntry].ulFlags |= HDFLAG_COLLAPSED;
            }
        }
    }
    SetRebuildContents(1);
    return 0;
}

void RevealHeading(hdinf *phdinf, int32_t liHeading) {
    CHECK(phdinf);
    CHECK(liHeading >= 0 && liHeading < phdinf->uscEntries);
    hdinfi *phdinfi = phdinf->phdinfi;
    phdinfi[liHeading].ulFlags &= ~(uint32_t)HDFLAG_COLLAPSED;
    uint8_t bLevel = phdinfi[liHeading].bLevel;
    // Walks back to the nearest heading of a lower level, the parent, then to that one's parent,
    // until level 0. With levels 0, 1, 1, 2 and liHeading 3, entries 2 and 0 are expanded; entry 1
    // is a sibling of the parent and keeps its state.
    for (int32_t i = liHeading - 1; i >= 0 && bLevel > 0; i--) {
        if (phdinfi[i].bType == HDTYPE_HEADING && phdinfi[i].bLevel < bLevel) {
            phdinfi[i].ulFlags &= ~(uint32_t)HDFLAG_COLLAPSED;
            bLevel = phdinfi[i].bLevel;
        }
    }
}

int16_t FindContentsLine(const hdinf *phdinf, int32_t liEntry) {
    if (!phdinf || !phdinf->pHeadMap) return -1;
    // A count from an earlier digest never reaches past this digest's map.
    int16_t cLines = cContentsLinesBuilt;
    if (cLines > phdinf->uscEntries) cLines = (int16_t)phdinf->uscEntries;
    // A heading under a collapsed one has no line, so the scan ends without a match.
    for (int16_t j = 0; j < cLines; j++)
        if (phdinf->pHeadMap[j] == liEntry) return j;
    return -1;
}
