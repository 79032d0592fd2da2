// The Set File Directory dialog: one input for the drive and path.
#pragma once

#include "toolkit.h"

extern FCB fDIRBRDR, fDIRLABEL, fDIRNAME, fDIROK, fDIRCNCL, fDIRZAPTK;
extern PCB pVWRPDIR;
extern FKA fkaDir;
