// The menu panel: the bar on screen, the three bar templates, the eight pull-downs and the
// marker fields whose columns place the pull-downs that move with the bar variant.
#pragma once

#include "toolkit.h"

// The line of OPTIONSM that names the sound choice (line 1); it holds at most
// CB_SOUNDITEM - 1 characters.
enum { SOUNDITEM_LINE = 1, CB_SOUNDITEM = 12 };

struct vwrpmenu {
    FCB fTOPBAR, fTOPBARC, fTOPBART, fTOPBARC2;
    FCB fFILESM, fTREEM, fLOCATESM, fOPTIONSM, fHELPM, fNAVGATEM, fFILES2M, fFILES3M;
    FCB fABCPOS3, fABCPOS4, fABCPOS5, fABTPOS3, fABTPOS4, fABC2POS2, fABC2POS3;
    FCB *apfcb[19] = {};
    PCB pcb = {};   // "vwrpmenu"
    // The pull-downs of each bar template's items, in order.
    FCB *apfcbPullContents[5] = {}, *apfcbPullText[4] = {}, *apfcbPullNoFile[3] = {};
    // The lines of OPTIONSM. The sound line changes at run time: it names the choice that
    // the next use makes.
    char szSoundItem[CB_SOUNDITEM] = {};
    const char *apszOptions[2] = {};
};
// A run-time copy of the template.
void Makevwrpmenu(vwrpmenu *p);
