// Key handling. Every key read for the viewer passes the toolkit's key hook (KeyHook), which
// keeps Enter apart for the dialogs. The contents and text windows hand every event to the
// screen hook (ScreenHook) before they handle it themselves: it looks the event up in the
// command table of the screen (vwrcmd) and runs the command it finds (RunCommand). A command
// that belongs to a loop is left to it: the window ends with SLWRES_COMMAND and the loop finds
// what to do in the context (the heading to open, the rebuild request, the text command).
#pragma once

#include <cstdint>

#include "toolkit.h"
#include "vwrctx.h"

struct SLW;

// The toolkit's key hook.
int16_t KeyHook(HRHP hRHP, uint16_t *pusKey);
// The window hook of the contents and text windows (with SLWMODE_HOOKFIRST).
uint16_t ScreenHook(HRHP hRHP, SLW *pslw);


// Makes ACTIVESLW_CONTENTS or ACTIVESLW_TEXT the window that reads keys.
void SetActiveSlw(VWRCTX *pctx, int16_t Slw);

// Where an event happened and what lies there, for the commands that act on it.
struct VWRHIT {
    int16_t iLine = -1;                  // the line of the window under the pointer, -1 none
    int16_t iColumn = -1;                // its column in that line
    unsigned char chUnder = 0;           // contents: the character there, 0 none
    int32_t liLink = -1;                 // text: the number of the link there, -1 none
    const char *pszTarget = nullptr;     // text: its target identifier
    SLW *pslw = nullptr;                 // the window that read the event, null: none (a
                                         //   menu item); the moving commands move it
};

// The command that the event gives on the screen now reading keys, or CMD_NONE; *phit tells
// where a mouse event happened.
int16_t ScreenCommand(VWRCTX *pctx, uint16_t usKey, VWRHIT *phit);

// What running a command came to.
enum : int16_t {
    CMDRES_DECLINED = 0,   // nothing to do here: the window handles the event as it would
    CMDRES_DONE = 1,       // done; the window does nothing more with the event
    CMDRES_LOOP = 2,       // the loop of the screen acts next: the window ends
    CMDRES_END = 3,        // the window ends as Esc ends it (the help's q)
};
// Runs the command; phit (may be null) is where the event that gave it happened.
int16_t RunCommand(VWRCTX *pctx, int16_t iCommand, const VWRHIT *phit);

// Where the mouse is in a list field: the row relative to the field, the column in the line
// shown there (the window's sideways scroll counted), whether that is inside its text area
// (scroll bars excluded), and the line shown there (-1 none).
struct ListPosition {
    int16_t iRow, iColumn, iLine;
    bool fInside;
};
int16_t ListPositionAt(HRHP hRHP, const FCB *pfcb, const SLW *pslw, ListPosition *ppos);
