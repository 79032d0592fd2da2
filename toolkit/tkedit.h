// Field processing: editing the input fields of a panel until an end key.
#pragma once
#include "tkcore.h"

// Whether a key ends field processing by itself.
bool TkIsEndKey(const RHPS *prhps, uint16_t usKey);
