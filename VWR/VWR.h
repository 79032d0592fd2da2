// The application shell: start-up, the main loop of the contents screen and shutdown, and
// the shell state that other modules reach through these accessors.
#pragma once

#include <cstdint>
#include <cstdio>

#include "RHPSLW.h"
#include "VWRHEADR.h"
#include "toolkit.h"

enum { SLWSETUPOPT_CLEAR = 1 };   // the contents arrays hold MAX_CONTENTS_LINES (VWRBTOC)

// The program: command line, start-up, the main loop. Returns only through ExitViewer.
int VwrMain(int argc, char **argv);

HRHP GetRHP();
[[noreturn]] void ExitViewer(int iExitCode);
int16_t OpenDigestFile(const char *pszInFileName);
int16_t slwsetup(int16_t cbWidest, uint16_t usOptions, uint32_t lModeFlags);

hdinf *GetDigest();          // the loaded digest, or null
FILE *GetDigestFile();       // its open file, or null
SLW *GetContentsSlw();       // the contents window record
char **GetContentsLines(int16_t *pcLines);

void SetRebuildContents(int16_t f);
int16_t GetRebuildContents();
// Tree commands (EXPCOL_...): a section is the heading on the contents window's current line;
// the contents are rebuilt before the window runs again.
void ExpandCollapseContents(int16_t iOperation);
void SetHeadingToOpen(int32_t li);
int32_t GetHeadingToOpen();
void SetRestoreHeading(int32_t li);
int32_t GetRestoreHeading();
