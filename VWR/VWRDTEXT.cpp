// The text screen.
#include "VWRDTEXT.h"

#include <cstring>

#include "NEXTID.h"
#include "VWRBTOC.h"
#include "PPFKEY.h"
#include "PPSTRING.h"
#include "VWRCURLN.h"
#include "VWRDLG.h"
#include "VWRKEYEX.h"
#include "VWRLINK.h"
#include "VWRLINSP.h"
#include "VWRMENU.h"
#include "VWRSRCH.h"
#include "check.h"
#include "memalloc.h"
#include "vwrerror.h"
#include "vwrfmt.h"
#include "vwrgroups.h"
#include "vwrscreen.h"

static const char szStatusLinks[] =
    "Tab to Move                 Enter to Select                  Esc to Retrace";
static const char szStatusNoLinks[] =
    "Esc to Contents      P/N to Prev/Next Heading      PgUp/PgDn to Scroll Text";
static const char szNoTextPanel[] = "TARVO is unable to display the fields of the text panel.";

// Navigation of the Next and Previous Heading commands.
static const uint32_t ulNavOptions = NEXTID_SAMELEVEL | NEXTID_NOTFROMHIDDEN;
// Next found text: a found heading with text at any level.
static const uint32_t ulFoundMask = HDFLAG_FOUND | HDFLAG_TEXT;
// ] and [: the next and previous heading with text in the order of the digest, any level.
static const uint32_t ulTextNavOptions = NEXTID_NOTFROMHIDDEN;

// The colour numbers of the text window's cursor bar (unused: it is a view list) and its
// scroll bars.
static const uint8_t bBodyCursorAttr = 3;
static const uint16_t usBodyScrollAttr = 1;

void SetTitleLine(VWRCTX *pctx, const char *psz) { ShowTitle(pctx, psz); }

void ComputeTextRange(const hdinf *phdinf, int32_t liHeading, txinf *ptxinf) {
    CHECK(phdinf);
    CHECK(ptxinf);
    ptxinf->liFirstParagraph = -1;
    ptxinf->lcParagraphs = 0;
    ptxinf->liFirstLink = -1;
    ptxinf->lcTextLinks = 0;
    for (int32_t i = liHeading; i >= 0 && i < phdinf->uscEntries; i++) {
        uint8_t bType = phdinf->phdinfi[i].bType;
        if (bType == HDTYPE_HEADING && i != liHeading) break;
        if (bType == HDTYPE_PARAGRAPH) {
            // The text begins with the first paragraph that is not hidden, the one the
            // formatter starts with; hidden paragraphs before it are not shown, and their
            // links must not take the numbers of the links that are.
            if (ptxinf->liFirstParagraph < 0) {
                if (phdinf->phdinfi[i].ulFlags & HDFLAG_HIDDEN) continue;
                ptxinf->liFirstParagraph = i;
            }
            ptxinf->lcParagraphs++;
        }
    }
    // A heading without paragraphs has no links.
    if (ptxinf->liFirstParagraph < 0 || !phdinf->plnkinfi) return;
    for (int32_t li = 0; li < phdinf->lcLinks; li++) {
        int16_t iParagraph = phdinf->plnkinfi[li].iParagraph;
        if (iParagraph > ptxinf->liFirstParagraph + ptxinf->lcParagraphs) break;
        if (iParagraph >= ptxinf->liFirstParagraph) {
            if (ptxinf->liFirstLink < 0) ptxinf->liFirstLink = li;
            ptxinf->lcTextLinks++;
        }
    }
}

void FreeBodyLines(char **ppszLines, lnspig **paplnspig, int16_t cLines) {
    CHECK(ppszLines);
    CHECK(paplnspig);
    for (int16_t i = 0; i < cLines; i++) {
        CHECK(ppszLines[i]);
        MemFree(ppszLines[i]);
        ppszLines[i] = nullptr;
        if (paplnspig[i]) {
            MemFree(paplnspig[i]);
            paplnspig[i] = nullptr;
        }
    }
}

int16_t ShowTextPanel(VWRCTX *pctx, hdinf *phdinf, char **ppszLines, lnspig **paplnspig,
                      int16_t cLines, int16_t iLineToShow, int32_t liHeading,
                      int16_t cVisibleRows, uint16_t cxWidest, int16_t fCentre,
                      VWRNEXT *pnext) {
    CHECK(phdinf && ppszLines && paplnspig);
    CHECK(liHeading >= 0 && liHeading < phdinf->uscEntries);
    HRHP hRHP = pctx->hRHP;
    VWRPMAIN &main = pctx->layout.main;
    FCB &fSTATLINE = main.fSTATLINE, &fMAIBODY = main.fMAIBODY;
    FKA &fkaText = main.fkaText;
    SLW &slwBody = pctx->slwBody;
    SetMenuBar(pctx, SAB_TEXT);
    bool fMouse = RHPmousemask(hRHP) != 0;
    if (fMouse) {
        // clang-format off
        CHECK_MSG(pafuf(&fSTATLINE, DEFAULT) == 0, "! pafuf(&fSTATLINE, DEFAULT)");
        // clang-format on
        main.fNAVZAPTK.bColor = GetColor(pctx, CLR_STATUS);
        uint16_t usMask = NAVBTN_CONTENTS | NAVBTN_RETRACE;
        if (NextId(phdinf, (int16_t)liHeading, HDTYPE_HEADING, ulNavOptions, HDFLAG_TEXT) >= 0)
            usMask |= NAVBTN_NEXT;
        if (PrevId(phdinf, (int16_t)liHeading, HDTYPE_HEADING, ulNavOptions, HDFLAG_TEXT) >= 0)
            usMask |= NAVBTN_PREV;
        pctx->usNavWanted = usMask;
        fkaText.usMask = (uint16_t)(usMask & pctx->layout.usNavFit);
        // Each button sends the key of its command.
        const VWRKEYTABLE *ptab = KeyTableOf(SAB_TEXT);
        for (uint8_t k = 0; k < NAVBTN_COUNT; k++)
            fkaText.ausKey[k] = KeyOfCommand(ptab, CommandOfButton(ptab, k));
        PushFka(pctx, &fkaText);
    } else {
        ShowStatus(pctx, pctx->txinfText.lcTextLinks > 0 ? szStatusLinks : szStatusNoLinks);
    }

    memset(&slwBody, 0, sizeof slwBody);
    slwBody.pfcbList = &fMAIBODY;
    slwBody.ppszLines = ppszLines;
    slwBody.cLines = cLines;
    slwBody.lMode = SLWMODE_SHOWFIELD | SLWMODE_UNSHOW | SLWMODE_HOOKFIRST;
    slwBody.pfnHook = ScreenHook;
    if (cxWidest > (uint16_t)fMAIBODY.sl) slwBody.lMode |= SLWMODE_HSCROLL;
    if (cLines > fMAIBODY.h) slwBody.lMode |= SLWMODE_VSCROLL;
    slwBody.bCursorAttr = bBodyCursorAttr;
    slwBody.usScrollAttr = usBodyScrollAttr;
    SetWindowSpecialGroups(pctx, &slwBody, RPLSIG_TEXT, paplnspig);
    // clang-format off
    CHECK_MSG(RHPslwinit(hRHP, &slwBody) == 0, "! RHPslwinit(hRHP, &slwBody)");
    // clang-format on

    // The first line shown: never past the last full window, never negative.
    int32_t lFirst = fCentre ? iLineToShow - cVisibleRows / 2 : iLineToShow;
    if (lFirst > cLines) lFirst = cLines;
    int32_t lLastFirst = (int32_t)cLines - cVisibleRows - (int32_t)slwBody.fHScroll;
    if (lFirst > lLastFirst) lFirst = lLastFirst;
    if (lFirst < 0) lFirst = 0;
    slwBody.iCurLine = (int16_t)lFirst;

    // The command for the loop comes in *pnext: the window's result tells nothing more.
    if (RunScreenWindow(pctx, &slwBody, pnext) == SLWRES_SHOWFAILED)
        ShowError(pctx, szNoTextPanel);
    int16_t iFirstShown = slwBody.iCurLine;
    RHPslwterm(hRHP, &slwBody);

    if (fMouse) {
        PopFka(pctx, &fkaText);
        // clang-format off
        CHECK_MSG(pafd(&fSTATLINE, DEFAULT) == 0, "! pafd(&fSTATLINE, DEFAULT)");
        // clang-format on
    }
    SetMenuBar(pctx, SAB_CONTENTS);
    return iFirstShown;
}

static void CountLine(void *pvCount, const char *, int32_t) { ++*static_cast<int32_t *>(pvCount); }

// The body line on which paragraph liParagraph of the text of liHeading begins, counted as the
// formatter lays the text out (from its first paragraph that is not hidden); 0 when the
// paragraph comes before that one. Past the arrays it gives a line the window then limits.
static int16_t ParagraphFirstLine(FILE *fIn, hdinf *phdinf, int32_t liHeading,
                                  int32_t liParagraph) {
    int32_t i = NextId(phdinf, (int16_t)liHeading, HDTYPE_PARAGRAPH, 0, 0);
    if (i < 0 || liParagraph <= i) return 0;
    char *pszText = static_cast<char *>(MemAlloc(TEXT_ITEM_SIZE, "vwrdtext paragraph line"));
    int32_t cLines = 0;
    for (; i < liParagraph && i < phdinf->uscEntries && cLines < MAX_BODY_LINES; i++) {
        if (phdinf->phdinfi[i].bType != HDTYPE_PARAGRAPH) break;
        ReadText(fIn, pszText, TEXT_ITEM_SIZE, phdinf, i, 0, 0);
        WrapParagraphLines(phdinf, i, pszText, CountLine, &cLines);
    }
    MemFree(pszText);
    return (int16_t)(cLines < MAX_BODY_LINES ? cLines : MAX_BODY_LINES);
}

// The next or the previous heading with a text from liFrom, along the entry table as
// ulOptions says (NEXTID_...); -1 when there is none.
static int16_t StepToHeading(hdinf *phdinf, int32_t liFrom, bool fNext, uint32_t ulOptions) {
    return fNext ? NextId(phdinf, (int16_t)liFrom, HDTYPE_HEADING, ulOptions, HDFLAG_TEXT)
                 : PrevId(phdinf, (int16_t)liFrom, HDTYPE_HEADING, ulOptions, HDFLAG_TEXT);
}

TEXTEND DisplayText(VWRCTX *pctx, FILE *fIn, hdinf *phdinf, int32_t liSelectedLine,
                    int32_t liParagraphToShow) {
    CHECK(fIn);
    CHECK(phdinf);
    CHECK(liSelectedLine >= 0);
    TEXTEND end;
    pctx->liSelectedLink = -1;
    bool fReload = true, fSeekFound = true, fKeepGoing = true, fRestorePosition = false;
    // After a search from the text: the first hit at or below this line is shown (-1 none);
    // the text is shown from this first line again (-1: no such request).
    int16_t iSeekHitFrom = -1, iKeepFirstLine = -1;
    // A keyword that leads to a paragraph: the text opens with that paragraph on top.
    if (liParagraphToShow >= 0)
        iKeepFirstLine = ParagraphFirstLine(fIn, phdinf, liSelectedLine, liParagraphToShow);
    int16_t cBodyLines = 0;
    uint16_t cxWidest = 0;
    int16_t iSelectedLinkLine = -1;
    int16_t iFoundLine = -1;

    do {
        CHECK(liSelectedLine < phdinf->uscEntries);
        if (fReload) {
            ComputeTextRange(phdinf, liSelectedLine, &pctx->txinfText);
            if (!pctx->ppszBodyLines) {
                pctx->ppszBodyLines = static_cast<char **>(
                    MemAlloc(MAX_BODY_LINES * sizeof(char *), "vwrdtext ppszBodyLines"));
                pctx->paplnspigText = static_cast<lnspig **>(
                    MemAlloc(MAX_BODY_LINES * sizeof(lnspig *), "vwrdtext paplnspigText"));
                pctx->pszTextItem =
                    static_cast<char *>(MemAlloc(TEXT_ITEM_SIZE, "vwrdtext pszTextItem"));
            }
            if (ReadText(fIn, pctx->pszTextItem, TEXT_ITEM_SIZE, phdinf, liSelectedLine, 0,
                         RTOPT_CUT) != 0)
                SetTitleLine(pctx, szDamagedHeading);
            else
                SetTitleLine(pctx, pctx->pszTextItem);
            cxWidest = 0;
            // A text beyond the arrays shows its first MAX_BODY_LINES lines.
            const fmtmarks marks = {pctx->szSearch, IsCaseSensitive(pctx),
                                    GetColor(pctx, CLR_FOUNDTEXT), GetColor(pctx, CLR_LINKS),
                                    GetColor(pctx, CLR_SELECTEDLINK)};
            FormatTextItem(fIn, phdinf, liSelectedLine, pctx->pszTextItem, TEXT_ITEM_SIZE,
                           pctx->ppszBodyLines, &cBodyLines, pctx->paplnspigText, &cxWidest,
                           &iSelectedLinkLine, &marks, &pctx->liSelectedLink);
            SetCurrentTextLines(pctx, cBodyLines, pctx->ppszBodyLines, pctx->paplnspigText);
        }
        char **ppszBodyLines = pctx->ppszBodyLines;
        lnspig **paplnspigText = pctx->paplnspigText;
        if (iSeekHitFrom >= 0) {
            // A search from the text: its first hit at or below the top line, placed as F
            // places a hit; with none there, the next heading with a hit, as F goes on at the
            // end of a text; with none further, the text stays where it was, with a beep.
            int16_t iHit = FindNextSpecialLine(paplnspigText, cBodyLines,
                                               (int16_t)(iSeekHitFrom - 1), LNSI_FOUNDBIT);
            int16_t iFrom = iSeekHitFrom;
            iSeekHitFrom = -1;
            fSeekFound = false;
            if (iHit >= 0) {
                iFoundLine = iHit;
            } else {
                int16_t i = NextId(phdinf, (int16_t)liSelectedLine, HDTYPE_HEADING,
                                   NEXTID_NOTFROMHIDDEN, ulFoundMask);
                if (i >= 0) {
                    SetCurrentTextLines(pctx, 0, nullptr, nullptr);
                    FreeBodyLines(ppszBodyLines, paplnspigText, cBodyLines);
                    cBodyLines = 0;
                    liSelectedLine = i;
                    fReload = true;
                    fSeekFound = true;
                    continue;
                }
                ErrorBeep(pctx);
                iFoundLine = -1;
                iKeepFirstLine = iFrom;
            }
        }
        if (fSeekFound)
            iFoundLine = FindNextSpecialLine(paplnspigText, cBodyLines, -1, LNSI_FOUNDBIT);

        int16_t iLineToShow = 0;
        int16_t fCentre = 0;
        if (iKeepFirstLine >= 0) {
            iLineToShow = iKeepFirstLine;
        } else if (fRestorePosition) {
            iLineToShow = iSelectedLinkLine;
            fCentre = 1;
        } else if (iFoundLine >= 0) {
            iLineToShow = iFoundLine;
            fCentre = 1;
        }
        // The rows of the text area as the layout has them now, and again after the window
        // ends (the screen may have changed its size meanwhile).
        int16_t cRows = pctx->layout.main.fMAIBODY.h;
        VWRNEXT next;
        int16_t iFirstShown =
            ShowTextPanel(pctx, phdinf, ppszBodyLines, paplnspigText, cBodyLines, iLineToShow,
                          liSelectedLine, cRows, cxWidest, fCentre, &next);
        if (next.fRebuildContents) end.fRebuildContents = 1;
        if (next.fShelfShow) end.fShelfShow = 1;
        cRows = pctx->layout.main.fMAIBODY.h;
        fRestorePosition = false;
        iKeepFirstLine = -1;
        fSeekFound = true;
        fReload = true;

        switch (next.iTextCommand) {
        case TEXTCMD_CONTENTS:
        case TEXTCMD_MENUCONTENTS:
            fKeepGoing = false;
            break;
        case TEXTCMD_NEXTHEADING:
        case TEXTCMD_PREVHEADING: {
            int16_t i = StepToHeading(phdinf, liSelectedLine,
                                      next.iTextCommand == TEXTCMD_NEXTHEADING, ulNavOptions);
            if (i < 0)
                ErrorBeep(pctx);
            else
                liSelectedLine = i;
            break;
        }
        case TEXTCMD_NEXTTEXT:
        case TEXTCMD_PREVTEXT: {
            // Like N and P, these leave the retrace stack alone.
            int16_t i = StepToHeading(phdinf, liSelectedLine,
                                      next.iTextCommand == TEXTCMD_NEXTTEXT, ulTextNavOptions);
            if (i < 0) {
                ErrorBeep(pctx);
                fReload = false;
                fSeekFound = false;
                iKeepFirstLine = iFirstShown;
            } else {
                liSelectedLine = i;
            }
            break;
        }
        case TEXTCMD_SEARCHHIT:
            // The text is formatted again with the marks of the new search.
            iSeekHitFrom = iFirstShown;
            break;
        case TEXTCMD_KEEPPLACE:
            fSeekFound = false;
            iFoundLine = -1;
            iKeepFirstLine = iFirstShown;
            break;
        case TEXTCMD_FOLLOWLINK:
            // A new link ends the way forward; a full stack records nothing, and the link is
            // followed all the same.
            RetraceFollow(pctx, liSelectedLine);
            liSelectedLine = next.liLinkTarget;
            pctx->liSelectedLink = -1;
            break;
        case TEXTCMD_RETRACE: {
            int32_t li = RetraceBack(pctx, liSelectedLine);
            if (li < 0) {
                // Nothing to retrace: the text screen ends (a text opened from the result
                // list of a search across a directory goes back to that list).
                end.fRetracedOut = 1;
                fKeepGoing = false;
            } else {
                liSelectedLine = li;
                fRestorePosition = true;
            }
            break;
        }
        case TEXTCMD_FORWARD: {
            // The text comes back on the link that was selected when it was left; with nowhere
            // to go, a beep and the text stays as it is.
            int32_t li = RetraceForward(pctx, liSelectedLine);
            if (li < 0) {
                ErrorBeep(pctx);
                fReload = false;
                fSeekFound = false;
                iKeepFirstLine = iFirstShown;
            } else {
                liSelectedLine = li;
                fRestorePosition = true;
            }
            break;
        }
        case TEXTCMD_SHOWLINK:
            fRestorePosition = true;
            break;
        case TEXTCMD_NEXTFOUND: {
            fReload = false;
            int16_t iHit = -1;
            if (iFirstShown + cRows < cBodyLines)
                iHit = FindNextSpecialLine(paplnspigText, cBodyLines,
                                           (int16_t)(iFirstShown + cRows / 2), LNSI_FOUNDBIT);
            if (iHit >= 0) {
                iFoundLine = iHit;
                fSeekFound = false;
            } else {
                int16_t i = NextId(phdinf, (int16_t)liSelectedLine, HDTYPE_HEADING,
                                   NEXTID_NOTFROMHIDDEN, ulFoundMask);
                if (i >= 0) {
                    fReload = true;
                    liSelectedLine = i;
                } else {
                    ErrorBeep(pctx);
                }
            }
            break;
        }
        }

        if (fReload) {
            SetCurrentTextLines(pctx, 0, nullptr, nullptr);
            FreeBodyLines(ppszBodyLines, paplnspigText, cBodyLines);
            cBodyLines = 0;
        }
    } while (fKeepGoing);

    RetraceClear(pctx);
    end.liHeading = liSelectedLine;
    return end;
}
