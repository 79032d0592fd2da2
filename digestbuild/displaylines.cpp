// A paragraph's display lines, from the viewer's formatter.
#include "displaylines.h"

#include <algorithm>
#include <cstdint>

#include "VWRHEADR.h"
#include "vwrfmt.h"

namespace tvdc {

static void CollectLine(void *pv, const char *pszLine, int32_t cLinks) {
    DisplayLines &out = *static_cast<DisplayLines *>(pv);
    out.lines.emplace_back(pszLine);
    out.links.push_back(static_cast<size_t>(cLinks));
}

// Where each line of out begins in text. The formatter takes each line as the next characters
// of the text, except that a single white-space character at the start of what remains is not
// shown; the last line of text carries a blank after the text, and the closing line is empty.
static void PlaceLines(const std::string &text, DisplayLines &out) {
    auto white = [&](size_t i) {
        if (i >= text.size()) return false;
        const char ch = text[i];
        return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
    };
    size_t pos = 0;
    const size_t count = out.lines.size();
    for (size_t i = 0; i < count; ++i) {
        if (pos < text.size() && white(pos) && !white(pos + 1)) ++pos;
        const size_t n = std::min(out.lines[i].size(), text.size() - pos);
        out.starts.push_back(pos);
        out.shown.push_back(n);
        pos += n;
    }
}

DisplayLines WrapForDisplay(const std::string &text, const std::vector<int> &linkOffsets,
                            bool preformatted) {
    // The paragraph as the only one of a digest, entry 0, with its links in the link table.
    std::vector<lnkinfi> links(linkOffsets.size());
    for (size_t k = 0; k < linkOffsets.size(); ++k) {
        const int off = linkOffsets[k];
        links[k].iParagraph = 0;
        links[k].offLink = static_cast<int16_t>(off < INT16_MIN   ? INT16_MIN
                                                : off > INT16_MAX ? INT16_MAX
                                                                  : off);
    }
    hdinfi entry{};
    entry.bType = HDTYPE_PARAGRAPH;
    entry.ulFlags = preformatted ? uint32_t{HDFLAG_PREFORMATTED} : 0u;
    hdinf info{};
    info.uscEntries = 1;
    info.phdinfi = &entry;
    info.lcLinks = static_cast<int32_t>(links.size());
    info.plnkinfi = links.empty() ? nullptr : links.data();
    // The formatter works on a NUL-terminated copy that it may change; a text holds no NUL.
    std::string work = text.substr(0, text.find('\0'));
    DisplayLines out;
    WrapParagraphLines(&info, 0, work.data(), CollectLine, &out);
    PlaceLines(text.substr(0, text.find('\0')), out);
    return out;
}

}   // namespace tvdc
