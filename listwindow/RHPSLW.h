// The scrolling list window: an array of text lines shown inside one list area field, with
// an optional cursor bar, vertical and horizontal scroll bars, special-item highlighting and
// hot letters, run with keys and the mouse until a line is chosen or the window is left.
//
// A caller clears an SLW record to zeros, sets the caller fields, calls RHPslwinit once, then
// RHPslw one or more times, and RHPslwterm at the end.
#pragma once

#include <cstdint>

#include "toolkit.h"
#include "lnspig.h"

// Mode flags (lMode).
enum : uint32_t {
    SLWMODE_SHOWFIELD = 0x1,         // display the field through the toolkit when RHPslw starts
    SLWMODE_UNSHOW = 0x2,            // remove the field from the screen when RHPslw ends
    SLWMODE_LEFTRIGHTEND = 0x4,      // Left and Right end RHPslw with 254 and 255
    SLWMODE_KEEPPOS = 0x8,           // RHPslw keeps iCurLine, iLastLine and iCurRow
    SLWMODE_CURSORBAR = 0x10,        // the current line is drawn in bCursorAttr
    SLWMODE_VSCROLL = 0x40,          // vertical scroll bar
    SLWMODE_HSCROLL = 0x80,          // horizontal scroll bar
    SLWMODE_SELECT = 0x100,          // selection list (else a view list)
    SLWMODE_HOTLETTERS = 0x400,      // hot letters
    SLWMODE_HOOKFIRST = 0x800,       // every key and mouse event goes to the hook first
    SLWMODE_ENDONRESIZE = 0x1000,    // a new screen size ends RHPslw with SLWRES_RESIZED (a
                                     //   window placed over others, to be opened again)
    SLWMODE_DISPLAYONLY = 0x40000,   // draw once and end with 0 without reading a key
};

// RHPslw results besides line numbers + 1.
enum : int16_t {
    SLWRES_NONE = 0,
    SLWRES_LEFT = 254,
    SLWRES_RIGHT = 255,
    SLWRES_SHOWFAILED = -2,
    SLWRES_COMMAND = -3,   // the hook ended the window: a command of its own is pending
    SLWRES_RESIZED = -4,   // SLWMODE_ENDONRESIZE: the screen took a new size
};
// RHPslwinit results.
enum : int16_t { SLWINIT_OK = 0, SLWINIT_BADFIELD = -1 };
// DrawRow options.
enum : uint16_t { DRAWROW_NOUPDATE = 0x02 };
// Window hook result bits. SLWHOOK_END and SLWHOOK_END2 end the window with 0;
// SLWHOOK_COMMAND ends it with SLWRES_COMMAND (the hook's owner knows which command); with
// SLWMODE_HOOKFIRST, SLWHOOK_TAKEN says that the hook has used the event, which the window then
// leaves alone. Without any of them the window handles the event as it would without a hook.
enum : uint16_t {
    SLWHOOK_TAKEN = 0x01,
    SLWHOOK_END = 0x02,
    SLWHOOK_END2 = 0x04,
    SLWHOOK_COMMAND = 0x08,
};
// Indexes into axArrow / ayArrow.
enum { SLWARROW_UP = 0, SLWARROW_DOWN = 1, SLWARROW_LEFT = 2, SLWARROW_RIGHT = 3 };

struct SLW;
// The highlight lookup that the viewer installs with its context: the group array registered
// for a window, or null. Until one is installed the list window draws no special items.
typedef lnspig **(*PFN_GETGROUPS)(void *pvContext, SLW *pslw);
void SlwSetGroupLookup(PFN_GETGROUPS pfn, void *pvContext = nullptr);
// The beep the list window sounds at its limits; the viewer installs its ErrorBeep with its
// context, which keeps the sound setting. Until then the window beeps through the toolkit
// directly.
typedef void (*PFN_BEEP)(void *pvContext);
void SlwSetBeep(PFN_BEEP pfn, void *pvContext = nullptr);

// The window hook: called for keys the window does not handle and for presses and held
// repeats outside the field; with SLWMODE_HOOKFIRST for every event instead, before the
// window handles it (and not again when the window cannot use it: then it beeps). A new screen
// size is the window's own (it draws itself again, or ends with SLWMODE_ENDONRESIZE), handed
// to no hook but a HOOKFIRST one. The event is in ev (its key also in usKey); the result is
// made of SLWHOOK_... bits.
typedef uint16_t (*PFN_SLWHOOK)(HRHP hRHP, SLW *pslw);

struct SLW {
    // -- set by the caller --
    FCB *pfcbList;                  // the list area field
    const char *const *ppszLines;   // the lines; null: the field's own buffer lines
    int16_t cLines;                 // lines offered
    uint32_t lMode;                 // SLWMODE_...; RHPslwinit may clear bits
    int16_t cFixedLines;            // reserved: fixed header lines (0)
    int16_t cFixedCols;             // reserved: fixed left columns (0)
    char achMark[8];                // reserved: selection mark strings
    char achUnmark[8];
    uint8_t bCursorAttr;       // colour number of the cursor bar
    uint8_t bMarkCursorAttr;   // reserved
    uint16_t usHeaderAttr;     // reserved
    uint16_t usScrollAttr;     // colour number of the scroll bars
    uint16_t usHotAttr;        // colour number of hot letters
    uint8_t bSepAttr;          // reserved
    uint8_t bMarkAttr;         // reserved
    int16_t iColumn;           // reserved column index; RHPslwinit sets it to -1
    int16_t cColumns;          // reserved
    int16_t *paiColStart;      // reserved
    int16_t *paiColWidth;      // reserved
    uint32_t ulRepeatGap;      // least 1/100 s between two handled held-button repeats
    void *pfnEditReserved1;    // reserved
    void *pfnEditReserved2;    // reserved
    PFN_SLWHOOK pfnHook;       // hook for unhandled keys and outside clicks, or null

    // -- owned by the window --
    FINFO *pfinfo;                    // the field resolved by the toolkit
    int16_t cLinesUsed;               // lines in use
    uint8_t *pabLineLen;              // per line, its length (at most 255)
    uint8_t *pabLineFlags;            // per line, reserved flags
    uint16_t *pausHotKey;             // per line, the hot letter as key code (char << 8)
    uint8_t *pabHotPos;               // per line, the hot letter's column, 255 none
    int16_t cchWidest;                // the widest line (at most 255)
    int16_t cchMark;                  // reserved: length of the selection mark (0)
    int16_t iLeftCol;                 // first column shown
    int16_t iCurLine;                 // selection list: current line; view list: first shown
    int16_t iLastLine;                // largest value iCurLine may take
    int16_t iCurRow;                  // window row of line iCurLine
    int16_t cRowsAbove, cRowsBelow;   // empty rows above the first and below the last line
    uint16_t fHScroll, fVScroll;      // 1 when the bar is shown
    int16_t axArrow[4];               // columns of the up, down, left, right arrow cells, -1
    int16_t ayArrow[4];               // rows of the same cells, -1
    int16_t cVBefore, cVThumb, cVAfter, iVClick;
    int16_t cHBefore, cHThumb, cHAfter, iHClick;
    uint16_t usKey;   // the key of the last event read (a click on a scroll arrow: the
                      //   key it stands for, Up or Down)
    RHPEVENT ev;      // the last event read, whole: the mouse's place is its x and y
};
typedef SLW *PSLW;

// Set-up: 0 ready, -1 unusable field. Blocks come from the toolkit's allocation hooks.
int16_t RHPslwinit(HRHP hRHP, SLW *pslw);
// Takes the list field's new place and size (after a change of layout) while the window keeps
// its lines: set up again with the scroll bars of lBars (SLWMODE_HSCROLL, SLWMODE_VSCROLL),
// the current line of a selection list kept with as much of its view as fits, the first line
// of a view list kept where the window leaves room for it, the first column kept inside the
// widest line. Draws nothing. The result is RHPslwinit's.
int16_t RHPslwrefit(HRHP hRHP, SLW *pslw, uint32_t lBars);
// Frees what RHPslwinit allocated.
void RHPslwterm(HRHP hRHP, SLW *pslw);
// Runs the window: n >= 1 line n - 1 chosen, 0 left, 254/255 Left/Right with
// SLWMODE_LEFTRIGHTEND, -2 the toolkit failed to display the field, -3 (SLWRES_COMMAND) the
// hook ended it with SLWHOOK_COMMAND, -4 (SLWRES_RESIZED) a new screen size ended it.
// Enter and the keypad's Enter both choose the current line of a selection list.
int16_t RHPslw(HRHP hRHP, SLW *pslw);

// Drawing. DrawRow draws window row iRow; DRAWROW_NOUPDATE leaves the screen update out.
void DrawRow(int16_t iRow, uint16_t usOpt, SLW *pslw, HRHP hRHP);
// Both thumbs, both bars, every data row, one screen update.
void RedrawWindow(HRHP hRHP, SLW *pslw);

// Geometry.
int16_t SlwDataRows(const SLW *pslw);    // h - fHScroll
int16_t SlwTextWidth(const SLW *pslw);   // w - fVScroll
void ComputeEmptyRows(SLW *pslw);        // cRowsAbove, cRowsBelow
// Keeps the window from showing empty rows below its last line while lines are hidden above
// its first row, and empty rows above its first line: with a cursor bar the cursor row is
// lowered (or raised) until the last page is full, so the current line stays; in a view list
// (no SLWMODE_SELECT: iCurLine is the first line shown) the first line goes back to the last
// full page. Returns 1 when the position changed.
int16_t SlwFillLastPage(SLW *pslw);
void ComputeVThumb(SLW *pslw);   // cVBefore, cVThumb, cVAfter; iVClick = 0
void ComputeHThumb(SLW *pslw);   // cHBefore, cHThumb, cHAfter; iHClick = 0

// Movement. Each returns 1 when something changed, else 0, and leaves the screen showing the
// new position: when only the cursor bar moved, the old and the new cursor rows are redrawn
// (one screen update); after a scroll the whole window is. LineUp and LineDown beep at the
// limit when fBeep is set; the others always beep at their limits.
int16_t LineUp(HRHP hRHP, SLW *pslw, int16_t fBeep);
int16_t LineDown(HRHP hRHP, SLW *pslw, int16_t fBeep);
int16_t ColumnLeft(HRHP hRHP, SLW *pslw);
int16_t ColumnRight(HRHP hRHP, SLW *pslw);
int16_t PageUp(HRHP hRHP, SLW *pslw);
int16_t PageDown(HRHP hRHP, SLW *pslw);
int16_t FirstLine(HRHP hRHP, SLW *pslw);
int16_t LastLine(HRHP hRHP, SLW *pslw);
// Moves the cursor (a view list: the first line shown) to line iLine, as far as the window
// lets it go, line by line as Up and Down would, without a beep.
int16_t MoveToLine(HRHP hRHP, SLW *pslw, int16_t iLine);
