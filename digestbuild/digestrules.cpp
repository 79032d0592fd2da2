// What the viewer can read.
#include "digestrules.h"

namespace tvdc {

size_t MaxTextFor(uint8_t type) { return LongestWholeText(type); }

const std::vector<FlagName> &FlagNames() {
    static const std::vector<FlagName> names = {
        {"collapsed", HDFLAG_COLLAPSED}, {"text", HDFLAG_TEXT},   {"subheads", HDFLAG_SUBHEADS},
        {"hidden", HDFLAG_HIDDEN},       {"found", HDFLAG_FOUND}, {"pre", HDFLAG_PREFORMATTED},
    };
    return names;
}

std::vector<uint32_t> DerivedFlags(const std::vector<tvd::Entry> &entries) {
    std::vector<uint32_t> derived(entries.size(), 0);
    bool paragraphs = false;     // paragraph entries between this entry and the next heading
    int nextVisibleLevel = -1;   // level of the next heading that is not hidden, -1 none
    for (size_t i = entries.size(); i-- > 0;) {
        const tvd::Entry &e = entries[i];
        if (e.type == HDTYPE_PARAGRAPH) {
            paragraphs = true;
        } else if (e.type == HDTYPE_HEADING) {
            derived[i] = (paragraphs ? uint32_t{HDFLAG_TEXT} : 0u) |
                         (nextVisibleLevel > e.level ? uint32_t{HDFLAG_SUBHEADS} : 0u);
            paragraphs = false;
            if (!(e.flags & HDFLAG_HIDDEN)) nextVisibleLevel = e.level;
        }
    }
    return derived;
}

}   // namespace tvdc
