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

int16_t ListPositionAt(const RHPEVENT *pev, const FCB *pfcb, const SLW *pslw, ListPosition *ppos) {
    ppos->iRow = (int16_t)(pev->y - pfcb->y);
    ppos->iColumn = (int16_t)(pev->x - pfcb->x);
    ppos->iLine = -1;
    ppos->fInside = pev->fMouse && ppos->iRow >= 0 && ppos->iColumn >= 0 &&
                    ppos->iRow < pfcb->h - (int16_t)pslw->fHScroll &&
                    ppos->iColumn < pfcb->sl - (int16_t)pslw->fVScroll;
    if (!ppos->fInside) return 0;
    // The field's first column shows column iLeftCol of the lines.
    ppos->iColumn = (int16_t)(ppos->iColumn + pslw->iLeftCol);
    int16_t iLine = (int16_t)(pslw->iCurLine - pslw->iCurRow + ppos->iRow);
    if (iLine >= 0 && iLine < pslw->cLinesUsed) ppos->iLine = iLine;
    return 1;
}

int16_t KeyHook(HRHP hRHP, RHPEVENT *pev) {
    VWRCTX *pctx = VwrContext(hRHP);
    // A new screen size: everything is laid out and drawn again, here alone, then the event
    // goes on to the loop reading it (a running pull-down opens again at its new place).
    if (IsResizeEvent(pev)) {
        ResizeScreen(pctx);
        return 0;
    }
    // A dialog that does not fit shows a note in its place: only the note's own keys (Esc,
    // which closes the dialog) go on.
    if (DialogTooSmall(pctx) && !IsTooSmallDialogKey(pev->usKey)) return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Looking an event up: the regions of a left-button press, then the table.

// A press on the triangle of a heading with sub-headings in the contents window; the line
// and the triangle go into *phit. The column is counted from the line's first character.
static bool OnTriangle(VWRCTX *pctx, const RHPEVENT *pev, VWRHIT *phit) {
    ListPosition pos;
    if (!ListPositionAt(pev, &pctx->layout.main.fMAICONT, &pctx->slwContents, &pos) ||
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
static bool OnCursorLine(VWRCTX *pctx, const RHPEVENT *pev, VWRHIT *phit) {
    const SLW &slw = pctx->slwContents;
    ListPosition pos;
    if (!ListPositionAt(pev, &pctx->layout.main.fMAICONT, &slw, &pos)) return false;
    if (pos.iRow != slw.iCurRow || slw.cLinesUsed <= 0 || pos.iLine != slw.iCurLine) return false;
    phit->iLine = pos.iLine;
    phit->iColumn = pos.iColumn;
    return true;
}

// A press on a link of the text shown.
static bool OnLink(VWRCTX *pctx, const RHPEVENT *pev, VWRHIT *phit) {
    ListPosition pos;
    if (!ListPositionAt(pev, &pctx->layout.main.fMAIBODY, &pctx->slwBody, &pos) || pos.iLine < 0)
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

static bool InRegion(VWRCTX *pctx, uint8_t bRegion, const RHPEVENT *pev, VWRHIT *phit) {
    switch (bRegion) {
    case REGION_TRIANGLE: return OnTriangle(pctx, pev, phit);
    case REGION_CURSORLINE: return OnCursorLine(pctx, pev, phit);
    case REGION_LINK: return OnLink(pctx, pev, phit);
    default: return false;
    }
}

// The event being looked up, for the matching of a binding.
struct EVENTLOOKUP {
    VWRCTX *pctx;
    const RHPEVENT *pev;
    VWRHIT *phit;
};

static bool EventMatches(const VWRBINDING &b, void *pv) {
    EVENTLOOKUP *plook = static_cast<EVENTLOOKUP *>(pv);
    switch (BindingMatch(b, plook->pev)) {
    case MATCH_YES: return true;
    case MATCH_MENUBAR: return MenuKeyOpensBar(plook->pctx, plook->pev) != 0;
    case MATCH_REGION: return InRegion(plook->pctx, (uint8_t)b.usCode, plook->pev, plook->phit);
    default: return false;
    }
}

int16_t ScreenCommand(VWRCTX *pctx, const RHPEVENT *pev, VWRHIT *phit) {
    CHECK(pev && phit);
    *phit = VWRHIT{};
    phit->usKey = pev->usKey;
    // The bindings in table order: the menu bar first, then the keys and the regions.
    EVENTLOOKUP look = {pctx, pev, phit};
    return FirstBinding(KeysInForce(pctx, CurrentScreen(pctx)), EventMatches, &look);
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
    int16_t iCommand = ScreenCommand(pctx, &pslw->ev, &hit);
    if (iCommand == CMD_NONE) return 0;
    hit.pslw = pslw;
    VWRNEXT next;
    if (iCommand == CMD_MENU) {
        // The keys read while the bar runs are its own; the command chosen then runs as if its
        // key had been pressed. A menu key is used up whatever the command makes of it.
        int16_t iChosen = CommandNamed(RunMenuBar(pctx, &pslw->ev));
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
