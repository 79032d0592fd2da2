// The search string and the Search dialog.
#include "VWRSRCH.h"

#include <cstring>

#include "PPSTRING.h"
#include "VWR.h"
#include "VWRCOLOR.h"
#include "VWRDLG.h"
#include "VWRPSRCH.h"
#include "check.h"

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

void ClearSearch(hdinf *phdinf) {
    ClearFoundFlags(phdinf);
    memset(szSearch, 0, sizeof szSearch);
}

// The wait box stays up while every paragraph is read; the search reads no keys.
static void ShowWaitBox(HRHP hRHP) {
    fSCHINPRG.bColor = GetColor(CLR_PROMPTS);
    CHECK_MSG(RHPafd(hRHP, &fSCHWAIT, FOVER) == 0, "! RHPafd (hRHP, &fSCHWAIT, FOVER)");
    CHECK_MSG(RHPafd(hRHP, &fSCHINPRG, DEFAULT) == 0, "! RHPafd (hRHP, &fSCHINPRG, DEFAULT)");
    RHPupdate(hRHP);
}

static void RemoveWaitBox() {
    CHECK_MSG(pafuf(&fSCHINPRG, DEFAULT) == 0, "! pafuf (&fSCHINPRG, DEFAULT)");
    CHECK_MSG(pafuf(&fSCHWAIT, DEFAULT) == 0, "! pafuf (&fSCHWAIT, DEFAULT)");
}

// "Nothing found" with its own Cancel button, applied directly (not through the stack of
// button rows) whether or not there is a mouse, until a closing key or the button.
static void ShowNothingFound(HRHP hRHP) {
    ApplyFieldColors(nullptr, &fkaNoMatch);
    fSCHNOFND.bColor = GetColor(CLR_PROMPTS);
    fSCHNMCAN.bColor = GetColor(CLR_PUSHBUTTONS);
    CHECK_MSG(RHPafd(hRHP, &fSCHNOMCH, FOVER) == 0, "! RHPafd (hRHP, &fSCHNOMCH, FOVER)");
    CHECK_MSG(RHPafd(hRHP, &fSCHNOFND, FOVER) == 0, "! RHPafd (hRHP, &fSCHNOFND, FOVER)");
    fkaNoMatch.usMask = 1;
    CHECK_MSG(RHPfkaapply(hRHP, &fkaNoMatch) == 0, "! RHPfkaapply (hRHP, &fkaNoMatch)");
    RHPupdate(hRHP);
    WaitCloseKey();
    fkaNoMatch.usMask = 0;
    CHECK_MSG(RHPfkaapply(hRHP, &fkaNoMatch) == 0, "! RHPfkaapply (hRHP, &fkaNoMatch)");
    CHECK_MSG(RHPafuf(hRHP, &fSCHNOFND, DEFAULT) == 0, "! RHPafuf (hRHP, &fSCHNOFND, DEFAULT)");
    CHECK_MSG(RHPafuf(hRHP, &fSCHNOMCH, DEFAULT) == 0, "! RHPafuf (hRHP, &fSCHNOMCH, DEFAULT)");
}

void SearchDialog(FILE *fIn, hdinf *phdinf) {
    CHECK(fIn);
    CHECK(phdinf);
    HRHP hRHP = GetRHP();
    DialogOpen(hRHP, &pVWRPSRCH, &fSCHBRDR, &fkaSearch);
    fSCHWAIT.bColor = GetColor(CLR_DIALOGS);
    fSCHNOMCH.bColor = GetColor(CLR_DIALOGS);

    CHECK_MSG(pafps(&fSCHSTRNG, szSearch) == 0, "! pafps (&fSCHSTRNG, szSearch)");
    CHECK_MSG(pafps(&fSCHCASE, szCaseSensitive) == 0, "! pafps (&fSCHCASE, szCaseSensitive)");
    CHECK_MSG(papd(&pVWRPSRCH, FNOVER, LDOIN) == 0, "! papd(&pVWRPSRCH,FNOVER,LDOIN)");
    uint16_t usKey = RHPpaproc(hRHP, &pVWRPSRCH, 0x700);

    if (usKey != RK_ESC) {
        // Trailing blanks go, leading ones stay part of the string.
        GetFieldString(hRHP, &fSCHSTRNG, szSearch, sizeof szSearch);
        CHECK_MSG(RHPafgs(hRHP, &fSCHCASE, szCaseSensitive, sizeof szCaseSensitive) == 0,
                  "! RHPafgs (hRHP, &fSCHCASE, szCaseSensitive, sizeof szCaseSensitive)");
        // An empty string ends the search: the marks of the last search stay, and the texts
        // show no found-text marks.
        if (szSearch[0] != '\0') {
            ShowWaitBox(hRHP);
            int32_t liFirstFound = -1;
            int32_t lcHits = SearchDigest(fIn, phdinf, szSearch, IsCaseSensitive(), &liFirstFound);
            RemoveWaitBox();
            if (liFirstFound >= 0) SetRestoreHeading(liFirstFound);
            if (lcHits == 0) ShowNothingFound(hRHP);
        }
    }
    DialogClose(hRHP, &fkaSearch, &fSCHBRDR);
}
