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
};

enum : uint16_t { RTOPT_OFFSET = 1 };   // ReadText: take the record at loff

int16_t ReadDigestHeader(FILE *pfIn);          // 1: version accepted
hdinf *LoadDigest(FILE *pfIn);                 // null: refused, message shown
int16_t FreeDigest(hdinf *phdinf);
void BuildDecompTree();
void DecompressText(const uint8_t *pbCoded, uint16_t cbText, char *pszDest);
int16_t ReadText(FILE *fpIn, char *pszText, uint16_t cbText, hdinf *phdinf, int32_t liEntry,
                 int32_t loff, uint16_t usOptions);

// How a damaged or refused digest is reported. The default writes the message to the error
// output; the viewer installs the error panel.
typedef void (*PFN_DIGESTERROR)(const char *pszMessage);
void SetDigestErrorHandler(PFN_DIGESTERROR pfn);
extern const char szDigestFormatError[];   // "The digest is not in the correct format ..."
