// The Open Digest dialog: the list of digests with the [Open] and [Cancel] buttons.
#pragma once

#include "toolkit.h"

struct VWRPOPEN {
    FCB fOPNBRDR, fOPNLIST, fOPNOPEN, fOPNCNCL, fOPNZAPTK;
    FCB *apfcb[5] = {};
    PCB pcb = {};       // "VWRPOPEN"
    FKA fkaOpen = {};   // [Open] sends Enter, [Cancel] Esc
};
// A run-time copy of the template.
void MakeVWRPOPEN(VWRPOPEN *p);
