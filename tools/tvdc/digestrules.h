// What the viewer can read: the limits of its buffers and tables, the flags of an entry, and
// the flags the compiler works out from the heading tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "digestwriter.h"

namespace tvdc {

enum : uint8_t { kTypeTitle = 1, kTypeParagraph = 3, kTypeHeading = 5 };
enum : uint32_t {
    kFlagCollapsed = 0x01, kFlagText = 0x02, kFlagSubheads = 0x04, kFlagHidden = 0x08,
    kFlagFound = 0x10,
};

constexpr size_t kMaxIdLength = 20;           // a 21-byte slot with its terminator
constexpr size_t kMaxEntries = 32767;         // entry indexes are signed 16-bit
constexpr size_t kMaxHeadingText = 254;       // contents lines and the title: 255-byte buffer
constexpr size_t kMaxParagraphText = 9999;    // paragraphs: 10000-byte buffer
constexpr size_t kMaxKeywordText = 99;        // keywords: 100-byte buffer
constexpr size_t kMaxOtherText = 65534;       // a text record's length is 16-bit
constexpr size_t kMaxKeywords = 1000;         // lines of the Keywords dialog
constexpr size_t kMaxTextLines = 5000;        // display lines of one heading's text
constexpr size_t kMaxLineLinks = 75;          // link items on one display line
constexpr size_t kMaxContentsLines = 999;     // lines of the contents screen
constexpr int kMaxLevel = 255;
constexpr int kMaxKeywordLevel = 65535;

// The longest text the viewer reads for an entry of this type.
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

}  // namespace tvdc
