// The digest reader: the header check, loading the tables of a digest, the Huffman decode
// tree and the text records.
#include "VWRHEADR.h"

#include <bit>
#include <climits>
#include <cstring>
#include <unistd.h>

#include "check.h"
#include "memalloc.h"

// The tables are read into memory as they lie in the file, which is little-endian.
static_assert(std::endian::native == std::endian::little);

const char szDigestFormatError[] = "The digest is not in the correct format for this version of Tarvo.";

enum {
    CB_HEADER_PIECE = 99,   // the header is read in pieces of at most this many bytes
    CB_FIXED_CODED = 500,   // coded records up to this size use the fixed buffer
    MAX_ENTRIES = 32767,    // entry indexes are 16-bit signed
};

// The code tables of the last digest loaded and the decode tree built from them.
static uint32_t aulCode[256];
static uint8_t code_length[256];
static int16_t decomp_tree[NUMENT];
static int16_t fTreeFailed = 0;

static uint8_t abFixedCoded[CB_FIXED_CODED];

static void DefaultDigestError(const char *pszMessage) {
    fprintf(stderr, "%s\n", pszMessage);
    fflush(stderr);
}

static PFN_DIGESTERROR pfnDigestError = DefaultDigestError;

void SetDigestErrorHandler(PFN_DIGESTERROR pfn) { pfnDigestError = pfn ? pfn : DefaultDigestError; }

static void ReportFormatError() { pfnDigestError(szDigestFormatError); }

// ---------------------------------------------------------------------------------------------
// Little-endian reads. Each gives false when the file ends first.

static bool ReadBytes(FILE *pf, void *pv, size_t cb) {
    return cb == 0 || fread(pv, 1, cb, pf) == cb;
}

static bool ReadU16(FILE *pf, uint16_t *pus) {
    uint8_t ab[2];
    if (!ReadBytes(pf, ab, sizeof ab)) return false;
    *pus = (uint16_t)(ab[0] | ab[1] << 8);
    return true;
}

static bool ReadU32(FILE *pf, uint32_t *pul) {
    uint8_t ab[4];
    if (!ReadBytes(pf, ab, sizeof ab)) return false;
    *pul = (uint32_t)ab[0] | (uint32_t)ab[1] << 8 | (uint32_t)ab[2] << 16 | (uint32_t)ab[3] << 24;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Header

int16_t ReadDigestHeader(FILE *pfIn) {
    CHECK(pfIn);
    // Pieces end after a line feed or after 99 bytes; the first piece that begins with a form
    // feed ends the header.
    for (;;) {
        int ch = getc(pfIn);
        if (ch == EOF) return 0;
        bool fFormFeed = ch == 0x0C;
        int cbPiece = 1;
        while (ch != '\n' && cbPiece < CB_HEADER_PIECE) {
            ch = getc(pfIn);
            if (ch == EOF) return 0;
            cbPiece++;
        }
        if (fFormFeed) break;
    }
    uint16_t usMajor, usMinor;
    if (!ReadU16(pfIn, &usMajor) || !ReadU16(pfIn, &usMinor)) return 0;
    return (usMajor == 1 && usMinor == 0) || (usMajor == 0 && usMinor == 3);
}

// ---------------------------------------------------------------------------------------------
// Loading

int16_t FreeDigest(hdinf *phdinf) {
    CHECK(phdinf);
    if (phdinf->phdinfi) MemFree(phdinf->phdinfi);
    if (phdinf->pHeadMap) MemFree(phdinf->pHeadMap);
    if (phdinf->paszHeadId) MemFree(phdinf->paszHeadId);
    if (phdinf->plnkinfi) MemFree(phdinf->plnkinfi);
    if (phdinf->piin) MemFree(phdinf->piin);
    MemFree(phdinf);
    return 0;
}

// Size of the file, or -1 when it cannot be told; the position is kept.
static int64_t FileSize(FILE *pf) {
    long lPos = ftell(pf);
    if (lPos < 0 || fseek(pf, 0, SEEK_END) != 0) return -1;
    long lEnd = ftell(pf);
    if (fseek(pf, lPos, SEEK_SET) != 0) return -1;
    return lEnd;
}

// Reads a table of cRecords records of cbRecord bytes into a new block with one read. A count
// whose table is not all there in the file is refused before anything is allocated, so a
// damaged count never asks the allocator for more than the file holds.
static bool ReadTable(FILE *pf, int64_t cbFile, uint64_t cRecords, uint32_t cbRecord,
                      const char *pszTag, void **ppv) {
    *ppv = nullptr;
    if (cRecords == 0) return true;
    long lPos = ftell(pf);
    if (lPos < 0) return false;
    uint64_t cb = cRecords * cbRecord;
    if (cb > (uint64_t)(cbFile - lPos) || cb > UINT32_MAX) return false;
    void *pv = MemAlloc((uint32_t)cb, pszTag);
    if (!ReadBytes(pf, pv, cb)) {
        MemFree(pv);
        return false;
    }
    *ppv = pv;
    return true;
}

// Reads everything after the header into phdinf; false when the digest is damaged. What was
// allocated before the damage was found is in phdinf and is freed by the caller.
static bool LoadTables(FILE *pfIn, hdinf *phdinf, int64_t cbFile) {
    void *pv;
    if (phdinf->uscEntries > MAX_ENTRIES) return false;
    if (phdinf->uscEntries != 0) {
        if (!ReadTable(pfIn, cbFile, phdinf->uscEntries, sizeof(hdinfi), "hdinf phdinfi", &pv))
            return false;
        phdinf->phdinfi = static_cast<hdinfi *>(pv);
        if (!ReadTable(pfIn, cbFile, phdinf->uscEntries, HEADID_SIZE, "hdinf paszHeadId", &pv))
            return false;
        phdinf->paszHeadId = static_cast<char(*)[HEADID_SIZE]>(pv);
        phdinf->pHeadMap =
            static_cast<int16_t *>(MemAlloc(phdinf->uscEntries * sizeof(int16_t), "hdinf pHeadMap"));
    }

    // The counts are used in full: a valid digest may hold more than 32767 links or keywords.
    uint32_t ulCount;
    if (!ReadU32(pfIn, &ulCount)) return false;
    phdinf->lcLinks = (int32_t)ulCount;
    if (phdinf->lcLinks < 0) return false;
    if (!ReadTable(pfIn, cbFile, (uint64_t)phdinf->lcLinks, sizeof(lnkinfi), "hdinf plnkinfi", &pv))
        return false;
    phdinf->plnkinfi = static_cast<lnkinfi *>(pv);

    if (!ReadU32(pfIn, &ulCount)) return false;
    phdinf->lcIndexEntries = (int32_t)ulCount;
    if (phdinf->lcIndexEntries < 0) return false;
    if (!ReadTable(pfIn, cbFile, (uint64_t)phdinf->lcIndexEntries, sizeof(iin), "hdinf piin", &pv))
        return false;
    phdinf->piin = static_cast<iin *>(pv);

    uint8_t abCode[sizeof aulCode];
    uint8_t abLength[sizeof code_length];
    if (!ReadBytes(pfIn, abCode, sizeof abCode) || !ReadBytes(pfIn, abLength, sizeof abLength))
        return false;
    uint32_t aulCodeIn[256];
    memcpy(aulCodeIn, abCode, sizeof aulCodeIn);
    SetCodeTables(aulCodeIn, abLength);
    BuildDecompTree();
    if (fTreeFailed) return false;

    long lPos = ftell(pfIn);
    if (lPos < 0) return false;
    phdinf->loffTextBase = (int32_t)lPos;
    return (long)phdinf->loffTextBase == lPos;
}

hdinf *LoadDigest(FILE *pfIn) {
    CHECK(pfIn);
    if (!ReadDigestHeader(pfIn)) {
        ReportFormatError();
        return nullptr;
    }
    // The counts are checked against what is left of the file; a file whose size cannot be
    // told cannot be read on demand either.
    int64_t cbFile = FileSize(pfIn);
    uint16_t uscEntries;
    if (cbFile < 0 || !ReadU16(pfIn, &uscEntries)) {
        ReportFormatError();
        return nullptr;
    }
    hdinf *phdinf = static_cast<hdinf *>(MemAlloc(sizeof(hdinf), "hdinf"));
    phdinf->uscEntries = uscEntries;
    if (!LoadTables(pfIn, phdinf, cbFile)) {
        // Nothing of a damaged digest stays in use: its tables and its code table go.
        FreeDigest(phdinf);
        memset(code_length, 0, sizeof code_length);
        memset(aulCode, 0, sizeof aulCode);
        BuildDecompTree();
        ReportFormatError();
        return nullptr;
    }
    return phdinf;
}

// ---------------------------------------------------------------------------------------------
// Code tables and the decode tree

void SetCodeTables(const uint32_t *paulCodeIn, const uint8_t *pbCodeLengthIn) {
    CHECK(paulCodeIn && pbCodeLengthIn);
    memcpy(aulCode, paulCodeIn, sizeof aulCode);
    memcpy(code_length, pbCodeLengthIn, sizeof code_length);
}

const uint32_t *GetCodeTable() { return aulCode; }
const uint8_t *GetCodeLengths() { return code_length; }
const int16_t *GetDecompTree() { return decomp_tree; }
int16_t DecompTreeFailed() { return fTreeFailed; }

// Bit k of a code; a code longer than 32 bits has zeros above its 32 stored bits.
static unsigned CodeBit(uint32_t ulCode, unsigned k) { return k < 32 ? (ulCode >> k) & 1 : 0; }

// A slot index that cannot be held. Past the table it is reported as the build has always
// reported it; below slot 2 the code passes through a leaf, so the table is no prefix code.
static void TreeFailed(long lIndex) {
    if (lIndex >= NUMENT && !isatty(fileno(stdout))) {
        // The viewer owns the terminal: the line goes out only when standard output is not
        // the screen.
        printf("current_index: %u\n", (unsigned)lIndex);
        fflush(stdout);
    }
    fTreeFailed = 1;
    memset(decomp_tree, 0, sizeof decomp_tree);
    decomp_tree[1] = 1;
}

void BuildDecompTree() {
    memset(decomp_tree, 0, sizeof decomp_tree);
    decomp_tree[1] = 1;
    fTreeFailed = 0;
    int16_t iNode = 1;
    for (unsigned s = 0; s < 256; s++) {
        unsigned cBits = code_length[s];
        if (cBits == 0) continue;
        uint32_t ulCode = aulCode[s];
        long lSlot = 1;
        for (unsigned k = cBits - 1; k >= 1; k--) {
            long lNext = 2L * decomp_tree[lSlot] + CodeBit(ulCode, k);
            if (lNext < 2 || lNext >= NUMENT) {
                TreeFailed(lNext);
                return;
            }
            lSlot = lNext;
            if (decomp_tree[lSlot] == 0) decomp_tree[lSlot] = ++iNode;
        }
        long lLeaf = 2L * decomp_tree[lSlot] + CodeBit(ulCode, 0);
        if (lLeaf < 2 || lLeaf >= NUMENT) {
            TreeFailed(lLeaf);
            return;
        }
        decomp_tree[lLeaf] = (int16_t)-(int)s;
    }
}

uint16_t DecompressTextBounded(const uint8_t *pbCoded, uint32_t cbCoded, uint16_t cbText,
                               char *pszDest) {
    uint16_t cbProduced = 0;
    if (cbText == 0) return 0;
    CHECK(pbCoded || cbCoded == 0);
    CHECK(pszDest);
    int iNode = 1;
    for (uint32_t ib = 0; ib < cbCoded; ib++) {
        unsigned bCoded = pbCoded[ib];
        for (int iBit = 7; iBit >= 0; iBit--) {
            int v = decomp_tree[2 * iNode + ((bCoded >> iBit) & 1)];
            if (v > 0) {
                iNode = v;
                continue;
            }
            pszDest[cbProduced++] = (char)(uint8_t)-v;
            if (cbProduced == cbText) return cbProduced;
            iNode = 1;
        }
    }
    return cbProduced;
}

void DecompressText(const uint8_t *pbCoded, uint16_t cbText, char *pszDest) {
    DecompressTextBounded(pbCoded, UINT32_MAX, cbText, pszDest);
}

// ---------------------------------------------------------------------------------------------
// Text records

// Reads the record at file position lPos into pszText; false when it is damaged.
static bool ReadRecord(FILE *fpIn, int64_t lPos, char *pszText, uint16_t cbText) {
    if (lPos < 0 || lPos > (int64_t)LONG_MAX || fseek(fpIn, (long)lPos, SEEK_SET) != 0)
        return false;
    uint16_t uscbCompressedBuf, uscbUncompressedBuf;
    if (!ReadU16(fpIn, &uscbCompressedBuf) || !ReadU16(fpIn, &uscbUncompressedBuf)) return false;
    if (uscbUncompressedBuf >= cbText) return false;

    uint8_t *pbCoded = abFixedCoded;
    if (uscbCompressedBuf > CB_FIXED_CODED)
        pbCoded = static_cast<uint8_t *>(MemAlloc(uscbCompressedBuf, "vwrheadr pbCoded"));
    bool fOk = ReadBytes(fpIn, pbCoded, uscbCompressedBuf) &&
               DecompressTextBounded(pbCoded, uscbCompressedBuf, uscbUncompressedBuf, pszText) ==
                   uscbUncompressedBuf;
    if (pbCoded != abFixedCoded) MemFree(pbCoded);
    if (!fOk) return false;

    pszText[uscbUncompressedBuf] = '\0';
    for (uint16_t ich = 0; ich < uscbUncompressedBuf; ich++)
        if (pszText[ich] == 0x01) pszText[ich] = ':';
    return true;
}

int16_t ReadText(FILE *fpIn, char *pszText, uint16_t cbText, hdinf *phdinf, int32_t liEntry,
                 int32_t loff, uint16_t usOptions) {
    CHECK(fpIn);
    CHECK(pszText);
    CHECK(cbText != 0);
    CHECK(phdinf);
    int32_t loffRecord = loff;
    if (!(usOptions & RTOPT_OFFSET)) {
        CHECK(liEntry >= 0 && liEntry < phdinf->uscEntries);
        loffRecord = phdinf->phdinfi[liEntry].loffText;
    }
    // A record lies in the text area: a negative position is damage, as is one past the end.
    if (loffRecord >= 0 &&
        ReadRecord(fpIn, (int64_t)phdinf->loffTextBase + loffRecord, pszText, cbText))
        return 0;
    pszText[0] = '\0';
    if (!phdinf->fDamageShown) {
        phdinf->fDamageShown = 1;
        ReportFormatError();
    }
    return 1;
}
