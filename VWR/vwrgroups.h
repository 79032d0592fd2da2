// The special-item group arrays of the contents and text windows, registered for the list
// window's drawing (VWRCTX::arplsig): the list window finds the groups of the window it draws
// through the highlight lookup installed here with the context.
#pragma once

#include <cstdint>

#include "RHPSLW.h"
#include "lnspig.h"
#include "vwrctx.h"

enum : int16_t { RPLSIG_CONTENTS = 1, RPLSIG_TEXT = 2, RPLSIG_DIALOG = 3 };

// Installs the context's registry as the list window's highlight lookup (at start-up).
void InitSpecialGroups(VWRCTX *pctx);

// Registers paplnspig as the groups of window pslw in slot WhichSLW (RPLSIG_CONTENTS,
// RPLSIG_TEXT or RPLSIG_DIALOG), replacing the slot's previous pair
// (for the dialog's slot, a null paplnspig leaves the window without groups). Gives 0.
int16_t SetWindowSpecialGroups(VWRCTX *pctx, SLW *pslw, int16_t WhichSLW, lnspig **paplnspig);
// The group array registered for pslw (the contents slot first), or null.
lnspig **GetWindowSpecialGroups(const VWRCTX *pctx, const SLW *pslw);
