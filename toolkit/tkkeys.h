// Key reading with the key hooks, the mouse state and the function-key button rows.
#pragma once

#include "tkcore.h"

// The key of the current function-key row's button under (x, y); 0 when none.
uint16_t TkFkaKeyAt(RHPS *prhps, int x, int y);
