// The digest file: its tables as they lie in the file, the loaded digest, and the reader
// (header check, loading, the Huffman decode tree and text records).
//
// Everything a loaded digest needs is in its record, the code tables and the decode tree
// included: two digests can be read side by side, and the texts of one digest can be read
// (ReadText) from several threads at once, each through a FILE of its own.
#pragma once

#include <cstdint>
#include <cstdio>

#include "hdcode.h"

enum : uint8_t { HDTYPE_TITLE = 1, HDTYPE_PARAGRAPH = 3, HDTYPE_HEADING = 5 };
enum : uint32_t {
    HDFLAG_COLLAPSED = 0x01,
    HDFLAG_TEXT = 0x02,
    HDFLAG_SUBHEADS = 0x04,
    HDFLAG_HIDDEN = 0x08,
    HDFLAG_FOUND = 0x10,
    // A paragraph whose lines are kept whole (code, a table, a menu): the text screen does not
    // wrap them at 75 columns but scrolls sideways; printouts wrap them with a mark. A bit
    // that older viewers never test, so they wrap such a paragraph as any other.
    HDFLAG_PREFORMATTED = 0x20,
};
enum {
    HEADID_SIZE = 21,        // an identifier slot: 20 characters and the terminator
    MAX_ENTRIES = 32767,     // entry indexes are 16-bit signed
    DIGEST_TITLE_MAX = 80,   // characters kept of the digest title
    // The longest texts the viewer shows whole, in characters: a heading or the title in its
    // contents line (a longer one is listed cut), a paragraph (a longer one is damage). The
    // digest compiler builds and checks digests to the same bounds (LongestWholeText).
    MAX_HEADING_CHARS = 254,
    MAX_PARAGRAPH_CHARS = 10000,
    // The buffers a digest's texts are read into; a text must be shorter than its buffer.
    HEADING_TEXT_SIZE = MAX_HEADING_CHARS + 1,       // a heading's contents line and the title
    PARAGRAPH_TEXT_SIZE = MAX_PARAGRAPH_CHARS + 1,   // a paragraph, a heading's text on its screen
    KEYWORD_TEXT_SIZE = 100,                         // a keyword
};

// The records are read from the file as they lie there: little-endian, no padding.
#pragma pack(push, 1)
struct hdinfi {   // one entry, 12 bytes
    uint8_t bType;
    uint8_t bLevel;
    uint32_t ulFlags;
    int32_t loffText;   // text record, from the start of the text area
    uint8_t abReserved[2];
};
struct lnkinfi {   // one link, 27 bytes
    int16_t iParagraph;
    int16_t offLink;
    int16_t cbLink;
    char szTargetId[HEADID_SIZE];
};
struct iin {   // one keyword, 14 bytes
    uint16_t usLevel;
    int32_t loffText;
    int16_t iTargetHeading;
    uint8_t abReserved[6];
};
#pragma pack(pop)
static_assert(sizeof(hdinfi) == 12 && sizeof(lnkinfi) == 27 && sizeof(iin) == 14);

struct hdtable;   // the table decoder's tables (vwrdecode.h)

// The text of a heading as the contents builder listed it (VWRBTOC).
struct hdheadtext {
    int32_t li;   // the heading's entry
    char *psz;    // its text, cut as the contents show it
};

// The loaded digest.
struct hdinf {
    uint16_t uscEntries;
    int32_t lcLinks;
    int32_t lcIndexEntries;
    int32_t loffTextBase;          // file position of the text area
    uint16_t uscbWidestHeadLine;   // set by the contents builder
    int16_t *pHeadMap;             // contents line -> entry index
    hdinfi *phdinfi;
    lnkinfi *plnkinfi;   // null when lcLinks is 0
    char (*paszHeadId)[HEADID_SIZE];
    iin *piin;               // null when lcIndexEntries is 0
    uint16_t fDamageShown;   // a damaged text record has been reported for this digest
    hdcode code;             // the code tables of this digest and its decode tree
    // The decode tables built from it by LoadDigest: the texts as ReadText gives them, and
    // the same with a to z upper-cased (for a search without case). Null in a record that
    // LoadDigest did not make: the tree then decodes.
    hdtable *ptabText;
    hdtable *ptabUpper;
    // Set by the contents builder (VWRBTOC): the lines of its last build, the digest title,
    // and the texts of the headings that build listed, in entry order (so that the next
    // build reads only the headings it did not list).
    int16_t cContentsLinesBuilt;
    char szDigestTitle[DIGEST_TITLE_MAX + 1];
    int16_t cHeadTexts;
    hdheadtext *pHeadTexts;
};

// ReadText: take the record at loff; a text too long for the buffer is cut, not damage.
enum : uint16_t { RTOPT_OFFSET = 1, RTOPT_CUT = 2, RTOPT_QUIET = 4 };

// Reads the header text up to and including the form-feed line, then the two version words.
// 1: the version is (1, 0) or (0, 3); 0: any other version, the file ends first, or the
// header text has not ended within 64 KB (its pieces are counted whole).
int16_t ReadDigestHeader(FILE *pfIn);

// Loads the digest from pfIn (positioned at its start). Null when the digest is refused: the
// format message has gone through the error handler and nothing stays allocated. A digest is
// refused when pfIn is not a regular file (before anything is read), when its version is not accepted, when a count is larger than the bytes left in the
// file can hold, when the entry count is above 32767, or when its code table does not fit the
// decode tree (a table that needs a slot past the tree is named on standard output as
// "current_index: N", unless standard output is the terminal). On success the file stays in
// use for ReadText. pfnStep, when given, is called with pvStep between the steps of the load
// (each table, each megabyte of a large one): the viewer acts on a signal there, so that a
// large digest does not hold the program up.
typedef void (*PFN_LOADSTEP)(void *pvStep);
hdinf *LoadDigest(FILE *pfIn, PFN_LOADSTEP pfnStep = nullptr, void *pvStep = nullptr);
// LoadDigest without a message or the "current_index" line: for a caller that handles a
// refused digest itself (a cached import is imported again). Safe on several threads.
hdinf *LoadDigestQuietly(FILE *pfIn);
// The most characters the text of an entry of type bType holds for the viewer to show it
// whole: MAX_HEADING_CHARS for a title or heading, MAX_PARAGRAPH_CHARS for a paragraph, and
// for other types (which the viewer does not show) what a record's 16-bit length can hold.
uint16_t LongestWholeText(uint8_t bType);
int16_t FreeDigest(hdinf *phdinf);
// Opens a digest file for reading without waiting: a FIFO with no writer, or a device, is
// opened at once (and LoadDigest refuses it). Null with errno set when it cannot be opened,
// EISDIR for a directory.
FILE *OpenDigestFileForReading(const char *pszPath);
// A header that has not ended within this many bytes is not a digest's.
inline constexpr long CB_DIGEST_HEADER_MAX = 65536;

// Builds pcode->decomp_tree from its aulCode and code_length and records what a strict
// reading finds (iCodeFault, iCodeFaultByte, iNulLeafSlot). When the table cannot be held in
// the NUMENT slots, or a code passes through the leaf of another byte than 0x00 (whose leaf
// holds 0, as a free slot does), the tree is left empty (slot 1 holding 1) and fTreeFailed is
// 1, lFailedSlot the slot index that failed. Gives fTreeFailed.
int16_t BuildDecompTree(hdcode *pcode);

// Decodes up to cbText bytes into pszDest (no terminator), most significant bit first,
// reading no more than cbCoded coded bytes. Gives the number of bytes produced: cbText, or
// fewer when the coded bytes run out first. A slot that no code reaches decodes as 0x00, as
// the tree layout has it.
uint16_t DecompressTextBounded(const hdcode *pcode, const uint8_t *pbCoded, uint32_t cbCoded,
                               uint16_t cbText, char *pszDest);

// The same decoding, stopping where a strict reader stops: at a slot that no code reaches
// and after a decoded 0x00 (which would end the text early). *pcbProduced receives the
// bytes written. Gives DECODE_COMPLETE when cbText bytes came out, else why it stopped.
enum : int16_t { DECODE_COMPLETE = 0, DECODE_RANOUT = 1, DECODE_NOCODE = 2, DECODE_NUL = 3 };
int16_t DecompressTextStrict(const hdcode *pcode, const uint8_t *pbCoded, uint32_t cbCoded,
                             uint16_t cbText, char *pszDest, uint16_t *pcbProduced);

// Reads one text record into pszText (cbText bytes, not 0), NUL-terminated, with every 0x01
// turned into ':'. The record is read with pread on the file's descriptor: the position of
// fpIn does not move, and a FILE without a descriptor reads nothing (damage). usOptions RTOPT_OFFSET clear: the record of entry liEntry; set: the record
// at text-area position loff. RTOPT_CUT: a text not below cbText gives its first cbText - 1
// bytes. Gives 0. A damaged record (without RTOPT_CUT its text not below cbText, a position
// outside the file, a record that ends early, coded bytes that run out) gives an empty text
// and 1; the damage message (szDigestDamageMessage) goes through the error handler once per
// loaded digest, unless RTOPT_QUIET is set (then the caller reports it: threads other than the
// screen's read that way). The digest stays open.
int16_t ReadText(FILE *fpIn, char *pszText, uint16_t cbText, hdinf *phdinf, int32_t liEntry,
                 int32_t loff, uint16_t usOptions);

// Reports damage of a text record of phdinf, once per loaded digest (as ReadText does).
void ReportTextDamage(hdinf *phdinf);

// How a damaged or refused digest is reported: the handler is called with the context it was
// installed with. The default writes the message to the error output; the viewer installs the
// error panel. Null restores the default.
typedef void (*PFN_DIGESTERROR)(void *pvContext, const char *pszMessage);
void SetDigestErrorHandler(PFN_DIGESTERROR pfn, void *pvContext = nullptr);
// The handler installed and its context (*ppvContext, may be null); null for the default. A
// caller that installs another handler for a while puts this one back with it.
PFN_DIGESTERROR GetDigestErrorHandler(void **ppvContext);
extern const char szDigestFormatError[];     // "The digest is not in the correct format ..."
extern const char szDigestDamageMessage[];   // "Part of this digest is damaged: ..."
