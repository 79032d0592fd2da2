// Links between documents of the machine: a manual page's name(section), an info manual's
// *note to another manual, a Markdown link to another Markdown file. Following one opens the
// other document at its target; Esc comes back to the text and link it was left by, and
// Alt+Right goes forward again, across documents as within one.
#include <sys/stat.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs_fixture.h"
#include "digestwriter.h"
#include "outlinks.h"
#include "importdoc.h"
#include "scenario.h"

namespace {

using dialogs::InDir;
using scenario::TempDir;

// The title line (the heading shown) and the first line of the text.
std::string Trimmed(const std::string &str) {
    const size_t b = str.find_first_not_of(' ');
    return b == std::string::npos ? std::string()
                                  : str.substr(b, str.find_last_not_of(' ') + 1 - b);
}
std::string Title(const scenario::Screen &s) { return Trimmed(scenario::TitleText(s)); }
std::string FirstLine(const scenario::Screen &s) { return Trimmed(s.Text(1, 3, 76)); }
std::vector<std::string> Titles(const scenario::Result &r) {
    std::vector<std::string> titles;
    for (const scenario::Screen &s : r.screens)
        if (!s.fEnd) titles.push_back(Title(s) + " | " + FirstLine(s));
    return titles;
}

TEST(OutsideLinks, AManualPageLeadsToAnotherAndBack) {
    if (!imp::HaveManPageFormatter()) GTEST_SKIP() << "neither man nor mandoc is installed";
    TempDir dir, man;
    mkdir(man.File("man1").c_str(), 0755);
    man.Write("man1/demo.1",
              ".TH DEMO 1\n.SH NAME\ndemo \\- the first page\n.SH DESCRIPTION\nSee\n"
              ".BR other (1)\nor\n.BR nosuch (9).\n");
    man.Write("man1/other.1",
              ".TH OTHER 1\n.SH NAME\nother \\- the other page\n.SH DESCRIPTION\nBack to\n"
              ".BR demo (1).\n");
    // The DESCRIPTION text; the link to other(1) is selected: follow it, retrace, go forward,
    // retrace, then leave the text for the first page's contents. Then the missing page.
    auto r = scenario::Run(
        "Down 1\nEnter\nscreen\nEnter\nscreen\nEsc\nscreen\nAlt-Right\nscreen\nEsc\nscreen\n"
        "Tab\nEnter\nscreen\nEsc\nscreen\nAlt-X\n",
        InDir(dir.Path(), {{"MANPATH", man.Path()}}, {"--man", "demo"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    const std::vector<std::string> expected = {
        "DESCRIPTION | See other(1) or nosuch(9).",   "NAME | other - the other page",
        "DESCRIPTION | See other(1) or nosuch(9).",   "NAME | other - the other page",
        "DESCRIPTION | See other(1) or nosuch(9).",   "DESCRIPTION | See other(1) or nosuch(9).",
        "CONTENTS - demo(1) - the first page | NAME",
    };
    EXPECT_EQ(Titles(r), expected);
    ASSERT_GE(r.screens.size(), 6u);
    // The page that is not on the machine: a beep, and the status line says so.
    EXPECT_EQ(r.screens[5].cBeeps, r.screens[4].cBeeps + 1);
    EXPECT_TRUE(r.screens[5].Contains("No manual page nosuch(9) on this machine"))
        << r.screens[5].Dump();
}

std::string InfoNode(const std::string &file, const std::string &name, const std::string &up,
                     const std::string &body) {
    return "\x1f\nFile: " + file + ",  Node: " + name + ",  Up: " + up + "\n\n" + body;
}

TEST(OutsideLinks, AnInfoNoteLeadsIntoAnotherManualsNode) {
    TempDir dir, info;
    info.Write("first.info",
               InfoNode("first.info", "Top", "(dir)",
                        "First Manual\n************\n\nSee *note (second)Deep Node:: for it.\n\n"
                        "* Menu:\n\n* Part::   A part.\n\n") +
                   InfoNode("first.info", "Part", "Top", "Part text.\n"));
    info.Write("second.info",
               InfoNode("second.info", "Top", "(dir)",
                        "Second Manual\n*************\n\n* Menu:\n\n* Deep Node::   Deep.\n\n") +
                   InfoNode("second.info", "Deep Node", "Top", "The deep node's text.\n"));
    auto r = scenario::Run("Enter\nscreen\nEnter\nscreen\nEsc\nscreen\nAlt-X\n",
                           InDir(dir.Path(), {{"INFOPATH", info.Path()}}, {"--info", "first"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    const std::vector<std::string> titles = Titles(r);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0].substr(0, titles[0].find(" |")), "Top");
    EXPECT_EQ(titles[1], "Deep Node | The deep node's text.");
    EXPECT_EQ(titles[2], titles[0]);
}

std::string Gzipped(const std::string &content) {
    TempDir dir;
    gzFile gz = gzopen(dir.File("x.gz").c_str(), "wb");
    if (!gz) return std::string();
    gzwrite(gz, content.data(), (unsigned)content.size());
    gzclose(gz);
    return scenario::ReadFile(dir.File("x.gz"));
}

// A document that cannot be shown: its error is shown, and the text comes back where it was
// left, on its link.
TEST(OutsideLinks, ADocumentThatCannotBeShownLeavesTheTextWhereItWas) {
    TempDir dir;
    dir.Write("a.md", "# Start\n\nSee [the notes](notes.md) and [the rest](rest.md).\n");
    // Bytes no reader takes: control bytes, NULs and bytes that are no UTF-8.
    std::string binary = {'\x00', '\x01', '\x02', '\x03', '\xff', '\xfe'};
    binary += std::string(200, '\0');
    dir.Write("notes.md", binary);
    auto r = scenario::Run("Enter\nTab\nShift-Tab\nEnter\nscreen\nEnter\nscreen\nAlt-X\n",
                           InDir(dir.Path(), {}, {"a.md"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 3u);
    EXPECT_TRUE(r.screens[0].Contains("can not import the file ./notes.md")) << r.screens[0].Dump();
    EXPECT_EQ(Title(r.screens[1]), "Start") << r.screens[1].Dump();
    EXPECT_EQ(FirstLine(r.screens[1]), "See the notes and the rest.");
}

TEST(OutsideLinks, MarkdownFilesAcrossThreeDocumentsAsWithinOne) {
    TempDir dir;
    dir.Write("a.md", "# Start\n\nGo to [the build](sub/b.md#build).\n");
    mkdir(dir.File("sub").c_str(), 0755);
    // b.md's link goes on to c.md beside it.
    dir.Write("sub/b.md", "# Intro\n\nIntro text.\n\n# Build\n\nBuild text, then [c](c.md).\n");
    // c.md is there only compressed: the link to c.md finds c.md.gz.
    dir.Write("sub/c.md.gz", Gzipped("# Last\n\nThe last text.\n"));
    auto r = scenario::Run(
        "Enter\nscreen\nEnter\nscreen\nEnter\nscreen\nEsc\nscreen\nEsc\nscreen\n"
        "Alt-Right\nscreen\nAlt-Right\nscreen\nAlt-Right\nscreen\nAlt-X\n",
        InDir(dir.Path(), {}, {"a.md"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    const std::string a = "Start | Go to the build.", b = "Build | Build text, then c.",
                      c = "Last | The last text.";
    EXPECT_EQ(Titles(r), (std::vector<std::string>{a, b, c, b, a, b, c, c}));
    // Alt+Right past the last place beeps.
    ASSERT_EQ(r.screens.size(), 9u);
    EXPECT_EQ(r.screens[7].cBeeps, r.screens[6].cBeeps + 1);
}

// A digest written with an outside link to a page that no directory holds, with and without
// the table in its header.
TEST(OutsideLinks, WithoutTheTableTheLinkLeadsNowhereAndNothingElseChanges) {
    TempDir dir;
    for (bool table : {true, false}) {
        tvd::Digest d;
        d.header = {"Links out"};
        if (table) d.header.push_back(OutsideHeaderLine(1, "man:nosuchpage(9)"));
        d.entries.push_back(tvd::Title("Links out"));
        d.entries.push_back(tvd::Heading(0, "Only", "only", 0x02));
        d.entries.push_back(tvd::Paragraph("See nosuchpage(9) here.", {{4, 14, OutsideId(1)}}));
        ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File("out.tvd")));
        auto r = scenario::Run("Enter\nscreen\nEnter\nscreen\nAlt-X\n",
                               InDir(dir.Path(), {{"MANPATH", dir.Path()}}, {"out.tvd"}));
        ASSERT_EQ(r.iExit, 0) << r.strErr;
        ASSERT_EQ(r.screens.size(), 3u);
        EXPECT_EQ(FirstLine(r.screens[1]), "See nosuchpage(9) here.");
        EXPECT_EQ(r.screens[1].cBeeps, r.screens[0].cBeeps + 1) << table;
        EXPECT_EQ(r.screens[1].Contains("No manual page nosuchpage(9) on this machine"), table)
            << r.screens[1].Dump();
    }
}

}   // namespace
