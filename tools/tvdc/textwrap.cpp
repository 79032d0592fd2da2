// The viewer's wrapping of a paragraph.
#include "textwrap.h"

namespace tvdc {
namespace {

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// How many characters of s (longer than room) go on one line: up to and with the last
// white space within room + 1 characters, or room when there is none. Position 0 is never
// a break.
size_t FindLineBreak(size_t room, const char *s) {
    for (size_t p = room; p >= 1; --p)
        if (IsWhite(s[p])) return p == room ? room : p + 1;
    return room;
}

}  // namespace

std::vector<WrappedLine> WrapParagraph(std::string text) {
    std::vector<WrappedLine> lines;
    std::string build;
    size_t pos = 0;        // first character not yet taken
    size_t lineStart = 0;  // first shown character of the line being built
    size_t taken = 0;
    while (pos < text.size()) {
        char *rest = &text[pos];
        const size_t remaining = text.size() - pos;
        size_t n = remaining > kTextWidth ? FindLineBreak(kTextWidth, rest) : remaining;
        const size_t lf = text.find('\n', pos);
        if (lf != std::string::npos && lf - pos < n) {
            text[lf] = ' ';
            n = lf - pos + 1;
        }
        if (IsWhite(rest[0]) && !(remaining > 1 && IsWhite(rest[1]))) {
            ++pos;
            --n;
            ++lineStart;
        }
        build.append(text, pos, n);
        pos += n;
        taken += n;
        if (pos < text.size()) {
            lines.push_back({build, static_cast<int>(lineStart)});
            lineStart += taken;
            taken = 0;
            build.clear();
        } else if (build.size() < kTextWidth) {
            build += ' ';
        }
    }
    lines.push_back({build, static_cast<int>(lineStart)});
    lines.push_back({"", static_cast<int>(lineStart)});
    return lines;
}

std::vector<size_t> LinksPerLine(const std::vector<WrappedLine> &lines,
                                 const std::vector<int> &offsets) {
    std::vector<size_t> counts(lines.size(), 0);
    size_t k = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int end = lines[i].offset + static_cast<int>(lines[i].text.size());
        while (k < offsets.size() && offsets[k] < end) {
            ++counts[i];
            ++k;
        }
    }
    return counts;
}

}  // namespace tvdc
