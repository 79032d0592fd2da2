// The text screen: the text under one heading in the body area of the main panel, read and
// left with the keys and buttons of the text screen. Its loop carries out the text command
// (VWRNEXT::iTextCommand, TEXTCMD_...) that ended its window.
#pragma once

#include <string>

#include <cstdint>
#include <cstdio>

#include "RHPSLW.h"
#include "VWRHEADR.h"
#include "lnspig.h"
#include "vwrcmd.h"
#include "vwrctx.h"

enum {
    TEXT_ITEM_SIZE = PARAGRAPH_TEXT_SIZE
};   // a heading's text or one paragraph, with the terminator

// How the text screen ended, for the contents loop.
struct TEXTEND {
    int32_t liHeading = -1;         // the heading shown last
    int16_t fRebuildContents = 0;   // a search from the text changed the marks: the contents
                                    //   are built again
    int16_t fShelfShow = 0;         // a search across a directory has a result list to show
    int16_t fAproposShow = 0;       // Apropos has a list to show
    int16_t fRetracedOut = 0;       // Esc (or another retrace) with nothing to retrace left it
    // A link, a retrace or a step forward leads into another document: it is loaded and its
    // text shown, the retrace stack kept. The heading there is liHeadingThere (with the link
    // liLinkThere selected), or, when that is -1, the one strPlace names (vwroutside.h).
    int16_t fOutside = 0;
    std::string strDocument, strPlace;
    int32_t liHeadingThere = -1, liLinkThere = -1;
};
// Shows heading liSelectedLine (with paragraph liParagraphToShow on top; -1: from its start)
// and runs the text screen until the user goes back to the contents.
// liLinkToSelect >= 0: the text opens on that link, selected (a place retraced to in
// another document).
TEXTEND DisplayText(VWRCTX *pctx, FILE *fIn, hdinf *phdinf, int32_t liSelectedLine,
                    int32_t liParagraphToShow, int32_t liLinkToSelect = -1);
// Fills ptxinf for heading liHeading.
void ComputeTextRange(const hdinf *phdinf, int32_t liHeading, txinf *ptxinf);
// Shows cLines body lines in the body area from iLineToShow (centred with fCentre) and runs
// its list window once. Gives the first line shown when the window ended; *pnext receives
// what the command that ended it asks of the text loop (VWRNEXT{}: back to the contents).
int16_t ShowTextPanel(VWRCTX *pctx, hdinf *phdinf, char **ppszBodyLines, lnspig **paplnspigText,
                      int16_t cLines, int16_t iLineToShow, int32_t liHeading, int16_t cVisibleRows,
                      uint16_t cxWidest, int16_t fCentre, VWRNEXT *pnext,
                      const char *pszNote = nullptr);   // said on the status line, when given
// Frees the first cLines lines and their groups and nulls both pointers.
void FreeBodyLines(char **ppszBodyLines, lnspig **paplnspigText, int16_t cLines);
// Puts at most the first (width of TITLE1 - 1) characters of psz into the title line.
void SetTitleLine(VWRCTX *pctx, const char *psz);
