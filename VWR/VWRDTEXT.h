// The text screen: the text under one heading in the body area of the main panel, read and
// left with the keys and buttons of the text screen. Its loop carries out the text command
// (VWRCTX::iTextCommand, TEXTCMD_...) that ended its window.
#pragma once

#include <cstdint>
#include <cstdio>

#include "RHPSLW.h"
#include "VWRHEADR.h"
#include "lnspig.h"
#include "vwrcmd.h"
#include "vwrctx.h"

enum { TEXT_ITEM_SIZE = PARAGRAPH_TEXT_SIZE };   // a heading's text or one paragraph, with the terminator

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
// Puts at most the first (width of TITLE1 - 1) characters of psz into the title line.
void SetTitleLine(VWRCTX *pctx, const char *psz);
