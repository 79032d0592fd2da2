// The source format read in-process: what each construct gives in the digest.
#include <gtest/gtest.h>

#include "srcparse.h"
#include "tvdc_util.h"

namespace {

using tvdctest::Describe;

// Passes source texts straight to tvdc::ParseSource and checks the digest or the messages that
// come back. The table cases turn the parsed digest into text with Describe and compare it with
// the expected string, so a difference in any item it prints fails the case. The two tests at the
// end look at tvdc::Diagnostics instead: one sets the lenient and strict treatment of the same
// character side by side, the other checks the positions of several errors in one source.
struct ParseCase {
    const char *name;
    const char *source;
    // An entry reads type/level/flags, then #identifier if it has one, its text and its links,
    // with flags in hexadecimal: 5/0/2#a'A' is a heading at level 0 with flags 2. A link [7+3>a]
    // covers 3 characters from offset 7 of the finished text, where markup is gone and a line feed
    // counts as one. K lines give a keyword's level, text and target entry index, or -1 for none.
    const char *expected;   // Describe() of the digest
};

// In DerivedFlagsFollowTheTree, B gets 0 because its only subheading is hidden, while C1 gets 4:
// its child C11 is hidden, but C111 below that is not. Flags given as a number are exact, so B in
// NamedAndExactFlags stays 40 although a paragraph follows it. A literal must be split where a
// hexadecimal escape meets a letter from a to f, as before the b after \x93, or the letter would
// join the escape.
const ParseCase kParseCases[] = {
    {"LinesJoinWithOneBlankAndEndsAreTrimmed", "# H\n  first   line  \n   second\n",
     "D:\n5/0/2'H'\n3/0/0'first   line second'\n"},
    {"BackslashAtLineEndIsALineFeed", "# H\nab\\\ncd\\\n\\\nef\\\n\ngh\n",
     "D:\n5/0/2'H'\n3/0/0'ab\\x0Acd\\x0A\\x0Aef\\x0A'\n3/0/0'gh'\n"},
    {"Escapes", "# H\n\\ lead \\[x\\] \\\\ \\t\\x41\\#\\n\\{\\ \n",
     "D:\n5/0/2'H'\n3/0/0' lead [x] \\x5C \\x09A#\\x0A{ '\n"},
    {"LinksAtStartAndEndAcrossLinesAndLineFeeds",
     "# A {#a}\n[ab](#a) mid [c\\\nd](#a) and [e\nf](#a)\n",
     "D:\n5/0/2#a'A'\n3/0/0'ab mid c\\x0Ad and e f' [0+2>a] [7+3>a] [15+3>a]\n"},
    {"LinkTextWithEscapedBracketsAndEmptyLink", "# A {#a}\nx [\\[1\\]](#a)[](#a)\n",
     "D:\n5/0/2#a'A'\n3/0/0'x [1]' [2+3>a] [5+0>a]\n"},
    {"ColonsStayColonsInTheModel", "@title Guide: one\n# Keys: all\nPress: Enter\n",
     "D:Guide: one\n1/0/0'Guide: one'\n5/0/2'Keys: all'\n3/0/0'Press: Enter'\n"},
    {"CodePage437Characters",
     "# \xC3\xA9\xE2\x96\x91\xE2\x96\xB2\xE2\x86\x92\n\xCE\xB2\xC3\x9F \xC2\xA0\n",
     "D:\n5/0/2'\\x82\\xB0\\x1E\\x1A'\n3/0/0'\\xE1\\xE1 \\xFF'\n"},
    {"EmptyParagraphsAndParagraphAttributes", "# H\n{}\n\n{#p level=3 .hidden}\ntext\n\n{.found}\n",
     "D:\n5/0/2'H'\n3/0/0''\n3/3/8#p'text'\n3/0/10''\n"},
    {"DerivedFlagsFollowTheTree",
     "# A\ntext\n# B\n## B1 {.hidden}\n# C {.collapsed}\n## C1\n### C11 {.hidden}\n#### C111\n",
     "D:\n5/0/2'A'\n3/0/0'text'\n5/0/0'B'\n5/1/8'B1'\n5/0/5'C'\n5/1/4'C1'\n5/2/C'C11'\n"
     "5/3/0'C111'\n"},
    {"NamedAndExactFlags",
     "# A {.text .subheads .found}\n# B {flags=0x40}\npara\n# C {flags=0}\n## D\n",
     "D:\n5/0/16'A'\n5/0/40'B'\n3/0/0'para'\n5/0/0'C'\n5/1/0'D'\n"},
    {"TitleEntriesOfOtherTypesAndHeader",
     "@description Desc\n@header second line\n@header \\ third:\n@version 0.3\n"
     "@title T {#t level=2 flags=0x100}\n@entry raw\\ntext {type=7 level=4 #r .hidden}\n"
     "@entry {type=0}\n",
     "D:Desc\nH:second line\nH: third:\nV0.3\n1/2/100#t'T'\n7/4/8#r'raw\\x0Atext'\n0/0/0''\n"},
    {"HeaderLinesWithoutDescriptionGetAnEmptyOne", "@header h\n# A\n", "D:\nH:h\n5/0/0'A'\n"},
    {"HeadingTextsWithBracesAndBlanks", "# a \\{b\\} c\\ {#x}\n##\n### {#e}\n",
     "D:\n5/0/4#x'a {b} c '\n5/1/4''\n5/2/0#e''\n"},
    {"KeywordLevelsAndTargets",
     "# A {#a}\n# B {#b}\n@keywords\nalpha -> a\n  beta -> b\n    gamma -> @1\n  delta\n"
     "->\n-> a\n\\ lead \\-> in -> a\n",
     "D:\n5/0/0#a'A'\n5/0/0#b'B'\nK0'alpha'>0\nK1'beta'>1\nK2'gamma'>1\nK1'delta'>-1\n"
     "K0''>-1\nK0''>0\nK0' lead -> in'>0\n"},
    {"ListedLinksMayOverlapAndAreSorted", "# A {#a}\nabcdef\n@link 2 3 a\n@link 0 4 a\n",
     "D:\n5/0/2#a'A'\n3/0/0'abcdef' [0+4>a] [2+3>a]\n"},
    {"CommentsCrLfAndByteOrderMark", "\xEF\xBB\xBF% a comment\r\n# A\r\none\r\n% inside\r\ntwo\r\n",
     "D:\n5/0/2'A'\n3/0/0'one two'\n"},
    {"IdentifiersWithEscapes", "# A {#a\\ b\\}c}\n[x](#a\\ b\\}c)\n@keywords\nk -> a\\ b\\}c\n",
     "D:\n5/0/2#a b}c'A'\n3/0/0'x' [0+1>a b}c]\nK0'k'>0\n"},
    // Without --strict a character outside the code page is transliterated (with a warning):
    // curly quotes, dashes, an accented letter outside the page, anything else '?'.
    {"CharactersOutsideTheCodePageAreTransliterated",
     "# \xE2\x80\x9C"
     "Q\xE2\x80\x9D \xE2\x80\x94 \xC5\x99\n"
     "it\xE2\x80\x99s a\xE2\x80\x93"
     "b \xE2\x82\xAC \xE2\x98\xBA\n",
     "D:\n5/0/2'\"Q\" - r'\n3/0/0'it's a-b ? ?'\n"},
    {"DescriptionDefaultsToTheTitle", "@title My Guide\n# A\n",
     "D:My Guide\n1/0/0'My Guide'\n5/0/0'A'\n"},
};

void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }

class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, GivesTheDigest) {
    const ParseCase &c = GetParam();
    tvdc::Diagnostics diags("t.tvs");
    tvd::Digest digest;
    // Warnings do not make the parse fail, so the case with transliterated characters passes here
    // too.
    ASSERT_TRUE(tvdc::ParseSource(c.source, digest, diags)) << diags.Format();
    EXPECT_EQ(Describe(digest), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Source, ParseTest, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase> &i) { return i.param.name; });

TEST(ParseStrict, RefusesWhatTheDefaultTransliterates) {
    const std::string source = "# H\nab \xE2\x80\x94 cd\n";
    // Each parse has its own collector, so its whole output can be compared without messages from
    // the other.
    tvdc::Diagnostics lenient("t.tvs"), strict("t.tvs");
    tvd::Digest digest;
    ASSERT_TRUE(tvdc::ParseSource(source, digest, lenient)) << lenient.Format();
    EXPECT_EQ(lenient.Format(),
              "t.tvs:2:4: warning: character '\xE2\x80\x94' (U+2014) is not in code page 437; "
              "written as '-'\n");
    // The last argument turns on strict reading, which makes the warning above an error at the
    // same position, with no replacement named.
    EXPECT_FALSE(tvdc::ParseSource(source, digest, strict, true));
    EXPECT_EQ(strict.Format(),
              "t.tvs:2:4: error: character '\xE2\x80\x94' (U+2014) is not in code page 437\n");
}

// Messages carry the line and column of what they are about, and parsing goes on after an
// error so that one run reports them all.
TEST(ParseDiagnostics, AllErrorsAreReportedWithTheirPositions) {
    // Lines and columns count from 1. In the second line x and the blank take columns 1 and 2, so
    // the escape is reported at its backslash, 2:3. The flag in the fifth line is reported at its
    // dot, column 6, not at the brace before it.
    tvdc::Diagnostics diags("g.tvs");
    tvd::Digest digest;
    EXPECT_FALSE(tvdc::ParseSource("# A\nx \\q y\n\n@nope\n# B {.bogus}\n", digest, diags));
    EXPECT_EQ(diags.ErrorCount(), 3);
    const std::string text = diags.Format();
    EXPECT_NE(text.find("g.tvs:2:3: error: unknown escape '\\q'"), std::string::npos) << text;
    EXPECT_NE(text.find("g.tvs:4:1: error: unknown directive '@nope'"), std::string::npos) << text;
    EXPECT_NE(text.find("g.tvs:5:6: error: unknown flag '.bogus'"), std::string::npos) << text;
}

}   // namespace
