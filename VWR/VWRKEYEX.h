// Key handling. Every event read for the viewer passes the toolkit's key hook (KeyHook), which
// lays the screen out again for a new size and holds keys back from a dialog too large to
// show; it changes no key. The contents and text windows hand every event to the
// screen hook (ScreenHook) before they handle it themselves: it looks the event up in the
// binding table of the screen (vwrcmd) and runs the command it finds (RunCommand, vwrcommands).
// A command that belongs to a loop gives back what the loop is to do (VWRNEXT): the window
// ends with SLWRES_COMMAND and RunScreenWindow hands the value to the loop that ran it.
#pragma once

#include <cstdint>

#include "toolkit.h"
#include "vwrcmd.h"
#include "vwrctx.h"

struct SLW;

// The toolkit's key hook.
int16_t KeyHook(HRHP hRHP, RHPEVENT *pev);
// The window hook of the contents and text windows (with SLWMODE_HOOKFIRST).
uint16_t ScreenHook(HRHP hRHP, SLW *pslw);

// Makes ACTIVESLW_CONTENTS or ACTIVESLW_TEXT the window that reads keys.
void SetActiveSlw(VWRCTX *pctx, int16_t Slw);

// The command that the event gives on the screen now reading keys, looked up once in its
// chain of tables, or CMD_NONE; *phit tells where a mouse event happened.
int16_t ScreenCommand(VWRCTX *pctx, const RHPEVENT *pev, VWRHIT *phit);

// Runs the list window of the contents or the text screen (its hook ScreenHook) and gives its
// result; *pnext receives what the command that ended it with SLWRES_COMMAND asks of the
// loop (otherwise it stays VWRNEXT{}).
int16_t RunScreenWindow(VWRCTX *pctx, SLW *pslw, VWRNEXT *pnext);

// Where a mouse event happened in a list field: the row relative to the field, the column in
// the line shown there (the window's sideways scroll counted), whether that is inside its text
// area (scroll bars excluded; never for a key), and the line shown there (-1 none).
struct ListPosition {
    int16_t iRow, iColumn, iLine;
    bool fInside;
};
int16_t ListPositionAt(const RHPEVENT *pev, const FCB *pfcb, const SLW *pslw, ListPosition *ppos);
