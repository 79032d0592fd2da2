// The toolkit instance's life beyond RHPinit and RHPterm: a new screen size, and the end of
// the program from inside the toolkit.
#pragma once

#include "tkcore.h"

// Takes a new screen size: the buffer and the cell map keep what lies inside both sizes, new
// cells are blank, and saved areas that no longer fit are given up. False when the size is
// the one in use or out of range, or when there is no memory for it (the old size stays).
bool TkResizeScreen(RHPS *prhps, int cCols, int cRows);
// Ends the program from inside the toolkit as the application's own exit does: the instance
// ended, the terminal given back, exit code iExitCode.
[[noreturn]] void TkQuit(int iExitCode);
