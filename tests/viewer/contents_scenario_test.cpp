// The contents screen through the built program: the heading tree, expand and collapse by
// keys and mouse, opening headings without text, and the found marks.
#include <gtest/gtest.h>

#include <string>

#include "VWRHEADR.h"
#include "digestwriter.h"
#include "scenario.h"

namespace {

using scenario::Glyphs;
using scenario::Options;
using scenario::TempDir;

const uint8_t attrContents = 0xF1;   // colour 199
const uint8_t attrCursor = 0x1F;     // colour 5
const uint8_t attrFound = 0x4F;      // colour 123

// Entries: 0 title, 1 Alpha (expanded, sub-headings), 2 Alpha one (collapsed, no text),
// 3 Alpha one deep, 5 Alpha two, 7 Beta (found in the file), 9 Gamma (no text).
tvd::Digest TreeDigest(const std::string &title = "Guide") {
    tvd::Digest d;
    d.header = {"Tree digest"};
    d.entries.push_back(tvd::Title(title));
    d.entries.push_back(tvd::Heading(0, "Alpha", "a", HDFLAG_SUBHEADS));
    d.entries.push_back(tvd::Heading(1, "Alpha one", "a1", HDFLAG_SUBHEADS | HDFLAG_COLLAPSED));
    d.entries.push_back(tvd::Heading(2, "Alpha one deep", "a1d", HDFLAG_TEXT));
    d.entries.push_back(tvd::Paragraph("Deep text."));
    d.entries.push_back(tvd::Heading(1, "Alpha two", "a2", HDFLAG_TEXT));
    d.entries.push_back(tvd::Paragraph("Alpha two text."));
    d.entries.push_back(tvd::Heading(0, "Beta", "b", HDFLAG_TEXT | HDFLAG_FOUND));
    d.entries.push_back(tvd::Paragraph("Beta text."));
    d.entries.push_back(tvd::Heading(0, "Gamma", "g", 0));
    return d;
}

class Contents : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tvd::WriteDigestFile(TreeDigest(), dir.File("t.tvd"))); }
    scenario::Result Run(const std::string &script) {
        Options opt;
        opt.strDir = dir.Path();
        opt.args = {"t.tvd"};
        return scenario::Run(script + "\nscreen\nAlt-X\n", opt);
    }
    // The contents lines shown on rows 3 and on, without trailing blanks.
    static std::vector<std::string> Lines(const scenario::Screen &s) {
        std::vector<std::string> lines;
        for (int y = 3; y < 23; y++) {
            std::string row = s.Text(2, y, 74);
            row.erase(row.find_last_not_of(' ') + 1);
            if (row.empty()) break;
            lines.push_back(row);
        }
        return lines;
    }
    static int CursorRow(const scenario::Screen &s) {
        for (int y = 3; y < 23; y++)
            if (s.Attr(10, y) == attrCursor) return y - 3;
        return -1;
    }
    TempDir dir;
};

const std::string up = Glyphs("\x1e"), down = Glyphs("\x1f");

TEST_F(Contents, LinesShowIndentsAndTriangles) {
    auto r = Run("");
    EXPECT_EQ(Lines(r.Last()), (std::vector<std::string>{up + " Alpha", "  " + down + " Alpha one",
                                                         "    Alpha two", "  Beta", "  Gamma"}));
    EXPECT_EQ(r.Last().Text(1, 2, 16), "CONTENTS - Guide");
    EXPECT_EQ(CursorRow(r.Last()), 0);
}

struct TreeCase {
    const char *name;
    std::string script;
    std::vector<std::string> lines;
    int cursorRow;
};

class TreeCommands : public Contents, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(TreeCommands, ChangeTheTreeAndKeepTheCursor) {
    auto r = Run(GetParam().script);
    EXPECT_EQ(Lines(r.Last()), GetParam().lines) << r.Last().Dump();
    EXPECT_EQ(CursorRow(r.Last()), GetParam().cursorRow);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TreeCommands,
    ::testing::Values(
        TreeCase{"PlusExpandsTheSection",
                 "Down\n\"+\"",
                 {up + " Alpha", "  " + up + " Alpha one", "      Alpha one deep", "    Alpha two",
                  "  Beta", "  Gamma"},
                 1},
        TreeCase{"MinusCollapsesTheSection", "\"-\"", {down + " Alpha", "  Beta", "  Gamma"}, 0},
        TreeCase{"AltEExpandsAll",
                 "Alt-E",
                 {up + " Alpha", "  " + up + " Alpha one", "      Alpha one deep", "    Alpha two",
                  "  Beta", "  Gamma"},
                 0},
        // Collapse all with the cursor below the new last line: the cursor ends on it.
        TreeCase{"AltACollapsesAllCursorOnLastLine",
                 "End\nAlt-A",
                 {down + " Alpha", "  Beta", "  Gamma"},
                 2},
        // Enter on a collapsed heading without text expands it and moves down.
        TreeCase{"EnterOnCollapsedHeadingExpandsAndMovesDown",
                 "Down\nEnter",
                 {up + " Alpha", "  " + up + " Alpha one", "      Alpha one deep", "    Alpha two",
                  "  Beta", "  Gamma"},
                 2},
        // Enter on an expanded heading without text only moves down; on the last line it stays.
        TreeCase{"EnterOnExpandedHeadingMovesDown",
                 "Enter",
                 {up + " Alpha", "  " + down + " Alpha one", "    Alpha two", "  Beta", "  Gamma"},
                 1},
        TreeCase{"EnterOnTheLastLineStays",
                 "End\nEnter",
                 {up + " Alpha", "  " + down + " Alpha one", "    Alpha two", "  Beta", "  Gamma"},
                 4},
        TreeCase{"EscRebuildsAndKeepsTheCursor",
                 "Down\nDown\nEsc",
                 {up + " Alpha", "  " + down + " Alpha one", "    Alpha two", "  Beta", "  Gamma"},
                 2},
        // A click on the triangle of another line toggles that heading; the cursor stays.
        TreeCase{"ClickOnATriangleTogglesThatHeading",
                 "click 4 4",
                 {up + " Alpha", "  " + up + " Alpha one", "      Alpha one deep", "    Alpha two",
                  "  Beta", "  Gamma"},
                 0},
        TreeCase{"ClickOnAnUpTriangleCollapses",
                 "Down\nDown\nclick 2 3",
                 {down + " Alpha", "  Beta", "  Gamma"},
                 2}),
    [](const ::testing::TestParamInfo<TreeCase> &info) { return std::string(info.param.name); });

TEST_F(Contents, ClickOnAnotherLineMovesTheCursorWithoutOpening) {
    // Gamma has no text and Beta has text: a click on Beta's line only moves the bar there.
    auto r = Run("click 10 6");
    EXPECT_EQ(CursorRow(r.Last()), 3);
    EXPECT_EQ(r.Last().Text(1, 2, 16), "CONTENTS - Guide");
    EXPECT_EQ(Lines(r.Last()).size(), 5u);
}

TEST_F(Contents, FoundHeadingIsMarkedOverTheWholeLineButNotOnTheCursorRow) {
    auto r = Run("screen\nDown 3");
    const auto &before = r.screens[0];
    for (int x = 2; x < 77; x++) EXPECT_EQ(before.Attr(x, 6), attrFound) << x;
    EXPECT_EQ(before.Attr(5, 5), attrContents);
    const auto &after = r.Last();
    for (int x = 2; x < 77; x++) EXPECT_EQ(after.Attr(x, 6), attrCursor) << x;
}

TEST_F(Contents, NavigationKeysMoveTheBarAndBeepAtTheEnds) {
    auto r = Run("Up\nscreen\nEnd\nDown\nscreen\nHome\nPgDn");
    EXPECT_EQ(r.screens[0].cBeeps, 1u);
    EXPECT_EQ(CursorRow(r.screens[1]), 4);
    EXPECT_EQ(r.screens[1].cBeeps, 2u);
    EXPECT_EQ(CursorRow(r.Last()), 4);
}

TEST(ContentsTitle, LongDigestTitleIsCutToTheTitleLine) {
    TempDir dir;
    std::string title(100, 'T');
    for (int i = 0; i < 100; i++) title[i] = (char)('a' + i % 26);
    ASSERT_TRUE(tvd::WriteDigestFile(TreeDigest(title), dir.File("t.tvd")));
    Options opt;
    opt.strDir = dir.Path();
    opt.args = {"t.tvd"};
    auto r = scenario::Run("screen\nAlt-X\n", opt);
    std::string expected = "CONTENTS - " + title.substr(0, 69);
    // The heading holds 80 characters; the title line shows the first 77 of them.
    EXPECT_EQ(r.screens[0].Text(1, 2, 78), expected.substr(0, 77) + " ");
}

// A digest of 5,000 headings, 50 sections of 99 sub-headings each, stored collapsed: Alt+E
// lists every one of them, End reaches the last, and Enter opens its text.
TEST(ManyHeadings, EveryHeadingIsListedAndTheLastOneOpens) {
    tvd::Digest d;
    d.header = {"Many headings"};
    d.entries.push_back(tvd::Title("Many"));
    for (int s = 0; s < 50; s++) {
        d.entries.push_back(tvd::Heading(0, "Section " + std::to_string(s), "s" + std::to_string(s),
                                         HDFLAG_SUBHEADS | HDFLAG_COLLAPSED));
        for (int h = 1; h < 100; h++)
            d.entries.push_back(tvd::Heading(1, "Heading " + std::to_string(s * 100 + h),
                                             "h" + std::to_string(s * 100 + h)));
    }
    d.entries.back().flags |= HDFLAG_TEXT;
    d.entries.push_back(tvd::Paragraph("The text of the very last heading."));
    TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File("many.tvd")));
    Options opt;
    opt.strDir = dir.Path();
    opt.args = {"many.tvd"};
    auto r = scenario::Run("screen\nAlt-E\nEnd\nscreen\nEnter\nscreen\nAlt-X\n", opt);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 4u);
    // Collapsed, the 50 sections; expanded, the last of the 5,000 lines on the bottom row.
    EXPECT_EQ(r.screens[0].Text(2, 3, 11), down + " Section 0");
    EXPECT_EQ(r.screens[1].Text(2, 22, 16), "    Heading 4999");
    EXPECT_EQ(r.screens[1].Attr(10, 22), attrCursor) << r.screens[1].Dump();
    EXPECT_EQ(r.screens[1].Text(2, 21, 16), "    Heading 4998");
    EXPECT_EQ(r.screens[1].cBeeps, 0u);
    EXPECT_TRUE(r.screens[2].Contains("The text of the very last heading.")) << r.screens[2].Dump();
    EXPECT_EQ(r.screens[2].Text(1, 2, 12), "Heading 4999");
}

}   // namespace
