// The toolkit instance: its record, the allocation hooks, and the back-end interface that
// the terminal and the script back ends implement.
#pragma once

#include <cstdint>

#include "toolkit.h"

enum { TK_COLS = 80, TK_ROWS = 25 };

// One cell of the screen: a code page 437 byte and a PC attribute (foreground low nibble,
// background high nibble).
struct TkCell {
    uint8_t ch;
    uint8_t attr;
};
typedef TkCell TkScreen[TK_ROWS][TK_COLS];

// An input event of a back end: a key code, and for mouse events the cell under the pointer.
struct TkEvent {
    uint16_t usKey;
    int16_t x, y;
    uint8_t fMouse;
};

class TkBackend {
public:
    virtual ~TkBackend() = default;
    virtual bool Open() = 0;                 // false: the back end cannot start ...
    virtual const char *FailureReason() { return nullptr; }   // ... and why, for the user
    virtual void Close() = 0;                // normal end: gives the terminal back
    virtual void Restore() = 0;              // at once (fatal error, signal); repeatable
    // Makes the physical screen show the cells and the cursor.
    virtual void Show(const TkScreen &cells, bool fCursor, int x, int y) = 0;
    // Waits for the next event; *pulTime gets the clock in hundredths of a second.
    virtual TkEvent Next(uint32_t *pulTime) = 0;
    virtual bool HasMouse() = 0;
    virtual void Redraw() {}                 // the whole screen again (the terminal's may be spoilt)
    virtual void Beep() = 0;
};

TkBackend *TkTerminalBackend();              // tkterm.cpp
TkBackend *TkScriptBackend();                // tkscript.cpp
TkBackend *TkBackendInUse();                 // the one chosen for the next or running instance
void TkSelectBackend(TkBackend *pbe);

// A saved screen area: the cells and the field record under a rectangle.
struct TkSaved {
    FCB *pfcb;                 // the field that saved it; null = free slot
    int16_t x, y, w, h;
    TkCell *pCells;
    FCB **ppfcbMap;
};

// The run-time part of a field.
struct FieldRt {
    FCB *pfcb;
    FieldRt *pNextAll;         // every run-time record of the instance, to free them at the end
    char *pBuf;                // cLines lines of cbLine bytes
    int16_t cbLine, cLines;
    uint8_t fShown;
    uint32_t ulSeq;            // display order
    int16_t iSlot;             // saved area, -1 none
    int16_t iScroll;           // input fields: first character shown
    uint8_t fEditing;          // drawn in the input colour with its cursor
};

struct RHPS {
    uint16_t usInitOptions;
    uint16_t usOptWord;
    int16_t levLo, levHi;
    int16_t fCellRecord;
    int16_t fCursorHidden;
    int16_t fStdHandlers;
    int16_t fInputColor;       // 0: an edited input keeps its own colour
    uint8_t bInputColor;
    PFN_KEYHOOK pfnKeyHook;
    PFN_KEYHOOK pfnPreHook;
    PFN_REFUSED pfnRefused;    // field editing refused a typed character
    uint16_t usMouseMask;
    int16_t xMouse, yMouse;
    uint32_t ulMouseTime;
    int16_t cSlots;
    TkSaved *aSlots;
    FCB **apfcbCell;           // TK_COLS * TK_ROWS
    FieldRt *pRtAll;
    uint32_t ulSeq;
    FKA *pfkaCurrent;
    int16_t fOverwrite;        // field editing: overwrite instead of insert
    int16_t fKeyFromFka;       // the last key came from a click on a function-key button
};

RHPS *TkInstance();            // the running instance or null

void *TkAlloc(uint16_t cCount, uint16_t cbSize);   // through the hooks; zero-filled
void TkFree(void *pv);

// Mouse event mask bit of a mouse key code (0 for other codes).
uint16_t TkMouseBit(uint16_t usKey);
