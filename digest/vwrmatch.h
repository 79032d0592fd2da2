// The search matcher ('?' stands for any one character) and the search over every paragraph
// of a loaded digest that marks the headings with hits. The search string and the case
// option are the caller's: the viewer's Search dialog keeps them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "VWRHEADR.h"

enum {
    SEARCH_STRING_SIZE = 100,    // the search string, with its terminator
    SEARCH_BUFFER_SIZE = 10001,  // the buffer each paragraph is read into for the search
};

// The first hit of pszSearch in pszText, or null. Without case sensitivity (fCaseSensitive
// 0) the letters a to z of pszText are turned to upper case in place: callers hand in a copy
// they may spoil.
char *MatchSearchString(char *pszText, const char *pszSearch, int16_t fCaseSensitive);

// Reads every paragraph of the digest and tests it with pszSearch: each heading whose
// paragraphs hold a hit gets HDFLAG_FOUND and is revealed in the contents; the flags of all
// other entries are cleared. Gives the number of paragraphs with a hit; *pliFirstFound (may
// be null) receives the first heading marked, or -1. With an empty search string nothing is
// read or changed and the result is 0.
int32_t SearchDigest(FILE *fIn, hdinf *phdinf, const char *pszSearch, int16_t fCaseSensitive,
                     int32_t *pliFirstFound);

// Clears HDFLAG_FOUND in every entry; phdinf may be null.
void ClearFoundFlags(hdinf *phdinf);
