// The Keywords dialog: the filter field, the keyword list and the [Cancel] button.
#pragma once

#include "toolkit.h"

struct VWRPIDX {
    FCB fIDXBRDR, fIDXPRMT, fIDXFIND, fIDXLIST, fIDXCNCL, fIDXZAPTK;
    FCB *apfcb[6] = {};
    PCB pcb = {};        // "VWRPIDX"
    FKA fkaIndex = {};   // [Cancel] sends Esc
};
// A run-time copy of the template.
void MakeVWRPIDX(VWRPIDX *p);
