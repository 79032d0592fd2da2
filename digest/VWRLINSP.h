// Special-item groups of display lines: making and freeing them, and finding the next line
// with an item of a kind. (The viewer registers the group arrays of its windows for the list
// window's drawing in VWR/vwrgroups.)
#pragma once

#include <cstdint>

#include "lnspig.h"

// A new zero-filled group with room for cItems items (at least 1), cItems stored.
lnspig *NewSpecialGroup(int16_t cItems);
// Frees every group among the first cGroups elements and nulls the element.
void FreeSpecialGroups(lnspig **paplnspig, int16_t cGroups);

// The first line after iStart (-1: from line 0) and below cLines whose group has an item
// whose kind shares a bit with ulKindMask, or -1.
int16_t FindNextSpecialLine(lnspig **paplnspig, int16_t cLines, int16_t iStart,
                            uint32_t ulKindMask);
