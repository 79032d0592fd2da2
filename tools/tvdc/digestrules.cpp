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

uint32_t DerivedFlags(const std::vector<tvd::Entry> &entries, size_t i) {
    if (entries[i].type != kTypeHeading) return 0;
    uint32_t flags = 0;
    size_t k = i + 1;
    for (; k < entries.size() && entries[k].type != kTypeHeading; ++k)
        if (entries[k].type == kTypeParagraph) flags |= kFlagText;
    for (; k < entries.size(); ++k) {
        if (entries[k].type != kTypeHeading || (entries[k].flags & kFlagHidden)) continue;
        if (entries[k].level > entries[i].level) flags |= kFlagSubheads;
        break;
    }
    return flags;
}

}  // namespace tvdc
