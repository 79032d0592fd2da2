// Printing: the Print dialog and the print job that writes lines page by page, each page
// opened by a header with the digest title and two notice lines, to a printer port or a file.
//
// Ports: "PRN", "LPT1" and "LPT2" (letter case ignored); any other name is a file. A port is
// ready when it has a destination from the environment: TARVO_PRN (else TARVO_LPT1 for PRN),
// TARVO_LPT1, TARVO_LPT2. A value beginning with "/" is a device file; any other value is a
// print command, split into words as a shell splits them and run without a shell, fed through its standard input.
// PRN and LPT1 fall back on the system's "lp" when it is installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "vwrcmd.h"
#include "vwrctx.h"

enum {
    CCH_PRINT_LINE = 249,     // characters of a line printed at most
    PRINT_HEADER_LINES = 8,   // 3 line ends, title, 2 notice lines, 2 empty lines
};
enum : int16_t { PRTDEV_FILE = 0, PRTDEV_PORT0 = 1, PRTDEV_PORT1 = 2 };

extern const char szPrinterNotReady[];        // "The printer is not ready."
extern const char szPrintCommandNotFound[];   // "The print command was not found:", the setting
extern const char szDefaultPrintTitle[];      // "Corvane Digest"
extern const char szNameTooLongToPrint[];     // a device or file name of 260 characters or more

// The Print dialog, then the job. cLines 0: nothing at all. The dialog shows the settings of
// the run (VWRCTX::szPrinterDevice, lLinesPerPage, szFormFeedOption) and keeps what is
// accepted. fWrapWide: lines wider than a text's 76 columns are printed as WritePrintJob has it.
void PrintLines(VWRCTX *pctx, char **ppszLines, int16_t cLines, int16_t fWrapWide = 0);
// File > Print: the lines of the window reading keys, the contents or the text shown.
VWRNEXT CommandPrint(VWRCTX *pctx, const VWRHIT *phit);

// --- parts of the above, usable on their own ---

// PRTDEV_PORT0 for "PRN" and "LPT1", PRTDEV_PORT1 for "LPT2", PRTDEV_FILE for anything else.
int16_t ClassifyPrinterDevice(const char *pszDevice);

// Where a port's output goes.
enum : int16_t { PRTDEST_NONE = 0, PRTDEST_DEVICE = 1, PRTDEST_COMMAND = 2 };
struct PRTDEST {
    int16_t iKind;                        // PRTDEST_...
    char szTarget[CB_PRINTER_DEVICE];     // the device file, or the command line
    char szNotFound[CB_PRINTER_DEVICE];   // with PRTDEST_NONE: the setting, when the program
                                          // or file it names is not there; else empty
};
// The destination of a port (PRTDEV_PORT0 from "PRN" or "LPT1" as named, PRTDEV_PORT1) from
// the environment. PRTDEST_NONE: the printer is not ready, or (szNotFound) the print command
// of the setting was not found.
int16_t FindPortDestination(const char *pszDevice, PRTDEST *pdest);

// Writes the lines as a print job to fPrn: pages with headers, triangles 0x1F and 0x1E as
// "+" and "-", lines cut to CCH_PRINT_LINE, a form feed before each header but the first and,
// with fFormFeed, after the last line. With fUtf8 the title and the lines are written in UTF-8
// as the screen shows them (each byte its code page 437 glyph, control bytes as their
// pictures); without it, as the digest's bytes. 0 when every write succeeded, else the errno
// of the first failure. Does not close fPrn. fWrapWide (the lines of a text): a line wider
// than CCH_WIDE_LINE_WIDTH, which only a preformatted paragraph gives, is printed in pieces
// of that width, each further one opened by the continuation mark (WrapWideLine).
int WritePrintJob(FILE *fPrn, const char *const *ppszLines, int16_t cLines, int32_t lLinesPerPage,
                  int16_t fFormFeed, const char *pszTitle, int16_t fUtf8, int16_t fWrapWide = 0);

// Splits a print command into words as a shell does (blanks between words; '...' keeps
// everything, "..." keeps all but \\, \", \$ and \` escaped; a backslash outside quotes keeps
// the next character), with no expansion. The words go into pszWords (cbWords bytes), their
// starts into ppszArgs, null after the last. The word count, or -1: an unclosed quote, a
// trailing backslash, more than cMaxArgs words or no room.
int16_t SplitPrintCommand(const char *pszCommand, char *pszWords, size_t cbWords, char **ppszArgs,
                          int16_t cMaxArgs);
