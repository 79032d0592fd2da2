// The search string and the Search dialog.
#include "VWRSRCH.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "PPSTRING.h"
#include "VWRDLG.h"
#include "check.h"
#include "memalloc.h"
#include "NEXTID.h"
#include "vwrcache.h"
#include "vwrcmd.h"
#include "vwrerror.h"
#include "vwrfmt.h"
#include "vwrgroups.h"
#include "VWRLINSP.h"
#include "vwrregex.h"

void SetSearchString(VWRCTX *pctx, const char *psz) {
    CHECK(psz);
    char *szSearch = pctx->szSearch;
    size_t cch = strnlen(psz, sizeof pctx->szSearch - 1);
    memset(szSearch, 0, sizeof pctx->szSearch);
    memcpy(szSearch, psz, cch);
}

int16_t IsCaseSensitive(const VWRCTX *pctx) { return pctx->szCaseSensitive[0] == 'Y' ? 1 : 0; }

void SetCaseOption(VWRCTX *pctx, const char *psz) {
    CHECK(psz);
    pctx->szCaseSensitive[0] = psz[0];
    pctx->szCaseSensitive[1] = '\0';
}

int16_t IsRegexSearch(const VWRCTX *pctx) { return pctx->szRegex[0] == 'Y' ? 1 : 0; }

void SetRegexOption(VWRCTX *pctx, const char *psz) {
    CHECK(psz);
    pctx->szRegex[0] = psz[0];
    pctx->szRegex[1] = '\0';
}

int16_t SearchMatchOptions(const VWRCTX *pctx) {
    return (int16_t)((IsCaseSensitive(pctx) ? SEARCH_CASE : 0) |
                     (IsRegexSearch(pctx) ? SEARCH_REGEX : 0));
}

const srchexpr *SearchExpressionInForce(const VWRCTX *pctx) {
    return pctx->szSearch[0] && IsRegexSearch(pctx) ? pctx->pexprSearch : nullptr;
}

const char *SearchHitsStatus(const VWRCTX *pctx) {
    return pctx->szSearch[0] && pctx->szHitsStatus[0] ? pctx->szHitsStatus : nullptr;
}

// The expression of the search and the count of its hits go with the string they came from.
static void ForgetSearchResult(VWRCTX *pctx) {
    FreeSearchExpression(pctx->pexprSearch);
    pctx->pexprSearch = nullptr;
    pctx->szHitsStatus[0] = '\0';
}

void ClearSearch(VWRCTX *pctx, hdinf *phdinf) {
    ClearFoundFlags(phdinf);
    memset(pctx->szSearch, 0, sizeof pctx->szSearch);
    ForgetSearchResult(pctx);
}

bool SearchStringAccepted(VWRCTX *pctx, const char *pszSearch, int16_t fsMatch) {
    CHECK(pszSearch);
    if (!(fsMatch & SEARCH_REGEX) || pszSearch[0] == '\0') return true;
    std::string strError;
    srchexpr *pexpr = CompileSearchExpression(pszSearch, fsMatch & SEARCH_CASE, &strError);
    if (pexpr) {
        FreeSearchExpression(pexpr);
        return true;
    }
    std::string strMsg = "The regular expression is not valid: " + strError;
    ShowError(pctx, strMsg.c_str());
    return false;
}

// "N hits in M headings", with "hit" and "heading" for one.
static void CountHitsForStatus(VWRCTX *pctx, const srchstats &stats) {
    snprintf(pctx->szHitsStatus, sizeof pctx->szHitsStatus, "%lld hit%s in %d heading%s",
             (long long)stats.lcMatches, stats.lcMatches == 1 ? "" : "s", (int)stats.lcHeadings,
             stats.lcHeadings == 1 ? "" : "s");
}

int32_t SearchLoadedDigest(VWRCTX *pctx, FILE *fIn, hdinf *phdinf, int32_t *pliFirstFound) {
    CHECK(pctx && fIn && phdinf);
    ForgetSearchResult(pctx);
    if (pliFirstFound) *pliFirstFound = -1;
    if (pctx->szSearch[0] == '\0') return 0;
    const int16_t fsMatch = SearchMatchOptions(pctx);
    if (fsMatch & SEARCH_REGEX)
        pctx->pexprSearch = CompileSearchExpression(pctx->szSearch, fsMatch & SEARCH_CASE, nullptr);
    srchstats stats{};
    // A large digest's paragraphs are read from its search text in the cache once its first
    // search has written it.
    const std::string strTextPath =
        SearchTextPath(CacheDirectory(CacheWhereOfEnvironment()), fileno(fIn));
    // A signal stops the search at once; the next key wait ends the program by it.
    int32_t lcHits =
        SearchDigest(fIn, phdinf, pctx->szSearch, fsMatch, pliFirstFound, RHPsignalword(), &stats,
                     strTextPath.empty() ? nullptr : strTextPath.c_str());
    if (lcHits > 0) CountHitsForStatus(pctx, stats);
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
    RHPflush(hRHP);   // shown while the search runs: it reads no keys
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
// button rows) whether or not there is a mouse.
static void DrawNothingFound(VWRCTX *pctx) {
    HRHP hRHP = pctx->hRHP;
    VWRPSRCH &srch = pctx->layout.srch;
    FCB &fSCHNOMCH = srch.fSCHNOMCH, &fSCHNOFND = srch.fSCHNOFND;
    FKA &fkaNoMatch = srch.fkaNoMatch;
    // clang-format off
    CHECK_MSG(RHPafd(hRHP, &fSCHNOMCH, FOVER) == 0, "! RHPafd (hRHP, &fSCHNOMCH, FOVER)");
    CHECK_MSG(RHPafd(hRHP, &fSCHNOFND, FOVER) == 0, "! RHPafd (hRHP, &fSCHNOFND, FOVER)");
    fkaNoMatch.usMask = 1;
    CHECK_MSG(RHPfkaapply(hRHP, &fkaNoMatch) == 0, "! RHPfkaapply (hRHP, &fkaNoMatch)");
    // clang-format on
    RHPupdate(hRHP);
}

// The box until a closing key or the button; a change of size draws it again over the
// dialog.
void ShowNothingFound(VWRCTX *pctx) {
    HRHP hRHP = pctx->hRHP;
    VWRPSRCH &srch = pctx->layout.srch;
    FCB &fSCHNOMCH = srch.fSCHNOMCH, &fSCHNOFND = srch.fSCHNOFND;
    FKA &fkaNoMatch = srch.fkaNoMatch;
    ApplyFieldColors(pctx, nullptr, &fkaNoMatch);
    fSCHNOFND.bColor = GetColor(pctx, CLR_PROMPTS);
    srch.fSCHNMCAN.bColor = GetColor(pctx, CLR_PUSHBUTTONS);
    DrawNothingFound(pctx);
    DialogSetDraw(pctx, DrawNothingFound);
    WaitCloseKey(pctx);
    DialogSetDraw(pctx, nullptr);
    fkaNoMatch.usMask = 0;
    // clang-format off
    CHECK_MSG(RHPfkaapply(hRHP, &fkaNoMatch) == 0, "! RHPfkaapply (hRHP, &fkaNoMatch)");
    CHECK_MSG(RHPafuf(hRHP, &fSCHNOFND, DEFAULT) == 0, "! RHPafuf (hRHP, &fSCHNOFND, DEFAULT)");
    CHECK_MSG(RHPafuf(hRHP, &fSCHNOMCH, DEFAULT) == 0, "! RHPafuf (hRHP, &fSCHNOMCH, DEFAULT)");
    // clang-format on
}

// The text shown, formatted again with the new search string into lines of its own: its
// special-item groups, the line count, and the heading it belongs to.
struct EARLYTEXT {
    char **ppszLines = nullptr;
    lnspig **paplnspig = nullptr;
    int16_t cLines = 0;
    int16_t iHit = -1;   // the first line with a hit at or below the window's top line
};

static void FreeEarlyText(EARLYTEXT *pet) {
    if (pet->ppszLines) {
        for (int16_t i = 0; i < pet->cLines; i++) {
            MemFree(pet->ppszLines[i]);
            if (pet->paplnspig[i]) MemFree(pet->paplnspig[i]);
        }
        MemFree(pet->ppszLines);
        MemFree(pet->paplnspig);
    }
    *pet = EARLYTEXT{};
}

// The heading whose text the text screen shows: the one before its first paragraph; -1 when
// it shows no paragraph (and so no hit).
static int32_t ShownHeading(const VWRCTX *pctx, const hdinf *phdinf) {
    for (int32_t li = pctx->txinfText.liFirstParagraph; li >= 0 && li < phdinf->uscEntries; li--)
        if (phdinf->phdinfi[li].bType == HDTYPE_HEADING) return li;
    return -1;
}

// On the text screen: whether the text shown holds a hit of the new string at or below its
// window's top line. *pet then keeps the text formatted with the new marks; else it is empty.
static bool FormatEarlyText(VWRCTX *pctx, FILE *fIn, hdinf *phdinf, EARLYTEXT *pet) {
    SLW &slw = pctx->slwBody;
    int32_t liHeading = ShownHeading(pctx, phdinf);
    if (liHeading < 0 || !pctx->pszTextItem || slw.ppszLines != pctx->ppszBodyLines) return false;
    pet->ppszLines =
        static_cast<char **>(MemAlloc(MAX_BODY_LINES * sizeof(char *), "search early lines"));
    pet->paplnspig =
        static_cast<lnspig **>(MemAlloc(MAX_BODY_LINES * sizeof(lnspig *), "search early groups"));
    // Only a search for a string (not a regular expression) draws its hit early.
    const fmtmarks marks = {pctx->szSearch,
                            IsCaseSensitive(pctx),
                            GetColor(pctx, CLR_FOUNDTEXT),
                            GetColor(pctx, CLR_LINKS),
                            GetColor(pctx, CLR_SELECTEDLINK),
                            nullptr};
    uint16_t cxWidest = 0;
    int16_t iSelectedLinkLine = -1;
    int32_t liSelectedLink = pctx->liSelectedLink;
    FormatTextItem(fIn, phdinf, liHeading, pctx->pszTextItem, PARAGRAPH_TEXT_SIZE, pet->ppszLines,
                   &pet->cLines, pet->paplnspig, &cxWidest, &iSelectedLinkLine, &marks,
                   &liSelectedLink);
    pet->iHit = FindNextSpecialLine(pet->paplnspig, pet->cLines, (int16_t)(slw.iCurLine - 1),
                                    LNSI_FOUNDBIT);
    // The same lines as those shown, only their marks new; anything else is left to the loop.
    if (pet->iHit >= 0 && pet->cLines == slw.cLines) return true;
    FreeEarlyText(pet);
    return false;
}

// The text's window shows the early lines with the hit on its middle row, as the text loop
// places it after the search; the window keeps its own place (the loop looks for the hit from
// there again) and shows the early lines until EndEarlyText.
static void DrawEarlyText(VWRCTX *pctx, EARLYTEXT *pet) {
    SLW &slw = pctx->slwBody;
    int16_t cRows = pctx->layout.main.fMAIBODY.h;
    int32_t lFirst = pet->iHit - cRows / 2;
    int32_t lLastFirst = (int32_t)slw.cLines - cRows - (int32_t)slw.fHScroll;
    lFirst = std::max<int32_t>(std::min(lFirst, lLastFirst), 0);
    int16_t iTop = slw.iCurLine;
    const char *const *ppszShown = slw.ppszLines;
    slw.ppszLines = pet->ppszLines;
    SetWindowSpecialGroups(pctx, &slw, RPLSIG_TEXT, pet->paplnspig);
    slw.iCurLine = (int16_t)lFirst;
    RedrawWindow(pctx->hRHP, &slw);
    RHPflush(pctx->hRHP);   // on the terminal now: the search reads no keys
    slw.iCurLine = iTop;
    slw.ppszLines = ppszShown;
}

// The text's window goes back to the lines of the text loop, and the early lines go.
static void EndEarlyText(VWRCTX *pctx, EARLYTEXT *pet) {
    SetWindowSpecialGroups(pctx, &pctx->slwBody, RPLSIG_TEXT, pctx->paplnspigText);
    FreeEarlyText(pet);
}

// Runs the dialog's fields until they are accepted with a string that may be searched for
// (into the three buffers) or cancelled: false then. An expression that does not compile is
// reported, and the dialog goes on with what was typed.
static bool TakeSearchFields(VWRCTX *pctx, char *pszString, char *pszCase, char *pszRegex) {
    HRHP hRHP = pctx->hRHP;
    VWRPSRCH &srch = pctx->layout.srch;
    for (;;) {
        if (!DialogAccepts(RHPpaproc(hRHP, &srch.pcb, PAPROC_EDIT))) return false;
        // Trailing blanks go, leading ones stay part of the string.
        GetFieldString(hRHP, &srch.fSCHSTRNG, pszString, SEARCH_STRING_SIZE);
        // clang-format off
        CHECK_MSG(RHPafgs(hRHP, &srch.fSCHCASE, pszCase, 2) == 0, "! RHPafgs (hRHP, &fSCHCASE, pszCase, 2)");
        CHECK_MSG(RHPafgs(hRHP, &srch.fSCHREGX, pszRegex, 2) == 0, "! RHPafgs (hRHP, &fSCHREGX, pszRegex, 2)");
        // clang-format on
        int16_t fsMatch = (int16_t)((pszCase[0] == 'Y' ? SEARCH_CASE : 0) |
                                    (pszRegex[0] == 'Y' ? SEARCH_REGEX : 0));
        if (SearchStringAccepted(pctx, pszString, fsMatch)) return true;
    }
}

int32_t SearchDialog(VWRCTX *pctx, FILE *fIn, hdinf *phdinf, int32_t *pliFirstFound) {
    CHECK(pctx);
    if (pliFirstFound) *pliFirstFound = -1;
    CHECK(fIn);
    CHECK(phdinf);
    VWRPSRCH &srch = pctx->layout.srch;
    PCB &pVWRPSRCH = srch.pcb;
    DialogOpen(pctx, &pVWRPSRCH, &srch.fSCHBRDR, &srch.fkaSearch);
    srch.fSCHWAIT.bColor = GetColor(pctx, CLR_DIALOGS);
    srch.fSCHNOMCH.bColor = GetColor(pctx, CLR_DIALOGS);

    // clang-format off
    CHECK_MSG(pafps(&srch.fSCHSTRNG, pctx->szSearch) == 0, "! pafps (&fSCHSTRNG, szSearch)");
    CHECK_MSG(pafps(&srch.fSCHCASE, pctx->szCaseSensitive) == 0, "! pafps (&fSCHCASE, szCaseSensitive)");
    CHECK_MSG(pafps(&srch.fSCHREGX, pctx->szRegex) == 0, "! pafps (&fSCHREGX, szRegex)");
    CHECK_MSG(papd(&pVWRPSRCH, FNOVER, LDOIN) == 0, "! papd(&pVWRPSRCH,FNOVER,LDOIN)");
    // clang-format on
    char szString[SEARCH_STRING_SIZE], szCase[2], szRegex[2];
    int32_t lcHits = -1;
    bool fClosed = false;   // the dialog is gone: a hit of the text shown is drawn
    if (TakeSearchFields(pctx, szString, szCase, szRegex)) {
        lcHits = 0;
        SetSearchString(pctx, szString);
        SetCaseOption(pctx, szCase);
        SetRegexOption(pctx, szRegex);
        // An empty string ends the search: the marks of the last search stay, and the texts
        // show no found-text marks.
        if (szString[0] != '\0') {
            // From the text screen, a hit in the text shown is drawn first, the dialog gone;
            // the marks of the rest come with the search's end, before the next key is read.
            EARLYTEXT early;
            if (CurrentScreen(pctx) == SAB_TEXT && !(SearchMatchOptions(pctx) & SEARCH_REGEX) &&
                FormatEarlyText(pctx, fIn, phdinf, &early)) {
                DialogClose(pctx, &srch.fkaSearch, &srch.fSCHBRDR);
                fClosed = true;
                DrawEarlyText(pctx, &early);
            } else {
                ShowWaitBox(pctx);
            }
            lcHits = SearchLoadedDigest(pctx, fIn, phdinf, pliFirstFound);
            if (fClosed) EndEarlyText(pctx, &early);
            if (!fClosed) RemoveWaitBox(pctx);
            if (lcHits == 0) ShowNothingFound(pctx);
            if (lcHits < 0) lcHits = -1;
        }
    }
    if (!fClosed) DialogClose(pctx, &srch.fkaSearch, &srch.fSCHBRDR);
    return lcHits;
}

VWRNEXT CommandSearch(VWRCTX *pctx, const VWRHIT *) {
    int32_t liFirstFound = -1;
    int32_t lcHits = SearchDialog(pctx, pctx->fIn, pctx->phdinf, &liFirstFound);
    if (CurrentScreen(pctx) != SAB_TEXT) return NextRebuild(liFirstFound);
    if (lcHits < 0) return NextDone();
    VWRNEXT next = NextText(lcHits > 0 ? TEXTCMD_SEARCHHIT : TEXTCMD_KEEPPLACE);
    next.fRebuildContents = 1;
    return next;
}

VWRNEXT CommandNextHit(VWRCTX *pctx, const VWRHIT *) {
    if (CurrentScreen(pctx) == SAB_TEXT) return NextText(TEXTCMD_NEXTHIT);
    hdinf *phdinf = pctx->phdinf;
    const SLW &slw = pctx->slwContents;
    if (!phdinf || slw.cLinesUsed <= 0) return NextDeclined();
    const uint32_t ulFoundText = HDFLAG_FOUND | HDFLAG_TEXT;
    int32_t h = phdinf->pHeadMap[slw.iCurLine];
    if ((phdinf->phdinfi[h].ulFlags & ulFoundText) != ulFoundText)
        h = NextId(phdinf, (int16_t)h, HDTYPE_HEADING, 0, ulFoundText);
    if (h < 0) {
        ErrorBeep(pctx);
        return NextDone();
    }
    return NextOpenHeading(pctx, h);
}

VWRNEXT CommandPrevHit(VWRCTX *pctx, const VWRHIT *) {
    if (CurrentScreen(pctx) == SAB_TEXT) return NextText(TEXTCMD_PREVHIT);
    return NextDeclined();
}

VWRNEXT CommandClearSearch(VWRCTX *pctx, const VWRHIT *) {
    ClearSearch(pctx, pctx->phdinf);
    return NextRebuild();
}
