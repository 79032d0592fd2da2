// The table decoder of a digest's texts.
#include "vwrdecode.h"

#include <cstddef>
#include <cstring>

#include "check.h"

// An entry: bits 0-23 the byte values in the order they come, bits 24-29 the bits the entry
// takes, bits 30-31 how many byte values it gives (0: the code is longer than the table's
// bits, and bits 0-7 hold the node of the tree reached after them).
enum : uint32_t {
    ENTRY_BITS_SHIFT = 24,
    ENTRY_COUNT_SHIFT = 30,
    ENTRY_ONE = 1u << ENTRY_COUNT_SHIFT,   // an entry below this gives no byte
};
static_assert(DECODE_TABLE_BITS <= 15 && DECODE_TABLE_SYMBOLS <= 3);
// A fast round takes four entries from one load of the bit buffer, which holds at least 49
// bits of the run.
static_assert(4 * DECODE_TABLE_BITS <= 49);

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

// The bytes past its position that a fast round may write: the last of its four entries
// stores four bytes at most three entries of three bytes on.
constexpr ptrdiff_t CB_ROUND_STORES = 3 * DECODE_TABLE_SYMBOLS + 4 - 1;

// One coded run being decoded. Positions are counted in bits from the run's first byte,
// most significant bit first.
struct Lane {
    const uint8_t *pb;     // the coded bytes
    uint64_t bit;          // the next bit to take
    uint64_t bitEnd;       // the run's bits
    uint64_t bitFastEnd;   // fast rounds are taken while bit < bitFastEnd: eight bytes from
                           // the one that holds bit lie in the run
    char *pch;             // the next byte to write
    char *pchEnd;
    char *pchFastEnd;   // and while pch < pchFastEnd: a round's stores stay before pchEnd
};

inline uint64_t LoadBigEndian64(const uint8_t *pb) {
    uint64_t ull;
    memcpy(&ull, pb, sizeof ull);
    return __builtin_bswap64(ull);
}

// The bit buffer of a fast round at bit: the run's bits from there at its top, at least 49
// of them, with a marker bit below them. Shifting out the bits taken moves the marker up,
// so that the bits taken are told by where it is (BitAfter).
inline uint64_t BufferAt(const uint8_t *pb, uint64_t bit) {
    return ((LoadBigEndian64(pb + (bit >> 3)) & ~(uint64_t)0xFF) | 0x80) << (bit & 7);
}
inline uint64_t BitAfter(uint64_t bitStart, uint64_t ullBuf) {
    return (bitStart & ~(uint64_t)7) + (uint64_t)__builtin_ctzll(ullBuf) - 7;
}

void StartLane(Lane &l, const uint8_t *pbCoded, uint32_t cbCoded, uint16_t cbText, char *pszDest) {
    CHECK(pbCoded || cbCoded == 0);
    CHECK(pszDest || cbText == 0);
    l.pb = pbCoded;
    l.bit = 0;
    l.bitEnd = (uint64_t)cbCoded * 8;
    // A fast round loads eight bytes from the one that holds its first bit, and its stores
    // (four bytes at each of four entries, up to three bytes apart) stay before the end of
    // the output.
    l.bitFastEnd = cbCoded >= 8 ? ((uint64_t)cbCoded - 7) * 8 : 0;
    l.pch = pszDest;
    l.pchEnd = cbText ? pszDest + cbText : pszDest;
    l.pchFastEnd = cbText > CB_ROUND_STORES ? l.pchEnd - CB_ROUND_STORES : pszDest;
}

// The tree walk from iNode to a leaf, one bit at a time from l.bit. The leaf's byte value, or
// -1 when the run's bits end first (l.bit is then at the end).
int Walk(Lane &l, const int16_t *tree, int iNode) {
    while (l.bit < l.bitEnd) {
        unsigned b = (l.pb[l.bit >> 3] >> (7 - (l.bit & 7))) & 1;
        l.bit++;
        int v = Child(tree, iNode, b);
        if (v <= 0) return -v;
        iNode = v;
    }
    return -1;
}

// One step near the ends of the run: an entry of the table where its bits and bytes fit in
// what is left, one code through the tree otherwise. False when the run has ended: its output
// is full or its bits ran out.
bool CarefulStep(Lane &l, const hdtable *ptable) {
    if (l.pch >= l.pchEnd || l.bit >= l.bitEnd) return false;
    // The next table's bits, zeros past the end of the run.
    uint64_t ib = l.bit >> 3;
    uint64_t cbRun = l.bitEnd >> 3;
    uint32_t ul24 = 0;
    for (uint64_t k = 0; k < 3; k++) ul24 = ul24 << 8 | (ib + k < cbRun ? l.pb[ib + k] : 0u);
    uint32_t ix = (ul24 >> (24 - DECODE_TABLE_BITS - (l.bit & 7))) & (DECODE_TABLE_SIZE - 1);
    uint32_t ul = ptable->aulEntry[ix];
    uint32_t cSymbols = ul >> ENTRY_COUNT_SHIFT, cb = (ul >> ENTRY_BITS_SHIFT) & 63;
    uint64_t cbLeft = l.bitEnd - l.bit;
    if (cSymbols != 0 && cb <= cbLeft && (ptrdiff_t)cSymbols <= l.pchEnd - l.pch) {
        for (uint32_t k = 0; k < cSymbols; k++) *l.pch++ = (char)(ul >> (8 * k));
        l.bit += cb;
        return true;
    }
    int iNode = 1;
    if (cSymbols == 0 && cb <= cbLeft) {
        l.bit += cb;
        iNode = (int)(ul & 0xFF);
    }
    int s = Walk(l, ptable->decomp_tree, iNode);
    if (s < 0) return false;
    *l.pch++ = (char)ptable->abMap[s];
    return true;
}

// 1 when the lane at bit, pch can take a fast round (as a number, so that the tests of four
// lanes combine without branches).
inline unsigned CanRound(const Lane &l, uint64_t bit, const char *pch) {
    return (unsigned)(bit < l.bitFastEnd) & (unsigned)(pch < l.pchFastEnd);
}

// Fast rounds on four lanes side by side, their positions in registers, while all four can
// take one.
void FastFour(Lane al[DECODE_RUNS], const hdtable *ptable) {
    const uint32_t *aulEntry = ptable->aulEntry;
    uint64_t bit0 = al[0].bit, bit1 = al[1].bit, bit2 = al[2].bit, bit3 = al[3].bit;
    char *pch0 = al[0].pch, *pch1 = al[1].pch, *pch2 = al[2].pch, *pch3 = al[3].pch;
    while (CanRound(al[0], bit0, pch0) & CanRound(al[1], bit1, pch1) & CanRound(al[2], bit2, pch2) &
           CanRound(al[3], bit3, pch3)) {
        uint64_t b0 = BufferAt(al[0].pb, bit0), b1 = BufferAt(al[1].pb, bit1);
        uint64_t b2 = BufferAt(al[2].pb, bit2), b3 = BufferAt(al[3].pb, bit3);
        bool fLong = false;
#pragma GCC unroll 4
        for (int i = 0; i < 4; i++) {
            uint32_t u0 = aulEntry[b0 >> (64 - DECODE_TABLE_BITS)];
            uint32_t u1 = aulEntry[b1 >> (64 - DECODE_TABLE_BITS)];
            uint32_t u2 = aulEntry[b2 >> (64 - DECODE_TABLE_BITS)];
            uint32_t u3 = aulEntry[b3 >> (64 - DECODE_TABLE_BITS)];
            unsigned uLong = (unsigned)(u0 < ENTRY_ONE) | (unsigned)(u1 < ENTRY_ONE) |
                             (unsigned)(u2 < ENTRY_ONE) | (unsigned)(u3 < ENTRY_ONE);
            if (__builtin_expect(uLong, 0)) {
                fLong = true;
                break;
            }
            memcpy(pch0, &u0, 4);
            memcpy(pch1, &u1, 4);
            memcpy(pch2, &u2, 4);
            memcpy(pch3, &u3, 4);
            pch0 += u0 >> ENTRY_COUNT_SHIFT;
            pch1 += u1 >> ENTRY_COUNT_SHIFT;
            pch2 += u2 >> ENTRY_COUNT_SHIFT;
            pch3 += u3 >> ENTRY_COUNT_SHIFT;
            b0 <<= (u0 >> ENTRY_BITS_SHIFT) & 63;
            b1 <<= (u1 >> ENTRY_BITS_SHIFT) & 63;
            b2 <<= (u2 >> ENTRY_BITS_SHIFT) & 63;
            b3 <<= (u3 >> ENTRY_BITS_SHIFT) & 63;
        }
        bit0 = BitAfter(bit0, b0);
        bit1 = BitAfter(bit1, b1);
        bit2 = BitAfter(bit2, b2);
        bit3 = BitAfter(bit3, b3);
        if (__builtin_expect(fLong, 0)) {
            al[0].bit = bit0, al[1].bit = bit1, al[2].bit = bit2, al[3].bit = bit3;
            al[0].pch = pch0, al[1].pch = pch1, al[2].pch = pch2, al[3].pch = pch3;
            for (int i = 0; i < DECODE_RUNS; i++) CarefulStep(al[i], ptable);
            bit0 = al[0].bit, bit1 = al[1].bit, bit2 = al[2].bit, bit3 = al[3].bit;
            pch0 = al[0].pch, pch1 = al[1].pch, pch2 = al[2].pch, pch3 = al[3].pch;
        }
    }
    al[0].bit = bit0, al[1].bit = bit1, al[2].bit = bit2, al[3].bit = bit3;
    al[0].pch = pch0, al[1].pch = pch1, al[2].pch = pch2, al[3].pch = pch3;
}

// Finishes a lane alone: fast rounds while it can take them, then careful steps. Alone, a
// lane waits on each of its steps, so its rounds keep a bit buffer that a refill tops up
// (the load of the next bytes does not wait for the steps before it) rather than loading it
// anew from the position, as the side-by-side rounds do.
void FinishLane(Lane &l, const hdtable *ptable) {
    const uint32_t *aulEntry = ptable->aulEntry;
    const uint8_t *const pbEnd = l.pb + (l.bitEnd >> 3);
    // The buffer holds cBits bits of the run from its top, those up to the byte before pb;
    // the bits below them are zeros or the bits that follow, so that a refill may OR the same
    // bits in again. The lane's position is (pb - l.pb) * 8 - cBits.
    const uint8_t *pb;
    uint64_t ullBuf;
    uint32_t cBits;
    // Takes the buffer from l.bit; false when eight bytes from there are not all in the run.
    auto start = [&]() {
        pb = l.pb + (l.bit >> 3);
        if (pbEnd - pb < 8) return false;
        uint32_t cbSkip = (uint32_t)(l.bit & 7);
        ullBuf = 0;
        cBits = 0;
        if (cbSkip) {
            ullBuf = LoadBigEndian64(pb) << cbSkip;
            pb += 8;
            cBits = 64 - cbSkip;
        }
        return true;
    };
    char *pch = l.pch;
    bool fFast = start();
    while (fFast && pbEnd - pb >= 8 && pch < l.pchFastEnd) {
        ullBuf |= LoadBigEndian64(pb) >> cBits;
        pb += (63 - cBits) >> 3;
        cBits |= 56;
        for (int i = 0; i < 4; i++) {
            uint32_t ul = aulEntry[ullBuf >> (64 - DECODE_TABLE_BITS)];
            if (__builtin_expect(ul < ENTRY_ONE, 0)) {
                // A code longer than the table's bits: the careful step follows it.
                l.bit = (uint64_t)(pb - l.pb) * 8 - cBits;
                l.pch = pch;
                if (!CarefulStep(l, ptable)) return;
                pch = l.pch;
                fFast = start();
                break;
            }
            memcpy(pch, &ul, 4);   // the bytes past the entry's count are written over later
            pch += ul >> ENTRY_COUNT_SHIFT;
            uint32_t cb = (ul >> ENTRY_BITS_SHIFT) & 63;
            ullBuf <<= cb;
            cBits -= cb;
        }
    }
    if (fFast) {
        l.bit = (uint64_t)(pb - l.pb) * 8 - cBits;
        l.pch = pch;
    }
    while (CarefulStep(l, ptable)) {
    }
}

}   // namespace

uint16_t DecodeWithTable(const hdtable *ptable, const uint8_t *pbCoded, uint32_t cbCoded,
                         uint16_t cbText, char *pszDest) {
    CHECK(ptable);
    if (cbText == 0) return 0;
    Lane l;
    StartLane(l, pbCoded, cbCoded, cbText, pszDest);
    FinishLane(l, ptable);
    return (uint16_t)(l.pch - pszDest);
}

void DecodeRunsWithTable(const hdtable *ptable, const decrun *arun, int32_t cRuns,
                         char *const apszBuffer[DECODE_RUNS], uint32_t cbBuffer,
                         PFN_RUNDECODED pfnDone, void *pvContext) {
    CHECK(ptable && pfnDone);
    CHECK(arun || cRuns == 0);
    Lane al[DECODE_RUNS];
    int32_t aiRun[DECODE_RUNS];
    int32_t iNext = 0;
    // Lane i takes the next run with a text; runs without one are done at once.
    auto take = [&](int i) {
        aiRun[i] = -1;
        while (iNext < cRuns) {
            const decrun &r = arun[iNext++];
            CHECK(r.cbText <= cbBuffer);
            if (r.cbText == 0) {
                pfnDone(pvContext, iNext - 1, apszBuffer[i], 0);
                continue;
            }
            StartLane(al[i], r.pbCoded, r.cbCoded, r.cbText, apszBuffer[i]);
            aiRun[i] = iNext - 1;
            return;
        }
    };
    auto finish = [&](int i) {
        FinishLane(al[i], ptable);
        pfnDone(pvContext, aiRun[i], apszBuffer[i], (uint16_t)(al[i].pch - apszBuffer[i]));
        aiRun[i] = -1;
    };
    for (int i = 0; i < DECODE_RUNS; i++) take(i);
    // While every lane has a run the four go side by side; a lane near an end of its run
    // finishes it and takes the next. When the list is used up the others finish alone.
    while (aiRun[0] >= 0 && aiRun[1] >= 0 && aiRun[2] >= 0 && aiRun[3] >= 0) {
        FastFour(al, ptable);
        for (int i = 0; i < DECODE_RUNS; i++) {
            if (CanRound(al[i], al[i].bit, al[i].pch)) continue;
            finish(i);
            take(i);
        }
    }
    for (int i = 0; i < DECODE_RUNS; i++)
        if (aiRun[i] >= 0) finish(i);
}
