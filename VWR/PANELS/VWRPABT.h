// The About box: the program's title, version and credit lines with a [Cancel] button.
#pragma once

#include "toolkit.h"

struct VWRPABT {
    FCB fABTBODY, fABTTEXT, fABCANCEL, fABTOKZAP;
    FCB *apfcb[4] = {};
    PCB pcb = {};        // "VWRPABT"
    FKA fkaAbout = {};   // [Cancel] sends Esc
};
// A run-time copy of the template.
void MakeVWRPABT(VWRPABT *p);
