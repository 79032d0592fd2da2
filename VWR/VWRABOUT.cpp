// The About box.
#include "VWRABOUT.h"

#include "VWRDLG.h"
#include "check.h"

// Opens a modal panel, draws it once and waits for a closing key, so the command finishes only
// after the box is closed.
void AboutBox(VWRCTX *pctx) {
    VWRPABT &abt = pctx->layout.abt;
    PCB &pVWRPABT = abt.pcb;
    DialogOpen(pctx, &pVWRPABT, &abt.fABTBODY, &abt.fkaAbout);
    // clang-format off
    CHECK_MSG(papd(&pVWRPABT, FNOVER, LDOIN) == 0, "! papd(&pVWRPABT,FNOVER,LDOIN)");
    // clang-format on
    RHPupdate(pctx->hRHP);
    WaitCloseKey(pctx);
    // The key area now precedes the body, the reverse of DialogOpen.
    DialogClose(pctx, &abt.fkaAbout, &abt.fABTBODY);
}

VWRNEXT CommandAbout(VWRCTX *pctx, const VWRHIT *) {
    AboutBox(pctx);
    return NextDone();
}
