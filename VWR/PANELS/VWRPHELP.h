// The General Help dialog: the help list with the [Cancel] button.
#pragma once

#include "toolkit.h"

extern FCB fHLPBRDR, fHLPLIST, fHLPCNCL, fHLPZAPTK;
extern PCB pVWRPHELP;
extern FKA fkaHelp;
