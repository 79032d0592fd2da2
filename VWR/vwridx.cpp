// The Keywords dialog.
#include "vwridx.h"

#include <cstring>

#include "RHPSLW.h"
#include "VWRBTOC.h"
#include "VWRDLG.h"
#include "check.h"
#include "memalloc.h"

// Every text record of a digest is shorter than this, so a keyword is always read whole and
// then cut, never refused as damaged for its length.
enum : uint16_t { CB_KEYWORD_READ = 65535 };

char *BuildIndexLine(uint16_t usLevel, const char *pszKeyword) {
    CHECK(pszKeyword);
    size_t cchIndent = 2 * (size_t)usLevel;
    if (cchIndent > MAX_INDEX_LINE_CHARS) cchIndent = MAX_INDEX_LINE_CHARS;
    size_t cchKeyword = strnlen(pszKeyword, MAX_KEYWORD_CHARS);
    if (cchIndent + cchKeyword > MAX_INDEX_LINE_CHARS)
        cchKeyword = MAX_INDEX_LINE_CHARS - cchIndent;
    char *pszLine = (char *)MemAlloc((uint32_t)(cchIndent + cchKeyword + 1), "Keywords dialog");
    memset(pszLine, ' ', cchIndent);
    memcpy(pszLine + cchIndent, pszKeyword, cchKeyword);
    pszLine[cchIndent + cchKeyword] = '\0';
    return pszLine;
}

int32_t KeywordsDialog(VWRCTX *pctx, FILE *fIn, hdinf *phdinf) {
    CHECK(pctx);
    CHECK(fIn);
    CHECK(phdinf);
    VWRPIDX &idx = pctx->layout.idx;
    PCB &pVWRPIDX = idx.pcb;
    DialogOpen(pctx, &pVWRPIDX, &idx.fIDXBRDR, &idx.fkaIndex);
    DialogMarkList(pctx);
    // clang-format off
    CHECK_MSG(papd(&pVWRPIDX, FNOVER, LDOIN + LNOLEV) == 0, "! papd(&pVWRPIDX,FNOVER,LDOIN+LNOLEV)");
    // clang-format on

    // A larger index shows its first MAX_INDEX_LINES entries.
    int16_t cLines = phdinf->lcIndexEntries > MAX_INDEX_LINES
                         ? (int16_t)MAX_INDEX_LINES
                         : (int16_t)(phdinf->lcIndexEntries > 0 ? phdinf->lcIndexEntries : 0);
    const char *apszIndexLines[MAX_INDEX_LINES];
    char *pszKeyword = (char *)MemAlloc(CB_KEYWORD_READ, "Keywords dialog");
    size_t cchLongest = 0;
    for (int16_t i = 0; i < cLines; i++) {
        // A damaged record reads as an empty keyword (reported once by the reader).
        ReadText(fIn, pszKeyword, CB_KEYWORD_READ, phdinf, -1, phdinf->piin[i].loffText,
                 RTOPT_OFFSET);
        char *pszLine = BuildIndexLine(phdinf->piin[i].usLevel, pszKeyword);
        size_t cch = strlen(pszLine);
        if (cch > cchLongest) cchLongest = cch;
        apszIndexLines[i] = pszLine;
    }
    MemFree(pszKeyword);
    SLW slwIndex;
    int16_t iResult =
        RunDialogList(pctx, &slwIndex, &idx.fIDXLIST, apszIndexLines, cLines, cchLongest, 1);

    int32_t liChosen = -1;
    if (iResult > 0 && iResult <= cLines) {
        int16_t iTarget = phdinf->piin[iResult - 1].iTargetHeading;
        // An entry whose target lies outside the digest leads nowhere.
        if (iTarget >= 0 && iTarget < (int32_t)phdinf->uscEntries)
            liChosen = iTarget;
        else
            ErrorBeep(pctx);
    }

    for (int16_t i = 0; i < cLines; i++) {
        CHECK(apszIndexLines[i]);
        MemFree((void *)apszIndexLines[i]);
        apszIndexLines[i] = nullptr;
    }
    DialogClose(pctx, &idx.fkaIndex, &idx.fIDXBRDR);
    return liChosen;
}

VWRNEXT CommandKeywords(VWRCTX *pctx, const VWRHIT *) {
    hdinf *phdinf = pctx->phdinf;
    int32_t t = KeywordsDialog(pctx, pctx->fIn, phdinf);
    if (t < 0) return NextDone();
    int32_t h = t;
    if (phdinf->phdinfi[t].bType == HDTYPE_PARAGRAPH)
        while (h >= 0 && phdinf->phdinfi[h].bType != HDTYPE_HEADING) h--;
    if (h < 0 || phdinf->phdinfi[h].bType != HDTYPE_HEADING) {
        // A paragraph before the first heading, the title or an entry of no known kind.
        ErrorBeep(pctx);
        return NextDone();
    }
    if (phdinf->phdinfi[h].ulFlags & HDFLAG_TEXT) return NextOpenHeading(pctx, h, h != t ? t : -1);
    RevealHeading(phdinf, h);
    return NextRebuild(h);
}
