// Apropos: the manual pages whose name or description holds a word (from man-db's apropos,
// which reads its own index) and the index entries of the info manuals of the machine that
// hold it (from their digests in the import cache; a manual not imported yet is imported on
// the way), in one list; a line chosen opens the page or the manual at the entry.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "VWRHEADR.h"
#include "vwrcmd.h"
#include "vwrctx.h"

enum {
    MAX_APROPOS_LINES = MAX_LIST_LINES,   // lines of the list at most: as a list shows
    CB_APROPOS_WORD = 81,                 // the word with its terminator
    CB_APROPOS_OUTPUT = 4 << 20,          // what apropos writes is read up to this
    MS_APROPOS_TIMEOUT = 10000,           // apropos is ended after this long
};

// A manual page as apropos names it.
struct APROPOSPAGE {
    std::string strName, strSection, strDescription;
};
// One line of apropos: "name (section) - description" (man-db lays the dash out after
// blanks; "name(section)" is read too). False for a line of another form.
bool ParseAproposLine(const std::string &strLine, APROPOSPAGE *ppage);
// Every line of the output that ParseAproposLine reads, in its order; a last line without
// its line feed (output cut at its bound) is left out.
std::vector<APROPOSPAGE> ParseAproposOutput(const std::string &strOut);

// What `apropos -- WORD` names (the program found in PATH, run without a shell and with the
// word as one argument, within MS_APROPOS_TIMEOUT and CB_APROPOS_OUTPUT). No pages when
// apropos is not installed, finds nothing or fails; *pstrNote (may be null) then says why
// when it failed (not when it is missing or found nothing).
std::vector<APROPOSPAGE> RunApropos(const char *pszWord, std::string *pstrNote);

// The main files of the info manuals in the directories that --info searches
// (InfoDirectories): names ending in ".info" or ".info.gz" that are regular files, each
// manual once (the first directory that holds it), in name order.
std::vector<std::string> InfoManualFiles(const char *pszInfoPath);

// The name of the manual of an info file: the file name without its directory, ".gz" and
// ".info" ("/usr/share/info/coreutils.info.gz" gives "coreutils").
std::string InfoManualName(const std::string &strPath);

// Adds to *plines (up to MAX_APROPOS_LINES) the keywords of the loaded digest of the manual
// strPath that hold pszWord (code page 437, letter case ignored), each as
// "manual: keyword (heading)", in index order.
void AddIndexEntries(FILE *fIn, hdinf *phdinf, const std::string &strPath, const char *pszWord,
                     std::vector<APROPOSLINE> *plines);

// Makes the list of pszWord (UTF-8, as typed or given to -k) in VWRCTX::apropos: apropos runs
// meanwhile; the info manuals are read from the cache, one not cached is imported with a
// progress line, and Esc stops those imports (the manuals cached are read all the same).
// False when a signal stopped it (the program is to end by it).
bool FindApropos(VWRCTX *pctx, const char *pszWord);

// tarvo -k WORD: the list of the word is made before the first screen; 1 when it has lines
// to show, 0 when it has none (the error panel has said that nothing was found).
int16_t AproposStart(VWRCTX *pctx, const char *pszWord);

// The list: gives the line chosen, or -1 when cancelled. The bar starts on the line chosen
// last.
int32_t AproposListDialog(VWRCTX *pctx);

// Makes the document of line liLine the loaded digest: the page through FindManPage and the
// import, or the info manual. Gives the heading to open (the page's first text, or the
// heading of the entry's target, *pliParagraph the target when that is a paragraph, else
// -1), or -1: the page or the manual cannot be found or opened any more (the error panel has
// said so; no digest may be loaded then), or the manual has changed since the list was made.
int32_t AproposOpenLine(VWRCTX *pctx, int32_t liLine, int32_t *pliParagraph);

// Locate > Apropos, File > Apropos: asks for the word and makes the list; the contents loop
// shows it.
VWRNEXT CommandApropos(VWRCTX *pctx, const VWRHIT *phit);
