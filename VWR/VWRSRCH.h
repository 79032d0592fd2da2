// The search: the search string, the case option and the regular-expression option of this run
// (VWRCTX::szSearch, szCaseSensitive, szRegex), the count of its hits, and the Search dialog. The matcher and the search over the digest's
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
// 1 exactly when the regular-expression option begins with 'Y'.
int16_t IsRegexSearch(const VWRCTX *pctx);
// Stores the regular-expression option as the dialog shows it ("N" at start).
void SetRegexOption(VWRCTX *pctx, const char *psz);
// The options in force as the searches take them (SEARCH_CASE, SEARCH_REGEX).
int16_t SearchMatchOptions(const VWRCTX *pctx);
// The expression the texts' marks match while a regular expression is in force, else null.
const srchexpr *SearchExpressionInForce(const VWRCTX *pctx);
// The contents' status line after a search with hits ("17 hits in 6 headings"), else null.
const char *SearchHitsStatus(const VWRCTX *pctx);

// Whether pszSearch may be searched for with options fsMatch: a regular expression must
// compile; one that does not is reported with the library's reason, and false comes back.
bool SearchStringAccepted(VWRCTX *pctx, const char *pszSearch, int16_t fsMatch);
// Searches the loaded digest for the search string in force (SearchDigest, stopped by a
// signal), compiles the expression the texts' marks then match and counts the hits for the
// status line. Gives what SearchDigest gives.
int32_t SearchLoadedDigest(VWRCTX *pctx, FILE *fIn, hdinf *phdinf, int32_t *pliFirstFound);

// The Search dialog of the contents screen: asks for the string, the case option and whether
// the string is a regular expression (one that does not compile is reported and the dialog
// stays open with it), then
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
// }: on a text the next hit, hit by hit (the text loop); on the contents the heading under the
// bar at its first hit, or the next heading below it that holds one; a beep when there is none.
VWRNEXT CommandNextHit(VWRCTX *pctx, const VWRHIT *phit);
// {: on a text the previous hit.
VWRNEXT CommandPrevHit(VWRCTX *pctx, const VWRHIT *phit);
// Locate > Clear Search: the marks go, the contents are rebuilt.
VWRNEXT CommandClearSearch(VWRCTX *pctx, const VWRHIT *phit);

// The "Nothing found" box, until a closing key or its button.
void ShowNothingFound(VWRCTX *pctx);

// Clears HDFLAG_FOUND in every entry (phdinf may be null) and empties the search string and
// its count.
void ClearSearch(VWRCTX *pctx, hdinf *phdinf);
