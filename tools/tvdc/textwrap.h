// The viewer's wrapping of a paragraph into display lines of at most 75 characters, with the
// same breaks, the same dropped blanks and the same closing empty line.
#pragma once

#include <string>
#include <vector>

namespace tvdc {

constexpr size_t kTextWidth = 75;

struct WrappedLine {
    std::string text;   // the line's characters (the display line shows a blank before them)
    int offset = 0;     // position in the paragraph of the line's first shown character
};

// The display lines of one paragraph, the closing empty line included. Line feeds end a line
// (they are shown as a blank at its end); a line taken from the middle of the text that
// begins with exactly one white-space character does not show it.
std::vector<WrappedLine> WrapParagraph(std::string text);

// How many links the viewer places on each line: links start, in order of offset, on the
// first line whose end lies past their offset. offsets must be sorted.
std::vector<size_t> LinksPerLine(const std::vector<WrappedLine> &lines,
                                 const std::vector<int> &offsets);

}  // namespace tvdc
