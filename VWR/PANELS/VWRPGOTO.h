// Go to heading: the filter field, the list of the headings that match it and the [Cancel] button.
#pragma once

#include "toolkit.h"

struct VWRPGOTO {
    FCB fGTOBRDR, fGTOPRMT, fGTOFIND, fGTOLIST, fGTOCNCL, fGTOZAPTK;
    FCB *apfcb[6] = {};
    PCB pcb = {};       // "VWRPGOTO"
    FKA fkaGoto = {};   // [Cancel] sends Esc
};
// A run-time copy of the template.
void MakeVWRPGOTO(VWRPGOTO *p);
