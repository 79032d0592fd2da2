// The Print dialog: device or file, lines per page and the form-feed option; and the box
// shown while the job runs.
#pragma once

#include "toolkit.h"

extern FCB fPRTBRDR, fPRTDEVCE, fPRTLPP, fPRTFFEED, fPRTPRINT, fPRTCANCL, fPRTZAPTK;
extern FCB fPRTWAIT;   // the "Printing..." box, shown on its own (not part of the panel)
extern PCB pVWRPPRNT;
extern FKA fkaPrint;
