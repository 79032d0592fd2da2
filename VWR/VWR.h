// The application shell: start-up, the main loop of the contents screen and shutdown. The
// shell owns the toolkit instance, the loaded digest and the contents state of the context.
#pragma once

#include <cstdint>

#include "vwrctx.h"

enum { SLWSETUPOPT_CLEAR = 1 };   // the contents arrays hold cContentsRoom lines (VWRCTX)

// The program: command line, start-up, the main loop. Returns only through ExitViewer.
int VwrMain(int argc, char **argv);

// Sets up the contents window (slwContents) over the contents lines; SLWSETUPOPT_CLEAR
// clears the record first. Returns 0.
int16_t slwsetup(VWRCTX *pctx, int16_t cbWidest, uint16_t usOptions, uint32_t lModeFlags);
