// What an imported file shows, end to end (file, importer, import core, the text as the viewer
// wraps it): a table of small sources per importer, each with what the digest's text must
// hold and lack, and the warning or error the import gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VWRHEADR.h"
#include "cp437.h"
#include "importdoc.h"
#include "info_fixture.h"
#include "scenario.h"
#include "textdump.h"

namespace {

using namespace std::string_literals;

// The digest as text (UTF-8, as tvdc text shows it), then each link as
// "[linked text>target heading]".
std::string Shown(const tvd::Digest &d) {
    std::string out = tvdc::DigestText(d);
    for (const tvd::Entry &e : d.entries)
        for (const tvd::Link &l : e.links) {
            std::string target = "?";
            for (const tvd::Entry &h : d.entries)
                if (h.type == HDTYPE_HEADING && h.id == l.target) target = h.text;
            out += "[" + Cp437ToDisplayUtf8(e.text.substr(l.offset, l.length)) + ">" +
                   Cp437ToDisplayUtf8(target) + "]\n";
        }
    return out;
}

std::string Joined(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &l : lines) out += l + "\n";
    return out;
}

struct FileCase {
    const char *name;
    const char *file;      // the file's name
    std::string content;   // what it holds
    std::vector<std::string> holds;
    std::vector<std::string> lacks;
    const char *warning;      // a part of the warnings; "" none at all
    const char *error = "";   // a part of the error: the import fails
};

void PrintTo(const FileCase &c, std::ostream *os) { *os << c.name; }

void CheckImport(const FileCase &c) {
    scenario::TempDir dir;
    dir.Write(c.file, c.content);
    imp::Report report;
    tvd::Digest digest;
    const bool ok = imp::ImportFile(dir.File(c.file), imp::Options(), digest, report);
    if (*c.error) {
        EXPECT_FALSE(ok);
        EXPECT_NE(report.error.find(c.error), std::string::npos) << report.error;
        return;
    }
    ASSERT_TRUE(ok) << report.error;
    const std::string shown = Shown(digest), warnings = Joined(report.warnings);
    for (const std::string &h : c.holds)
        EXPECT_NE(shown.find(h), std::string::npos) << h << "\n" << shown;
    for (const std::string &l : c.lacks)
        EXPECT_EQ(shown.find(l), std::string::npos) << l << "\n" << shown;
    if (*c.warning)
        EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
    else
        EXPECT_EQ(warnings, "");
}

std::string LongHeadingWithLink() {
    return "# " + std::string(230, 'w') + " [site](https://example.org/a/long/address/to/cut)\n";
}

const FileCase kMarkdownCases[] = {
    {"CompressedMarkdownIsReadAsMarkdown",
     "README.md.gz",
     infofix::Gzip("# Packed notes\n\nA *compressed* text.\n\n## Part\n"),
     {"Packed notes", "\n A compressed text.\n", "Part"},
     {},
     ""},
    {"CompressedMarkdownWithoutATitleIsNamedWithoutGz",
     "notes.markdown.gz",
     infofix::Gzip("Text only.\n"),
     {"notes.markdown\n", "Text only."},
     {".gz"},
     ""},
    {"CompressedBinaryIsRefusedAsCompressed",
     "data.md.gz",
     infofix::Gzip(std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f", 10) +
                   std::string(200, '\x01')),
     {},
     {},
     "",
     "gzip-compressed and holds neither Markdown nor a GNU info manual"},
    {"BaseLettersAndCombiningMarksComposed",
     "names.md",
     "# Jose\xCC\x81\n\nJose\xCC\x81, Mu\xCC\x88ller, Nin\xCC\x83o, c\xCC\xA7"
     "a, A\xCC\x8A.\n",
     {"Jos\xC3\xA9\n",
      "Jos\xC3\xA9, M\xC3\xBCller, Ni\xC3\xB1o, \xC3\xA7"
      "a, \xC3\x85."},
     {"?"},
     ""},
    {"AMarkWithoutALetterOfThePageLeavesTheBaseLetter",
     "marks.md",
     "# M\n\nr\xCC\x8C and z\xCC\x8C.\n",
     {" r and z."},
     {"?"},
     "transliterated 2 characters"},
    {"StandInsBeforeQuestionMarks",
     "signs.md",
     "# S\n\n\xE2\x87\x92 \xE2\x86\x92 \xE2\x86\x90 \xE2\x8A\xA3 \xE2\x86\xA6 \xC2\xA9 \xC2\xAE "
     "\xE2\x84\xA2 \xE2\x80\xA6 \xE2\x82\xAC \xE2\x80\xA0 \xE2\x80\xA1 \xE2\x80\xA2 \xC5\x82 "
     "\xC4\x91 \xCE\xAC \xCE\xAD \xCF\x8C \xCE\x8F \xC5\xBF.\n",
     {" => -> <- -| |-> (C) (R) (TM) ... EUR + ++ \xE2\x88\x99 l d \xCE\xB1 \xCE\xB5 o "
      "\xCE\xA9 s."},
     {"?"},
     "transliterated 17 characters"},
    {"QuestionMarksNamedMostFrequentFirst",
     "marks.md",
     "# Q\n\n\xE2\x9C\x93 \xE2\x98\x85 \xE2\x9C\x93 \xE2\x9C\x93 \xE2\x80\x9Cquoted\xE2\x80\x9D\n",
     {" ? ? ? ? \"quoted\""},
     {},
     "4 characters written as '?', for which code page 437 has no stand-in: "
     "'\xE2\x9C\x93' (U+2713) 3 times, '\xE2\x98\x85' (U+2605) once"},
    {"CommentsDroppedWhereverTheyStandCodeKeepsThem",
     "comments.md",
     "<!-- Licence: MIT -->\n<!-- DO NOT EDIT: generated -->\n# C\n\n<div>\n<!-- inner -->\n"
     "kept <!-- mid --> too\n</div>\n\nText <!-- inline\nover lines --> on.\n\n"
     "```\n<!-- code -->\n```\n",
     {"<div>\n kept  too\n </div>", " Text  on.", " <!-- code -->"},
     {"Licence", "DO NOT EDIT", "inner", "mid", "inline"},
     ""},
    {"HtmlAnchorsAreLinkTargets",
     "anchors.md",
     "# Top\n\n[up](#start) [tip](#tip) [span](#sp) [name](#para)\n\n"
     "<a name=\"start\"></a>\n\n## Begin\n\n### <a id=\"tip\"></a>Tips\n\n"
     "## <span id=\"sp\">Spanned</span>\n\n## Last\n\nA <a name='para'>spot</a>.\n",
     {"[up>Begin]", "[tip>Tips]", "[span>Spanned]", "[name>Last]"},
     {"(#start)", "(#tip)", "(#sp)", "(#para)"},
     ""},
    {"LinksInHeadingsKeepTheirAddress",
     "heads.md",
     "# [libcbor](https://github.com/PJK/libcbor)\n\n[back](#libcbor)\n\n"
     "## See <https://x.org> and [mail](mailto:a@b.c)\n",
     {"libcbor (https://github.com/PJK/libcbor)", "See https://x.org and mail (mailto:a@b.c)",
      "[back>libcbor (https://github.com/PJK/libcbor)]"},
     {},
     ""},
    {"AnAddressCutInAHeadingIsSaid",
     "long.md",
     LongHeadingWithLink(),
     {"\n  " + std::string(230, 'w') + " site (https://examp...)\n"},
     {},
     "1 heading too long for the addresses of its links: cut at 254 characters"},
    {"TabsInCodeGoToStopsOf8AtTheStartOfALine",
     "tabs.md",
     "# T\n\n```\n\tone\n  \ttwo\nx\tthree\n```\n\n    \tfour\n    five\n\n\tsix\n",
     {"\n         one\n         two\n x       three\n", "\n         four\n five\n\n six\n"},
     {},
     ""},
    {"TightListsAreLinesOfOneParagraphLooseOnesKeepTheirEmptyLines",
     "lists.md",
     "# L\n\n- one\n- two\n  1. inner\n  2. more\n- three\n\nBetween.\n\n- loose\n\n- list\n",
     {"\n - one\n - two\n   1. inner\n   2. more\n - three\n\n Between.\n\n - loose\n\n - list\n"},
     {},
     ""},
    {"TableCellsWrapAtBlanksWhileAColumnCanBeNarrowedWithoutCuttingAWord",
     "table.md",
     "# T\n\n| Method | What it does | Where |\n|---|---|---|\n"
     "| `String.prototype.normalize()` | returns the Unicode Normalization Form of the string "
     "it is called on, as the form argument names it | https://tc39.es/#normalize "
     "in the standard, and the forms NFC, NFD, NFKC and NFKD |\n",
     {" String.prototype.normalize() \xE2\x94\x82 returns the ",
      "\xE2\x94\x82 https://tc39.es/#normalize\n", "\xE2\x94\x82 argument names \xE2\x94\x82"},
     {},
     ""},
};

class MarkdownFidelity : public testing::TestWithParam<FileCase> {};
TEST_P(MarkdownFidelity, ShowsWhatTheSourceSays) { CheckImport(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Import, MarkdownFidelity, testing::ValuesIn(kMarkdownCases),
                         [](const testing::TestParamInfo<FileCase> &i) { return i.param.name; });

// Under --strict a letter and a combining mark are taken where the code page has the letter
// they make, and refused where it has not, at the mark.
TEST(StrictImport, TakesALetterAndItsMarkWhereThePageHasTheirLetter) {
    scenario::TempDir dir;
    dir.Write("ok.md", "# Jose\xCC\x81\n\nMu\xCC\x88ller.\n");
    dir.Write("no.md", "# T\n\nr\xCC\x8C\n");
    imp::Options strict;
    strict.strict = true;
    imp::Report report;
    tvd::Digest digest;
    ASSERT_TRUE(imp::ImportFile(dir.File("ok.md"), strict, digest, report)) << report.error;
    EXPECT_NE(Shown(digest).find(" M\xC3\xBCller."), std::string::npos) << Shown(digest);
    report = imp::Report();
    EXPECT_FALSE(imp::ImportFile(dir.File("no.md"), strict, digest, report));
    EXPECT_EQ(report.error, "character '\xCC\x8C' (U+030C) is not in code page 437");
    EXPECT_EQ(report.line, 3);
    EXPECT_EQ(report.column, 2);
}

// A small manual whose index has the entries makeinfo writes for "()" and ":".
std::string ManualWithIndex(const std::string &entries,
                            const std::string &text = "Parentheses group.") {
    infofix::Manual m;
    m.nodes = {
        {"Top",
         "(dir)",
         "\nSample\n******\n\n* Menu:\n\n* Operators::  Combining.\n* Builtins::   Shell.\n"
         "* Index::      Words.\n",
         {}},
        {"Operators", "Top", "\n1 Operators\n***********\n\n" + text + "\n", {}},
        {"Builtins", "Top", "\n2 Builtins\n**********\n\nThe colon does nothing.\n", {}},
        {"Index", "Top", "\nIndex\n*****\n\n\0\b[index\0\b]\n* Menu:\n\n"s + entries, {}},
    };
    return infofix::Whole(m);
}

const FileCase kInfoCases[] = {
    {"IndexEntriesOfParenthesesAndColonAreKeywordsAndLinks",
     "sample.info",
     ManualWithIndex("* ():                                    Operators.           (line 6)\n"
                     "* ::                                     Builtins.            (line 6)\n"
                     "* -a:                                    Operators.           (line 6)\n"),
     {"[()>Operators]", "[:>Builtins]", "[-a>Operators]", "\n()\n-a\n:\n"},
     {},
     ""},
    {"CompressedManualWithTheStandInsOfMakeinfo",
     "signs.info.gz",
     infofix::Gzip(ManualWithIndex("* -a:  Operators.  (line 6)\n",
                                   "(f) \xE2\x87\x92 1 \xE2\x8A\xA3 out \xC2\xA9 Y")),
     {"(f) => 1 -| out (C) Y"},
     {"?"},
     "transliterated 3 characters"},
};

class InfoFidelity : public testing::TestWithParam<FileCase> {};
TEST_P(InfoFidelity, ShowsWhatTheManualSays) { CheckImport(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Import, InfoFidelity, testing::ValuesIn(kInfoCases),
                         [](const testing::TestParamInfo<FileCase> &i) { return i.param.name; });

}   // namespace
