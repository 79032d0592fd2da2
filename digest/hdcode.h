// The Huffman code of a digest and its decode tree, as the reader builds them (VWRHEADR) and
// the table decoder (vwrdecode) takes them. Apart from the rest of the loaded digest so that
// the decoder, which the reader calls, includes nothing of the reader.
#pragma once

#include <cstdint>

enum {
    NUMENT = 512,   // slots of the decode tree
};

// What a strict reading of a code table finds first (BuildDecompTree still builds the tree
// wherever the lenient reading of the viewer can): a code longer than 32 bits, more internal
// nodes than the tree holds, a code that passes through the leaf of another (so the table is
// no prefix code), a code whose leaf slot another code has taken already.
enum : int16_t {
    CODEFAULT_NONE = 0,
    CODEFAULT_TOOLONG = 1,
    CODEFAULT_OVERFLOW = 2,
    CODEFAULT_PREFIX = 3,
    CODEFAULT_SHARED = 4,
};

// The Huffman code of one digest and the decode tree built from it.
struct hdcode {
    uint32_t aulCode[256];         // code of byte value i in its low code_length[i] bits
    uint8_t code_length[256];      // 0: the byte value does not occur
    int16_t decomp_tree[NUMENT];   // slots 2n, 2n+1: children of node n; <= 0: leaf of -v
    int16_t fTreeFailed;           // the table cannot be held: the tree is left empty
    int32_t lFailedSlot;           // then the slot index that could not be held
    int16_t iCodeFault;            // CODEFAULT_...
    int16_t iCodeFaultByte;        // the byte value whose code shows that fault
    int16_t iNulLeafSlot;          // the slot of the leaf of byte 0x00, -1 none
};
