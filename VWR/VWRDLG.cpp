#include "VWRDLG.h"

#include <cstring>

#include "PPFKEY.h"
#include "RHPSLW.h"
#include "VWR.h"
#include "VWRCOLOR.h"
#include "check.h"

static int16_t cDialogs = 0;
static int16_t fSoundOn = 1;

// The colour number in which the toolkit shows a text input while it is being edited.
static const uint8_t bEditAttr = 3;

int16_t DialogOpen(HRHP prhps, PCB *ppcb, FCB *pfcbBody, FKA *pfka) {
    CHECK(prhps);
    RHPsetcursorhidden(prhps, 0);
    cDialogs++;
    if (ppcb) ApplyFieldColors(ppcb, pfka);
    if (pfcbBody) pfcbBody->bColor = GetColor(CLR_DIALOGS);
    if (ppcb) {
        CHECK_MSG(papd(ppcb, DEFAULT, LDONOIN) == 0, "! papd(ppcb,DEFAULT,LDONOIN)");
        CHECK_MSG(papp(ppcb, DEFAULT, DEFAULT) == 0, "! papp(ppcb,DEFAULT,DEFAULT)");
    }
    RHPsetcellrecord(prhps, 1);
    RHPsetinputattr(prhps, bEditAttr);
    if (pfka && RHPmousemask(prhps)) PushFka(prhps, pfka);
    return 0;
}

void DialogClose(HRHP prhps, FKA *pfka, FCB *pfcbUnshow) {
    CHECK(prhps);
    if (cDialogs-- == 1) RHPsetcursorhidden(prhps, 1);
    if (pfka && RHPmousemask(prhps)) PopFka(prhps, pfka);
    if (pfcbUnshow)
        CHECK_MSG(RHPafuf(prhps, pfcbUnshow, DEFAULT) == 0,
                  "! RHPafuf (prhps, pfcbUnshow, DEFAULT)");
}

int16_t GetDialogCount() { return cDialogs; }

uint16_t WaitCloseKey() {
    for (;;) {
        uint16_t usKey = RHPgetkey(GetRHP());
        if (usKey == RK_ENTER || usKey == RK_ESC || usKey == RK_F3 || usKey == RK_KP_ENTER ||
            usKey == RK_MOUSE_RIGHT)
            return usKey;
    }
}

void ErrorBeep() {
    if (fSoundOn == 1) RHPsound(GetRHP(), 6);
}

void SetSoundOn(int16_t f) { fSoundOn = f ? 1 : 0; }
int16_t GetSoundOn() { return fSoundOn; }

int16_t RunDialogList(SLW *pslw, FCB *pfcbList, const char *const *ppszLines, int16_t cLines,
                      size_t cchWidest) {
    CHECK(pslw && pfcbList);
    HRHP hRHP = GetRHP();
    memset(pslw, 0, sizeof *pslw);
    pfcbList->bColor = GetColor(CLR_TEXT);
    pslw->bCursorAttr = GetColor(CLR_CONTENTSCURSOR);
    pslw->usScrollAttr = 1;
    pslw->pfcbList = pfcbList;
    pslw->ppszLines = ppszLines;
    pslw->cLines = cLines;
    pslw->lMode = SLWMODE_SHOWFIELD | SLWMODE_UNSHOW | SLWMODE_CURSORBAR | SLWMODE_SELECT;
    if (cchWidest > (size_t)pfcbList->sl) pslw->lMode |= SLWMODE_HSCROLL;
    if (cLines > pfcbList->h) pslw->lMode |= SLWMODE_VSCROLL;
    CHECK_MSG(RHPslwinit(hRHP, pslw) == 0, "! RHPslwinit(hRHP, pslw)");
    int16_t iResult = RHPslw(hRHP, pslw);
    CHECK(iResult >= 0);
    RHPslwterm(hRHP, pslw);
    return iResult;
}
