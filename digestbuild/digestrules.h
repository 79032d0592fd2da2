// What the viewer can read: the limits of its buffers and tables, the names of the flags of an
// entry, and the flags the compiler works out from the heading tree. Entry types and flags are
// the digest library's (HDTYPE_..., HDFLAG_...).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VWRBTOC.h"
#include "VWRHEADR.h"
#include "digestwriter.h"
#include "regfile.h"
#include "vwrfmt.h"

namespace tvdc {

// The limits as the compiler counts them, each taken from the digest library that the viewer
// reads with: a text must be shorter than the buffer it is read into.
constexpr size_t kMaxIdLength = HEADID_SIZE - 1;        // 20
constexpr size_t kMaxEntries = MAX_ENTRIES;             // entry indexes are 16-bit
constexpr size_t kMaxHeadingText = MAX_HEADING_CHARS;   // contents lines, the title
constexpr size_t kMaxParagraphText = MAX_PARAGRAPH_CHARS;
constexpr size_t kMaxKeywordText = KEYWORD_TEXT_SIZE - 1;
constexpr size_t kMaxOtherText = UINT16_MAX - 1;   // a record's length is 16-bit
constexpr size_t kMaxKeywords = INT16_MAX;         // lines of the Keywords dialog
constexpr size_t kMaxTextLines = MAX_BODY_LINES;   // display lines of one text
constexpr size_t kMaxLineLinks = MAX_LINE_ITEMS;   // link items on one line
constexpr int kMaxLevel = UINT8_MAX;               // hdinfi::bLevel
// The columns of a body line (its leading blank included) that the text window shows: the
// list window measures a line up to 255; a preformatted line may be longer.
constexpr size_t kMaxShownColumns = 255;
constexpr int kMaxKeywordLevel = UINT16_MAX;   // iin::usLevel

// The largest file a build or an import reads: a larger one is refused before it is read
// into memory.
constexpr size_t kMaxSourceBytes = CB_REGFILE_READ_LIMIT;

// The longest text the viewer shows whole for an entry of this type (LongestWholeText).
size_t MaxTextFor(uint8_t type);

struct FlagName {
    const char *name;
    uint32_t bit;
};
// The flags that have names in sources, in the order sources write them.
const std::vector<FlagName> &FlagNames();

// The flags the compiler adds to each entry: to a heading HDFLAG_TEXT when paragraph entries
// follow it before the next heading, and HDFLAG_SUBHEADS when the next heading that is not
// hidden lies one or more levels deeper (so that collapsing it hides something); 0 to other
// entries. Worked out from the entries' types, levels and hidden flags in one pass.
std::vector<uint32_t> DerivedFlags(const std::vector<tvd::Entry> &entries);

}   // namespace tvdc
