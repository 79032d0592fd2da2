// The entry table both search tests run on: the matcher's whole-digest search in the digest
// library and the viewer's search commands.
//
// 0 title  1 paragraph before any heading  2 G(0,collapsed)  3 S(1,collapsed)  4 p
// 5 X(1,collapsed)  6 Y(2,collapsed)  7 p with the string  8 Z(0)  9 p  10 p with it
#pragma once

#include <vector>

#include "VWRHEADR.h"
#include "digestwriter.h"

inline std::vector<tvd::Entry> SearchTable() {
    using tvd::Heading;
    using tvd::Paragraph;
    using tvd::Title;
    return {Title("the disk digest"),
            Paragraph("a disk before the headings"),
            Heading(0, "G disk", "g", HDFLAG_COLLAPSED | HDFLAG_SUBHEADS | HDFLAG_FOUND),
            Heading(1, "S", "s", HDFLAG_COLLAPSED | HDFLAG_SUBHEADS),
            Paragraph("nothing here"),
            Heading(1, "X", "x", HDFLAG_COLLAPSED | HDFLAG_SUBHEADS),
            Heading(2, "Y", "y", HDFLAG_COLLAPSED),
            Paragraph("the DISK is here"),
            Heading(0, "Z", "z", HDFLAG_TEXT),
            Paragraph("di\nsk"),
            Paragraph("end disk")};
}
