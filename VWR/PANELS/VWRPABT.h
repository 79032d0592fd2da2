// The About box: the program's title, version and credit lines with a [Cancel] button.
#pragma once

#include "toolkit.h"

extern FCB fABTBODY, fABTTEXT, fABCANCEL, fABTOKZAP;
extern PCB pVWRPABT;
extern FKA fkaAbout;
