// The text screen: the text under one heading in the body area of the main panel, read and
// left with the keys and buttons of the text screen, and the command that the keys and menus
// give the text loop while its list window runs.
#pragma once

#include <cstdint>
#include <cstdio>

#include "RHPSLW.h"
#include "VWRHEADR.h"
#include "lnspig.h"
#include "vwrctx.h"

// Commands for the text loop, carried out after its list window has ended.
enum : int16_t {
    TEXTCMD_CONTENTS = 0,       // back to the contents (T; also: no command given)
    TEXTCMD_NEXTHEADING = 1,    // N
    TEXTCMD_PREVHEADING = 2,    // P
    TEXTCMD_FOLLOWLINK = 3,     // Enter on the selected link, a click on a link
    TEXTCMD_RETRACE = 4,        // Esc, right button
    TEXTCMD_MENUCONTENTS = 5,   // Navigate > Table of Contents
    TEXTCMD_SHOWLINK = 6,       // Tab, Shift+Tab moved the selected link
    TEXTCMD_NEXTFOUND = 7,      // F
};
enum { TEXT_ITEM_SIZE = 10001 };   // a heading's text or one paragraph, with the terminator

// Shows heading liSelectedLine and runs the text screen until the user goes back to the
// contents; gives the heading shown last.
int32_t DisplayText(VWRCTX *pctx, FILE *fIn, hdinf *phdinf, int32_t liSelectedLine);
// Fills ptxinf for heading liHeading.
void ComputeTextRange(const hdinf *phdinf, int32_t liHeading, txinf *ptxinf);
// Shows cLines body lines in the body area from iLineToShow (centred with fCentre) and runs
// its list window once. Gives the first line shown when the window ended.
int16_t ShowTextPanel(VWRCTX *pctx, hdinf *phdinf, char **ppszBodyLines,
                      lnspig **paplnspigText, int16_t cLines, int16_t iLineToShow,
                      int32_t liHeading, int16_t cVisibleRows, uint16_t cxWidest,
                      int16_t fCentre);
// Frees the first cLines lines and their groups and nulls both pointers.
void FreeBodyLines(char **ppszBodyLines, lnspig **paplnspigText, int16_t cLines);
// Frees the working buffers of the text screen and the lines of a text still shown.
void FreeTextBuffers(VWRCTX *pctx);

// Sets the command that the text loop carries out next (TEXTCMD_...).
void SetTextCommand(VWRCTX *pctx, int16_t iCommand);

// Puts at most the first (width of TITLE1 - 1) characters of psz into the title line.
void SetTitleLine(VWRCTX *pctx, const char *psz);
// The same in the title line of the run in progress (VwrRunningContext).
void SetTitleLine(const char *psz);
