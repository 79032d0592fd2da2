// Text item formatting: the paragraphs of a heading turned into the body lines of the text
// window, each line wrapped to 75 characters and given a special-item group for the search
// hits and the links that begin in it.
//
// A body line is one blank followed by the line text, so column c of a line shows text
// character c - 1. A text has at most MAX_BODY_LINES lines, the most a list window shows:
// the formatter stores lines into arrays with room for that many, or into a bodylines record
// whose arrays it makes larger as lines come; past MAX_BODY_LINES it stops storing lines and
// reports FMT_TRUNCATED. At most MAX_LINE_ITEMS
// found-text items and as many link items are placed on one line; links beyond them still
// count in the link numbering (so that numbers keep matching the link records) but get no
// item. The selected link (*pliSelectedLink, the number of the link within the text item,
// -1 none) is read and, when none is selected yet and a paragraph with links is met, set to 0.
// A paragraph entry marked HDFLAG_PREFORMATTED is not wrapped: each of its lines (up to a line
// feed) is one display line however long, and the text window scrolls sideways to it.
// The search string, the case option and the colours of the items come in a fmtmarks record:
// the formatter reads no setting of its own, so the viewer and the compiler share it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "VWRHEADR.h"
#include "lnspig.h"

enum { MAX_BODY_LINES = MAX_LIST_LINES, MAX_LINE_TEXT = 75, MAX_LINE_ITEMS = 75 };
enum : int16_t { FMT_COMPLETE = 0, FMT_TRUNCATED = 1 };

// What the formatter marks besides the links, and the colour attributes of the items.
struct fmtmarks {
    const char *pszSearch;         // the search string; null or empty: no found-text items
    int16_t fCaseSensitive;        // 1: letter case must agree (the matcher's case option)
    uint16_t usFoundAttr;          // found text
    uint16_t usLinkAttr;           // a link
    uint16_t usSelectedLinkAttr;   // the selected link
    // The search string compiled as a regular expression (vwrregex), or null for a string in
    // which '?' stands for any one character. An expression is matched within the paragraph,
    // and each match is marked over its whole length, on every line it covers.
    const struct srchexpr *pexpr = nullptr;
};

// The body lines of a text and their groups, in two arrays of cCapacity elements that the
// formatter makes larger (MemAlloc) as lines come, up to MAX_BODY_LINES; their elements past
// the lines stored are null. A zeroed record has no arrays yet. FreeBodyLineArrays frees the
// arrays (not the lines) and zeroes the record.
struct bodylines {
    char **ppszLines;
    lnspig **paplnspig;
    int16_t cCapacity;
};
void FreeBodyLineArrays(bodylines *plines);

// Formats the text item of heading liSelectedLine: the paragraph entries that follow it up
// to the next heading, each read into pszTextItem (cbTextItem bytes). Sets *pcBodyLines and
// *piSelectedLinkLine (-1: the selected link is not in the text); raises *pcxWidest, which
// the caller clears. Every element of both arrays must be null.
int16_t FormatTextItem(FILE *fIn, hdinf *phdinf, int32_t liSelectedLine, char *pszTextItem,
                       uint16_t cbTextItem, char **ppszLines, int16_t *pcBodyLines,
                       lnspig **paplnspigText, uint16_t *pcxWidest, int16_t *piSelectedLinkLine,
                       const fmtmarks *pmarks, int32_t *pliSelectedLink);
// FormatTextItem into the arrays of *plines, which grow as the text needs.
int16_t FormatTextItemLines(FILE *fIn, hdinf *phdinf, int32_t liSelectedLine, char *pszTextItem,
                            uint16_t cbTextItem, bodylines *plines, int16_t *pcBodyLines,
                            uint16_t *pcxWidest, int16_t *piSelectedLinkLine,
                            const fmtmarks *pmarks, int32_t *pliSelectedLink);
// Wraps one paragraph (pszInputText, which is changed) into lines stored from *piBodyLines.
// The paragraph's links are the link records of entry liParagraph in phdinf, which needs no
// more than lcLinks and plnkinfi for it. A paragraph of more than 32767 characters is wrapped
// whole; its links lie in its first 32767 characters, as far as link positions reach.
int16_t FormatParagraph(hdinf *phdinf, int32_t liParagraph, char **ppszBodyLines,
                        lnspig **paplnspigSpecialGroups, int16_t *piBodyLines, char *pszInputText,
                        int16_t *pcLinksInTextItem, uint16_t *pcxWidest,
                        int16_t *piSelectedLinkLine, const fmtmarks *pmarks,
                        int32_t *pliSelectedLink);
// Wraps one paragraph (pszInputText, which is changed) exactly as FormatParagraph does, but
// stores nothing and has no limit on the number of lines: pfnLine is called for every display
// line, the closing empty line included, with the line text (the body line without its
// leading blank) and the number of links of paragraph liParagraph that begin on it. For tools
// that report what the viewer's arrays would cut short. Gives the number of lines.
typedef void (*PFN_WRAPPEDLINE)(void *pvContext, const char *pszLine, int32_t cLinks);
int32_t WrapParagraphLines(const hdinf *phdinf, int32_t liParagraph, char *pszInputText,
                           PFN_WRAPPEDLINE pfnLine, void *pvContext);
// 1 when entry liParagraph of phdinf is marked preformatted (HDFLAG_PREFORMATTED); 0 when not,
// or when phdinf has no entry table or no such entry.
int16_t IsPreformattedParagraph(const hdinf *phdinf, int32_t liParagraph);
// Stores the line text pszNewLine (at most 75 characters, longer for a preformatted line) as line *piBodyLines with its group
// and adds 1 to *piBodyLines. *poffParagraph is the position in the paragraph of the line's
// first character; *pliLinkInfoItem the next link of the paragraph not yet placed (-1 none).
// Gives 1, or 0 when the arrays are full and nothing was stored.
int16_t AddBodyLine(char **ppszBodyLines, lnspig **paplnspigSpecialGroups, int16_t *piBodyLines,
                    const char *pszNewLine, hdinf *phdinf, int32_t liParagraph,
                    const int16_t *poffParagraph, int32_t *pliLinkInfoItem,
                    int16_t *pcLinksInTextItem, int16_t *piSelectedLinkLine, const fmtmarks *pmarks,
                    int32_t *pliSelectedLink);
// The number of characters of pszRawLinePos (longer than r) that a line of room r takes.
int16_t FindLineBreak(int16_t r, const char *pszRawLinePos);
// The first link record of paragraph liParagraph, or -1.
int32_t FindFirstLinkOfParagraph(const hdinf *phdinf, int32_t liParagraph);
// 1 when link record liLink exists, lies in paragraph liParagraph and begins before the end
// of the line that starts at offParagraph and holds cchLine characters; else 0. (The end is
// counted in full width, so that it is right past position 32767 too.)
int16_t IsLinkInLine(int32_t liLink, int32_t liParagraph, int16_t offParagraph, int16_t cchLine,
                     const hdinf *phdinf);
