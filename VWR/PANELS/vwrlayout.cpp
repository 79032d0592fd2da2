#include "vwrlayout.h"

void MakeLayout(VWRLAYOUT *pl) {
    MakeVWRPMAIN(&pl->main);
    Makevwrpmenu(&pl->menu);
    MakeVWRPERR(&pl->err);
    MakeVWRPOPEN(&pl->open);
    MakeVWRPDIR(&pl->dir);
    MakeVWRPIDX(&pl->idx);
    MakeVWRPSRCH(&pl->srch);
    MakeVWRPPRNT(&pl->prnt);
    MakeVWRPCLR(&pl->clr);
    MakeVWRPHELP(&pl->help);
    MakeVWRPABT(&pl->abt);
}
