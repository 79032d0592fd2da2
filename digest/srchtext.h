// The search text of a digest: its paragraphs as plain text (as ReadText gives them, unfolded)
// in one file, written by the first search of the digest and read by later ones in place of
// decoding the records. A file holds a header (a magic, its version and the identity of the
// digest it was made from: its device, inode, size and modification time, its text area's
// position, its entry and paragraph counts), an index of {entry, text length, offset in the
// file} sorted by offset, then the texts.
//
// The file is written to a temporary file in its directory and renamed into place once it is
// whole, so that a reader only ever sees a whole file. It is read only when its directory is
// the user's alone, it is a regular file of the user not reached through a link, its header
// agrees with the digest as it is now and every entry of its index holds: anything else is
// ignored, and the search decodes (and writes the file anew).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "VWRHEADR.h"

// A digest as its search text names it.
struct srchtextid {
    uint64_t ullDev;
    uint64_t ullIno;
    int64_t llSize;
    int64_t llMtimeNs;
    int64_t llTextBase;
    uint32_t ulEntries;
    uint32_t ulParagraphs;
};

// The identity of the digest open as fd and loaded as phdinf. False when fd cannot be told.
bool SearchTextIdentity(int fd, const hdinf *phdinf, srchtextid *pid);

// One paragraph's text in the file.
struct srchtextent {
    int32_t li;    // the paragraph's entry
    uint32_t cb;   // its text's length
    int64_t off;   // where the text starts in the file
};

// A search text opened for reading: its index, by rising offset.
struct srchtextin {
    int fd = -1;
    int64_t cbFile = 0;
    int64_t cbTexts = 0;   // the bytes of all texts
    std::vector<srchtextent> aent;
};

// Opens the search text at pszPath for the digest of identity id, loaded as phdinf: true when
// it may be used (see above), with its index checked entry by entry (each text shorter than
// cbTextLimit); false (nothing held) when it is missing or cannot be used.
bool SearchTextOpen(const char *pszPath, const srchtextid &id, const hdinf *phdinf,
                    uint32_t cbTextLimit, srchtextin *pin);
void SearchTextClose(srchtextin *pin);

// The bytes all search texts of one directory may take together: when one is stored, the
// oldest others are removed until it fits.
constexpr int64_t CB_SEARCH_TEXT_DIR_MAX = int64_t(256) << 20;

// A search text being written: workers append blocks of texts side by side (each at an
// offset taken from a counter), and the index goes in with the header at the end.
struct srchtextout {
    int fd = -1;
    std::string strPath;   // the name it gets
    std::string strTemp;   // the temporary file it is written as
    srchtextid id{};
    int64_t offTexts = 0;   // where the texts start: past the header and the index
    std::atomic<int64_t> offNext{0};
    std::atomic<bool> fFailed{false};
    std::vector<srchtextent> aent;   // one per paragraph, filled by the workers
};

// Begins the search text of the digest of identity id, with room in its index for
// cParagraphs texts: its directory is made (0700, with the parents that are missing) and must
// be the user's alone. False (nothing held, nothing made but the directories) when it cannot
// be written.
bool SearchTextCreate(const char *pszPath, const srchtextid &id, int32_t cParagraphs,
                      srchtextout *pout);
// Writes cb bytes of texts (a block of one worker) and gives the file offset they start at;
// a failed write marks the file failed. Any thread may call it.
int64_t SearchTextAppend(srchtextout *pout, const void *pb, size_t cb);
// Ends the file: when fKeep and every write succeeded, the index is sorted and written with
// the header, and the file renamed into place (the oldest other search texts of the directory
// removed beyond CB_SEARCH_TEXT_DIR_MAX); else the temporary file is removed. True when the
// file was stored.
bool SearchTextFinish(srchtextout *pout, bool fKeep);
