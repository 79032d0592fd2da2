// The import core: a document made into a digest (code page 437, identifiers, split
// paragraphs, collapsed sub-trees, keywords, the entry limit) and the files it recognises.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "VWRHEADR.h"
#include "digestcheck.h"
#include "import_util.h"
#include "scenario.h"

namespace {

using importtest::DescribeDigest;

imp::Section Sec(int level, const std::string &title, const std::string &anchor,
                 std::vector<imp::Block> blocks = {}) {
    imp::Section s;
    s.level = level;
    s.title = title;
    s.anchor = anchor;
    s.blocks = std::move(blocks);
    return s;
}

imp::Block Text(const std::string &text, std::vector<imp::LinkSpan> links = {},
                bool preformatted = false) {
    imp::Block b;
    b.text = text;
    b.links = std::move(links);
    b.preformatted = preformatted;
    return b;
}

tvd::Digest Make(const imp::Document &doc, imp::Report &report, bool strict = false) {
    imp::Options options;
    options.strict = strict;
    tvd::Digest digest;
    EXPECT_TRUE(imp::DigestFromDocument(doc, options, digest, report)) << report.error;
    return digest;
}

// The title entry first, headings with identifiers and derived flags, paragraphs with links
// whose offsets follow the conversion to code page 437 (a character of two or three UTF-8
// bytes is one byte), and the line feeds and tabs of a preformatted block.
TEST(DigestFromDocument, EntriesLinksAndOffsetsAfterTheConversion) {
    imp::Document doc;
    doc.title = "Caf\xC3\xA9 guide";
    const std::string para = "\xE2\x80\x9C\xC3\xA9\xE2\x80\x9D \xE2\x80\x94 see next";
    doc.sections = {
        Sec(1, "One", "one", {Text(para, {{para.size() - 4, 4, "two"}})}),
        Sec(2, "Two", "two", {Text("a\tb\n\tc", {}, true), Text("w\tx")}),
        Sec(1, "Three", "three"),
    };
    doc.keywords = {{"one", 0, 0}, {"Two", 0, 1}};
    imp::Report report;
    const tvd::Digest d = Make(doc, report);
    EXPECT_EQ(DescribeDigest(d),
              "D:Caf\\x82 guide\n"
              "1/0/0'Caf\\x82 guide'\n"
              "5/0/6#one'One'\n"
              "3/0/0'\"\\x82\" - see next' [10+4>two]\n"
              "5/1/2#two'Two'\n"
              "3/0/0'a       b\\x0A        c'\n"
              "3/0/0'w x'\n"
              "5/0/0#three'Three'\n"
              "K0'one'>1\nK0'Two'>3\n");
    EXPECT_EQ(report.transliterated, 3u);
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("transliterated 3 characters"), std::string::npos)
        << report.warnings[0];
    // The digest is one the writer takes.
    EXPECT_NO_THROW(tvd::WriteDigest(d));
}

TEST(DigestFromDocument, StrictRefusesTheFirstCharacterOutsideTheCodePage) {
    imp::Document doc;
    doc.title = "T";
    doc.sections = {Sec(1, "Fine \xC3\xA9", "a", {Text("ok"), Text("x \xE2\x82\xAC y")})};
    imp::Options options;
    options.strict = true;
    imp::Report report;
    tvd::Digest digest;
    EXPECT_FALSE(imp::DigestFromDocument(doc, options, digest, report));
    EXPECT_EQ(report.error,
              "character '\xE2\x82\xAC' (U+20AC) is not in code page 437 in "
              "heading \"Fine \xC3\xA9\"");
    doc.sections[0].blocks[1].text = "x \xFF y";
    report = imp::Report();
    EXPECT_FALSE(imp::DigestFromDocument(doc, options, digest, report));
    EXPECT_NE(report.error.find("invalid UTF-8 (byte 0xFF)"), std::string::npos) << report.error;
}

// Characters that cannot be stored as their glyph: the picture of 0x01 (read as ':'), of 0x0A
// (a line feed), control characters; a NUL never reaches the writer.
TEST(DigestFromDocument, CharactersThatCannotBeStoredBecomeQuestionMarks) {
    imp::Document doc;
    doc.title = "T";
    doc.sections = {Sec(1, "H", "h",
                        {Text(std::string("a\xE2\x98\xBA"
                                          "b\xE2\x97\x99"
                                          "c\x01"
                                          "d\x07"
                                          "e") +
                              '\0' + "f\xC2\xA0g")})};
    imp::Report report;
    const tvd::Digest d = Make(doc, report);
    ASSERT_EQ(d.entries.size(), 3u);
    EXPECT_EQ(d.entries[2].text, "a?b?c?d?e?f g");
    EXPECT_EQ(report.transliterated, 5u);
}

// Identifiers: the anchor when it fits (letters, digits, - _ .), otherwise cut to 20
// characters or numbered, unique across the digest.
TEST(DigestFromDocument, IdentifiersFitAndAreUnique) {
    imp::Document doc;
    doc.title = "T";
    const std::string longAnchor = "a-very-long-anchor-of-many-words";
    doc.sections = {
        Sec(1, "A", longAnchor),  Sec(1, "B", longAnchor + "-2"), Sec(1, "C", ""),
        Sec(1, "D", "#preamble"), Sec(1, "E", "with blank"),      Sec(1, "F", "caf\xC3\xA9"),
        Sec(1, "G", ""),
    };
    doc.sections[0].blocks = {Text("to b", {{3, 1, longAnchor + "-2"}})};
    imp::Report report;
    const tvd::Digest d = Make(doc, report);
    std::set<std::string> ids;
    for (const tvd::Entry &e : d.entries) {
        if (e.type != HDTYPE_HEADING) continue;
        EXPECT_FALSE(e.id.empty()) << e.text;
        EXPECT_LE(e.id.size(), 20u) << e.id;
        EXPECT_TRUE(ids.insert(e.id).second) << "repeated " << e.id;
    }
    EXPECT_EQ(d.entries[1].id, "a-very-long-anchor-o");
    EXPECT_EQ(d.entries[4].id, "h-1");
    EXPECT_EQ(d.entries[5].id, "preamble");
    EXPECT_EQ(d.entries[6].id, "with-blank");
    EXPECT_EQ(d.entries[7].id, "caf");
    // The link leads to B's identifier, whatever it became.
    ASSERT_EQ(d.entries[2].links.size(), 1u);
    EXPECT_EQ(d.entries[2].links[0].target, d.entries[3].id);
}

// A paragraph too long for one record is split at blanks (or line feeds) into paragraphs that
// fit, never inside a link, and nothing is lost.
TEST(DigestFromDocument, LongParagraphsAreSplitWithTheirLinks) {
    for (const bool pre : {false, true}) {
        std::string text;
        std::vector<imp::LinkSpan> links;
        for (int i = 0; text.size() < 25000; ++i) {
            if (i % 97 == 0) links.push_back({text.size(), 9, "b"});
            text += i % 97 == 0 ? "linked to" : "word";
            text += pre && i % 7 == 6 ? "\n" : " ";
        }
        text.pop_back();
        // A link over the place where the first record would end.
        const size_t at = text.rfind(' ', 9995);
        links.push_back({at - 3, 10, "b"});
        std::sort(links.begin(), links.end(), [](const imp::LinkSpan &x, const imp::LinkSpan &y) {
            return x.offset < y.offset;
        });
        links.erase(std::unique(links.begin(), links.end(),
                                [](const imp::LinkSpan &x, const imp::LinkSpan &y) {
                                    return x.offset + x.length > y.offset;
                                }),
                    links.end());
        imp::Document doc;
        doc.title = "T";
        doc.sections = {Sec(1, "A", "a", {Text(text, links, pre)}), Sec(1, "B", "b", {Text("b")})};
        imp::Report report;
        const tvd::Digest d = Make(doc, report);
        std::string joined;
        std::vector<std::string> linked;
        size_t pieces = 0;
        for (size_t e = 2; e < d.entries.size() && d.entries[e].type == HDTYPE_PARAGRAPH; ++e) {
            const tvd::Entry &p = d.entries[e];
            EXPECT_LT(p.text.size(), static_cast<size_t>(PARAGRAPH_TEXT_SIZE));
            if (pieces++) joined += "#";
            joined += p.text;
            for (const tvd::Link &l : p.links) {
                EXPECT_EQ(l.target, "b");
                linked.push_back(p.text.substr(l.offset, l.length));
            }
        }
        EXPECT_GE(pieces, 3u) << pre;
        // Each split took the place of one blank or line feed.
        std::string expected = text;
        size_t cuts = 0;
        for (size_t i = 0; i < joined.size(); ++i)
            if (joined[i] == '#') {
                EXPECT_TRUE(expected[i] == ' ' || expected[i] == '\n');
                expected[i] = '#';
                ++cuts;
            }
        EXPECT_EQ(joined, expected);
        EXPECT_EQ(cuts + 1, pieces);
        std::vector<std::string> want;
        for (const imp::LinkSpan &l : links) want.push_back(text.substr(l.offset, l.length));
        EXPECT_EQ(linked, want);
        EXPECT_NO_THROW(tvd::WriteDigest(d));
    }
}

// A text longer than the 32,767 display lines a list shows goes on under sub-headings "(part
// 2)" ..., and a block of many short lines is split into paragraphs, so that the viewer shows
// all of it: the digest checks without a warning, and every paragraph is there.
TEST(DigestFromDocument, LongTextsGoOnUnderPartHeadings) {
    imp::Document doc;
    doc.title = "T";
    imp::Section log = Sec(1, "Changes", "changes");
    for (int i = 0; i < 17000; ++i) log.blocks.push_back(Text("- change " + std::to_string(i)));
    std::string lines;
    for (int i = 0; i < 34000; ++i) lines += "l" + std::to_string(i % 10) + "\n";
    imp::Section code = Sec(2, "Code", "code", {Text(lines, {}, true)});
    doc.sections = {log, code, Sec(1, "End", "end", {Text("e")})};
    imp::Report report;
    const tvd::Digest d = Make(doc, report);
    std::vector<std::string> headings;
    size_t changes = 0;
    std::string joined;
    for (const tvd::Entry &e : d.entries) {
        EXPECT_FALSE(e.text.empty());
        if (e.type == HDTYPE_HEADING)
            headings.push_back(std::to_string(e.level) + " " + e.text);
        else if (e.type == HDTYPE_PARAGRAPH && e.text.rfind("- change ", 0) == 0)
            ++changes;
        else if (e.type == HDTYPE_PARAGRAPH && e.text[0] == 'l')
            joined += e.text + "\n";
    }
    EXPECT_EQ(changes, 17000u);
    EXPECT_EQ(joined, lines);
    EXPECT_EQ(headings, (std::vector<std::string>{"0 Changes", "1 Changes (part 2)", "1 Code",
                                                  "2 Code (part 2)", "0 End"}));
    scenario::TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File("long.tvd")));
    const tvdc::CheckReport check = tvdc::CheckDigest(dir.File("long.tvd"));
    EXPECT_TRUE(check.faults.empty());
    EXPECT_TRUE(check.warnings.empty()) << check.warnings.front();
}

// The heading tree is stored expanded, however many headings it has: the contents list every
// one of them, so nothing is collapsed for the list's sake and nothing is warned of.
TEST(DigestFromDocument, TreesStoredExpandedHoweverLarge) {
    const std::vector<std::vector<int>> cases = {
        {3, 4, 5},     // 3 + 12 + 60 headings
        {5, 100, 3},   // 5 + 500 + 1500
        {1200, 1},     // 2400, 1200 of them at the top
    };
    for (const std::vector<int> &fanOut : cases) {
        imp::Document doc;
        doc.title = "T";
        std::function<void(size_t, int)> add = [&](size_t depth, int level) {
            for (int i = 0; i < fanOut[depth]; ++i) {
                doc.sections.push_back(Sec(level, "h", ""));
                if (depth + 1 < fanOut.size()) add(depth + 1, level + 1);
            }
        };
        add(0, 1);
        imp::Report report;
        const tvd::Digest d = Make(doc, report);
        size_t headings = 0, withSubs = 0;
        for (const tvd::Entry &e : d.entries) {
            if (e.type != HDTYPE_HEADING) continue;
            ++headings;
            withSubs += (e.flags & HDFLAG_SUBHEADS) != 0;
            EXPECT_EQ(e.flags & HDFLAG_COLLAPSED, 0u) << "level " << int(e.level);
        }
        EXPECT_EQ(headings, doc.sections.size());
        EXPECT_GT(withSubs, 0u);
        EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
    }
}

// The keywords: converted, exact repeats dropped, every other one kept up to the 32767 lines of
// the Keywords dialog in document order, then sorted without regard to case, sub-entries
// staying under their main entry.
TEST(DigestFromDocument, KeywordsCappedThenSortedWithoutRegardToCase) {
    imp::Document doc;
    doc.title = "T";
    doc.sections = {Sec(1, "A", "a"), Sec(1, "B", "b")};
    doc.keywords = {{"beta", 0, 0},
                    {"Alpha", 0, 1},
                    {"zeta", 1, 1},
                    {"eta", 1, 0},
                    {"alpha", 0, 0},
                    {"beta", 0, 0},
                    {"  \xE2\x80\x9Cq\xE2\x80\x9D ", 0, 1},
                    {"  ", 0, 1}};
    for (int i = 0; i < 32800; ++i) doc.keywords.push_back({"k" + std::to_string(i), 0, 1});
    imp::Report report;
    const tvd::Digest d = Make(doc, report);
    ASSERT_EQ(d.keywords.size(), 32767u);
    std::vector<std::string> first;
    for (size_t i = 0; i < 6; ++i)
        first.push_back(std::to_string(d.keywords[i].level) + d.keywords[i].text + ">" +
                        std::to_string(d.keywords[i].target));
    EXPECT_EQ(first, (std::vector<std::string>{"0\"q\">2", "0Alpha>2", "1eta>1", "1zeta>2",
                                               "0alpha>1", "0beta>1"}));
    // Of k0..k32799 those before the cap are kept: 32767 - 6 of them, k0 to k32760.
    std::set<std::string> ks;
    for (const tvd::Keyword &k : d.keywords) ks.insert(k.text);
    EXPECT_TRUE(ks.count("k1000"));
    EXPECT_TRUE(ks.count("k32760"));
    EXPECT_FALSE(ks.count("k32761"));
    for (size_t i = 1; i < d.keywords.size(); ++i)
        if (d.keywords[i].level == 0 && d.keywords[i - 1].level == 0) {
            std::string a = d.keywords[i - 1].text, b = d.keywords[i].text;
            for (char &ch : a) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            for (char &ch : b) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_LE(a, b);
        }
    bool warned = false;
    for (const std::string &w : report.warnings)
        warned |= w.find("first 32767") != std::string::npos;
    EXPECT_TRUE(warned);
}

// Only the format's entry limit drops content: what does not fit is named in a warning, and
// links and keywords to it are dropped with it.
TEST(DigestFromDocument, TheEntryLimitDropsTheRestWithAWarning) {
    imp::Document doc;
    doc.title = "T";
    doc.sections.push_back(Sec(1, "First", "first", {Text("to last", {{3, 4, "last"}})}));
    for (int i = 0; i < 16381; ++i) doc.sections.push_back(Sec(1, "s", "", {Text("p")}));
    doc.sections.push_back(Sec(1, "Cut", "cut", {Text("one"), Text("two")}));
    doc.sections.push_back(Sec(1, "Last", "last", {Text("x")}));
    doc.keywords = {{"first", 0, 0}, {"last", 0, doc.sections.size() - 1}};
    imp::Report report;
    const tvd::Digest d = Make(doc, report);
    EXPECT_EQ(d.entries.size(), 32767u);
    EXPECT_EQ(d.entries.back().text, "one");
    EXPECT_TRUE(d.entries[2].links.empty());
    ASSERT_EQ(d.keywords.size(), 1u);
    EXPECT_EQ(d.keywords[0].text, "first");
    ASSERT_FALSE(report.warnings.empty());
    EXPECT_EQ(report.warnings[0],
              "the digest holds at most 32767 entries; left out: the last 1 paragraph of heading "
              "\"Cut\", and 1 heading from \"Last\" on, with their texts (1 link to them kept as "
              "text)");
    EXPECT_NO_THROW(tvd::WriteDigest(d));
}

// What a file holds, by content and name; what ImportFile says of what it cannot import.
// A stop asked between the steps of an import ends it with the stopped error, in the reader
// of either kind or in the making of the digest; never asked to stop, it runs to its end.
TEST(ImportFile, AStopEndsTheImportOfEitherKind) {
    scenario::TempDir dir;
    std::string md, info = "\x1f\nFile: s.info,  Node: Top,  Up: (dir)\n\nTop text.\n";
    for (int i = 0; i < 100; i++) {
        md += "# Heading " + std::to_string(i) + "\n\nText " + std::to_string(i) + ".\n\n";
        info += "\x1f\nFile: s.info,  Node: N" + std::to_string(i) + ",  Up: Top\n\nText.\n";
    }
    dir.Write("s.md", md);
    dir.Write("s.info", info);
    for (const char *pszName : {"s.md", "s.info"}) {
        for (int cAllowed : {0, 5, 150, 250}) {
            int cAsked = 0;
            imp::Options options;
            options.stop = [&] { return cAsked++ >= cAllowed; };
            tvd::Digest d;
            imp::Report report;
            EXPECT_FALSE(imp::ImportFile(dir.File(pszName), options, d, report))
                << pszName << " " << cAllowed;
            EXPECT_EQ(report.error, imp::kStoppedError) << pszName << " " << cAllowed;
        }
        imp::Options options, plain;
        options.stop = [] { return false; };
        tvd::Digest d, dPlain;
        imp::Report report;
        ASSERT_TRUE(imp::ImportFile(dir.File(pszName), options, d, report)) << report.error;
        ASSERT_TRUE(imp::ImportFile(dir.File(pszName), plain, dPlain, report)) << report.error;
        EXPECT_GT(d.entries.size(), 200u) << pszName;
        EXPECT_EQ(tvd::WriteDigest(d), tvd::WriteDigest(dPlain)) << pszName;
    }
}

TEST(ImportFile, RecognisesFilesAndRefusesWhatItCannotImport) {
    scenario::TempDir dir;
    dir.Write("notes.md", "# Notes\ntext\n");
    dir.Write("README", "plain text is Markdown too\n");
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 251 + 1);
    dir.Write("prog.md", binary);
    dir.Write("nul.md", std::string("text\0more", 9));
    dir.Write("m.info", "This is m.info.\n\x1f\nFile: m.info,  Node: Top,  Up: (dir)\n\nTop\n");
    dir.Write("m.info.gz", "\x1f\x8b\x08\x00rest");
    // A plain manual whose index node carries the NUL-bracketed index mark.
    dir.Write("ix.info", std::string("This is ix.info.\n\x1f\nFile: ix.info,  Node: Index\n\n"
                                     "\0\b[index\0\b]\n* Menu:\n",
                                     68));
    tvd::Digest small;
    small.entries = {tvd::Title("T"), tvd::Heading(0, "H", "h")};
    small.header = {"T"};
    ASSERT_TRUE(tvd::WriteDigestFile(small, dir.File("old.bin")));
    EXPECT_EQ(imp::DetectSourceKind(dir.File("notes.md")), imp::SourceKind::Markdown);
    EXPECT_EQ(imp::DetectSourceKind(dir.File("README")), imp::SourceKind::Markdown);
    EXPECT_EQ(imp::DetectSourceKind(dir.File("prog.md")), imp::SourceKind::Unknown);
    EXPECT_EQ(imp::DetectSourceKind(dir.File("nul.md")), imp::SourceKind::Unknown);
    EXPECT_EQ(imp::DetectSourceKind(dir.File("m.info")), imp::SourceKind::Info);
    EXPECT_EQ(imp::DetectSourceKind(dir.File("m.info.gz")), imp::SourceKind::Info);
    EXPECT_EQ(imp::DetectSourceKind(dir.File("ix.info")), imp::SourceKind::Info);
    EXPECT_EQ(imp::DetectSourceKind(dir.File("old.bin")), imp::SourceKind::Digest);

    struct Refused {
        const char *name;
        const char *error;
    } refused[] = {
        {"prog.md", "the file holds binary data"},
        {"old.bin", "is a digest already"},
        {"missing.md", "cannot open: No such file or directory"},
        {".", "is a directory"},
    };
    for (const Refused &r : refused) {
        imp::Report report;
        tvd::Digest digest;
        EXPECT_FALSE(imp::ImportFile(dir.File(r.name), imp::Options(), digest, report)) << r.name;
        EXPECT_NE(report.error.find(r.error), std::string::npos) << r.name << ": " << report.error;
    }
    imp::Report report;
    tvd::Digest digest;
    ASSERT_TRUE(imp::ImportFile(dir.File("notes.md"), imp::Options(), digest, report));
    EXPECT_EQ(DescribeDigest(digest),
              "D:Notes\n1/0/0'Notes'\n5/0/2#notes'Notes'\n3/0/0'text'\n"
              "K0'Notes'>1\n");
}

// Under --strict a Markdown file is refused at the first character outside the code page, or
// the first invalid UTF-8, with its line and column.
TEST(ImportFile, StrictNamesTheLineAndColumn) {
    scenario::TempDir dir;
    dir.Write("bad.md", "# T\n\nab \xC3\xA9 \xE2\x80\x94\n");
    dir.Write("broken.md", "# T\nok\n\n  x\xC3(\n");
    struct Case {
        const char *file;
        int line, column;
        const char *error;
    } cases[] = {
        {"bad.md", 3, 6, "character '\xE2\x80\x94' (U+2014) is not in code page 437"},
        {"broken.md", 4, 4, "invalid UTF-8 (byte 0xC3)"},
    };
    for (const Case &c : cases) {
        imp::Options strict;
        strict.strict = true;
        imp::Report report;
        tvd::Digest digest;
        EXPECT_FALSE(imp::ImportFile(dir.File(c.file), strict, digest, report));
        EXPECT_EQ(report.error, c.error);
        EXPECT_EQ(report.line, c.line) << c.file;
        EXPECT_EQ(report.column, c.column) << c.file;
        report = imp::Report();
        EXPECT_TRUE(imp::ImportFile(dir.File(c.file), imp::Options(), digest, report)) << c.file;
        EXPECT_EQ(report.transliterated, 1u);
    }
}

}   // namespace
