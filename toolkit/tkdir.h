// The directory listing: ordinary files whose names match a pattern.
#pragma once
#include "toolkit.h"

// Matches a name against a pattern of '*' (any run) and '?' (one character), letter case
// ignored.
bool TkMatchPattern(const char *pszPattern, const char *pszName);
