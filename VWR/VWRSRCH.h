// The search: the search string and case option of this run and the Search dialog. The
// matcher and the search over the digest's paragraphs are the digest library's (vwrmatch).
#pragma once

#include <cstdint>
#include <cstdio>

#include "VWRHEADR.h"
#include "vwrmatch.h"

// The current search string (szSearch); empty means no search is in force.
const char *GetSearchString();
// Stores the search string, at most SEARCH_STRING_SIZE - 1 characters of it.
void SetSearchString(const char *psz);
// 1 exactly when the case option (szCaseSensitive) begins with 'Y'.
int16_t IsCaseSensitive();
// The case option as the dialog shows it ("N" at start), and storing it (first character).
const char *GetCaseOption();
void SetCaseOption(const char *psz);

// The Search dialog of the contents screen: asks for the string and the case option, then
// searches the digest with the wait box shown, sends the contents cursor to the first heading
// with a hit (SetRestoreHeading) or shows "Nothing found". Cancelling changes nothing; an
// empty string only empties the search string. The caller has the contents rebuilt.
void SearchDialog(FILE *fIn, hdinf *phdinf);

// Clears HDFLAG_FOUND in every entry (phdinf may be null) and empties the search string.
void ClearSearch(hdinf *phdinf);
