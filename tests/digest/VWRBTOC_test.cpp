// The contents lines: building them, expand and collapse, revealing a heading, the title.
#include "VWRBTOC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VWRLINSP.h"
#include "loaded_digest.h"
#include "memalloc.h"
#include "workpool.h"

using tvd::Heading;
using tvd::Paragraph;
using tvd::Title;

namespace {

const std::string UP = "\x1E", DOWN = "\x1F";
const uint16_t kFoundAttr = 123;   // the colour the caller gives found headings

// The contents arrays, large enough for any digest's headings.
class ContentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        lines_.assign(MAX_LIST_LINES, nullptr);
        groups_.assign(MAX_LIST_LINES, nullptr);
    }
    void TearDown() override {
        for (int16_t j = 0; j < cLines_; j++) MemFree(lines_[j]);
        FreeSpecialGroups(groups_.data(), MAX_LIST_LINES);
    }

    std::vector<std::string> Build(LoadedDigest &d, int16_t maxLines = MAX_LIST_LINES,
                                   int16_t cbHeading = 81) {
        EXPECT_EQ(BuildContents(d.digest(), d.file(), lines_.data(), groups_.data(), maxLines,
                                &cLines_, cbHeading, szHeading_, kFoundAttr),
                  0);
        std::vector<std::string> out;
        for (int16_t j = 0; j < cLines_; j++) out.push_back(lines_[j]);
        return out;
    }
    std::vector<int16_t> Map(LoadedDigest &d, int c) {
        return std::vector<int16_t>(d.digest()->pHeadMap, d.digest()->pHeadMap + c);
    }

    std::vector<char *> lines_;
    std::vector<lnspig *> groups_;
    int16_t cLines_ = 0;
    char szHeading_[81] = {};
};

// 0 title  1 Alpha(0,+)  2 A1(1,collapsed)  3 A1a(2)  4 A2(1)  5 Beta(0,collapsed)  6 B1(1)
// 7 Hid(0,hidden)  8 Hid1(1)  9 Gamma(0,found)  10 paragraph  11 G1(1)  12 unknown type
std::vector<tvd::Entry> Tree() {
    tvd::Entry unknown = Heading(0, "unknown", "u");
    unknown.type = 7;
    return {Title("My digest"),
            Heading(0, "Alpha", "alpha", HDFLAG_SUBHEADS),
            Heading(1, "A1", "a1", HDFLAG_SUBHEADS | HDFLAG_COLLAPSED),
            Heading(2, "A1a", "a1a"),
            Heading(1, "A2 has the longest line", "a2"),
            Heading(0, "Beta", "beta", HDFLAG_SUBHEADS | HDFLAG_COLLAPSED),
            Heading(1, "B1", "b1"),
            Heading(0, "Hid", "hid", HDFLAG_HIDDEN | HDFLAG_SUBHEADS),
            Heading(1, "Hid1", "hid1"),
            Heading(0, "Gamma", "gamma", HDFLAG_SUBHEADS | HDFLAG_FOUND | HDFLAG_TEXT),
            Paragraph("text of Gamma"),
            Heading(1, "G1", "g1"),
            unknown};
}

TEST_F(ContentsTest, ListsTheVisibleHeadingsIndentedWithTheirMarkers) {
    LoadedDigest d(Tree());
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(Build(d), (std::vector<std::string>{UP + " Alpha", "  " + DOWN + " A1",
                                                  "    A2 has the longest line", DOWN + " Beta",
                                                  UP + " Gamma", "    G1"}));
    EXPECT_EQ(Map(d, 13), (std::vector<int16_t>{1, 2, 4, 5, 9, 11, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(d.digest()->uscbWidestHeadLine, 27);
    for (int16_t j = 0; j < cLines_; j++) {
        if (j != 4) {
            EXPECT_EQ(groups_[j], nullptr) << j;
            continue;
        }
        ASSERT_NE(groups_[j], nullptr);
        EXPECT_EQ(groups_[j]->cItems, 1);
        EXPECT_EQ(groups_[j]->liLineFirstLink, 0);
        const lnspi &it = groups_[j]->aItems[0];
        EXPECT_EQ(it.ulKind, (uint32_t)LNSI_FOUND_HEADING);
        EXPECT_EQ(it.iColumn, 0);
        EXPECT_EQ(it.cbItem, LNSI_WHOLE_WIDTH);
        EXPECT_EQ(it.usAttr, kFoundAttr);
    }
    EXPECT_STREQ(szHeading_, "CONTENTS - My digest");
    EXPECT_STREQ(GetDigestTitle(d.digest()), "My digest");
    EXPECT_STREQ(GetDigestTitle(nullptr), "");
    EXPECT_EQ(d.digest()->cContentsLinesBuilt, 6);
    EXPECT_EQ(ContentsLineEntry(d.digest(), 4), 9);
    EXPECT_EQ(ContentsLineEntry(d.digest(), 6), -1);   // past the last line built
    EXPECT_EQ(ContentsLineEntry(d.digest(), -1), -1);
    EXPECT_EQ(ContentsLineEntry(nullptr, 0), -1);
    EXPECT_EQ(FindContentsLine(d.digest(), 9), 4);
    EXPECT_EQ(FindContentsLine(d.digest(), 3), -1);   // under a collapsed heading
    EXPECT_EQ(FindContentsLine(d.digest(), 0), -1);   // the title: also not listed
    EXPECT_EQ(FindContentsLine(nullptr, 9), -1);
}

TEST_F(ContentsTest, ExpandAndCollapseChangeWhatTheNextBuildLists) {
    LoadedDigest d(Tree());
    ASSERT_TRUE(d.ok());
    Build(d);
    // A section is the heading of the cursor line, as the viewer hands it in.
    struct {
        int16_t op, iCurLine;
        std::vector<std::string> lines;
    } steps[] = {
        {EXPCOL_COLLAPSEALL, 0, {DOWN + " Alpha", DOWN + " Beta", DOWN + " Gamma"}},
        {EXPCOL_EXPANDSECTION,
         1,
         {DOWN + " Alpha", UP + " Beta", "    B1", "    Hid1", DOWN + " Gamma"}},
        {EXPCOL_COLLAPSESECTION, 1, {DOWN + " Alpha", DOWN + " Beta", DOWN + " Gamma"}},
        {EXPCOL_EXPANDSECTION, 2, {DOWN + " Alpha", DOWN + " Beta", UP + " Gamma", "    G1"}},
        {EXPCOL_EXPANDSECTION, 3, {DOWN + " Alpha", DOWN + " Beta", UP + " Gamma", "    G1"}},
        {0, 0, {DOWN + " Alpha", DOWN + " Beta", UP + " Gamma", "    G1"}},
        {5, 0, {DOWN + " Alpha", DOWN + " Beta", UP + " Gamma", "    G1"}},
        {EXPCOL_EXPANDALL,
         0,
         {UP + " Alpha", "  " + UP + " A1", "      A1a", "    A2 has the longest line",
          UP + " Beta", "    B1", "    Hid1", UP + " Gamma", "    G1"}},
    };
    for (const auto &s : steps) {
        EXPECT_EQ(ExpandCollapse(s.op, d.digest(), ContentsLineEntry(d.digest(), s.iCurLine)), 0);
        EXPECT_EQ(Build(d), s.lines) << "operation " << s.op << " on line " << s.iCurLine;
    }
    // Only heading entries change, whatever the section names.
    EXPECT_EQ(d.flags(12) & HDFLAG_COLLAPSED, 0u);
    ExpandCollapse(EXPCOL_COLLAPSEALL, d.digest(), -1);
    EXPECT_EQ(d.flags(10) & HDFLAG_COLLAPSED, 0u);
    EXPECT_EQ(d.flags(12) & HDFLAG_COLLAPSED, 0u);
    for (int32_t li : {10, 12, -1, 13, 40000}) {
        ExpandCollapse(EXPCOL_COLLAPSESECTION, d.digest(), li);
        EXPECT_EQ(d.flags(10) & HDFLAG_COLLAPSED, 0u) << li;
        EXPECT_EQ(d.flags(12) & HDFLAG_COLLAPSED, 0u) << li;
    }
}

TEST_F(ContentsTest, SectionCommandsOnAnEmptyContentsChangeNothing) {
    tvd::Entry hidden = Heading(0, "only", "o", HDFLAG_HIDDEN | HDFLAG_SUBHEADS);
    LoadedDigest d({hidden, Paragraph("text")});
    ASSERT_TRUE(d.ok());
    EXPECT_TRUE(Build(d).empty());
    ExpandCollapse(EXPCOL_COLLAPSESECTION, d.digest(), ContentsLineEntry(d.digest(), 0));
    EXPECT_EQ(d.flags(0), (uint32_t)(HDFLAG_HIDDEN | HDFLAG_SUBHEADS));
}

TEST_F(ContentsTest, RevealExpandsTheLineOfAncestorsOnly) {
    const uint32_t C = HDFLAG_COLLAPSED | HDFLAG_SUBHEADS;
    // 0 G(0)  1 S(1, an earlier sibling of the parent)  2 S1(2)  3 P(1)  4 X(2)  5 X1(3)
    LoadedDigest d({Heading(0, "G", "g", C), Heading(1, "S", "s", C), Heading(2, "S1", "s1"),
                    Heading(1, "P", "p", C), Heading(2, "X", "x", C), Heading(3, "X1", "x1")});
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(Build(d), (std::vector<std::string>{DOWN + " G"}));
    EXPECT_EQ(FindContentsLine(d.digest(), 4), -1);
    RevealHeading(d.digest(), 4);
    for (int i : {0, 3, 4}) EXPECT_EQ(d.flags(i), (uint32_t)HDFLAG_SUBHEADS) << i;
    EXPECT_EQ(d.flags(1), C);
    EXPECT_EQ(Build(d), (std::vector<std::string>{UP + " G", "  " + DOWN + " S", "  " + UP + " P",
                                                  "    " + UP + " X", "        X1"}));
    EXPECT_EQ(FindContentsLine(d.digest(), 4), 3);
}

TEST_F(ContentsTest, ListsEveryHeadingUpToWhatTheArraysHold) {
    std::vector<tvd::Entry> entries{Title("Many")};
    for (int i = 0; i < 5000; i++)
        entries.push_back(Heading(0, "H" + std::to_string(i), "h" + std::to_string(i),
                                  i == 4100 ? (uint32_t)HDFLAG_FOUND : 0u));
    entries.push_back(Paragraph("not a line"));
    LoadedDigest d(entries);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(ContentsLinesMost(d.digest()), 5000);
    EXPECT_EQ(Build(d, 10).size(), 10u);
    std::vector<std::string> lines = Build(d, ContentsLinesMost(d.digest()));
    ASSERT_EQ(lines.size(), 5000u);
    EXPECT_EQ(lines[999], "  H999");
    EXPECT_EQ(lines.back(), "  H4999");
    EXPECT_EQ(d.digest()->pHeadMap[4999], 5000);
    EXPECT_EQ(ContentsLineEntry(d.digest(), 4999), 5000);
    EXPECT_EQ(FindContentsLine(d.digest(), 4101), 4100);
    ASSERT_NE(groups_[4100], nullptr) << "the found heading is marked";
    EXPECT_EQ(groups_[4100]->aItems[0].usAttr, kFoundAttr);
    EXPECT_EQ(groups_[4101], nullptr);
}

TEST(ContentsLinesMost, CountsTheHeadingsAndIsNeverZero) {
    LoadedDigest none({Title("Only a title")});
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(ContentsLinesMost(none.digest()), 1);
    LoadedDigest some({Title("T"), Heading(0, "A", "a"), Paragraph("p"), Heading(1, "B", "b"),
                       Heading(0, "C", "c", HDFLAG_HIDDEN)});
    ASSERT_TRUE(some.ok());
    EXPECT_EQ(ContentsLinesMost(some.digest()), 3);
}

// The line count of a build and the digest title belong to each digest: a digest loaded
// later has neither until it is built, and building it leaves the first one's as they were.
TEST_F(ContentsTest, EachDigestKeepsItsOwnBuild) {
    LoadedDigest first({Title("First"), Heading(0, "A", "a"), Heading(0, "B", "b")});
    LoadedDigest second({Title("Second"), Heading(0, "C", "c")});
    ASSERT_TRUE(first.ok() && second.ok());
    Build(first);
    EXPECT_EQ(FindContentsLine(first.digest(), 2), 1);
    EXPECT_EQ(FindContentsLine(second.digest(), 1), -1) << "not built yet";
    EXPECT_STREQ(GetDigestTitle(second.digest()), "");
    Build(second);   // frees the lines of the first build
    EXPECT_EQ(FindContentsLine(second.digest(), 1), 0);
    EXPECT_EQ(FindContentsLine(first.digest(), 2), 1);
    EXPECT_STREQ(GetDigestTitle(first.digest()), "First");
    EXPECT_STREQ(GetDigestTitle(second.digest()), "Second");
}

// A rebuild takes the texts of the headings the last build of the same digest listed, and
// reads the others: a listed heading whose record has gone bad since keeps its text, one that
// is listed for the first time shows the damage.
TEST_F(ContentsTest, ARebuildReadsOnlyTheHeadingsItDidNotListBefore) {
    LoadedDigest first(Tree());
    LoadedDigest second({Title("Second"), Heading(0, "C", "c")});
    ASSERT_TRUE(first.ok() && second.ok());
    const std::vector<std::string> built = Build(first);
    Build(second);                  // the lines of the array are the second digest's now
    first.entry(1).loffText = -1;   // Alpha, listed by the first build
    first.entry(3).loffText = -1;   // A1a, under the collapsed A1
    ExpandCollapse(EXPCOL_EXPANDSECTION, first.digest(), 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Build(first),
              (std::vector<std::string>{UP + " Alpha", "  " + UP + " A1", "      (damaged heading)",
                                        "    A2 has the longest line", DOWN + " Beta",
                                        UP + " Gamma", "    G1"}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(szDigestDamageMessage) + "\n");
    ExpandCollapse(EXPCOL_COLLAPSESECTION, first.digest(), 2);
    EXPECT_EQ(Build(first), built) << "the texts kept are those of the headings listed";
    EXPECT_EQ(Build(second), std::vector<std::string>{"  C"});
}

struct TitleCase {
    const char *name;
    std::vector<tvd::Entry> entries;
    int16_t cbHeading;
    std::string heading;
    std::string digestTitle;
};

class ContentsTitleTest : public ContentsTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(ContentsTitleTest, JoinsAndCutsTheDigestTitle) {
    const TitleCase &c = GetParam();
    LoadedDigest d(c.entries);
    ASSERT_TRUE(d.ok());
    SetDigestTitle(d.digest(), "left over");
    Build(d, MAX_LIST_LINES, c.cbHeading);
    EXPECT_EQ(szHeading_, c.heading);
    EXPECT_EQ(GetDigestTitle(d.digest()), c.digestTitle);
}

std::string Long(int n) {
    std::string s;
    for (int i = 0; i < n; i++) s.push_back((char)('a' + i % 26));
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Titles, ContentsTitleTest,
    ::testing::Values(
        TitleCase{"Hundred",
                  {Title(Long(100)), Heading(0, "H", "h")},
                  81,
                  "CONTENTS - " + Long(69),
                  Long(80)},
        TitleCase{"None", {Heading(0, "H", "h")}, 81, "CONTENTS", ""},
        TitleCase{"Empty", {Title(""), Heading(0, "H", "h")}, 81, "CONTENTS", ""},
        TitleCase{"SmallestBuffer", {Title("Title")}, 13, "CONTENTS - T", "Title"},
        TitleCase{
            "AfterHeadings", {Heading(0, "H", "h"), Title("Late")}, 81, "CONTENTS - Late", "Late"}),
    [](const ::testing::TestParamInfo<TitleCase> &info) { return info.param.name; });

// The group it replaces is freed; the sanitizer build's leak check fails the program if not.
TEST_F(ContentsTest, HighlightReplacesAGroupAlreadyThere) {
    HighlightFoundHeading(3, groups_.data(), 7);
    HighlightFoundHeading(3, groups_.data(), kFoundAttr);
    ASSERT_NE(groups_[3], nullptr);
    EXPECT_EQ(groups_[3]->cItems, 1);
    EXPECT_EQ(groups_[3]->aItems[0].ulKind, (uint32_t)LNSI_FOUND_HEADING);
    EXPECT_EQ(groups_[3]->aItems[0].usAttr, kFoundAttr);
}

}   // namespace

// A heading longer than its buffer is not damage: its line shows the first 254 characters,
// and so does a long digest title before it is cut. A heading whose record cannot be read is
// listed as damaged, not as a blank line, and the headings after it are still listed.
TEST_F(ContentsTest, LongHeadingIsCutAndUnreadableHeadingSaysSo) {
    const std::string lng(300, 'h');
    LoadedDigest d({Title(std::string(300, 't')), Heading(0, lng, "long"),
                    Heading(0, "Lost", "lost"), Heading(0, "After", "after")});
    ASSERT_TRUE(d.ok());
    d.entry(2).loffText = -1;   // a position before the text area: the record is damaged
    testing::internal::CaptureStderr();
    EXPECT_EQ(Build(d), (std::vector<std::string>{"  " + lng.substr(0, 254), "  (damaged heading)",
                                                  "  After"}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(szDigestDamageMessage) + "\n")
        << "the cut heading is not reported, the damaged one is, once";
    EXPECT_EQ(d.digest()->uscbWidestHeadLine, 256);
    EXPECT_EQ(std::string(GetDigestTitle(d.digest())), std::string(DIGEST_TITLE_MAX, 't'));
}

// The contents of a digest of many headings, whose texts are read ahead on the process's
// workers: every line as one read after the other gives it (long headings cut, damaged ones
// saying so, the headings under a collapsed one left out, then read when it opens), the damage
// reported once, on the calling thread, and the workers made by then.
TEST_F(ContentsTest, ManyHeadingsReadAheadGiveTheLinesOfOneReadAfterTheOther) {
    std::vector<tvd::Entry> entries = {Title("Many")};
    std::vector<std::string> expect, expectOpened;
    const int cHeadings = 3000;
    for (int i = 0; i < cHeadings; i++) {
        std::string text = "Heading " + std::to_string(i);
        if (i % 97 == 5) text += std::string(300, 'x');
        bool fSection = i % 500 == 10, fUnder = i % 500 > 10 && i % 500 <= 20;
        uint32_t ulFlags = fSection ? HDFLAG_SUBHEADS | HDFLAG_COLLAPSED : 0;
        entries.push_back(Heading(fUnder ? 1 : 0, text, "h" + std::to_string(i), ulFlags));
        std::string line = (fUnder ? "    " : "  ") + text.substr(0, 254);
        if (i % 211 == 3) line = (fUnder ? "    " : "  ") + std::string("(damaged heading)");
        if (fSection) line[0] = DOWN[0];
        if (!fUnder) expect.push_back(line);
        if (fSection && i == 10) line[0] = UP[0];
        if (!fUnder || (i > 10 && i <= 20)) expectOpened.push_back(line);
    }
    LoadedDigest d(entries);
    ASSERT_TRUE(d.ok());
    for (int i = 3; i < cHeadings; i += 211) d.entry(1 + i).loffText = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Build(d), expect);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(szDigestDamageMessage) + "\n");
    if (WorkPoolSize() > 1) {
        EXPECT_GT(WorkPoolThreads(), 0) << "the texts were read by workers";
    }
    ExpandCollapse(EXPCOL_EXPANDSECTION, d.digest(), 1 + 10);
    EXPECT_EQ(Build(d), expectOpened);
}
