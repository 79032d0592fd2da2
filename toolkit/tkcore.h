// The toolkit instance: its record, the allocation hooks, and the back-end interface that
// the terminal and the script back ends implement.
#pragma once

#include <cstdint>

#include "toolkit.h"

// One cell of the screen: a code page 437 byte and a PC attribute (foreground low nibble,
// background high nibble).
struct TkCell {
    uint8_t ch;
    uint8_t attr;
};

// The screen buffer as the back ends see it: cRows rows of cCols cells, row after row.
struct TkScreen {
    TkCell *pCells;
    int16_t cCols, cRows;

    bool Holds(int x, int y) const { return x >= 0 && y >= 0 && x < cCols && y < cRows; }
    TkCell &At(int x, int y) const { return pCells[(size_t)y * (size_t)cCols + (size_t)x]; }
};

// An input event of a back end: a key code, and for mouse events the cell under the pointer.
// RK_RESIZE is the one event that is not a key: the back end has a screen of x columns by y
// rows for the toolkit to take. The record is the one the toolkit hands on.
typedef RHPEVENT TkEvent;

class TkBackend {
public:
    virtual ~TkBackend() = default;
    virtual bool Open() = 0;   // false: the back end cannot start ...
    virtual const char *FailureReason() { return nullptr; }   // ... and why, for the user
    virtual void Close() = 0;                                 // normal end: gives the terminal back
    virtual void Restore() = 0;   // at once (fatal error, signal); repeatable
    // The size of screen the back end has, once open; the values are left as they are when it
    // has none to offer (a terminal too small to use).
    virtual void Size(int16_t *pcCols, int16_t *pcRows) = 0;
    // Makes the physical screen show the cells and the cursor. A screen of another size than
    // the last one is drawn whole.
    virtual void Show(const TkScreen &screen, bool fCursor, int x, int y) = 0;
    // Waits for the next event; *pulTime gets the clock in hundredths of a second.
    virtual TkEvent Next(uint32_t *pulTime) = 0;
    // Whether a key waits to be read, waiting at most ms for one; Next then returns it.
    // Mouse events are dropped meanwhile (a script's stay); a resize stays for Next and does
    // not count.
    virtual bool KeyReady(int ms) = 0;
    virtual bool HasMouse() = 0;
    // The whole screen again with the next Show (the terminal's may be spoilt).
    virtual void Redraw() {}
    virtual void Beep() = 0;
    // Acts on a signal recorded since the last look (a back end without handlers has none).
    virtual void ActOnSignal() {}
    virtual void SignalKeys(bool) {}
};

TkBackend *TkTerminalBackend();   // tkterm.cpp
TkBackend *TkBackendInUse();      // the one chosen for the next or running instance
void TkSelectBackend(TkBackend *pbe);

// A saved screen area: the cells and the field record under a rectangle.
struct TkSaved {
    FCB *pfcb;   // the field that saved it; null = free slot
    int16_t x, y, w, h;
    TkCell *pCells;
    FCB **ppfcbMap;
};

// The run-time part of a field.
struct FieldRt {
    FCB *pfcb;
    FieldRt *pNextAll;   // every run-time record of the instance, to free them at the end
    char *pBuf;          // cLines lines of cbLine bytes
    int16_t cbLine, cLines;
    uint8_t fShown;
    uint32_t ulSeq;     // display order
    int16_t iSlot;      // saved area, -1 none
    int16_t iScroll;    // input fields: first character shown
    uint8_t fEditing;   // drawn in the input colour with its cursor
};

struct RHPS {
    uint16_t usInitOptions;
    uint16_t usOptWord;
    int16_t levLo, levHi;
    int16_t fCellRecord;
    int16_t fCursorHidden;
    int16_t fStdHandlers;
    int16_t fInputColor;   // 0: an edited input keeps its own colour
    uint8_t bInputColor;
    PFN_KEYHOOK pfnKeyHook;
    PFN_REFUSED pfnRefused;   // field editing refused a typed character
    uint16_t usMouseMask;
    int16_t xMouse, yMouse;
    uint32_t ulMouseTime;
    uint32_t ulKeyTime;   // of the last event RHPgetkey gave, key or mouse
    int16_t cSlots;
    TkSaved *aSlots;
    TkCell *pCells;   // the screen buffer: cRows rows of cCols cells
    int16_t cCols, cRows;
    FCB **apfcbCell;   // the field recorded at each cell, laid out as pCells
    FieldRt *pRtAll;
    uint32_t ulSeq;
    FKA *pfkaCurrent;
    int16_t fOverwrite;          // field editing: overwrite instead of insert
    int16_t fKeyFromFka;         // the last key came from a click on a function-key button
    RHPEVENT evUnread;           // a key given back (RHPungetkey), RHPgetevent's next
    int16_t fUnreadTyped;        // evUnread is a key as typed: the hook sees it again
    uint16_t usTyped, usGiven;   // the last key RHPgetkey gave: as typed, and after the hook
    RHPEVENT evGiven;            // the last event RHPgetevent gave, whole
    void *pvAppData;             // the application's pointer (RHPsetappdata)
    uint16_t ausQuitKeys[RHP_QUITKEYS_MAX];   // the keys that end the program while the
    int16_t cQuitKeys;                        //   terminal is too small (RHPsetquitkeys)
    uint16_t ausEndKeys[RHP_ENDKEYS_MAX];     // the keys that end field processing, when the
    int16_t cEndKeys;                         //   application has given them (RHPsetendkeys)
    bool fEndKeysGiven;
};

RHPS *TkInstance();                // the running instance or null
void TkSetInstance(RHPS *prhps);   // RHPinit and RHPterm: the instance that runs, or null

// A size as a screen can take it: each side brought into the range the toolkit supports.
int TkClampCols(int cCols);
int TkClampRows(int cRows);
void *TkAlloc(uint16_t cCount, uint16_t cbSize);   // through the hooks; zero-filled
void TkFree(void *pv);

// Mouse event mask bit of a mouse key code (0 for other codes).
uint16_t TkMouseBit(uint16_t usKey);

// Whether the application has given the key as one that ends the program while the terminal
// is too small (RHPsetquitkeys); false without an instance.
bool TkIsQuitKey(const RHPS *prhps, uint16_t usKey);
