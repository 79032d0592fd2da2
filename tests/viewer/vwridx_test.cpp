// The display lines of the Keywords dialog.
#include "vwridx.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogs_fixture.h"
#include "memalloc.h"

namespace {

TEST(BuildIndexLine, IndentsTwoBlanksPerLevelAndCutsLongKeywords) {
    const std::string k99(99, 'k'), k150(150, 'q');
    struct Case {
        const char *label;
        uint16_t level;
        std::string keyword;
        std::string expect;
    } cases[] = {
        {"level0", 0, "Alpha", "Alpha"},
        {"level1", 1, "Beta", "  Beta"},
        {"level3", 3, "Gamma", "      Gamma"},
        {"empty", 2, "", "    "},
        {"99", 1, k99, "  " + k99},
        // A keyword of 100 characters or more shows its first 99.
        {"150", 0, k150, k150.substr(0, 99)},
        // However deep the level, a line never grows past 255 characters.
        {"deep", 120, "Deep", std::string(240, ' ') + "Deep"},
        {"deeper", 200, "Deep", std::string(255, ' ')},
        {"deepest", 65535, k150, std::string(255, ' ')},
    };
    for (const Case &c : cases) {
        char *psz = BuildIndexLine(c.level, c.keyword.c_str());
        EXPECT_EQ(std::string(psz), c.expect) << c.label;
        MemFree(psz);
    }
}

// ---------------------------------------------------------------------------------------------
// The dialog in the running program (Locate > Keywords).

using dialogs::InDir;
using dialogs::SmallDigest;
using dialogs::WriteDigest;

const char kKeywords[] = "Alt-L\n\"K\"\n";

// The rows of the list area IDXLIST (column 7, rows 5 to 20, 65 wide), trailing blanks cut.
std::vector<std::string> ListRows(const scenario::Screen &s) {
    std::vector<std::string> rows;
    for (int y = 5; y <= 20; y++) {
        std::string str = s.Text(7, y, 65);
        rows.push_back(str.substr(0, str.find_last_not_of(' ') + 1));
    }
    return rows;
}

TEST(KeywordsDialog, IndentedList) {
    scenario::TempDir dir;
    WriteDigest(dir, "K.TVD",
                SmallDigest("Keywords", "My Title",
                            {{0, "alpha", 1}, {1, "beta", 2}, {3, "gamma", 4}, {0, "delta", 4}}));
    auto r = scenario::Run(std::string(kKeywords) + "screen\nEsc\nAlt-X\n",
                           InDir(dir.Path(), {}, {"K.TVD"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    const scenario::Screen &s = r.screens[0];
    EXPECT_EQ(s.Text(33, 3, 12), "[ Keywords ]") << s.Dump();
    auto rows = ListRows(s);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 5),
              (std::vector<std::string>{"alpha  (Chapter One)", "  beta  (Section A)",
                                        "      gamma  (Chapter Two)", "delta  (Chapter Two)", ""}));
    // The filter field above the list, empty.
    EXPECT_EQ(s.Text(8, 4, 6), "Find: ");
    EXPECT_EQ(s.Text(8, 21, 8), "[Cancel]");
}

TEST(KeywordsDialog, NoKeywordsGivesAnEmptyListThatEscCloses) {
    scenario::TempDir dir;
    WriteDigest(dir, "K.TVD", SmallDigest("No keywords"));
    for (const char *pszKey : {"Esc", "Enter"}) {
        auto r = scenario::Run(
            std::string("Down\nscreen\n") + kKeywords + "screen\n" + pszKey + "\nscreen\nAlt-X\n",
            InDir(dir.Path(), {}, {"K.TVD"}));
        ASSERT_EQ(r.iExit, 0) << r.strErr;
        ASSERT_GE(r.screens.size(), 3u);
        EXPECT_TRUE(r.screens[1].Contains("[ Keywords ]")) << r.screens[1].Dump();
        for (const std::string &row : ListRows(r.screens[1])) EXPECT_EQ(row, "") << pszKey;
        // Closed, with the contents and their cursor as before.
        EXPECT_EQ(dialogs::Rows(r.screens[2]), dialogs::Rows(r.screens[0])) << pszKey;
    }
}

TEST(KeywordsDialog, LongKeywordsAreCutAndALargeIndexShowsEveryKeyword) {
    scenario::TempDir dir;
    std::vector<tvd::Keyword> keywords;
    keywords.push_back({0, std::string(120, 'L'), 1});
    for (int i = 1; i < 1005; i++) keywords.push_back({0, "kw" + std::to_string(i), 4});
    WriteDigest(dir, "K.TVD", SmallDigest("Big index", "My Title", keywords));
    auto r = scenario::Run(std::string(kKeywords) + "screen\nEnd\nscreen\nEsc\nAlt-X\n",
                           InDir(dir.Path(), {}, {"K.TVD"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 2u);
    // No format message: the long keyword is read whole and shown cut.
    EXPECT_FALSE(r.screens[0].Contains("not in the correct format")) << r.screens[0].Dump();
    EXPECT_FALSE(r.screens[0].Contains("damaged")) << r.screens[0].Dump();
    EXPECT_EQ(r.screens[0].Text(7, 5, 64), std::string(64, 'L'));
    // The last line listed is the last keyword, kw1004, on the last data row.
    const scenario::Screen &s = r.screens[1];
    EXPECT_EQ(s.Text(7, 19, 6), "kw1004") << s.Dump();
}

TEST(KeywordsDialog, ChosenKeywordUnderCollapsedHeadingsOpensItsText) {
    scenario::TempDir dir;
    WriteDigest(dir, "K.TVD",
                SmallDigest("Keywords", "My Title", {{0, "alpha", 4}, {1, "beta", 2}}));
    auto r = scenario::Run(std::string(kKeywords) + "Down\nEnter\nscreen\nEsc\nscreen\nAlt-X\n",
                           InDir(dir.Path(), {}, {"K.TVD"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 2u);
    // Section A lies under the collapsed Chapter One; its text opens all the same ...
    EXPECT_TRUE(r.screens[0].Contains("Text of section A.")) << r.screens[0].Dump();
    // ... and on return the contents show it, with the cursor on it.
    const scenario::Screen &s = r.screens[1];
    int y = s.FindRow("Section A");
    ASSERT_NE(y, -1) << s.Dump();
    int x = (int)s.Row(y).find("Section A");
    EXPECT_EQ(s.Attr(x, y), 0x1F) << s.Dump();   // the Contents Cursor colour
}

TEST(KeywordsDialog, KeypadEnterChoosesLikeEnter) {
    scenario::TempDir dir;
    WriteDigest(dir, "K.TVD",
                SmallDigest("Keywords", "My Title", {{0, "alpha", 4}, {1, "beta", 2}}));
    auto r = scenario::Run(std::string(kKeywords) + "Down\nKP-Enter\nscreen\nAlt-X\n",
                           InDir(dir.Path(), {}, {"K.TVD"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_FALSE(r.screens.empty());
    EXPECT_TRUE(r.screens[0].Contains("Text of section A.")) << r.screens[0].Dump();
    EXPECT_EQ(r.screens[0].cBeeps, 0u);
}

TEST(KeywordsDialog, KeywordLeadingOutsideTheDigestOpensNothing) {
    scenario::TempDir dir;
    WriteDigest(dir, "K.TVD",
                SmallDigest("Keywords", "My Title", {{0, "nowhere", 999}, {0, "minus", -5}}));
    for (const char *pszMove : {"", "Down\n"}) {
        auto r =
            scenario::Run(std::string("screen\n") + kKeywords + pszMove + "Enter\nscreen\nAlt-X\n",
                          InDir(dir.Path(), {}, {"K.TVD"}));
        ASSERT_EQ(r.iExit, 0) << r.strErr;
        ASSERT_GE(r.screens.size(), 2u);
        EXPECT_EQ(dialogs::Rows(r.screens[1]), dialogs::Rows(r.screens[0]));
        EXPECT_GE(r.screens[1].cBeeps, r.screens[0].cBeeps + 1);
    }
}

// A keyword may lead to a paragraph: the text of the heading that holds it opens with that
// paragraph on top. One that leads to a heading without text puts the contents cursor on it,
// under a collapsed heading too; one that leads to the title opens nothing and beeps.
TEST(KeywordsDialog, TargetParagraphOrHeadingWithoutText) {
    scenario::TempDir dir;
    tvd::Digest d;
    d.header = {"Targets"};
    d.entries = {tvd::Title("My Title"), tvd::Heading(0, "Chapter One", "c1", 0x04 | 0x01),
                 tvd::Heading(1, "Bare section", "bare", 0),
                 tvd::Heading(0, "Long chapter", "lc", 0x02)};
    for (int i = 0; i < 30; i++)
        d.entries.push_back(
            tvd::Paragraph("Paragraph [" + std::to_string(i) + "] of the long chapter."));
    d.entries.push_back(tvd::Heading(0, "Last", "last", 0x02));
    d.entries.push_back(tvd::Paragraph("End."));
    d.keywords = {{0, "para", 4 + 20}, {0, "bare", 2}, {0, "title", 0}};
    WriteDigest(dir, "K.TVD", d);

    auto para = scenario::Run(std::string(kKeywords) + "Enter\nscreen\nAlt-X\n",
                              InDir(dir.Path(), {}, {"K.TVD"}));
    ASSERT_EQ(para.iExit, 0) << para.strErr;
    ASSERT_FALSE(para.screens.empty());
    const scenario::Screen &text = para.screens[0];
    int y20 = text.FindRow("Paragraph [20]");
    ASSERT_NE(y20, -1) << text.Dump();
    EXPECT_EQ(text.FindRow("Paragraph [19]"), -1) << "the paragraph is the top line" << text.Dump();
    EXPECT_EQ(text.FindRow("Paragraph [21]"), y20 + 2) << text.Dump();
    EXPECT_TRUE(text.Contains("Long chapter")) << "the title line names the heading";
    EXPECT_EQ(text.cBeeps, 0u);

    auto bare = scenario::Run(std::string(kKeywords) + "Down\nEnter\nscreen\nAlt-X\n",
                              InDir(dir.Path(), {}, {"K.TVD"}));
    ASSERT_EQ(bare.iExit, 0) << bare.strErr;
    ASSERT_FALSE(bare.screens.empty());
    const scenario::Screen &s = bare.screens[0];
    int y = s.FindRow("Bare section");
    ASSERT_NE(y, -1) << s.Dump();
    int x = (int)s.Row(y).find("Bare section");
    EXPECT_EQ(s.Attr(x, y), 0x1F) << s.Dump();   // the Contents Cursor colour
    EXPECT_EQ(s.cBeeps, 0u);

    auto title =
        scenario::Run(std::string("screen\n") + kKeywords + "Down\nDown\nEnter\nscreen\nAlt-X\n",
                      InDir(dir.Path(), {}, {"K.TVD"}));
    ASSERT_EQ(title.iExit, 0) << title.strErr;
    ASSERT_GE(title.screens.size(), 2u);
    EXPECT_EQ(dialogs::Rows(title.screens[1]), dialogs::Rows(title.screens[0]));
    EXPECT_EQ(title.screens[1].cBeeps, title.screens[0].cBeeps + 1);
}

}   // namespace
