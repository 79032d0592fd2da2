// A Markdown file with every block kind of CommonMark (and a table), imported and shown by
// the built viewer through the script back end: the contents lines and the formatted texts
// on the screen, and the link between two of its headings followed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "importdoc.h"
#include "scenario.h"

namespace {

// The rows expected below spell out this file's contents, and the scripts rely on the order of its
// headings, so an edit there needs a matching edit here.
const std::string kFixture = std::string(TARVO_SOURCE_DIR) + "/tests/import/fixtures/blocks.md";

const char kRule[] = "\xE2\x94\x80";   // U+2500

// Takes a string, not a char, because a box-drawing character is three bytes in UTF-8.
std::string Repeat(const std::string &s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
}

// The rows of the list window (rows 3 to 22), from column 1, without trailing blanks; the
// empty rows at the end left out.
std::vector<std::string> Rows(const scenario::Screen &s) {
    std::vector<std::string> rows;
    for (int y = 3; y < 23; y++) {
        std::string row = s.Text(1, y, 77);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased.
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

class Blocks : public ::testing::Test {
protected:
    void SetUp() override {
        imp::Report report;
        tvd::Digest digest;
        // A fatal failure here keeps the test body from running, so the viewer is not started
        // without its digest.
        ASSERT_TRUE(imp::ImportFile(kFixture, imp::Options(), digest, report)) << report.error;
        // The default options are not strict: a replaced character would show up only as a
        // warning.
        EXPECT_TRUE(report.warnings.empty());
        ASSERT_TRUE(tvd::WriteDigestFile(digest, dir.File("blocks.tvd")));
    }
    // The script comes without a final line feed; Alt-X is added on a line of its own so that each
    // run ends by leaving the viewer.
    scenario::Result Run(const std::string &script) {
        scenario::Options opt;
        opt.strDir = dir.Path();
        opt.args = {"blocks.tvd"};
        return scenario::Run(script + "\nAlt-X\n", opt);
    }
    scenario::TempDir dir;
};

TEST_F(Blocks, TheContentsListTheHeadingTree) {
    const scenario::Result r = Run("screen");
    // One screen more than the script asks for: one command gives 2 here, three give 4 below. The
    // requested ones come first.
    ASSERT_EQ(r.screens.size(), 2u) << r.strErr;
    const scenario::Screen &s = r.screens[0];
    EXPECT_EQ(s.Text(1, 2, 23), "CONTENTS - Setext title");
    // Titles move two columns right per level, starting at 3, 5 and 7 in these strings. The last
    // heading has no sub-headings, so blanks fill the place of its mark.
    EXPECT_EQ(Rows(s), (std::vector<std::string>{
                           " " + scenario::Glyphs("\x1e") + " Setext title",
                           "   " + scenario::Glyphs("\x1e") + " Lists and quotes",
                           "       Code and the rest",
                       }));
}

TEST_F(Blocks, TheTextsKeepTheirLinesListsAndTables) {
    // Each Esc returns to the contents with the same heading selected, so Down moves on to the
    // next one and the screens follow the contents order.
    const scenario::Result r =
        Run("Enter\nscreen\nEsc\nDown\nEnter\nscreen\nEsc\nDown\nEnter\nscreen");
    ASSERT_EQ(r.screens.size(), 4u) << r.strErr;
    EXPECT_EQ(Rows(r.screens[0]),
              (std::vector<std::string>{
                  " Every block kind of CommonMark, and a table. A paragraph with emphasis,",
                  " strong text, code and a link to the lists.",
              }));
    EXPECT_EQ(Rows(r.screens[1]), (std::vector<std::string>{
                                      " - a bullet item",
                                      " - a second one",
                                      "   1. nested and ordered",
                                      "   2. its second item",
                                      "",
                                      " > a block quote",
                                      " > of two lines",
                                  }));
    // The rule fills the 75 columns after the leading blank. The table's line has 5 and 6 dashes
    // around the crossing: each column's widest cell, Left and Right, plus one blank beside the
    // divider.
    EXPECT_EQ(Rows(r.screens[2]), (std::vector<std::string>{
                                      " indented code",
                                      "   keeps its indent",
                                      "",
                                      " fenced code",
                                      "",
                                      " <p>an HTML block</p>",
                                      "",
                                      " See the reference (https://example.org).",
                                      "",
                                      " " + Repeat(kRule, 75),
                                      "",
                                      " Left \xE2\x94\x82 Right",
                                      " " + Repeat(kRule, 5) + "\xE2\x94\xBC" + Repeat(kRule, 6),
                                      " a    \xE2\x94\x82    10",
                                      " bb   \xE2\x94\x82     2",
                                  }));
}

// The link to a heading of the same file leads there; Esc comes back.
TEST_F(Blocks, TheLinkBetweenHeadingsIsFollowed) {
    // The first Enter opens the text and the second follows its link, which is selected without a
    // further key. Esc then goes back to that text, not to the contents.
    const scenario::Result r = Run("Enter\nEnter\nscreen\nEsc\nscreen");
    ASSERT_EQ(r.screens.size(), 3u) << r.strErr;
    // at() throws on an empty screen, which fails the test instead of reading past the end.
    EXPECT_EQ(Rows(r.screens[0]).at(0), " - a bullet item") << r.screens[0].Dump();
    EXPECT_EQ(Rows(r.screens[1]).at(1), " strong text, code and a link to the lists.")
        << r.screens[1].Dump();
}

}   // namespace
