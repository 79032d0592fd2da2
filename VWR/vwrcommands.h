// The table of commands: one row for each command, with its name, what it does and its
// handler. A handler gets the context and the event (VWRHIT; for a menu item one without a
// key or a window) and gives back what the window and the loop of its screen do next
// (VWRNEXT). The handlers stand beside their features; the table only names them.
#pragma once

#include <cstdint>

#include "vwrcmd.h"
#include "vwrctx.h"

typedef VWRNEXT (*PFNCOMMAND)(VWRCTX *pctx, const VWRHIT *phit);

struct VWRCOMMAND {
    int16_t iCommand;             // CMD_...
    const char *pszName;          // its name: lower case, words joined by '-'
    const char *pszDescription;   // what it does, in a line
    PFNCOMMAND pfnRun;
};

// The row of the command, or null (CMD_NONE, CMD_MENU and values outside the table).
const VWRCOMMAND *CommandRow(int16_t iCommand);
// The rows in the order of the CMD_ values, CMD_EXIT first; *pcRows receives their count.
const VWRCOMMAND *CommandRows(int16_t *pcRows);
// The command of the name (as tarvo --commands lists it), or CMD_NONE.
int16_t CommandNamed(const char *pszName);
// Runs the command's handler; phit (may be null: a menu item) is the event that gave it. A
// command without a row is declined.
VWRNEXT RunCommand(VWRCTX *pctx, int16_t iCommand, const VWRHIT *phit);
