// The contents window keeps its last page full: it never shows empty rows below its last line
// while lines are hidden above its first row, whatever moved the cursor line there (a search,
// a rebuild after collapsing, a retrace to a heading that had to be revealed, a resize).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "digestwriter.h"
#include "scenario.h"

namespace {

using tvd::Heading;
using tvd::Paragraph;

const uint32_t COLLAPSED = 0x01, TEXT = 0x02, SUBHEADS = 0x04;
const uint8_t kCursor = 0x1F;   // the contents cursor bar in the default colours
const int yFirstRow = 3, cRows = 20;

std::string Name(const char *pszPrefix, int i) {
    char sz[16];
    snprintf(sz, sizeof sz, "%s%02d", pszPrefix, i);
    return sz;
}

// Ten headings "H00" ... "H09", each with a text "word N".
tvd::Digest TenHeadings() {
    tvd::Digest d;
    d.header = {"Ten headings"};
    d.entries.push_back(tvd::Title("Ten"));
    for (int i = 0; i < 10; i++) {
        d.entries.push_back(Heading(0, Name("H", i), Name("h", i), TEXT));
        d.entries.push_back(Paragraph("word" + std::to_string(i)));
    }
    return d;
}

// Twenty-five headings "H00" ... "H24"; the last one has five sub-headings "S01" ... "S05",
// shown: 30 lines in all.
tvd::Digest ThirtyLines() {
    tvd::Digest d;
    d.header = {"Thirty lines"};
    d.entries.push_back(tvd::Title("Thirty"));
    for (int i = 0; i < 25; i++)
        d.entries.push_back(Heading(0, Name("H", i), Name("h", i), i == 24 ? SUBHEADS : 0));
    for (int i = 1; i <= 5; i++) d.entries.push_back(Heading(1, Name("S", i), Name("s", i), 0));
    return d;
}

// Ten headings "H00" ... "H09", the last one collapsed over "S01", which a keyword leads to.
tvd::Digest HiddenBelowTheLast() {
    tvd::Digest d;
    d.header = {"Hidden below the last"};
    d.entries.push_back(tvd::Title("Hidden"));
    for (int i = 0; i < 10; i++) {
        d.entries.push_back(
            Heading(0, Name("H", i), Name("h", i), TEXT | (i == 9 ? SUBHEADS | COLLAPSED : 0)));
        d.entries.push_back(Paragraph("text " + std::to_string(i)));
    }
    d.entries.push_back(Heading(1, "S01", "s01", TEXT));
    d.entries.push_back(Paragraph("the hidden text"));
    d.keywords.push_back(tvd::Keyword{0, "hidden", (int16_t)(d.entries.size() - 2)});
    return d;
}

struct FillCase {
    const char *pszWhat;
    std::function<tvd::Digest()> make;
    const char *pszScript;
    const char *pszTop;      // the line on the first row
    const char *pszCursor;   // the cursor line ...
    int iCursorRow;          // ... on this row of the window
};

void PrintTo(const FillCase &c, std::ostream *pos) { *pos << c.pszWhat; }

class ContentsFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ContentsFill, TheLastPageIsFull) {
    const FillCase &c = GetParam();
    scenario::TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(c.make(), dir.File("d.tvd")));
    scenario::Options opt;
    opt.strDir = dir.Path();
    opt.args = {"d.tvd"};
    scenario::Result r = scenario::Run(c.pszScript, opt);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 2u) << r.strScreenError;
    const scenario::Screen &s = r.screens[r.screens.size() - 2];   // the last `screen` line
    EXPECT_EQ(s.Text(1, 2, 10), "CONTENTS -") << s.Dump();
    EXPECT_EQ(s.Text(4, yFirstRow, 3), c.pszTop) << s.Dump();
    int y = yFirstRow + c.iCursorRow;
    EXPECT_NE(s.Row(y).find(c.pszCursor), std::string::npos) << s.Dump();
    EXPECT_EQ(s.Attr(4, y), kCursor) << s.Dump();
    // Whatever the case: the bottom row of the window is empty only when nothing is hidden
    // above the first row.
    if (s.Text(2, yFirstRow + cRows - 1, 76) == std::string(76, ' ')) {
        EXPECT_EQ(s.Text(4, yFirstRow, 3), "H00") << s.Dump();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentsFill,
    ::testing::Values(
        // The search reveals the last heading and puts the cursor on it: all ten stay in
        // view, the cursor on the tenth row (it was left on the first one).
        FillCase{"Search", TenHeadings, "Alt-S\n\"word9\"\nEnter\nscreen\nAlt-X\n", "H00", "H09",
                 9},
        // Collapsing the last heading from row 14 leaves 25 lines: the cursor row goes down
        // to the bottom, so that five lines less are hidden above.
        FillCase{"Rebuild", ThirtyLines, "End\nUp 5\n\"-\"\nscreen\nAlt-X\n", "H05", "H24", 19},
        // From the keyword's text, Esc retraces to the contents, which reveal the hidden
        // heading: eleven lines, all in view.
        FillCase{"Retrace", HiddenBelowTheLast, "Alt-L\n\"K\"\nEnter\nEsc\nscreen\nAlt-X\n", "H00",
                 "S01", 10},
        // A smaller screen drops the window's rows; back at its size they are all drawn
        // again, the last page full.
        FillCase{"Resize", ThirtyLines, "End\nresize 40 10\nresize 80 25\nscreen\nAlt-X\n", "H10",
                 "S05", 19},
        // The same after a search, and through a larger screen.
        FillCase{
            "SearchThenResize", TenHeadings,
            "Alt-S\n\"word9\"\nEnter\nresize 40 10\nresize 120 40\nresize 80 25\nscreen\nAlt-X\n",
            "H00", "H09", 9}),
    [](const ::testing::TestParamInfo<FillCase> &info) { return std::string(info.param.pszWhat); });

}   // namespace
