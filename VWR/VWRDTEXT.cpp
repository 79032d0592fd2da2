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
#include "vwrgoto.h"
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
                      int16_t cLines, int16_t iLineToShow, int32_t liHeading, int16_t cVisibleRows,
                      uint16_t cxWidest, int16_t fCentre, VWRNEXT *pnext, const char *pszNote) {
    CHECK(phdinf && ppszLines && paplnspig);
    CHECK(liHeading >= 0 && liHeading < phdinf->uscEntries);
    HRHP hRHP = pctx->hRHP;
    VWRPMAIN &main = pctx->layout.main;
    FCB &fSTATLINE = main.fSTATLINE, &fMAIBODY = main.fMAIBODY;
    FKA &fkaText = main.fkaText;
    SLW &slwBody = pctx->slwBody;
    SetMenuBar(pctx, SAB_TEXT);
    // A note takes the status line for this once, in place of the buttons.
    const bool fNote = pszNote && *pszNote;
    bool fMouse = RHPmousemask(hRHP) != 0 && !fNote;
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
        const VWRKEYTABLE *ptab = KeysInForce(pctx, SAB_TEXT);
        for (uint8_t k = 0; k < NAVBTN_COUNT; k++)
            fkaText.ausKey[k] = KeyOfCommand(ptab, CommandOfButton(ptab, k));
        PushFka(pctx, &fkaText);
    } else {
        ShowStatus(pctx, fNote                             ? pszNote
                         : pctx->txinfText.lcTextLinks > 0 ? szStatusLinks
                                                           : szStatusNoLinks);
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
    if (RunScreenWindow(pctx, &slwBody, pnext) == SLWRES_SHOWFAILED) ShowError(pctx, szNoTextPanel);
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

// ---------------------------------------------------------------------------------------------
// The text loop: load the text of a heading, show it, and step as the command that ended the
// window says.

// The text loop's state between its steps: the heading shown and its formatted lines.
struct TEXTVIEW {
    FILE *fIn = nullptr;
    hdinf *phdinf = nullptr;
    int32_t liHeading = -1;   // the heading shown
    bool fLoaded = false;     // its lines are in the buffers
    int16_t cBodyLines = 0;
    uint16_t cxWidest = 0;
    int16_t iSelectedLinkLine = -1;   // the line of the selected link, as formatted
    int16_t iFirstShown = 0;          // after the window: the first line it showed
    int16_t cRows = 0;                // after the window: the rows of the text area
    int16_t iHitLine = -1;            // the hit shown last by } or {, or the first hit the
    int16_t iHitItem = -1;            //   text opened on: its line and its number among the
                                      //   found-text items of that line; -1 none
    TEXTEND end;                      // what the contents loop is told at the end
    std::string strNote;              // said on the status line the next time it is shown
};

// Where the window opens on the text.
enum : int16_t {
    PLACE_FIRSTFOUND,     // the first found line centred; the top without one
    PLACE_LINE,           // line iLine on top
    PLACE_FOUNDLINE,      // line iLine (a found line) centred
    PLACE_SELECTEDLINK,   // the line of the selected link centred
    PLACE_SEEKHIT,        // the first hit at or below line iLine; without one the next heading
                          //   with a hit, or with none further the text stays as it was
    PLACE_LASTHIT,        // the last hit centred; the top without one
};

// Where the text loop goes next.
struct TEXTSTEP {
    bool fEnd = false;     // the text screen ends
    bool fReload = true;   // the text of view.liHeading is read and formatted again
    int16_t iPlace = PLACE_FIRSTFOUND;
    int16_t iLine = -1;
};

static void UnloadText(VWRCTX *pctx, TEXTVIEW *pv) {
    if (!pv->fLoaded) return;
    SetCurrentTextLines(pctx, 0, nullptr, nullptr);
    FreeBodyLines(pctx->ppszBodyLines, pctx->paplnspigText, pv->cBodyLines);
    pv->cBodyLines = 0;
    pv->iHitLine = -1;
    pv->iHitItem = -1;
    pv->fLoaded = false;
}

// Reads and formats the text of pv->liHeading, with the marks of the search in force.
static void LoadText(VWRCTX *pctx, TEXTVIEW *pv) {
    UnloadText(pctx, pv);
    hdinf *phdinf = pv->phdinf;
    CHECK(pv->liHeading < phdinf->uscEntries);
    ComputeTextRange(phdinf, pv->liHeading, &pctx->txinfText);
    if (!pctx->pszTextItem)
        pctx->pszTextItem = static_cast<char *>(MemAlloc(TEXT_ITEM_SIZE, "vwrdtext pszTextItem"));
    if (ReadText(pv->fIn, pctx->pszTextItem, TEXT_ITEM_SIZE, phdinf, pv->liHeading, 0, RTOPT_CUT) !=
        0)
        SetTitleLine(pctx, szDamagedHeading);
    else
        SetTitleLine(pctx, pctx->pszTextItem);
    pv->cxWidest = 0;
    // The arrays grow to the text's lines; a text of more lines than a list shows shows its
    // first MAX_BODY_LINES.
    const fmtmarks marks = {pctx->szSearch,
                            IsCaseSensitive(pctx),
                            GetColor(pctx, CLR_FOUNDTEXT),
                            GetColor(pctx, CLR_LINKS),
                            GetColor(pctx, CLR_SELECTEDLINK),
                            SearchExpressionInForce(pctx)};
    bodylines lines = {pctx->ppszBodyLines, pctx->paplnspigText, pctx->cBodyLinesRoom};
    FormatTextItemLines(pv->fIn, phdinf, pv->liHeading, pctx->pszTextItem, TEXT_ITEM_SIZE, &lines,
                        &pv->cBodyLines, &pv->cxWidest, &pv->iSelectedLinkLine, &marks,
                        &pctx->liSelectedLink);
    pctx->ppszBodyLines = lines.ppszLines;
    pctx->paplnspigText = lines.paplnspig;
    pctx->cBodyLinesRoom = lines.cCapacity;
    SetCurrentTextLines(pctx, pv->cBodyLines, pctx->ppszBodyLines, pctx->paplnspigText);
    pv->fLoaded = true;
}

// The next heading with a found text after the one shown, any level; -1 none.
static int16_t NextFoundHeading(const TEXTVIEW *pv) {
    return NextId(pv->phdinf, (int16_t)pv->liHeading, HDTYPE_HEADING, NEXTID_NOTFROMHIDDEN,
                  ulFoundMask);
}

// The found-text items of a line's group (may be null).
static int16_t FoundItems(const lnspig *plnspig) {
    int16_t c = 0;
    if (plnspig)
        for (int16_t i = 0; i < plnspig->cItems; i++)
            if (plnspig->aItems[i].ulKind & LNSI_FOUNDBIT) c++;
    return c;
}

// The hit after item k of line iLine (iLine -1: from before the text; k past the line's
// items: from the next line on): *piLine and *pk; false when the text holds none.
static bool HitAfter(const VWRCTX *pctx, const TEXTVIEW *pv, int16_t iLine, int16_t k,
                     int16_t *piLine, int16_t *pk) {
    lnspig **ap = pctx->paplnspigText;
    if (iLine >= 0 && iLine < pv->cBodyLines && k + 1 < FoundItems(ap[iLine])) {
        *piLine = iLine;
        *pk = (int16_t)(k + 1);
        return true;
    }
    int16_t i = FindNextSpecialLine(ap, pv->cBodyLines, iLine, LNSI_FOUNDBIT);
    if (i < 0) return false;
    *piLine = i;
    *pk = 0;
    return true;
}

// The hit before item k of line iLine (k 0: from the lines above it); false when none.
static bool HitBefore(const VWRCTX *pctx, const TEXTVIEW *pv, int16_t iLine, int16_t k,
                      int16_t *piLine, int16_t *pk) {
    lnspig **ap = pctx->paplnspigText;
    if (iLine >= 0 && iLine < pv->cBodyLines && k > 0) {
        *piLine = iLine;
        *pk = (int16_t)(k - 1);
        return true;
    }
    for (int16_t i = (int16_t)((iLine < pv->cBodyLines ? iLine : pv->cBodyLines) - 1); i >= 0;
         i--) {
        int16_t c = FoundItems(ap[i]);
        if (c > 0) {
            *piLine = i;
            *pk = (int16_t)(c - 1);
            return true;
        }
    }
    return false;
}

// The line the window opens on for the step's place (*piLine), centred there or not
// (*pfCentre). A search hit asked for that the text does not hold may lead to the next
// heading with one: false then, with the view on that heading and the step set to load it.
static bool PlaceLine(VWRCTX *pctx, TEXTVIEW *pv, TEXTSTEP *pstep, int16_t *piLine,
                      int16_t *pfCentre) {
    lnspig **paplnspigText = pctx->paplnspigText;
    *piLine = 0;
    *pfCentre = 0;
    switch (pstep->iPlace) {
    case PLACE_LINE: *piLine = pstep->iLine; return true;
    case PLACE_FOUNDLINE:
        *piLine = pstep->iLine;
        *pfCentre = 1;
        return true;
    case PLACE_SELECTEDLINK:
        *piLine = pv->iSelectedLinkLine;
        *pfCentre = 1;
        return true;
    case PLACE_SEEKHIT: {
        // A search from the text: its first hit at or below the top line, placed as F places
        // a hit; with none there, the next heading with a hit, as F goes on at the end of a
        // text; with none further, the text stays where it was, with a beep.
        int16_t iHit = FindNextSpecialLine(paplnspigText, pv->cBodyLines,
                                           (int16_t)(pstep->iLine - 1), LNSI_FOUNDBIT);
        if (iHit >= 0) {
            pv->iHitLine = iHit;
            pv->iHitItem = 0;
            *piLine = iHit;
            *pfCentre = 1;
            return true;
        }
        int16_t i = NextFoundHeading(pv);
        if (i >= 0) {
            pv->liHeading = i;
            *pstep = TEXTSTEP{};
            return false;
        }
        ErrorBeep(pctx);
        *piLine = pstep->iLine;
        return true;
    }
    case PLACE_LASTHIT: {
        int16_t iHit, k;
        if (HitBefore(pctx, pv, pv->cBodyLines, 0, &iHit, &k)) {
            pv->iHitLine = iHit;
            pv->iHitItem = k;
            *piLine = iHit;
            *pfCentre = 1;
        }
        return true;
    }
    default: {
        int16_t iFound = FindNextSpecialLine(paplnspigText, pv->cBodyLines, -1, LNSI_FOUNDBIT);
        if (iFound >= 0) {
            // The first hit is the one } goes on from.
            pv->iHitLine = iFound;
            pv->iHitItem = 0;
            *piLine = iFound;
            *pfCentre = 1;
        }
        return true;
    }
    }
}

// Shows the text from the line given and runs its window; gives what ended it.
static VWRNEXT ShowText(VWRCTX *pctx, TEXTVIEW *pv, int16_t iLine, int16_t fCentre) {
    // The rows of the text area as the layout has them now, and again after the window ends
    // (the screen may have changed its size meanwhile).
    int16_t cRows = pctx->layout.main.fMAIBODY.h;
    VWRNEXT next;
    pv->iFirstShown = ShowTextPanel(pctx, pv->phdinf, pctx->ppszBodyLines, pctx->paplnspigText,
                                    pv->cBodyLines, iLine, pv->liHeading, cRows, pv->cxWidest,
                                    fCentre, &next, pv->strNote.c_str());
    pv->strNote.clear();
    pv->cRows = pctx->layout.main.fMAIBODY.h;
    if (next.fRebuildContents) pv->end.fRebuildContents = 1;
    if (next.fShelfShow) pv->end.fShelfShow = 1;
    if (next.fAproposShow) pv->end.fAproposShow = 1;
    return next;
}

// A step that goes nowhere: a beep, and the text stays as it is, where it was.
static TEXTSTEP StayWithBeep(VWRCTX *pctx, const TEXTVIEW *pv) {
    ErrorBeep(pctx);
    TEXTSTEP step;
    step.fReload = false;
    step.iPlace = PLACE_LINE;
    step.iLine = pv->iFirstShown;
    return step;
}

// A new heading, its text from the start (its first found line).
static TEXTSTEP GoTo(TEXTVIEW *pv, int32_t liHeading) {
    pv->liHeading = liHeading;
    return TEXTSTEP{};
}

// The steps, one for each text command.

static TEXTSTEP StepContents(VWRCTX *, TEXTVIEW *, const VWRNEXT &) {
    TEXTSTEP step;
    step.fEnd = true;
    return step;
}

// The next or previous heading with a text, by the options of the step: without one, a beep
// and the text stays as it is shown, as every refused key leaves it. None of these steps
// touches the retrace stack.
static TEXTSTEP StepToHeadingOrStay(VWRCTX *pctx, TEXTVIEW *pv, bool fNext, uint32_t ulOptions) {
    int16_t i = StepToHeading(pv->phdinf, pv->liHeading, fNext, ulOptions);
    if (i < 0) return StayWithBeep(pctx, pv);
    return GoTo(pv, i);
}
// N and P: at the same level.
static TEXTSTEP StepNextHeading(VWRCTX *pctx, TEXTVIEW *pv, const VWRNEXT &) {
    return StepToHeadingOrStay(pctx, pv, true, ulNavOptions);
}
static TEXTSTEP StepPrevHeading(VWRCTX *pctx, TEXTVIEW *pv, const VWRNEXT &) {
    return StepToHeadingOrStay(pctx, pv, false, ulNavOptions);
}
// ] and [: any level.
static TEXTSTEP StepNextText(VWRCTX *pctx, TEXTVIEW *pv, const VWRNEXT &) {
    return StepToHeadingOrStay(pctx, pv, true, ulTextNavOptions);
}
static TEXTSTEP StepPrevText(VWRCTX *pctx, TEXTVIEW *pv, const VWRNEXT &) {
    return StepToHeadingOrStay(pctx, pv, false, ulTextNavOptions);
}

// The text is formatted again with the marks of the new search.
static TEXTSTEP StepSearchHit(VWRCTX *, TEXTVIEW *pv, const VWRNEXT &) {
    TEXTSTEP step;
    step.iPlace = PLACE_SEEKHIT;
    step.iLine = pv->iFirstShown;
    return step;
}

static TEXTSTEP StepKeepPlace(VWRCTX *, TEXTVIEW *pv, const VWRNEXT &) {
    TEXTSTEP step;
    step.iPlace = PLACE_LINE;
    step.iLine = pv->iFirstShown;
    return step;
}

// A new link ends the way forward; a full stack records nothing, and the link is followed all
// the same.
static TEXTSTEP StepFollowLink(VWRCTX *pctx, TEXTVIEW *pv, const VWRNEXT &next) {
    RetraceFollow(pctx, pv->liHeading);
    ClearSelectedLink(pctx);
    return GoTo(pv, next.liLinkTarget);
}

// Back along the retrace stack, on the link selected there; with nothing to retrace the text
// screen ends (a text opened from the result list of a search across a directory goes back to
// that list).
// The text screen ends to show heading li of another document, on the link selected there.
static TEXTSTEP EndInDocument(VWRCTX *pctx, TEXTVIEW *pv, const std::string &strDocument,
                              int32_t li) {
    pv->end.fOutside = 1;
    pv->end.strDocument = strDocument;
    pv->end.liHeadingThere = li;
    pv->end.liLinkThere = pctx->liSelectedLink;
    TEXTSTEP step;
    step.fEnd = true;
    return step;
}

static TEXTSTEP StepRetrace(VWRCTX *pctx, TEXTVIEW *pv, const VWRNEXT &) {
    std::string strDocument;
    int32_t li = RetraceBack(pctx, pv->liHeading, &strDocument);
    TEXTSTEP step;
    if (li < 0) {
        pv->end.fRetracedOut = 1;
        step.fEnd = true;
        return step;
    }
    if (!strDocument.empty()) return EndInDocument(pctx, pv, strDocument, li);
    pv->liHeading = li;
    step.iPlace = PLACE_SELECTEDLINK;
    return step;
}

// The text comes back on the link that was selected when it was left; with nowhere to go, a
// beep and the text stays as it is.
static TEXTSTEP StepForward(VWRCTX *pctx, TEXTVIEW *pv, const VWRNEXT &) {
    std::string strDocument;
    int32_t li = RetraceForward(pctx, pv->liHeading, &strDocument);
    if (li < 0) return StayWithBeep(pctx, pv);
    if (!strDocument.empty()) return EndInDocument(pctx, pv, strDocument, li);
    pv->liHeading = li;
    TEXTSTEP step;
    step.iPlace = PLACE_SELECTEDLINK;
    return step;
}

// A link to another document: the place shown is recorded, and the text screen ends for the
// contents loop to open the other document.
static TEXTSTEP StepOutside(VWRCTX *pctx, TEXTVIEW *pv, const VWRNEXT &next) {
    RetraceFollow(pctx, pv->liHeading);
    pv->end.fOutside = 1;
    pv->end.strDocument = next.strDocument;
    pv->end.strPlace = next.strPlace;
    TEXTSTEP step;
    step.fEnd = true;
    return step;
}

static TEXTSTEP StepShowLink(VWRCTX *, TEXTVIEW *pv, const VWRNEXT &next) {
    pv->strNote = next.strNote;
    TEXTSTEP step;
    step.iPlace = PLACE_SELECTEDLINK;
    return step;
}

// F: the next found line below the middle of the window while the text goes on below it;
// else the next heading with a found text; with none, a beep, and the text on its first
// found line.
static TEXTSTEP StepNextFound(VWRCTX *pctx, TEXTVIEW *pv, const VWRNEXT &) {
    int16_t iHit = -1;
    if (pv->iFirstShown + pv->cRows < pv->cBodyLines)
        iHit = FindNextSpecialLine(pctx->paplnspigText, pv->cBodyLines,
                                   (int16_t)(pv->iFirstShown + pv->cRows / 2), LNSI_FOUNDBIT);
    TEXTSTEP step;
    step.fReload = false;
    if (iHit >= 0) {
        step.iPlace = PLACE_FOUNDLINE;
        step.iLine = iHit;
        return step;
    }
    int16_t i = NextFoundHeading(pv);
    if (i >= 0) return GoTo(pv, i);
    ErrorBeep(pctx);
    return step;
}

// A heading chosen by name or keyword: followed as a link is, so that retracing comes back;
// a heading without a text ends the screen with the contents cursor on it.
static TEXTSTEP StepGoTo(VWRCTX *pctx, TEXTVIEW *pv, const VWRNEXT &next) {
    TEXTSTEP step;
    int32_t h = next.liLinkTarget;
    CHECK(h >= 0 && h < pv->phdinf->uscEntries);
    if (!(pv->phdinf->phdinfi[h].ulFlags & HDFLAG_TEXT)) {
        pv->liHeading = h;
        step.fEnd = true;
        return step;
    }
    RetraceFollow(pctx, pv->liHeading);
    ClearSelectedLink(pctx);
    pv->liHeading = h;
    if (next.liParagraphToShow >= 0) {
        step.iPlace = PLACE_LINE;
        step.iLine = ParagraphFirstLine(pv->fIn, pv->phdinf, h, next.liParagraphToShow);
    }
    return step;
}

// u: up the tree, leaving the retrace stack as it is (as N and P do). A heading above without
// a text, or none above, ends the screen with the contents cursor on it (on the heading shown,
// at the top level).
static TEXTSTEP StepUp(VWRCTX *, TEXTVIEW *pv, const VWRNEXT &) {
    int32_t p = ParentHeading(pv->phdinf, pv->liHeading);
    if (p >= 0 && (pv->phdinf->phdinfi[p].ulFlags & HDFLAG_TEXT)) return GoTo(pv, p);
    if (p >= 0) pv->liHeading = p;
    TEXTSTEP step;
    step.fEnd = true;
    return step;
}

// The hit iLine, item k becomes the one } and { go on from; its line comes into view, centred
// when it was out of it.
static TEXTSTEP ShowHit(TEXTVIEW *pv, int16_t iLine, int16_t k) {
    pv->iHitLine = iLine;
    pv->iHitItem = k;
    TEXTSTEP step;
    step.fReload = false;
    bool fInView = iLine >= pv->iFirstShown && iLine < pv->iFirstShown + pv->cRows;
    step.iPlace = fInView ? PLACE_LINE : PLACE_FOUNDLINE;
    step.iLine = fInView ? pv->iFirstShown : iLine;
    return step;
}

// }: the hit after the last one shown (without one, the first at or below the top line); past
// the text's last, the first hit of the next heading that holds one; past the last, a beep.
static TEXTSTEP StepNextHit(VWRCTX *pctx, TEXTVIEW *pv, const VWRNEXT &) {
    int16_t iLine, k;
    bool fHit = pv->iHitLine >= 0
                    ? HitAfter(pctx, pv, pv->iHitLine, pv->iHitItem, &iLine, &k)
                    : HitAfter(pctx, pv, (int16_t)(pv->iFirstShown - 1), INT16_MAX, &iLine, &k);
    if (fHit) return ShowHit(pv, iLine, k);
    int16_t i = NextFoundHeading(pv);
    if (i < 0) return StayWithBeep(pctx, pv);
    return GoTo(pv, i);
}

// {: the hit before the last one shown (without one, the last above the bottom row); before the
// text's first, the last hit of the previous heading that holds one; before the first, a beep.
static TEXTSTEP StepPrevHit(VWRCTX *pctx, TEXTVIEW *pv, const VWRNEXT &) {
    int16_t iLine, k;
    bool fHit = pv->iHitLine >= 0
                    ? HitBefore(pctx, pv, pv->iHitLine, pv->iHitItem, &iLine, &k)
                    : HitBefore(pctx, pv, (int16_t)(pv->iFirstShown + pv->cRows), 0, &iLine, &k);
    if (fHit) return ShowHit(pv, iLine, k);
    int16_t i = PrevId(pv->phdinf, (int16_t)pv->liHeading, HDTYPE_HEADING, NEXTID_NOTFROMHIDDEN,
                       ulFoundMask);
    if (i < 0) return StayWithBeep(pctx, pv);
    TEXTSTEP step = GoTo(pv, i);
    step.iPlace = PLACE_LASTHIT;
    return step;
}

typedef TEXTSTEP (*PFNTEXTSTEP)(VWRCTX *pctx, TEXTVIEW *pv, const VWRNEXT &next);
// By TEXTCMD_ value.
static const PFNTEXTSTEP apfnStep[] = {
    StepContents,      // TEXTCMD_CONTENTS
    StepNextHeading,   // TEXTCMD_NEXTHEADING
    StepPrevHeading,   // TEXTCMD_PREVHEADING
    StepFollowLink,    // TEXTCMD_FOLLOWLINK
    StepRetrace,       // TEXTCMD_RETRACE
    StepContents,      // TEXTCMD_MENUCONTENTS
    StepShowLink,      // TEXTCMD_SHOWLINK
    StepNextFound,     // TEXTCMD_NEXTFOUND
    StepNextText,      // TEXTCMD_NEXTTEXT
    StepPrevText,      // TEXTCMD_PREVTEXT
    StepSearchHit,     // TEXTCMD_SEARCHHIT
    StepKeepPlace,     // TEXTCMD_KEEPPLACE
    StepForward,       // TEXTCMD_FORWARD
    StepGoTo,          // TEXTCMD_GOTO
    StepUp,            // TEXTCMD_UP
    StepOutside,       // TEXTCMD_OUTSIDE
    StepNextHit,       // TEXTCMD_NEXTHIT
    StepPrevHit,       // TEXTCMD_PREVHIT
};
static_assert(sizeof apfnStep / sizeof apfnStep[0] == TEXTCMD_COUNT);

TEXTEND DisplayText(VWRCTX *pctx, FILE *fIn, hdinf *phdinf, int32_t liSelectedLine,
                    int32_t liParagraphToShow, int32_t liLinkToSelect) {
    CHECK(fIn);
    CHECK(phdinf);
    CHECK(liSelectedLine >= 0);
    ClearSelectedLink(pctx);
    TEXTVIEW view;
    view.fIn = fIn;
    view.phdinf = phdinf;
    view.liHeading = liSelectedLine;
    TEXTSTEP step;
    // A keyword that leads to a paragraph: the text opens with that paragraph on top.
    if (liParagraphToShow >= 0) {
        step.iPlace = PLACE_LINE;
        step.iLine = ParagraphFirstLine(fIn, phdinf, liSelectedLine, liParagraphToShow);
    } else if (liLinkToSelect >= 0) {
        pctx->liSelectedLink = liLinkToSelect;
        step.iPlace = PLACE_SELECTEDLINK;
    }
    while (!step.fEnd) {
        if (step.fReload) LoadText(pctx, &view);
        int16_t iLine, fCentre;
        if (!PlaceLine(pctx, &view, &step, &iLine, &fCentre)) continue;
        VWRNEXT next = ShowText(pctx, &view, iLine, fCentre);
        CHECK(next.iTextCommand >= 0 && next.iTextCommand < TEXTCMD_COUNT);
        step = apfnStep[next.iTextCommand](pctx, &view, next);
    }
    UnloadText(pctx, &view);
    // Into another document, the places to retrace stay.
    if (!view.end.fOutside) RetraceClear(pctx);
    view.end.liHeading = view.liHeading;
    return view.end;
}
