// The search matcher ('?' stands for any one character) and the search over every paragraph
// of a loaded digest that marks the headings with hits. The search string and the case
// option are the caller's: the viewer's Search dialog keeps them.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "VWRHEADR.h"

enum {
    SEARCH_STRING_SIZE = 100,     // the search string, with its terminator
    SEARCH_BUFFER_SIZE = 10001,   // the buffer each paragraph is read into for the search
};

// The first hit of pszSearch in pszText, or null: '?' stands for any one character and never
// for one past the end of the text. Without case sensitivity (fCaseSensitive 0) the letters a
// to z of both compare as A to Z, and no other character changes. The text is not changed.
char *MatchSearchString(char *pszText, const char *pszSearch, int16_t fCaseSensitive);

enum { SEARCH_STOPPED = -1 };          // the search was stopped before its end
enum { SEARCH_BAD_EXPRESSION = -2 };   // the regular expression does not compile

// How a search string is matched (the fsMatch of the searches): SEARCH_CASE, letter case must
// agree; SEARCH_REGEX, the string is a regular expression (vwrregex), else '?' stands for any
// one character. 0 and 1 are the case option alone, as the searches have always taken it.
enum : int16_t { SEARCH_CASE = 0x01, SEARCH_REGEX = 0x02 };

// What a search read of the file, and what it found.
struct srchstats {
    uint64_t cbRead;       // bytes: each byte of the text area at most twice
    uint32_t cReads;       // preads
    int64_t lcMatches;     // the hits: every match (a '?' pattern's overlapping ones too)
    int32_t lcHeadings;    // the headings marked
    int16_t iSearchText;   // what became of the search text (SEARCH_TEXT_...)
};

// What a search did with the search text (srchtext) it was given a path for.
enum : int16_t {
    SEARCH_TEXT_UNUSED = 0,   // no path, or none was read or stored
    SEARCH_TEXT_READ = 1,     // the paragraphs were read from it
    SEARCH_TEXT_STORED = 2,   // the records were decoded and it was written
};

// Reads every paragraph of the digest and tests it with pszSearch: each heading whose
// paragraphs hold a hit gets HDFLAG_FOUND and is revealed in the contents; the flags of all
// other entries are cleared. Gives the number of paragraphs with a hit; *pliFirstFound (may
// be null) receives the first heading marked, or -1. With an empty search string nothing is
// read or changed and the result is 0; an expression that does not compile changes nothing
// and gives SEARCH_BAD_EXPRESSION.
// A text area under CB_SEARCH_ALONE bytes is searched on the calling thread alone, a larger one
// by SearchWorkerCount() workers of the process's pool (workpool), the calling thread among
// them; the result is that of a search of one paragraph after the other, in whatever order the
// records lie in the file. A damaged record holds no hit and is reported once per digest
// (after the search), as ReadText reports it; so is a record that can no longer be read
// because the file has shrunk since it was opened.
// piStop (may be null) is polled before each record: once it is non-zero (a signal has come,
// say) the workers stop, no flag is changed and the result is SEARCH_STOPPED.
// pszTextPath (may be null) names the digest's search text (srchtext): a text area of at
// least CB_SEARCH_TEXT_MIN bytes is then read from that file where it may be used, and where
// not, the records are decoded and the file written for the next search (only when the search
// was not stopped and found no damaged record). The result is the same either way.
int32_t SearchDigest(FILE *fIn, hdinf *phdinf, const char *pszSearch, int16_t fsMatch,
                     int32_t *pliFirstFound, const std::atomic<int> *piStop = nullptr,
                     srchstats *pstats = nullptr, const char *pszTextPath = nullptr);

enum { SEARCH_MAX_WORKERS = 8 };
// The coded text below which a search runs on the calling thread alone: waking the pool's
// workers and sharing out the runs costs more than they save on less (measured with
// bench_search's BM_SearchAlone).
constexpr int64_t CB_SEARCH_ALONE = 256 * 1024;
// The coded text from which SearchDigest uses the search text it is given a path for: below
// it, decoding costs about what reading the plain text costs (bench_search's
// BM_SearchTextAgainstDecoding).
constexpr int64_t CB_SEARCH_TEXT_MIN = 2 * 1024 * 1024;
// The cores the process may run on (taskset holds it to some), at least 1.
unsigned UsableCores();
// The workers of the pool (workpool) a search may have, at most SEARCH_MAX_WORKERS.
int16_t SearchWorkerCount();
// The workers SearchDigest gives a text area of cbText coded bytes.
int16_t SearchWorkersFor(int64_t cbText);
// SearchDigest with cWorkers workers (1 to SEARCH_MAX_WORKERS, fewer when the pool has fewer
// threads), whatever the size. Each worker reads a run's span into a buffer of its own with
// one pread, which threads do side by side; *pstats (may be null) receives what they read and
// found. With pszTextPath the search text is read or written whatever the size.
int32_t SearchDigestWith(FILE *fIn, hdinf *phdinf, const char *pszSearch, int16_t fsMatch,
                         int32_t *pliFirstFound, int16_t cWorkers,
                         const std::atomic<int> *piStop = nullptr, srchstats *pstats = nullptr,
                         const char *pszTextPath = nullptr);

// The search of one digest in pieces, for callers that hand the runs of several digests to
// the same workers (the search across files): begin, have workers take runs until none is
// left, end. Between begin and end the digest and its file stay as they are.
struct srchjob;
// A worker's buffers: decode buffers and a read window, made or grown as a run needs them.
struct srchbufs {
    char *pchDecode = nullptr;   // DECODE_RUNS buffers and one to fold a text into
    uint8_t *pbWindow = nullptr;
    size_t cbWindow = 0;
    uint8_t *pbBlock = nullptr;     // the texts decoded for the search text, before they go out
    std::vector<int32_t> aiBlock;   // and their records
};
void SearchBuffersFit(srchbufs *pbufs, size_t cbWindow);
void SearchBuffersFree(srchbufs *pbufs);
// The search of the digest for pszSearch (not empty, matched as fsMatch says), its runs cut
// for cWorkers workers; a search asked to stop already (piStop) has no runs and ends as
// stopped. Null when the regular expression does not compile.
// With pszTextPath the records are decoded and the search text written, as SearchDigestWith
// writes it (it is not read here: its reading may fail part way, which SearchDigestWith meets
// by decoding).
srchjob *SearchJobBegin(FILE *fIn, hdinf *phdinf, const char *pszSearch, int16_t fsMatch,
                        int16_t cWorkers, const std::atomic<int> *piStop,
                        const char *pszTextPath = nullptr);
// The runs of the search, and whether some are not taken yet.
int32_t SearchJobRuns(const srchjob *pjob);
bool SearchJobRunsLeft(const srchjob *pjob);
// Takes the next run not yet taken and searches it with the worker's buffers; any thread may
// call it. False when none was left. *pfLast (may be null): this call finished the search's
// last run, so that every run is done (the caller may end the search).
bool SearchJobTakeRun(srchjob *pjob, srchbufs *pbufs, bool *pfLast);
// Once every run is done: the marks, the count and the first heading, as SearchDigestWith
// gives them (SEARCH_STOPPED when stopped); the search is freed.
int32_t SearchJobEnd(srchjob *pjob, int32_t *pliFirstFound, srchstats *pstats = nullptr);

// Clears HDFLAG_FOUND in every entry; phdinf may be null.
void ClearFoundFlags(hdinf *phdinf);
