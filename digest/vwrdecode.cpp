// The table decoder of a digest's texts.
#include "vwrdecode.h"

#include <cstring>

#include "check.h"

enum : uint32_t {
    ENTRY_COUNT_SHIFT = 24,
    ENTRY_BITS_SHIFT = 26,
    ENTRY_COUNT_MASK = 3u << ENTRY_COUNT_SHIFT,
};
static_assert(DECODE_TABLE_BITS <= 15, "the bits of an entry are held in four bits");
// Four table steps follow one refill, which leaves at least 56 bits in the buffer.
static_assert(4 * DECODE_TABLE_BITS <= 56);

void DecodeMap(int16_t iMap, uint8_t *pabMap) {
    CHECK(pabMap);
    CHECK(iMap == DECMAP_RAW || iMap == DECMAP_TEXT || iMap == DECMAP_UPPER);
    for (unsigned s = 0; s < 256; s++) pabMap[s] = (uint8_t)s;
    if (iMap == DECMAP_RAW) return;
    pabMap[0x01] = ':';
    if (iMap == DECMAP_UPPER)
        for (unsigned s = 'a'; s <= 'z'; s++) pabMap[s] = (uint8_t)(s - 'a' + 'A');
}

// The child slot of node iNode for bit b; the tree's nodes are below NUMENT / 2, as
// BuildDecompTree numbers them.
static int16_t Child(const int16_t *tree, int iNode, unsigned b) {
    return tree[2 * iNode + (int)b];
}

void BuildDecodeTable(const hdcode *pcode, int16_t iMap, hdtable *ptable) {
    CHECK(pcode);
    CHECK(ptable);
    DecodeMap(iMap, ptable->abMap);
    memcpy(ptable->decomp_tree, pcode->decomp_tree, sizeof ptable->decomp_tree);
    const int16_t *tree = ptable->decomp_tree;
    for (int k = 2; k < NUMENT; k++) CHECK(tree[k] < NUMENT / 2);
    for (uint32_t ix = 0; ix < DECODE_TABLE_SIZE; ix++) {
        int iNode = 1;
        uint32_t cSymbols = 0, cBitsUsed = 0, ulSymbols = 0;
        for (uint32_t i = 0; i < DECODE_TABLE_BITS; i++) {
            int v = Child(tree, iNode, (ix >> (DECODE_TABLE_BITS - 1 - i)) & 1);
            if (v > 0) {
                iNode = v;
                continue;
            }
            ulSymbols |= (uint32_t)ptable->abMap[(uint8_t)-v] << (8 * cSymbols);
            cSymbols++;
            cBitsUsed = i + 1;
            iNode = 1;
            if (cSymbols == DECODE_TABLE_SYMBOLS) break;
        }
        ptable->aulEntry[ix] =
            cSymbols == 0
                ? (uint32_t)iNode | (uint32_t)DECODE_TABLE_BITS << ENTRY_BITS_SHIFT
                : ulSymbols | cSymbols << ENTRY_COUNT_SHIFT | cBitsUsed << ENTRY_BITS_SHIFT;
    }
}

namespace {

// One coded run being decoded. The bit buffer holds the next bits from its top: cBits of them
// are the run's bits not yet taken; below them lie the bits that follow in the run (or zeros
// past its end), so that a refill may OR the same bits in again.
struct Run {
    const uint8_t *pb;       // next coded byte to load
    const uint8_t *pbEnd;
    uint64_t ullBuf;
    uint32_t cBits;
    char *pch;               // next byte to write
    char *pchEnd;
};

inline uint64_t LoadBigEndian64(const uint8_t *pb) {
    uint64_t ull;
    memcpy(&ull, pb, sizeof ull);
    return __builtin_bswap64(ull);
}

// Tops the buffer up to at least 56 bits, or to every bit left in the run; loads no byte past
// the run's end.
inline void Refill(Run &r) {
    if (r.pbEnd - r.pb >= 8) {
        r.ullBuf |= LoadBigEndian64(r.pb) >> r.cBits;
        r.pb += (63 - r.cBits) >> 3;
        r.cBits |= 56;
        return;
    }
    while (r.cBits <= 56 && r.pb < r.pbEnd) {
        r.ullBuf |= (uint64_t)*r.pb++ << (56 - r.cBits);
        r.cBits += 8;
    }
}

// Four table steps, when the run is far enough from the end of its bytes and of its output
// that none of them can reach either. False (nothing done by the step that found it) when it
// is not, or at a code longer than the table's bits.
inline bool FastRound(Run &r, const uint32_t *aulEntry) {
    // The last step writes four bytes where the three before may have left it.
    if (r.pbEnd - r.pb < 8 || r.pchEnd - r.pch < 3 * DECODE_TABLE_SYMBOLS + 4) return false;
    Refill(r);
    for (int i = 0; i < 4; i++) {
        uint32_t ul = aulEntry[r.ullBuf >> (64 - DECODE_TABLE_BITS)];
        if (!(ul & ENTRY_COUNT_MASK)) return false;
        memcpy(r.pch, &ul, 4);   // the bytes past the entry's count are written over later
        r.pch += (ul >> ENTRY_COUNT_SHIFT) & 3;
        uint32_t cb = ul >> ENTRY_BITS_SHIFT;
        r.ullBuf <<= cb;
        r.cBits -= cb;
    }
    return true;
}

// The tree walk from iNode to a leaf, one bit at a time. The leaf's byte value, or -1 when
// the run's bits end first.
inline int Walk(Run &r, const int16_t *tree, int iNode) {
    for (;;) {
        if (r.cBits == 0) {
            Refill(r);
            if (r.cBits == 0) return -1;
        }
        unsigned b = (unsigned)(r.ullBuf >> 63);
        r.ullBuf <<= 1;
        r.cBits--;
        int v = Child(tree, iNode, b);
        if (v <= 0) return -v;
        iNode = v;
    }
}

// One step near the ends, or of a long code: the table where its entry fits in what is left,
// the tree otherwise. False when the run has ended: its output is full or its bits ran out.
bool CarefulStep(Run &r, const hdtable *ptable) {
    if (r.pch == r.pchEnd) return false;
    Refill(r);
    int iNode = 1;
    if (r.cBits >= DECODE_TABLE_BITS && r.pchEnd - r.pch >= 4) {
        uint32_t ul = ptable->aulEntry[r.ullBuf >> (64 - DECODE_TABLE_BITS)];
        uint32_t cb = ul >> ENTRY_BITS_SHIFT;
        r.ullBuf <<= cb;
        r.cBits -= cb;
        if (ul & ENTRY_COUNT_MASK) {
            memcpy(r.pch, &ul, 4);
            r.pch += (ul >> ENTRY_COUNT_SHIFT) & 3;
            return true;
        }
        iNode = (int)(ul & 0xFF);
    }
    int s = Walk(r, ptable->decomp_tree, iNode);
    if (s < 0) return false;
    *r.pch++ = (char)ptable->abMap[s];
    return true;
}

void StartRun(Run &r, const uint8_t *pbCoded, uint32_t cbCoded, uint16_t cbText, char *pszDest) {
    CHECK(pbCoded || cbCoded == 0);
    CHECK(pszDest || cbText == 0);
    r.pb = pbCoded;
    r.pbEnd = cbCoded ? pbCoded + cbCoded : pbCoded;
    r.ullBuf = 0;
    r.cBits = 0;
    r.pch = pszDest;
    r.pchEnd = cbText ? pszDest + cbText : pszDest;
}

}  // namespace

uint16_t DecodeWithTable(const hdtable *ptable, const uint8_t *pbCoded, uint32_t cbCoded,
                         uint16_t cbText, char *pszDest) {
    CHECK(ptable);
    if (cbText == 0) return 0;
    Run r;
    StartRun(r, pbCoded, cbCoded, cbText, pszDest);
    for (;;) {
        if (FastRound(r, ptable->aulEntry)) continue;
        if (!CarefulStep(r, ptable)) break;
    }
    return (uint16_t)(r.pch - pszDest);
}

void DecodeFourWithTable(const hdtable *ptable, const uint8_t *const apbCoded[DECODE_RUNS],
                         const uint32_t acbCoded[DECODE_RUNS], const uint16_t acbText[DECODE_RUNS],
                         char *const apszDest[DECODE_RUNS], uint16_t acbProduced[DECODE_RUNS]) {
    CHECK(ptable);
    Run ar[DECODE_RUNS];
    bool afLive[DECODE_RUNS];
    for (int i = 0; i < DECODE_RUNS; i++) {
        StartRun(ar[i], apbCoded[i], acbCoded[i], acbText[i], apszDest[i]);
        afLive[i] = acbText[i] != 0;
    }
    const uint32_t *aulEntry = ptable->aulEntry;
    // While all four are in their middles the rounds go side by side; a run at one of its
    // ends takes a careful step in its turn, and leaves when it has ended.
    for (;;) {
        bool f0 = FastRound(ar[0], aulEntry);
        bool f1 = FastRound(ar[1], aulEntry);
        bool f2 = FastRound(ar[2], aulEntry);
        bool f3 = FastRound(ar[3], aulEntry);
        if (f0 && f1 && f2 && f3) continue;
        const bool afFast[DECODE_RUNS] = {f0, f1, f2, f3};
        bool fAny = false;
        for (int i = 0; i < DECODE_RUNS; i++) {
            if (afLive[i] && !afFast[i]) afLive[i] = CarefulStep(ar[i], ptable);
            fAny |= afLive[i];
        }
        if (!fAny) break;
    }
    for (int i = 0; i < DECODE_RUNS; i++)
        acbProduced[i] = (uint16_t)(acbText[i] ? ar[i].pch - apszDest[i] : 0);
}
