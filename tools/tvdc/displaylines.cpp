// A paragraph's display lines, from the viewer's formatter.
#include "displaylines.h"

#include <cstdint>

#include "VWRHEADR.h"
#include "vwrfmt.h"

namespace tvdc {

static void CollectLine(void *pv, const char *pszLine, int32_t cLinks) {
    DisplayLines &out = *static_cast<DisplayLines *>(pv);
    out.lines.emplace_back(pszLine);
    out.links.push_back(static_cast<size_t>(cLinks));
}

DisplayLines WrapForDisplay(const std::string &text, const std::vector<int> &linkOffsets) {
    // The paragraph as the only one of a digest, entry 0, with its links in the link table.
    std::vector<lnkinfi> links(linkOffsets.size());
    for (size_t k = 0; k < linkOffsets.size(); ++k) {
        const int off = linkOffsets[k];
        links[k].iParagraph = 0;
        links[k].offLink =
            static_cast<int16_t>(off < INT16_MIN ? INT16_MIN : off > INT16_MAX ? INT16_MAX : off);
    }
    hdinf info{};
    info.lcLinks = static_cast<int32_t>(links.size());
    info.plnkinfi = links.empty() ? nullptr : links.data();
    // The formatter works on a NUL-terminated copy that it may change; a text holds no NUL.
    std::string work = text.substr(0, text.find('\0'));
    DisplayLines out;
    WrapParagraphLines(&info, 0, work.data(), CollectLine, &out);
    return out;
}

}  // namespace tvdc
