// The Markdown reader: what each construct gives in the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "import_util.h"

namespace {

using importtest::DescribeDocument;

struct MdCase {
    const char *name;
    const char *markdown;
    const char *expected;   // DescribeDocument() of what it reads
};

const MdCase kMdCases[] = {
    {"AtxAndSetextHeadingsByLevelDeeperJumpsClamped",
     "# One\n\nTwo\n---\n\n#### Four\n\nThree\n===\n",
     "T:One\nS1#one'One'\nS2#two'Two'\nS3#four'Four'\nS1#three'Three'\n"
     "K0'One'>0\nK0'Two'>1\nK0'Four'>2\nK0'Three'>3\n"},
    {"TextBeforeTheFirstHeadingAndNoLevelOneHeading", "Intro.\n\n## Later\n",
     "T:notes.md\nS1##preamble'notes'\n  P'Intro.'\nS2#later'Later'\n"
     "K0'notes'>0\nK0'Later'>1\n"},
    {"TheTitleIsTheFirstLevelOneHeading", "## A\n# B\n# C\n",
     "T:B\nS1#a'A'\nS1#b'B'\nS1#c'C'\nK0'A'>0\nK0'B'>1\nK0'C'>2\n"},
    {"EmphasisAndCodeTicksDroppedSoftBreaksJoin",
     "# H\n*a* **b** _c_ ~~d~~ `e`\nnext line  \nhard\n",
     "T:H\nS1#h'H'\n  P'a b c d e next line\\x0Ahard'\nK0'H'>0\nK0'e'>0\n"},
    {"SlugsLowerCasePunctuationRemovedRepeatsNumbered",
     "# Set-up, in two commands!\n# Caf\xC3\xA9 & Co\n# A b\n# A  b\n# a B\n",
     "T:Set-up, in two commands!\nS1#set-up-in-two-commands'Set-up, in two commands!'\n"
     "S1#caf\\xC3\\xA9--co'Caf\\xC3\\xA9 & Co'\nS1#a-b'A b'\nS1#a--b'A  b'\nS1#a-b-1'a B'\n"
     "K0'Set-up, in two commands!'>0\nK0'Caf\\xC3\\xA9 & Co'>1\nK0'A b'>2\nK0'A  b'>3\n"
     "K0'a B'>4\n"},
    {"LinksToHeadingsAndOthers",
     "# Top\nSee [the end](#the-end), [site](http://x.org), <http://a.b>, "
     "[lost](#nowhere), [again](#The-End) and ![logo](l.png).\n# The End\n",
     "T:Top\nS1#top'Top'\n  P'See the end, site (http://x.org), http://a.b, lost (#nowhere), "
     "again and logo (l.png).' [the end>the-end] [again>the-end]\nS1#the-end'The End'\n"
     "K0'Top'>0\nK0'The End'>1\n"},
    {"LinksToNowhereAmongLinksThatLeadSomewhere",
     "# Top\n[a](#x) [b](#top) [c](#y) [d](#top) [](#z) [e](#top) [m@x.org](mailto:m@x.org) "
     "[*em* ![i](p.png)](http://q.org)\n",
     "T:Top\nS1#top'Top'\n  P'a (#x) b c (#y) d  (#z) e m@x.org em i (http://q.org)' [b>top] "
     "[d>top] "
     "[e>top]\nK0'Top'>0\n"},
    {"LinkToARepeatedSlugAndAnEscapedAnchor",
     "# A\n[2nd](#a-1) [caf](#caf%C3%A9)\n# A\n# Caf\xC3\xA9\n",
     "T:A\nS1#a'A'\n  P'2nd caf' [2nd>a-1] [caf>caf\\xC3\\xA9]\nS1#a-1'A'\n"
     "S1#caf\\xC3\\xA9'Caf\\xC3\\xA9'\nK0'A'>0\nK0'A'>1\nK0'Caf\\xC3\\xA9'>2\n"},
    {"ListsWithMarkersAndNestingIndentTightItemsOneParagraph",
     "# L\n- one\n- two\n  * inner\n\n    more\n3. three\n4) four\n-\n",
     "T:L\nS1#l'L'\n  P'- one\\x0A- two'\n  P'  * inner'\n  P'    more'\n  P'3. three'\n"
     "  P'4) four'\n  P'- '\nK0'L'>0\n"},
    {"CodeBlocksKeepTheirLines", "# C\n```\nint x;\n  y();\n```\n\n    indented\n    code\n",
     "T:C\nS1#c'C'\n  C'int x;\\x0A  y();'\n  C'indented\\x0Acode'\nK0'C'>0\n"},
    {"BlockQuotesKeepTheirLinesWithTheirMarks", "# Q\n> one\n> two\n>\n> > deep\n",
     "T:Q\nS1#q'Q'\n  C'> one\\x0A> two'\n  C'> > deep'\nK0'Q'>0\n"},
    {"TablesAlignedInColumns", "# T\n| a | bbb |\n|:-:|---:|\n| ccc | d |\n",
     "T:T\nS1#t'T'\n  C' a  \\xE2\\x94\\x82 bbb\\x0A\\xE2\\x94\\x80\\xE2\\x94\\x80\\xE2\\x94\\x80"
     "\\xE2\\x94\\x80\\xE2\\x94\\xBC\\xE2\\x94\\x80\\xE2\\x94\\x80\\xE2\\x94\\x80\\xE2\\x94\\x80"
     "\\x0Accc \\xE2\\x94\\x82   d'\nK0'T'>0\n"},
    {"HtmlBlocksKeptCommentsDroppedInlineTagsDropped",
     "# H\n<div>\nx\n</div>\n\n<!-- note -->\n\na <kbd>b</kbd><br>c\n",
     "T:H\nS1#h'H'\n  C'<div>\\x0Ax\\x0A</div>'\n  P'a b\\x0Ac'\nK0'H'>0\n"},
    {"EntitiesDecoded", "# H\n&amp; &copy; &#233; &#x2014; &bogus;\n",
     "T:H\nS1#h'H'\n  P'& \\xC2\\xA9 \\xC3\\xA9 \\xE2\\x80\\x94 &bogus;'\nK0'H'>0\n"},
    {"CodeSpansOfUpTo40CharactersAreKeywords",
     "# H\n`short` `"
     "0123456789012345678901234567890123456789"
     "` `"
     "01234567890123456789012345678901234567890"
     "`\n",
     "T:H\nS1#h'H'\n  P'short 0123456789012345678901234567890123456789 "
     "01234567890123456789012345678901234567890'\nK0'H'>0\nK0'short'>0\n"
     "K0'0123456789012345678901234567890123456789'>0\n"},
    {"AnEmptyFileIsOneHeadingNamedAfterIt", "", "T:notes.md\nS1##preamble'notes'\nK0'notes'>0\n"},
};

void PrintTo(const MdCase &c, std::ostream *os) { *os << c.name; }

class MarkdownTest : public testing::TestWithParam<MdCase> {};

TEST_P(MarkdownTest, GivesTheDocument) {
    const MdCase &c = GetParam();
    imp::Document doc;
    imp::Report report;
    ASSERT_TRUE(imp::ReadMarkdown(c.markdown, "notes.md", doc, report)) << report.error;
    EXPECT_EQ(DescribeDocument(doc), c.expected);
}

// Columns of a UTF-8 line: one per character.
size_t LineColumns(const std::string &line) {
    size_t n = 0;
    for (char c : line)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// A table wider than the text is narrowed: its widest column wraps within the column, each
// line fits 74 columns (a full 75-column line before a line feed would show an empty line
// after it), no word is lost or reordered, and a link that wraps keeps every piece of its
// text as a link to its heading.
TEST(MarkdownTable, WiderThanTheTextWrapsWithinItsColumns) {
    const std::string longCell =
        "the quick brown fox jumps over the lazy dog and then [runs far away](#end) home again";
    const std::string markdown = "# T\n| name | what it does |\n|---|---|\n| short | " + longCell +
                                 " and " + longCell + " |\n| x | y |\n\n# End\n";
    imp::Document doc;
    imp::Report report;
    ASSERT_TRUE(imp::ReadMarkdown(markdown, "notes.md", doc, report)) << report.error;
    ASSERT_EQ(doc.sections.size(), 2u);
    ASSERT_EQ(doc.sections[0].blocks.size(), 1u);
    const imp::Block &table = doc.sections[0].blocks[0];
    ASSERT_TRUE(table.preformatted);

    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = table.text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(table.text.substr(start, nl - start));
    lines.push_back(table.text.substr(start));
    ASSERT_GT(lines.size(), 4u);   // the head, the rule, the wrapped row, the last row
    const size_t bar = lines[0].find("\xE2\x94\x82");
    for (const std::string &line : lines) {
        EXPECT_LE(LineColumns(line), 74u) << line;
        if (&line != &lines[1]) {   // every row line has its column edge at one place
            EXPECT_EQ(line.find("\xE2\x94\x82"), bar) << line;
        }
    }
    // The second column's words, read line after line, are the cell's text again.
    std::string second;
    for (size_t i = 2; i + 1 < lines.size(); ++i) {
        const size_t at = lines[i].find("\xE2\x94\x82");
        ASSERT_NE(at, std::string::npos) << lines[i];
        if (!second.empty()) second += ' ';
        second += lines[i].substr(at + 4);
    }
    EXPECT_EQ(second,
              "the quick brown fox jumps over the lazy dog and then runs far away home "
              "again and the quick brown fox jumps over the lazy dog and then runs far "
              "away home again");
    // Both links, each whole or cut only where its line wraps, in order.
    std::string linked;
    for (const imp::LinkSpan &l : table.links) {
        EXPECT_EQ(l.anchor, "end");
        if (!linked.empty()) linked += ' ';
        linked += table.text.substr(l.offset, l.length);
    }
    EXPECT_EQ(linked, "runs far away runs far away");
}

// With more columns than 74 columns can hold at a useful width, each row is one line of its
// cells and the viewer wraps it.
TEST(MarkdownTable, TooManyColumnsGivesOneLinePerRow) {
    std::string head = "|", rule = "|", row = "|";
    for (int i = 0; i < 14; ++i) {
        head += " column" + std::to_string(i) + " |";
        rule += "---|";
        row += " value" + std::to_string(i) + " |";
    }
    imp::Document doc;
    imp::Report report;
    ASSERT_TRUE(imp::ReadMarkdown("# T\n" + head + "\n" + rule + "\n" + row + "\n", "notes.md", doc,
                                  report));
    const imp::Block &table = doc.sections[0].blocks[0];
    EXPECT_EQ(std::count(table.text.begin(), table.text.end(), '\n'), 1);
    EXPECT_NE(table.text.find("value0 \xE2\x94\x82 value1 \xE2\x94\x82 value2"), std::string::npos);
}

// Where every column holds a word longer than the column can stay, the widest column is
// narrowed, one column at a time, and the words are cut.
TEST(MarkdownTable, WordsLongerThanEveryColumnAreCutInTheWidestColumn) {
    imp::Document doc;
    imp::Report report;
    ASSERT_TRUE(imp::ReadMarkdown("# T\n| a | b |\n|---|---|\n| " + std::string(50, 'x') + " | " +
                                      std::string(45, 'y') + " |\n",
                                  "notes.md", doc, report));
    const imp::Block &table = doc.sections[0].blocks[0];
    EXPECT_NE(table.text.find("\n" + std::string(35, 'x') + " \xE2\x94\x82 " +
                              std::string(36, 'y') + "\n" + std::string(15, 'x') +
                              std::string(21, ' ') + "\xE2\x94\x82 " + std::string(9, 'y')),
              std::string::npos)
        << table.text;
}

INSTANTIATE_TEST_SUITE_P(Markdown, MarkdownTest, testing::ValuesIn(kMdCases),
                         [](const testing::TestParamInfo<MdCase> &i) { return i.param.name; });

}   // namespace
