// The main panel: the frame, the title line, the contents and text areas, the text screen's
// buttons and the status line.
#pragma once

#include "toolkit.h"

extern FCB fBORDER, fTITLE1, fMAICONT, fMAIBODY, fNAVRETRC, fNAVPREV, fNAVNEXT, fNAVCONT,
    fNAVZAPTK, fSTATLINE;
extern PCB pVWRPMAIN;
