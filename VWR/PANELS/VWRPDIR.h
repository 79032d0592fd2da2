// The Set File Directory dialog: one input for the drive and path.
#pragma once

#include "toolkit.h"

struct VWRPDIR {
    FCB fDIRBRDR, fDIRLABEL, fDIRNAME, fDIROK, fDIRCNCL, fDIRZAPTK;
    FCB *apfcb[6] = {};
    PCB pcb = {};      // "VWRPDIR"
    FKA fkaDir = {};   // [Ok] sends Enter, [Cancel] Esc
};
// A run-time copy of the template.
void MakeVWRPDIR(VWRPDIR *p);
