// Text item formatting.
#include "vwrfmt.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "NEXTID.h"
#include "VWRLINSP.h"
#include "check.h"
#include "memalloc.h"
#include "vwrmatch.h"
#include "vwrregex.h"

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
    return (plnk->iParagraph == liParagraph && plnk->offLink < (int32_t)offParagraph + cchLine) ? 1
                                                                                                : 0;
}

// A line's length as the 16-bit link positions see it: a preformatted line may be longer.
static int16_t LineLength16(size_t cch) { return cch > INT16_MAX ? INT16_MAX : (int16_t)cch; }

namespace {

// The formatter's state while it fills the body lines of a text item: the arrays it stores
// into and what it marks, and the counts and places it keeps from line to line. The entry
// points make it from their callers' variables and give it back to them when they are done.
struct FmtState {
    hdinf *phdinf;
    bodylines *plines;
    const fmtmarks *pmarks;
    int16_t cBodyLines;          // the lines stored
    int16_t cLinksInTextItem;    // the links met in the text item so far
    uint16_t cxWidest;           // the widest line text
    int16_t iSelectedLinkLine;   // the line of the selected link, -1 none yet
    int32_t liSelectedLink;      // the number of the selected link in the text item, -1 none
};

// The paragraph being wrapped: its entry, and its next link record not yet placed (-1 none).
struct FmtParagraph {
    int32_t liParagraph;
    int32_t liLinkInfoItem;
    // The matches of a regular expression in the paragraph: start and end offsets, in order.
    std::vector<std::pair<int32_t, int32_t>> aHits = {};
};

// The items of one line, found text and links each in order of column.
struct LineItems {
    lnspi alnspiFound[MAX_LINE_ITEMS];
    int16_t cFound;
    lnspi alnspiLink[MAX_LINE_ITEMS];
    int16_t cLink;
    int32_t liLineFirstLink;   // the number of the first link that begins on the line, -1 none
};

// Found text: every match, overlapping ones included. The matcher may upper-case the text it
// searches, so it searches a copy.
void FindHits(const fmtmarks *pmarks, const char *pszLine, size_t cchLine, LineItems *pitems) {
    pitems->cFound = 0;
    const char *pszSearch = pmarks->pszSearch;
    if (!pszSearch || !pszSearch[0]) return;
    // A preformatted line may be longer than the 75 columns of a wrapped one.
    char szShort[MAX_LINE_TEXT + 1];
    std::string strLong;
    char *szScratch = szShort;
    if (cchLine > MAX_LINE_TEXT) {
        strLong.assign(pszLine, cchLine);
        szScratch = strLong.data();
    } else {
        memcpy(szShort, pszLine, cchLine + 1);
    }
    int16_t cbSearch = (int16_t)strlen(pszSearch);
    for (char *pszFrom = szScratch; *pszFrom && pitems->cFound < MAX_LINE_ITEMS;) {
        char *pszHit = MatchSearchString(pszFrom, pszSearch, pmarks->fCaseSensitive);
        if (!pszHit) break;
        lnspi *pItem = &pitems->alnspiFound[pitems->cFound++];
        memset(pItem, 0, sizeof *pItem);
        pItem->ulKind = LNSI_FOUND_TEXT;
        pItem->iColumn = (int16_t)(pszHit - szScratch + 1);
        pItem->cbItem = cbSearch;
        pItem->usAttr = pmarks->usFoundAttr;
        pszFrom = pszHit + 1;
    }
}

// Found text of a regular expression: the part of each of the paragraph's matches that lies on
// the line of cchLine characters that starts at offParagraph.
void PlaceExpressionHits(const fmtmarks *pmarks, const FmtParagraph &para, int16_t offParagraph,
                         size_t cchLine, LineItems *pitems) {
    pitems->cFound = 0;
    const int32_t offEnd = (int32_t)offParagraph + (int32_t)cchLine;
    for (const auto &hit : para.aHits) {
        if (hit.second <= offParagraph) continue;
        if (hit.first >= offEnd || pitems->cFound >= MAX_LINE_ITEMS) break;
        int32_t offStart = hit.first > offParagraph ? hit.first : offParagraph;
        int32_t offStop = hit.second < offEnd ? hit.second : offEnd;
        if (offStop <= offStart) continue;   // the empty line that closes a paragraph
        lnspi *pItem = &pitems->alnspiFound[pitems->cFound++];
        memset(pItem, 0, sizeof *pItem);
        pItem->ulKind = LNSI_FOUND_TEXT;
        pItem->iColumn = (int16_t)(offStart - offParagraph + 1);
        pItem->cbItem = (int16_t)(offStop - offStart);
        pItem->usAttr = pmarks->usFoundAttr;
    }
}

bool TakeExpressionHit(void *pv, size_t off, size_t cb) {
    static_cast<FmtParagraph *>(pv)->aHits.push_back({(int32_t)off, (int32_t)(off + cb)});
    return true;
}

// The item of link plnk, number k of the text item, on the line that starts at offParagraph.
// Past the room of the line the link is counted but gets no item.
void AddLinkItem(FmtState &st, const lnkinfi *plnk, int16_t k, int16_t offParagraph,
                 LineItems *pitems) {
    bool fSelected = k == st.liSelectedLink;
    if (fSelected) st.iSelectedLinkLine = st.cBodyLines;
    if (pitems->cLink >= MAX_LINE_ITEMS) return;
    lnspi *pItem = &pitems->alnspiLink[pitems->cLink++];
    memset(pItem, 0, sizeof *pItem);
    pItem->ulKind = LNSI_LINK;
    pItem->iColumn = (int16_t)(plnk->offLink - offParagraph + 1);
    pItem->cbItem = plnk->cbLink;
    pItem->usAttr = fSelected ? st.pmarks->usSelectedLinkAttr : st.pmarks->usLinkAttr;
    // The identifier slot of a damaged file need not hold its terminator.
    memcpy(pItem->szTargetId, plnk->szTargetId, HEADID_SIZE - 1);
    pItem->szTargetId[HEADID_SIZE - 1] = '\0';
}

// Links that begin on the line, in link order; the first link met selects link 0 when none
// is selected yet.
void PlaceLinks(FmtState &st, FmtParagraph &para, int16_t offParagraph, size_t cchLine,
                LineItems *pitems) {
    pitems->cLink = 0;
    pitems->liLineFirstLink = -1;
    if (para.liLinkInfoItem < 0) return;
    if (st.liSelectedLink == -1) st.liSelectedLink = 0;
    while (IsLinkInLine(para.liLinkInfoItem, para.liParagraph, offParagraph, LineLength16(cchLine),
                        st.phdinf)) {
        int16_t k = st.cLinksInTextItem++;
        if (pitems->liLineFirstLink < 0) pitems->liLineFirstLink = k;
        AddLinkItem(st, &st.phdinf->plnkinfi[para.liLinkInfoItem], k, offParagraph, pitems);
        para.liLinkInfoItem++;
    }
}

// One group with both kinds in order of column, found text first at equal columns.
lnspig *MergedGroup(const LineItems &items) {
    lnspig *plnspig = NewSpecialGroup((int16_t)(items.cFound + items.cLink));
    plnspig->lReserved = 0;
    plnspig->liLineFirstLink = items.liLineFirstLink;
    int16_t iFound = 0, iLink = 0, iItem = 0;
    while (iFound < items.cFound || iLink < items.cLink) {
        if (iLink >= items.cLink || (iFound < items.cFound && items.alnspiFound[iFound].iColumn <=
                                                                  items.alnspiLink[iLink].iColumn))
            plnspig->aItems[iItem++] = items.alnspiFound[iFound++];
        else
            plnspig->aItems[iItem++] = items.alnspiLink[iLink++];
    }
    return plnspig;
}

// Room for line iLine in the arrays of *plines: arrays twice as large (at least 64 lines, at
// most MAX_BODY_LINES) take the place of the old ones when it lies past them. False when the
// text has as many lines as a list shows.
bool RoomForLine(bodylines *plines, int16_t iLine) {
    if (iLine < plines->cCapacity) return true;
    if (plines->cCapacity >= MAX_BODY_LINES) return false;
    int32_t cNew = plines->cCapacity < 32 ? 64 : 2 * (int32_t)plines->cCapacity;
    if (cNew > MAX_BODY_LINES) cNew = MAX_BODY_LINES;
    char **ppszNew =
        static_cast<char **>(MemAlloc((uint32_t)cNew * sizeof(char *), "vwrfmt body line array"));
    lnspig **papNew = static_cast<lnspig **>(
        MemAlloc((uint32_t)cNew * sizeof(lnspig *), "vwrfmt body group array"));
    if (plines->cCapacity > 0) {
        memcpy(ppszNew, plines->ppszLines, (size_t)plines->cCapacity * sizeof(char *));
        memcpy(papNew, plines->paplnspig, (size_t)plines->cCapacity * sizeof(lnspig *));
    }
    FreeBodyLineArrays(plines);
    *plines = {ppszNew, papNew, (int16_t)cNew};
    return true;
}

// Stores the line text pszNewLine, which starts at offParagraph in the paragraph, as the next
// body line with its group. False when the text has its most lines and nothing was stored.
bool StoreBodyLine(FmtState &st, FmtParagraph &para, const char *pszNewLine, int16_t offParagraph) {
    int16_t iLine = st.cBodyLines;
    CHECK(iLine >= 0);
    if (!RoomForLine(st.plines, iLine)) return false;
    char **ppszBodyLines = st.plines->ppszLines;
    lnspig **paplnspigSpecialGroups = st.plines->paplnspig;
    CHECK(!ppszBodyLines[iLine] && !paplnspigSpecialGroups[iLine]);
    size_t cchLine = strlen(pszNewLine);
    CHECK(cchLine <= UINT16_MAX);   // a preformatted line may be longer than 75

    char *pszStored = static_cast<char *>(MemAlloc((uint32_t)cchLine + 2, "vwrfmt body line"));
    pszStored[0] = ' ';
    memcpy(pszStored + 1, pszNewLine, cchLine + 1);
    ppszBodyLines[iLine] = pszStored;

    LineItems items;
    if (st.pmarks->pexpr)
        PlaceExpressionHits(st.pmarks, para, offParagraph, cchLine, &items);
    else
        FindHits(st.pmarks, pszNewLine, cchLine, &items);
    PlaceLinks(st, para, offParagraph, cchLine, &items);
    if (items.cFound + items.cLink > 0) paplnspigSpecialGroups[iLine] = MergedGroup(items);
    st.cBodyLines++;
    return true;
}

}   // namespace

void FreeBodyLineArrays(bodylines *plines) {
    CHECK(plines);
    if (plines->ppszLines) MemFree(plines->ppszLines);
    if (plines->paplnspig) MemFree(plines->paplnspig);
    *plines = {nullptr, nullptr, 0};
}

int16_t AddBodyLine(char **ppszBodyLines, lnspig **paplnspigSpecialGroups, int16_t *piBodyLines,
                    const char *pszNewLine, hdinf *phdinf, int32_t liParagraph,
                    const int16_t *poffParagraph, int32_t *pliLinkInfoItem,
                    int16_t *pcLinksInTextItem, int16_t *piSelectedLinkLine, const fmtmarks *pmarks,
                    int32_t *pliSelectedLink) {
    CHECK(ppszBodyLines && paplnspigSpecialGroups && piBodyLines && pszNewLine && phdinf);
    CHECK(poffParagraph && pliLinkInfoItem && pcLinksInTextItem && piSelectedLinkLine);
    CHECK(pmarks && pliSelectedLink);
    bodylines lines = {ppszBodyLines, paplnspigSpecialGroups, MAX_BODY_LINES};
    FmtState st = {
        phdinf,          &lines, pmarks, *piBodyLines, *pcLinksInTextItem, 0, *piSelectedLinkLine,
        *pliSelectedLink};
    FmtParagraph para = {liParagraph, *pliLinkInfoItem};
    bool fStored = StoreBodyLine(st, para, pszNewLine, *poffParagraph);
    *piBodyLines = st.cBodyLines;
    *pliLinkInfoItem = para.liLinkInfoItem;
    *pcLinksInTextItem = st.cLinksInTextItem;
    *piSelectedLinkLine = st.iSelectedLinkLine;
    *pliSelectedLink = st.liSelectedLink;
    return fStored ? 1 : 0;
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
// result of fnLine stops the wrapping; the result is then false. With fWhole (a preformatted
// paragraph) only line feeds end lines, however long a line is; the lines are otherwise
// those of the same text wrapped, so a text whose lines fit looks the same either way.
template <class FnLine>
static bool WrapLines(char *pszInputText, bool fWhole, FnLine fnLine) {
    size_t cchRemaining = strlen(pszInputText);
    const size_t cchRoom = fWhole ? cchRemaining + 1 : size_t{MAX_LINE_TEXT};
    char szFlowed[MAX_LINE_TEXT + 2];
    std::vector<char> vchWhole(fWhole ? cchRoom + 2 : 0);
    char *szLine = fWhole ? vchWhole.data() : szFlowed;
    size_t cchLine = 0;
    szLine[0] = '\0';
    int32_t lOffParagraph = 0;
    int32_t cTaken = 0;
    char *pszRemaining = pszInputText;

    while (cchRemaining > 0) {
        size_t n = cchRemaining > cchRoom ? (size_t)FindLineBreak(MAX_LINE_TEXT, pszRemaining)
                                          : cchRemaining;
        // A line feed within the line ends it, shown as a blank.
        char *pchFeed = static_cast<char *>(memchr(pszRemaining, '\n', n));
        if (pchFeed) {
            *pchFeed = ' ';
            n = (size_t)(pchFeed - pszRemaining + 1);
        }
        // A single white-space character at the start of a line is not shown.
        if (IsWhite(pszRemaining[0]) && !IsWhite(pszRemaining[1])) {
            pszRemaining++;
            cchRemaining--;
            n--;
            lOffParagraph++;
        }
        CHECK(cchLine + n <= cchRoom);
        memcpy(szLine + cchLine, pszRemaining, n);
        cchLine += n;
        szLine[cchLine] = '\0';
        pszRemaining += n;
        cchRemaining -= n;
        cTaken += (int32_t)n;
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

int16_t IsPreformattedParagraph(const hdinf *phdinf, int32_t liParagraph) {
    CHECK(phdinf);
    if (!phdinf->phdinfi || liParagraph < 0 || liParagraph >= phdinf->uscEntries) return 0;
    return (phdinf->phdinfi[liParagraph].ulFlags & HDFLAG_PREFORMATTED) ? 1 : 0;
}

// Wraps pszInputText into stored lines from the paragraph's first link (para.liLinkInfoItem).
static int16_t WrapParagraph(FmtState &st, FmtParagraph para, char *pszInputText) {
    bool fComplete =
        WrapLines(pszInputText, IsPreformattedParagraph(st.phdinf, para.liParagraph) != 0,
                  [&](const char *pszLine, size_t cchLine, int16_t offParagraph) {
                      RaiseWidest(&st.cxWidest, cchLine);
                      return StoreBodyLine(st, para, pszLine, offParagraph);
                  });
    return fComplete ? FMT_COMPLETE : FMT_TRUNCATED;
}

static int16_t FormatParagraphInto(FmtState &st, int32_t liParagraph, char *pszInputText) {
    FmtParagraph para = {liParagraph, FindFirstLinkOfParagraph(st.phdinf, liParagraph)};
    // An expression is matched over the paragraph before the wrapping changes its line feeds.
    const fmtmarks *pmarks = st.pmarks;
    if (pmarks->pexpr && pmarks->pszSearch && pmarks->pszSearch[0])
        ExpressionHits(pmarks->pexpr, pszInputText, strlen(pszInputText), false, TakeExpressionHit,
                       &para);
    return WrapParagraph(st, para, pszInputText);
}

int16_t FormatParagraph(hdinf *phdinf, int32_t liParagraph, char **ppszBodyLines,
                        lnspig **paplnspigSpecialGroups, int16_t *piBodyLines, char *pszInputText,
                        int16_t *pcLinksInTextItem, uint16_t *pcxWidest,
                        int16_t *piSelectedLinkLine, const fmtmarks *pmarks,
                        int32_t *pliSelectedLink) {
    CHECK(phdinf && ppszBodyLines && paplnspigSpecialGroups && piBodyLines && pszInputText);
    CHECK(pcLinksInTextItem && pcxWidest && piSelectedLinkLine && pmarks && pliSelectedLink);
    CHECK(liParagraph >= 0);
    bodylines lines = {ppszBodyLines, paplnspigSpecialGroups, MAX_BODY_LINES};
    FmtState st = {phdinf,
                   &lines,
                   pmarks,
                   *piBodyLines,
                   *pcLinksInTextItem,
                   *pcxWidest,
                   *piSelectedLinkLine,
                   *pliSelectedLink};
    int16_t iResult = FormatParagraphInto(st, liParagraph, pszInputText);
    *piBodyLines = st.cBodyLines;
    *pcLinksInTextItem = st.cLinksInTextItem;
    *pcxWidest = st.cxWidest;
    *piSelectedLinkLine = st.iSelectedLinkLine;
    *pliSelectedLink = st.liSelectedLink;
    return iResult;
}

int32_t WrapParagraphLines(const hdinf *phdinf, int32_t liParagraph, char *pszInputText,
                           PFN_WRAPPEDLINE pfnLine, void *pvContext) {
    CHECK(phdinf && pszInputText && pfnLine);
    CHECK(liParagraph >= 0);
    int32_t liLink = FindFirstLinkOfParagraph(phdinf, liParagraph);
    int32_t cLines = 0;
    const bool fWhole = IsPreformattedParagraph(phdinf, liParagraph) != 0;
    WrapLines(pszInputText, fWhole, [&](const char *pszLine, size_t cchLine, int16_t offParagraph) {
        // The links that begin on the line, as AddBodyLine places them.
        int32_t cLinks = 0;
        if (liLink >= 0) {
            while (IsLinkInLine(liLink, liParagraph, offParagraph, LineLength16(cchLine), phdinf)) {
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

// The first paragraph entry of the text of heading liHeading, or -1 when it has none: the
// text of a heading ends at the next heading entry, and a paragraph beyond it belongs to
// another heading.
static int32_t FirstParagraphOfHeading(hdinf *phdinf, int32_t liHeading) {
    int32_t i = NextId(phdinf, (int16_t)liHeading, HDTYPE_PARAGRAPH, 0, 0);
    for (int32_t j = liHeading + 1; i >= 0 && j < i; j++)
        if (phdinf->phdinfi[j].bType == HDTYPE_HEADING) return -1;
    return i;
}

// The text item of heading liHeading into st, its paragraphs read into pszTextItem.
static int16_t FormatTextItemInto(FmtState &st, FILE *fIn, int32_t liHeading, char *pszTextItem,
                                  uint16_t cbTextItem) {
    hdinf *phdinf = st.phdinf;
    int32_t i = FirstParagraphOfHeading(phdinf, liHeading);
    if (i < 0) {
        pszTextItem[0] = '\0';
        return WrapParagraph(st, FmtParagraph{-1, -1}, pszTextItem);
    }
    do {
        ReadText(fIn, pszTextItem, cbTextItem, phdinf, i, 0, 0);
        if (FormatParagraphInto(st, i, pszTextItem) == FMT_TRUNCATED) return FMT_TRUNCATED;
        i++;
    } while (i < phdinf->uscEntries && phdinf->phdinfi[i].bType == HDTYPE_PARAGRAPH);
    return FMT_COMPLETE;
}

int16_t FormatTextItemLines(FILE *fIn, hdinf *phdinf, int32_t liSelectedLine, char *pszTextItem,
                            uint16_t cbTextItem, bodylines *plines, int16_t *pcBodyLines,
                            uint16_t *pcxWidest, int16_t *piSelectedLinkLine,
                            const fmtmarks *pmarks, int32_t *pliSelectedLink) {
    CHECK(fIn && phdinf && pszTextItem && cbTextItem > 0 && plines && pcBodyLines);
    CHECK(pcxWidest && piSelectedLinkLine && pmarks && pliSelectedLink);
    CHECK(liSelectedLine >= 0 && liSelectedLine < phdinf->uscEntries);
    CHECK(plines->cCapacity >= 0 && plines->cCapacity <= MAX_BODY_LINES);
    CHECK(plines->cCapacity == 0 || (plines->ppszLines && plines->paplnspig));
    FmtState st = {phdinf, plines, pmarks, 0, 0, *pcxWidest, -1, *pliSelectedLink};
    int16_t iResult = FormatTextItemInto(st, fIn, liSelectedLine, pszTextItem, cbTextItem);
    *pcBodyLines = st.cBodyLines;
    *pcxWidest = st.cxWidest;
    *piSelectedLinkLine = st.iSelectedLinkLine;
    *pliSelectedLink = st.liSelectedLink;
    return iResult;
}

int16_t FormatTextItem(FILE *fIn, hdinf *phdinf, int32_t liSelectedLine, char *pszTextItem,
                       uint16_t cbTextItem, char **ppszLines, int16_t *pcBodyLines,
                       lnspig **paplnspigText, uint16_t *pcxWidest, int16_t *piSelectedLinkLine,
                       const fmtmarks *pmarks, int32_t *pliSelectedLink) {
    CHECK(ppszLines && paplnspigText);
    // Arrays with room for every line a text may have never grow.
    bodylines lines = {ppszLines, paplnspigText, MAX_BODY_LINES};
    return FormatTextItemLines(fIn, phdinf, liSelectedLine, pszTextItem, cbTextItem, &lines,
                               pcBodyLines, pcxWidest, piSelectedLinkLine, pmarks, pliSelectedLink);
}
