// The search: the search string and case option of this run, the matcher that finds the
// string in a text ('?' stands for any one character), and the search over every paragraph
// of the loaded digest that marks the headings with hits.
#pragma once

#include <cstdint>
#include <cstdio>

#include "VWRHEADR.h"
#include "vwrctx.h"

enum { SEARCH_BUFFER_SIZE = 10001 };

// The current search string (szSearch); empty means no search is in force.
const char *GetSearchString();
// Stores the search string, at most SEARCH_STRING_SIZE - 1 characters of it.
void SetSearchString(const char *psz);
// 1 exactly when the case option (szCaseSensitive) begins with 'Y'.
int16_t IsCaseSensitive();
// The case option as the dialog shows it ("N" at start), and storing it (first character).
const char *GetCaseOption();
void SetCaseOption(const char *psz);

// The first hit of pszSearch in pszText, or null. Without case sensitivity the letters a to z
// of pszText are turned to upper case in place: callers hand in a copy they may spoil.
char *MatchSearchString(char *pszText, const char *pszSearch);

// The Search dialog of the contents screen: asks for the string and the case option, then
// searches the digest with the wait box shown, sends the contents cursor to the first heading
// with a hit (VWRCTX::liRestoreHeading) or shows "Nothing found". Cancelling changes nothing;
// an empty string only empties the search string. The caller has the contents rebuilt.
void SearchDialog(VWRCTX *pctx, FILE *fIn, hdinf *phdinf);

// Clears HDFLAG_FOUND in every entry (phdinf may be null) and empties the search string.
void ClearSearch(hdinf *phdinf);

// Reads every paragraph of the digest and tests it with the current search string: each
// heading whose paragraphs hold a hit gets HDFLAG_FOUND and is revealed in the contents;
// the flags of all other entries are cleared. Gives the number of paragraphs with a hit;
// *pliFirstFound (may be null) receives the first heading marked, or -1. With an empty
// search string nothing is read or changed and the result is 0.
int32_t SearchDigest(FILE *fIn, hdinf *phdinf, int32_t *pliFirstFound);
