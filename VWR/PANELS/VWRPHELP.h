// The General Help dialog: the help list with the [Cancel] button.
#pragma once

#include "toolkit.h"

struct VWRPHELP {
    FCB fHLPBRDR, fHLPLIST, fHLPCNCL, fHLPZAPTK;
    FCB *apfcb[4] = {};
    PCB pcb = {};       // "VWRPHELP"
    FKA fkaHelp = {};   // [Cancel] sends Esc
};
// A run-time copy of the template.
void MakeVWRPHELP(VWRPHELP *p);
