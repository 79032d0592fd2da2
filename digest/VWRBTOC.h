// The contents: the indented heading lines built from the entry table, their expand and
// collapse state (HDFLAG_COLLAPSED of each heading), the lookup of a heading's line, and the
// contents title with the digest title. Pure functions over the loaded digest: the line
// count of the last build and the digest title are kept in its record; showing the title
// and rebuilding after a change are the caller's.
#pragma once

#include <cstdint>
#include <cstdio>

#include "VWRHEADR.h"
#include "lnspig.h"

enum {
    CONTENTS_HEADING_MIN = 13,                // "CONTENTS", " - " and their terminators
    CONTENTS_TEXT_SIZE = HEADING_TEXT_SIZE,   // buffer for a heading's or the title's text
};
enum : uint8_t { CONTENTS_COLLAPSED = 0x1F, CONTENTS_EXPANDED = 0x1E };   // marker bytes
enum : int16_t {
    EXPCOL_EXPANDALL = 1,
    EXPCOL_EXPANDSECTION = 2,
    EXPCOL_COLLAPSEALL = 3,
    EXPCOL_COLLAPSESECTION = 4,
};
extern const char szContents[];            // "CONTENTS"
extern const char szContentsSeparator[];   // " - "
// Shown for a heading whose text cannot be read, in the contents and in the title line.
extern const char szDamagedHeading[];   // "(damaged heading)"

// The lines a build of the contents of phdinf may list: one for each heading entry (at
// least 1, so that the arrays of an empty contents exist). The contents arrays are given as
// many elements (null at first).
int16_t ContentsLinesMost(const hdinf *phdinf);
// Rebuilds the contents: frees the *pcHeadLines previous lines and the MaxLines groups of
// paplnspig, then lists every visible heading (at most MaxLines) as 2 x level blanks, the
// marker, a blank and its text; fills pHeadMap, uscbWidestHeadLine and cContentsLinesBuilt,
// marks found headings (their groups drawn in usFoundAttr), sets the digest title, and writes
// the contents title into pszContentsHeading (at most cbContentsHeading - 1 characters) for
// the caller to show. A heading the last build of the same digest listed keeps the text read
// then; only the others are read from fIn. Gives 0.
int16_t BuildContents(hdinf *phdinf, FILE *fIn, char **ppszContentsLines, lnspig **paplnspig,
                      int16_t MaxLines, int16_t *pcHeadLines, int16_t cbContentsHeading,
                      char *pszContentsHeading, uint16_t usFoundAttr);
// Gives contents line iContentsLines a new found-heading group (the whole line, drawn in
// usFoundAttr).
void HighlightFoundHeading(int16_t iContentsLines, lnspig **paplnspig, uint16_t usFoundAttr);
// Expand all, expand section, collapse all, collapse section (EXPCOL_...); a section is
// heading liHeading (a section operation with an entry that is no heading, or -1, changes
// nothing). Other codes change nothing. The caller rebuilds the contents. Gives 0.
int16_t ExpandCollapse(int16_t iOperation, hdinf *phdinf, int32_t liHeading);
// Expands heading liHeading and each of its ancestors, so that the next build lists it.
void RevealHeading(hdinf *phdinf, int32_t liHeading);
// The entry shown on line iLine of the last build, or -1 (a line outside it, or no digest).
int32_t ContentsLineEntry(const hdinf *phdinf, int16_t iLine);
// The first line of the last build that shows entry liEntry, or -1 (also without a digest).
int16_t FindContentsLine(const hdinf *phdinf, int32_t liEntry);
// The digest title: at most the first 80 characters of psz; "" without a digest.
void SetDigestTitle(hdinf *phdinf, const char *psz);
const char *GetDigestTitle(const hdinf *phdinf);
