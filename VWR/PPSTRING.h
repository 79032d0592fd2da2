// Putting text into panel fields and reading it back.
#pragma once

#include <cstdint>

#include "toolkit.h"

enum : uint16_t { PFS_CENTER = 1 };

// Puts psz into the field (centred in its width with PFS_CENTER; a text as wide as the field
// or wider is cut at its right end), then prepares and displays the field.
int16_t PutFieldString(FCB *pfcb, const char *psz, uint16_t usOptions);
// The field's text in pszBuf (cbBuf bytes), trailing blanks removed.
char *GetFieldString(HRHP prhps, FCB *pfcb, char *pszBuf, int16_t cbBuf);
// 1 when the field's text begins with "[" (a button such as "[Ok]").
int16_t IsPushbutton(const FCB *pfcb);
