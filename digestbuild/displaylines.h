// A paragraph's display lines as the viewer shows them, from the digest library's own
// formatter (vwrfmt), with no limit on their number.
#pragma once

#include <string>
#include <vector>

namespace tvdc {

struct DisplayLines {
    std::vector<std::string> lines;   // the line texts (the screen shows a blank before each)
    std::vector<size_t> links;        // per line: how many of the links begin on it
    // Per line: the position in the paragraph text of its first character. Character c of a
    // line is character starts[i] + c of the text (a line feed there shows as a blank), up to
    // shown[i] characters; past them a line holds only the blank that ends a paragraph.
    std::vector<size_t> starts;
    std::vector<size_t> shown;
};

// The display lines of the paragraph text, the closing empty line included, and how the
// viewer places links at linkOffsets (in the order the link table holds them) on them. A
// preformatted paragraph (HDFLAG_PREFORMATTED) keeps each of its lines whole.
DisplayLines WrapForDisplay(const std::string &text, const std::vector<int> &linkOffsets = {},
                            bool preformatted = false);

}   // namespace tvdc
