// The search across a directory ("Search all digests"): the files of a directory that the
// viewer opens, each searched with its own code tables on the workers of one pool; the result list of
// the headings with a hit (VWRCTX::shelf); opening a heading from it with the search marks in
// force.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vwrcmd.h"
#include "vwrctx.h"

enum {
    MAX_SHELF_LINES = MAX_LIST_LINES,   // lines of the result list at most: as a list shows
    CB_SHELF_DIR = 260,                 // the directory entry with its terminator
};

// The files searched in the directory strDir: its digests (names ending in ".tvd", letter
// case ignored), Markdown files (".md", ".markdown") and the main files of info manuals
// (".info", ".info.gz"), as File > Open lists them, that are regular files (a symbolic link
// counts as what it names), none of its sub-directories'; in name order as the Open Digest
// list has it (letter case ignored, then the bytes); all of them: each is opened, searched and
// closed in turn. Empty when the directory cannot be read (*piErr, which
// may be null, receives the errno then, else 0).
std::vector<SHELFFILE> ListShelfFiles(const std::string &strDir, int *piErr = nullptr);

// A heading with a hit: its entry and its text (code page 437, cut to a contents line).
struct SHELFHIT {
    int32_t liHeading;
    std::string strHeading;
};
// What the search of one file found.
struct SHELFFOUND {
    int16_t fPassedOver = 0;      // the file could not be searched: strNote says why
    int16_t fStopped = 0;         // a stop was asked for before its search was done
    std::string strNote;          // why it was passed over, or what was damaged; empty: none
    std::vector<SHELFHIT> hits;   // in document order
};

// Searches one file as the Search dialog searches the loaded digest (vwrmatch), on its own FILE
// and with its own tables, with cWorkers threads (1 to SEARCH_MAX_WORKERS). A Markdown file or
// an info manual is read as File > Open reads it, through the import cache (fStrictImport as
// --strict). A file that cannot be opened or imported, or is not a digest the viewer reads,
// is passed over with the reason; a digest with damaged text records keeps the hits of the
// records that could be read, with a note (so does a digest that shrinks while it is
// searched). piStop (may be null): once it is non-zero, the search stops at the next record
// and fStopped is set. Safe to run on several threads at once (the
// digest reader's error messages must not reach the screen meanwhile: SearchShelf silences
// them). fCaseSensitive holds the match options as SearchDigest takes them (SEARCH_CASE,
// SEARCH_REGEX), in SearchShelf too.
void SearchShelfFile(const SHELFFILE &file, const char *pszSearch, int16_t fCaseSensitive,
                     SHELFFOUND *pfound, int16_t cWorkers = 1, bool fStrictImport = false,
                     const std::atomic<int> *piStop = nullptr);

// Called on the calling thread when the results of file iDone (and of all before it) are in;
// false stops the search there.
using SHELFAFTER = std::function<bool(size_t iDone)>;
// Searches the files with cWorkers workers of the process's pool (workpool), the calling thread
// among them (0 chooses: ShelfWorkers), and gives their results in the order of the files. A
// worker opens the next file when no file open has runs of paragraphs left to search; the runs
// of every file open are taken by all the workers, the first file's first, so that one large
// file among small ones has them all. The results are handed to pfnAfter in file order by the
// calling thread, between its runs.
// When pfnAfter (may be empty) stops the search after file i, the files after i are dropped
// (those begun already are finished first) and *presults holds i + 1 results. Gives the number
// of results. The digest reader's messages are silenced while the search runs.
// piStop (may be null) is polled by every worker before each file and each record: once it is
// non-zero (a signal has come) the workers stop at once, pfnAfter is not called again, and
// only the files searched to their end before it are kept.
size_t SearchShelf(const std::vector<SHELFFILE> &files, const char *pszSearch,
                   int16_t fCaseSensitive, std::vector<SHELFFOUND> *presults,
                   const SHELFAFTER &pfnAfter = {}, int cWorkers = 0, bool fStrictImport = false,
                   const std::atomic<int> *piStop = nullptr);
// The workers SearchShelf chooses for the files: as a digest of their size together would
// have (SearchWorkersFor), so that files small together are searched on the calling thread.
int ShelfWorkers(const std::vector<SHELFFILE> &files);

// Makes the result list of *pshelf (files set) from the results of its first files: one line
// per heading with a hit, "name: heading", then per file its note first, "name: (note)";
// files in their order, headings in document order; at most MAX_SHELF_LINES lines. The names
// are shown in code page 437. Sets the counts and the title.
void BuildShelfLines(SHELF *pshelf, const std::vector<SHELFFOUND> &results);

// Forgets the result list (File > Open, File > Directory, a new search across a directory).
void ShelfClear(VWRCTX *pctx);

// The Search All Digests command: asks for the string, the case option (both as the Search
// dialog has them) and the directory (the current one at first), searches with the progress
// shown (Esc stops it, keeping what was found) and keeps the result list; *pfShowList (may
// be null) says whether there is a list for the contents loop to show next. The loaded digest is searched with the new string too,
// so that its marks agree with it; a string found in no file shows "Nothing found" (and no
// list is shown). 1 when the directory was searched, 0 when the dialog was cancelled, the
// directory holds nothing to search (an error panel has said so) or a signal stopped the
// search (the next key wait ends the program).
int16_t ShelfSearchCommand(VWRCTX *pctx, int16_t *pfShowList);
// Search All Digests: the dialog and the search run here; the contents loop shows the result
// list, so a text shown is left for it. With nothing found the text stays, with the marks of
// the new string. A cancelled dialog changes nothing.
VWRNEXT CommandSearchAll(VWRCTX *pctx, const VWRHIT *phit);

// The result list: gives the line chosen, or -1 when cancelled. The bar starts on the line
// chosen last.
int32_t ShelfListDialog(VWRCTX *pctx);

// Makes the file of line liLine the loaded digest (unless it is already) and searches it with
// the list's string, so that its marks are those of a normal search. Gives the heading to open,
// or -1: a line that is a note beeps; a file changed since the search, or one that cannot be
// opened any more, is reported in the error panel (and no digest may be loaded then).
int32_t ShelfOpenLine(VWRCTX *pctx, int32_t liLine);
