// Markdown and info files before their import: the names listed, the titles read cheaply, and
// the places an info manual is looked for.
#include "vwrsource.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "scenario.h"

namespace {

using scenario::TempDir;

// Checks how file names are sorted into kinds, how titles are read from Markdown and info files,
// and how a manual's name is turned into a path. Many cases sit in tables that pair an input with
// its expected result and stream a label, so a failure names its row. The title and lookup tests
// build their input in a temporary directory of their own; WriteGzip makes the compressed files
// and InfoNode the info text. An assertion that fails inside WriteGzip ends that helper alone, and
// the calling test runs on.
void WriteGzip(const std::string &strPath, const std::string &strContent) {
    gzFile gz = gzopen(strPath.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    ASSERT_EQ(gzwrite(gz, strContent.data(), (unsigned)strContent.size()), (int)strContent.size());
    ASSERT_EQ(gzclose(gz), Z_OK);
}

// A .gz ending is looked through, a .bz2 ending is not. Something has to stand before the suffix,
// so ".md" counts as no Markdown name, and the numbered parts of a split manual are not sources of
// their own.
TEST(SourceKindOfName, BySuffixWithoutRegardToCase) {
    struct Case {
        const char *name;
        int kind;
    } cases[] = {
        {"README.md", SRCNAME_MARKDOWN},
        {"notes.MD", SRCNAME_MARKDOWN},
        {"a.Markdown", SRCNAME_MARKDOWN},
        {"README.md.gz", SRCNAME_MARKDOWN},
        {"a.MARKDOWN.GZ", SRCNAME_MARKDOWN},
        {"a.md.bz2", SRCNAME_NONE},
        {"x.info", SRCNAME_INFO},
        {"X.Info.GZ", SRCNAME_INFO},
        {"x.info-1", SRCNAME_NONE},
        {"x.info-2.gz", SRCNAME_NONE},
        {"x.info.bz2", SRCNAME_NONE},
        {".md", SRCNAME_NONE},
        {"md", SRCNAME_NONE},
        {"a.md.orig", SRCNAME_NONE},
        {"guide.tvd", SRCNAME_NONE},
    };
    for (const Case &c : cases) EXPECT_EQ(SourceKindOfName(c.name), c.kind) << c.name;
}

TEST(MarkdownTitle, TheFirstLevelOneHeading) {
    // In the fence row four tildes open the block, so the line of three is content, "# no" is
    // still inside, and "yes" is the first real heading. In the Setext row both paragraph lines
    // above the underline belong to the title and are joined by a blank.
    struct Case {
        const char *what;
        std::string text;
        std::string title;
    } cases[] = {
        {"ATX", "intro\n\n# The Title\ntext\n# Second\n", "The Title"},
        {"closing hashes and blanks", "  #   Closed title ##  \n", "Closed title"},
        {"a hash inside the text stays", "# C# notes\n", "C# notes"},
        {"Setext", "The\nTitle\n=====\n", "The Title"},
        {"level 2 first is passed over", "## Sub\nSub two\n---\n\n# Main\n", "Main"},
        {"not a heading without a blank", "#hashtag\n# Real\n", "Real"},
        {"inside a fence", "```sh\n# comment\n```\n# After fence\n", "After fence"},
        {"a longer fence closes only with as many", "~~~~\n~~~\n# no\n~~~~\n# yes\n", "yes"},
        {"indented code", "    # code\n\n# Out\n", "Out"},
        {"inline markup", "# The *tarvo* `viewer` [guide](x.md) \\#1\n",
         "The tarvo viewer guide #1"},
        {"byte order mark and CRLF", "\xEF\xBB\xBF# Windows\r\n", "Windows"},
        {"no level-1 heading", "## Only two\ntext\n", ""},
        {"an underline without a paragraph", "\n===\n", ""},
    };
    TempDir dir;
    for (const Case &c : cases) {
        dir.Write("t.md", c.text);
        EXPECT_EQ(MarkdownTitle(dir.File("t.md")), c.title) << c.what;
    }
    // A compressed file is read decompressed.
    WriteGzip(dir.File("t.md.gz"), "Intro.\n\nPacked\n======\n");
    // The blank line ends the paragraph "Intro.", so the underline takes in "Packed" alone.
    EXPECT_EQ(MarkdownTitle(dir.File("t.md.gz")), "Packed");
    EXPECT_EQ(MarkdownTitle(dir.File("missing.md")), "");
    EXPECT_EQ(MarkdownTitle(dir.Path()), "");   // a directory is no file
}

// An info manual's text: a preamble, then nodes, each after a 0x1F line.
std::string InfoNode(const std::string &strName, const std::string &strBody) {
    // The comma after the node name ends it, which is what tells "Top" from "Topics". The empty
    // line closes the header, so the body's first line is where a title can stand.
    return "\x1f\nFile: m.info,  Node: " + strName + ",  Next: X,  Up: (dir)\n\n" + strBody;
}

TEST(InfoManualTitle, TheUnderlinedLineOfTheTopNode) {
    // The fallback name comes from this sentence: "m.info" gives "m". The row without the preamble
    // expects an empty title although the file itself is called m.info, so the file's own name
    // does not serve as a fallback.
    const std::string strPreamble =
        "This is m.info, produced by makeinfo version 6.8 from m.texi.\n\n";
    // The underline need not match the title's length: the UTF-8 title has 9 characters in 13
    // bytes over 7 stars.
    struct Case {
        const char *what;
        std::string text;
        std::string title;
    } cases[] = {
        {"stars", strPreamble + InfoNode("Top", "GNU Manual\n**********\n\nText.\n* Menu:\n"),
         "GNU Manual"},
        {"another node's title is not taken",
         strPreamble + InfoNode("Intro", "Intro\n=====\n") +
             InfoNode("Top", "Top title\n*********\n"),
         "Top title"},
        {"a title after the menu is not one: the name from the preamble",
         strPreamble + InfoNode("Top", "* Menu:\n\n* A::\nLater\n=====\n"), "m"},
        {"no title", strPreamble + InfoNode("Top", "Just text.\n"), "m"},
        {"Top as a prefix of another node", strPreamble + InfoNode("Topics", "Nope\n****\n"), "m"},
        {"neither title nor preamble", InfoNode("Top", "Just text.\n"), ""},
        {"UTF-8 kept", strPreamble + InfoNode("Top", "GNU \xE2\x80\x98sed\xE2\x80\x99\n*******\n"),
         "GNU \xE2\x80\x98sed\xE2\x80\x99"},
    };
    TempDir dir;
    for (const Case &c : cases) {
        dir.Write("m.info", c.text);
        EXPECT_EQ(InfoManualTitle(dir.File("m.info")), c.title) << c.what;
        WriteGzip(dir.File("m.info.gz"), c.text);
        EXPECT_EQ(InfoManualTitle(dir.File("m.info.gz")), c.title) << c.what << " (gzip)";
    }
}

TEST(InfoManualTitle, OfASplitManualFromItsFirstPart) {
    TempDir dir;
    // The main file holds no node text, just the list of parts and the tag table, so the title has
    // to come from s.info-1. The literal is split after \x7f because a hex escape takes in every
    // hex digit that follows, and "100" would become part of it.
    const std::string strMain =
        "This is s.info, produced by makeinfo.\n\n\x1f\nIndirect:\ns.info-1: 100\ns.info-2: 900\n"
        "\x1f\nTag Table:\n(Indirect)\nNode: Top\x7f"
        "100\n\x1f\nEnd Tag Table\n";
    // The list says "s.info-1" while the file on disk is s.info-1.gz, so the part must be found
    // with the compression suffix added.
    WriteGzip(dir.File("s.info.gz"), strMain);
    WriteGzip(dir.File("s.info-1.gz"), InfoNode("Top", "Split Manual\n============\n"));
    EXPECT_EQ(InfoManualTitle(dir.File("s.info.gz")), "Split Manual");
    // Parts without compression beside a plain main file.
    dir.Write("p.info", strMain);
    // The part is sought under its listed name, not one made from "p.info". The compressed part
    // from above is still there, and the plain one has to win.
    dir.Write("s.info-1", InfoNode("Top", "Plain Parts\n***********\n"));
    EXPECT_EQ(InfoManualTitle(dir.File("p.info")), "Plain Parts");
}

TEST(InfoManualTitle, DamagedOrForeignInput) {
    TempDir dir;
    std::string strNode = InfoNode("Top", "Whole Title\n***********\n");
    // The long tail puts the title well ahead of the place where the stream is cut.
    WriteGzip(dir.File("cut.info.gz"), strNode + std::string(4000, 'x'));
    std::string strGz = scenario::ReadFile(dir.File("cut.info.gz"));
    // Cut inside the stream: what could be read still has the title; garbage gives none.
    dir.Write("cut.info.gz", strGz.substr(0, strGz.size() - 12));
    // The 12 bytes taken off are the 8-byte gzip trailer and the last 4 bytes of compressed data,
    // so reading fails only after the title has been decoded.
    EXPECT_EQ(InfoManualTitle(dir.File("cut.info.gz")), "Whole Title");
    // The length is passed because the first byte is zero; without it the string would be empty.
    dir.Write("bin.info", std::string("\x00\x01\x02\xff\x1f\x8b", 6));
    EXPECT_EQ(InfoManualTitle(dir.File("bin.info")), "");
    EXPECT_EQ(InfoManualTitle(dir.File("missing.info")), "");
}

TEST(InfoDirectories, InfoPathThenTheDefaults) {
    const std::vector<std::string> defaults = {"/usr/local/share/info", "/usr/share/info"};
    EXPECT_EQ(InfoDirectories(nullptr), defaults);
    EXPECT_EQ(InfoDirectories(""), defaults);
    EXPECT_EQ(
        InfoDirectories("/a:rel/dir"),
        (std::vector<std::string>{"/a", "rel/dir", "/usr/local/share/info", "/usr/share/info"}));
    // An empty entry puts the defaults in its place.
    EXPECT_EQ(InfoDirectories("/a::/b"),
              (std::vector<std::string>{"/a", "/usr/local/share/info", "/usr/share/info", "/b"}));
    EXPECT_EQ(InfoDirectories(":/b"),
              (std::vector<std::string>{"/usr/local/share/info", "/usr/share/info", "/b"}));
    // A repeated directory keeps its first place: the second /a is dropped, and just the default
    // not yet listed is appended.
    EXPECT_EQ(InfoDirectories("/usr/share/info:/a:/a"),
              (std::vector<std::string>{"/usr/share/info", "/a", "/usr/local/share/info"}));
}

TEST(FindInfoManual, DirectoriesThenSuffixes) {
    TempDir dir;
    // d1/dirname.info is a directory that bears the name of a candidate file, so a check for mere
    // existence would stop at it.
    for (const char *psz : {"d1", "d2", "d3", "d1/dirname.info"})
        ASSERT_EQ(mkdir(dir.File(psz).c_str(), 0755), 0) << psz;
    // d1 has just the compressed form and d2 the plain one; d1 is expected, so the order of
    // directories outranks that of suffixes.
    dir.Write("d1/gz.info.gz", "g");
    dir.Write("d2/gz.info", "later directory");
    dir.Write("d2/both.info.gz", "second suffix");
    dir.Write("d2/both.info", "first suffix");
    dir.Write("d2/bare", "no suffix");
    dir.Write("d2/bare.gz", "not a suffix that is tried");
    dir.Write("d2/dirname", "a directory of the name is passed over");
    // The slash after d2 must not show up doubled in the paths found.
    std::string strPath = dir.File("d1") + ":" + dir.File("d2") + "/:" + dir.File("d3");
    // Seen from d1, "../d2/bare" would reach a real file, so its empty result shows that the name
    // is refused and not just missed.
    struct Case {
        const char *name;
        std::string found;
    } cases[] = {
        {"gz", dir.File("d1/gz.info.gz")},
        {"both", dir.File("d2/both.info")},
        {"bare", dir.File("d2/bare")},
        {"dirname", dir.File("d2/dirname")},
        {"missing", ""},
        {"", ""},
        {"..", ""},
        {"d2/bare", ""},   // a path is no name
        {"../d2/bare", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindInfoManual(c.name, strPath.c_str()), c.found) << c.name;
    // Another INFOPATH finds another manual of the same name.
    EXPECT_EQ(FindInfoManual("gz", dir.File("d2").c_str()), dir.File("d2/gz.info"));
}

}   // namespace
