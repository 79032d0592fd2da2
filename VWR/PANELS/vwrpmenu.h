// The menu panel: the bar on screen, the three bar templates, the eight pull-downs and the
// marker fields whose columns place the pull-downs that move with the bar variant.
#pragma once

#include "toolkit.h"

extern FCB fTOPBAR, fTOPBARC, fTOPBART, fTOPBARC2;
extern FCB fFILESM, fTREEM, fLOCATESM, fOPTIONSM, fHELPM, fNAVGATEM, fFILES2M, fFILES3M;
extern FCB fABCPOS3, fABCPOS4, fABCPOS5, fABTPOS3, fABTPOS4, fABC2POS2, fABC2POS3;
extern PCB pvwrpmenu;

// The line of OPTIONSM that names the sound choice (line 1); it holds at most
// CB_SOUNDITEM - 1 characters.
enum { SOUNDITEM_LINE = 1, CB_SOUNDITEM = 12 };
char *SoundItemText();
