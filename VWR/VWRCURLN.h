// The text item now shown: its body lines and their special-item groups, through which the
// link lookup and printing reach them.
#pragma once

#include <cstdint>

#include "lnspig.h"

// Records the lines of the text item shown; 0 and nulls when it is released.
void SetCurrentTextLines(int16_t cLines, char **ppszLines, lnspig **paplnspig);
// The body lines of the text shown (null when none); *pcLines receives their count.
char **GetCurrentTextLines(int16_t *pcLines);
// The group of line iLine of the text shown, or null (no group, or a line outside the text).
// A text must be shown.
lnspig *GetCurrentTextGroup(int16_t iLine);
