// The search matcher and the search over a digest's paragraphs.
#include "vwrmatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "search_table.h"
#include "loaded_digest.h"

using tvd::Heading;
using tvd::Paragraph;
using tvd::Title;

namespace {

// The case option as the Search dialog keeps it: case-sensitive exactly when it begins with Y.
int16_t CaseSensitive(const char *pszOption) { return pszOption[0] == 'Y' ? 1 : 0; }

class SearchTest : public ::testing::Test {};

struct MatchCase {
    const char *pattern;
    const char *text;
    const char *caseOption;
    int expected;   // position of the first hit, -1 none
};

const MatchCase matchCases[] = {
    {"RAM", "ram", "N", 0},
    {"RAM", "a Ram", "N", 2},
    {"RAM", "RAM", "N", 0},
    {"ram", "RAM", "N", 0},
    {"RAM", "ram", "Y", -1},
    {"RAM", "Ram", "Y", -1},
    {"RAM", "ram Ram RAM", "Y", 8},
    {"RAM", "ram", "y", 0},            // only an upper-case Y makes the search case-sensitive
    {"d?sk", "disk", "N", 0},
    {"d?sk", "a desk", "N", 2},
    {"d?sk", "dsk", "N", -1},
    {"disk?", "the disk", "N", -1},    // '?' never matches beyond the end of the text
    {"disk?", "the disks", "N", 4},
    {"??", "a", "N", -1},
    {"?", "", "N", -1},
    {"a?c", "abd abc", "N", 4},
    {"?B", "ab", "N", 0},              // the case rule applies around the wildcard too
    {"?B", "ab", "Y", -1},
    {"\x82", "\x90", "N", -1},         // only a to z change case
    {"[A]", "[a]", "N", 0},
};

TEST_F(SearchTest, MatcherFollowsTheWildcardAndCaseRules) {
    for (const MatchCase &c : matchCases) {
        std::string text = c.text;
        char *pszHit = MatchSearchString(text.data(), c.pattern, CaseSensitive(c.caseOption));
        int pos = pszHit ? (int)(pszHit - text.data()) : -1;
        EXPECT_EQ(pos, c.expected) << c.pattern << " in " << c.text << " case " << c.caseOption;
    }
}

TEST_F(SearchTest, MatcherUpperCasesTheTextOnlyWithoutCaseSensitivity) {
    // Only a to z change: the characters next to them, and bytes above 127, stay.
    std::string text = "mixed Case \x82 `az{ @AZ[ \xE1";
    MatchSearchString(text.data(), "zzz", 0);
    EXPECT_EQ(text, "MIXED CASE \x82 `AZ{ @AZ[ \xE1");
    text = "mixed Case";
    MatchSearchString(text.data(), "zzz", 1);
    EXPECT_EQ(text, "mixed Case");
}

TEST_F(SearchTest, MatcherTakesAPatternLongerThanTheSearchString) {
    std::string pattern(150, 'q');
    pattern[70] = '?';
    std::string text = "xx" + std::string(150, 'Q');
    EXPECT_EQ(MatchSearchString(text.data(), pattern.c_str(), 0), text.data() + 2);
}

TEST_F(SearchTest, MarksAndRevealsTheHeadingsWithHitsOnly) {
    LoadedDigest digest(SearchTable());
    ASSERT_TRUE(digest.ok());
    digest.entry(0).ulFlags |= HDFLAG_FOUND;   // marks of an earlier search
    int32_t liFirst = -2;
    EXPECT_EQ(SearchDigest(digest.file(), digest.digest(), "disk", 0, &liFirst), 3);
    EXPECT_EQ(liFirst, 6);
    struct {
        int i;
        uint32_t flags;
    } expected[] = {
        {0, 0},
        {2, HDFLAG_SUBHEADS},                    // its own title holds the string: not marked
        {3, HDFLAG_COLLAPSED | HDFLAG_SUBHEADS}, // a sibling of the way down is left alone
        {5, HDFLAG_SUBHEADS},
        {6, HDFLAG_FOUND},
        {8, HDFLAG_TEXT | HDFLAG_FOUND},
    };
    for (const auto &e : expected) EXPECT_EQ(digest.flags(e.i), e.flags) << e.i;

    // A search without hits clears every mark; an empty string searches nothing.
    EXPECT_EQ(SearchDigest(digest.file(), digest.digest(), "tape", 0, &liFirst), 0);
    EXPECT_EQ(liFirst, -1);
    for (int i : {6, 8}) EXPECT_EQ(digest.flags(i) & HDFLAG_FOUND, 0u) << i;
    digest.entry(8).ulFlags |= HDFLAG_FOUND;
    EXPECT_EQ(SearchDigest(digest.file(), digest.digest(), "", 0, nullptr), 0);
    EXPECT_EQ(digest.flags(8) & HDFLAG_FOUND, (uint32_t)HDFLAG_FOUND);
}

// One digest per case: what the search counts, which headings it marks and which one the
// contents cursor is sent to.
struct DigestCase {
    const char *label;
    std::vector<tvd::Entry> entries;
    const char *pattern;
    const char *caseOption;
    int32_t hits;
    std::vector<int> marked;   // entry indexes with HDFLAG_FOUND afterwards
    int32_t first;
};

std::vector<DigestCase> DigestCases() {
    const std::string sLong = std::string(9996, 'x') + "disk";   // 10000 characters
    return {
        {"across_two_paragraphs",
         {Heading(0, "A", "a"), Paragraph("the fixed di"), Paragraph("sk drive")},
         "disk", "N", 0, {}, -1},
        {"own_title_only",
         {Heading(0, "disk drives", "a"), Paragraph("nothing to see"), Heading(0, "B", "b")},
         "disk", "N", 0, {}, -1},
        {"wildcard_at_paragraph_end",
         {Heading(0, "A", "a"), Paragraph("a disk"), Heading(0, "B", "b"), Paragraph("two disks")},
         "disk?", "N", 1, {2}, 2},
        {"wildcard_one_character",
         {Heading(0, "A", "a"), Paragraph("dsk"), Heading(0, "B", "b"), Paragraph("desk"),
          Heading(0, "C", "c"), Paragraph("disk")},
         "d?sk", "N", 2, {2, 4}, 2},
        {"case_blind",
         {Heading(0, "A", "a"), Paragraph("ram"), Heading(0, "B", "b"), Paragraph("Ram"),
          Heading(0, "C", "c"), Paragraph("RAM")},
         "RAM", "N", 3, {0, 2, 4}, 0},
        {"case_sensitive",
         {Heading(0, "A", "a"), Paragraph("ram"), Heading(0, "B", "b"), Paragraph("Ram"),
          Heading(0, "C", "c"), Paragraph("RAM")},
         "RAM", "Y", 1, {4}, 4},
        // Each paragraph with a hit counts once; the heading is marked once.
        {"hits_per_paragraph",
         {Heading(0, "A", "a"), Paragraph("disk disk"), Paragraph("disk"), Heading(0, "B", "b")},
         "disk", "N", 2, {0}, 0},
        // A hit before the first heading counts but marks nothing.
        {"before_first_heading",
         {Title("T"), Paragraph("a disk"), Heading(0, "A", "a"), Paragraph("none")},
         "disk", "N", 1, {}, -1},
        // The longest paragraph the search buffer holds, the hit in its last characters.
        {"longest_paragraph",
         {Heading(0, "A", "a"), Paragraph("short"), Heading(0, "B", "b"), Paragraph(sLong)},
         "disk", "N", 1, {2}, 2},
        {"leading_blanks_count",
         {Heading(0, "A", "a"), Paragraph("a disk"), Heading(0, "B", "b"), Paragraph("a  disk")},
         "  disk", "N", 1, {2}, 2},
    };
}

TEST_F(SearchTest, SearchDigestCases) {
    for (const DigestCase &c : DigestCases()) {
        LoadedDigest digest(c.entries);
        ASSERT_TRUE(digest.ok()) << c.label;
        int32_t liFirst = -2;
        EXPECT_EQ(SearchDigest(digest.file(), digest.digest(), c.pattern,
                               CaseSensitive(c.caseOption), &liFirst),
                  c.hits)
            << c.label;
        EXPECT_EQ(liFirst, c.first) << c.label;
        for (int i = 0; i < digest.digest()->uscEntries; i++) {
            bool fMarked = std::find(c.marked.begin(), c.marked.end(), i) != c.marked.end();
            EXPECT_EQ(digest.flags(i) & HDFLAG_FOUND, fMarked ? (uint32_t)HDFLAG_FOUND : 0u)
                << c.label << " entry " << i;
        }
    }
}

TEST_F(SearchTest, SecondSearchReplacesTheMarksOfTheFirst) {
    LoadedDigest digest({Heading(0, "A", "a"), Paragraph("ram"), Heading(0, "B", "b"),
                         Paragraph("disk"), Heading(0, "C", "c"), Paragraph("ram disk")});
    ASSERT_TRUE(digest.ok());
    ASSERT_EQ(SearchDigest(digest.file(), digest.digest(), "ram", 0, nullptr), 2);
    int32_t liFirst = -2;
    EXPECT_EQ(SearchDigest(digest.file(), digest.digest(), "disk", 0, &liFirst), 2);
    EXPECT_EQ(liFirst, 2);
    EXPECT_EQ(digest.flags(0) & HDFLAG_FOUND, 0u);
    EXPECT_EQ(digest.flags(2) & HDFLAG_FOUND, (uint32_t)HDFLAG_FOUND);
    EXPECT_EQ(digest.flags(4) & HDFLAG_FOUND, (uint32_t)HDFLAG_FOUND);
}

TEST_F(SearchTest, ClearFoundFlagsClearsTheMarksOnly) {
    LoadedDigest digest(SearchTable());
    ASSERT_TRUE(digest.ok());
    ASSERT_EQ(SearchDigest(digest.file(), digest.digest(), "DISK", 1, nullptr), 1);
    ASSERT_EQ(digest.flags(6) & HDFLAG_FOUND, (uint32_t)HDFLAG_FOUND);
    ClearFoundFlags(digest.digest());
    for (int i = 0; i < digest.digest()->uscEntries; i++)
        EXPECT_EQ(digest.flags(i) & HDFLAG_FOUND, 0u) << i;
    EXPECT_EQ(digest.flags(6), 0u) << "the heading stays revealed";
    ClearFoundFlags(nullptr);
}

}  // namespace
