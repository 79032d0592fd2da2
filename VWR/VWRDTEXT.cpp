// The text screen.
#include "VWRDTEXT.h"

#include <cstring>

#include "NEXTID.h"
#include "PPFKEY.h"
#include "PPSTRING.h"
#include "VWR.h"
#include "VWRCOLOR.h"
#include "VWRCURLN.h"
#include "VWRDLG.h"
#include "VWRLINK.h"
#include "VWRLINSP.h"
#include "VWRMENU.h"
#include "VWRPMAIN.h"
#include "VWRSRCH.h"
#include "check.h"
#include "memalloc.h"
#include "vwrerror.h"
#include "vwrfmt.h"
#include "vwrgroups.h"

static const char szStatusLinks[] =
    "Tab to Move                 Enter to Select                  Esc to Retrace";
static const char szStatusNoLinks[] =
    "Esc to Contents      P/N to Prev/Next Heading      PgUp/PgDn to Scroll Text";
static const char szNoTextPanel[] = "TARVO is unable to display the fields of the text panel.";

// Navigation of the Next and Previous Heading commands.
static const uint32_t ulNavOptions = NEXTID_SAMELEVEL | NEXTID_NOTFROMHIDDEN;
// Next found text: a found heading with text at any level.
static const uint32_t ulFoundMask = HDFLAG_FOUND | HDFLAG_TEXT;

// The working buffers, made on the first entry and kept.
static char **ppszBodyLines = nullptr;
static lnspig **paplnspigText = nullptr;
static char *pszTextItem = nullptr;

static txinf txinfText = {-1, 0, -1, 0};
static int16_t iTextCommand = TEXTCMD_CONTENTS;
static int32_t liLinkTarget = 0;
static SLW slwBody;

// The button row of the text screen: bit k of the mask shows button k.
enum : uint16_t { NAVBTN_NEXT = 0x1, NAVBTN_PREV = 0x2, NAVBTN_CONTENTS = 0x4, NAVBTN_RETRACE = 0x8 };
static FKA fkaText = {
    .pfcbRow = &fNAVZAPTK,
    .apfcbButton = {&fNAVNEXT, &fNAVPREV, &fNAVCONT, &fNAVRETRC},
    .usMask = 0,
    .fActive = 0,
    .ausKey = {RK_CHAR('n'), RK_CHAR('p'), RK_CHAR('t'), RK_ESC},
};

void SetTextCommand(int16_t iCommand) {
    CHECK(iCommand >= TEXTCMD_CONTENTS && iCommand <= TEXTCMD_NEXTFOUND);
    iTextCommand = iCommand;
}

int16_t GetTextCommand() { return iTextCommand; }

void SetLinkTarget(int32_t li) { liLinkTarget = li; }

int32_t GetLinkTarget() { return liLinkTarget; }

int32_t GetTextFirstLink() { return txinfText.liFirstLink; }

int32_t GetTextLinkCount() { return txinfText.lcTextLinks; }

SLW *GetBodySlw() { return &slwBody; }

void SetTitleLine(const char *psz) {
    CHECK(psz);
    // One character less than the field is wide, and never more than PutFieldString takes.
    char szTitle[81];
    size_t cchMax = fTITLE1.sl > 1 ? (size_t)fTITLE1.sl - 1 : 0;
    if (cchMax > sizeof szTitle - 1) cchMax = sizeof szTitle - 1;
    size_t cch = strnlen(psz, cchMax);
    memcpy(szTitle, psz, cch);
    szTitle[cch] = '\0';
    PutFieldString(&fTITLE1, szTitle, 0);
}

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

int16_t ShowTextPanel(hdinf *phdinf, char **ppszLines, lnspig **paplnspig, int16_t cLines,
                      int16_t iLineToShow, int32_t liHeading, int16_t cVisibleRows,
                      uint16_t cxWidest, int16_t fCentre) {
    CHECK(phdinf && ppszLines && paplnspig);
    CHECK(liHeading >= 0 && liHeading < phdinf->uscEntries);
    HRHP hRHP = GetRHP();
    SetMenuBar(SAB_TEXT);
    bool fMouse = RHPmousemask(hRHP) != 0;
    if (fMouse) {
        CHECK_MSG(pafuf(&fSTATLINE, DEFAULT) == 0, "! pafuf(&fSTATLINE, DEFAULT)");
        fNAVZAPTK.bColor = GetColor(CLR_STATUS);
        uint16_t usMask = NAVBTN_CONTENTS | NAVBTN_RETRACE;
        if (NextId(phdinf, (int16_t)liHeading, HDTYPE_HEADING, ulNavOptions, HDFLAG_TEXT) >= 0)
            usMask |= NAVBTN_NEXT;
        if (PrevId(phdinf, (int16_t)liHeading, HDTYPE_HEADING, ulNavOptions, HDFLAG_TEXT) >= 0)
            usMask |= NAVBTN_PREV;
        fkaText.usMask = usMask;
        PushFka(hRHP, &fkaText);
    } else {
        PutFieldString(&fSTATLINE, txinfText.lcTextLinks > 0 ? szStatusLinks : szStatusNoLinks,
                       PFS_CENTER);
    }

    memset(&slwBody, 0, sizeof slwBody);
    slwBody.pfcbList = &fMAIBODY;
    slwBody.ppszLines = ppszLines;
    slwBody.cLines = cLines;
    slwBody.lMode = SLWMODE_SHOWFIELD | SLWMODE_UNSHOW;
    if (cxWidest > (uint16_t)fMAIBODY.sl) slwBody.lMode |= SLWMODE_HSCROLL;
    if (cLines > fMAIBODY.h) slwBody.lMode |= SLWMODE_VSCROLL;
    slwBody.bCursorAttr = 3;
    slwBody.usScrollAttr = 1;
    SetWindowSpecialGroups(&slwBody, RPLSIG_TEXT, paplnspig);
    CHECK_MSG(RHPslwinit(hRHP, &slwBody) == 0, "! RHPslwinit(hRHP, &slwBody)");

    // The first line shown: never past the last full window, never negative.
    int32_t lFirst = fCentre ? iLineToShow - cVisibleRows / 2 : iLineToShow;
    if (lFirst > cLines) lFirst = cLines;
    int32_t lLastFirst = (int32_t)cLines - cVisibleRows - (int32_t)slwBody.fHScroll;
    if (lFirst > lLastFirst) lFirst = lLastFirst;
    if (lFirst < 0) lFirst = 0;
    slwBody.iCurLine = (int16_t)lFirst;

    if (RHPslw(hRHP, &slwBody) == SLWRES_SHOWFAILED) ShowError(szNoTextPanel);
    int16_t iFirstShown = slwBody.iCurLine;
    RHPslwterm(hRHP, &slwBody);

    if (fMouse) {
        PopFka(hRHP, &fkaText);
        CHECK_MSG(pafd(&fSTATLINE, DEFAULT) == 0, "! pafd(&fSTATLINE, DEFAULT)");
    }
    SetMenuBar(SAB_CONTENTS);
    return iFirstShown;
}

int32_t DisplayText(FILE *fIn, hdinf *phdinf, int32_t liSelectedLine) {
    CHECK(fIn);
    CHECK(phdinf);
    CHECK(liSelectedLine >= 0);
    iTextCommand = TEXTCMD_CONTENTS;
    SetSelectedLink(-1);
    bool fReload = true, fSeekFound = true, fKeepGoing = true, fRestorePosition = false;
    int16_t cBodyLines = 0;
    uint16_t cxWidest = 0;
    int16_t iSelectedLinkLine = -1;
    int16_t iFoundLine = -1;
    const int16_t cRows = fMAIBODY.h;

    do {
        CHECK(liSelectedLine < phdinf->uscEntries);
        if (fReload) {
            ComputeTextRange(phdinf, liSelectedLine, &txinfText);
            if (!ppszBodyLines) {
                ppszBodyLines = static_cast<char **>(
                    MemAlloc(MAX_BODY_LINES * sizeof(char *), "vwrdtext ppszBodyLines"));
                paplnspigText = static_cast<lnspig **>(
                    MemAlloc(MAX_BODY_LINES * sizeof(lnspig *), "vwrdtext paplnspigText"));
                pszTextItem = static_cast<char *>(MemAlloc(TEXT_ITEM_SIZE, "vwrdtext pszTextItem"));
            }
            ReadText(fIn, pszTextItem, TEXT_ITEM_SIZE, phdinf, liSelectedLine, 0, 0);
            SetTitleLine(pszTextItem);
            cxWidest = 0;
            // A text beyond the arrays shows its first MAX_BODY_LINES lines.
            const fmtmarks marks = {GetSearchString(), IsCaseSensitive(),
                                    GetColor(CLR_FOUNDTEXT), GetColor(CLR_LINKS),
                                    GetColor(CLR_SELECTEDLINK)};
            int32_t liSelectedLink = GetSelectedLink();
            FormatTextItem(fIn, phdinf, liSelectedLine, pszTextItem, TEXT_ITEM_SIZE,
                           ppszBodyLines, &cBodyLines, paplnspigText, &cxWidest,
                           &iSelectedLinkLine, &marks, &liSelectedLink);
            SetSelectedLink(liSelectedLink);
            SetCurrentTextLines(cBodyLines, ppszBodyLines, paplnspigText);
        }
        if (fSeekFound)
            iFoundLine = FindNextSpecialLine(paplnspigText, cBodyLines, -1, LNSI_FOUNDBIT);

        int16_t iLineToShow = 0;
        int16_t fCentre = 0;
        if (fRestorePosition) {
            iLineToShow = iSelectedLinkLine;
            fCentre = 1;
        } else if (iFoundLine >= 0) {
            iLineToShow = iFoundLine;
            fCentre = 1;
        }
        int16_t iFirstShown = ShowTextPanel(phdinf, ppszBodyLines, paplnspigText, cBodyLines,
                                            iLineToShow, liSelectedLine, cRows, cxWidest, fCentre);
        fRestorePosition = false;
        fSeekFound = true;
        fReload = true;

        switch (iTextCommand) {
        case TEXTCMD_CONTENTS:
        case TEXTCMD_MENUCONTENTS:
            fKeepGoing = false;
            break;
        case TEXTCMD_NEXTHEADING:
        case TEXTCMD_PREVHEADING: {
            int16_t i = iTextCommand == TEXTCMD_NEXTHEADING
                            ? NextId(phdinf, (int16_t)liSelectedLine, HDTYPE_HEADING,
                                     ulNavOptions, HDFLAG_TEXT)
                            : PrevId(phdinf, (int16_t)liSelectedLine, HDTYPE_HEADING,
                                     ulNavOptions, HDFLAG_TEXT);
            if (i < 0)
                ErrorBeep();
            else
                liSelectedLine = i;
            break;
        }
        case TEXTCMD_FOLLOWLINK:
            RetracePush(liSelectedLine);   // a full stack records nothing; the link is followed
            liSelectedLine = liLinkTarget;
            SetSelectedLink(-1);
            break;
        case TEXTCMD_RETRACE: {
            int32_t li = RetracePop();
            if (li < 0) {
                fKeepGoing = false;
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
                    ErrorBeep();
                }
            }
            break;
        }
        }

        if (fReload) {
            SetCurrentTextLines(0, nullptr, nullptr);
            FreeBodyLines(ppszBodyLines, paplnspigText, cBodyLines);
            cBodyLines = 0;
        }
        iTextCommand = TEXTCMD_CONTENTS;
        liLinkTarget = 0;
    } while (fKeepGoing);

    RetraceClear();
    return liSelectedLine;
}
