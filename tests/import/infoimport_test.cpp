// The info reader: trees, links and keywords of small manuals in every layout (whole, gzip,
// split), what it does with codings, titles and markup, and how it refuses bad input.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "gzfile.h"
#include "importdoc.h"
#include "info_fixture.h"
#include "scenario.h"

namespace {

using infofix::InstalledManuals;
using infofix::Manual;
using infofix::Node;
using infofix::TagTableNodes;
using namespace std::string_literals;

// A manual with a menu tree, a detailed node listing, cross-references (one broken over a
// line, one to an anchor, one to another manual, one to a node that does not exist), an
// index with repeated and colon-holding entries, a node no menu reaches, a tab, an image and
// non-ASCII text.
Manual SampleManual() {
    Manual m;
    // The order here is the order in the file, and infofix::Split takes its part borders as
    // indexes into it: {0, 3} ends the first part after Section 1.1. Bodies that hold a NUL need
    // the s suffix, since a plain literal would end at the first \0 when it becomes a std::string.
    m.nodes = {
        {"Top",
         "(dir)",
         "\n"
         "The Sample Manual\n"
         "*****************\n"
         "\n"
         "This manual describes samples.\n"
         "\n"
         "* Menu:\n"
         "\n"
         "* Chapter One::       The first chapter.\n"
         "* Second: Chapter Two.  The second one.\n"
         "* Elsewhere: (other)Far Node.  Another manual.\n"
         "* Index::             Where words are.\n"
         "\n"
         " -- The Detailed Node Listing --\n"
         "\n"
         "* Section 1.1::       Inside chapter one.\n",
         {}},
        {"Chapter One",
         "Top",
         "\n"
         "1 Chapter One\n"
         "*************\n"
         "\n"
         "Text\twith a tab.\n"
         "   \0\b[image src=\"pic.png\" alt=\"A picture\"\0\b]\n"
         "\n"
         "* Menu:\n"
         "\n"
         "* Section 1.1::  Deeper.\n"s,
         {}},
        {"Section 1.1",
         "Chapter One",
         "\n"
         "1.1 Section\n"
         "===========\n"
         "\n"
         "See *note the second\n"
         "chapter: Chapter Two. for more, and *Note Marked Spot:: too.\n"
         "Also *note Far: (other)Far Node. and *note Missing Node:: stay text.\n",
         {}},
        {"Chapter Two",
         "Top",
         "\n"
         "2 Chapter Two\n"
         "*************\n"
         "\n"
         "Caf\xc3\xa9 \xe2\x80\x94 na\xc3\xafve text.\n",
         {"Marked Spot"}},
        {"Loose End", "Top", "\nNobody points here.\n", {}},
        {"Index",
         "Top",
         "\n"
         "Index\n"
         "*****\n"
         "\n"
         "\0\b[index\0\b]\n"
         "* Menu:\n"
         "\n"
         "* caf\xc3\xa9:                   Chapter Two.         (line 6)\n"
         "* range: flag:            Section 1.1.         (line 3)\n"
         "* tabs:                   Chapter One.         (line 4)\n"
         "* tabs <1>:               Chapter One.         (line 5)\n"
         "* tabs <2>:               Section 1.1.         (line 5)\n"
         "* a very long entry that needs its own line:\n"
         "                          Section 1.1.         (line 6)\n"
         "* spot:                   Marked Spot.         (line 2)\n"s,
         {}},
    };
    return m;
}

// One reading with all it gave, so that a test can print report.error when ok is false and look at
// doc otherwise.
struct Read {
    bool ok = false;
    imp::Document doc;
    imp::Report report;
};

// Reads without a stop callback, so nothing but the input itself can end the reading early.
Read ReadManual(const std::string &path) {
    Read r;
    r.ok = imp::ReadInfoManual(path, r.doc, r.report);
    return r;
}

// The sections in document order, each as its level and title, such as "2 Section 1.1", so that a
// wrong depth and a wrong order both show in one comparison.
std::vector<std::string> Tree(const imp::Document &doc) {
    std::vector<std::string> v;
    for (const imp::Section &s : doc.sections) v.push_back(std::to_string(s.level) + " " + s.title);
    return v;
}

// The links by section, then block, then position in the text. The label is cut out of the block's
// text with the link's offset and length, so a span that is off by a byte changes the string. A
// link with an outside target shows that target, the others show their anchor.
std::vector<std::string> Links(const imp::Document &doc) {
    std::vector<std::string> v;
    for (const imp::Section &s : doc.sections)
        for (const imp::Block &b : s.blocks)
            for (const imp::LinkSpan &l : b.links)
                v.push_back(s.title + ": [" + b.text.substr(l.offset, l.length) + "] -> " +
                            (l.outside.empty() ? l.anchor : l.outside));
    return v;
}

// Each keyword with the title of the section it leads to, in the order the reader stored them.
// at() throws on a section index out of range, which fails the test instead of reading past the
// vector.
std::vector<std::string> Keywords(const imp::Document &doc) {
    std::vector<std::string> v;
    for (const imp::KeywordRef &k : doc.keywords)
        v.push_back(k.text + " -> " + doc.sections.at(k.section).title);
    return v;
}

// Gives the first section of that title, or nullptr. The pointer leads into doc.sections, so it
// lasts only as long as doc lives and its sections are not changed.
const imp::Section *FindSection(const imp::Document &doc, const std::string &title) {
    for (const imp::Section &s : doc.sections)
        if (s.title == title) return &s;
    return nullptr;
}

// Puts a "|" after each block, so that the borders between blocks are compared along with the
// text: one block "first\n" gives "first\n|".
std::string SectionText(const imp::Section &s) {
    std::string t;
    for (const imp::Block &b : s.blocks) t += b.text + "|";
    return t;
}

// How a layout puts the sample manual on disk; gives the path to open.
using Layout = std::string (*)(const scenario::TempDir &dir, const Manual &m);

// The name on disk stays sample.info whatever the manual calls itself. The title test needs this
// to tell a name taken from the makeinfo line from one taken from the path.
std::string WritePlain(const scenario::TempDir &dir, const Manual &m) {
    dir.Write("sample.info", infofix::Whole(m));
    return dir.File("sample.info");
}
// The tag table is built before the compression, so its offsets count bytes of the unpacked text,
// not of the file on disk.
std::string WriteGzip(const scenario::TempDir &dir, const Manual &m) {
    dir.Write("sample.info.gz", infofix::Gzip(infofix::Whole(m)));
    return dir.File("sample.info.gz");
}
std::string WriteSplit(const scenario::TempDir &dir, const Manual &m) {
    // The offsets in the tag table run on over the parts and count the preamble once, though each
    // part begins with its own copy. A node lies in its part at its offset, less the part's start
    // in the indirect table, plus the size of the preamble.
    std::vector<std::string> parts = infofix::Split(m, {0, 3});
    dir.Write("sample.info", parts[0]);
    dir.Write("sample.info-1", parts[1]);
    dir.Write("sample.info-2", parts[2]);
    return dir.File("sample.info");
}
std::string WriteSplitGzip(const scenario::TempDir &dir, const Manual &m) {
    std::vector<std::string> parts = infofix::Split(m, {0, 2, 4});
    dir.Write("sample.info.gz", infofix::Gzip(parts[0]));
    // parts[0] is the main file, so the parts proper begin at 1. The indirect table names them
    // without ".gz" (sample.info-1), and the reader has to find sample.info-1.gz for that name.
    for (size_t p = 1; p < parts.size(); p++)
        dir.Write("sample.info-" + std::to_string(p) + ".gz", infofix::Gzip(parts[p]));
    return dir.File("sample.info.gz");
}
std::string WriteSplitByName(const scenario::TempDir &dir, const Manual &m) {
    // No indirect table and no tag table: the parts are found by their names alone (one
    // plain, one compressed), and the anchor is unknown.
    std::vector<std::string> parts = infofix::Split(m, {0, 3}, false);
    // This main file holds just the preamble and the local variables, no node at all: each node
    // comes from a part.
    dir.Write("sample.info", parts[0]);
    dir.Write("sample.info-1", parts[1]);
    dir.Write("sample.info-2.gz", infofix::Gzip(parts[2]));
    return dir.File("sample.info");
}
std::string WriteOffsetsOff(const scenario::TempDir &dir, const Manual &m) {
    // Every node a few bytes away from where the tag table says: found by name all the same.
    std::string whole = infofix::Whole(m);
    // The first node's separator. Whole has computed the tag table by now, so the three line
    // breaks put in here move all six nodes 3 bytes past their stated offsets, and the expected
    // warning counts 6 nodes.
    size_t at = whole.find("\x1f\nFile:");
    whole.insert(at, "\n\n\n");
    dir.Write("sample.info", whole);
    return dir.File("sample.info");
}

// One way to lay out the sample manual on disk, with the two things that may differ in the result:
// whether the anchor resolves, and an extra warning.
struct LayoutCase {
    const char *name;
    Layout write;
    bool anchorsKnown;     // the tag table places "Marked Spot"
    const char *warning;   // a warning the layout gives besides the one unresolved reference
};

// gtest finds this by the argument's type and prints the case's name in a failure instead of the
// bytes of the struct.
void PrintTo(const LayoutCase &c, std::ostream *os) { *os << c.name; }

class InfoLayouts : public ::testing::TestWithParam<LayoutCase> {};

// The same manual has to give the same document in each layout, so the expected lists are written
// once, and only what depends on the anchor or on the layout's own warning varies.
TEST_P(InfoLayouts, GiveTheTreeTheLinksAndTheKeywordsOfTheManual) {
    const LayoutCase &c = GetParam();
    scenario::TempDir dir;
    Read r = ReadManual(c.write(dir, SampleManual()));
    ASSERT_TRUE(r.ok) << r.report.error;
    // Top's underlined heading wins over the makeinfo line and the file name, both of which would
    // give "sample".
    EXPECT_EQ(r.doc.title, "The Sample Manual");

    // Menu order and depth from Top (Top's entries beside it at the first level); the
    // detailed listing does not move Section 1.1; the node no menu reaches comes last.
    EXPECT_EQ(Tree(r.doc), (std::vector<std::string>{"1 Top", "1 Chapter One", "2 Section 1.1",
                                                     "1 Chapter Two", "1 Index", "1 Loose End"}));

    // In the order of the tree, then of the text: the links of Index come last because Loose End,
    // which follows it, has none. A label broken over a line keeps its line break.
    std::vector<std::string> links = {
        "Top: [Chapter One] -> Chapter One",
        "Top: [Second] -> Chapter Two",
        // A node of another manual is a link out of the document.
        "Top: [Elsewhere] -> info:(other)Far Node",
        "Top: [Index] -> Index",
        "Top: [Section 1.1] -> Section 1.1",
        "Chapter One: [Section 1.1] -> Section 1.1",
        "Section 1.1: [the second\nchapter] -> Chapter Two",
    };
    // Pushed here and not at the end because the reference stands between the other two in the
    // text of Section 1.1. An anchor leads to the node that holds it, so the target is Chapter
    // Two.
    if (c.anchorsKnown) links.push_back("Section 1.1: [Marked Spot] -> Chapter Two");
    links.push_back("Section 1.1: [Far] -> info:(other)Far Node");
    std::vector<std::string> indexLinks = {
        "Index: [caf\xc3\xa9] -> Chapter Two",
        "Index: [range: flag] -> Section 1.1",
        "Index: [tabs] -> Chapter One",
        "Index: [tabs <1>] -> Chapter One",
        "Index: [tabs <2>] -> Section 1.1",
        "Index: [a very long entry that needs its own line] -> Section 1.1",
    };
    links.insert(links.end(), indexLinks.begin(), indexLinks.end());
    if (c.anchorsKnown) links.push_back("Index: [spot] -> Chapter Two");
    EXPECT_EQ(Links(r.doc), links);

    // The suffixes <1> and <2> that tell repeated entries apart are taken off. "tabs" and "tabs
    // <1>" then both lead to Chapter One and become one keyword, while "tabs <2>" stays as a
    // second "tabs" because it leads to Section 1.1.
    std::vector<std::string> keywords = {
        "caf\xc3\xa9 -> Chapter Two",
        "range: flag -> Section 1.1",
        "tabs -> Chapter One",
        "tabs -> Section 1.1",
        "a very long entry that needs its own line -> Section 1.1",
    };
    if (c.anchorsKnown) keywords.push_back("spot -> Chapter Two");
    EXPECT_EQ(Keywords(r.doc), keywords);

    // The references to another manual and to no node stay text (and the latter, with the
    // anchor where no tag table places it, is reported).
    std::string unresolved =
        c.anchorsKnown ? "1 reference names no node" : "3 references name no node";
    std::string warnings;
    for (const std::string &w : r.report.warnings) warnings += w + "\n";
    // Missing Node is unresolved in each layout. Where the anchor is unknown, the reference to
    // Marked Spot in Section 1.1 and the index entry "spot" join it, which makes 3.
    EXPECT_NE(warnings.find(unresolved), std::string::npos) << warnings;
    if (c.warning[0]) {
        EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
    }
    // The exact count makes a warning that nobody expected fail the test too.
    EXPECT_EQ(r.report.warnings.size(), c.warning[0] ? 2u : 1u) << warnings;

    // Anchors are the node names, unique.
    for (const imp::Section &s : r.doc.sections) EXPECT_EQ(s.anchor, s.title);
}

INSTANTIATE_TEST_SUITE_P(All, InfoLayouts,
                         ::testing::Values(LayoutCase{"plain", WritePlain, true, ""},
                                           LayoutCase{"gzip", WriteGzip, true, ""},
                                           LayoutCase{"split", WriteSplit, true, ""},
                                           LayoutCase{"split_gzip", WriteSplitGzip, true, ""},
                                           LayoutCase{"split_by_name", WriteSplitByName, false, ""},
                                           LayoutCase{"offsets_off", WriteOffsetsOff, true,
                                                      "the tag table gives 6 nodes a wrong place"}),
                         [](const ::testing::TestParamInfo<LayoutCase> &i) {
                             // gtest takes only letters, digits and underscores in these names,
                             // and no name twice in a suite, so the cases are called split_by_name
                             // and not "split by name".
                             return std::string(i.param.name);
                         });

TEST(InfoText, TheHeaderLineIsDroppedBlocksArePreformattedTabsExpandedAndMarkupTakenOut) {
    scenario::TempDir dir;
    Read r = ReadManual(WritePlain(dir, SampleManual()));
    ASSERT_TRUE(r.ok) << r.report.error;
    const imp::Section *one = FindSection(r.doc, "Chapter One");
    ASSERT_TRUE(one);
    // Blank lines part the blocks and are not kept, and the "* Menu:" line is a block of its own.
    // "Text" ends at column 4, so the tab becomes 4 spaces up to column 8. Of the image markup
    // only its alt text stays.
    EXPECT_EQ(SectionText(*one),
              "1 Chapter One\n*************\n|"
              "Text    with a tab.\n   [image: A picture]\n|"
              "* Menu:\n|* Section 1.1::  Deeper.\n|");
    for (const imp::Section &s : r.doc.sections)
        for (const imp::Block &b : s.blocks) {
            EXPECT_TRUE(b.preformatted);
            EXPECT_EQ(b.text.find("File:"), std::string::npos);
            // Searches for the character: the literal "\0" would be an empty string to find(),
            // which matches at position 0 in any text.
            EXPECT_EQ(b.text.find('\0'), std::string::npos);
            EXPECT_EQ(b.text.find('\b'), std::string::npos);
        }
    const imp::Section *index = FindSection(r.doc, "Index");
    ASSERT_TRUE(index);
    // Block 0 is the heading. The index mark stands on the line right above "* Menu:" with no
    // blank line between, so if its line were left in, the block would not begin with these 8
    // characters.
    EXPECT_EQ(index->blocks.at(1).text.substr(0, 8), "* Menu:\n");
}

// Codings: what the local variables declare, and bytes that are not UTF-8 in a UTF-8 manual.
struct CodingCase {
    const char *name;
    // What the local variables declare. An empty string leaves the whole local variables block out
    // of the file, see infofix::LocalVariables.
    const char *coding;
    // The bytes as they stand in the file, before any conversion.
    std::string body;
    std::string expected;   // the node's text
    // A part of the expected warning. Where it is empty, the reading must give no warning at all.
    const char *warning;
};

void PrintTo(const CodingCase &c, std::ostream *os) { *os << c.name; }

class InfoCodings : public ::testing::TestWithParam<CodingCase> {};

TEST_P(InfoCodings, TextBecomesUtf8) {
    const CodingCase &c = GetParam();
    Manual m;
    m.coding = c.coding;
    // A manual of one node without links or anchors, so that a warning can only come from the
    // coding.
    m.nodes = {{"Top", "(dir)", "\n" + c.body + "\n", {}}};
    scenario::TempDir dir;
    Read r = ReadManual(WritePlain(dir, m));
    ASSERT_TRUE(r.ok) << r.report.error;
    ASSERT_EQ(r.doc.sections.size(), 1u);
    // The body is one line, so it comes back as one block. The blank line before it is dropped and
    // its line break stays.
    EXPECT_EQ(SectionText(r.doc.sections[0]), c.expected + "\n|");
    std::string warnings;
    for (const std::string &w : r.report.warnings) warnings += w + "\n";
    if (c.warning[0]) {
        EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
    } else {
        EXPECT_EQ(warnings, "");
    }
}

// latin1 and latin9 hold the same bytes and differ in 0xA4 alone: U+00A4 in the first, the euro
// sign U+20AC in the second. In undeclared_latin1 the lone 0xE9 is converted and counted, while
// the valid pair C3 A9 is left as it is, hence 1 byte. Among the stray bytes 0x93 and 0x94 become
// curly quotes and 0xFF becomes U+00FF, hence 3.
INSTANTIATE_TEST_SUITE_P(
    All, InfoCodings,
    ::testing::Values(
        CodingCase{"utf8", "utf-8", "na\xc3\xafve \xe2\x80\x98q\xe2\x80\x99",
                   "na\xc3\xafve \xe2\x80\x98q\xe2\x80\x99", ""},
        CodingCase{"latin1", "iso-8859-1", "caf\xe9 \xa4", "caf\xc3\xa9 \xc2\xa4", ""},
        CodingCase{"latin9", "iso-8859-15", "caf\xe9 \xa4", "caf\xc3\xa9 \xe2\x82\xac", ""},
        CodingCase{"undeclared_latin1", "", "caf\xe9 ok \xc3\xa9", "caf\xc3\xa9 ok \xc3\xa9",
                   "1 byte that is not UTF-8 was read as Latin-1"},
        CodingCase{"utf8_with_stray_bytes", "utf-8", "\x93quoted\x94 \xff",
                   "\xe2\x80\x9cquoted\xe2\x80\x9d \xc3\xbf", "3 bytes that are not UTF-8"},
        CodingCase{"unknown_coding", "koi8-r", "plain", "plain", "'koi8-r' is not known"}),
    [](const ::testing::TestParamInfo<CodingCase> &i) { return std::string(i.param.name); });

TEST(InfoTitle, IsTopsFirstHeadingElseTheMakeinfoLineElseTheFileName) {
    scenario::TempDir dir;
    Manual m;
    m.nodes = {{"Top", "(dir)", "\nNo heading here, only text\nand more text.\n", {}}};
    // The file on disk is still sample.info, so the title "tools" can only come from this line,
    // with ".info" taken off.
    m.preamble = "This is tools.info, produced by makeinfo version 6.8 from tools.texi.\n\n";
    Read r = ReadManual(WritePlain(dir, m));
    ASSERT_TRUE(r.ok) << r.report.error;
    EXPECT_EQ(r.doc.title, "tools");

    // With no makeinfo line the path decides, less ".info.gz". The header lines still say "File:
    // sample.info", which does not count for the title.
    m.preamble = "\n";
    dir.Write("gadgets.info.gz", infofix::Gzip(infofix::Whole(m)));
    r = ReadManual(dir.File("gadgets.info.gz"));
    ASSERT_TRUE(r.ok) << r.report.error;
    EXPECT_EQ(r.doc.title, "gadgets");

    // An underline must be about as long as its heading to count.
    m.nodes[0].body = "\nShort\n*****************\n\nReal Title\n==========\n";
    // "Short" has 5 characters over a much longer row of stars, so it is passed over. "Real Title"
    // has 10 over 10 and becomes the title.
    r = ReadManual(WritePlain(dir, m));
    ASSERT_TRUE(r.ok) << r.report.error;
    EXPECT_EQ(r.doc.title, "Real Title");
}

TEST(InfoIndex, IsANodeMarkedAsOneOrNamedSo) {
    Manual m;
    std::string menu = "* Menu:\n\n* alpha:   Top.   (line 1)\n* beta:    Top.   (line 2)\n";
    // Neither node carries the index mark that SampleManual puts in its Index node, so only the
    // name can make one of them an index.
    m.nodes = {{"Top", "(dir)", "\n* Menu:\n\n* Command Index::\n* Indexing::\n", {}},
               {"Command Index", "Top", "\n" + menu, {}},
               {"Indexing", "Top", "\n" + menu, {}}};
    scenario::TempDir dir;
    Read r = ReadManual(WritePlain(dir, m));
    ASSERT_TRUE(r.ok) << r.report.error;
    EXPECT_EQ(Keywords(r.doc), (std::vector<std::string>{"alpha -> Top", "beta -> Top"}));
}

TEST(InfoManual, WithoutATagTableIsReadByItsSeparators) {
    Manual m = SampleManual();
    m.tagTable = false;
    scenario::TempDir dir;
    Read r = ReadManual(WritePlain(dir, m));
    ASSERT_TRUE(r.ok) << r.report.error;
    // The local variables also begin with a 0x1F separator but are no node: six nodes give six
    // sections.
    EXPECT_EQ(r.doc.sections.size(), 6u);
}

TEST(InfoManual, ARepeatedNodeKeepsItsFirstTextAndIsReported) {
    Manual m;
    m.tagTable = false;
    m.nodes = {{"Top", "(dir)", "\nfirst\n", {}}, {"Top", "(dir)", "\nsecond\n", {}}};
    scenario::TempDir dir;
    Read r = ReadManual(WritePlain(dir, m));
    ASSERT_TRUE(r.ok) << r.report.error;
    ASSERT_EQ(r.doc.sections.size(), 1u);
    EXPECT_EQ(SectionText(r.doc.sections[0]), "first\n|");
    // A repeated node is a warning and no error: ok stays true, and the second text is dropped and
    // not appended to the first.
    ASSERT_EQ(r.report.warnings.size(), 1u);
    EXPECT_NE(r.report.warnings[0].find("1 repeated node left out"), std::string::npos);
}

TEST(InfoManual, AMenuLoopAndADeepChainGiveEveryNodeOnceAtMost32LevelsDeep) {
    // A -> B -> A loops; a chain of 3000 nodes, each in the menu of the one before.
    Manual m;
    // With no tag table the nodes are found by their separators.
    m.tagTable = false;
    m.nodes.push_back({"Top", "(dir)", "\n* Menu:\n\n* A::\n* N0::\n", {}});
    m.nodes.push_back({"A", "Top", "\n* Menu:\n\n* B::\n", {}});
    // Both entries lead to nodes that already have their place in the tree, so neither adds a
    // section or moves one.
    m.nodes.push_back({"B", "A", "\n* Menu:\n\n* A::\n* Top::\n", {}});
    const int kChain = 3000;
    // The last node's menu names N3000, which does not exist. Such a reference does not make the
    // reading fail.
    for (int i = 0; i < kChain; i++)
        m.nodes.push_back({"N" + std::to_string(i),
                           "Top",
                           "\n* Menu:\n\n* N" + std::to_string(i + 1) + "::\n",
                           {}});
    scenario::TempDir dir;
    Read r = ReadManual(WritePlain(dir, m));
    ASSERT_TRUE(r.ok) << r.report.error;
    // The chain and the three nodes Top, A and B.
    ASSERT_EQ(r.doc.sections.size(), (size_t)kChain + 3);
    EXPECT_EQ(Tree(r.doc)[2], "2 B");
    EXPECT_EQ(r.doc.sections.back().title, "N" + std::to_string(kChain - 1));
    // Sections 0 to 2 are Top, A and B, so section 3 + i is node Ni. N0 is at level 1 and each
    // node one deeper than the one before: N30 is at 31, N31 reaches 32, and from there on the
    // level stays 32 down to N2999.
    EXPECT_EQ(r.doc.sections[3 + 30].level, 31);
    EXPECT_EQ(r.doc.sections[3 + 31].level, 32);
    EXPECT_EQ(r.doc.sections.back().level, 32);
    // A level may fall by any amount from one section to the next but rise by one at most, so no
    // heading skips a level.
    for (size_t i = 1; i < r.doc.sections.size(); i++)
        EXPECT_LE(r.doc.sections[i].level, r.doc.sections[i - 1].level + 1);
}

// Input that is no usable manual: a clear error naming the file, false, and nothing read.
struct BadCase {
    const char *name;
    std::string (*write)(const scenario::TempDir &dir);   // gives the path to open
    // A part of the expected message, which leaves the path before it and any words after it open.
    const char *error;
};

// The good manual that most of the writers below damage in one place, so that the error has a
// single cause.
std::string WholeSample() { return infofix::Whole(SampleManual()); }

std::string WriteBinary(const scenario::TempDir &dir) {
    // The literal is split because a hex escape takes in as many hex digits as follow: joined, the
    // E of ELF would become part of \x7f.
    std::string bytes =
        "\x7f"
        "ELF\x02\x01\x01";
    // 7 and 256 have no common factor, so 300 steps pass through all 256 byte values, NUL first.
    for (int i = 0; i < 300; i++) bytes += (char)(i * 7);
    dir.Write("prog.info", bytes);
    return dir.File("prog.info");
}
std::string WriteNoNode(const scenario::TempDir &dir) {
    dir.Write("notes.info", "Just a text file.\nNothing more.\n");
    return dir.File("notes.info");
}
std::string WriteCutGzip(const scenario::TempDir &dir) {
    std::string gz = infofix::Gzip(WholeSample());
    // The gzip header at the start stays whole, so the file is still taken as compressed, and the
    // data ends in the middle of the stream.
    dir.Write("sample.info.gz", gz.substr(0, gz.size() / 2));
    return dir.File("sample.info.gz");
}
std::string WriteGzipWithoutTrailer(const scenario::TempDir &dir) {
    std::string gz = infofix::Gzip(WholeSample());
    // A gzip member ends in 8 bytes, a checksum and the length of the data. Without the last 4 the
    // compressed data itself is complete and only the length is missing.
    dir.Write("sample.info.gz", gz.substr(0, gz.size() - 4));
    return dir.File("sample.info.gz");
}
std::string WriteDamagedGzip(const scenario::TempDir &dir) {
    std::string gz = infofix::Gzip(WholeSample());
    // Inverts 40 bytes from a third of the way in, behind the gzip header. The stream must have at
    // least 60 bytes for the range to stay inside it, which the compressed sample easily has.
    for (size_t i = gz.size() / 3; i < gz.size() / 3 + 40; i++) gz[i] = (char)~gz[i];
    dir.Write("sample.info.gz", gz);
    return dir.File("sample.info.gz");
}
std::string WriteGzipWithStrayBytes(const scenario::TempDir &dir) {
    // The bytes follow a complete member and do not begin a new one, unlike the second member in
    // the Gunzip test, which is read on.
    dir.Write("sample.info.gz", infofix::Gzip(WholeSample()) + "junk");
    return dir.File("sample.info.gz");
}
std::string WriteTagTableGarbage(const scenario::TempDir &dir) {
    std::string s = WholeSample();
    size_t at = s.find("Node: Chapter One\x7f");
    s.replace(at, 5, "Nod?:");
    dir.Write("sample.info", s);
    return dir.File("sample.info");
}
std::string WriteTagTableBadOffset(const scenario::TempDir &dir) {
    std::string s = WholeSample();
    size_t at = s.find("Node: Chapter Two\x7f") + 18;
    s.insert(at, "x");
    dir.Write("sample.info", s);
    return dir.File("sample.info");
}
std::string WriteTagTableUnknownNode(const scenario::TempDir &dir) {
    std::string s = WholeSample();
    size_t at = s.find("Node: Loose End\x7f");
    // Replaces the 15 characters of "Node: Loose End" and leaves the \x7f and the offset. The
    // table stands behind the nodes, so the text being one character shorter moves none of them.
    s.replace(at, 15, "Node: Lost End");
    dir.Write("sample.info", s);
    return dir.File("sample.info");
}
std::string WriteTagTableEmpty(const scenario::TempDir &dir) {
    std::string s = WholeSample();
    // From behind the title line (11 characters) to the separator that closes the table: the
    // entries go, and the frame stays whole.
    size_t from = s.find("Tag Table:\n") + 11, to = s.find("\x1f\nEnd Tag Table");
    s.erase(from, to - from);
    dir.Write("sample.info", s);
    return dir.File("sample.info");
}
std::string WriteMissingPart(const scenario::TempDir &dir) {
    std::vector<std::string> parts = infofix::Split(SampleManual(), {0, 3});
    // The indirect table in parts[0] still names sample.info-2, which is never written.
    dir.Write("sample.info", parts[0]);
    dir.Write("sample.info-1", parts[1]);
    return dir.File("sample.info");
}
std::string WritePartOutsideTheDirectory(const scenario::TempDir &dir) {
    std::vector<std::string> parts = infofix::Split(SampleManual(), {0, 3});
    std::string main = parts[0];
    size_t at = main.find("sample.info-2:");
    // Replaces the 13 characters of the name and keeps the colon, so the line itself is still well
    // formed. The part is written beside the manual all the same, so the refusal is for the name
    // and not for a missing file.
    main.replace(at, 13, "../sample.info-2");
    dir.Write("sample.info", main);
    dir.Write("sample.info-1", parts[1]);
    dir.Write("sample.info-2", parts[2]);
    return dir.File("sample.info");
}
std::string WriteBrokenIndirect(const scenario::TempDir &dir) {
    std::vector<std::string> parts = infofix::Split(SampleManual(), {0, 3});
    std::string main = parts[0];
    size_t at = main.find("sample.info-2: ");
    main.insert(at + 15, "about ");
    dir.Write("sample.info", main);
    dir.Write("sample.info-1", parts[1]);
    dir.Write("sample.info-2", parts[2]);
    return dir.File("sample.info");
}
std::string WriteBinaryPart(const scenario::TempDir &dir) {
    std::vector<std::string> parts = infofix::Split(SampleManual(), {0, 3});
    dir.Write("sample.info", parts[0]);
    dir.Write("sample.info-1", parts[1]);
    // The length is given because the literal begins with NUL and would otherwise make an empty
    // string. Only the part is damaged, so the error has to name sample.info-2 and not the main
    // file.
    dir.Write("sample.info-2", std::string("\0\0\0\x01\x02", 5) + parts[2]);
    return dir.File("sample.info");
}
// Writes no file: the expected error is the system's own text for a path that does not exist.
std::string WriteNothing(const scenario::TempDir &dir) { return dir.File("absent.info"); }

void PrintTo(const BadCase &c, std::ostream *os) { *os << c.name; }

class InfoBadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(InfoBadInput, IsRefusedWithAClearError) {
    const BadCase &c = GetParam();
    scenario::TempDir dir;
    std::string path = c.write(dir);
    imp::Document doc;
    // A title from before the call, to see that a failed reading empties the document it was given
    // and does not just leave it alone.
    doc.title = "stale";
    imp::Report report;
    EXPECT_FALSE(imp::ReadInfoManual(path, doc, report));
    EXPECT_NE(report.error.find(c.error), std::string::npos) << report.error;
    // Position 0: the message begins with the path, whichever file of the manual is at fault.
    EXPECT_EQ(report.error.find(dir.Path()), 0u) << "names the file: " << report.error;
    EXPECT_EQ(report.error.find('\n'), std::string::npos) << report.error;
    EXPECT_TRUE(doc.sections.empty());
    EXPECT_TRUE(doc.title.empty());
}

INSTANTIATE_TEST_SUITE_P(
    All, InfoBadInput,
    ::testing::Values(
        BadCase{"binary", WriteBinary, "not an info manual: it holds binary data"},
        BadCase{"no_node", WriteNoNode, "not an info manual: it holds no node"},
        BadCase{"gzip_cut_short", WriteCutGzip, "the compressed data is cut short"},
        BadCase{"gzip_without_trailer", WriteGzipWithoutTrailer, "cut short"},
        BadCase{"gzip_damaged", WriteDamagedGzip, "the compressed data is damaged"},
        BadCase{"gzip_stray_bytes", WriteGzipWithStrayBytes, "followed by stray bytes"},
        BadCase{"tag_table_garbage", WriteTagTableGarbage,
                "the tag table is broken at its line 3: 'Nod?: Chapter One"},
        BadCase{"tag_table_bad_offset", WriteTagTableBadOffset,
                "the tag table is broken at its line 5"},
        BadCase{"tag_table_unknown_node", WriteTagTableUnknownNode,
                "it names the node 'Lost End', which the manual does not hold"},
        BadCase{"tag_table_empty", WriteTagTableEmpty, "the tag table is broken: it lists no node"},
        BadCase{"missing_part", WriteMissingPart,
                "the part 'sample.info-2' of the manual is missing"},
        BadCase{"part_outside", WritePartOutsideTheDirectory,
                "names '../sample.info-2', which is not a file beside the manual"},
        BadCase{"broken_indirect", WriteBrokenIndirect,
                "the indirect table is broken at its line 3"},
        BadCase{"binary_part", WriteBinaryPart,
                "sample.info-2: not an info manual: it holds binary"},
        BadCase{"absent", WriteNothing, "No such file or directory"}),
    [](const ::testing::TestParamInfo<BadCase> &i) { return std::string(i.param.name); });

// A manual of more nodes than a digest holds entries: the nodes are read in the order of the
// tree until they fill the entries, the rest are named but never parsed (a broken reference in
// one of them is never seen), and the digest tells what was left out as it would if every node
// had been read: the headings from the first left out on, and the links to them.
TEST(InfoManual, NodesPastTheEntryLimitAreNamedButNotRead) {
    const int kNodes = 20000;   // each a heading and one paragraph: 16383 fill the 32767 entries
    Manual m;
    m.nodes.push_back({"Top", "(dir)", "\nThe top.\n", {}});
    // No menu reaches these nodes, so they follow Top in the order of the file, and Node i is
    // section i.
    for (int i = 1; i <= kNodes; i++) {
        std::string body = "\nThe text of node " + std::to_string(i) + ".\n";
        // A link from a node that is read to one that is not: this is the "1 link to them kept as
        // text" in the digest's warning.
        if (i == 2) body = "\nSee *note Node 19999::.\n";
        if (i == 19000) body = "\nSee *note Node 1:: and *note Nowhere::.\n";
        m.nodes.push_back({"Node " + std::to_string(i), "Top", body, {}});
    }
    scenario::TempDir dir;
    Read r = ReadManual(WritePlain(dir, m));
    ASSERT_TRUE(r.ok) << r.report.error;
    const size_t kRead = 16383;   // Top and Node 1 ... Node 16382
    ASSERT_EQ(r.doc.sections.size(), kRead);
    EXPECT_EQ(r.doc.sections.back().title, "Node 16382");
    EXPECT_EQ(r.doc.firstNotRead, "Node 16383");
    // 20001 nodes less the 16383 read leaves 3618, the number the digest's warning gives.
    ASSERT_EQ(r.doc.anchorsNotRead.size(), kNodes + 1 - kRead);
    EXPECT_EQ(r.doc.anchorsNotRead.front(), "Node 16383");
    for (const std::string &w : r.report.warnings)
        EXPECT_EQ(w.find("no node of the manual"), std::string::npos) << w;

    // A fresh report, so that warnings[0] is the digest's first warning and not one of the
    // reading.
    tvd::Digest digest;
    imp::Report report;
    ASSERT_TRUE(imp::DigestFromDocument(r.doc, imp::Options(), digest, report)) << report.error;
    EXPECT_EQ(digest.entries.size(), 32767u);
    ASSERT_FALSE(report.warnings.empty());
    EXPECT_EQ(report.warnings[0],
              "the digest holds at most 32767 entries; left out: 3618 headings from \"Node "
              "16383\" on, with their texts (1 link to them kept as text)");
    // The link to Node 19999 is already told in the first warning. It must not be reported a
    // second time as one whose target does not exist.
    for (const std::string &w : report.warnings)
        EXPECT_EQ(w.find("lead to no heading"), std::string::npos) << w;
}

// A stop asked between the steps ends the reading with the import's stopped error, whether
// it comes while the nodes are found or while they are parsed.
TEST(InfoManual, AStopEndsTheReading) {
    Manual m;
    // There is no node A. The unresolved entry does not fail the reading, as the last run below
    // shows.
    m.nodes.push_back({"Top", "(dir)", "\n* Menu:\n\n* A::\n", {}});
    for (int i = 0; i < 50; i++)
        m.nodes.push_back({"N" + std::to_string(i), "Top", "\nText.\n", {}});
    scenario::TempDir dir;
    const std::string path = WritePlain(dir, m);
    // The number of questions answered with "go on" before the stop: 0 stops at the first, 90 at
    // the 91st. With 51 nodes that last case needs more than one question per node, so it falls in
    // a later step than the early ones.
    for (int cAllowed : {0, 10, 60, 90}) {
        int cAsked = 0;
        imp::Document doc;
        imp::Report report;
        EXPECT_FALSE(imp::ReadInfoManual(path, doc, report, [&] { return cAsked++ >= cAllowed; }))
            << cAllowed;
        EXPECT_EQ(report.error, imp::kStoppedError) << cAllowed;
        EXPECT_TRUE(doc.sections.empty()) << cAllowed;
    }
    int cAsked = 0;
    imp::Document doc;
    imp::Report report;
    // Counts the questions and never stops, since the count is never below 0.
    EXPECT_TRUE(imp::ReadInfoManual(path, doc, report, [&] { return ++cAsked < 0; }));
    EXPECT_EQ(doc.sections.size(), 51u);
    EXPECT_GE(cAsked, 51);   // at least once for each node
}

TEST(Gunzip, ReadsMembersOneAfterTheOther) {
    std::string out, error;
    // Two complete gzip streams put together are a valid gzip file, and their contents are joined.
    ASSERT_TRUE(imp::GunzipBytes(infofix::Gzip("one ") + infofix::Gzip("two"), out, error))
        << error;
    EXPECT_EQ(out, "one two");
    // Only the two bytes that mark gzip data, with no header behind them. out still holds "one
    // two" from the call above, so the check below shows that a failure empties it.
    EXPECT_FALSE(imp::GunzipBytes(std::string("\x1f\x8b", 2), out, error));
    EXPECT_NE(error.find("cut short"), std::string::npos) << error;
    EXPECT_TRUE(out.empty());
}

// Every manual installed here: read without an error, one section per node of its tag table.
TEST(InstalledManuals, EachIsReadWithOneSectionPerNodeOfItsTagTable) {
    std::vector<std::string> manuals = InstalledManuals();
    if (manuals.empty()) GTEST_SKIP() << "no info manuals in /usr/share/info";
    for (const std::string &path : manuals) {
        SCOPED_TRACE(path);
        Read r = ReadManual(path);
        ASSERT_TRUE(r.ok) << r.report.error;
        EXPECT_FALSE(r.doc.title.empty());
        size_t cTagged = TagTableNodes(path);
        // A count of 0 means there is no tag table to compare with. The manual must still be read,
        // but its number of sections is not checked.
        if (cTagged > 0) {
            EXPECT_EQ(r.doc.sections.size(), cTagged);
        }
        for (const std::string &w : r.report.warnings)
            EXPECT_EQ(w.find("wrong place"), std::string::npos) << w;
        for (size_t i = 0; i < r.doc.sections.size(); i++) {
            const imp::Section &s = r.doc.sections[i];
            EXPECT_GE(s.level, 1);
            if (i > 0) {
                EXPECT_LE(s.level, r.doc.sections[i - 1].level + 1);
            }
            for (const imp::Block &b : s.blocks) {
                // The end of the link before, within this block. Links must come in the order of
                // the text, must not overlap and must end inside it, or cutting the labels out by
                // offset and length would go wrong.
                size_t end = 0;
                for (const imp::LinkSpan &l : b.links) {
                    EXPECT_GE(l.offset, end);
                    EXPECT_LE(l.offset + l.length, b.text.size());
                    end = l.offset + l.length;
                }
            }
        }
    }
}

}   // namespace

namespace {

// An index entry's "(line N)" names the line of its node where the entry is described: the
// keyword leads to the paragraph that holds that line, so that it opens there.
TEST(InfoIndexLines, AnEntryLeadsToTheParagraphOfItsLine) {
    scenario::TempDir dir;
    // The nodes are written out with neither preamble nor tag table nor local variables, so the
    // reader finds them by their separators.
    const std::string top =
        "\x1f\nFile: opts.info,  Node: Top,  Up: (dir)\n\nOptions\n*******\n\n"
        "* Menu:\n\n* Opts::   The options.\n* Index::  The index.\n";
    // Line 1 is the node's header line.
    const std::string opts =
        "\x1f\nFile: opts.info,  Node: Opts,  Up: Top\n\n"   // 1, 2
        "1 Opts\n******\n\n"                                 // 3-5
        "Intro text.\n\n"                                    // 6, 7
        "'-a'\n     All of it.\n\n"                          // 8-10
        "'-n'\n'--numeric-sort'\n     Numbers.\n";           // 11-13
    // The s suffix covers all the joined literals and keeps the NUL bytes of the index mark. The
    // entries are in no sorted order, and the last one has its target on the line below.
    const std::string index =
        "\x1f\nFile: opts.info,  Node: Index,  Up: Top\n\nIndex\n*****\n\n"
        "\0\b[index\0\b]\n* Menu:\n\n"
        "* -a:                      Opts.     (line 9)\n"
        "* --numeric-sort:          Opts.     (line 13)\n"
        "* -n:                      Opts.     (line 11)\n"
        "* -n <1>:                  Opts.     (line 12)\n"
        "* options:                 Opts.     (line 1)\n"
        "* a very long entry that needs a line of its own:\n"
        "                           Opts.     (line 6)\n"s;
    dir.Write("opts.info", top + opts + index);
    Read r = ReadManual(dir.File("opts.info"));
    ASSERT_TRUE(r.ok) << r.report.error;
    std::vector<std::string> keywords;
    // kWholeSection marks a keyword without a paragraph of its own and is no index, so it is
    // tested before blocks is used. Four characters of the block are enough to tell the paragraphs
    // apart.
    for (const imp::KeywordRef &k : r.doc.keywords)
        keywords.push_back(k.text + " > " + r.doc.sections[k.section].title + " " +
                           (k.block == imp::kWholeSection
                                ? std::string("(whole)")
                                : r.doc.sections[k.section].blocks[k.block].text.substr(0, 4)));
    EXPECT_EQ(keywords, (std::vector<std::string>{
                            "-a > Opts '-a'",
                            "--numeric-sort > Opts '-n'",
                            // "-n <1>" is "-n" again, to the same paragraph: one is kept.
                            "-n > Opts '-n'",
                            "options > Opts (whole)",
                            "a very long entry that needs a line of its own > Opts Intr",
                        }));
}

}   // namespace
