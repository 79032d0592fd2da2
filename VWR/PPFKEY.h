// The stack of function-key assignments: the rows of clickable buttons. The one on top is the
// one whose buttons are live. The stack (VWRCTX::apfka, iFka) holds at most MAX_FKAS.
#pragma once

#include <cstdint>

#include "toolkit.h"
#include "vwrctx.h"

int16_t PushFka(VWRCTX *pctx, FKA *pfka);
int16_t PopFka(VWRCTX *pctx, FKA *pfka);
