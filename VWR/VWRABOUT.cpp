// The About box.
#include "VWRABOUT.h"

#include "VWR.h"
#include "VWRDLG.h"
#include "VWRPABT.h"
#include "check.h"

void AboutBox() {
    HRHP hRHP = GetRHP();
    DialogOpen(hRHP, &pVWRPABT, &fABTBODY, &fkaAbout);
    CHECK_MSG(papd(&pVWRPABT, FNOVER, LDOIN) == 0, "! papd(&pVWRPABT,FNOVER,LDOIN)");
    RHPupdate(hRHP);
    WaitCloseKey();
    DialogClose(hRHP, &fkaAbout, &fABTBODY);
}
