// The Search dialog: the string and the case option; the box shown while the search runs,
// and the box that says nothing was found.
#pragma once

#include "toolkit.h"

extern FCB fSCHBRDR, fSCHSTRNG, fSCHCASE, fSCHOK, fSCHCNCL, fSCHZAPTK;
extern PCB pVWRPSRCH;
extern FKA fkaSearch;

// Shown on their own over the dialog (not part of the panel's field list, so that opening
// the dialog does not show them).
extern FCB fSCHWAIT, fSCHINPRG;                        // "Search in progress ..."
extern FCB fSCHNOMCH, fSCHNOFND, fSCHNMCAN, fSCHNMZAP; // "Nothing found" and its button
extern FKA fkaNoMatch;
