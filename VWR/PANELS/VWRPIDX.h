// The Keywords dialog: the keyword list with the [Cancel] button.
#pragma once

#include "toolkit.h"

extern FCB fIDXBRDR, fIDXLIST, fIDXCNCL, fIDXZAPTK;
extern PCB pVWRPIDX;
extern FKA fkaIndex;
