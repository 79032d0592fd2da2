// The main panel: the frame, the title line, the contents and text areas, the text screen's
// buttons and the status line.
#pragma once

#include "toolkit.h"

// The buttons of the text screen's row, by their place in fkaText: bit k of its mask shows
// button k.
enum : uint16_t {
    NAVBTN_NEXT = 0x1,
    NAVBTN_PREV = 0x2,
    NAVBTN_CONTENTS = 0x4,
    NAVBTN_RETRACE = 0x8
};
enum { NAVBTN_COUNT = 4 };

struct VWRPMAIN {
    FCB fBORDER, fTITLE1, fMAICONT, fMAIBODY, fNAVRETRC, fNAVPREV, fNAVNEXT, fNAVCONT, fNAVZAPTK,
        fSTATLINE;
    FCB *apfcb[10] = {};
    PCB pcb = {};       // "VWRPMAIN"
    FKA fkaText = {};   // the text screen's buttons [N=Next] [P=Prev] [T=...] [Esc=Retrace];
                        //   the mask and the keys are set when the text screen shows
};
// A run-time copy of the template.
void MakeVWRPMAIN(VWRPMAIN *p);
