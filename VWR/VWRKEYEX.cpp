// Key handling: the toolkit's key hook and the screen hook of the contents and text windows.
#include "VWRKEYEX.h"

#include <cstring>

#include "RHPSLW.h"
#include "VWRBTOC.h"
#include "VWRDLG.h"
#include "VWRLINK.h"
#include "VWRMENU.h"
#include "check.h"
#include "vwrcmd.h"
#include "vwrcommands.h"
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
    bool fListDialog = InListDialog(pctx);
    if (pctx->cDialogs > 0 && !fListDialog) {
        if (*pusKey == RK_ENTER) *pusKey = RK_KP_ENTER;
        return 0;
    }
    // A list dialog chooses with Enter; the Enter of the numeric keypad does the same there
    // (the list window knows only the one Enter).
    if (pctx->cDialogs > 0 && fListDialog && *pusKey == RK_KP_ENTER) *pusKey = RK_ENTER;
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

// The event being looked up, for the matching of a binding.
struct EVENTLOOKUP {
    VWRCTX *pctx;
    uint16_t usKey;
    VWRHIT *phit;
};

static bool EventMatches(const VWRBINDING &b, void *pv) {
    EVENTLOOKUP *pev = static_cast<EVENTLOOKUP *>(pv);
    switch (b.bKind) {
    case BIND_MENUBAR: return MenuKeyOpensBar(pev->pctx, pev->usKey) != 0;
    case BIND_KEY: return pev->usKey == b.usCode;
    case BIND_MOUSE:
        return pev->usKey == RK_MOUSE_LEFT && InRegion(pev->pctx, (uint8_t)b.usCode, pev->phit);
    default: return false;
    }
}

int16_t ScreenCommand(VWRCTX *pctx, uint16_t usKey, VWRHIT *phit) {
    CHECK(phit);
    *phit = VWRHIT{};
    phit->usKey = usKey;
    // The bindings in table order: the menu bar first, then the keys and the regions.
    EVENTLOOKUP ev = {pctx, usKey, phit};
    return FirstBinding(KeysInForce(pctx, CurrentScreen(pctx)), EventMatches, &ev);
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
    VWRNEXT next;
    if (iCommand == CMD_MENU) {
        // The keys read while the bar runs are its own; the command chosen then runs as if its
        // key had been pressed. A menu key is used up whatever the command makes of it.
        pctx->fMenuActive = 1;
        int16_t iChosen = RunMenuBar(pctx, pslw->usKey);
        pctx->fMenuActive = 0;
        next = iChosen == CMD_NONE ? NextDone() : RunCommand(pctx, iChosen, nullptr);
        if (next.iResult == CMDRES_DECLINED) next.iResult = CMDRES_DONE;
    } else {
        next = RunCommand(pctx, iCommand, &hit);
    }
    // What the loop is to do goes to the one that runs this window, which reads it as soon
    // as the window has ended.
    if (next.iResult == CMDRES_LOOP) {
        CHECK(pctx->pnextWindow);
        *pctx->pnextWindow = next;
    }
    return HookResult(next.iResult);
}

int16_t RunScreenWindow(VWRCTX *pctx, SLW *pslw, VWRNEXT *pnext) {
    CHECK(pctx && pslw && pnext);
    *pnext = VWRNEXT{};
    VWRNEXT *pnextOuter = pctx->pnextWindow;
    pctx->pnextWindow = pnext;
    int16_t iResult = RHPslw(pctx->hRHP, pslw);
    pctx->pnextWindow = pnextOuter;
    return iResult;
}
