// The Search dialog: the string, the case option and whether the string is a regular
// expression; the box shown while the search runs,
// and the box that says nothing was found.
#pragma once

#include "toolkit.h"

struct VWRPSRCH {
    FCB fSCHBRDR, fSCHL1, fSCHL2, fSCHSTRNG, fSCHL3, fSCHL4, fSCHCASE, fSCHL5, fSCHREGX, fSCHOK,
        fSCHCNCL, fSCHZAPTK;
    // Shown on their own over the dialog (not part of the panel's field list, so that
    // opening the dialog does not show them).
    FCB fSCHWAIT, fSCHINPRG;                          // "Search in progress ..."
    FCB fSCHNOMCH, fSCHNOFND, fSCHNMCAN, fSCHNMZAP;   // "Nothing found" and its button
    FCB *apfcb[12] = {};
    PCB pcb = {};          // "VWRPSRCH"
    FKA fkaSearch = {};    // [Ok] sends keypad Enter, [Cancel] Esc
    FKA fkaNoMatch = {};   // the Cancel button of "Nothing found" sends Esc; mask 0 until shown
};
// A run-time copy of the template.
void MakeVWRPSRCH(VWRPSRCH *p);
