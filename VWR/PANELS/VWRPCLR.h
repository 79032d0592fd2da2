// The Colors dialog: the chart of colour numbers above one numeric field per colour entry.
#pragma once

#include "toolkit.h"

enum { CLR_ENTRIES = 17 };   // one label and one value field per entry of the colour table

struct VWRPCLR {
    FCB fCLRBRDR;
    FCB fCLRL1, fCLRL2, fCLRL3, fCLRL4, fCLRL5, fCLRL6, fCLRL7, fCLRL8, fCLRL9, fCLRL10, fCLRL11,
        fCLRL12, fCLRL13, fCLRL14, fCLRL15, fCLRL16, fCLRL17;
    FCB fCLRV1, fCLRV2, fCLRV3, fCLRV4, fCLRV5, fCLRV6, fCLRV7, fCLRV8, fCLRV9, fCLRV10, fCLRV11,
        fCLRV12, fCLRV13, fCLRV14, fCLRV15, fCLRV16, fCLRV17;
    FCB fCLRNOTE, fCLROK, fCLRCNCL, fCLRZAPTK;
    FCB *apfcbClrValue[CLR_ENTRIES] = {};   // CLRV1 .. CLRV17, entry 0 first
    FCB *apfcbClrLabel[CLR_ENTRIES] = {};   // the label of each entry
    FCB *apfcb[39] = {};
    PCB pcb = {};        // "VWRPCLR"
    FKA fkaColor = {};   // [Ok] sends keypad Enter, [Cancel] Esc
};
// A run-time copy of the template.
void MakeVWRPCLR(VWRPCLR *p);
