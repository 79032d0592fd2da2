// The application shell: start-up, the main loop of the contents screen and shutdown. The
// shell owns the toolkit instance, the loaded digest and the contents state of the context.
#pragma once

#include <cstdint>
#include <cstdio>

#include "RHPSLW.h"
#include "VWRHEADR.h"
#include "toolkit.h"
#include "vwrctx.h"

enum { SLWSETUPOPT_CLEAR = 1 };

// The program: command line, start-up, the main loop. Returns only through ExitViewer.
int VwrMain(int argc, char **argv);

// Ends the run (VwrEndRun) and the program with the exit code.
[[noreturn]] void ExitViewer(VWRCTX *pctx, int iExitCode);
// Ends the run: the toolkit instance (the option word back to the toolkit's default first),
// then everything the run holds: the digest and its file, the contents lines and arrays, the
// text screen's buffers. The context can then be set up for another run.
void VwrEndRun(VWRCTX *pctx);
// Opens the digest and makes it the loaded one: 0 loaded, 1 not (the error panel has said
// why, and no digest is loaded then).
int16_t OpenDigestFile(VWRCTX *pctx, const char *pszInFileName);
// Sets up the contents window (slwContents) over the contents lines; SLWSETUPOPT_CLEAR
// clears the record first. Returns 0.
int16_t slwsetup(VWRCTX *pctx, int16_t cbWidest, uint16_t usOptions, uint32_t lModeFlags);

// The contents window record and the rebuild request of the run in progress
// (VwrRunningContext), for the contents builder.
SLW *GetContentsSlw();
void SetRebuildContents(int16_t f);
