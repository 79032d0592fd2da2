// The menu panel: the bar on screen, the three bar templates, the eight pull-downs and the
// marker fields whose columns place the pull-downs that move with the bar variant.
#pragma once

#include "toolkit.h"

// The line of OPTIONSM that names the sound choice (line 1); it holds at most
// CB_SOUNDITEM - 1 characters.
enum { SOUNDITEM_LINE = 1, CB_SOUNDITEM = 12 };

// An item of a pull-down: its line, and the name of the command it gives (tarvo --commands).
struct MENUITEM {
    const char *pszLine;
    const char *pszCommand;
};
enum { MENU_PULLDOWNS = 8, MENU_ITEMS_MAX = 8 };

struct vwrpmenu {
    FCB fTOPBAR, fTOPBARC, fTOPBART, fTOPBARC2;
    FCB fFILESM, fTREEM, fLOCATESM, fOPTIONSM, fHELPM, fNAVGATEM, fFILES2M, fFILES3M;
    FCB fABCPOS3, fABCPOS4, fABCPOS5, fABTPOS3, fABTPOS4, fABC2POS2, fABC2POS3;
    FCB *apfcb[19] = {};
    PCB pcb = {};   // "vwrpmenu"
    // The pull-downs of each bar template's items, in order.
    FCB *apfcbPullContents[5] = {}, *apfcbPullText[4] = {}, *apfcbPullNoFile[3] = {};
    // The sound line of OPTIONSM changes at run time: it names the choice that the next use
    // makes.
    char szSoundItem[CB_SOUNDITEM] = {};
    // Each pull-down field with its items, and the lines it shows (the items' lines).
    struct PULLITEMS {
        const FCB *pfcb;
        const MENUITEM *ami;
        int16_t cItems;
    };
    PULLITEMS apull[MENU_PULLDOWNS] = {};
    const char *aapszPullLines[MENU_PULLDOWNS][MENU_ITEMS_MAX] = {};
};
// A run-time copy of the template.
void Makevwrpmenu(vwrpmenu *p);
// The items of a pull-down field of the record, or null; *pcItems receives their count.
const MENUITEM *MenuItemsOf(const vwrpmenu *p, const FCB *pfcbPull, int16_t *pcItems);
