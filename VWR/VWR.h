// The application shell: start-up, the main loop of the contents screen and shutdown, and
// the shell state that other modules reach through these accessors.
#pragma once

#include <cstdint>
#include <cstdio>

#include "RHPSLW.h"
#include "VWRHEADR.h"
#include "toolkit.h"

enum { MAX_CONTENTS_LINES = 1000, SLWSETUPOPT_CLEAR = 1 };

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
void SetHeadingToOpen(int32_t li);
int32_t GetHeadingToOpen();
void SetRestoreHeading(int32_t li);
int32_t GetRestoreHeading();
