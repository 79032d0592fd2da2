// The whole digest as plain text.
#include "textdump.h"

#include "cp437.h"
#include "digestrules.h"
#include "displaylines.h"
#include "vwrwide.h"

namespace tvdc {
namespace {

void Emit(std::string &out, const std::string &cp437Line) {
    std::string line = Cp437ToDisplayUtf8(cp437Line);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
}

// The display lines of the text of heading h: its paragraphs from the first one that is not
// hidden, up to the first entry that is not a paragraph; one empty paragraph when it has none.
void HeadingText(const tvd::Digest &d, size_t h, std::string &out) {
    size_t i = h + 1;
    while (i < d.entries.size() && d.entries[i].type != HDTYPE_HEADING &&
           !(d.entries[i].type == HDTYPE_PARAGRAPH && !(d.entries[i].flags & HDFLAG_HIDDEN)))
        ++i;
    bool any = false;
    for (; i < d.entries.size() && d.entries[i].type == HDTYPE_PARAGRAPH; ++i) {
        any = true;
        // A preformatted line wider than the text goes on in further lines, marked.
        const bool pre = d.entries[i].flags & HDFLAG_PREFORMATTED;
        for (const std::string &line : WrapForDisplay(d.entries[i].text, {}, pre).lines) {
            std::vector<std::string> pieces;
            WrapWideLine((" " + line).c_str(), CCH_WIDE_LINE_WIDTH, &pieces);
            for (const std::string &piece : pieces) Emit(out, piece);
        }
    }
    if (!any) out += "\n\n";
}

}   // namespace

std::string DigestText(const tvd::Digest &d) {
    std::string out;
    for (size_t i = 0; i < d.entries.size(); ++i) {
        const tvd::Entry &e = d.entries[i];
        if (e.type == HDTYPE_TITLE && !e.text.empty()) {
            Emit(out, e.text);
            out += "\n";
        } else if (e.type == HDTYPE_HEADING) {
            Emit(out, std::string(2u * e.level + 2, ' ') + e.text);
            if (e.flags & HDFLAG_TEXT) HeadingText(d, i, out);
        }
    }
    if (!d.keywords.empty()) {
        out += "\nKEYWORDS\n\n";
        for (const tvd::Keyword &kw : d.keywords)
            Emit(out, std::string(2u * kw.level, ' ') + kw.text);
    }
    return out;
}

}   // namespace tvdc
