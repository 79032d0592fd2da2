// The Keywords dialog: the digest's keyword index as an indented list, each keyword with the
// heading it leads to, narrowed by a filter field as the user types (vwrgoto); the entry
// chosen opens. `,` goes on to the next keyword that matched the filter of the last choice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "VWRHEADR.h"
#include "vwrcmd.h"
#include "vwrctx.h"

// Every keyword is listed, up to the lines a list window holds (MAX_PICK_SHOWN).
enum {
    MAX_KEYWORD_CHARS = 99,       // characters of a keyword shown; a longer one is cut
    MAX_INDEX_LINE_CHARS = 255,   // a display line (indent and keyword) at most
};

struct PICKLIST;
// The keywords of the digest in index order into a new list (PickListInit; the first
// MAX_PICK_SHOWN), each with the heading it leads to in colour number bAttr (none for a target
// outside the digest); with fLines clear without the headings (only the texts are matched).
void ListKeywords(FILE *fIn, hdinf *phdinf, uint8_t bAttr, bool fLines, PICKLIST *pl);
// Runs the dialog on the open digest. Gives the target of the entry chosen when it is an
// entry of the digest; -1 when none was chosen, or when its target lies outside the digest
// (which beeps). The filter and the entry's place among those it matched are kept for `,`.
int32_t KeywordsDialog(VWRCTX *pctx, FILE *fIn, hdinf *phdinf);
// Locate > Keywords, i (either screen). A keyword's target: a heading with text is opened; a
// paragraph opens the text of the heading that holds it, with the paragraph's first line on
// top; a heading without text gets the contents cursor, revealed.
VWRNEXT CommandKeywords(VWRCTX *pctx, const VWRHIT *phit);
// `,`: the keyword after the last one chosen among those its filter matched, opened as the
// dialog opens it; a beep when there is none (nothing chosen yet, or the last one).
VWRNEXT CommandNextIndex(VWRCTX *pctx, const VWRHIT *phit);

// Where a keyword that leads to entry liTarget of the loaded digest opens: for a heading, the
// first paragraph of its text with a line that begins with the keyword, when there is one;
// else liTarget.
int32_t KeywordTargetLine(VWRCTX *pctx, int32_t liTarget, const char *pszKeyword);

// The display line of one keyword: 2 blanks per level, then the keyword cut to
// MAX_KEYWORD_CHARS, the whole cut to MAX_INDEX_LINE_CHARS. A new block (MemAlloc, tag
// "Keywords dialog").
char *BuildIndexLine(uint16_t usLevel, const char *pszKeyword);
