// Go to a heading by name (o, Locate > Go to heading): a dialog with a filter field over a
// list that narrows as the user types. The Keywords dialog (vwridx) runs its list the same
// way: the narrowing list, its dialog and the opening of the entry chosen live here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "VWRHEADR.h"
#include "lnspig.h"
#include "toolkit.h"
#include "vwrcmd.h"
#include "vwrctx.h"

enum {
    MAX_PICK_LINE_CHARS = 255,   // a display line at most (the list window's limit)
    MAX_PICK_SHOWN = 32767,      // lines a list window holds
};

// The lines a filter narrows, in their order (digest order, index order). Each item has the
// text the filter is matched against, folded to upper case as the toolkit folds letters; its
// display line (an indent, the text, then what it leads to in parentheses); the group that
// draws the part in parentheses in its own colour (null without one); and the entry it leads to.
struct PICKLIST {
    int32_t cItems = 0;
    int32_t cMax = 0;
    char **ppszFolded = nullptr;
    char **ppszLines = nullptr;
    lnspig **paplnspig = nullptr;
    uint16_t *pcchIndent = nullptr;   // where the text starts in the display line
    int32_t *paliTarget = nullptr;
};
// Room for cMax items (MemAlloc, tag "pick list").
void PickListInit(PICKLIST *pl, int32_t cMax);
// Adds an item: its text, the indent before it (blanks) and, unless pszAfter is null or empty,
// "  (pszAfter)" after it in colour number bAfterAttr; the line is cut at
// MAX_PICK_LINE_CHARS. Gives 0, or -1 when the list is full.
int16_t PickListAdd(PICKLIST *pl, uint16_t cchIndent, const char *pszText, const char *pszAfter,
                    uint8_t bAfterAttr, int32_t liTarget);
void PickListFree(PICKLIST *pl);

// The items whose text holds pszFilter, letter case ignored: first those that start with it,
// then those where a word starts with it (after a character that is no letter or digit), then
// the rest, each group in the list's order. Their indexes go into paiShown (room for cItems);
// gives their count, and in *pcPrefix the count of the first group. An empty filter lists
// every item, all counted as starting with it.
int32_t NarrowPickList(const PICKLIST *pl, const char *pszFilter, int32_t *paiShown,
                       int32_t *pcPrefix);
// Tab: the filter completed to the longest common prefix (letter case ignored) of the cPrefix
// items of paiShown that start with it, written back into pszFilter (cbFilter bytes) with the
// letters of the first of them. Gives the characters added (0: nothing to add).
size_t CompletePickFilter(const PICKLIST *pl, const int32_t *paiShown, int32_t cPrefix,
                          char *pszFilter, size_t cbFilter);

// The texts of every heading of the digest (MemAlloc, by entry number; null for entries that
// are not headings); a heading whose record cannot be read has an empty text. Free with
// FreeHeadingTexts.
char **ReadHeadingTexts(FILE *fIn, hdinf *phdinf);
void FreeHeadingTexts(char **ppszTexts, const hdinf *phdinf);
// Adds the headings that are not hidden, in digest order, each with its parent (the heading
// above it) in colour number bAttr; ppszTexts as ReadHeadingTexts gives them.
void ListHeadings(const hdinf *phdinf, char *const *ppszTexts, uint8_t bAttr, PICKLIST *pl);
// The heading above h in the tree (the nearest before it of a lower level), -1 none.
int32_t ParentHeading(const hdinf *phdinf, int32_t h);
// The heading that holds entry li (li itself when it is a heading), -1 none.
int32_t HeadingOfEntry(const hdinf *phdinf, int32_t li);

// The panel of a dialog that narrows a list: its frame, the filter field, the list area and
// the button row's assignment.
struct PICKPANEL {
    PCB *ppcb;
    FCB *pfcbBox;
    FCB *pfcbFind;
    FCB *pfcbList;
    FKA *pfka;
};
// Runs the dialog with the filter pszFilter to start with (CB_PICK_FILTER bytes; it holds the
// filter in force when the dialog closes). Gives the item chosen, or -1 (Esc, [Cancel]); its
// place among the items the filter listed goes into *pliPlace.
int32_t RunPickDialog(VWRCTX *pctx, const PICKPANEL *ppanel, const PICKLIST *pl, char *pszFilter,
                      int32_t *pliPlace);

// What the screen reading keys does to show entry li (a heading, or a paragraph, which then
// opens with its first line on top): a heading with a text opens, one without gets the
// contents cursor, revealed. On the text screen the text loop does it (TEXTCMD_GOTO); an entry
// that leads nowhere beeps.
VWRNEXT NextGoToEntry(VWRCTX *pctx, int32_t li);

// o, Locate > Go to heading, Navigate > Go to heading.
VWRNEXT CommandGoToHeading(VWRCTX *pctx, const VWRHIT *phit);
// u on a text: the text of the heading above it, or the contents with the cursor there.
VWRNEXT CommandUp(VWRCTX *pctx, const VWRHIT *phit);
