// The search string and the Search dialog.
#include "VWRSRCH.h"

#include <cstring>

#include "PPSTRING.h"
#include "VWRDLG.h"
#include "vwrcmd.h"
#include "check.h"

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

void ClearSearch(VWRCTX *pctx, hdinf *phdinf) {
    ClearFoundFlags(phdinf);
    memset(pctx->szSearch, 0, sizeof pctx->szSearch);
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

int32_t SearchDialog(VWRCTX *pctx, FILE *fIn, hdinf *phdinf, int32_t *pliFirstFound) {
    CHECK(pctx);
    if (pliFirstFound) *pliFirstFound = -1;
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
    char *szSearch = pctx->szSearch;
    char *szCaseSensitive = pctx->szCaseSensitive;
    CHECK_MSG(pafps(&fSCHSTRNG, szSearch) == 0, "! pafps (&fSCHSTRNG, szSearch)");
    CHECK_MSG(pafps(&fSCHCASE, szCaseSensitive) == 0, "! pafps (&fSCHCASE, szCaseSensitive)");
    CHECK_MSG(papd(&pVWRPSRCH, FNOVER, LDOIN) == 0, "! papd(&pVWRPSRCH,FNOVER,LDOIN)");
    // clang-format on
    uint16_t usKey = RHPpaproc(hRHP, &pVWRPSRCH, PAPROC_EDIT);

    int32_t lcHits = -1;
    if (DialogAccepts(usKey)) {
        lcHits = 0;
        // Trailing blanks go, leading ones stay part of the string.
        GetFieldString(hRHP, &fSCHSTRNG, szSearch, sizeof pctx->szSearch);
        // clang-format off
        CHECK_MSG(RHPafgs(hRHP, &fSCHCASE, szCaseSensitive, sizeof pctx->szCaseSensitive) == 0, "! RHPafgs (hRHP, &fSCHCASE, szCaseSensitive, sizeof pctx->szCaseSensitive)");
        // clang-format on
        // An empty string ends the search: the marks of the last search stay, and the texts
        // show no found-text marks.
        if (szSearch[0] != '\0') {
            ShowWaitBox(pctx);
            int32_t liFirstFound = -1;
            // A signal stops the search at once; the next key wait ends the program by it.
            lcHits = SearchDigest(fIn, phdinf, szSearch, IsCaseSensitive(pctx), &liFirstFound,
                                  RHPsignalword());
            RemoveWaitBox(pctx);
            if (pliFirstFound) *pliFirstFound = liFirstFound;
            if (lcHits == 0) ShowNothingFound(pctx);
            if (lcHits == SEARCH_STOPPED) lcHits = -1;
        }
    }
    DialogClose(pctx, &srch.fkaSearch, &srch.fSCHBRDR);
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

VWRNEXT CommandClearSearch(VWRCTX *pctx, const VWRHIT *) {
    ClearSearch(pctx, pctx->phdinf);
    return NextRebuild();
}
