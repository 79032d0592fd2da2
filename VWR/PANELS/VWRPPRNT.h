// The Print dialog: device or file, lines per page and the form-feed option; and the box
// shown while the job runs.
#pragma once

#include "toolkit.h"

struct VWRPPRNT {
    FCB fPRTBRDR, fPRTL1, fPRTL2, fPRTDEVCE, fPRTL3, fPRTL4, fPRTLPP, fPRTL5, fPRTFFEED, fPRTPRINT,
        fPRTCANCL, fPRTZAPTK;
    FCB fPRTWAIT;   // the "Printing..." box, shown on its own (not part of the panel)
    FCB *apfcb[12] = {};
    PCB pcb = {};        // "VWRPPRNT"
    FKA fkaPrint = {};   // [Print] sends keypad Enter, [Cancel] Esc
};
// A run-time copy of the template.
void MakeVWRPPRNT(VWRPPRNT *p);
