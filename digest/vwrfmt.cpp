// Text item formatting.
#include "vwrfmt.h"

#include <cstring>

#include "NEXTID.h"
#include "VWRLINSP.h"
#include "check.h"
#include "memalloc.h"
#include "vwrmatch.h"

static bool IsWhite(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

int16_t FindLineBreak(int16_t r, const char *pszRawLinePos) {
    CHECK(pszRawLinePos);
    CHECK(r > 0);
    for (int16_t p = r; p >= 1; p--) {
        if (IsWhite(pszRawLinePos[p])) return p == r ? r : (int16_t)(p + 1);
    }
    return r;
}

int32_t FindFirstLinkOfParagraph(const hdinf *phdinf, int32_t liParagraph) {
    CHECK(phdinf);
    if (phdinf->lcLinks <= 0 || !phdinf->plnkinfi) return -1;
    for (int32_t li = 0; li < phdinf->lcLinks; li++)
        if (phdinf->plnkinfi[li].iParagraph == liParagraph) return li;
    return -1;
}

int16_t IsLinkInLine(int32_t liLink, int32_t liParagraph, int16_t offParagraph, int16_t cchLine,
                     const hdinf *phdinf) {
    CHECK(phdinf);
    if (liLink < 0 || liLink >= phdinf->lcLinks || !phdinf->plnkinfi) return 0;
    const lnkinfi *plnk = &phdinf->plnkinfi[liLink];
    // In full width: the end of a line of a paragraph longer than 32767 characters does not
    // wrap round to a negative position.
    return (plnk->iParagraph == liParagraph && plnk->offLink < (int32_t)offParagraph + cchLine)
               ? 1
               : 0;
}

int16_t AddBodyLine(char **ppszBodyLines, lnspig **paplnspigSpecialGroups, int16_t *piBodyLines,
                    const char *pszNewLine, hdinf *phdinf, int32_t liParagraph,
                    const int16_t *poffParagraph, int32_t *pliLinkInfoItem,
                    int16_t *pcLinksInTextItem, int16_t *piSelectedLinkLine,
                    const fmtmarks *pmarks, int32_t *pliSelectedLink) {
    CHECK(ppszBodyLines && paplnspigSpecialGroups && piBodyLines && pszNewLine && phdinf);
    CHECK(poffParagraph && pliLinkInfoItem && pcLinksInTextItem && piSelectedLinkLine);
    CHECK(pmarks && pliSelectedLink);
    int16_t iLine = *piBodyLines;
    CHECK(iLine >= 0);
    if (iLine >= MAX_BODY_LINES) return 0;
    CHECK(!ppszBodyLines[iLine] && !paplnspigSpecialGroups[iLine]);
    size_t cchLine = strlen(pszNewLine);
    CHECK(cchLine <= MAX_LINE_TEXT);

    char *pszStored = static_cast<char *>(MemAlloc((uint32_t)cchLine + 2, "vwrfmt body line"));
    pszStored[0] = ' ';
    memcpy(pszStored + 1, pszNewLine, cchLine + 1);
    ppszBodyLines[iLine] = pszStored;

    // Found text: every match, overlapping ones included. The matcher may upper-case the text
    // it searches, so it searches a copy.
    lnspi alnspiFound[MAX_LINE_ITEMS];
    int16_t cFound = 0;
    const char *pszSearch = pmarks->pszSearch;
    if (pszSearch && pszSearch[0]) {
        char szScratch[MAX_LINE_TEXT + 1];
        memcpy(szScratch, pszNewLine, cchLine + 1);
        int16_t cbSearch = (int16_t)strlen(pszSearch);
        for (char *pszFrom = szScratch; *pszFrom && cFound < MAX_LINE_ITEMS;) {
            char *pszHit = MatchSearchString(pszFrom, pszSearch, pmarks->fCaseSensitive);
            if (!pszHit) break;
            lnspi *pItem = &alnspiFound[cFound++];
            memset(pItem, 0, sizeof *pItem);
            pItem->ulKind = LNSI_FOUND_TEXT;
            pItem->iColumn = (int16_t)(pszHit - szScratch + 1);
            pItem->cbItem = cbSearch;
            pItem->usAttr = pmarks->usFoundAttr;
            pszFrom = pszHit + 1;
        }
    }

    // Links that begin on this line, in link order.
    lnspi alnspiLink[MAX_LINE_ITEMS];
    int16_t cLink = 0;
    int32_t liLineFirstLink = -1;
    if (*pliLinkInfoItem >= 0) {
        if (*pliSelectedLink == -1) *pliSelectedLink = 0;
        while (IsLinkInLine(*pliLinkInfoItem, liParagraph, *poffParagraph, (int16_t)cchLine,
                            phdinf)) {
            const lnkinfi *plnk = &phdinf->plnkinfi[*pliLinkInfoItem];
            int16_t k = (*pcLinksInTextItem)++;
            if (liLineFirstLink < 0) liLineFirstLink = k;
            bool fSelected = k == *pliSelectedLink;
            if (fSelected) *piSelectedLinkLine = iLine;
            if (cLink < MAX_LINE_ITEMS) {
                lnspi *pItem = &alnspiLink[cLink++];
                memset(pItem, 0, sizeof *pItem);
                pItem->ulKind = LNSI_LINK;
                pItem->iColumn = (int16_t)(plnk->offLink - *poffParagraph + 1);
                pItem->cbItem = plnk->cbLink;
                pItem->usAttr = fSelected ? pmarks->usSelectedLinkAttr : pmarks->usLinkAttr;
                // The identifier slot of a damaged file need not hold its terminator.
                memcpy(pItem->szTargetId, plnk->szTargetId, HEADID_SIZE - 1);
                pItem->szTargetId[HEADID_SIZE - 1] = '\0';
            }
            (*pliLinkInfoItem)++;
        }
    }

    // One group with both kinds in order of column, found text first at equal columns.
    if (cFound + cLink > 0) {
        lnspig *plnspig = NewSpecialGroup((int16_t)(cFound + cLink));
        plnspig->lReserved = 0;
        plnspig->liLineFirstLink = liLineFirstLink;
        int16_t iFound = 0, iLink = 0, iItem = 0;
        while (iFound < cFound || iLink < cLink) {
            if (iLink >= cLink ||
                (iFound < cFound && alnspiFound[iFound].iColumn <= alnspiLink[iLink].iColumn))
                plnspig->aItems[iItem++] = alnspiFound[iFound++];
            else
                plnspig->aItems[iItem++] = alnspiLink[iLink++];
        }
        paplnspigSpecialGroups[iLine] = plnspig;
    }
    (*piBodyLines)++;
    return 1;
}

static void RaiseWidest(uint16_t *pcxWidest, size_t cch) {
    if (cch > *pcxWidest) *pcxWidest = (uint16_t)cch;
}

// A position in a paragraph as the 16-bit link positions see it: past 32767 none reaches.
static int16_t Position16(int32_t lOff) { return lOff > INT16_MAX ? INT16_MAX : (int16_t)lOff; }

// The one wrapping of a paragraph into display lines. pszInputText (changed: a line feed that
// ends a line becomes a blank) is cut into line texts of at most 75 characters, and
// fnLine(pszLine, cchLine, offParagraph) is called for each, the closing empty line included;
// offParagraph is the position in the paragraph of the line's first character. A false
// result of fnLine stops the wrapping; the result is then false.
template <class FnLine>
static bool WrapLines(char *pszInputText, FnLine fnLine) {
    char szLine[MAX_LINE_TEXT + 1];
    size_t cchLine = 0;
    szLine[0] = '\0';
    int32_t lOffParagraph = 0;
    int16_t cTaken = 0;
    char *pszRemaining = pszInputText;
    size_t cchRemaining = strlen(pszInputText);

    while (cchRemaining > 0) {
        int16_t n = cchRemaining > MAX_LINE_TEXT ? FindLineBreak(MAX_LINE_TEXT, pszRemaining)
                                                 : (int16_t)cchRemaining;
        // A line feed within the line ends it, shown as a blank.
        char *pchFeed = static_cast<char *>(memchr(pszRemaining, '\n', (size_t)n));
        if (pchFeed) {
            *pchFeed = ' ';
            n = (int16_t)(pchFeed - pszRemaining + 1);
        }
        // A single white-space character at the start of a line is not shown.
        if (IsWhite(pszRemaining[0]) && !IsWhite(pszRemaining[1])) {
            pszRemaining++;
            cchRemaining--;
            n--;
            lOffParagraph++;
        }
        CHECK(cchLine + (size_t)n <= MAX_LINE_TEXT);
        memcpy(szLine + cchLine, pszRemaining, (size_t)n);
        cchLine += (size_t)n;
        szLine[cchLine] = '\0';
        pszRemaining += n;
        cchRemaining -= (size_t)n;
        cTaken = (int16_t)(cTaken + n);
        if (cchRemaining > 0) {
            if (!fnLine(szLine, cchLine, Position16(lOffParagraph))) return false;
            lOffParagraph += cTaken;
            cTaken = 0;
            cchLine = 0;
            szLine[0] = '\0';
        } else if (cchLine < MAX_LINE_TEXT) {
            szLine[cchLine++] = ' ';
            szLine[cchLine] = '\0';
        }
    }
    return fnLine(szLine, cchLine, Position16(lOffParagraph)) &&
           fnLine("", 0, Position16(lOffParagraph));
}

// Wraps pszInputText into stored lines; liLinkInfoItem is the paragraph's first link, or -1.
static int16_t WrapParagraph(hdinf *phdinf, int32_t liParagraph, int32_t liLinkInfoItem,
                             char **ppszBodyLines, lnspig **paplnspigSpecialGroups,
                             int16_t *piBodyLines, char *pszInputText, int16_t *pcLinksInTextItem,
                             uint16_t *pcxWidest, int16_t *piSelectedLinkLine,
                             const fmtmarks *pmarks, int32_t *pliSelectedLink) {
    bool fComplete =
        WrapLines(pszInputText, [&](const char *pszLine, size_t cchLine, int16_t offParagraph) {
            RaiseWidest(pcxWidest, cchLine);
            return AddBodyLine(ppszBodyLines, paplnspigSpecialGroups, piBodyLines, pszLine, phdinf,
                               liParagraph, &offParagraph, &liLinkInfoItem, pcLinksInTextItem,
                               piSelectedLinkLine, pmarks, pliSelectedLink) != 0;
        });
    return fComplete ? FMT_COMPLETE : FMT_TRUNCATED;
}

int16_t FormatParagraph(hdinf *phdinf, int32_t liParagraph, char **ppszBodyLines,
                        lnspig **paplnspigSpecialGroups, int16_t *piBodyLines,
                        char *pszInputText, int16_t *pcLinksInTextItem, uint16_t *pcxWidest,
                        int16_t *piSelectedLinkLine, const fmtmarks *pmarks,
                        int32_t *pliSelectedLink) {
    CHECK(phdinf && ppszBodyLines && paplnspigSpecialGroups && piBodyLines && pszInputText);
    CHECK(pcLinksInTextItem && pcxWidest && piSelectedLinkLine && pmarks && pliSelectedLink);
    CHECK(liParagraph >= 0);
    return WrapParagraph(phdinf, liParagraph, FindFirstLinkOfParagraph(phdinf, liParagraph),
                         ppszBodyLines, paplnspigSpecialGroups, piBodyLines, pszInputText,
                         pcLinksInTextItem, pcxWidest, piSelectedLinkLine, pmarks,
                         pliSelectedLink);
}

int32_t WrapParagraphLines(const hdinf *phdinf, int32_t liParagraph, char *pszInputText,
                           PFN_WRAPPEDLINE pfnLine, void *pvContext) {
    CHECK(phdinf && pszInputText && pfnLine);
    CHECK(liParagraph >= 0);
    int32_t liLink = FindFirstLinkOfParagraph(phdinf, liParagraph);
    int32_t cLines = 0;
    WrapLines(pszInputText, [&](const char *pszLine, size_t cchLine, int16_t offParagraph) {
        // The links that begin on the line, as AddBodyLine places them.
        int32_t cLinks = 0;
        if (liLink >= 0) {
            while (IsLinkInLine(liLink, liParagraph, offParagraph, (int16_t)cchLine, phdinf)) {
                liLink++;
                cLinks++;
            }
        }
        pfnLine(pvContext, pszLine, cLinks);
        cLines++;
        return true;
    });
    return cLines;
}

int16_t FormatTextItem(FILE *fIn, hdinf *phdinf, int32_t liSelectedLine, char *pszTextItem,
                       uint16_t cbTextItem, char **ppszLines, int16_t *pcBodyLines,
                       lnspig **paplnspigText, uint16_t *pcxWidest, int16_t *piSelectedLinkLine,
                       const fmtmarks *pmarks, int32_t *pliSelectedLink) {
    CHECK(fIn && phdinf && pszTextItem && cbTextItem > 0 && ppszLines && pcBodyLines);
    CHECK(paplnspigText && pcxWidest && piSelectedLinkLine && pmarks && pliSelectedLink);
    CHECK(liSelectedLine >= 0 && liSelectedLine < phdinf->uscEntries);
    *piSelectedLinkLine = -1;
    int16_t cLinksInTextItem = 0;
    *pcBodyLines = 0;

    int32_t i = NextId(phdinf, (int16_t)liSelectedLine, HDTYPE_PARAGRAPH, 0, 0);
    // The text of a heading ends at the next heading entry: a paragraph beyond it belongs
    // to another heading.
    for (int32_t j = liSelectedLine + 1; i >= 0 && j < i; j++)
        if (phdinf->phdinfi[j].bType == HDTYPE_HEADING) i = -1;
    if (i < 0) {
        pszTextItem[0] = '\0';
        return WrapParagraph(phdinf, -1, -1, ppszLines, paplnspigText, pcBodyLines, pszTextItem,
                             &cLinksInTextItem, pcxWidest, piSelectedLinkLine, pmarks,
                             pliSelectedLink);
    }
    do {
        ReadText(fIn, pszTextItem, cbTextItem, phdinf, i, 0, 0);
        if (FormatParagraph(phdinf, i, ppszLines, paplnspigText, pcBodyLines, pszTextItem,
                            &cLinksInTextItem, pcxWidest, piSelectedLinkLine, pmarks,
                            pliSelectedLink) == FMT_TRUNCATED)
            return FMT_TRUNCATED;
        i++;
    } while (i < phdinf->uscEntries && phdinf->phdinfi[i].bType == HDTYPE_PARAGRAPH);
    return FMT_COMPLETE;
}
