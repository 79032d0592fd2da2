// The search: the search string and case option of this run (VWRCTX::szSearch,
// szCaseSensitive) and the Search dialog. The matcher and the search over the digest's
// paragraphs are the digest library's (vwrmatch).
#pragma once

#include <cstdint>
#include <cstdio>

#include "VWRHEADR.h"
#include "vwrcmd.h"
#include "vwrctx.h"
#include "vwrmatch.h"

// Stores the search string, at most SEARCH_STRING_SIZE - 1 characters of it; empty means no
// search is in force.
void SetSearchString(VWRCTX *pctx, const char *psz);
// 1 exactly when the case option begins with 'Y'.
int16_t IsCaseSensitive(const VWRCTX *pctx);
// Stores the case option as the dialog shows it ("N" at start): its first character.
void SetCaseOption(VWRCTX *pctx, const char *psz);

// The Search dialog of the contents screen: asks for the string and the case option, then
// searches the digest with the wait box shown, gives the first heading with a hit in
// *pliFirstFound (may be null; -1 when there is none) or shows "Nothing found". Cancelling changes nothing;
// an empty string only empties the search string. The caller has the contents rebuilt.
// Returns the number of paragraphs with a hit (0 also for an empty string), or -1 when the
// dialog was cancelled.
int32_t SearchDialog(VWRCTX *pctx, FILE *fIn, hdinf *phdinf, int32_t *pliFirstFound);
// The Search dialog. On the contents the contents are rebuilt with the cursor on the first
// heading with a hit. On the text, the text loop shows the hit (or the text as it was) and the
// contents are rebuilt when it ends, with the cursor on the heading shown last; a cancelled
// dialog changes nothing there.
VWRNEXT CommandSearch(VWRCTX *pctx, const VWRHIT *phit);
// Locate > Clear Search: the marks go, the contents are rebuilt.
VWRNEXT CommandClearSearch(VWRCTX *pctx, const VWRHIT *phit);

// The "Nothing found" box, until a closing key or its button.
void ShowNothingFound(VWRCTX *pctx);

// Clears HDFLAG_FOUND in every entry (phdinf may be null) and empties the search string.
void ClearSearch(VWRCTX *pctx, hdinf *phdinf);
