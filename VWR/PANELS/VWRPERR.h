// The error panel through which every error message is shown.
#pragma once

#include "toolkit.h"

struct VWRPERR {
    FCB fERRBODY, fERRMSG, fERCANCEL, fERTOKZAP;
    FCB *apfcb[4] = {};
    PCB pcb = {};        // "VWRPERR"
    FKA fkaError = {};   // [Cancel] sends Esc
};
// A run-time copy of the template.
void MakeVWRPERR(VWRPERR *p);
