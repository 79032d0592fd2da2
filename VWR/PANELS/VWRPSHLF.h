// The search across a directory: the dialog (the string, the case option, whether the string is
// a regular expression, the directory), the
// box that shows how far the search has come, and the result list with its buttons.
#pragma once

#include "toolkit.h"

// The cells of the progress line, and what its box's title and the list's title hold.
enum { SHELF_PROGRESS_CHARS = 56 };

struct VWRPSHLF {
    // The dialog: its panel's fields, one after another.
    FCB fSHLBRDR, fSHLL1, fSHLL2, fSHLSTRNG, fSHLL3, fSHLL4, fSHLCASE, fSHLL6, fSHLREGX, fSHLL5,
        fSHLDIR, fSHLOK, fSHLCNCL, fSHLZAPTK;
    // Shown on their own over the dialog while the search runs.
    FCB fSHLWAIT, fSHLPROG, fSHLHINT;
    // The result list: its panel's fields.
    FCB fSHRBRDR, fSHRLIST, fSHROPEN, fSHRCNCL, fSHRZAPTK;
    FCB *apfcb[14] = {};
    PCB pcb = {};   // "VWRPSHLF"
    FCB *apfcbList[5] = {};
    PCB pcbList = {};    // "VWRPSHLS"
    FKA fkaShelf = {};   // [Ok] sends keypad Enter, [Cancel] Esc
    FKA fkaList = {};    // [Open] sends Enter, [Cancel] Esc
};
// The first field and the number of fields of each group, for the layout.
enum { SHELF_DIALOG_FIELDS = 14, SHELF_WAIT_FIELDS = 3, SHELF_LIST_FIELDS = 5 };
// A run-time copy of the template.
void MakeVWRPSHLF(VWRPSHLF *p);
