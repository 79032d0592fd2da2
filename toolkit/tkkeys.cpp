// Key reading, the mouse state and the function-key button rows.
#include "tkkeys.h"

#include "tkinit.h"
#include "tkpanel.h"

uint16_t TkFkaKeyAt(RHPS *prhps, int x, int y) {
    FKA *pfka = prhps->pfkaCurrent;
    if (!pfka || !pfka->usMask) return 0;
    for (int k = 0; k < 16; k++) {
        FCB *p = pfka->apfcbButton[k];
        if (!p || !(pfka->usMask & (1u << k))) continue;
        int h = p->h > 0 ? p->h : 1;
        if (x >= p->x && x < p->x + p->sl && y >= p->y && y < p->y + h) return pfka->ausKey[k];
    }
    return 0;
}

// Offers the event to the application's hook; true when it drops it. Otherwise the event is
// the one RHPgetevent gives, and usTyped the key it had before the hook.
static bool DroppedByHooks(HRHP hRHP, RHPEVENT *pev) {
    uint16_t usTyped = pev->usKey;
    if (hRHP->pfnKeyHook && hRHP->pfnKeyHook(hRHP, pev)) return true;
    hRHP->usTyped = usTyped;
    hRHP->usGiven = pev->usKey;
    hRHP->evGiven = *pev;
    return false;
}

// The key given back by RHPungetkey, if there is one. True with the event to give in *pev;
// false when there is none or the hooks drop it.
static bool TakeUnreadKey(HRHP hRHP, RHPEVENT *pev) {
    if (!hRHP->evUnread.usKey) return false;
    RHPEVENT ev = hRHP->evUnread;
    bool fTyped = hRHP->fUnreadTyped != 0;
    hRHP->evUnread = RHPkeyevent(RK_NONE);
    hRHP->fUnreadTyped = 0;
    // A key given back as it was typed is read as if typed now: the hooks that changed it
    // see it again in the state of this moment.
    if (!fTyped) {
        hRHP->usTyped = hRHP->usGiven = ev.usKey;
        hRHP->evGiven = ev;
        *pev = ev;
        return true;
    }
    if (DroppedByHooks(hRHP, &ev)) return false;
    *pev = ev;
    return true;
}

// A mouse event of a kind the application asked for: its place and time are kept, and a left
// click on a function-key button becomes the button's key. False when it is not passed on.
static bool TakeMouseEvent(HRHP hRHP, RHPEVENT *pev, uint32_t ulTime) {
    uint16_t usBit = TkMouseBit(pev->usKey);
    if (!hRHP->usMouseMask || !(hRHP->usMouseMask & usBit)) return false;
    // Outside the screen (the back end's size ahead of the buffer's) only a release counts,
    // at the nearest cell, so that a held button is let go.
    if (pev->x < 0 || pev->y < 0 || pev->x >= hRHP->cCols || pev->y >= hRHP->cRows) {
        if (pev->usKey != RK_MOUSE_RELEASE) return false;
        pev->x = pev->x < 0 ? 0 : pev->x >= hRHP->cCols ? (int16_t)(hRHP->cCols - 1) : pev->x;
        pev->y = pev->y < 0 ? 0 : pev->y >= hRHP->cRows ? (int16_t)(hRHP->cRows - 1) : pev->y;
    }
    hRHP->xMouse = pev->x;
    hRHP->yMouse = pev->y;
    hRHP->ulMouseTime = ulTime;
    if (pev->usKey == RK_MOUSE_LEFT) {
        uint16_t usButton = TkFkaKeyAt(hRHP, pev->x, pev->y);
        if (usButton) {
            pev->usKey = usButton;
            pev->fMouse = 0;
            hRHP->fKeyFromFka = 1;
        }
    }
    return true;
}

void RHPgetevent(HRHP hRHP, RHPEVENT *pev) {
    RHPCHECK(pev);
    *pev = RHPkeyevent(RK_NONE);
    if (!hRHP) return;
    if (TakeUnreadKey(hRHP, pev)) return;
    TkBackend *pbe = TkBackendInUse();
    for (;;) {
        if (hRHP->fCursorHidden) RHPhidecursor(hRHP);
        RHPflush(hRHP);   // the one write of the terminal for the event before
        uint32_t ulTime = 0;
        RHPEVENT ev = pbe->Next(&ulTime);
        hRHP->fKeyFromFka = 0;
        // The back end has a screen of a new size: the buffer takes it, and the application
        // hears of it once. A size the buffer already has, or cannot take, is no news.
        if (ev.usKey == RK_RESIZE && !ev.fMouse && !TkResizeScreen(hRHP, ev.x, ev.y)) continue;
        if (ev.fMouse && !TakeMouseEvent(hRHP, &ev, ulTime)) continue;
        hRHP->ulKeyTime = ulTime;
        if (DroppedByHooks(hRHP, &ev)) continue;
        *pev = ev;
        return;
    }
}

uint16_t RHPgetkey(HRHP hRHP) {
    RHPEVENT ev;
    RHPgetevent(hRHP, &ev);
    return ev.usKey;
}

uint16_t RHPpollkey(HRHP hRHP, int16_t ms) {
    if (!hRHP) return RK_NONE;
    // A key given back is not read again, but the work polling for keys still ends on a
    // signal.
    if (hRHP->evUnread.usKey) {
        TkBackendInUse()->ActOnSignal();
        return RK_NONE;
    }
    RHPflush(hRHP);
    if (!TkBackendInUse()->KeyReady(ms < 0 ? 0 : ms)) return RK_NONE;
    return RHPgetkey(hRHP);
}

void RHPungetkey(HRHP hRHP, uint16_t usKey) {
    if (!hRHP) return;
    // The key read last, given back as the hooks made it, goes back as it was typed: a key
    // read ahead while a dialog was open is read after it as the key the user pressed. The
    // key read last keeps the place of its event.
    bool fLast = usKey != RK_NONE && usKey == hRHP->usGiven;
    bool fTyped = fLast && hRHP->usTyped != hRHP->usGiven;
    hRHP->evUnread = fLast ? hRHP->evGiven : RHPkeyevent(usKey);
    hRHP->evUnread.usKey = fTyped ? hRHP->usTyped : usKey;
    hRHP->fUnreadTyped = fTyped ? 1 : 0;
}

int16_t RHPkeyfromfka(HRHP hRHP) { return hRHP ? hRHP->fKeyFromFka : 0; }

uint16_t RHPmousemask(HRHP hRHP) { return hRHP ? hRHP->usMouseMask : 0; }

void RHPsetmousemask(HRHP hRHP, uint16_t usMask) {
    if (!hRHP || !TkBackendInUse()->HasMouse()) return;
    hRHP->usMouseMask = usMask & RMM_ALL;
}

void RHPmousepos(HRHP hRHP, int16_t *px, int16_t *py) {
    if (px) *px = hRHP ? hRHP->xMouse : 0;
    if (py) *py = hRHP ? hRHP->yMouse : 0;
}

uint32_t RHPmousetime(HRHP hRHP) { return hRHP ? hRHP->ulMouseTime : 0; }

uint32_t RHPkeytime(HRHP hRHP) { return hRHP ? hRHP->ulKeyTime : 0; }

// Draws the row, then each button whose mask bit is set. A non-zero mask makes the row the
// current one, whose buttons answer clicks; a zero mask withdraws it.
int RHPfkaapply(HRHP hRHP, FKA *pfka) {
    if (!hRHP) return PAERR_NOINIT;
    if (!pfka || !pfka->pfcbRow) return PAERR_ARG;
    int rc = TkShowField(hRHP, pfka->pfcbRow, false);
    if (rc) return rc;
    for (int k = 0; k < 16; k++) {
        FCB *p = pfka->apfcbButton[k];
        if (!p || !(pfka->usMask & (1u << k))) continue;
        rc = TkShowField(hRHP, p, false);
        if (rc) return rc;
    }
    if (pfka->usMask) {
        if (hRHP->pfkaCurrent && hRHP->pfkaCurrent != pfka) hRHP->pfkaCurrent->fActive = 0;
        hRHP->pfkaCurrent = pfka;
        pfka->fActive = 1;
    } else {
        pfka->fActive = 0;
        if (hRHP->pfkaCurrent == pfka) hRHP->pfkaCurrent = nullptr;
    }
    return 0;
}
