// The table decoder of a digest's texts: the decode tree unrolled into a table indexed by the
// next DECODE_TABLE_BITS bits of the coded run, each entry giving up to three byte values
// and the bits they take. Codes longer than the table's bits go on through the tree from the
// node the table reaches. Its output is byte for byte that of the tree walk
// (DecompressTextBounded), passed through a byte map chosen when the table is built: the
// map of the texts as the viewer shows them (0x01 as ':'), or that one with a to z upper-cased
// for a search without case.
#pragma once

#include <cstdint>

#include "hdcode.h"

enum {
    DECODE_TABLE_BITS = 12,   // bits that index the table
    DECODE_TABLE_SIZE = 1 << DECODE_TABLE_BITS,
    DECODE_TABLE_SYMBOLS = 3,   // byte values one entry gives at most
};

// The byte maps the decoder's output goes through.
enum : int16_t {
    DECMAP_RAW = 0,     // every byte as it is coded
    DECMAP_TEXT = 1,    // 0x01 as ':', as ReadText gives the texts
    DECMAP_UPPER = 2,   // as DECMAP_TEXT, and a to z as A to Z (no other byte changes)
};

struct hdtable {
    // Bits 0-23: the byte values in the order they come, bits 24-29: the bits the entry
    // takes, bits 30-31: how many byte values (0: the code is longer than the table's bits,
    // and bits 0-7 hold the node of the tree reached after them).
    uint32_t aulEntry[DECODE_TABLE_SIZE];
    int16_t decomp_tree[NUMENT];   // the tree the table was built from, for the long codes
    uint8_t abMap[256];            // the output map
};

// Builds ptable from the decode tree of pcode (as BuildDecompTree left it, a failed tree
// included) with the map iMap (DECMAP_...).
void BuildDecodeTable(const hdcode *pcode, int16_t iMap, hdtable *ptable);

// The bytes of the map iMap (256 of them).
void DecodeMap(int16_t iMap, uint8_t *pabMap);

// Decodes up to cbText bytes into pszDest (no terminator), reading no more than cbCoded coded
// bytes and writing no more than cbText bytes. Gives the number of bytes produced: cbText,
// or fewer when the coded bytes run out first. The bytes are those of DecompressTextBounded
// with the same code, through the table's map.
uint16_t DecodeWithTable(const hdtable *ptable, const uint8_t *pbCoded, uint32_t cbCoded,
                         uint16_t cbText, char *pszDest);

// Runs are decoded side by side in one thread, four at a time (the steps of one run wait on
// each other, so runs taken together keep the processor busy).
enum { DECODE_RUNS = 4 };

// A run of a list decoded by DecodeRunsWithTable.
struct decrun {
    const uint8_t *pbCoded;
    uint32_t cbCoded;
    uint16_t cbText;   // at most the buffers' size
};
// Called with each run's text as soon as it is decoded: the run's index in the list, its bytes
// (no terminator) and their count, what DecodeWithTable would give. The bytes stay valid until
// the call returns (their buffer then takes another run).
typedef void (*PFN_RUNDECODED)(void *pvContext, int32_t iRun, const char *pch, uint16_t cb);
// Decodes the cRuns runs of arun, four side by side, each lane taking the next run of the list
// as soon as its run is done, so that runs of different lengths keep all four busy. The texts go
// into the DECODE_RUNS buffers of apszBuffer, cbBuffer bytes each, and are handed to pfnDone
// in the order the runs end (not in the order of the list).
void DecodeRunsWithTable(const hdtable *ptable, const decrun *arun, int32_t cRuns,
                         char *const apszBuffer[DECODE_RUNS], uint32_t cbBuffer,
                         PFN_RUNDECODED pfnDone, void *pvContext);
