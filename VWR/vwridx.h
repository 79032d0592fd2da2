// The Keywords dialog: the digest's keyword index as an indented list; the heading of the
// entry chosen is the one the contents screen opens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "VWRHEADR.h"
#include "vwrcmd.h"
#include "vwrctx.h"

// The keywords listed at most are the first MAX_INDEX_LINES (VWRHEADR) of the index.
enum {
    MAX_KEYWORD_CHARS = 99,       // characters of a keyword shown; a longer one is cut
    MAX_INDEX_LINE_CHARS = 255,   // a display line (indent and keyword) at most
};

// Runs the dialog on the open digest. Gives the target of the entry chosen when it is an
// entry of the digest; -1 when none was chosen, or when its target lies outside the digest
// (which beeps).
int32_t KeywordsDialog(VWRCTX *pctx, FILE *fIn, hdinf *phdinf);
// Locate > Keywords. A keyword's target: a heading with text is opened; a paragraph opens the
// text of the heading that holds it, with the paragraph on top; a heading without text (or one
// whose text holds the paragraph but is not shown as a text) gets the contents cursor,
// revealed.
VWRNEXT CommandKeywords(VWRCTX *pctx, const VWRHIT *phit);

// The display line of one keyword: 2 blanks per level, then the keyword cut to
// MAX_KEYWORD_CHARS, the whole cut to MAX_INDEX_LINE_CHARS. A new block (MemAlloc, tag
// "Keywords dialog").
char *BuildIndexLine(uint16_t usLevel, const char *pszKeyword);
