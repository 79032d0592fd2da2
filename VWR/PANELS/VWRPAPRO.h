// Apropos: the dialog that asks for the word, the box that shows which manual is imported on
// the way, and the list of the manual pages and index entries that hold the word.
#pragma once

#include "toolkit.h"

// The cells of the progress line.
enum { APROPOS_PROGRESS_CHARS = 56 };

struct VWRPAPRO {
    // The dialog: its panel's fields, one after another.
    FCB fAPRBRDR, fAPRLABEL, fAPRWORD, fAPROK, fAPRCNCL, fAPRZAPTK;
    // Shown on their own while the info manuals are read.
    FCB fAPWWAIT, fAPWPROG, fAPWHINT;
    // The list: its panel's fields.
    FCB fAPLBRDR, fAPLLIST, fAPLOPEN, fAPLCNCL, fAPLZAPTK;
    FCB *apfcb[6] = {};
    PCB pcb = {};   // "VWRPAPRO"
    FCB *apfcbList[5] = {};
    PCB pcbList = {};   // "VWRPAPRL"
    FKA fkaWord = {};   // [Ok] sends Enter, [Cancel] Esc
    FKA fkaList = {};   // [Open] sends Enter, [Cancel] Esc
};
// The first field and the number of fields of each group, for the layout.
enum { APROPOS_DIALOG_FIELDS = 6, APROPOS_WAIT_FIELDS = 3, APROPOS_LIST_FIELDS = 5 };
// A run-time copy of the template.
void MakeVWRPAPRO(VWRPAPRO *p);
