// The contents: the indented heading lines built from the entry table, their expand and
// collapse state (HDFLAG_COLLAPSED of each heading), the lookup of a heading's line, and the
// contents title with the digest title.
#pragma once

#include <cstdint>
#include <cstdio>

#include "VWRHEADR.h"
#include "lnspig.h"

enum {
    CONTENTS_HEADING_MIN = 13,   // "CONTENTS", " - " and their terminators
    DIGEST_TITLE_MAX = 80,       // characters kept of the digest title
    CONTENTS_TEXT_SIZE = 255,    // buffer for a heading's or the title's text
};
enum : uint8_t { CONTENTS_COLLAPSED = 0x1F, CONTENTS_EXPANDED = 0x1E };   // marker bytes
enum : int16_t {
    EXPCOL_EXPANDALL = 1, EXPCOL_EXPANDSECTION = 2, EXPCOL_COLLAPSEALL = 3,
    EXPCOL_COLLAPSESECTION = 4,
};
extern const char szContents[];            // "CONTENTS"
extern const char szContentsSeparator[];   // " - "

// Rebuilds the contents: frees the *pcHeadLines previous lines and the MaxLines groups of
// paplnspig, then lists every visible heading (at most MaxLines - 1) as 2 x level blanks, the
// marker, a blank and its text; fills pHeadMap and uscbWidestHeadLine, marks found headings,
// sets the digest title, writes the contents title into pszContentsHeading (at most
// cbContentsHeading - 1 characters) and shows it in the title line. Gives 0.
int16_t BuildContents(hdinf *phdinf, FILE *fIn, char **ppszContentsLines, lnspig **paplnspig,
                      int16_t MaxLines, int16_t *pcHeadLines, int16_t cbContentsHeading,
                      char *pszContentsHeading);
// Gives contents line iContentsLines a new found-heading group (the whole line).
void HighlightFoundHeading(int16_t iContentsLines, lnspig **paplnspig);
// Expand all, expand section, collapse all, collapse section (EXPCOL_...); the sections are
// the heading on the contents window's current line. Other codes change nothing. Asks the
// shell to rebuild the contents. Gives 0.
int16_t ExpandCollapse(int16_t iOperation, hdinf *phdinf);
// Expands heading liHeading and each of its ancestors, so that the next build lists it.
void RevealHeading(hdinf *phdinf, int32_t liHeading);
// The first line of the last build that shows entry liEntry, or -1 (also without a digest).
int16_t FindContentsLine(const hdinf *phdinf, int32_t liEntry);
// The digest title: at most the first 80 characters of psz.
void SetDigestTitle(const char *psz);
const char *GetDigestTitle();
