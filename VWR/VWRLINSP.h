// Special-item groups of display lines: making and freeing them, registering the group arrays
// of the contents and text windows for the list window's drawing, and finding the next line
// with an item of a kind.
#pragma once

#include <cstdint>

#include "RHPSLW.h"
#include "lnspig.h"

enum : int16_t { RPLSIG_CONTENTS = 1, RPLSIG_TEXT = 2 };

// Installs GetWindowSpecialGroups as the list window's highlight lookup (once at start-up).
void InitSpecialGroups();

// A new zero-filled group with room for cItems items (at least 1), cItems stored.
lnspig *NewSpecialGroup(int16_t cItems);
// Frees every group among the first cGroups elements and nulls the element.
void FreeSpecialGroups(lnspig **paplnspig, int16_t cGroups);

// Registers paplnspig as the groups of window pslw in slot WhichSLW (RPLSIG_CONTENTS or
// RPLSIG_TEXT), replacing the slot's previous pair. Gives 0.
int16_t SetWindowSpecialGroups(SLW *pslw, int16_t WhichSLW, lnspig **paplnspig);
// The group array registered for pslw (the contents slot first), or null.
lnspig **GetWindowSpecialGroups(SLW *pslw);

// The first line after iStart (-1: from line 0) and below cLines whose group has an item
// whose kind shares a bit with ulKindMask, or -1.
int16_t FindNextSpecialLine(lnspig **paplnspig, int16_t cLines, int16_t iStart,
                            uint32_t ulKindMask);
