// Special-item groups: the coloured runs of columns of one display line (links, found text,
// found headings). The digest library's formatter and contents builder make them; the list
// window draws them. They are declared here, below both, so that neither includes the other.
#pragma once

#include <cstdint>

enum : uint32_t {
    LNSI_WHOLELINE = 0x02,
    LNSI_FOUNDBIT = 0x04,
    LNSI_LINKBIT = 0x08,   // bits readers test
    LNSI_FOUND_HEADING = 3,
    LNSI_FOUND_TEXT = 4,
    LNSI_LINK = 9,
};
enum { LNSI_WHOLE_WIDTH = 999 };
// The most lines one list shows (the contents, a text, the lists of the dialogs): a list window
// numbers its lines with 16 bits, as the digest numbers its entries.
enum { MAX_LIST_LINES = 32767 };

struct lnspi {
    uint32_t ulKind;
    int16_t iColumn;       // first column, from the start of the line string
    int16_t cbItem;        // columns covered; 999 for the whole line
    uint16_t usAttr;       // colour number the item is drawn in
    char szTargetId[21];   // link items: the target heading's identifier
};

// A group is one block: the header followed by cItems items (see LNSPIG_ITEMS).
struct lnspig {
    int16_t cItems;
    int32_t lReserved;         // always 0
    int32_t liLineFirstLink;   // text lines: number of the line's first link, -1 none
    lnspi aItems[1];           // cItems items, in order of column
};
// Bytes of a group of c items.
constexpr uint32_t LnspigSize(int c) {
    return (uint32_t)(sizeof(lnspig) + (c > 1 ? (c - 1) * sizeof(lnspi) : 0));
}
