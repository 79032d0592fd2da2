// The Open Digest dialog: the list of digests with the [Open] and [Cancel] buttons.
#pragma once

#include "toolkit.h"

extern FCB fOPNBRDR, fOPNLIST, fOPNOPEN, fOPNCNCL, fOPNZAPTK;
extern PCB pVWRPOPEN;
extern FKA fkaOpen;
