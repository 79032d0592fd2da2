// The key hook: every key read for the viewer passes here first. It carries out the quick
// keys, opens the menu bar, records what the contents or text loop must do next, and ends the
// running list window with Esc or Enter so that its loop acts.
#include "VWRKEYEX.h"

#include <cstring>

#include "VWR.h"
#include "VWRBTOC.h"
#include "VWRDLG.h"
#include "VWRDTEXT.h"
#include "VWRHELP.h"
#include "VWRLINK.h"
#include "VWRMENU.h"
#include "VWRSRCH.h"
#include "check.h"

void SetActiveSlw(VWRCTX *pctx, int16_t Slw) {
    // clang-format off
    CHECK_MSG(Slw == ACTIVESLW_CONTENTS || Slw == ACTIVESLW_TEXT, "Slw == ACTIVESLW_CONTENTS || Slw == ACTIVESLW_TEXT");
    // clang-format on
    pctx->iActiveSlw = Slw;
}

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
static int16_t TextWindowKey(VWRCTX *pctx, uint16_t *pusKey) {
    HRHP hRHP = pctx->hRHP;
    hdinf *phdinf = pctx->phdinf;
    if (*pusKey == RK_MOUSE_LEFT) {
        ListPosition pos;
        if (!ListPositionAt(hRHP, &pctx->layout.main.fMAIBODY, &pctx->slwBody, &pos) ||
            pos.iLine < 0)
            return 0;
        int32_t liLink = -1;
        const char *pszTarget = LinkAtPosition(pctx, pos.iLine, pos.iColumn, &liLink);
        if (!pszTarget) return 0;
        SetSelectedLink(liLink);
        FollowLink(pctx, phdinf, pszTarget);
        *pusKey = RK_ESC;
        return 1;
    }
    if (*pusKey == RK_ENTER) {
        int32_t liIndex = SelectedLinkIndex(pctx);
        if (liIndex < 0) return 0;
        FollowLink(pctx, phdinf, phdinf->plnkinfi[liIndex].szTargetId);
        *pusKey = RK_ESC;
        return 1;
    }
    if (*pusKey == RK_TAB || *pusKey == RK_SHIFT_TAB) {
        int32_t lcTextLinks = pctx->txinfText.lcTextLinks;
        int32_t liSelected = GetSelectedLink();
        if (lcTextLinks <= 0 || liSelected == -1) {
            ErrorBeep(pctx);
            return 1;
        }
        liSelected += *pusKey == RK_TAB ? 1 : -1;
        if (liSelected > lcTextLinks - 1) liSelected = 0;
        if (liSelected < 0) liSelected = lcTextLinks - 1;
        SetSelectedLink(liSelected);
        SetTextCommand(pctx, TEXTCMD_SHOWLINK);
        *pusKey = RK_ESC;
        return 1;
    }
    return 0;
}

// The keys of the contents window, with a digest loaded.
static void ContentsWindowKey(VWRCTX *pctx, uint16_t *pusKey) {
    HRHP hRHP = pctx->hRHP;
    hdinf *phdinf = pctx->phdinf;
    SLW *pslw = &pctx->slwContents;
    switch (*pusKey) {
    case RK_ALT_S:
        SearchDialog(pctx, pctx->fIn, phdinf);
        *pusKey = RK_ESC;
        return;
    case RK_ALT_C:
        ClearSearch(phdinf);
        *pusKey = RK_ESC;
        return;
    case RK_ALT_E:
        ExpandCollapse(EXPCOL_EXPANDALL, phdinf);
        *pusKey = RK_ESC;
        return;
    case RK_ALT_A:
        ExpandCollapse(EXPCOL_COLLAPSEALL, phdinf);
        *pusKey = RK_ESC;
        return;
    case RK_CHAR('+'):
        ExpandCollapse(EXPCOL_EXPANDSECTION, phdinf);
        *pusKey = RK_ESC;
        return;
    case RK_CHAR('-'):
        ExpandCollapse(EXPCOL_COLLAPSESECTION, phdinf);
        *pusKey = RK_ESC;
        return;
    case RK_ENTER:
        if (pslw->cLinesUsed > 0) pctx->liHeadingToOpen = phdinf->pHeadMap[pslw->iCurLine];
        return;
    case RK_MOUSE_LEFT: {
        ListPosition pos;
        if (!ListPositionAt(hRHP, &pctx->layout.main.fMAICONT, pslw, &pos)) return;
        char **ppszLines = pctx->ppszContentsLines;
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
            pctx->liHeadingToOpen = phdinf->pHeadMap[pslw->iCurLine];
            *pusKey = RK_ENTER;
        }
        return;
    }
    default:
        return;
    }
}

int16_t KeyHook(HRHP hRHP, uint16_t *pusKey) {
    VWRCTX *pctx = VwrContext(hRHP);
    // Inside a dialog, Enter arrives as keypad Enter, the key of its [Ok] button; nothing else
    // is done there. List dialogs take Enter as it is.
    if (pctx->cDialogs > 0 && !pctx->fListDialog) {
        if (*pusKey == RK_ENTER) *pusKey = RK_KP_ENTER;
        return 0;
    }
    // A list dialog chooses with Enter; the Enter of the numeric keypad does the same there
    // (the list window knows only the one Enter).
    if (pctx->cDialogs > 0 && pctx->fListDialog && *pusKey == RK_KP_ENTER) *pusKey = RK_ENTER;
    // Keys read by the running menu, and by the dialogs it runs, are theirs.
    if (pctx->fMenuActive) return 0;
    // Outside dialogs the two Enter keys are one.
    if (*pusKey == RK_KP_ENTER) *pusKey = RK_ENTER;
    // The letter commands of the text window, and Esc or the right button for retrace.
    if (pctx->iActiveSlw == ACTIVESLW_TEXT) {
        if (*pusKey == RK_ESC || *pusKey == RK_MOUSE_RIGHT) {
            SetTextCommand(pctx, TEXTCMD_RETRACE);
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
                SetTextCommand(pctx, iCommand);
                *pusKey = RK_ESC;
                return 0;
            }
        }
    }
    // Ending the program, and the help, from either screen.
    if (*pusKey == RK_ALT_X || *pusKey == RK_F3) ExitViewer(pctx, 0);
    if (*pusKey == RK_F1) {
        GeneralHelp(pctx);
        return 1;
    }
    // The menu bar; what its command asked for decides the key handed on.
    if (MenuKeyOpensBar(pctx, *pusKey)) {
        pctx->fMenuActive = 1;
        RunMenuBar(pctx, *pusKey);
        pctx->fMenuActive = 0;
        if (pctx->iTextCommand != TEXTCMD_CONTENTS) {
            *pusKey = RK_ESC;
            return 0;
        }
        if (pctx->fRebuildContents) {
            pctx->fRebuildContents = 0;
            *pusKey = RK_ESC;
            return 0;
        }
        if (pctx->liDialogHeading != -1) {
            pctx->liHeadingToOpen = pctx->liDialogHeading;
            pctx->liDialogHeading = -1;
            *pusKey = RK_ENTER;
            return 0;
        }
        return 1;
    }
    if (pctx->iActiveSlw == ACTIVESLW_TEXT && TextWindowKey(pctx, pusKey)) return 0;
    if (pctx->Menu == SAB_CONTENTSNOFILE || pctx->iActiveSlw != ACTIVESLW_CONTENTS) return 0;
    ContentsWindowKey(pctx, pusKey);
    return 0;
}
