// The stack of function-key assignments: the rows of clickable buttons. The one on top is the
// one whose buttons are live.
#pragma once

#include <cstdint>

#include "toolkit.h"

enum { MAX_FKAS = 50 };

int16_t PushFka(HRHP hRHP, FKA *pfka);
int16_t PopFka(HRHP hRHP, FKA *pfka);
