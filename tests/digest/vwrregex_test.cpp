// Regular-expression search: the expressions, the search over a digest's paragraphs against a
// reference over the decoded texts, the hits counted, and the found-text marks of a text.
#include "vwrregex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "VWRLINSP.h"
#include "loaded_digest.h"
#include "memalloc.h"
#include "vwrfmt.h"
#include "vwrmatch.h"

using tvd::Heading;
using tvd::Paragraph;
using tvd::Title;

namespace {

// Headings with texts for the expressions below, one of them with two paragraphs and one
// with bytes that the Latin-1 letters would fold (0xE9 and 0xC9 are Θ and ╔ in the code page).
std::vector<tvd::Entry> Texts() {
    return {
        Title("Expressions"),
        Heading(0, "Disks", "disks", HDFLAG_TEXT),
        Paragraph("The disk and the desk. DISK drive, 2024-05-06."),
        Heading(0, "Birds", "birds", HDFLAG_TEXT),
        Paragraph("A quetzal bird, Quetzal and QUETZALCOATL; quetzxl."),
        Heading(0, "Memory", "memory", HDFLAG_TEXT),
        Paragraph("RAM and ram; colour and color.\nSecond line of Ram"),
        Heading(0, "Numbers", "numbers", HDFLAG_TEXT),
        Paragraph("1999-12 then 12345-678 and 7-7 end."),
        Heading(0, "Nothing", "nothing", HDFLAG_TEXT),
        Paragraph("nothing here at all"),
        Heading(0, "Signs", "signs", HDFLAG_TEXT),
        Paragraph("\xE9 theta \xC9 box"),
        Heading(0, "Drives", "drives", HDFLAG_TEXT),
        Paragraph("tape drive"),
        Paragraph("The Disk drive end."),
    };
}

// The reference: the matches of length above 0 found one after the other by std::regex
// (ECMAScript; icase folds a to z alone in the "C" locale).
int ReferenceHits(const std::string &text, const std::regex &re) {
    int cHits = 0;
    for (size_t pos = 0; pos <= text.size();) {
        std::smatch m;
        auto flags =
            pos ? std::regex_constants::match_prev_avail : std::regex_constants::match_default;
        if (!std::regex_search(text.cbegin() + (long)pos, text.cend(), m, re, flags)) break;
        size_t off = pos + (size_t)m.position(0);
        if (m.length(0) == 0) {
            pos = off + 1;
            continue;
        }
        cHits++;
        pos = off + (size_t)m.length(0);
    }
    return cHits;
}

struct Reference {
    int32_t cParagraphs = 0;
    int64_t cHits = 0;
    std::vector<int> aiMarked;   // headings with a hit
};

Reference Expected(LoadedDigest &digest, const char *pszExpr, bool fCase) {
    auto flags = std::regex::ECMAScript | (fCase ? std::regex::flag_type{} : std::regex::icase);
    std::regex re(pszExpr, flags);
    Reference ref;
    int iHeading = -1;
    std::vector<char> text(10001);
    for (int i = 0; i < digest.digest()->uscEntries; i++) {
        uint8_t bType = digest.entry(i).bType;
        if (bType == HDTYPE_HEADING) iHeading = i;
        if (bType != HDTYPE_PARAGRAPH) continue;
        ReadText(digest.file(), text.data(), (uint16_t)text.size(), digest.digest(), i, 0, 0);
        int c = ReferenceHits(text.data(), re);
        if (c == 0) continue;
        ref.cParagraphs++;
        ref.cHits += c;
        if (ref.aiMarked.empty() || ref.aiMarked.back() != iHeading)
            ref.aiMarked.push_back(iHeading);
    }
    return ref;
}

const char *const apszExpressions[] = {
    "d[ie]sk",
    "quetz[a-z]+l",
    "[0-9]{4}-[0-9]{2}",
    "\\bram\\b",
    "^The",
    "end\\.$",
    "colou?r",
    "(disk|tape) drive",
    "[A-Z]{4}",
    "\\d+",
    "x{2,}",
    "e\\b",
    "[^a-z ]{3}",
    "line of",
    "\\w+al\\b",
    "(?:ra|co)[a-z]*m",
    "d.sk",
};

TEST(RegexSearch, MarksTheHeadingsAndCountsTheHitsOfTheReference) {
    LoadedDigest digest(Texts());
    ASSERT_TRUE(digest.ok());
    for (const char *pszExpr : apszExpressions) {
        for (bool fCase : {true, false}) {
            Reference ref = Expected(digest, pszExpr, fCase);
            srchstats stats{};
            int32_t liFirst = -2;
            int16_t fsMatch = (int16_t)(SEARCH_REGEX | (fCase ? SEARCH_CASE : 0));
            int32_t lc = SearchDigestWith(digest.file(), digest.digest(), pszExpr, fsMatch,
                                          &liFirst, 2, nullptr, &stats);
            EXPECT_EQ(lc, ref.cParagraphs) << pszExpr << " case " << fCase;
            EXPECT_EQ(stats.lcMatches, ref.cHits) << pszExpr << " case " << fCase;
            EXPECT_EQ(stats.lcHeadings, (int32_t)ref.aiMarked.size()) << pszExpr;
            std::vector<int> aiMarked;
            for (int i = 0; i < digest.digest()->uscEntries; i++)
                if (digest.flags(i) & HDFLAG_FOUND) aiMarked.push_back(i);
            EXPECT_EQ(aiMarked, ref.aiMarked) << pszExpr << " case " << fCase;
            EXPECT_EQ(liFirst, ref.aiMarked.empty() ? -1 : ref.aiMarked[0]) << pszExpr;
        }
    }
}

TEST(RegexSearch, AnExpressionThatDoesNotCompileIsRefusedWithItsReason) {
    std::string strError;
    EXPECT_EQ(CompileSearchExpression("(abc", 1, &strError), nullptr);
    EXPECT_NE(strError.find("missing )"), std::string::npos) << strError;
    strError.clear();
    // Without case the reason is that of the expression as typed, not of its folded form.
    EXPECT_EQ(CompileSearchExpression("[z-a]", 0, &strError), nullptr);
    EXPECT_NE(strError.find("z-a"), std::string::npos) << strError;

    LoadedDigest digest(Texts());
    ASSERT_TRUE(digest.ok());
    ASSERT_EQ(SearchDigest(digest.file(), digest.digest(), "disk", 0, nullptr), 2);
    int32_t liFirst = -2;
    EXPECT_EQ(SearchDigest(digest.file(), digest.digest(), "(disk", SEARCH_REGEX, &liFirst),
              SEARCH_BAD_EXPRESSION);
    EXPECT_EQ(liFirst, -1);
    // The marks of the search before stay.
    EXPECT_TRUE(digest.flags(1) & HDFLAG_FOUND);
    EXPECT_TRUE(digest.flags(13) & HDFLAG_FOUND);
}

TEST(RegexSearch, AMatchOfLengthZeroMarksNothingAndDoesNotCount) {
    LoadedDigest digest(Texts());
    ASSERT_TRUE(digest.ok());
    srchstats stats{};
    for (const char *pszExpr : {"j*", "\\b", "^", "(?:)", "y?"}) {
        EXPECT_EQ(SearchDigestWith(digest.file(), digest.digest(), pszExpr, SEARCH_REGEX, nullptr,
                                   1, nullptr, &stats),
                  0)
            << pszExpr;
        EXPECT_EQ(stats.lcMatches, 0) << pszExpr;
        for (int i = 0; i < digest.digest()->uscEntries; i++)
            EXPECT_FALSE(digest.flags(i) & HDFLAG_FOUND) << pszExpr << " " << i;
    }
    // The empty places are passed over one by one, and the matches after them are found.
    srchexpr *pexpr = CompileSearchExpression("a*", 1, nullptr);
    ASSERT_NE(pexpr, nullptr);
    std::vector<std::pair<size_t, size_t>> aHits;
    auto take = [](void *pv, size_t off, size_t cb) {
        static_cast<std::vector<std::pair<size_t, size_t>> *>(pv)->push_back({off, cb});
        return true;
    };
    EXPECT_EQ(ExpressionHits(pexpr, "baaabca", 7, false, take, &aHits), 2);
    EXPECT_EQ(aHits, (std::vector<std::pair<size_t, size_t>>{{1, 3}, {6, 1}}));
    FreeSearchExpression(pexpr);
}

struct CaseCase {
    const char *expr;
    const char *text;
    bool fCase;
    int hits;
};

// Without case only a to z and A to Z fold; the expression's escapes, classes, flags and
// names keep their meaning (an upper-cased \d would be \D, \w \W).
const CaseCase caseCases[] = {
    {"RAM", "ram Ram", false, 2},
    {"RAM", "ram Ram", true, 0},
    {"ram", "RAM", false, 1},
    {"\\d+", "abc", false, 0},
    {"\\d+", "a12", false, 1},
    {"\\w+", "+-", false, 0},
    {"\\s", "ab", false, 0},
    {"\\bab\\b", "AB", false, 1},
    {"[a-c]+", "ABC", false, 1},
    {"[a-c]+", "ABC", true, 0},
    {"[^a]", "A", false, 0},
    {"[^a]", "A", true, 1},
    {"[[:lower:]]", "A", false, 1},
    {"\\x61", "A", false, 1},
    {"\\x{62}", "B", false, 1},
    {"\\QA.B\\E", "a.b", false, 1},
    {"\\QA.B\\E", "aXb", false, 0},
    {"(?P<word>x)y", "XY", false, 1},
    {"x{2}", "XX", false, 1},
    {"\\pL+", "ab", false, 1},
    // No letter outside a to z folds: Θ is not ╔, as Latin-1's É and é would be.
    {"\xE9", "\xC9", false, 0},
    {"[\xE0-\xEF]", "\xC9", false, 0},
    {"\xE9", "\xE9", false, 1},
    {"\x82", "\x90", false, 0},
};

TEST(RegexSearch, WithoutCaseOnlyAsciiLettersFold) {
    for (const CaseCase &c : caseCases) {
        srchexpr *pexpr = CompileSearchExpression(c.expr, c.fCase ? 1 : 0, nullptr);
        ASSERT_NE(pexpr, nullptr) << c.expr;
        EXPECT_EQ(ExpressionHits(pexpr, c.text, strlen(c.text), false, nullptr, nullptr), c.hits)
            << c.expr << " in " << c.text << " case " << c.fCase;
        FreeSearchExpression(pexpr);
    }
    // RE2's own case folding would fold the Latin-1 letters, which are other signs here: so
    // it is not the one used.
    srchexpr *pexpr = CompileSearchExpression("(?i)\xE9", 1, nullptr);
    ASSERT_NE(pexpr, nullptr);
    EXPECT_EQ(ExpressionHits(pexpr, "\xC9", 1, false, nullptr, nullptr), 1);
    FreeSearchExpression(pexpr);
}

TEST(RegexSearch, TheFoldedExpressionKeepsEscapesAndFlags) {
    EXPECT_EQ(FoldExpressionForUpperText("quetz[a-z]+l"),
              "QUETZ[\\x{61}-\\x{7A}\\x{41}-\\x{5A}]+L");
    EXPECT_EQ(FoldExpressionForUpperText("\\d\\w(?i:ab){2,3}\\pL"), "\\d\\w(?i:AB){2,3}\\pL");
    EXPECT_EQ(FoldExpressionForUpperText("a{b"), "A{B");
}

TEST(RegexSearch, AWildcardPatternCountsEveryMatchOverlappingOnesToo) {
    LoadedDigest digest({Title("T"), Heading(0, "One", "one", HDFLAG_TEXT), Paragraph("aaaa a"),
                         Heading(0, "Two", "two", HDFLAG_TEXT), Paragraph("AAA")});
    ASSERT_TRUE(digest.ok());
    srchstats stats{};
    EXPECT_EQ(
        SearchDigestWith(digest.file(), digest.digest(), "a?a", 0, nullptr, 1, nullptr, &stats), 2);
    EXPECT_EQ(stats.lcMatches, 4);   // places 0, 1 and 3 of "aaaa a", place 0 of "AAA"
    EXPECT_EQ(stats.lcHeadings, 2);
    EXPECT_EQ(SearchDigestWith(digest.file(), digest.digest(), "a?a", SEARCH_CASE, nullptr, 1,
                               nullptr, &stats),
              1);
    EXPECT_EQ(stats.lcMatches, 3);
    EXPECT_EQ(stats.lcHeadings, 1);
}

// The found-text items of a formatted text: line, column and length.
struct Mark {
    int line, column, length;
    bool operator==(const Mark &o) const {
        return line == o.line && column == o.column && length == o.length;
    }
};

std::vector<Mark> Marks(const std::vector<tvd::Entry> &entries, const char *pszExpr, bool fCase) {
    LoadedDigest digest(entries);
    EXPECT_TRUE(digest.ok());
    srchexpr *pexpr = CompileSearchExpression(pszExpr, fCase ? 1 : 0, nullptr);
    EXPECT_NE(pexpr, nullptr);
    std::vector<char *> lines(MAX_BODY_LINES, nullptr);
    std::vector<lnspig *> groups(MAX_BODY_LINES, nullptr);
    std::vector<char> textItem(10001);
    int16_t cLines = 0, iSelectedLinkLine = -1;
    uint16_t cxWidest = 0;
    int32_t liSelectedLink = -1;
    fmtmarks marks = {pszExpr, (int16_t)(fCase ? 1 : 0), 0x4E, 0x1E, 0x71, pexpr};
    FormatTextItem(digest.file(), digest.digest(), 1, textItem.data(), (uint16_t)textItem.size(),
                   lines.data(), &cLines, groups.data(), &cxWidest, &iSelectedLinkLine, &marks,
                   &liSelectedLink);
    std::vector<Mark> out;
    for (int i = 0; i < cLines; i++) {
        if (groups[i])
            for (int k = 0; k < groups[i]->cItems; k++)
                if (groups[i]->aItems[k].ulKind == LNSI_FOUND_TEXT)
                    out.push_back({i, groups[i]->aItems[k].iColumn, groups[i]->aItems[k].cbItem});
        MemFree(lines[i]);
        if (groups[i]) MemFree(groups[i]);
    }
    FreeSearchExpression(pexpr);
    return out;
}

TEST(RegexSearch, AHitIsMarkedOverItsWholeLengthAcrossALineBreak) {
    // 70 characters, then a match that the wrap at 75 cuts in two.
    std::string strText = std::string(69, 'x') + " quetzalcoatl and quetzal";
    auto marks = Marks({Title("T"), Heading(0, "Birds", "birds", HDFLAG_TEXT), Paragraph(strText)},
                       "quetz[a-z]+l", true);
    // The first line ends at the blank after the x's: the match starts the second line, and
    // each match is marked whole, one per item.
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0], (Mark{1, 1, 12}));
    EXPECT_EQ(marks[1], (Mark{1, 18, 7}));

    // A match that spans the break itself is marked on both lines (the first ends at the
    // blank after "aaaa"), and nothing on the empty line that closes the paragraph.
    std::string strLong = std::string(60, 'y') + " aaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
    marks = Marks({Title("T"), Heading(0, "A", "a", HDFLAG_TEXT), Paragraph(strLong)}, "AAAA B+",
                  false);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0], (Mark{0, 62, 5}));
    EXPECT_EQ(marks[1], (Mark{1, 1, 36}));
    // ^ is the paragraph's start, not a line's.
    marks = Marks({Title("T"), Heading(0, "A", "a", HDFLAG_TEXT), Paragraph(strLong)}, "^b", false);
    EXPECT_TRUE(marks.empty());
}

}   // namespace

// The literal prefilter: every match RE2 would find is still found, in texts that hold the
// expression's literal pieces whole, cut, in other letter cases or not at all.
const char *const apszFilteredExpressions[] = {
    "quetz[a-z]+l", "[0-9]{4}-[0-9]{2}", "(disk|tape)s", "cat|dog",   "gr[ae]y",
    "[Qq]uetz",     "colou?r",           "ab.*cd",       "\\bfoo\\b", "^ab",
    "cd$",          "(ab){2,}",          "a.c",          "\\d+",      "x*",
    "[^a-z]+",      "QuEtZ[A-Z]+L",      "d[ie]sk|RAM",  "z(q|x)?y",  "\\x41\\x62c",
    "[\\-]{2}",     "(?:ra|co)[a-z]*m",  "[a-c][x-z]",   "(tape|)s",  "\\.\\*",
};
const char *const apszFilteredTexts[] = {
    "quetzal",
    "QUETZAL",
    "Quetzalcoatl quetzxl",
    "quetz",
    "a bird",
    "1999-12",
    "1999 12",
    "12345-678 7-7",
    "a-b x-1",
    "disks tapes",
    "disk tape",
    "Cat and DOG",
    "grey GRAY griy",
    "colour color",
    "ab and cd",
    "foo foobar",
    "xxab",
    "abababx",
    "abc a.c",
    "zy zqy ZXY",
    "Abc ABC",
    "-- - ---",
    "ram COM cram",
    "ax BZ cy",
    "s .* ..*",
    "",
    "\xE9 theta",
};

TEST(RegexSearch, TheLiteralPrefilterKeepsEveryMatch) {
    for (const char *pszExpr : apszFilteredExpressions) {
        for (bool fCase : {true, false}) {
            srchexpr *pexpr = CompileSearchExpression(pszExpr, fCase ? 1 : 0, nullptr);
            ASSERT_NE(pexpr, nullptr) << pszExpr;
            auto flags =
                std::regex::ECMAScript | (fCase ? std::regex::flag_type{} : std::regex::icase);
            std::regex re(pszExpr, flags);
            for (const char *pszText : apszFilteredTexts) {
                int cExpected = ReferenceHits(pszText, re);
                size_t cb = strlen(pszText);
                EXPECT_EQ(ExpressionHits(pexpr, pszText, cb, false, nullptr, nullptr), cExpected)
                    << pszExpr << " in " << pszText << " case " << fCase;
                if (cExpected > 0) {
                    EXPECT_TRUE(ExpressionMayMatch(pexpr, pszText, cb, false))
                        << pszExpr << " in " << pszText << " case " << fCase;
                }
                // The search hands the text folded, as it decodes it without case.
                if (fCase) continue;
                std::string strFolded(pszText);
                for (char &ch : strFolded)
                    if (ch >= 'a' && ch <= 'z') ch = (char)(ch - 'a' + 'A');
                EXPECT_EQ(ExpressionHits(pexpr, strFolded.data(), cb, true, nullptr, nullptr),
                          cExpected)
                    << pszExpr << " in folded " << pszText;
            }
            FreeSearchExpression(pexpr);
        }
    }
}

struct FilterCase {
    const char *expr;
    bool fCase;
    const char *text;
    bool fMay;   // the text may hold a match
};

// Texts without the literal pieces every match holds are passed over; an expression without
// literal text, or with too many pieces to look for, lets every text through.
const FilterCase filterCases[] = {
    {"quetz[a-z]+l", true, "a bird", false},
    {"quetz[a-z]+l", true, "quetz", false},   // "l" is wanted too
    {"quetz[a-z]+l", true, "quetzal", true},
    {"quetz[a-z]+l", false, "QuEtZaL", true},
    {"QUETZ", false, "quetz", true},
    {"[0-9]{4}-[0-9]{2}", true, "1999 12", false},
    {"[0-9]{4}-[0-9]{2}", true, "a-b", false},   // a digit is wanted beside the dash
    {"[0-9]{4}-[0-9]{2}", true, "x-1", true},
    {"(disk|tape)s", true, "disk tape", false},
    {"(disk|tape)s", true, "tapes", true},
    {"\\d+", true, "abc", true},   // ten digits, none of them wanted by every match
    {"(disk|tape)s", false, "DISK TAPE", false},
    {"[0-9]{4}-[0-9]{2}", false, "1999 12", false},
    {"[a-z]+", true, "...", true},
    {"x*", true, "", true},
    {"(?i)\xE9t\xE9", true, "\xC9T\xC9", true},
    {"a1|a2|a3|a4|a5|a6|a7|a8|a9|b1|b2|b3|b4|b5|b6|b7|b8|b9|c1|c2", true, "none", true},
};

TEST(RegexSearch, TheLiteralPrefilterPassesOverTextsWithoutTheLiteral) {
    for (const FilterCase &c : filterCases) {
        srchexpr *pexpr = CompileSearchExpression(c.expr, c.fCase ? 1 : 0, nullptr);
        ASSERT_NE(pexpr, nullptr) << c.expr;
        EXPECT_EQ(ExpressionMayMatch(pexpr, c.text, strlen(c.text), false), c.fMay)
            << c.expr << " in " << c.text << " case " << c.fCase;
        FreeSearchExpression(pexpr);
    }
    // RE2's (?i) folds the Latin-1 letters: the filter lets the other case through.
    srchexpr *pexpr = CompileSearchExpression("(?i)\xE9t\xE9", 1, nullptr);
    ASSERT_NE(pexpr, nullptr);
    EXPECT_EQ(ExpressionHits(pexpr, "\xC9T\xC9", 3, false, nullptr, nullptr), 1);
    FreeSearchExpression(pexpr);
}
