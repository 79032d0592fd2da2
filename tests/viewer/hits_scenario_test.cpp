// The hits of a search in the running program: their count on the status line, } and { from
// hit to hit on the contents and the texts, the text's place at the title line's right end,
// and a regular expression searched from the dialog and across a directory.
#include <gtest/gtest.h>

#include <string>

#include "dialogs_fixture.h"
#include "scenario.h"

namespace {

using scenario::Screen;

// A manual in which TMPDIR has hits in three nodes: one near the top of "Environment", two in
// "sort invocation" (on its line 1 and, far below, on its line 41), one in "Files".
tvd::Digest Manual() {
    tvd::Digest d;
    d.header = {"Hits manual"};
    d.entries = {tvd::Title("Hits manual"), tvd::Heading(0, "Introduction", "intro", 0x02),
                 tvd::Paragraph("Nothing to find here."),
                 tvd::Heading(0, "Environment", "env", 0x02),
                 tvd::Paragraph("TMPDIR names the directory for temporary files.")};
    d.entries.push_back(tvd::Heading(0, "sort invocation", "sort", 0x02));
    d.entries.push_back(tvd::Paragraph("sort puts its work files in TMPDIR."));
    for (int i = 2; i <= 40; i++)
        d.entries.push_back(tvd::Paragraph("Filler line " + std::to_string(i) + "."));
    d.entries.push_back(tvd::Paragraph("Once more: TMPDIR, far down."));
    d.entries.push_back(tvd::Heading(0, "Files", "files", 0x02));
    d.entries.push_back(tvd::Paragraph("Files go to TMPDIR as well."));
    return d;
}

scenario::Result RunManual(const std::string &keys) {
    scenario::TempDir dir;
    dialogs::WriteDigest(dir, "m.tvd", Manual());
    return scenario::Run("nomouse\n" + keys + "Alt-X\n", dialogs::InDir(dir.Path(), {}, {"m.tvd"}));
}

// Whether str ends with strEnd.
bool EndsWith(const std::string &str, const std::string &strEnd) {
    return str.size() >= strEnd.size() &&
           str.compare(str.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
}

// The title line without its frame and the blanks at its end.
std::string Title(const Screen &s) {
    std::string str = s.Text(1, 2, 78);
    while (!str.empty() && str.back() == ' ') str.pop_back();
    return str;
}

const char kSearch[] = "\"/\"\n\"TMPDIR\"\nEnter\nscreen\n";

TEST(Hits, TheStatusLineCountsTheHitsAndTheHeadings) {
    auto r = RunManual(kSearch);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_TRUE(r.screens[0].Row(23).find("4 hits in 3 headings") != std::string::npos)
        << r.screens[0].Dump();
    // Clear Search takes the count away.
    auto r2 = RunManual(std::string(kSearch) + "Alt-C\nscreen\n");
    ASSERT_GE(r2.screens.size(), 2u);
    EXPECT_FALSE(r2.screens[1].Contains("hits in")) << r2.screens[1].Dump();
    EXPECT_TRUE(r2.screens[1].Contains("Enter to Open Text")) << r2.screens[1].Dump();
}

// From the contents, / TMPDIR Enter } } shows the second hit: the first } opens the heading
// under the bar at its first hit, the second goes on to the next hit.
TEST(Hits, FromTheContentsSlashTmpdirEnterBraceBraceShowsTheSecondHit) {
    auto r = RunManual(std::string(kSearch) + "\"}\"\nscreen\n\"}\"\nscreen\n");
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 3u);
    const Screen &sFirst = r.screens[1], &sSecond = r.screens[2];
    EXPECT_EQ(Title(sFirst).substr(0, 12), "Environment ") << sFirst.Dump();
    EXPECT_TRUE(sFirst.Contains("TMPDIR names the directory")) << sFirst.Dump();
    EXPECT_EQ(Title(sSecond).substr(0, 16), "sort invocation ") << sSecond.Dump();
    EXPECT_TRUE(sSecond.Contains("sort puts its work files in TMPDIR.")) << sSecond.Dump();
    EXPECT_EQ(sSecond.cBeeps, 0u);
}

TEST(Hits, BracesGoHitByHitThroughTheTextsAndBeepPastTheEnds) {
    // After the search: } } } brings the far hit of "sort invocation" into view, } the hit of
    // "Files", and a fifth } beeps and stays; { goes back hit by hit, and { before the first
    // hit beeps.
    std::string keys = std::string(kSearch) + "\"}\"\n\"}\"\n\"}\"\nscreen\n\"}\"\nscreen\n" +
                       "\"}\"\nscreen\n\"{\"\nscreen\n\"{\"\n\"{\"\n\"{\"\nscreen\n\"{\"\nscreen\n";
    auto r = RunManual(keys);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 7u);
    const Screen &sFar = r.screens[1];
    EXPECT_EQ(Title(sFar).substr(0, 16), "sort invocation ") << sFar.Dump();
    EXPECT_TRUE(sFar.Contains("Once more: TMPDIR, far down.")) << sFar.Dump();
    EXPECT_FALSE(sFar.Contains("sort puts its work files")) << sFar.Dump();
    EXPECT_EQ(Title(r.screens[2]).substr(0, 6), "Files ") << r.screens[2].Dump();
    EXPECT_EQ(r.screens[2].cBeeps, 0u);
    // Past the last hit: a beep, and the text stays.
    EXPECT_EQ(r.screens[3].cBeeps, 1u);
    EXPECT_EQ(Title(r.screens[3]).substr(0, 6), "Files ") << r.screens[3].Dump();
    // { : the last hit of the heading before, the far one.
    EXPECT_EQ(Title(r.screens[4]).substr(0, 16), "sort invocation ") << r.screens[4].Dump();
    EXPECT_TRUE(r.screens[4].Contains("Once more: TMPDIR, far down.")) << r.screens[4].Dump();
    // Three { more: the near hit, then the hit of "Environment", then a beep there.
    EXPECT_EQ(Title(r.screens[5]).substr(0, 12), "Environment ") << r.screens[5].Dump();
    EXPECT_EQ(r.screens[5].cBeeps, 2u);
    EXPECT_EQ(r.screens[6].cBeeps, 3u);
    EXPECT_EQ(Title(r.screens[6]).substr(0, 12), "Environment ") << r.screens[6].Dump();
}

TEST(Hits, TheTitleLineShowsTheFirstLineAndTheShareAboveTheBottomRow) {
    // "sort invocation" has 41 paragraphs, each a line and an empty line: 82 lines, 20 rows.
    auto r = RunManual("Down 2\nEnter\nscreen\nDown 10\nscreen\nEnd\nscreen\n");
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 3u);
    EXPECT_EQ(Title(r.screens[0]).substr(0, 16), "sort invocation ") << r.screens[0].Dump();
    EXPECT_TRUE(EndsWith(Title(r.screens[0]), "  line 1  24%")) << r.screens[0].Dump();
    EXPECT_TRUE(EndsWith(Title(r.screens[1]), "  line 11  36%")) << r.screens[1].Dump();
    EXPECT_TRUE(EndsWith(Title(r.screens[2]), "  line 63  100%")) << r.screens[2].Dump();
}

TEST(Hits, ARegularExpressionFromTheDialogFindsAndMarksItsMatches) {
    auto r = RunManual(
        "Alt-S\n\"TMP.IR|f[a-z]+ down\"\nTab\n\"Y\"\nTab\n\"Y\"\nEnter\nscreen\n"
        "Enter\nscreen\n");
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_TRUE(r.screens[0].Row(23).find("5 hits in 3 headings") != std::string::npos)
        << r.screens[0].Dump();
    // The bar went to the first heading with a hit, which opens at that hit, marked whole.
    const Screen &s = r.screens[1];
    int y = s.FindRow("TMPDIR names");
    ASSERT_GE(y, 0) << s.Dump();
    uint8_t bFound = s.Attr(2, y);
    EXPECT_NE(bFound, s.Attr(8, y)) << s.Dump();
    for (int x = 2; x < 8; x++) EXPECT_EQ(s.Attr(x, y), bFound) << x;
}

TEST(Hits, ABadExpressionIsReportedAndTheDialogStaysWithItsText) {
    auto r = RunManual(
        "Alt-S\n\"(TMP\"\nTab\n\"N\"\nTab\n\"Y\"\nEnter\nscreen\nEnter\nscreen\nEsc\n"
        "screen\n");
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 3u);
    EXPECT_TRUE(r.screens[0].Contains("The regular expression is not valid: missing )"))
        << r.screens[0].Dump();
    EXPECT_TRUE(r.screens[1].Contains("String: (TMP")) << r.screens[1].Dump();
    EXPECT_TRUE(r.screens[1].Contains("Regular expression (Y/N): Y")) << r.screens[1].Dump();
    // Cancelled then: nothing was searched, nothing is counted.
    EXPECT_FALSE(r.screens[2].Contains("hits in")) << r.screens[2].Dump();
}

TEST(Hits, TheSearchAcrossFilesTakesARegularExpression) {
    scenario::TempDir dir;
    dialogs::WriteDigest(dir, "m.tvd", Manual());
    tvd::Digest other;
    other.header = {"Other"};
    other.entries = {tvd::Title("Other"), tvd::Heading(0, "Tmp", "tmp", 0x02),
                     tvd::Paragraph("tmpdir in small letters, and TMP DIR apart.")};
    dialogs::WriteDigest(dir, "o.tvd", other);
    // Case on: only the capitals; the blank of "TMP DIR" is no letter.
    auto r = scenario::Run(
        "nomouse\nAlt-G\n\"TMP ?DIR\"\nDown\n\"Y\"\nDown\n\"Y\"\nKP-Enter\n"
        "screen\nEsc\nAlt-X\n",
        dialogs::InDir(dir.Path(), {}, {"m.tvd"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    const Screen &s = r.screens[0];
    EXPECT_TRUE(s.Contains("4 headings in 2 of 2 files")) << s.Dump();
    EXPECT_TRUE(s.Contains("o.tvd: Tmp")) << s.Dump();
    EXPECT_TRUE(s.Contains("m.tvd: Files")) << s.Dump();
}

}   // namespace
