// The Colors dialog: the chart of colour numbers above one numeric field per colour entry.
#pragma once

#include "toolkit.h"

extern FCB fCLRBRDR, fCLROK, fCLRCNCL, fCLRZAPTK, fCLRNOTE;
extern FCB *const apfcbClrValue[17];   // CLRV1 .. CLRV17, entry 0 first
extern FCB *const apfcbClrLabel[17];   // the label of each entry
extern PCB pVWRPCLR;
extern FKA fkaColor;
