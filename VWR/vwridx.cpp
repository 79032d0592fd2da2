// The Keywords dialog.
#include "vwridx.h"

#include <cstring>
#include <vector>

#include "VWRBTOC.h"
#include "VWRDLG.h"
#include "check.h"
#include "memalloc.h"
#include "vwrgoto.h"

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

void ListKeywords(FILE *fIn, hdinf *phdinf, uint8_t bAttr, bool fLines, PICKLIST *pl) {
    CHECK(fIn && phdinf && pl);
    int32_t cKeywords = phdinf->lcIndexEntries > 0 ? phdinf->lcIndexEntries : 0;
    if (cKeywords > MAX_PICK_SHOWN) cKeywords = MAX_PICK_SHOWN;
    PickListInit(pl, cKeywords);
    char **ppszHeadings = fLines ? ReadHeadingTexts(fIn, phdinf) : nullptr;
    char *pszKeyword = (char *)MemAlloc(CB_KEYWORD_READ, "Keywords dialog");
    for (int32_t i = 0; i < cKeywords; i++) {
        const iin &in = phdinf->piin[i];
        // A damaged record reads as an empty keyword (reported once by the reader).
        ReadText(fIn, pszKeyword, CB_KEYWORD_READ, phdinf, -1, in.loffText, RTOPT_OFFSET);
        int32_t h =
            in.iTargetHeading < phdinf->uscEntries ? HeadingOfEntry(phdinf, in.iTargetHeading) : -1;
        // The indent and the keyword as BuildIndexLine lays them out, then its heading.
        char *pszLine = BuildIndexLine(in.usLevel, pszKeyword);
        size_t cchIndent = strspn(pszLine, " ");
        if (cchIndent > 2 * (size_t)in.usLevel) cchIndent = 2 * (size_t)in.usLevel;
        const char *pszAfter = ppszHeadings && h >= 0 ? ppszHeadings[h] : nullptr;
        PickListAdd(pl, (uint16_t)cchIndent, pszLine + cchIndent, pszAfter, bAttr,
                    in.iTargetHeading);
        MemFree(pszLine);
    }
    MemFree(pszKeyword);
    FreeHeadingTexts(ppszHeadings, phdinf);
}

// A byte that may go on a word: a letter, a digit, '-', '_' or a byte above ASCII.
static bool GoesOnWord(unsigned char ch) {
    return (ch >= '0' && ch <= '9') || ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z') || ch == '-' ||
           ch == '_' || ch >= 0x80;
}

// 1 when the line [psz, pszEnd) begins with the keyword, after blanks and an opening quote, and
// the keyword ends there as a word.
static bool LineBeginsWith(const char *psz, const char *pszEnd, const char *pszKeyword,
                           size_t cchKeyword) {
    while (psz < pszEnd && *psz == ' ') psz++;
    if (psz < pszEnd && (*psz == '\'' || *psz == '`' || *psz == '"')) psz++;
    if ((size_t)(pszEnd - psz) < cchKeyword || memcmp(psz, pszKeyword, cchKeyword) != 0)
        return false;
    return psz + cchKeyword == pszEnd || !GoesOnWord((unsigned char)psz[cchKeyword]);
}

// A keyword that leads to a heading: the first paragraph of its text with a line that begins
// with the keyword (as an info manual's option lines begin with the option its index names),
// so that the text opens at that line, as info opens an index entry at its line; else the
// heading itself.
static int32_t KeywordLine(VWRCTX *pctx, int32_t h, const char *pszKeyword, size_t cchKeyword) {
    hdinf *phdinf = pctx->phdinf;
    if (cchKeyword == 0 || phdinf->phdinfi[h].bType != HDTYPE_HEADING) return h;
    char *pszText = (char *)MemAlloc(PARAGRAPH_TEXT_SIZE, "Keywords dialog");
    int32_t liFound = h;
    for (int32_t i = h + 1;
         liFound == h && i < phdinf->uscEntries && phdinf->phdinfi[i].bType == HDTYPE_PARAGRAPH;
         i++) {
        if (ReadText(pctx->fIn, pszText, PARAGRAPH_TEXT_SIZE, phdinf, i, 0, RTOPT_CUT) != 0)
            continue;
        for (const char *psz = pszText; *psz && liFound == h;) {
            const char *pszEnd = strchr(psz, '\n');
            if (!pszEnd) pszEnd = psz + strlen(psz);
            if (LineBeginsWith(psz, pszEnd, pszKeyword, cchKeyword)) liFound = i;
            psz = *pszEnd ? pszEnd + 1 : pszEnd;
        }
    }
    MemFree(pszText);
    return liFound;
}

int32_t KeywordTargetLine(VWRCTX *pctx, int32_t liTarget, const char *pszKeyword) {
    CHECK(pctx && pctx->phdinf && pszKeyword);
    CHECK(liTarget >= 0 && liTarget < (int32_t)pctx->phdinf->uscEntries);
    return KeywordLine(pctx, liTarget, pszKeyword, strnlen(pszKeyword, MAX_KEYWORD_CHARS));
}

// The target of item i, when it is an entry of the digest (for a heading, the paragraph where
// a line begins with the keyword, when there is one); else -1, with a beep.
static int32_t TargetOf(VWRCTX *pctx, const hdinf *phdinf, const PICKLIST &list, int32_t i) {
    int32_t liTarget = list.paliTarget[i];
    // An entry whose target lies outside the digest leads nowhere.
    if (liTarget >= 0 && liTarget < (int32_t)phdinf->uscEntries) {
        // The keyword as the line shows it (a line cut short holds less of it).
        const char *pszKeyword = list.ppszLines[i] + list.pcchIndent[i];
        size_t cch = strnlen(pszKeyword, strlen(list.ppszFolded[i]));
        return KeywordLine(pctx, liTarget, pszKeyword, cch);
    }
    ErrorBeep(pctx);
    return -1;
}

int32_t KeywordsDialog(VWRCTX *pctx, FILE *fIn, hdinf *phdinf) {
    CHECK(pctx);
    CHECK(fIn);
    CHECK(phdinf);
    PICKLIST list;
    ListKeywords(fIn, phdinf, GetColor(pctx, CLR_PROMPTS), true, &list);
    VWRPIDX &idx = pctx->layout.idx;
    const PICKPANEL panel = {&idx.pcb, &idx.fIDXBRDR, &idx.fIDXFIND, &idx.fIDXLIST, &idx.fkaIndex};
    char szFilter[CB_PICK_FILTER] = "";
    int32_t liPlace = -1;
    int32_t iChosen = RunPickDialog(pctx, &panel, &list, szFilter, &liPlace);
    int32_t liChosen = -1;
    if (iChosen >= 0) {
        memcpy(pctx->szIndexFilter, szFilter, sizeof szFilter);
        pctx->liIndexPlace = liPlace;
        liChosen = TargetOf(pctx, phdinf, list, iChosen);
    }
    PickListFree(&list);
    return liChosen;
}

VWRNEXT CommandKeywords(VWRCTX *pctx, const VWRHIT *) {
    if (!pctx->phdinf || !pctx->fIn) return NextDeclined();
    int32_t t = KeywordsDialog(pctx, pctx->fIn, pctx->phdinf);
    if (t < 0) return NextDone();
    return NextGoToEntry(pctx, t);
}

VWRNEXT CommandNextIndex(VWRCTX *pctx, const VWRHIT *) {
    hdinf *phdinf = pctx->phdinf;
    if (!phdinf || !pctx->fIn) return NextDeclined();
    if (pctx->liIndexPlace < 0) {
        ErrorBeep(pctx);
        return NextDone();
    }
    PICKLIST list;
    ListKeywords(pctx->fIn, phdinf, 0, false, &list);   // without the headings
    std::vector<int32_t> aiShown((size_t)(list.cItems > 0 ? list.cItems : 1));
    int32_t cPrefix = 0;
    int32_t cShown = NarrowPickList(&list, pctx->szIndexFilter, aiShown.data(), &cPrefix);
    int32_t liPlace = pctx->liIndexPlace + 1;
    int32_t liTarget = -1;
    if (liPlace < cShown) {
        pctx->liIndexPlace = liPlace;
        liTarget = TargetOf(pctx, phdinf, list, aiShown[(size_t)liPlace]);
    } else {
        ErrorBeep(pctx);
    }
    PickListFree(&list);
    if (liTarget < 0) return NextDone();
    return NextGoToEntry(pctx, liTarget);
}
