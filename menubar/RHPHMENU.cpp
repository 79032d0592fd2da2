// The horizontal menu: the bar, its pull-downs as list windows, and the loop that moves
// between them.
#include "RHPHMENU.h"

#include <cstring>
#include <map>

#include "RHPSLW.h"

namespace {

// Each pull-down opens inside a frame of its own: a box field over the pull-down's cells
// whose display saves what the frame and the pull-down cover, so that taking the box off
// brings the screen back. One box per pull-down field, made on first use and kept.
std::map<const FCB *, FCB> s_mapFrames;

// The menu now running: set while RHPhmrun runs, read by the pull-downs' window hook.
struct RunState {
    HM *phm = nullptr;
    int16_t iOpen = 0;     // the bar item whose pull-down is open
    int16_t iNext = 0;     // the bar item asked for from inside the pull-down, 0 none
    int16_t fReopen = 0;   // the screen changed its size: open the same pull-down again ...
    int16_t iLine = 0;     // ... on this line
};
RunState s_run;

bool Installed(const HM *phm) { return phm && phm->pfcbBar && phm->cItems > 0; }

// The bar item whose cells hold the screen position, 0 none.
// The bar's cells shown on the screen end at its width.
int16_t ShownEnd(const HM *phm) {
    return (int16_t)(phm->pfcbBar->x + (phm->pfcbBar->sl > 0 ? phm->pfcbBar->sl : 0));
}

int16_t ItemAt(const HM *phm, int16_t x, int16_t y) {
    if (y != phm->pfcbBar->y || x >= ShownEnd(phm)) return 0;
    for (int16_t i = 0; i < phm->cItems; i++)
        if (x >= phm->axItem[i] && x < phm->axItem[i] + phm->acxItem[i]) return (int16_t)(i + 1);
    return 0;
}

int16_t ItemOfKey(const HM *phm, uint16_t usKey) {
    if (usKey == RK_NONE) return 0;
    for (int16_t i = 0; i < phm->cItems; i++)
        if (phm->ausKey[i] == usKey) return (int16_t)(i + 1);
    return 0;
}

// The bar item that the event opens: a left press on it, or its key.
int16_t ItemOfEvent(const HM *phm, const RHPEVENT *pev) {
    if (pev->fMouse) return pev->usKey == RK_MOUSE_LEFT ? ItemAt(phm, pev->x, pev->y) : 0;
    return ItemOfKey(phm, pev->usKey);
}

// The bar's text as shown: the template with its underscores as blanks, cut to the bar.
void ShownText(const HM *phm, char *psz, size_t cb) {
    const FCB *pfcbBar = phm->pfcbBar;
    size_t cch = strnlen(pfcbBar->pszText, (size_t)(pfcbBar->sl > 0 ? pfcbBar->sl : 0));
    if (cch > cb - 1) cch = cb - 1;
    for (size_t i = 0; i < cch; i++)
        psz[i] = pfcbBar->pszText[i] == '_' ? ' ' : pfcbBar->pszText[i];
    psz[cch] = '\0';
}

// Draws the bar; item iHigh (from 1) in the cursor colour, 0 none. Every other item shows
// its letter in the mnemonic colour.
void DrawBar(HRHP hRHP, HM *phm, int16_t iHigh) {
    FCB *pfcbBar = phm->pfcbBar;
    char szShown[256];
    ShownText(phm, szShown, sizeof szShown);
    RHPCHECK(pafps(pfcbBar, szShown) == 0);
    RHPCHECK(RHPafd(hRHP, pfcbBar, DEFAULT) == 0);
    int16_t xEnd = ShownEnd(phm);
    for (int16_t i = 0; i < phm->cItems; i++) {
        int16_t iCol = (int16_t)(phm->axItem[i] - pfcbBar->x);
        if (phm->axItem[i] >= xEnd) continue;   // cut off at the bar's right end
        if (i + 1 == iHigh) {
            int16_t cx = phm->acxItem[i];
            if (phm->axItem[i] + cx > xEnd) cx = (int16_t)(xEnd - phm->axItem[i]);
            RHPsetpos(hRHP, phm->axItem[i], pfcbBar->y);
            RHPsetcolor(hRHP, phm->bCursorAttr);
            RHPwrite(hRHP, szShown + iCol, cx);
        } else if (phm->axKey[i] >= 0 && phm->axKey[i] < xEnd) {
            RHPsetpos(hRHP, phm->axKey[i], pfcbBar->y);
            RHPsetcolor(hRHP, phm->bMnemonicAttr);
            RHPwritech(hRHP, szShown[phm->axKey[i] - pfcbBar->x]);
        }
    }
    RHPupdate(hRHP);
}

// The window hook of a pull-down: a left-button press on a bar item, or a bar item's key,
// ends the pull-down so that the menu loop can open that item. Everything else it is
// handed (other presses outside the pull-down, held repeats, keys the window has no use
// for) is ignored without a beep.
uint16_t PullHook(HRHP hRHP, SLW *pslw) {
    (void)hRHP;
    HM *phm = s_run.phm;
    if (!Installed(phm)) return 0;
    int16_t iItem = pslw->usKey == RK_MOUSE_REPEAT ? 0 : ItemOfEvent(phm, &pslw->ev);
    if (!iItem) return 0;
    s_run.iNext = iItem;
    return SLWHOOK_END;
}

FCB *FrameOf(const FCB *pfcbPull) {
    FCB &frame = s_mapFrames[pfcbPull];
    frame.pszName = "HMFRAME";
    frame.bKind = FK_BOX;
    frame.x = pfcbPull->x;
    frame.y = pfcbPull->y;
    frame.sl = pfcbPull->sl;
    frame.h = pfcbPull->h;
    frame.level = pfcbPull->level;
    frame.bColor = pfcbPull->bColor;
    return &frame;
}

// Opens the pull-down of bar item iItem in its frame, runs it, and takes it off again.
// Gives the list window's result (0 also when the pull-down cannot be shown).
int16_t RunPulldown(HRHP hRHP, HM *phm, int16_t iItem) {
    FCB *pfcbPull = phm->pfcbBar->apfcbPull[iItem - 1];
    FCB *pfcbFrame = FrameOf(pfcbPull);
    if (RHPafd(hRHP, pfcbFrame, FOVER) != 0) return 0;

    SLW slw;
    memset(&slw, 0, sizeof slw);
    slw.pfcbList = pfcbPull;
    slw.ppszLines = nullptr;
    // A new screen size ends it, to be opened again at its new place on the same line.
    slw.lMode = SLWMODE_SHOWFIELD | SLWMODE_KEEPPOS | SLWMODE_CURSORBAR | SLWMODE_SELECT |
                SLWMODE_HOTLETTERS | SLWMODE_ENDONRESIZE;
    // With a one-line bar, Left and Right leave the pull-down for its neighbours.
    if (phm->pfcbBar->h <= 1) slw.lMode |= SLWMODE_LEFTRIGHTEND;
    FINFO fi;
    if (RHPmousemask(hRHP) && RHPfieldinfo(hRHP, pfcbPull, &fi) == 0 && fi.cBufLines > fi.h)
        slw.lMode |= SLWMODE_VSCROLL;
    slw.bCursorAttr = phm->bCursorAttr;
    slw.usScrollAttr = 0;
    slw.usHotAttr = phm->bMnemonicAttr;
    slw.ulRepeatGap = 5;
    slw.pfnHook = PullHook;

    int16_t iResult = 0;
    if (RHPslwinit(hRHP, &slw) == 0) {
        int16_t iLine = s_run.fReopen ? s_run.iLine : 0;
        if (iLine > slw.cLinesUsed - 1) iLine = (int16_t)(slw.cLinesUsed - 1);
        if (iLine < 0) iLine = 0;
        int16_t cRows = SlwDataRows(&slw);
        slw.iCurLine = iLine;
        slw.iCurRow = (int16_t)(iLine < cRows ? iLine : cRows - 1);
        slw.iLastLine = (int16_t)(slw.cLinesUsed - 1);
        s_run.iOpen = iItem;
        s_run.iNext = 0;
        s_run.fReopen = 0;
        iResult = RHPslw(hRHP, &slw);
        if (iResult == SLWRES_RESIZED) {
            s_run.fReopen = 1;
            s_run.iLine = slw.iCurLine;
            iResult = 0;
        }
        RHPslwterm(hRHP, &slw);
    }
    RHPCHECK(RHPafuf(hRHP, pfcbFrame, DEFAULT) == 0);
    RHPupdate(hRHP);
    return iResult;
}

}   // namespace

int16_t RHPhminit(HRHP hRHP, HM *phm) {
    (void)hRHP;
    if (!phm) return -1;
    phm->pfcbBar = nullptr;
    phm->cItems = 0;
    phm->bBarItem = 0;
    phm->bPullItem = 0;
    memset(phm->ausKey, 0, sizeof phm->ausKey);
    if (!phm->ppcbMenu || phm->ppcbMenu->cFields < 1 || !phm->ppcbMenu->apfcb) return -1;
    FCB *pfcbBar = phm->ppcbMenu->apfcb[0];
    if (!pfcbBar || !pfcbBar->pszText) return -1;

    const char *psz = pfcbBar->pszText;
    int16_t cchRead = phm->cchTemplate > 0 ? phm->cchTemplate : pfcbBar->sl;
    size_t cch = strnlen(psz, cchRead > 0 ? (size_t)cchRead : 0);
    int16_t cItems = 0;
    for (size_t i = 0; i < cch; i++) {
        if (psz[i] != '_') continue;
        size_t iEnd = i + 1;
        while (iEnd < cch && psz[iEnd] != '_') iEnd++;
        if (iEnd >= cch || cItems >= HM_MAXITEMS) return -1;
        phm->axItem[cItems] = (int16_t)(pfcbBar->x + i);
        phm->acxItem[cItems] = (int16_t)(iEnd - i + 1);
        phm->axKey[cItems] = -1;
        for (size_t k = i + 1; k < iEnd; k++)
            if (RHPisupper((unsigned char)psz[k])) {
                phm->axKey[cItems] = (int16_t)(pfcbBar->x + k);
                phm->ausKey[cItems] = RK_CHAR((unsigned char)psz[k]);
                break;
            }
        cItems++;
        i = iEnd;
    }
    if (cItems == 0 || !pfcbBar->apfcbPull || pfcbBar->cPull < cItems) return -1;
    for (int16_t i = 0; i < cItems; i++)
        if (!pfcbBar->apfcbPull[i]) return -1;
    phm->cItems = (uint8_t)cItems;
    phm->pfcbBar = pfcbBar;
    return 0;
}

int16_t RHPhmkey(HRHP hRHP, HM *phm, const RHPEVENT *pev) {
    (void)hRHP;
    if (!Installed(phm) || !pev) return 0;
    return ItemOfEvent(phm, pev);
}

int16_t RHPhmrun(HRHP hRHP, HM *phm, int16_t iItem) {
    if (!hRHP || !Installed(phm) || iItem < 1 || iItem > phm->cItems) return -1;
    phm->bBarItem = 0;
    phm->bPullItem = 0;
    RunState saved = s_run;
    s_run = RunState{phm, 0, 0};
    const int16_t cItems = phm->cItems;
    int16_t iChosen = 0, iPullItem = 0;
    for (;;) {
        DrawBar(hRHP, phm, iItem);
        int16_t iResult = RunPulldown(hRHP, phm, iItem);
        if (iResult == SLWRES_LEFT) {
            iItem = (int16_t)(iItem > 1 ? iItem - 1 : cItems);
        } else if (iResult == SLWRES_RIGHT) {
            iItem = (int16_t)(iItem < cItems ? iItem + 1 : 1);
        } else if (iResult > 0) {
            iChosen = iItem;
            iPullItem = iResult;
            break;
        } else if (iResult == 0 && s_run.fReopen) {
            continue;   // the same item again, laid out for the new size
        } else if (iResult == 0 && s_run.iNext > 0 && s_run.iNext != iItem) {
            iItem = s_run.iNext;
        } else {
            break;   // Esc, F12, the right button, the open item's own bar item
        }
    }
    s_run = saved;
    DrawBar(hRHP, phm, 0);
    if (!iChosen) return 0;
    phm->bBarItem = (uint8_t)iChosen;
    phm->bPullItem = (uint8_t)iPullItem;
    if (phm->pfnSelect) phm->pfnSelect(hRHP, phm);
    return 1;
}

int16_t RHPhmshow(HRHP hRHP, HM *phm) {
    if (!hRHP || !Installed(phm)) return -1;
    DrawBar(hRHP, phm, 0);
    return 0;
}

int16_t RHPhmend(HRHP hRHP, HM *phm) {
    (void)hRHP;
    if (!phm) return 0;
    phm->pfcbBar = nullptr;
    phm->cItems = 0;
    phm->bBarItem = 0;
    phm->bPullItem = 0;
    memset(phm->ausKey, 0, sizeof phm->ausKey);
    return 0;
}
