// The text item now shown: its body lines and their special-item groups (VWRCTX::
// cCurrentLines, ppszCurrentLines, paplnspigTextCurrent), through which the link lookup and
// printing reach them.
#pragma once

#include <cstdint>

#include "lnspig.h"
#include "vwrctx.h"

// Records the lines of the text item shown; 0 and nulls when it is released.
void SetCurrentTextLines(VWRCTX *pctx, int16_t cLines, char **ppszLines, lnspig **paplnspig);
// The group of line iLine of the text shown, or null (no group, or a line outside the text).
// A text must be shown.
lnspig *GetCurrentTextGroup(const VWRCTX *pctx, int16_t iLine);
