// Preformatted paragraphs on the text screen: a line wider than the text is kept whole, shown
// whole on a screen wide enough and scrolled sideways on a narrower one; the same paragraph
// without the mark is wrapped at 75 columns as every paragraph is.
#include <gtest/gtest.h>

#include <string>

#include "VWRHEADR.h"
#include "digestwriter.h"
#include "scenario.h"

using scenario::Options;
using scenario::TempDir;

namespace {

// A 107-character command: wider than the text's 75 columns and than an 80-column screen.
const std::string kCommand =
    "curl -X POST -H 'Content-Type: application/json' -d '{\"name\": \"value\"}' "
    "https://example.com/api/v1/items";

tvd::Digest CommandDigest(bool fMarked) {
    tvd::Digest d;
    d.header = {"Preformatted"};
    d.entries.push_back(tvd::Title("Preformatted"));
    d.entries.push_back(tvd::Heading(0, "Command", "cmd", HDFLAG_TEXT));
    d.entries.push_back(tvd::Paragraph("Run this:"));
    tvd::Entry code = tvd::Paragraph(kCommand + "\necho done");
    if (fMarked) code.flags |= HDFLAG_PREFORMATTED;
    d.entries.push_back(code);
    return d;
}

class PreformattedScreen : public ::testing::Test {
protected:
    scenario::Result Open(bool fMarked, const std::string &keys, int cCols) {
        EXPECT_TRUE(tvd::WriteDigestFile(CommandDigest(fMarked), dir.File("p.tvd")));
        Options opt;
        opt.strDir = dir.Path();
        opt.args = {"p.tvd"};
        opt.cCols = cCols;
        return scenario::Run("Enter\n" + keys + "screen\nAlt-X\n", opt);
    }
    // The text of row y from the body's first column, trailing blanks removed.
    static std::string BodyRow(const scenario::Screen &s, int y) {
        std::string str = s.Text(1, y, s.cCols - 2);
        str.erase(str.find_last_not_of(' ') + 1);
        return str;
    }
    TempDir dir;
};

// The body's rows: "Run this:", an empty line, then the command.
const int kCommandRow = 5;

TEST_F(PreformattedScreen, AWideScreenShowsTheLineWholeWithoutAScrollBar) {
    scenario::Result r = Open(true, "", 120);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u) << r.strScreenError;
    const scenario::Screen &s = r.screens[0];
    EXPECT_EQ(BodyRow(s, 3), " Run this:") << s.Dump();
    EXPECT_EQ(BodyRow(s, kCommandRow), " " + kCommand) << s.Dump();
    EXPECT_EQ(BodyRow(s, kCommandRow + 1), " echo done") << s.Dump();
    // No horizontal scroll bar: the row under the last text row is the screen's own.
    EXPECT_FALSE(s.Contains("◄")) << s.Dump();
}

TEST_F(PreformattedScreen, EightyColumnsShowTheLineInPartAndScrollSideways) {
    scenario::Result r = Open(true, "screen\nRight 20\n", 80);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 2u) << r.strScreenError;
    const scenario::Screen &sLeft = r.screens[0], &sRight = r.screens[1];
    // The window is 78 columns wide: the line's blank and its first 77 characters.
    EXPECT_EQ(BodyRow(sLeft, kCommandRow), " " + kCommand.substr(0, 77)) << sLeft.Dump();
    EXPECT_TRUE(sLeft.Contains("►")) << "a horizontal scroll bar\n" << sLeft.Dump();
    // Twenty columns on, the rest of the line is in the window, not on a line of its own.
    EXPECT_EQ(BodyRow(sRight, kCommandRow), (" " + kCommand).substr(20, 78)) << sRight.Dump();
    EXPECT_EQ(sRight.cBeeps, 0u);
    EXPECT_EQ(sRight.FindRow("https://example.com"), kCommandRow) << sRight.Dump();
}

TEST_F(PreformattedScreen, WithoutTheMarkTheLineIsWrappedAsEveryParagraph) {
    scenario::Result r = Open(false, "", 120);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u) << r.strScreenError;
    const scenario::Screen &s = r.screens[0];
    const size_t cut = kCommand.rfind(' ', 75);
    EXPECT_EQ(BodyRow(s, kCommandRow), " " + kCommand.substr(0, cut)) << s.Dump();
    EXPECT_EQ(BodyRow(s, kCommandRow + 1), " " + kCommand.substr(cut + 1)) << s.Dump();
    EXPECT_EQ(BodyRow(s, kCommandRow + 2), " echo done") << s.Dump();
}

// Printing the text: the wide line goes on after the mark, at the paper's 76 columns; the
// contents printed from the same digest are as they always were.
TEST_F(PreformattedScreen, APrintoutWrapsTheLineAfterTheMark) {
    EXPECT_TRUE(tvd::WriteDigestFile(CommandDigest(true), dir.File("p.tvd")));
    Options opt;
    opt.strDir = dir.Path();
    opt.args = {"p.tvd"};
    scenario::Result r = scenario::Run("Enter\nAlt-F\n\"P\"\n\"out.txt\"\nKP-Enter\nAlt-X\n", opt);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    const std::string out = scenario::ReadFile(dir.File("out.txt"));
    EXPECT_NE(out.find("\n Run this: \n \n curl -X POST -H 'Content-Type: application/json' -d "
                       "'{\"name\": \"value\"}'\n \u00BB https://example.com/api/v1/items \n"
                       " echo done \n"),
              std::string::npos)
        << out;
}

}   // namespace
