// What the viewer can read.
#include "digestrules.h"

namespace tvdc {

size_t MaxTextFor(uint8_t type) {
    switch (type) {
    case kTypeTitle:
    case kTypeHeading:
        return kMaxHeadingText;
    case kTypeParagraph:
        return kMaxParagraphText;
    default:
        return kMaxOtherText;
    }
}

const std::vector<FlagName> &FlagNames() {
    static const std::vector<FlagName> names = {
        {"collapsed", kFlagCollapsed}, {"text", kFlagText},   {"subheads", kFlagSubheads},
        {"hidden", kFlagHidden},       {"found", kFlagFound},
    };
    return names;
}

std::vector<uint32_t> DerivedFlags(const std::vector<tvd::Entry> &entries) {
    std::vector<uint32_t> derived(entries.size(), 0);
    bool paragraphs = false;      // paragraph entries between this entry and the next heading
    int nextVisibleLevel = -1;    // level of the next heading that is not hidden, -1 none
    for (size_t i = entries.size(); i-- > 0;) {
        const tvd::Entry &e = entries[i];
        if (e.type == kTypeParagraph) {
            paragraphs = true;
        } else if (e.type == kTypeHeading) {
            derived[i] = (paragraphs ? uint32_t{kFlagText} : 0u) |
                         (nextVisibleLevel > e.level ? uint32_t{kFlagSubheads} : 0u);
            paragraphs = false;
            if (!(e.flags & kFlagHidden)) nextVisibleLevel = e.level;
        }
    }
    return derived;
}

}  // namespace tvdc
