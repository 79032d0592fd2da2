// The Keywords dialog: the keyword list with the [Cancel] button.
#pragma once

#include "toolkit.h"

struct VWRPIDX {
    FCB fIDXBRDR, fIDXLIST, fIDXCNCL, fIDXZAPTK;
    FCB *apfcb[4] = {};
    PCB pcb = {};        // "VWRPIDX"
    FKA fkaIndex = {};   // [Cancel] sends Esc
};
// A run-time copy of the template.
void MakeVWRPIDX(VWRPIDX *p);
