// The digest reader: the header check, loading the tables of a digest, the Huffman decode
// tree and the text records.
#include "VWRHEADR.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "check.h"
#include "memalloc.h"
#include "vwrdecode.h"

// The tables are read into memory as they lie in the file, which is little-endian.
static_assert(std::endian::native == std::endian::little);

const char szDigestFormatError[] =
    "The digest is not in the correct format for this version of Tarvo.";
const char szDigestDamageMessage[] = "Part of this digest is damaged: some texts can not be shown.";

enum {
    CB_HEADER_PIECE = 99,   // the header is read in pieces of at most this many bytes
    CB_FIXED_CODED = 500,   // coded records up to this size are read into a buffer on the stack
    // The first read of a heading's or title's record: their coded texts are short, and a
    // contents build reads one of them for every heading, each on a page of its own, so that
    // copying a whole fixed buffer costs more than the system call.
    CB_SHORT_FIRST_READ = 4 + 60,
};
// A header that has not ended within CB_DIGEST_HEADER_MAX bytes is not a digest's: a file of
// zeros or an endless stream is refused after that much, not read to its end.

static void DefaultDigestError(void *, const char *pszMessage) {
    fprintf(stderr, "%s\n", pszMessage);
    fflush(stderr);
}

static PFN_DIGESTERROR pfnDigestError = DefaultDigestError;
static void *pvDigestErrorContext = nullptr;

void SetDigestErrorHandler(PFN_DIGESTERROR pfn, void *pvContext) {
    pfnDigestError = pfn ? pfn : DefaultDigestError;
    pvDigestErrorContext = pfn ? pvContext : nullptr;
}

PFN_DIGESTERROR GetDigestErrorHandler(void **ppvContext) {
    if (ppvContext) *ppvContext = pvDigestErrorContext;
    return pfnDigestError == DefaultDigestError ? nullptr : pfnDigestError;
}

static void ReportFormatError() { pfnDigestError(pvDigestErrorContext, szDigestFormatError); }
static void ReportDamage() { pfnDigestError(pvDigestErrorContext, szDigestDamageMessage); }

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
    // feed ends the header, which must end within CB_HEADER_MAX bytes.
    long cbRead = 0;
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
        cbRead += cbPiece;
        if (fFormFeed) break;
        if (cbRead >= CB_DIGEST_HEADER_MAX) return 0;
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
    if (phdinf->ptabText) MemFree(phdinf->ptabText);
    if (phdinf->ptabUpper) MemFree(phdinf->ptabUpper);
    for (int16_t i = 0; i < phdinf->cHeadTexts; i++)
        if (phdinf->pHeadTexts[i].psz) MemFree(phdinf->pHeadTexts[i].psz);
    if (phdinf->pHeadTexts) MemFree(phdinf->pHeadTexts);
    MemFree(phdinf);
    return 0;
}

uint16_t LongestWholeText(uint8_t bType) {
    switch (bType) {
    case HDTYPE_TITLE:
    case HDTYPE_HEADING: return MAX_HEADING_CHARS;
    case HDTYPE_PARAGRAPH: return MAX_PARAGRAPH_CHARS;
    default: return UINT16_MAX - 1;
    }
}

// Size of the file, or -1 when it cannot be told; the position is kept.
static int64_t FileSize(FILE *pf) {
    long lPos = ftell(pf);
    if (lPos < 0 || fseek(pf, 0, SEEK_END) != 0) return -1;
    long lEnd = ftell(pf);
    if (fseek(pf, lPos, SEEK_SET) != 0) return -1;
    return lEnd;
}

// The caller's step between the pieces of a load.
struct LOADSTEP {
    PFN_LOADSTEP pfn;
    void *pv;
    void Take() const {
        if (pfn) pfn(pv);
    }
};

static const uint64_t CB_TABLE_PIECE = 1 << 20;   // a table is read in pieces of this size

// Reads a table of cRecords records of cbRecord bytes into a new block. A count whose table is
// not all there in the file is refused before anything is allocated, so a damaged count never
// asks the allocator for more than the file holds.
static bool ReadTable(FILE *pf, int64_t cbFile, uint64_t cRecords, uint32_t cbRecord,
                      const char *pszTag, void **ppv, const LOADSTEP &step) {
    *ppv = nullptr;
    if (cRecords == 0) return true;
    long lPos = ftell(pf);
    if (lPos < 0) return false;
    uint64_t cb = cRecords * cbRecord;
    if (cb > (uint64_t)(cbFile - lPos) || cb > UINT32_MAX) return false;
    void *pv = MemAlloc((uint32_t)cb, pszTag);
    for (uint64_t off = 0; off < cb; off += CB_TABLE_PIECE) {
        step.Take();
        uint64_t cbPiece = cb - off < CB_TABLE_PIECE ? cb - off : CB_TABLE_PIECE;
        if (!ReadBytes(pf, static_cast<char *>(pv) + off, cbPiece)) {
            MemFree(pv);
            return false;
        }
    }
    *ppv = pv;
    return true;
}

// Reads everything after the header into phdinf; false when the digest is damaged. What was
// allocated before the damage was found is in phdinf and is freed by the caller.
static bool LoadTables(FILE *pfIn, hdinf *phdinf, int64_t cbFile, bool fQuiet,
                       const LOADSTEP &step) {
    void *pv;
    if (phdinf->uscEntries > MAX_ENTRIES) return false;
    if (phdinf->uscEntries != 0) {
        if (!ReadTable(pfIn, cbFile, phdinf->uscEntries, sizeof(hdinfi), "hdinf phdinfi", &pv,
                       step))
            return false;
        phdinf->phdinfi = static_cast<hdinfi *>(pv);
        if (!ReadTable(pfIn, cbFile, phdinf->uscEntries, HEADID_SIZE, "hdinf paszHeadId", &pv,
                       step))
            return false;
        phdinf->paszHeadId = static_cast<char(*)[HEADID_SIZE]>(pv);
        phdinf->pHeadMap = static_cast<int16_t *>(
            MemAlloc(phdinf->uscEntries * sizeof(int16_t), "hdinf pHeadMap"));
    }

    // The counts are used in full: a valid digest may hold more than 32767 links or keywords.
    uint32_t ulCount;
    if (!ReadU32(pfIn, &ulCount)) return false;
    phdinf->lcLinks = (int32_t)ulCount;
    if (phdinf->lcLinks < 0) return false;
    if (!ReadTable(pfIn, cbFile, (uint64_t)phdinf->lcLinks, sizeof(lnkinfi), "hdinf plnkinfi", &pv,
                   step))
        return false;
    phdinf->plnkinfi = static_cast<lnkinfi *>(pv);

    if (!ReadU32(pfIn, &ulCount)) return false;
    phdinf->lcIndexEntries = (int32_t)ulCount;
    if (phdinf->lcIndexEntries < 0) return false;
    if (!ReadTable(pfIn, cbFile, (uint64_t)phdinf->lcIndexEntries, sizeof(iin), "hdinf piin", &pv,
                   step))
        return false;
    phdinf->piin = static_cast<iin *>(pv);

    hdcode *pcode = &phdinf->code;
    if (!ReadBytes(pfIn, pcode->aulCode, sizeof pcode->aulCode) ||
        !ReadBytes(pfIn, pcode->code_length, sizeof pcode->code_length))
        return false;
    if (BuildDecompTree(pcode)) {
        // The viewer owns the terminal: the line goes out only when standard output is not
        // the screen.
        if (!fQuiet && pcode->lFailedSlot >= NUMENT && !isatty(fileno(stdout))) {
            printf("current_index: %u\n", (unsigned)pcode->lFailedSlot);
            fflush(stdout);
        }
        return false;
    }

    long lPos = ftell(pfIn);
    if (lPos < 0) return false;
    phdinf->loffTextBase = (int32_t)lPos;
    if ((long)phdinf->loffTextBase != lPos) return false;
    phdinf->ptabText = static_cast<hdtable *>(MemAlloc(sizeof(hdtable), "hdinf ptabText"));
    BuildDecodeTable(pcode, DECMAP_TEXT, phdinf->ptabText);
    phdinf->ptabUpper = static_cast<hdtable *>(MemAlloc(sizeof(hdtable), "hdinf ptabUpper"));
    BuildDecodeTable(pcode, DECMAP_UPPER, phdinf->ptabUpper);
    return true;
}

FILE *OpenDigestFileForReading(const char *pszPath) {
    CHECK(pszPath);
    int fd = open(pszPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    int iErr = 0;
    if (fstat(fd, &st) != 0)
        iErr = errno;
    else if (S_ISDIR(st.st_mode))
        iErr = EISDIR;
    // Reads block again, as they do for a file opened with fopen.
    int fl = fcntl(fd, F_GETFL);
    if (iErr == 0 && (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0)) iErr = errno;
    FILE *pf = iErr == 0 ? fdopen(fd, "rb") : nullptr;
    if (!pf) {
        if (iErr == 0) iErr = errno;
        close(fd);
        errno = iErr;
    }
    return pf;
}

// LoadDigest, and quietly (no message, for a caller that tells the user itself) when fQuiet.
static hdinf *LoadDigestReporting(FILE *pfIn, bool fQuiet, const LOADSTEP &step) {
    CHECK(pfIn);
    step.Take();
    auto Refuse = [fQuiet]() -> hdinf * {
        if (!fQuiet) ReportFormatError();
        return nullptr;
    };
    // Only a regular file has a size to check the counts against and can be read on demand: a
    // device or a FIFO is refused before anything is read from it.
    struct stat st;
    if (fstat(fileno(pfIn), &st) != 0 || !S_ISREG(st.st_mode) || !ReadDigestHeader(pfIn)) {
        return Refuse();
    }
    // The counts are checked against what is left of the file; a file whose size cannot be
    // told cannot be read on demand either.
    int64_t cbFile = FileSize(pfIn);
    uint16_t uscEntries;
    if (cbFile < 0 || !ReadU16(pfIn, &uscEntries)) {
        return Refuse();
    }
    hdinf *phdinf = static_cast<hdinf *>(MemAlloc(sizeof(hdinf), "hdinf"));
    phdinf->uscEntries = uscEntries;
    if (!LoadTables(pfIn, phdinf, cbFile, fQuiet, step)) {
        // Nothing of a damaged digest stays in use: its tables and its code table go.
        FreeDigest(phdinf);
        return Refuse();
    }
    return phdinf;
}

hdinf *LoadDigest(FILE *pfIn, PFN_LOADSTEP pfnStep, void *pvStep) {
    return LoadDigestReporting(pfIn, false, LOADSTEP{pfnStep, pvStep});
}
hdinf *LoadDigestQuietly(FILE *pfIn) { return LoadDigestReporting(pfIn, true, LOADSTEP{}); }

// ---------------------------------------------------------------------------------------------
// The decode tree

// Bit k of a code; a code longer than 32 bits has zeros above its 32 stored bits.
static unsigned CodeBit(uint32_t ulCode, unsigned k) { return k < 32 ? (ulCode >> k) & 1 : 0; }

// A slot index that cannot be held: past the table, or below slot 2, where the code has
// passed through a leaf, so the table is no prefix code. The tree is left empty.
static int16_t TreeFailed(hdcode *pcode, long lIndex) {
    pcode->fTreeFailed = 1;
    pcode->lFailedSlot = (int32_t)lIndex;
    memset(pcode->decomp_tree, 0, sizeof pcode->decomp_tree);
    pcode->decomp_tree[1] = 1;
    return 1;
}

// The first strict fault of the table, at byte value s; later ones are not recorded.
static void StrictFault(hdcode *pcode, int16_t iFault, unsigned s) {
    if (pcode->iCodeFault != CODEFAULT_NONE) return;
    pcode->iCodeFault = iFault;
    pcode->iCodeFaultByte = (int16_t)s;
}

int16_t BuildDecompTree(hdcode *pcode) {
    CHECK(pcode);
    int16_t *tree = pcode->decomp_tree;
    memset(tree, 0, sizeof pcode->decomp_tree);
    tree[1] = 1;
    pcode->fTreeFailed = 0;
    pcode->lFailedSlot = 0;
    pcode->iCodeFault = CODEFAULT_NONE;
    pcode->iCodeFaultByte = 0;
    pcode->iNulLeafSlot = -1;
    // The viewer reads a slot holding 0 as free; a strict reading tells the leaf of byte 0x00
    // apart from a free slot, and finds codes that run through or onto another code's slot.
    enum : uint8_t { SLOT_FREE = 0, SLOT_NODE = 1, SLOT_LEAF = 2 };
    uint8_t abSlot[NUMENT] = {};
    int16_t iNode = 1;
    for (unsigned s = 0; s < 256; s++) {
        unsigned cBits = pcode->code_length[s];
        if (cBits == 0) continue;
        if (cBits > 32) StrictFault(pcode, CODEFAULT_TOOLONG, s);
        uint32_t ulCode = pcode->aulCode[s];
        long lSlot = 1;
        for (unsigned k = cBits - 1; k >= 1; k--) {
            long lNext = 2L * tree[lSlot] + CodeBit(ulCode, k);
            if (lNext >= NUMENT) StrictFault(pcode, CODEFAULT_OVERFLOW, s);
            if (lNext < 2 || lNext >= NUMENT) return TreeFailed(pcode, lNext);
            if (abSlot[lNext] == SLOT_LEAF) StrictFault(pcode, CODEFAULT_PREFIX, s);
            lSlot = lNext;
            if (tree[lSlot] == 0) {
                tree[lSlot] = ++iNode;
                abSlot[lSlot] = SLOT_NODE;
            }
        }
        long lLeaf = 2L * tree[lSlot] + CodeBit(ulCode, 0);
        if (lLeaf >= NUMENT) StrictFault(pcode, CODEFAULT_OVERFLOW, s);
        if (lLeaf < 2 || lLeaf >= NUMENT) return TreeFailed(pcode, lLeaf);
        if (abSlot[lLeaf] != SLOT_FREE) StrictFault(pcode, CODEFAULT_SHARED, s);
        tree[lLeaf] = (int16_t) - (int)s;
        abSlot[lLeaf] = SLOT_LEAF;
        if (s == 0) pcode->iNulLeafSlot = (int16_t)lLeaf;
    }
    return 0;
}

// The one decoder. Strict: stop at a slot that no code reaches and at a 0x00.
template <bool fStrict>
static int16_t Decode(const hdcode *pcode, const uint8_t *pbCoded, uint32_t cbCoded,
                      uint16_t cbText, char *pszDest, uint16_t *pcbProduced) {
    *pcbProduced = 0;
    if (cbText == 0) return DECODE_COMPLETE;
    CHECK(pcode);
    CHECK(pbCoded || cbCoded == 0);
    CHECK(pszDest);
    const int16_t *tree = pcode->decomp_tree;
    const int iNulLeafSlot = pcode->iNulLeafSlot;
    uint16_t cbProduced = 0;
    int iNode = 1;
    for (uint32_t ib = 0; ib < cbCoded; ib++) {
        unsigned bCoded = pbCoded[ib];
        for (int iBit = 7; iBit >= 0; iBit--) {
            int iSlot = 2 * iNode + ((bCoded >> iBit) & 1);
            int v = tree[iSlot];
            if (v > 0) {
                iNode = v;
                continue;
            }
            if (fStrict && v == 0) {
                *pcbProduced = cbProduced;
                return iSlot == iNulLeafSlot ? DECODE_NUL : DECODE_NOCODE;
            }
            pszDest[cbProduced++] = (char)(uint8_t)-v;
            if (cbProduced == cbText) {
                *pcbProduced = cbProduced;
                return DECODE_COMPLETE;
            }
            iNode = 1;
        }
    }
    *pcbProduced = cbProduced;
    return DECODE_RANOUT;
}

uint16_t DecompressTextBounded(const hdcode *pcode, const uint8_t *pbCoded, uint32_t cbCoded,
                               uint16_t cbText, char *pszDest) {
    uint16_t cbProduced;
    Decode<false>(pcode, pbCoded, cbCoded, cbText, pszDest, &cbProduced);
    return cbProduced;
}

int16_t DecompressTextStrict(const hdcode *pcode, const uint8_t *pbCoded, uint32_t cbCoded,
                             uint16_t cbText, char *pszDest, uint16_t *pcbProduced) {
    CHECK(pcbProduced);
    return Decode<true>(pcode, pbCoded, cbCoded, cbText, pszDest, pcbProduced);
}

// ---------------------------------------------------------------------------------------------
// Text records

// Reads cb bytes at file position lPos; false when the file ends first or cannot be read.
static bool ReadAt(int fd, int64_t lPos, uint8_t *pb, size_t cb) {
    size_t cbDone = 0;
    while (cbDone < cb) {
        ssize_t n = pread(fd, pb + cbDone, cb - cbDone, (off_t)(lPos + (int64_t)cbDone));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        cbDone += (size_t)n;
    }
    return true;
}

// Reads the record at file position lPos into pszText; false when it is damaged. fCut: a
// text not shorter than cbText gives its first cbText - 1 bytes instead of damage. One pread
// of cbFirst bytes (at most the fixed buffer) takes the record's lengths with the coded bytes
// of a short record; a longer one takes a second, into the rest of the fixed buffer or into a
// block of its own.
static bool ReadRecord(int fd, const hdinf *phdinf, int64_t lPos, char *pszText, uint16_t cbText,
                       bool fCut, size_t cbFirst) {
    if (fd < 0 || lPos < 0) return false;
    // The coded bytes go into a buffer of this call's own, so that readers of one digest
    // on several threads do not share one.
    uint8_t abFixed[4 + CB_FIXED_CODED];
    cbFirst = std::min(cbFirst, sizeof abFixed);
    size_t cbGot = 0;
    for (;;) {
        ssize_t n = pread(fd, abFixed + cbGot, cbFirst - cbGot, (off_t)(lPos + (int64_t)cbGot));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        cbGot += (size_t)n;
        if (cbGot == cbFirst) break;
    }
    if (cbGot < 4) return false;
    uint16_t uscbCompressedBuf = (uint16_t)(abFixed[0] | abFixed[1] << 8);
    uint16_t uscbUncompressedBuf = (uint16_t)(abFixed[2] | abFixed[3] << 8);
    if (uscbUncompressedBuf >= cbText) {
        if (!fCut) return false;
        // The decoder stops after the bytes asked for: the rest of the record is not decoded.
        uscbUncompressedBuf = (uint16_t)(cbText - 1);
    }

    const uint8_t *pbCoded = abFixed + 4;
    uint8_t *pbAllocated = nullptr;
    if (uscbCompressedBuf > CB_FIXED_CODED) {
        pbAllocated = static_cast<uint8_t *>(MemAlloc(uscbCompressedBuf, "vwrheadr pbCoded"));
        if (!ReadAt(fd, lPos + 4, pbAllocated, uscbCompressedBuf)) {
            MemFree(pbAllocated);
            return false;
        }
        pbCoded = pbAllocated;
    } else if (cbGot < 4 + (size_t)uscbCompressedBuf) {
        // The rest of a record that the first read did not take whole; where the file ends
        // first, the record ends early.
        if (cbGot < cbFirst || !ReadAt(fd, lPos + (int64_t)cbGot, abFixed + cbGot,
                                       4 + (size_t)uscbCompressedBuf - cbGot))
            return false;
    }
    uint16_t cbProduced;
    if (phdinf->ptabText) {
        cbProduced = DecodeWithTable(phdinf->ptabText, pbCoded, uscbCompressedBuf,
                                     uscbUncompressedBuf, pszText);
    } else {
        cbProduced = DecompressTextBounded(&phdinf->code, pbCoded, uscbCompressedBuf,
                                           uscbUncompressedBuf, pszText);
        for (uint16_t ich = 0; ich < cbProduced; ich++)
            if (pszText[ich] == 0x01) pszText[ich] = ':';
    }
    if (pbAllocated) MemFree(pbAllocated);
    if (cbProduced != uscbUncompressedBuf) return false;
    pszText[uscbUncompressedBuf] = '\0';
    return true;
}

void ReportTextDamage(hdinf *phdinf) {
    CHECK(phdinf);
    // Once per digest, also when several threads meet damage at the same time.
    if (std::atomic_ref<uint16_t>(phdinf->fDamageShown).exchange(1) == 0) ReportDamage();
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
    size_t cbFirst = 4 + CB_FIXED_CODED;
    if (!(usOptions & RTOPT_OFFSET) && phdinf->phdinfi[liEntry].bType != HDTYPE_PARAGRAPH)
        cbFirst = CB_SHORT_FIRST_READ;
    if (loffRecord >= 0 &&
        ReadRecord(fileno(fpIn), phdinf, (int64_t)phdinf->loffTextBase + loffRecord, pszText,
                   cbText, (usOptions & RTOPT_CUT) != 0, cbFirst))
        return 0;
    pszText[0] = '\0';
    if (!(usOptions & RTOPT_QUIET)) ReportTextDamage(phdinf);
    return 1;
}
