// The key hook: every key read for the viewer passes here first. It carries out the quick
// keys, opens the menu bar, records what the contents or text loop must do next, and ends the
// running list window with Esc or Enter so that its loop acts.
#include "VWRKEYEX.h"

#include "VWR.h"
#include "VWRBTOC.h"
#include "VWRDLG.h"
#include "VWRDTEXT.h"
#include "VWRHELP.h"
#include "VWRLINK.h"
#include "VWRMENU.h"
#include "VWRPMAIN.h"
#include "VWRSRCH.h"
#include "check.h"

#include <cstring>

static int16_t iActiveSlw = ACTIVESLW_CONTENTS;
static int16_t fMenuActive = 0;
static int32_t liDialogHeading = -1;
static int16_t fListDialog = 0;

void SetActiveSlw(int16_t iSlw) {
    CHECK_MSG(iSlw == ACTIVESLW_CONTENTS || iSlw == ACTIVESLW_TEXT,
              "Slw == ACTIVESLW_CONTENTS || Slw == ACTIVESLW_TEXT");
    iActiveSlw = iSlw;
}
int16_t GetActiveSlw() { return iActiveSlw; }
void SetDialogHeading(int32_t li) { liDialogHeading = li; }
int32_t GetDialogHeading() { return liDialogHeading; }
void SetListDialog(int16_t f) { fListDialog = f ? 1 : 0; }
int16_t GetListDialog() { return fListDialog; }
int16_t GetMenuActive() { return fMenuActive; }

int16_t ListPositionAt(HRHP hRHP, const FCB *pfcb, const SLW *pslw, ListPosition *ppos) {
    int16_t px, py;
    RHPmousepos(hRHP, &px, &py);
    ppos->iRow = (int16_t)(py - pfcb->y);
    ppos->iColumn = (int16_t)(px - pfcb->x);
    ppos->iLine = -1;
    ppos->fInside = ppos->iRow >= 0 && ppos->iColumn >= 0 &&
                    ppos->iRow < pfcb->h - (int16_t)pslw->fHScroll &&
                    ppos->iColumn < pfcb->sl - (int16_t)pslw->fVScroll;
    if (!ppos->fInside) return 0;
    int16_t iLine = (int16_t)(pslw->iCurLine - pslw->iCurRow + ppos->iRow);
    if (iLine >= 0 && iLine < pslw->cLinesUsed) ppos->iLine = iLine;
    return 1;
}

// The keys of the text window: a click on a link, Enter on the selected link, Tab and
// Shift+Tab. Returns 1 when the key has been handled (the caller hands it on), 0 when the
// remaining steps decide.
static int16_t TextWindowKey(HRHP hRHP, uint16_t *pusKey) {
    hdinf *phdinf = GetDigest();
    if (*pusKey == RK_MOUSE_LEFT) {
        ListPosition pos;
        if (!ListPositionAt(hRHP, &fMAIBODY, GetBodySlw(), &pos) || pos.iLine < 0) return 0;
        int32_t liLink = -1;
        const char *pszTarget = LinkAtPosition(pos.iLine, pos.iColumn, &liLink);
        if (!pszTarget) return 0;
        SetSelectedLink(liLink);
        FollowLink(phdinf, pszTarget);
        *pusKey = RK_ESC;
        return 1;
    }
    if (*pusKey == RK_ENTER) {
        int32_t liIndex = SelectedLinkIndex();
        if (liIndex < 0) return 0;
        FollowLink(phdinf, phdinf->plnkinfi[liIndex].szTargetId);
        *pusKey = RK_ESC;
        return 1;
    }
    if (*pusKey == RK_TAB || *pusKey == RK_SHIFT_TAB) {
        int32_t lcTextLinks = GetTextLinkCount();
        int32_t liSelected = GetSelectedLink();
        if (lcTextLinks <= 0 || liSelected == -1) {
            ErrorBeep();
            return 1;
        }
        liSelected += *pusKey == RK_TAB ? 1 : -1;
        if (liSelected > lcTextLinks - 1) liSelected = 0;
        if (liSelected < 0) liSelected = lcTextLinks - 1;
        SetSelectedLink(liSelected);
        SetTextCommand(TEXTCMD_SHOWLINK);
        *pusKey = RK_ESC;
        return 1;
    }
    return 0;
}

// The keys of the contents window, with a digest loaded.
static void ContentsWindowKey(HRHP hRHP, uint16_t *pusKey) {
    hdinf *phdinf = GetDigest();
    SLW *pslw = GetContentsSlw();
    switch (*pusKey) {
    case RK_ALT_S:
        SearchDialog(GetDigestFile(), phdinf);
        *pusKey = RK_ESC;
        return;
    case RK_ALT_C:
        ClearSearch(phdinf);
        *pusKey = RK_ESC;
        return;
    case RK_ALT_E:
        ExpandCollapseContents(EXPCOL_EXPANDALL);
        *pusKey = RK_ESC;
        return;
    case RK_ALT_A:
        ExpandCollapseContents(EXPCOL_COLLAPSEALL);
        *pusKey = RK_ESC;
        return;
    case RK_CHAR('+'):
        ExpandCollapseContents(EXPCOL_EXPANDSECTION);
        *pusKey = RK_ESC;
        return;
    case RK_CHAR('-'):
        ExpandCollapseContents(EXPCOL_COLLAPSESECTION);
        *pusKey = RK_ESC;
        return;
    case RK_ENTER:
        if (pslw->cLinesUsed > 0) SetHeadingToOpen(phdinf->pHeadMap[pslw->iCurLine]);
        return;
    case RK_MOUSE_LEFT: {
        ListPosition pos;
        if (!ListPositionAt(hRHP, &fMAICONT, pslw, &pos)) return;
        int16_t cLines;
        char **ppszLines = GetContentsLines(&cLines);
        if (pos.iLine >= 0) {
            const char *pszLine = ppszLines[pos.iLine];
            size_t cch = strlen(pszLine);
            unsigned char ch = (size_t)pos.iColumn < cch ? (unsigned char)pszLine[pos.iColumn] : 0;
            if (ch == 0x1E || ch == 0x1F) {
                hdinfi *phi = &phdinf->phdinfi[phdinf->pHeadMap[pos.iLine]];
                if (ch == 0x1E)
                    phi->ulFlags |= HDFLAG_COLLAPSED;
                else
                    phi->ulFlags &= ~HDFLAG_COLLAPSED;
                *pusKey = RK_ESC;
                return;
            }
        }
        if (pos.iRow == pslw->iCurRow && pslw->cLinesUsed > 0 && pos.iLine == pslw->iCurLine) {
            SetHeadingToOpen(phdinf->pHeadMap[pslw->iCurLine]);
            *pusKey = RK_ENTER;
        }
        return;
    }
    default:
        return;
    }
}

int16_t KeyHook(HRHP hRHP, uint16_t *pusKey) {
    // Inside a dialog, Enter arrives as keypad Enter, the key of its [Ok] button; nothing else
    // is done there. List dialogs take Enter as it is.
    if (GetDialogCount() > 0 && !fListDialog) {
        if (*pusKey == RK_ENTER) *pusKey = RK_KP_ENTER;
        return 0;
    }
    // A list dialog chooses with Enter; the Enter of the numeric keypad does the same there
    // (the list window knows only the one Enter).
    if (GetDialogCount() > 0 && fListDialog && *pusKey == RK_KP_ENTER) *pusKey = RK_ENTER;
    // Keys read by the running menu, and by the dialogs it runs, are theirs.
    if (fMenuActive) return 0;
    // Outside dialogs the two Enter keys are one.
    if (*pusKey == RK_KP_ENTER) *pusKey = RK_ENTER;
    // The letter commands of the text window, and Esc or the right button for retrace.
    if (iActiveSlw == ACTIVESLW_TEXT) {
        if (*pusKey == RK_ESC || *pusKey == RK_MOUSE_RIGHT) {
            SetTextCommand(TEXTCMD_RETRACE);
            return 0;
        }
        if ((*pusKey & 0xFF) == 0 && *pusKey != 0) {
            int16_t iCommand = -1;
            switch (RHPtoupper((unsigned char)(*pusKey >> 8))) {
            case 'T': iCommand = TEXTCMD_CONTENTS; break;
            case 'F': iCommand = TEXTCMD_NEXTFOUND; break;
            case 'N': iCommand = TEXTCMD_NEXTHEADING; break;
            case 'P': iCommand = TEXTCMD_PREVHEADING; break;
            }
            if (iCommand >= 0) {
                SetTextCommand(iCommand);
                *pusKey = RK_ESC;
                return 0;
            }
        }
    }
    // Ending the program, and the help, from either screen.
    if (*pusKey == RK_ALT_X || *pusKey == RK_F3) ExitViewer(0);
    if (*pusKey == RK_F1) {
        GeneralHelp();
        return 1;
    }
    // The menu bar; what its command asked for decides the key handed on.
    if (MenuKeyOpensBar(*pusKey)) {
        fMenuActive = 1;
        RunMenuBar(*pusKey);
        fMenuActive = 0;
        if (GetTextCommand() != TEXTCMD_CONTENTS) {
            *pusKey = RK_ESC;
            return 0;
        }
        if (GetRebuildContents()) {
            SetRebuildContents(0);
            *pusKey = RK_ESC;
            return 0;
        }
        if (liDialogHeading != -1) {
            SetHeadingToOpen(liDialogHeading);
            liDialogHeading = -1;
            *pusKey = RK_ENTER;
            return 0;
        }
        return 1;
    }
    if (iActiveSlw == ACTIVESLW_TEXT && TextWindowKey(hRHP, pusKey)) return 0;
    if (GetMenuBar() == SAB_CONTENTSNOFILE || iActiveSlw != ACTIVESLW_CONTENTS) return 0;
    ContentsWindowKey(hRHP, pusKey);
    return 0;
}
