// The digest file: its tables as they lie in the file, the loaded digest, and the reader
// (header check, loading, the Huffman decode tree and text records).
#pragma once

#include <cstdint>
#include <cstdio>

enum : uint8_t { HDTYPE_TITLE = 1, HDTYPE_PARAGRAPH = 3, HDTYPE_HEADING = 5 };
enum : uint32_t {
    HDFLAG_COLLAPSED = 0x01, HDFLAG_TEXT = 0x02, HDFLAG_SUBHEADS = 0x04,
    HDFLAG_HIDDEN = 0x08, HDFLAG_FOUND = 0x10,
};
enum { HEADID_SIZE = 21, NUMENT = 512 };

// The records are read from the file as they lie there: little-endian, no padding.
#pragma pack(push, 1)
struct hdinfi {            // one entry, 12 bytes
    uint8_t bType;
    uint8_t bLevel;
    uint32_t ulFlags;
    int32_t loffText;      // text record, from the start of the text area
    uint8_t abReserved[2];
};
struct lnkinfi {           // one link, 27 bytes
    int16_t iParagraph;
    int16_t offLink;
    int16_t cbLink;
    char szTargetId[HEADID_SIZE];
};
struct iin {               // one keyword, 14 bytes
    uint16_t usLevel;
    int32_t loffText;
    int16_t iTargetHeading;
    uint8_t abReserved[6];
};
#pragma pack(pop)
static_assert(sizeof(hdinfi) == 12 && sizeof(lnkinfi) == 27 && sizeof(iin) == 14);

// The loaded digest.
struct hdinf {
    uint16_t uscEntries;
    int32_t lcLinks;
    int32_t lcIndexEntries;
    int32_t loffTextBase;          // file position of the text area
    uint16_t uscbWidestHeadLine;   // set by the contents builder
    int16_t *pHeadMap;             // contents line -> entry index
    hdinfi *phdinfi;
    lnkinfi *plnkinfi;             // null when lcLinks is 0
    char (*paszHeadId)[HEADID_SIZE];
    iin *piin;                     // null when lcIndexEntries is 0
    uint16_t fDamageShown;         // a damaged text record has been reported for this digest
};

enum : uint16_t { RTOPT_OFFSET = 1 };   // ReadText: take the record at loff

// Reads the header text up to and including the form-feed line, then the two version words.
// 1: the version is (1, 0) or (0, 3); 0: any other version, or the file ends first.
int16_t ReadDigestHeader(FILE *pfIn);

// Loads the digest from pfIn (positioned at its start). Null when the digest is refused: the
// format message has gone through the error handler and nothing stays allocated. A digest is
// refused when its version is not accepted, when a count is larger than the bytes left in the
// file can hold, when the entry count is above 32767, or when its code table does not fit the
// decode tree. On success the file stays in use for ReadText.
hdinf *LoadDigest(FILE *pfIn);
int16_t FreeDigest(hdinf *phdinf);

// The process-wide code tables of the last digest loaded and the decode tree built from them.
// BuildDecompTree works on aulCode and code_length; when the code table cannot be held in the
// NUMENT slots (or is not a prefix code) the tree is left empty and DecompTreeFailed gives 1
// until the next build.
void BuildDecompTree();
int16_t DecompTreeFailed();
void SetCodeTables(const uint32_t *paulCodeIn, const uint8_t *pbCodeLengthIn);  // 256 each
const uint32_t *GetCodeTable();          // aulCode, 256 values
const uint8_t *GetCodeLengths();         // code_length, 256 values
const int16_t *GetDecompTree();          // decomp_tree, NUMENT values

// Decodes cbText bytes into pszDest (no terminator), most significant bit first. The caller
// guarantees that pbCoded holds enough coded bytes.
void DecompressText(const uint8_t *pbCoded, uint16_t cbText, char *pszDest);
// The same, reading no more than cbCoded coded bytes. Gives the number of bytes produced:
// cbText, or fewer when the coded bytes run out first.
uint16_t DecompressTextBounded(const uint8_t *pbCoded, uint32_t cbCoded, uint16_t cbText,
                               char *pszDest);

// Reads one text record into pszText (cbText bytes, not 0), NUL-terminated, with every 0x01
// turned into ':'. usOptions bit 0 clear: the record of entry liEntry; set: the record at
// text-area position loff. Gives 0. A damaged record (its text not below cbText, a position
// outside the file, a record that ends early, coded bytes that run out) gives an empty text
// and 1; the format message goes through the error handler once per loaded digest.
int16_t ReadText(FILE *fpIn, char *pszText, uint16_t cbText, hdinf *phdinf, int32_t liEntry,
                 int32_t loff, uint16_t usOptions);

// How a damaged or refused digest is reported. The default writes the message to the error
// output; the viewer installs the error panel. Null restores the default.
typedef void (*PFN_DIGESTERROR)(const char *pszMessage);
void SetDigestErrorHandler(PFN_DIGESTERROR pfn);
extern const char szDigestFormatError[];   // "The digest is not in the correct format ..."
