// Field processing.
//
// The input fields of the panel that are on the screen are edited in table order. Entering
// a field puts the cursor after its text; the first character typed there replaces the
// whole text (a field is retyped more often than amended), while any cursor or editing key
// first keeps the text. Characters are inserted, or overwrite with Ins toggled. A numeric
// field takes digits only; a one-character field takes one character, turned into upper
// case, and only one of its accepted set when it has one. A refused character is reported
// through the refusal hook, which sounds the application's beep under its sound setting.
#include "tkedit.h"

#include <cstring>

#include "tkpanel.h"
#include "tkscreen.h"

namespace {

struct Editor {
    RHPS *prhps;
    FCB *apfcb[64];
    int cFields = 0;
    int iField = 0;
    int iCursor = 0;
    bool fAutoClear = false;

    FieldRt *Rt() { return apfcb[iField]->rt; }
    int Len() { return (int)strnlen(Rt()->pBuf, Rt()->cbLine); }
    int MaxLen() {
        FCB *p = apfcb[iField];
        return p->bKind == FK_CHARIN ? 1 : Rt()->cbLine - 1;
    }

    void Redraw() {
        FCB *p = apfcb[iField];
        FieldRt *rt = Rt();
        int w = p->sl > 0 ? p->sl : 1;
        if (iCursor < rt->iScroll) rt->iScroll = (int16_t)iCursor;
        if (iCursor - rt->iScroll >= w) rt->iScroll = (int16_t)(iCursor - w + 1);
        TkDrawField(prhps, p);
        int x = p->x + iCursor - rt->iScroll;
        RHPshowcursor(prhps, (int16_t)x, p->y);
    }

    void Enter(int i, int iAt) {
        iField = i;
        FieldRt *rt = Rt();
        rt->fEditing = 1;
        rt->iScroll = 0;
        int cch = Len();
        iCursor = iAt < 0 || iAt > cch ? cch : iAt;
        if (apfcb[iField]->bKind == FK_CHARIN) iCursor = 0;
        fAutoClear = true;
        Redraw();
    }

    void Leave() {
        FieldRt *rt = Rt();
        rt->fEditing = 0;
        rt->iScroll = 0;
        TkDrawField(prhps, apfcb[iField]);
    }

    void MoveTo(int i, int iAt = -1) {
        Leave();
        Enter(((i % cFields) + cFields) % cFields, iAt);
    }

    bool Accept(uint8_t &ch) {
        FCB *p = apfcb[iField];
        if (ch < 0x20) return false;
        if (p->bKind == FK_NUMIN) return ch >= '0' && ch <= '9';
        if (p->bKind == FK_CHARIN) {
            ch = RHPtoupper(ch);
            if (p->pszAccept && *p->pszAccept) return strchr(p->pszAccept, ch) != nullptr;
        }
        return true;
    }

    void Refuse() {
        if (prhps->pfnRefused) prhps->pfnRefused(prhps);
    }

    void Type(uint8_t ch) {
        if (!Accept(ch)) {
            Refuse();
            return;
        }
        FieldRt *rt = Rt();
        char *psz = rt->pBuf;
        if (apfcb[iField]->bKind == FK_CHARIN) {
            psz[0] = (char)ch;
            psz[1] = '\0';
            iCursor = 0;
            fAutoClear = false;
            return;
        }
        if (fAutoClear) {
            memset(psz, 0, rt->cbLine);
            iCursor = 0;
            fAutoClear = false;
        }
        int cch = Len();
        if (prhps->fOverwrite && iCursor < cch) {
            psz[iCursor++] = (char)ch;
            return;
        }
        if (cch >= MaxLen()) {
            Refuse();
            return;
        }
        memmove(psz + iCursor + 1, psz + iCursor, cch - iCursor + 1);
        psz[iCursor++] = (char)ch;
    }

    void DeleteAt(int i) {
        char *psz = Rt()->pBuf;
        int cch = Len();
        if (i < 0 || i >= cch) return;
        memmove(psz + i, psz + i + 1, cch - i);
    }
};

}   // namespace

// The field editor's own table of the keys that end field processing by themselves: each is
// given back to the caller, which decides what it means. An application may give its own
// (RHPsetendkeys), which then stands in its place.
static const uint16_t ausEndKeys[] = {RK_ESC, RK_KP_ENTER, RK_MOUSE_RIGHT,
                                      RK_F12, RK_F3,       RK_SHIFT_F3};

bool TkIsEndKey(const RHPS *prhps, uint16_t usKey) {
    if (prhps && prhps->fEndKeysGiven) {
        for (int16_t i = 0; i < prhps->cEndKeys; i++)
            if (prhps->ausEndKeys[i] == usKey) return true;
        return false;
    }
    for (uint16_t usEnd : ausEndKeys)
        if (usEnd == usKey) return true;
    return false;
}

void RHPsetendkeys(HRHP hRHP, const uint16_t *ausKeys, int16_t cKeys) {
    if (!hRHP) return;
    hRHP->fEndKeysGiven = ausKeys != nullptr;
    hRHP->cEndKeys = 0;
    for (int16_t i = 0; ausKeys && i < cKeys && hRHP->cEndKeys < RHP_ENDKEYS_MAX; i++)
        hRHP->ausEndKeys[hRHP->cEndKeys++] = ausKeys[i];
}

// The panel's input fields that are shown, in their order, up to the editor's 64.
static void CollectInputFields(HRHP hRHP, P_PCB ppcb, Editor *ped) {
    ped->prhps = hRHP;
    for (int16_t i = 0; i < ppcb->cFields && ped->cFields < 64; i++) {
        FCB *p = ppcb->apfcb[i];
        if (p && TkIsInputKind(p->bKind) && p->rt && p->rt->fShown) ped->apfcb[ped->cFields++] = p;
    }
}

// Keys that go from field to field, wrapping at both ends. False for any other key.
static bool MoveBetweenFields(Editor &ed, uint16_t usKey) {
    switch (usKey) {
    case RK_TAB:
    case RK_ENTER:
    case RK_DOWN: ed.MoveTo(ed.iField + 1); return true;
    case RK_SHIFT_TAB:
    case RK_UP: ed.MoveTo(ed.iField - 1); return true;
    case RK_CTRL_HOME: ed.MoveTo(0); return true;
    case RK_CTRL_END: ed.MoveTo(ed.cFields - 1); return true;
    default: return false;
    }
}

// A left click on a field takes the cursor there, to the character clicked.
static void ClickField(Editor &ed, const RHPEVENT &ev) {
    int16_t x = ev.x, y = ev.y;
    for (int i = 0; i < ed.cFields; i++) {
        FCB *p = ed.apfcb[i];
        if (y == p->y && x >= p->x && x < p->x + p->sl) {
            ed.MoveTo(i, x - p->x + p->rt->iScroll);
            ed.fAutoClear = false;
            return;
        }
    }
}

// Keys within a field: the cursor, insert or overwrite, deleting and typing. Any of them but a
// typed character keeps the text from being cleared by the next character typed.
static void EditInField(Editor &ed, HRHP hRHP, const RHPEVENT &ev) {
    int cch = ed.Len();
    uint16_t usKey = ev.usKey;
    switch (usKey) {
    case RK_LEFT:
        // Left and Home move within the text, so that a typed text can be corrected; only at
        // its start do they go to the previous field, as they always do in an empty field.
        if (ed.iCursor > 0)
            ed.iCursor--;
        else
            ed.MoveTo(ed.iField - 1);
        ed.fAutoClear = false;
        break;
    case RK_HOME:
        if (ed.iCursor > 0)
            ed.iCursor = 0;
        else
            ed.MoveTo(ed.iField - 1);
        ed.fAutoClear = false;
        break;
    case RK_RIGHT:
        if (ed.iCursor < cch && ed.apfcb[ed.iField]->bKind != FK_CHARIN) ed.iCursor++;
        ed.fAutoClear = false;
        break;
    case RK_END:
        if (ed.apfcb[ed.iField]->bKind != FK_CHARIN) ed.iCursor = cch;
        ed.fAutoClear = false;
        break;
    case RK_INS:
        hRHP->fOverwrite = !hRHP->fOverwrite;
        ed.fAutoClear = false;
        break;
    case RK_BACKSPACE:
        if (ed.iCursor > 0) ed.DeleteAt(--ed.iCursor);
        ed.fAutoClear = false;
        break;
    case RK_DEL:
        ed.DeleteAt(ed.iCursor);
        ed.fAutoClear = false;
        break;
    case RK_MOUSE_LEFT: ClickField(ed, ev); break;
    default:
        if ((usKey & 0xFF) == 0 && (usKey >> 8) != 0) ed.Type((uint8_t)(usKey >> 8));
        break;
    }
}

uint16_t RHPpaproc(HRHP hRHP, P_PCB ppcb, uint16_t usMode) {
    (void)usMode;   // PAPROC_EDIT and PAPROC_EDIT2 behave alike: both wrap at both ends
    if (!hRHP || !ppcb) return RK_ESC;
    Editor ed;
    CollectInputFields(hRHP, ppcb, &ed);
    if (ed.cFields == 0) {
        // Nothing to edit: wait for a key that ends the processing.
        for (;;) {
            uint16_t usKey = RHPgetkey(hRHP);
            if (TkIsEndKey(hRHP, usKey) || hRHP->fKeyFromFka) return usKey;
        }
    }
    int16_t xOld, yOld;
    bool fCursorWas = RHPcursor(&xOld, &yOld) != 0;
    ed.Enter(0, -1);
    for (;;) {
        ed.Redraw();
        RHPEVENT ev;
        RHPgetevent(hRHP, &ev);
        uint16_t usKey = ev.usKey;
        if (TkIsEndKey(hRHP, usKey) || hRHP->fKeyFromFka) {
            ed.Leave();
            if (fCursorWas)
                RHPshowcursor(hRHP, xOld, yOld);
            else
                RHPhidecursor(hRHP);
            return usKey;
        }
        if (!MoveBetweenFields(ed, usKey)) EditInField(ed, hRHP, ev);
    }
}
