// The common frame of every dialog, the colouring of its fields by kind, the wait for a
// closing key, the error beep and the sound setting (VWRCTX::cDialogs, fSoundOn).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit.h"
#include "vwrctx.h"

struct SLW;

// Colours the fields of the panel by kind (buttons, boxes, inputs, the rest as prompts; list
// areas are left to their owners) and the assignment's row in the Dialog boxes colour. Either
// may be null.
void ApplyFieldColors(const VWRCTX *pctx, PCB *ppcb, FKA *pfka);
// Opens a dialog: the panel (may be null) coloured by kind and its fields that are not
// inputs shown, the body (may be null) in the Dialog boxes colour, and the assignment (may be
// null) pushed when there is a mouse. Returns 0.
int16_t DialogOpen(VWRCTX *pctx, PCB *ppcb, FCB *pfcbBody, FKA *pfka);
// A dialog that the screen cannot hold whole (vwrscreen) is not shown: a note says so in its
// place, and only Esc reaches the dialog until a change of size makes room for it.
// Closes it: the assignment popped, pfcbUnshow (may be null) taken off the screen; after a
// dialog that did not fit, the screen under it drawn again.
void DialogClose(VWRCTX *pctx, FKA *pfka, FCB *pfcbUnshow);
// For the dialog on top, to draw it again at another size: the list window running in it
// (null when it ends), and what it draws beyond its fields.
void DialogSetList(VWRCTX *pctx, SLW *pslw);
void DialogSetDraw(VWRCTX *pctx, void (*pfnDraw)(VWRCTX *pctx));
// Marks the dialog on top as a list dialog (Keywords, Open, the result list), until it closes.
void DialogMarkList(VWRCTX *pctx);
// 1 while the dialog on top does not fit the screen.
int16_t DialogTooSmall(const VWRCTX *pctx);
// Waits for a key of the close keys' table (Enter, Esc, F3, keypad Enter, the right button;
// vwrcmd) and gives it.
uint16_t WaitCloseKey(VWRCTX *pctx);
void ErrorBeep(VWRCTX *pctx);   // silent while sound is off

// Runs the selection list of a list dialog (Keywords, Open Digest) in its list area: the area
// in the Text colour, the cursor bar in the Contents Cursor colour, scroll bars where the lines
// need them. The record is cleared and set up here and released again; returns the list
// window's result (line + 1, or 0). The bar starts on line iStartLine (the first when it lies
// outside the list).
//
// Typed characters jump ahead (type-ahead): to the first line, from the cursor's line on and
// round past the end, whose text starts with what has been typed, letter case ignored (with
// fSkipIndent, the text without its leading blanks). A character typed within
// TYPEAHEAD_GAP hundredths of a second of the one before adds to what has been typed; after a
// longer pause it starts anew. A character with which no line starts beeps, moves nothing and
// is not kept.
enum : uint32_t { TYPEAHEAD_GAP = 100 };
int16_t RunDialogList(VWRCTX *pctx, SLW *pslw, FCB *pfcbList, const char *const *ppszLines,
                      int16_t cLines, size_t cchWidest, int16_t fSkipIndent,
                      int16_t iStartLine = 0);
// A list of result lines (the search across files, Apropos) in its own dialog: the panel
// pcb with its box pfcbBorder, titled pszTitle, its button row pfka and its list field
// pfcbList; the bar starts on *pliCursor. Gives the line chosen, which *pliCursor then keeps,
// or -1 (Esc, or no line).
struct RESULTLIST {
    PCB *pcb;
    FCB *pfcbBorder;
    FKA *pfka;
    FCB *pfcbList;
};
int32_t RunResultLines(VWRCTX *pctx, const RESULTLIST &panel, char *pszTitle,
                       const std::vector<const char *> &apszLines, size_t cchWidest,
                       int32_t *pliCursor);
// The same for records that hold their line as strLine.
template <class LINE>
int32_t RunResultList(VWRCTX *pctx, const RESULTLIST &panel, char *pszTitle,
                      const std::vector<LINE> &lines, int32_t *pliCursor) {
    std::vector<const char *> apszLines;
    size_t cchWidest = 0;
    for (const LINE &line : lines) {
        apszLines.push_back(line.strLine.c_str());
        if (line.strLine.size() > cchWidest) cchWidest = line.strLine.size();
    }
    return RunResultLines(pctx, panel, pszTitle, apszLines, cchWidest, pliCursor);
}

// The first line from iFrom on, round past the end, whose text starts with pszPrefix, letter
// case ignored (with fSkipIndent, the text without its leading blanks); -1 none.
int16_t FindTypedLine(const char *const *ppszLines, int16_t cLines, int16_t iFrom,
                      const char *pszPrefix, int16_t fSkipIndent);
