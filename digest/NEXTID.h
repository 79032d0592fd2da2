// Moving along the flat entry table: the next or previous entry of a type, optionally within
// a run of the same level and carrying a set of flags.
#pragma once

#include <cstdint>

#include "VWRHEADR.h"

enum : uint32_t {
    NEXTID_SAMELEVEL = 0x01,       // fail at the first candidate of another level
    NEXTID_NOTFROMHIDDEN = 0x04,   // fail at once when the start entry is hidden
};

// The first entry after iHeading of type bType that is not hidden and carries every bit of
// ulMask (0: no condition), or -1. iHeading must be a valid entry index.
int16_t NextId(const hdinf *phdinf, int16_t iHeading, uint8_t bType, uint32_t ulOptions,
               uint32_t ulMask);
// The same search towards the start of the table: the nearest such entry before iHeading.
int16_t PrevId(const hdinf *phdinf, int16_t iHeading, uint8_t bType, uint32_t ulOptions,
               uint32_t ulMask);
