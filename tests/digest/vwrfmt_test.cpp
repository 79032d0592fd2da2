// The formatter: wrapping paragraphs into body lines and the special items of each line.
#include "vwrfmt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VWRLINSP.h"
#include "loaded_digest.h"
#include "memalloc.h"

using tvd::Heading;
using tvd::Link;
using tvd::Paragraph;

namespace {

// One special item of a line, copied out of an lnspi so that it outlives the group it came from.
// Columns count from 1 for the first text character, because every body line starts with a blank
// at column 0.
struct Item {
    uint32_t ulKind;
    int iColumn;
    int cbItem;
    int usAttr;
    std::string target;
    bool operator==(const Item &o) const {
        return ulKind == o.ulKind && iColumn == o.iColumn && cbItem == o.cbItem &&
               usAttr == o.usAttr && target == o.target;
    }
};
// Found by googletest through argument lookup, so that a failed comparison of item lists prints
// kind, column, length, colour and target instead of raw bytes.
std::ostream &operator<<(std::ostream &os, const Item &it) {
    return os << "{kind " << it.ulKind << " col " << it.iColumn << " cb " << it.cbItem << " attr "
              << it.usAttr << " '" << it.target << "'}";
}

// What one call of Format gives back. The starting values differ from what the tests expect of a
// good run, so an output the formatter leaves unset shows up: it reports a missing selected line
// as -1, for example, not as -2.
struct Formatted {
    int16_t result = -1;
    std::vector<std::string> lines;
    std::vector<std::vector<Item>> items;   // per line; empty: no group
    std::vector<int32_t> firstLink;         // per line; -2: no group
    uint16_t cxWidest = 0;
    int16_t iSelectedLinkLine = -2;
};

// The colours the items are drawn in, as the caller hands them to the formatter.
const uint16_t kFoundAttr = 123, kLinkAttr = 209, kSelectedAttr = 5;

// An expected hit. Its target stays empty, as Format leaves the target of every item that is not a
// link.
Item Found(int col, int cb) { return {LNSI_FOUND_TEXT, col, cb, kFoundAttr, ""}; }
// An expected link. Selection shows only in the colour; kind, column and length stay the same.
Item LinkItem(int col, int cb, const std::string &target, bool fSelected) {
    return {LNSI_LINK, col, cb, fSelected ? kSelectedAttr : kLinkAttr, target};
}

// Each test formats with its own search string, case option and selected link: the formatter
// reads nothing but its arguments.
class FormatterTest : public ::testing::Test {
protected:
    std::string search_;
    int16_t fCaseSensitive_ = 0;
    // Passed by address, so it is input and output at once: -1 lets the formatter choose the first
    // link of the text, and the chosen number stays here for the next Format call in the same
    // test.
    int32_t liSelectedLink_ = -1;

    // Formats the text item of heading iHeading of a digest made of entries.
    Formatted Format(const std::vector<tvd::Entry> &entries, int iHeading = 0) {
        // The strings and items are copied into this result before the formatter's own memory is
        // released at the end, so a test may keep and compare several results.
        Formatted out;
        LoadedDigest digest(entries);
        EXPECT_TRUE(digest.ok());
        if (!digest.ok()) return out;
        // Both arrays start out as null pointers so that the loop below can tell entries the
        // formatter has filled from those beyond its count.
        std::vector<char *> lines(MAX_BODY_LINES, nullptr);
        std::vector<lnspig *> groups(MAX_BODY_LINES, nullptr);
        std::vector<char> textItem(10001);
        int16_t cLines = -1;
        // Holds only a pointer into search_, which is good here because the string does not change
        // before the call returns.
        const fmtmarks marks = {search_.c_str(), fCaseSensitive_, kFoundAttr, kLinkAttr,
                                kSelectedAttr};
        out.result =
            FormatTextItem(digest.file(), digest.digest(), iHeading, textItem.data(),
                           (uint16_t)textItem.size(), lines.data(), &cLines, groups.data(),
                           &out.cxWidest, &out.iSelectedLinkLine, &marks, &liSelectedLink_);
        // Runs over the whole arrays, not just the reported lines, to catch anything stored past
        // the count.
        for (int i = 0; i < MAX_BODY_LINES; i++) {
            if (i >= cLines) {
                EXPECT_EQ(lines[i], nullptr) << "line " << i << " beyond the count";
                EXPECT_EQ(groups[i], nullptr) << "group " << i << " beyond the count";
                continue;
            }
            EXPECT_NE(lines[i], nullptr);
            out.lines.push_back(lines[i] ? lines[i] : "<null>");
            std::vector<Item> items;
            int32_t liFirst = -2;
            // A line without hits or links has no group. It then keeps an empty item list and -2,
            // while a group with hits alone reports -1 as its first link.
            if (lnspig *g = groups[i]) {
                EXPECT_EQ(g->lReserved, 0);
                liFirst = g->liLineFirstLink;
                for (int k = 0; k < g->cItems; k++) {
                    // The target is read for links only; a hit gets the empty string that Found
                    // expects.
                    const lnspi &it = g->aItems[k];
                    items.push_back({it.ulKind, it.iColumn, it.cbItem, it.usAttr,
                                     it.ulKind == LNSI_LINK ? it.szTargetId : ""});
                }
                EXPECT_FALSE(items.empty()) << "a group without items on line " << i;
            }
            out.items.push_back(items);
            out.firstLink.push_back(liFirst);
            // Each line is an allocation of its own that the caller must free. The groups go
            // separately, in one call after the loop.
            if (lines[i]) MemFree(lines[i]);
        }
        FreeSpecialGroups(groups.data(), MAX_BODY_LINES);
        return out;
    }
};

// Puts the blank of column 0 in front of a line text. The expected widths leave it out: 75
// characters of text give a width of 75 although the stored string has 76.
std::string Body(const std::string &text) { return " " + text; }

// ---------------------------------------------------------------------------------------------
// Wrapping of one paragraph, without links or search.

struct WrapCase {
    // Also the suffix of the googletest name, so it must be unique and made of letters and digits,
    // without blanks.
    const char *name;
    std::string paragraph;
    std::vector<std::string> lines;   // line texts, without the leading blank
    uint16_t cxWidest;
};

// Takes Format from the fixture and adds the parameter, so that one test body serves every
// wrapping case.
class WrapTest : public FormatterTest, public ::testing::WithParamInterface<WrapCase> {};

// Each case also expects FMT_COMPLETE, no selected line and no items, since no search string is
// set and the paragraphs carry no links.
TEST_P(WrapTest, GivesTheLinesAndWidth) {
    const WrapCase &c = GetParam();
    Formatted f = Format({Heading(0, "H", "h", HDFLAG_TEXT), Paragraph(c.paragraph)});
    std::vector<std::string> expected;
    for (const std::string &s : c.lines) expected.push_back(Body(s));
    EXPECT_EQ(f.lines, expected);
    EXPECT_EQ(f.cxWidest, c.cxWidest);
    EXPECT_EQ(f.result, FMT_COMPLETE);
    EXPECT_EQ(f.iSelectedLinkLine, -1);
    for (const auto &items : f.items) EXPECT_TRUE(items.empty());
}

// Built around the room of 75 characters: x75 fills a line exactly, x100 needs a cut inside the
// word (75 and 25), and a70 leaves too little room for a following word of ten letters.
const std::string x75(75, 'x'), x25(25, 'x'), x100(100, 'x'), a70(70, 'a');

// In the cases a paragraph's last line ends with a blank if there is room, so ten characters give
// width 11, while a full line of 75 gets none. The empty string at the end of each list is the
// line that follows every paragraph. At a cut after 75 characters a single blank is dropped from
// the next line, but two blanks are both kept.
INSTANTIATE_TEST_SUITE_P(
    Paragraphs, WrapTest,
    ::testing::Values(
        WrapCase{"Exactly75", x75, {x75, ""}, 75},
        WrapCase{"TenCharacters", "abcdefghij", {"abcdefghij ", ""}, 11},
        WrapCase{"Empty", "", {"", ""}, 0},
        WrapCase{"LineFeed", "abc\ndef", {"abc ", "def ", ""}, 4},
        WrapCase{"LongWordThenLineFeed", x100 + "\ndef", {x75, x25 + " ", "def ", ""}, 75},
        WrapCase{"TwoLineFeeds", "abc\n\ndef", {"abc ", "", "def ", ""}, 4},
        WrapCase{"WordLongerThanTheLine",
                 std::string(80, 'y') + " end",
                 {std::string(75, 'y'), "yyyyy end ", ""},
                 75},
        WrapCase{"BreakAfterTheLastBlank", a70 + " bbbbbbbbbb", {a70 + " ", "bbbbbbbbbb ", ""}, 71},
        WrapCase{"BlankAtCharacter76IsDropped", x75 + " bcd", {x75, "bcd ", ""}, 75},
        WrapCase{"TwoBlanksAtCharacter76AreKept", x75 + "  bcd", {x75, "  bcd ", ""}, 75},
        WrapCase{"OneLeadingBlankDropped", " abc", {"abc ", ""}, 4},
        WrapCase{"TwoLeadingBlanksKept", "  abc", {"  abc ", ""}, 6},
        WrapCase{"LeadingTabDropped", "\tabc", {"abc ", ""}, 4}),
    [](const ::testing::TestParamInfo<WrapCase> &info) { return info.param.name; });

// The text of a heading runs up to the next heading: two paragraphs give four lines, and "other"
// under the second heading must not appear.
TEST_F(FormatterTest, LaterParagraphsFollowEachWithAnEmptyLine) {
    Formatted f = Format({Heading(0, "H", "h", HDFLAG_TEXT), Paragraph("one"), Paragraph("two"),
                          Heading(0, "I", "i", HDFLAG_TEXT), Paragraph("other")});
    EXPECT_EQ(f.lines, (std::vector<std::string>{" one ", " ", " two ", " "}));
}

struct ItemCase {
    const char *name;
    std::vector<tvd::Entry> entries;
    // Index into entries, counting paragraphs too: in the case LastEntry, 2 means the heading B
    // behind A and its paragraph.
    int iHeading;
    std::vector<std::string> lines;   // body lines; empty: not compared
};

class NoParagraphTest : public FormatterTest, public ::testing::WithParamInterface<ItemCase> {};

// A heading with no paragraph of its own still yields two lines, each just the leading blank. The
// selection must stay at -1 even where the next heading's paragraph has a link, since that link
// belongs to another text.
TEST_P(NoParagraphTest, GivesTwoEmptyLines) {
    const ItemCase &c = GetParam();
    Formatted f = Format(c.entries, c.iHeading);
    EXPECT_EQ(f.lines, (std::vector<std::string>{" ", " "}));
    EXPECT_EQ(f.iSelectedLinkLine, -1);
    EXPECT_EQ(liSelectedLink_, -1);
    for (const auto &items : f.items) EXPECT_TRUE(items.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Headings, NoParagraphTest,
    ::testing::Values(
        ItemCase{"LastEntry", {Heading(0, "A", "a"), Paragraph("x"), Heading(0, "B", "b")}, 2, {}},
        // The paragraphs after the next heading are that heading's text, not this one's.
        ItemCase{
            "FollowedByAHeading",
            {Heading(0, "A", "a"), Heading(1, "B", "b"), Paragraph("text of B", {Link{0, 4, "a"}})},
            0,
            {}},
        ItemCase{"FollowedByAHiddenHeading",
                 {Heading(0, "A", "a"), Heading(1, "B", "b", HDFLAG_HIDDEN), Paragraph("B")},
                 0,
                 {}}),
    [](const ::testing::TestParamInfo<ItemCase> &info) { return info.param.name; });

// Hidden paragraphs are passed over while looking for the first one to show. After that the hidden
// flag no longer matters, and "hidden later" comes out like an ordinary paragraph, with its empty
// line.
TEST_F(FormatterTest, HiddenParagraphsCountOnlyAfterTheFirstShownOne) {
    tvd::Entry hidden1 = Paragraph("hidden first"), hidden2 = Paragraph("hidden later");
    hidden1.flags = HDFLAG_HIDDEN;
    hidden2.flags = HDFLAG_HIDDEN;
    Formatted f = Format({Heading(0, "H", "h"), hidden1, Paragraph("shown"), hidden2});
    EXPECT_EQ(f.lines, (std::vector<std::string>{" shown ", " ", " hidden later ", " "}));
}

// ---------------------------------------------------------------------------------------------
// Found text and links.

TEST_F(FormatterTest, OverlappingHitsEachGiveAnItem) {
    // In "aaa" the hits begin at offsets 0 and 1, thus at columns 1 and 2. The search goes on one
    // character after a hit's start, not after its end.
    search_ = "aa";
    Formatted f = Format({Heading(0, "H", "h"), Paragraph("aaa")});
    ASSERT_EQ(f.lines.size(), 2u);
    EXPECT_EQ(f.lines[0], " aaa ");
    EXPECT_EQ(f.items[0], (std::vector<Item>{Found(1, 2), Found(2, 2)}));
    // The group exists because of the hits, but no link lies on the line, hence -1 and not the -2
    // of a missing group.
    EXPECT_EQ(f.firstLink[0], -1);
    EXPECT_TRUE(f.items[1].empty());
}

// The three words begin at offsets 0, 4 and 8, thus at columns 1, 5 and 9. Without the case option
// all of them match; with it only the last does.
TEST_F(FormatterTest, HitsFollowTheCaseOptionAndLeaveTheLineAsItIs) {
    search_ = "ram";
    Formatted f = Format({Heading(0, "H", "h"), Paragraph("Ram RAM ram")});
    ASSERT_EQ(f.lines.size(), 2u);
    EXPECT_EQ(f.lines[0], " Ram RAM ram ");   // the matcher upper-cases a copy only
    EXPECT_EQ(f.items[0], (std::vector<Item>{Found(1, 3), Found(5, 3), Found(9, 3)}));
    fCaseSensitive_ = 1;
    f = Format({Heading(0, "H", "h"), Paragraph("Ram RAM ram")});
    EXPECT_EQ(f.items[0], (std::vector<Item>{Found(9, 3)}));
}

// The x is character 75 and the last of its line, and the y begins the next one. Hits are looked
// for line by line, so neither half gets an item.
TEST_F(FormatterTest, AHitOnlyAcrossTwoLinesIsNotMarked) {
    search_ = "xy";
    Formatted f = Format({Heading(0, "H", "h"), Paragraph(std::string(74, 'a') + "xy more")});
    ASSERT_EQ(f.lines.size(), 3u);
    for (const auto &items : f.items) EXPECT_TRUE(items.empty());
}

// The paragraph is 70 characters without white space, so it stays on one line, number 2 after
// "first" and its empty line. The offsets 9, 39 and 59 become columns 10, 40 and 60. Link numbers
// run on from paragraph to paragraph: t0 is 0, so this line's first link is 1.
TEST_F(FormatterTest, HitBetweenTwoLinksKeepsColumnOrderAndLinkNumbers) {
    search_ = "zz";
    std::string text(70, '.');
    text.replace(9, 4, "LNK1");
    text.replace(39, 2, "zz");
    text.replace(59, 4, "LNK2");
    Formatted f =
        Format({Heading(0, "H", "h"), Paragraph("first", {Link{0, 5, "t0"}}),
                Paragraph(text, {Link{9, 4, "t1"}, Link{59, 4, "t2"}}), Heading(0, "T", "t0")});
    ASSERT_EQ(f.lines.size(), 4u);
    EXPECT_EQ(f.items[0], (std::vector<Item>{LinkItem(1, 5, "t0", true)}));
    EXPECT_EQ(f.firstLink[0], 0);
    EXPECT_EQ(f.items[2], (std::vector<Item>{LinkItem(10, 4, "t1", false), Found(40, 2),
                                             LinkItem(60, 4, "t2", false)}));
    EXPECT_EQ(f.firstLink[2], 1);
    EXPECT_EQ(f.iSelectedLinkLine, 0);
    // Nothing was selected on entry, so the formatter has taken link 0 and stored the number here.
    EXPECT_EQ(liSelectedLink_, 0);

    // With the third link selected the same lines come back with the colours moved.
    liSelectedLink_ = 2;
    Formatted g =
        Format({Heading(0, "H", "h"), Paragraph("first", {Link{0, 5, "t0"}}),
                Paragraph(text, {Link{9, 4, "t1"}, Link{59, 4, "t2"}}), Heading(0, "T", "t0")});
    EXPECT_EQ(g.lines, f.lines);
    EXPECT_EQ(g.items[0], (std::vector<Item>{LinkItem(1, 5, "t0", false)}));
    EXPECT_EQ(g.items[2], (std::vector<Item>{LinkItem(10, 4, "t1", false), Found(40, 2),
                                             LinkItem(60, 4, "t2", true)}));
    EXPECT_EQ(g.iSelectedLinkLine, 2);
}

// Both items start at column 1. The order matters to whoever walks the list: the hit comes before
// the link, in column order otherwise.
TEST_F(FormatterTest, HitAndLinkAtOneColumnPutTheHitFirst) {
    search_ = "go";
    Formatted f = Format({Heading(0, "H", "h"), Paragraph("go there", {Link{0, 2, "x"}})});
    ASSERT_EQ(f.lines.size(), 2u);
    EXPECT_EQ(f.items[0], (std::vector<Item>{Found(1, 2), LinkItem(1, 2, "x", true)}));
}

TEST_F(FormatterTest, LinkAfterTheDroppedBlankStartsAtColumnOne) {
    Formatted f =
        Format({Heading(0, "H", "h"), Paragraph(x75 + " link rest", {Link{76, 4, "dest"}})});
    ASSERT_EQ(f.lines.size(), 3u);
    EXPECT_EQ(f.lines[1], " link rest ");
    EXPECT_TRUE(f.items[0].empty());
    EXPECT_EQ(f.items[1], (std::vector<Item>{LinkItem(1, 4, "dest", true)}));
    EXPECT_EQ(f.firstLink[1], 0);
    EXPECT_EQ(f.iSelectedLinkLine, 1);
}

// The line breaks after the blank at offset 70, but the link covers 68 to 77. Its item keeps the
// full length of 10, past the end of the line, and the next line gets no item for the rest.
TEST_F(FormatterTest, LinkRunningPastTheLineIsOneItemOnItsFirstLine) {
    Formatted f = Format({Heading(0, "H", "h"),
                          Paragraph(std::string(70, 'a') + " bbbbbbbbbb", {Link{68, 10, "x"}})});
    ASSERT_EQ(f.lines.size(), 3u);
    EXPECT_EQ(f.items[0], (std::vector<Item>{LinkItem(69, 10, "x", true)}));
    EXPECT_TRUE(f.items[1].empty());
}

// Line feeds count as characters in link offsets: "ab" and "cd" with theirs take 0 to 5, so offset
// 6 is the start of the third line.
TEST_F(FormatterTest, LinkAfterALineFeedIsPlacedOnTheNextLine) {
    Formatted f = Format({Heading(0, "H", "h"), Paragraph("ab\ncd\nef", {Link{6, 2, "x"}})});
    ASSERT_EQ(f.lines.size(), 4u);
    EXPECT_EQ(f.lines[2], " ef ");
    EXPECT_EQ(f.items[2], (std::vector<Item>{LinkItem(1, 2, "x", true)}));
}

// The default choice of the first link applies only to a selection of -1. Here 1 comes in, stays
// 1, and the second link gets the selected colour.
TEST_F(FormatterTest, ASelectionCarriedInIsKept) {
    liSelectedLink_ = 1;
    Formatted f =
        Format({Heading(0, "H", "h"), Paragraph("a b", {Link{0, 1, "x"}, Link{2, 1, "y"}})});
    EXPECT_EQ(liSelectedLink_, 1);
    EXPECT_EQ(f.items[0],
              (std::vector<Item>{LinkItem(1, 1, "x", false), LinkItem(3, 1, "y", true)}));
}

// The text has only link 0, so number 5 matches nothing: every link is drawn unselected and the
// selected line is -1.
TEST_F(FormatterTest, ASelectionOutsideTheTextLeavesNoSelectedLine) {
    liSelectedLink_ = 5;
    Formatted f = Format({Heading(0, "H", "h"), Paragraph("a b", {Link{0, 1, "x"}})});
    EXPECT_EQ(f.iSelectedLinkLine, -1);
    EXPECT_EQ(f.items[0], (std::vector<Item>{LinkItem(1, 1, "x", false)}));
}

// ---------------------------------------------------------------------------------------------
// Limits.

// Arrays that grow with the text: from none at all to the lines of a text longer than the
// first arrays, the same lines and groups as arrays with room for every line; a second text
// reuses them; at the most a list shows they stop as the fixed ones do.
TEST(FormatTextItemLines, GrowsTheArraysAsTheTextNeeds) {
    // Entry 0 is the heading, 1 to 3000 are empty paragraphs and 3001 holds the link. The next
    // headings therefore stand at 3002 and 3004, the numbers used in heads below.
    std::vector<tvd::Entry> entries{Heading(0, "H", "h", HDFLAG_TEXT)};
    for (int i = 0; i < 3000; i++) entries.push_back(Paragraph(""));
    entries.push_back(Paragraph("see H", {Link{4, 1, "h"}}));
    entries.push_back(Heading(0, "Short", "s", HDFLAG_TEXT));
    entries.push_back(Paragraph("short"));
    entries.push_back(Heading(0, "Longest", "l", HDFLAG_TEXT));
    for (int i = 0; i < MAX_BODY_LINES / 2 + 1; i++) entries.push_back(Paragraph(""));
    LoadedDigest digest(entries);
    ASSERT_TRUE(digest.ok());
    const fmtmarks marks = {"see", 0, kFoundAttr, kLinkAttr, kSelectedAttr};
    std::vector<char> textItem(10001);
    // Kept through all three rounds: the first makes the arrays grow from nothing, the second
    // needs two lines of them, and the third goes up to the limit.
    bodylines grown = {nullptr, nullptr, 0};
    std::vector<char *> fixedLines(MAX_BODY_LINES, nullptr);
    std::vector<lnspig *> fixedGroups(MAX_BODY_LINES, nullptr);
    const int32_t heads[] = {0, 3002, 3004};
    const int16_t results[] = {FMT_COMPLETE, FMT_COMPLETE, FMT_TRUNCATED};
    // Two lines for each paragraph: 3001 paragraphs give 6002 lines and one gives 2. The last
    // heading has more paragraphs than MAX_BODY_LINES can show, so its count stops there.
    const int16_t counts[] = {6002, 2, MAX_BODY_LINES};
    for (int k = 0; k < 3; k++) {
        SCOPED_TRACE(heads[k]);
        int16_t cGrown = 0, cFixed = 0, iLinkLine = -1, iFixedLinkLine = -1;
        uint16_t cxGrown = 0, cxFixed = 0;
        // Each call gets a selection of its own, both starting at -1. With one shared variable the
        // first call's choice would be the second one's input.
        int32_t liGrown = -1, liFixed = -1;
        EXPECT_EQ(FormatTextItemLines(digest.file(), digest.digest(), heads[k], textItem.data(),
                                      (uint16_t)textItem.size(), &grown, &cGrown, &cxGrown,
                                      &iLinkLine, &marks, &liGrown),
                  results[k]);
        EXPECT_EQ(FormatTextItem(digest.file(), digest.digest(), heads[k], textItem.data(),
                                 (uint16_t)textItem.size(), fixedLines.data(), &cFixed,
                                 fixedGroups.data(), &cxFixed, &iFixedLinkLine, &marks, &liFixed),
                  results[k]);
        ASSERT_EQ(cGrown, counts[k]);
        ASSERT_EQ(cGrown, cFixed);
        EXPECT_GE(grown.cCapacity, cGrown);
        EXPECT_LE(grown.cCapacity, MAX_BODY_LINES);
        EXPECT_EQ(iLinkLine, iFixedLinkLine);
        for (int16_t i = 0; i < cGrown; i++) {
            ASSERT_STREQ(grown.ppszLines[i], fixedLines[i]) << "line " << i;
            ASSERT_EQ(grown.paplnspig[i] != nullptr, fixedGroups[i] != nullptr) << "line " << i;
            if (grown.paplnspig[i]) {
                EXPECT_EQ(grown.paplnspig[i]->cItems, fixedGroups[i]->cItems) << "line " << i;
            }
            MemFree(grown.ppszLines[i]);
            MemFree(fixedLines[i]);
            // The arrays are used again in the next round, so freed entries must not stay behind:
            // after the 6002 lines of the first text, the second fills two, and the check below
            // wants null in all the others.
            grown.ppszLines[i] = fixedLines[i] = nullptr;
        }
        FreeSpecialGroups(grown.paplnspig, grown.cCapacity);
        FreeSpecialGroups(fixedGroups.data(), MAX_BODY_LINES);
        for (int16_t i = cGrown; i < grown.cCapacity; i++)
            EXPECT_EQ(grown.ppszLines[i], nullptr) << "line " << i << " beyond the count";
    }
    // Run after the lines and groups of each round have been released; it must leave the structure
    // as it began, with no array and no capacity.
    FreeBodyLineArrays(&grown);
    EXPECT_EQ(grown.ppszLines, nullptr);
    EXPECT_EQ(grown.cCapacity, 0);
}

// Tests both sides of the limit. Filling the arrays exactly is still FMT_COMPLETE; FMT_TRUNCATED
// is given only when there is a line with no place left.
TEST_F(FormatterTest, StopsAtTheLineLimit) {
    for (int cParagraphs : {MAX_BODY_LINES / 2, MAX_BODY_LINES / 2 + 1}) {
        std::vector<tvd::Entry> entries{Heading(0, "H", "h")};
        for (int i = 0; i < cParagraphs; i++) entries.push_back(Paragraph(""));
        Formatted f = Format(entries);
        // Each empty paragraph is two lines, its own and the empty one after it.
        EXPECT_EQ(f.lines.size(), std::min((size_t)cParagraphs * 2, (size_t)MAX_BODY_LINES))
            << cParagraphs;
        EXPECT_EQ(f.result, cParagraphs * 2 > MAX_BODY_LINES ? FMT_TRUNCATED : FMT_COMPLETE)
            << cParagraphs;
    }
}

// All links of the first paragraph lie on its first character. Items beyond MAX_LINE_ITEMS are
// left out, yet their links are still counted: they are numbers 0 to MAX_LINE_ITEMS + 4, so the
// link of "next" has to be MAX_LINE_ITEMS + 5. A skipped number would move the selection to the
// wrong link.
TEST_F(FormatterTest, StopsAtTheItemLimitOfALineButKeepsNumberingLinks) {
    std::vector<Link> links;
    for (int i = 0; i < MAX_LINE_ITEMS + 5; i++) links.push_back(Link{0, 1, "x"});
    Formatted f = Format(
        {Heading(0, "H", "h"), Paragraph("crowded", links), Paragraph("next", {Link{0, 4, "y"}})});
    ASSERT_EQ(f.lines.size(), 4u);
    EXPECT_EQ(f.items[0].size(), (size_t)MAX_LINE_ITEMS);
    EXPECT_EQ(f.items[2], (std::vector<Item>{LinkItem(1, 4, "y", false)}));
    EXPECT_EQ(f.firstLink[2], MAX_LINE_ITEMS + 5);
}

// ---------------------------------------------------------------------------------------------
// Line breaks and link tests on their own.

TEST(FindLineBreak, TakesTheRoomOrEndsAfterTheLastWhiteSpace) {
    struct {
        int16_t r;
        const char *psz;
        int16_t n;
    } cases[] = {
        {5, "abcdefgh", 5},    // no white space: cut at the room
        {5, "abcde fgh", 5},   // white space right at the room begins the next piece
        {5, "ab def gh", 3},   // the line ends with the white space
        {5, " bcdefgh", 5},    // position 0 is never a break
        {5, "a\tcdefgh", 2}, {5, "abc\nefgh", 4},
    };
    // The result is a length that includes the white space it breaks after: the tab at index 1
    // gives 2 and the line feed at index 3 gives 4.
    for (const auto &c : cases) EXPECT_EQ(FindLineBreak(c.r, c.psz), c.n) << c.psz;
}

// Paragraphs are named by entry index and links by their place in the digest's list. Entry 2 owns
// links 0 and 1 and entry 3 owns link 2; a heading or a paragraph without links gives -1.
TEST(FormatterLinks, FindsTheFirstLinkAndTestsTheLine) {
    LoadedDigest digest({Heading(0, "H", "h"), Paragraph("no links"),
                         Paragraph("a link and another", {Link{2, 4, "h"}, Link{11, 7, "h"}}),
                         Paragraph("last", {Link{0, 4, "h"}})});
    ASSERT_TRUE(digest.ok());
    hdinf *p = digest.digest();
    EXPECT_EQ(FindFirstLinkOfParagraph(p, 0), -1);
    EXPECT_EQ(FindFirstLinkOfParagraph(p, 1), -1);
    EXPECT_EQ(FindFirstLinkOfParagraph(p, 2), 0);
    EXPECT_EQ(FindFirstLinkOfParagraph(p, 3), 2);
    // A link of the right paragraph counts as in the line when its offset is below off + cch:
    // offset 11 is out for 0 + 11 and in for 0 + 12. The start of the line is not tested, so a
    // caller has to step past the links it has already placed.
    struct {
        int32_t liLink, liParagraph;
        int16_t off, cch, expected;
    } cases[] = {
        {0, 2, 0, 3, 1},   // begins inside the line
        {0, 2, 0, 2, 0},   // begins right at its end
        {1, 2, 0, 11, 0},  {1, 2, 0, 12, 1},
        {1, 2, 15, 3, 1},   // began before the line (already passed): still "in" by offset
        {0, 3, 0, 20, 0},   // another paragraph
        {3, 3, 0, 20, 0},   // past the last link
        {-1, 2, 0, 20, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsLinkInLine(c.liLink, c.liParagraph, c.off, c.cch, p), c.expected)
            << c.liLink << " " << c.off << " " << c.cch;

    // A digest with no links at all must be handled too: link number 0 is then already past the
    // end.
    LoadedDigest noLinks({Heading(0, "H", "h"), Paragraph("x")});
    ASSERT_TRUE(noLinks.ok());
    EXPECT_EQ(FindFirstLinkOfParagraph(noLinks.digest(), 1), -1);
    EXPECT_EQ(IsLinkInLine(0, 1, 0, 5, noLinks.digest()), 0);
}

// ---------------------------------------------------------------------------------------------
// The same wrapping without arrays: the lines and link places tools read, with no limit.

struct Wrapped {
    std::vector<std::string> lines;   // line texts, without the leading blank
    std::vector<int> links;           // links that begin on each line
};

// Called once for each line, in order. The text is copied at once, and both lists grow together,
// so index i means the same line in each.
void Collect(void *pv, const char *pszLine, int32_t cLinks) {
    static_cast<Wrapped *>(pv)->lines.push_back(pszLine);
    static_cast<Wrapped *>(pv)->links.push_back((int)cLinks);
}

// A digest record with one paragraph, entry 1, whose links lie at the offsets.
struct OneParagraph {
    // Owns the records that info points to. A copy of the whole object would still point into the
    // list of the original.
    std::vector<lnkinfi> links;
    hdinf info{};
    explicit OneParagraph(const std::vector<int> &offsets) {
        for (int off : offsets) {
            lnkinfi l{};
            l.iParagraph = 1;
            // The cast keeps offsets up to 32767; the highest one used below is 32766.
            l.offLink = (int16_t)off;
            l.cbLink = 1;
            links.push_back(l);
        }
        // Set only after the loop, because adding to the list may move its storage and leave an
        // earlier pointer dangling.
        info.lcLinks = (int32_t)links.size();
        info.plnkinfi = links.empty() ? nullptr : links.data();
    }
};

TEST(WrapParagraphLines, GivesTheFormattersLinesAndLinkPlacesWithoutItsLineLimit) {
    // With ten characters to a word, blank included, seven words make a line of 70, as the eighth
    // would end past 75. The 4000 words take 572 lines, and the closing empty line makes 573.
    std::string words;   // 40000 characters of nine-letter words, past what 16 bits count
    while (words.size() < 40000) words += "xxxxxxxxx ";
    // In the first case the lines start at offsets 0, 71 and 82, so the links fall 2, 1 and 2 on
    // them and none on the empty last line. The third case has one line for each of the 6000 line
    // feeds and the closing one.
    struct Case {
        const char *name;
        std::string text;
        std::vector<int> offsets;
        size_t cLines;
    } cases[] = {
        {"links on several lines", a70 + " bbbbbbbbbb\ncc dd", {0, 69, 71, 82, 83}, 4},
        {"a link after the dropped blank", x75 + " link rest", {76}, 3},
        {"more lines than the arrays hold", std::string(6000, '\n'), {0, 5999}, 6001},
        {"longer than 16-bit positions", words, {5, 32700, 32766}, 573},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OneParagraph para(c.offsets);
        // Both functions take a writable buffer, so each call gets a fresh copy and the case's own
        // text stays as it was.
        std::string text = c.text;
        Wrapped w;
        EXPECT_EQ(WrapParagraphLines(&para.info, 1, text.data(), Collect, &w), (int32_t)c.cLines);
        ASSERT_EQ(w.lines.size(), c.cLines);

        // FormatParagraph stores the same lines, up to its limit, with the links on them.
        std::vector<char *> lines(MAX_BODY_LINES, nullptr);
        std::vector<lnspig *> groups(MAX_BODY_LINES, nullptr);
        // The counts are passed by address and start at zero, as for the first paragraph of a
        // text.
        int16_t cLines = 0, cLinks = 0, iSelectedLine = -1;
        uint16_t cxWidest = 0;
        int32_t liSelected = -1;
        const fmtmarks marks = {nullptr, 0, kFoundAttr, kLinkAttr, kSelectedAttr};
        text = c.text;
        int16_t iResult =
            FormatParagraph(&para.info, 1, lines.data(), groups.data(), &cLines, text.data(),
                            &cLinks, &cxWidest, &iSelectedLine, &marks, &liSelected);
        EXPECT_EQ(iResult, c.cLines > MAX_BODY_LINES ? FMT_TRUNCATED : FMT_COMPLETE);
        // Must hold before the loop, which uses the same index for the stored lines and the
        // collected ones.
        ASSERT_EQ((size_t)cLines, std::min(c.cLines, (size_t)MAX_BODY_LINES));
        int cPlaced = 0;
        for (int16_t i = 0; i < cLines; i++) {
            EXPECT_EQ(std::string(lines[i]), " " + w.lines[i]) << "line " << i;
            int cOnLine = 0;
            if (groups[i])
                for (int k = 0; k < groups[i]->cItems; k++)
                    cOnLine += groups[i]->aItems[k].ulKind == LNSI_LINK;
            EXPECT_EQ(cOnLine, w.links[i]) << "line " << i;
            cPlaced += cOnLine;
            MemFree(lines[i]);
        }
        FreeSpecialGroups(groups.data(), MAX_BODY_LINES);
        // Sums over all wrapped lines, while cPlaced saw only the stored ones. The two can differ
        // once the line limit cuts the text, hence the condition below.
        int cCounted = 0;
        for (int n : w.links) cCounted += n;
        EXPECT_EQ(cCounted, (int)c.offsets.size()) << "every link begins on a line";
        if (c.cLines <= MAX_BODY_LINES) {
            EXPECT_EQ(cPlaced, (int)c.offsets.size());
        }
    }
    // Nothing of the long text is lost: its lines, joined, give it back with the blank that
    // ends its last line.
    std::string text = words, joined;
    // Joining works because each break comes right after a blank that stays on its line; no blank
    // is dropped at the start of the next.
    OneParagraph none({});
    Wrapped w;
    WrapParagraphLines(&none.info, 1, text.data(), Collect, &w);
    for (const std::string &line : w.lines) joined += line;
    EXPECT_EQ(joined, words + " ");
    // Link 32700 and 32766 lie on line 467 (32690 to 32759) and line 468 (from 32760).
    OneParagraph far({32700, 32766});
    Wrapped wFar;
    text = words;
    WrapParagraphLines(&far.info, 1, text.data(), Collect, &wFar);
    EXPECT_EQ(wFar.links[467], 1);
    EXPECT_EQ(wFar.links[468], 1);
}

}   // namespace

// ---------------------------------------------------------------------------------------------
// Preformatted paragraphs: their lines are kept whole.

namespace {

// Adds the mark to the flags Paragraph has set instead of replacing them.
tvd::Entry Pre(const std::string &text, std::vector<Link> links = {}) {
    tvd::Entry e = Paragraph(text, std::move(links));
    e.flags |= HDFLAG_PREFORMATTED;
    return e;
}

// The only blank is at index 60 and the z's start at 61. Wrapping can therefore break it once,
// after the blank.
const std::string y107 = std::string(60, 'y') + " " + std::string(46, 'z');   // 107 characters

}   // namespace

TEST_F(FormatterTest, APreformattedLineWiderThanTheTextIsOneLine) {
    Formatted f = Format({Heading(0, "H", "h", HDFLAG_TEXT), Pre("short\n" + y107 + "\nend")});
    EXPECT_EQ(f.lines, (std::vector<std::string>{" short ", " " + y107 + " ", " end ", " "}));
    EXPECT_EQ(f.cxWidest, 108);   // the line and the blank its line feed shows as
    EXPECT_EQ(f.result, FMT_COMPLETE);
    // The same text without the mark is wrapped at the text's width.
    Formatted g =
        Format({Heading(0, "H", "h", HDFLAG_TEXT), Paragraph("short\n" + y107 + "\nend")});
    // Wrapped, the wide line breaks after the blank at index 60, which gives 60 letters and a
    // blank: the width of 61 checked below.
    EXPECT_EQ(g.lines, (std::vector<std::string>{" short ", " " + std::string(60, 'y') + " ",
                                                 " " + std::string(46, 'z') + " ", " end ", " "}));
    EXPECT_EQ(g.cxWidest, 61);
}

// No line of these texts is longer than 75 characters, so the mark must change nothing, including
// the single leading blank or tab that is dropped and the missing end blank of a full line.
TEST_F(FormatterTest, APreformattedParagraphWhoseLinesFitLooksAsIfWrapped) {
    const std::string texts[] = {"",      "abc",   "abc\ndef", "abc\n\ndef",       " abc",
                                 "  abc", "\tabc", x75,        a70 + " x\n" + a70, "a\n\n\n"};
    for (const std::string &text : texts) {
        SCOPED_TRACE("'" + text + "'");
        Formatted pre = Format({Heading(0, "H", "h", HDFLAG_TEXT), Pre(text)});
        Formatted flowed = Format({Heading(0, "H", "h", HDFLAG_TEXT), Paragraph(text)});
        EXPECT_EQ(pre.lines, flowed.lines);
        EXPECT_EQ(pre.cxWidest, flowed.cxWidest);
    }
}

// The 46 z's hold 46 - 3 + 1 = 44 overlapping hits, at columns 62 to 105. The link's offset counts
// "a" and its line feed, hence 2 + 61, which is column 62 of the second line.
TEST_F(FormatterTest, HitsAndLinksPastColumn75OfAPreformattedLineAreOnThatLine) {
    search_ = "zzz";
    // A link over the z's, from character 61 of the wide line (after "a\n").
    Formatted f =
        Format({Heading(0, "H", "h", HDFLAG_TEXT), Pre("a\n" + y107, {Link{2 + 61, 46, "h"}})});
    ASSERT_EQ(f.lines.size(), 3u);
    ASSERT_EQ(f.items.size(), 3u);
    // Stops the test here if the line has no items, since front and back of an empty list are
    // undefined.
    ASSERT_FALSE(f.items[1].empty());
    // Hits from column 62 on (44 of them, overlapping), then the link at column 62 after the
    // hit there; the last hit at column 105.
    EXPECT_EQ(f.items[1].front(), Found(62, 3));
    EXPECT_EQ(f.items[1][1], LinkItem(62, 46, "h", true));
    EXPECT_EQ(f.items[1].back(), Found(105, 3));
    EXPECT_EQ(f.iSelectedLinkLine, 1);
}
