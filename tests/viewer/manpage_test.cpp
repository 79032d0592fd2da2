// Manual pages in the running viewer (tarvo --man, File > Open), and the standard input read
// as the document: a pipe of Markdown, plain text, a formatted page, gzip data or a digest.
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs_fixture.h"
#include "digestwriter.h"
#include "importdoc.h"
#include "runprog.h"
#include "scenario.h"

namespace {

using dialogs::InDir;
using scenario::TempDir;

// A page in man(7) macros. Its NAME line is what the tests look for later, as "demo(1) - show a
// demonstration", so a change of name, section or description here has to be made in the expected
// titles and list rows too.
const char kDemoPage[] =
    ".TH DEMO 1 \"2027-01-01\" \"demo 1.0\" \"User Commands\"\n"
    ".SH NAME\n"
    "demo \\- show a demonstration\n"
    ".SH DESCRIPTION\n"
    "Demo text.\n"
    ".SH OPTIONS\n"
    ".TP\n"
    ".BR \\-a \", \" \\-\\-all\n"
    "show all entries\n";

// The same kind of page in mdoc macros, where the section comes from .Dt and the description from
// .Nd. The tests store it only gzipped, so it covers the second macro set and compression
// together.
const char kMdocPage[] =
    ".Dd January 1, 2027\n.Dt MDEMO 8\n.Os\n.Sh NAME\n.Nm mdemo\n.Nd an mdoc page\n"
    ".Sh DESCRIPTION\nText.\n";

// Compresses by way of a scratch file, since gzopen writes to a path and not to memory. The checks
// are EXPECT and not ASSERT because ASSERT returns without a value, which a function returning a
// string can't do; a failed open therefore gives an empty string.
std::string Gzipped(const std::string &content) {
    TempDir dir;
    gzFile gz = gzopen(dir.File("x.gz").c_str(), "wb");
    EXPECT_NE(gz, nullptr);
    if (!gz) return std::string();
    gzwrite(gz, content.data(), (unsigned)content.size());
    // Closing writes out what zlib still holds and the gzip trailer, so it has to come before the
    // file is read back.
    gzclose(gz);
    return scenario::ReadFile(dir.File("x.gz"));
}

// The 78 cells come padded with blanks, which are cut so that titles compare exactly. On a wholly
// blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
std::string TitleLine(const scenario::Screen &s) {
    std::string str = s.Text(1, 2, 78);
    return str.substr(0, str.find_last_not_of(' ') + 1);
}

// A manual tree: man1/demo.1, man8/mdemo.8.gz, man3/tiny.3ssl.
void WriteManTree(const TempDir &dir) {
    for (const char *sub : {"man1", "man3", "man8"}) mkdir(dir.File(sub).c_str(), 0755);
    dir.Write("man1/demo.1", kDemoPage);
    dir.Write("man8/mdemo.8.gz", Gzipped(kMdocPage));
    // The file lies in man3 but its section is 3ssl: asking for section 3 must still find it, and
    // the title must show 3ssl.
    dir.Write("man3/tiny.3ssl",
              ".TH TINY 3ssl\n.SH NAME\ntiny \\- a tiny library page\n.SH DESCRIPTION\nx\n");
}

TEST(ManOption, FindsThePageAsManDoes) {
    // Showing a page from its source takes a formatter on the machine, so the test is skipped
    // without one.
    if (!imp::HaveManPageFormatter()) GTEST_SKIP() << "neither man nor mandoc is installed";
    TempDir dir, mandir;
    WriteManTree(mandir);
    struct Case {
        std::vector<std::string> args;
        std::string title;
    } cases[] = {
        {{"--man", "demo"}, "CONTENTS - demo(1) - show a demonstration"},
        {{"--man", "8", "mdemo"}, "CONTENTS - mdemo(8) - an mdoc page"},
        {{"--man", "3", "tiny"}, "CONTENTS - tiny(3ssl) - a tiny library page"},
    };
    for (const Case &c : cases) {
        auto r = scenario::Run(
            "screen\nAlt-X\n",
            InDir(dir.Path(), {{"MANPATH", "/nonexistent:" + mandir.Path()}}, c.args));
        ASSERT_EQ(r.iExit, 0) << c.args.back() << r.strErr;
        ASSERT_FALSE(r.screens.empty());
        EXPECT_EQ(TitleLine(r.screens[0]), c.title) << r.screens[0].Dump();
        EXPECT_TRUE(r.screens[0].Contains("DESCRIPTION")) << r.screens[0].Dump();
    }
}

TEST(ManOption, APageNotFoundOrAMisusedOptionIsSaidBeforeTheScreen) {
    TempDir dir, mandir;
    WriteManTree(mandir);
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--man", "9", "nosuchpage"}, "tarvo: no manual page nosuchpage(9)\n"},
        {{"--man", "man1/demo.1"}, "tarvo: no manual page named man1/demo.1\n"},
        {{"--man", ".."}, "tarvo: no manual page named ..\n"},
    };
    // With a section the message gives it in parentheses, as nosuchpage(9); without one it says
    // "named". The file man1/demo.1 does exist under MANPATH, so its refusal shows that a path is
    // not taken for a page name.
    for (const Case &c : cases) {
        auto r = scenario::Run("screen\nAlt-X\n",
                               InDir(dir.Path(), {{"MANPATH", mandir.Path()}}, c.args));
        EXPECT_EQ(r.iExit, 1) << c.args.back();
        EXPECT_EQ(r.strErr, c.err);
        // The script asks for a screen, so an empty list shows that the run ended before the
        // script was played.
        EXPECT_TRUE(r.screens.empty());
    }
    auto r = scenario::Run("Alt-X\n", InDir(dir.Path(), {}, {"--man"}));
    EXPECT_EQ(r.iExit, 1);
    EXPECT_NE(r.strErr.find("--man needs the name of a page"), std::string::npos) << r.strErr;
    // Two words after --man are accepted as section and page, as in "8 mdemo", but here the second
    // follows a page name and the run is refused.
    r = scenario::Run("Alt-X\n", InDir(dir.Path(), {}, {"--man", "demo", "x.tvd"}));
    EXPECT_EQ(r.iExit, 1);
    EXPECT_NE(r.strErr.find("--man opens a page by its name"), std::string::npos) << r.strErr;
}

TEST(ManPageOpenList, PagesAreListedByTheirNameLine) {
    TempDir dir;
    dir.Write("demo.1", kDemoPage);
    dir.Write("mdemo.8.gz", Gzipped(kMdocPage));
    // The name ends like a manual page's but the text has no page macros, so the list has to judge
    // by content.
    dir.Write("notes.1", "Release notes, not a manual page.\n");
    auto r = scenario::Run("Alt-F\n\"O\"\nscreen\nAlt-X\n", InDir(dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_FALSE(r.screens.empty());
    const scenario::Screen &s = r.screens[0];
    // The descriptions start in one column: "demo.1" is 6 characters and 7 blanks, "mdemo.8.gz" is
    // 10 and 3, both 13.
    EXPECT_TRUE(s.Contains("demo.1       demo(1) - show a demonstration")) << s.Dump();
    EXPECT_TRUE(s.Contains("mdemo.8.gz   mdemo(8) - an mdoc page")) << s.Dump();
    EXPECT_FALSE(s.Contains("notes.1")) << s.Dump();
}

// Output as man writes it into a pipe: no formatting.
const char kFormattedPage[] =
    "LS(1)                      User Commands                      LS(1)\n\n"
    "NAME\n       ls - list directory contents\n\n"
    "DESCRIPTION\n       -a, --all\n              do not ignore entries\n\n"
    "GNU coreutils 9.1             September 2022                        LS(1)\n";

TEST(StandardInput, EachKindThatAPipeBringsIsShown) {
    TempDir dir;
    tvd::Digest digest = dialogs::SmallDigest("Piped digest", "Piped Title");
    const std::string digestBytes = tvd::WriteDigest(digest);
    struct Case {
        const char *name;
        std::string input;
        std::string title, row;   // the title line, and a text the contents hold
    } cases[] = {
        {"markdown", "# T\n\ntext\n", "CONTENTS - T", "T"},
        {"plain text", "hello world\nline two\n\npara\n", "CONTENTS - hello world", "hello world"},
        {"formatted page", kFormattedPage, "CONTENTS - ls(1) - list directory contents",
         "DESCRIPTION"},
        {"gzip markdown", Gzipped("# Zipped\n\ntext\n"), "CONTENTS - Zipped", "Zipped"},
        {"digest", digestBytes, "CONTENTS - Piped Title", "Chapter One"},
    };
    // Each case is run with the same argument, "-", so there is no file name or extension to go by
    // and the kind has to be told from the bytes alone.
    for (const Case &c : cases) {
        scenario::Options opt = InDir(dir.Path(), {}, {"-"});
        // Options holds only a pointer, so the string must live until the run is over; c refers
        // into cases, which does.
        opt.pstrStdin = &c.input;
        auto r = scenario::Run("screen\nAlt-X\n", opt);
        ASSERT_EQ(r.iExit, 0) << c.name << ": " << r.strErr;
        ASSERT_FALSE(r.screens.empty()) << c.name;
        EXPECT_EQ(TitleLine(r.screens[0]), c.title) << c.name << r.screens[0].Dump();
        EXPECT_TRUE(r.screens[0].Contains(c.row)) << c.name << r.screens[0].Dump();
    }
}

TEST(StandardInput, NothingToShowNoTerminalAndAFileNamedDash) {
    TempDir dir;
    std::string empty;
    scenario::Options opt = InDir(dir.Path(), {}, {"-"});
    opt.pstrStdin = &empty;
    auto r = scenario::Run("screen\nAlt-X\n", opt);
    EXPECT_EQ(r.iExit, 1);
    EXPECT_EQ(r.strErr, "tarvo: standard input: there is nothing to show: the input is empty\n");
    EXPECT_TRUE(r.screens.empty());

    // A key script plays without "-": the pipe is not read.
    const std::string text = "# Not read\n";
    // Fresh options drop the "-" argument, so the input set next is offered to the viewer but not
    // asked for.
    opt = InDir(dir.Path());
    opt.pstrStdin = &text;
    r = scenario::Run("screen\nAlt-X\n", opt);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    // at() throws when no screen was taken, which fails the test, and so the plain index in the
    // message is reached only when there is one.
    EXPECT_FALSE(r.screens.at(0).Contains("Not read")) << r.screens[0].Dump();

    // ./- is a file.
    dir.Write("-", tvd::WriteDigest(dialogs::SmallDigest("Dash digest", "Dash File")));
    r = scenario::Run("screen\nAlt-X\n", InDir(dir.Path(), {}, {"./-"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_EQ(TitleLine(r.screens.at(0)), "CONTENTS - Dash File");

    // Without a terminal to read keys from (a session of its own has none).
    const std::string setsid = FindProgramInPath("setsid", getenv("PATH"));
    // The skip comes last on purpose of order: the parts above have already run, and their
    // failures still count.
    if (setsid.empty()) GTEST_SKIP() << "setsid is not installed";
    // Started through setsid directly and without a key script, so the viewer must take its keys
    // from a terminal while standard input carries the document.
    r = scenario::RunProgram(setsid, {TARVO_BIN, "-"}, dir.Path(), {{"TARVO_GUIDE", ""}}, 60, {},
                             -1, &text);
    EXPECT_EQ(r.iExit, 1);
    // rfind from position 0 can match only at the start, so this compares the prefix and leaves
    // the system's own error text after it open.
    EXPECT_EQ(r.strErr.rfind("tarvo: no terminal to read keys from: /dev/tty: ", 0), 0u)
        << r.strErr;
}

}   // namespace
