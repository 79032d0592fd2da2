// The error panel through which every error message is shown.
#pragma once

#include "toolkit.h"

extern FCB fERRBODY, fERRMSG, fERCANCEL, fERTOKZAP;
extern PCB pVWRPERR;
extern FKA fkaError;
