// Key handling: the toolkit's key hook, the screen hook of the contents and text windows, and
// the commands they run.
#include "VWRKEYEX.h"

#include <cstring>

#include "RHPSLW.h"
#include "VWRABOUT.h"
#include "VWRBTOC.h"
#include "VWRCOLOR.h"
#include "VWRDLG.h"
#include "VWRHELP.h"
#include "VWRLINK.h"
#include "VWRMENU.h"
#include "VWRPRINT.h"
#include "VWRSRCH.h"
#include "check.h"
#include "pathsize.h"
#include "vwrcmd.h"
#include "vwridx.h"
#include "vwropen.h"
#include "vwrshelf.h"
#include "vwrscreen.h"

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
    // The field's first column shows column iLeftCol of the lines.
    ppos->iColumn = (int16_t)(ppos->iColumn + pslw->iLeftCol);
    int16_t iLine = (int16_t)(pslw->iCurLine - pslw->iCurRow + ppos->iRow);
    if (iLine >= 0 && iLine < pslw->cLinesUsed) ppos->iLine = iLine;
    return 1;
}

int16_t KeyHook(HRHP hRHP, uint16_t *pusKey) {
    VWRCTX *pctx = VwrContext(hRHP);
    // A new screen size: everything is laid out and drawn again, then the key goes on to the
    // loop reading it (a running pull-down opens again at its new place).
    if (*pusKey == RK_RESIZE) {
        ResizeScreen(pctx);
        return 0;
    }
    // A dialog that does not fit shows a note in its place: only Esc, which closes it, goes on.
    if (DialogTooSmall(pctx) && *pusKey != RK_ESC) return 1;
    // Inside a dialog, Enter arrives as keypad Enter, the key of its [Ok] button; nothing else
    // is done there. List dialogs take Enter as it is.
    if (pctx->cDialogs > 0 && !pctx->fListDialog) {
        if (*pusKey == RK_ENTER) *pusKey = RK_KP_ENTER;
        return 0;
    }
    // A list dialog chooses with Enter; the Enter of the numeric keypad does the same there
    // (the list window knows only the one Enter).
    if (pctx->cDialogs > 0 && pctx->fListDialog && *pusKey == RK_KP_ENTER) *pusKey = RK_ENTER;
    // Keys read by the running menu are its own.
    if (pctx->fMenuActive) return 0;
    // Outside dialogs the two Enter keys are one.
    if (*pusKey == RK_KP_ENTER) *pusKey = RK_ENTER;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Looking an event up: the regions of a left-button press, then the table.

// A press on the triangle of a heading with sub-headings in the contents window; the line
// and the triangle go into *phit. The column is counted from the line's first character.
static bool OnTriangle(VWRCTX *pctx, VWRHIT *phit) {
    ListPosition pos;
    if (!ListPositionAt(pctx->hRHP, &pctx->layout.main.fMAICONT, &pctx->slwContents, &pos) ||
        pos.iLine < 0)
        return false;
    const char *pszLine = pctx->ppszContentsLines[pos.iLine];
    size_t cch = strlen(pszLine);
    unsigned char ch = (size_t)pos.iColumn < cch ? (unsigned char)pszLine[pos.iColumn] : 0;
    if (ch != CONTENTS_EXPANDED && ch != CONTENTS_COLLAPSED) return false;
    phit->iLine = pos.iLine;
    phit->iColumn = pos.iColumn;
    phit->chUnder = ch;
    return true;
}

// A press on the cursor's line in the contents window.
static bool OnCursorLine(VWRCTX *pctx, VWRHIT *phit) {
    const SLW &slw = pctx->slwContents;
    ListPosition pos;
    if (!ListPositionAt(pctx->hRHP, &pctx->layout.main.fMAICONT, &slw, &pos)) return false;
    if (pos.iRow != slw.iCurRow || slw.cLinesUsed <= 0 || pos.iLine != slw.iCurLine) return false;
    phit->iLine = pos.iLine;
    phit->iColumn = pos.iColumn;
    return true;
}

// A press on a link of the text shown.
static bool OnLink(VWRCTX *pctx, VWRHIT *phit) {
    ListPosition pos;
    if (!ListPositionAt(pctx->hRHP, &pctx->layout.main.fMAIBODY, &pctx->slwBody, &pos) ||
        pos.iLine < 0)
        return false;
    int32_t liLink = -1;
    const char *pszTarget = LinkAtPosition(pctx, pos.iLine, pos.iColumn, &liLink);
    if (!pszTarget) return false;
    phit->iLine = pos.iLine;
    phit->iColumn = pos.iColumn;
    phit->liLink = liLink;
    phit->pszTarget = pszTarget;
    return true;
}

static bool InRegion(VWRCTX *pctx, uint8_t bRegion, VWRHIT *phit) {
    switch (bRegion) {
    case REGION_TRIANGLE: return OnTriangle(pctx, phit);
    case REGION_CURSORLINE: return OnCursorLine(pctx, phit);
    case REGION_LINK: return OnLink(pctx, phit);
    default: return false;
    }
}

int16_t ScreenCommand(VWRCTX *pctx, uint16_t usKey, VWRHIT *phit) {
    CHECK(phit);
    *phit = VWRHIT{};
    const VWRKEYTABLE *ptab = KeyTableOf(CurrentScreen(pctx));
    // The bindings in table order: the menu bar first, then the keys and the regions.
    for (int16_t i = 0; i < ptab->cBindings; i++) {
        const VWRBINDING &b = ptab->abind[i];
        switch (b.bKind) {
        case BIND_MENUBAR:
            if (MenuKeyOpensBar(pctx, usKey)) return b.iCommand;
            break;
        case BIND_KEY:
            if (usKey == b.usCode) return b.iCommand;
            break;
        case BIND_MOUSE:
            if (usKey == RK_MOUSE_LEFT && InRegion(pctx, (uint8_t)b.usCode, phit))
                return b.iCommand;
            break;
        }
    }
    return CMD_NONE;
}

// The window hook's answer to what running a command came to.
static uint16_t HookResult(int16_t iResult) {
    switch (iResult) {
    case CMDRES_LOOP: return SLWHOOK_COMMAND;
    case CMDRES_END: return SLWHOOK_END;
    case CMDRES_DONE: return SLWHOOK_TAKEN;
    default: return 0;
    }
}

uint16_t ScreenHook(HRHP hRHP, SLW *pslw) {
    VWRCTX *pctx = VwrContext(hRHP);
    VWRHIT hit;
    int16_t iCommand = ScreenCommand(pctx, pslw->usKey, &hit);
    if (iCommand == CMD_NONE) return 0;
    hit.pslw = pslw;
    int16_t iResult;
    if (iCommand == CMD_MENU) {
        // The keys read while the bar runs are its own; the command chosen then runs as if its
        // key had been pressed. A menu key is used up whatever the command makes of it.
        pctx->fMenuActive = 1;
        int16_t iChosen = RunMenuBar(pctx, pslw->usKey);
        pctx->fMenuActive = 0;
        iResult = iChosen == CMD_NONE ? (int16_t)CMDRES_DONE : RunCommand(pctx, iChosen, nullptr);
        if (iResult == CMDRES_DECLINED) iResult = CMDRES_DONE;
    } else {
        iResult = RunCommand(pctx, iCommand, &hit);
    }
    return HookResult(iResult);
}


// ---------------------------------------------------------------------------------------------
// The commands.

// Asks the contents loop to open heading h; a window without lines just ends, as Enter ends it
// there, and the contents are rebuilt.
static int16_t OpenHeadingNext(VWRCTX *pctx, int32_t h) {
    if (pctx->slwContents.cLinesUsed > 0) {
        pctx->liHeadingToOpen = h;
    } else {
        pctx->fRebuildContents = 1;
        pctx->liParagraphToShow = -1;
    }
    return CMDRES_LOOP;
}

// The contents change: the contents loop rebuilds them.
static int16_t RebuildNext(VWRCTX *pctx) {
    pctx->fRebuildContents = 1;
    return CMDRES_LOOP;
}

static int16_t TextNext(VWRCTX *pctx, int16_t iTextCommand) {
    SetTextCommand(pctx, iTextCommand);
    return CMDRES_LOOP;
}

static int16_t CommandPrint(VWRCTX *pctx) {
    bool fContents = pctx->iActiveSlw == ACTIVESLW_CONTENTS;
    int16_t cLines = fContents ? pctx->cContentsLines : pctx->cCurrentLines;
    char **ppszLines = fContents ? pctx->ppszContentsLines : pctx->ppszCurrentLines;
    if (cLines != 0 && ppszLines) PrintLines(pctx, ppszLines, cLines);
    return CMDRES_DONE;
}

static int16_t CommandOpen(VWRCTX *pctx) {
    // The marks of the last search go whatever the dialog gives; the contents are rebuilt
    // either way, so that no heading stays drawn as found once its mark is gone. The result
    // list of a search across a directory goes with them.
    ClearSearch(pctx, pctx->phdinf);
    ShelfClear(pctx);
    char szFileName[CB_PATH];
    if (OpenDigestDialog(pctx, szFileName, sizeof szFileName) == 0 && szFileName[0])
        OpenDigestFile(pctx, szFileName);
    return RebuildNext(pctx);
}

// A keyword's target: a heading with text is opened; a paragraph opens the text of the
// heading that holds it, with the paragraph on top; a heading without text (or one whose text
// holds the paragraph but is not shown as a text) gets the contents cursor, revealed.
static int16_t CommandKeywords(VWRCTX *pctx) {
    hdinf *phdinf = pctx->phdinf;
    int32_t t = KeywordsDialog(pctx, pctx->fIn, phdinf);
    if (t < 0) return CMDRES_DONE;
    int32_t h = t;
    if (phdinf->phdinfi[t].bType == HDTYPE_PARAGRAPH)
        while (h >= 0 && phdinf->phdinfi[h].bType != HDTYPE_HEADING) h--;
    if (h < 0 || phdinf->phdinfi[h].bType != HDTYPE_HEADING) {
        // A paragraph before the first heading, the title or an entry of no known kind.
        ErrorBeep(pctx);
        return CMDRES_DONE;
    }
    if (phdinf->phdinfi[h].ulFlags & HDFLAG_TEXT) {
        if (h != t) pctx->liParagraphToShow = t;
        return OpenHeadingNext(pctx, h);
    }
    RevealHeading(phdinf, h);
    pctx->liRestoreHeading = h;
    return RebuildNext(pctx);
}

// The Tree commands; a section is the heading on the contents window's cursor line.
static int16_t CommandExpandCollapse(VWRCTX *pctx, int16_t iOperation) {
    hdinf *phdinf = pctx->phdinf;
    ExpandCollapse(iOperation, phdinf, ContentsLineEntry(phdinf, pctx->slwContents.iCurLine));
    return RebuildNext(pctx);
}

// The triangle clicked: an expanded heading (up-pointing triangle) collapses, a collapsed one
// expands.
static int16_t CommandToggleHeading(VWRCTX *pctx, const VWRHIT *phit) {
    CHECK(phit && phit->iLine >= 0);
    hdinf *phdinf = pctx->phdinf;
    hdinfi *phi = &phdinf->phdinfi[phdinf->pHeadMap[phit->iLine]];
    if (phit->chUnder == CONTENTS_EXPANDED)
        phi->ulFlags |= HDFLAG_COLLAPSED;
    else
        phi->ulFlags &= ~HDFLAG_COLLAPSED;
    return RebuildNext(pctx);
}

static int16_t CommandOpenHeading(VWRCTX *pctx) {
    const SLW &slw = pctx->slwContents;
    if (slw.cLinesUsed <= 0) return CMDRES_DECLINED;
    return OpenHeadingNext(pctx, pctx->phdinf->pHeadMap[slw.iCurLine]);
}

// A link clicked is selected and followed; without a click, the selected link is followed,
// and nothing happens when none is selected.
static int16_t CommandFollowLink(VWRCTX *pctx, const VWRHIT *phit) {
    hdinf *phdinf = pctx->phdinf;
    if (phit && phit->pszTarget) {
        pctx->liSelectedLink = phit->liLink;
        FollowLink(pctx, phdinf, phit->pszTarget);
        return CMDRES_LOOP;
    }
    int32_t liIndex = SelectedLinkIndex(pctx);
    if (liIndex < 0) return CMDRES_DECLINED;
    FollowLink(pctx, phdinf, phdinf->plnkinfi[liIndex].szTargetId);
    return CMDRES_LOOP;
}

// Tab and Shift+Tab: the next or the previous link, wrapping; a text without links, or without
// a selected link, beeps.
static int16_t CommandMoveLink(VWRCTX *pctx, int32_t lStep) {
    int32_t lcTextLinks = pctx->txinfText.lcTextLinks;
    int32_t liSelected = pctx->liSelectedLink;
    if (lcTextLinks <= 0 || liSelected == -1) {
        ErrorBeep(pctx);
        return CMDRES_DONE;
    }
    liSelected += lStep;
    if (liSelected > lcTextLinks - 1) liSelected = 0;
    if (liSelected < 0) liSelected = lcTextLinks - 1;
    pctx->liSelectedLink = liSelected;
    return TextNext(pctx, TEXTCMD_SHOWLINK);
}

// The moves of the window that read the key, as its own keys make them (with their beeps at
// the limits). Without a window (a menu item) there is nothing to move.
static int16_t CommandMove(VWRCTX *pctx, int16_t iCommand, const VWRHIT *phit) {
    if (!phit || !phit->pslw) return CMDRES_DECLINED;
    return MoveWindow(pctx->hRHP, phit->pslw, iCommand) ? (int16_t)CMDRES_DONE
                                                         : (int16_t)CMDRES_DECLINED;
}

// Space on the text: a page further, and from the last page on to the next heading with a
// text, as ] goes.
static int16_t CommandReadOn(VWRCTX *pctx, const VWRHIT *phit) {
    if (phit && phit->pslw && phit->pslw->iCurLine < phit->pslw->iLastLine)
        return CommandMove(pctx, CMD_PAGEDOWN, phit);
    return TextNext(pctx, TEXTCMD_NEXTTEXT);
}

// The Search dialog. On the contents the contents are rebuilt with the cursor on the first
// heading with a hit. On the text, the text loop shows the hit (or the text as it was) and the
// contents are rebuilt when it ends, with the cursor on the heading shown last; a cancelled
// dialog changes nothing there.
static int16_t CommandSearch(VWRCTX *pctx) {
    int32_t lcHits = SearchDialog(pctx, pctx->fIn, pctx->phdinf);
    if (CurrentScreen(pctx) != SAB_TEXT) return RebuildNext(pctx);
    if (lcHits < 0) return CMDRES_DONE;
    pctx->liRestoreHeading = -1;
    pctx->fRebuildContents = 1;
    return TextNext(pctx, lcHits > 0 ? TEXTCMD_SEARCHHIT : TEXTCMD_KEEPPLACE);
}

// Search all digests: the dialog and the search run here; the contents loop shows the result
// list, so a text shown is left for it. With nothing found the text stays, with the marks of
// the new string. A cancelled dialog changes nothing.
static int16_t CommandSearchAll(VWRCTX *pctx) {
    if (ShelfSearchCommand(pctx) == 0) return CMDRES_DONE;
    if (CurrentScreen(pctx) == SAB_TEXT) {
        if (pctx->fShelfShow) return TextNext(pctx, TEXTCMD_CONTENTS);
        pctx->liRestoreHeading = -1;
        pctx->fRebuildContents = 1;
        return TextNext(pctx, TEXTCMD_KEEPPLACE);
    }
    return RebuildNext(pctx);
}

// File > Directory: another directory ends the result list of a search across one.
static int16_t CommandDirectory(VWRCTX *pctx) {
    if (DirectoryCommand(pctx) == 0) ShelfClear(pctx);
    return CMDRES_DONE;
}

int16_t RunCommand(VWRCTX *pctx, int16_t iCommand, const VWRHIT *phit) {
    CHECK(pctx);
    switch (iCommand) {
    case CMD_EXIT: ExitViewer(pctx, 0);
    case CMD_HELP: GeneralHelp(pctx); return CMDRES_DONE;
    case CMD_ABOUT: AboutBox(pctx); return CMDRES_DONE;
    case CMD_COLORS: ColorDialog(pctx); return CMDRES_DONE;
    case CMD_SOUND: ToggleSound(pctx); return CMDRES_DONE;
    case CMD_PRINT: return CommandPrint(pctx);
    case CMD_REDRAW: RHPredraw(pctx->hRHP); return CMDRES_DONE;
    case CMD_LINEDOWN:
    case CMD_LINEUP:
    case CMD_PAGEDOWN:
    case CMD_PAGEUP:
    case CMD_FIRSTLINE:
    case CMD_LASTLINE: return CommandMove(pctx, iCommand, phit);
    case CMD_CLOSE: return CMDRES_END;
    case CMD_OPEN: return CommandOpen(pctx);
    case CMD_DIRECTORY: return CommandDirectory(pctx);
    case CMD_SEARCHALL: return CommandSearchAll(pctx);
    case CMD_KEYWORDS: return CommandKeywords(pctx);
    case CMD_SEARCH: return CommandSearch(pctx);
    case CMD_CLEARSEARCH:
        ClearSearch(pctx, pctx->phdinf);
        return RebuildNext(pctx);
    case CMD_EXPANDALL: return CommandExpandCollapse(pctx, EXPCOL_EXPANDALL);
    case CMD_EXPANDSECTION: return CommandExpandCollapse(pctx, EXPCOL_EXPANDSECTION);
    case CMD_COLLAPSEALL: return CommandExpandCollapse(pctx, EXPCOL_COLLAPSEALL);
    case CMD_COLLAPSESECTION: return CommandExpandCollapse(pctx, EXPCOL_COLLAPSESECTION);
    case CMD_OPENHEADING: return CommandOpenHeading(pctx);
    case CMD_TOGGLEHEADING: return CommandToggleHeading(pctx, phit);
    case CMD_CONTENTS: return TextNext(pctx, TEXTCMD_CONTENTS);
    case CMD_NEXTHEADING: return TextNext(pctx, TEXTCMD_NEXTHEADING);
    case CMD_PREVHEADING: return TextNext(pctx, TEXTCMD_PREVHEADING);
    case CMD_NEXTFOUND: return TextNext(pctx, TEXTCMD_NEXTFOUND);
    case CMD_RETRACE: return TextNext(pctx, TEXTCMD_RETRACE);
    case CMD_FORWARD: return TextNext(pctx, TEXTCMD_FORWARD);
    case CMD_FOLLOWLINK: return CommandFollowLink(pctx, phit);
    case CMD_NEXTLINK: return CommandMoveLink(pctx, 1);
    case CMD_PREVLINK: return CommandMoveLink(pctx, -1);
    case CMD_NEXTTEXT: return TextNext(pctx, TEXTCMD_NEXTTEXT);
    case CMD_PREVTEXT: return TextNext(pctx, TEXTCMD_PREVTEXT);
    case CMD_READON: return CommandReadOn(pctx, phit);
    default: return CMDRES_DECLINED;
    }
}
