// Apropos: tarvo -k WORD and the Apropos menu items list the manual pages that apropos names
// (a stand-in script first in PATH) and the index entries of the info manuals of INFOPATH that
// hold the word; Enter opens a line, Esc on its text comes back to the list.
#include <sys/stat.h>
#include <dirent.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs_fixture.h"
#include "importdoc.h"
#include "scenario.h"
#include "vwrapropos.h"

namespace {

using dialogs::InDir;
using scenario::TempDir;

TEST(AproposOutput, LinesAreReadAsManDbWritesThem) {
    struct Case {
        const char *line;
        bool ok;
        const char *name, *section, *description;
    } cases[] = {
        {"ls (1)               - list directory contents", true, "ls", "1",
         "list directory contents"},
        {"File::Temp (3perl)   - return name and handle of a temporary file safely", true,
         "File::Temp", "3perl", "return name and handle of a temporary file safely"},
        {"printf(3) - formatted output conversion", true, "printf", "3",
         "formatted output conversion"},
        {"a description (with parentheses) - here", false, "", "", ""},
        {"ls (1)", false, "", "", ""},
        {"frob: nothing appropriate.", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Case &c : cases) {
        APROPOSPAGE page;
        EXPECT_EQ(ParseAproposLine(c.line, &page), c.ok) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(page.strName, c.name) << c.line;
        EXPECT_EQ(page.strSection, c.section) << c.line;
        EXPECT_EQ(page.strDescription, c.description) << c.line;
    }
    // Output cut at its bound keeps only its whole lines.
    auto pages = ParseAproposOutput("ls (1) - list\nnot a page\ncp (1) - copy\nmv (1) - mo");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].strName, "cp");
}

TEST(AproposInfoFiles, EachManualOnceFromTheFirstDirectoryInNameOrder) {
    TempDir a, b;
    a.Write("zeta.info", "x");
    a.Write("alpha.info.gz", "x");
    a.Write("alpha.info-1.gz", "x");   // a part of a split manual: read through its main file
    a.Write("notes.md", "x");
    b.Write("alpha.info", "x");   // the same manual in a later directory
    b.Write("beta.info", "x");
    // The directories of the machine follow those of INFOPATH: their manuals are left out.
    std::vector<std::string> files;
    for (const std::string &f : InfoManualFiles((a.Path() + ":" + b.Path()).c_str()))
        if (f.compare(0, a.Path().size(), a.Path()) == 0 ||
            f.compare(0, b.Path().size(), b.Path()) == 0)
            files.push_back(f);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], a.File("alpha.info.gz"));
    EXPECT_EQ(files[1], b.File("beta.info"));
    EXPECT_EQ(files[2], a.File("zeta.info"));
}

std::string InfoNode(const std::string &file, const std::string &name, const std::string &up,
                     const std::string &body) {
    return "\x1f\nFile: " + file + ",  Node: " + name + ",  Up: " + up + "\n\n" + body;
}

// A manual "tools" whose index holds two entries with "frob" (one an option far down its
// node) and one without.
std::string ToolsManual() {
    std::string frob = "2 Frob invocation\n*****************\n\n'frob' frobs.\n";
    for (int i = 0; i < 30; i++) frob += "\n'--other-" + std::to_string(i) + "'\n     Other.\n";
    frob += "\n'--frobnicate'\n     Frobnicate hard.\n";
    for (int i = 30; i < 60; i++) frob += "\n'--other-" + std::to_string(i) + "'\n     Other.\n";
    return "This is tools.info, produced by makeinfo version 7.0 from tools.texi.\n" +
           InfoNode("tools.info", "Top", "(dir)",
                    "Tools\n*****\n\n* Menu:\n\n* Frob invocation::\n* Index::\n\n") +
           InfoNode("tools.info", "Frob invocation", "Top", frob) +
           InfoNode("tools.info", "Index", "Top",
                    std::string("\0\b[index\0\b]\n", 12) +
                        "Index\n*****\n\n* Menu:\n\n"
                        // Line 1 is the node's header; the option's text is line 99.
                        "* --frobnicate:   Frob invocation.   (line 99)\n"
                        "* frob:           Frob invocation.   (line 3)\n"
                        "* unrelated:      Top.               (line 1)\n\n");
}

const char kDemoPage[] =
    ".TH DEMO 1\n.SH NAME\ndemo \\- frob the demo\n.SH DESCRIPTION\nThe demo page.\n";

// The machine of a test: an info directory with the manual, a manual page directory, and a
// stand-in apropos first in PATH that names the demo page for "frob" and nothing else.
struct Machine {
    TempDir dir, info, man, bin;
    std::string strApropos =
        "[ \"$1\" = -- ] || exit 2\n"
        "case \"$2\" in frob) printf 'demo (1)             - frob the demo\\n' ;; "
        "*) exit 16 ;; esac\n";
    Machine() {
        info.Write("tools.info", ToolsManual());
        mkdir(man.File("man1").c_str(), 0755);
        man.Write("man1/demo.1", kDemoPage);
    }
    scenario::Options Options(std::vector<std::string> args, bool fApropos = true) {
        if (fApropos) {
            bin.Write("apropos", "#!/bin/sh\n" + strApropos);
            chmod(bin.File("apropos").c_str(), 0755);
        }
        return InDir(dir.Path(),
                     {{"INFOPATH", info.Path()},
                      {"MANPATH", man.Path()},
                      {"PATH", bin.Path() + ":/usr/bin:/bin"},
                      {"TARVO_FORMAT_TIMEOUT_MS", "2000"}},
                     std::move(args));
    }
};

std::string Trimmed(const std::string &str) {
    const size_t b = str.find_first_not_of(' ');
    return b == std::string::npos ? std::string()
                                  : str.substr(b, str.find_last_not_of(' ') + 1 - b);
}
std::string Title(const scenario::Screen &s) { return scenario::TitleText(s); }

// Without the man directories' own apropos the page line is of the stand-in alone; the list
// shows the pages first, then the entries by manual.
TEST(Apropos, OneListOfThePagesAndTheIndexEntries) {
    Machine m;
    auto r = scenario::Run("screen\nEsc\nAlt-X\n", m.Options({"-k", "frob"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    const scenario::Screen &s = r.screens[0];
    EXPECT_TRUE(s.Contains("[ 1 page, 2 index entries ]")) << s.Dump();
    int iPage = s.FindRow("demo (1) - frob the demo");
    int iOption = s.FindRow("tools: --frobnicate (Frob invocation)");
    int iFrob = s.FindRow("tools: frob (Frob invocation)");
    EXPECT_GE(iPage, 0) << s.Dump();
    EXPECT_EQ(iOption, iPage + 1) << s.Dump();
    EXPECT_EQ(iFrob, iPage + 2) << s.Dump();
    EXPECT_FALSE(s.Contains("unrelated"));
}

// Enter on an index entry opens its manual at the entry's line; Esc there comes back to the
// list, its bar on that line; Esc in the list leaves the manual's contents.
TEST(Apropos, AnEntryOpensAtItsTargetAndEscReturnsToTheList) {
    Machine m;
    auto r = scenario::Run("Down\nEnter\nscreen\nEsc\nscreen\nEsc\nscreen\nAlt-X\n",
                           m.Options({"-k", "frob"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 4u);
    EXPECT_EQ(Title(r.screens[0]), "Frob invocation") << r.screens[0].Dump();
    EXPECT_EQ(Trimmed(r.screens[0].Text(1, 3, 76)), "'--frobnicate'") << r.screens[0].Dump();
    const scenario::Screen &list = r.screens[1];
    int iRow = list.FindRow("tools: --frobnicate (Frob invocation)");
    ASSERT_GE(iRow, 0) << list.Dump();
    // The bar is on the line opened: its cells are drawn in another colour than the others'.
    EXPECT_NE(list.Attr(3, iRow), list.Attr(3, iRow + 1)) << list.Dump();
    EXPECT_EQ(list.Attr(3, iRow + 1), list.Attr(3, iRow - 1));
    EXPECT_TRUE(r.screens[2].Contains("Frob invocation")) << r.screens[2].Dump();
    EXPECT_FALSE(r.screens[2].Contains("index entries ]"));
}

TEST(Apropos, APageOpensAtItsFirstTextAndEscReturnsToTheList) {
    if (!imp::HaveManPageFormatter()) GTEST_SKIP() << "neither man nor mandoc is installed";
    Machine m;
    auto r = scenario::Run("Enter\nscreen\nEsc\nscreen\nAlt-X\n", m.Options({"-k", "frob"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 3u);
    EXPECT_EQ(Title(r.screens[0]), "NAME") << r.screens[0].Dump();
    EXPECT_EQ(Trimmed(r.screens[0].Text(1, 3, 76)), "demo - frob the demo");
    EXPECT_TRUE(r.screens[1].Contains("[ 1 page, 2 index entries ]")) << r.screens[1].Dump();
}

// The menus: File > Apropos without a digest and on the text screen, Locate > Apropos on the
// contents; each asks for the word.
TEST(Apropos, TheMenusAskForTheWord) {
    struct Case {
        const char *label;
        std::vector<std::string> args;
        const char *keys;
    } cases[] = {
        {"no digest", {}, "Alt-F\n\"A\"\n\"frob\"\nEnter\nscreen\n"},
        {"contents", {"--info", "tools"}, "Alt-L\n\"A\"\n\"frob\"\nEnter\nscreen\n"},
        {"text", {"--info", "tools"}, "Enter\nAlt-F\n\"A\"\n\"frob\"\nEnter\nscreen\n"},
    };
    for (const Case &c : cases) {
        Machine m;
        auto r = scenario::Run(std::string(c.keys) + "Esc\nAlt-X\n", m.Options(c.args));
        ASSERT_EQ(r.iExit, 0) << c.label << r.strErr;
        ASSERT_GE(r.screens.size(), 1u) << c.label;
        EXPECT_TRUE(r.screens[0].Contains("tools: frob (Frob invocation)")) << c.label << "\n"
                                                                            << r.screens[0].Dump();
    }
}

// A word that nothing holds says so; apropos missing, or failing, still leaves the entries.
TEST(Apropos, NothingFoundAndAproposMissingOrFailing) {
    {
        Machine m;
        auto r = scenario::Run("screen\nEnter\nAlt-X\n", m.Options({"-k", "zzz"}));
        ASSERT_EQ(r.iExit, 0) << r.strErr;
        EXPECT_TRUE(r.screens[0].Contains("No manual page or info index entry holds \"zzz\"."))
            << r.screens[0].Dump();
    }
    {
        Machine m;
        auto r = scenario::Run("screen\nEsc\nAlt-X\n", m.Options({"-k", "frob"}, false));
        ASSERT_EQ(r.iExit, 0) << r.strErr;
        EXPECT_TRUE(r.screens[0].Contains("[ 0 pages, 2 index entries ]")) << r.screens[0].Dump();
        EXPECT_TRUE(r.screens[0].Contains("tools: frob (Frob invocation)"));
    }
    struct Case {
        const char *script, *message;
    } cases[] = {
        {"echo broken >&2; exit 3\n", "apropos failed (exit status 3)"},
        {"exec sleep 30\n", "apropos ran too long and was stopped"},
    };
    for (const Case &c : cases) {
        Machine m;
        m.strApropos = c.script;
        auto r = scenario::Run("screen\nEnter\nscreen\nEsc\nAlt-X\n", m.Options({"-k", "frob"}));
        ASSERT_EQ(r.iExit, 0) << r.strErr;
        ASSERT_EQ(r.screens.size(), 3u);
        EXPECT_TRUE(r.screens[0].Contains(c.message)) << r.screens[0].Dump();
        EXPECT_TRUE(r.screens[1].Contains("[ 0 pages, 2 index entries ]")) << r.screens[1].Dump();
    }
}

TEST(Apropos, KWithoutAWordOrBesideAFileIsAUsageError) {
    Machine m;
    for (const auto &args :
         {std::vector<std::string>{"-k"}, std::vector<std::string>{"-k", "frob", "a.tvd"},
          std::vector<std::string>{"--info", "tools", "-k", "frob"}}) {
        auto r = scenario::Run("Alt-X\n", m.Options(args));
        EXPECT_EQ(r.iExit, 1) << args.size();
        EXPECT_NE(r.strErr.find("tarvo: -k "), std::string::npos) << r.strErr;
        EXPECT_TRUE(r.screens.empty());
    }
}

size_t CachedDigests(const std::string &strCache) {
    size_t c = 0;
    if (DIR *pdir = opendir((strCache + "/tarvo").c_str())) {
        while (struct dirent *pde = readdir(pdir))
            if (std::string(pde->d_name).find(".tvd") != std::string::npos) c++;
        closedir(pdir);
    }
    return c;
}

// A manual not yet imported is imported on the way, once: Esc stops the import (nothing is
// cached, the title says so), the next run imports it into the cache, and the one after
// reads it from there. (The manuals of the machine's own info directories come too.)
TEST(Apropos, AManualIsImportedOnTheWayOnceAndEscStopsIt) {
    Machine m;
    TempDir cache;
    auto withCache = [&](scenario::Options opt) {
        opt.env.push_back({"XDG_CACHE_HOME", cache.Path()});
        return opt;
    };
    auto r = scenario::Run("Esc\nscreen\nEsc\nAlt-X\n", withCache(m.Options({"-k", "frob"})));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_TRUE(r.screens[0].Contains("[ 1 page, 0 index entries: import stopped ]"))
        << r.screens[0].Dump();
    EXPECT_EQ(CachedDigests(cache.Path()), 0u);
    r = scenario::Run("screen\nEsc\nAlt-X\n", withCache(m.Options({"-k", "frob"})));
    EXPECT_TRUE(r.screens[0].Contains("[ 1 page, 2 index entries ]")) << r.screens[0].Dump();
    const size_t cCached = CachedDigests(cache.Path());
    EXPECT_GE(cCached, 1u);
    // Cached now: an Esc typed first is the list's own, and closes it.
    r = scenario::Run("Esc\nscreen\nAlt-X\n", withCache(m.Options({"-k", "frob"})));
    EXPECT_FALSE(r.screens[0].Contains("index entries")) << r.screens[0].Dump();
    EXPECT_EQ(CachedDigests(cache.Path()), cCached);
}

}   // namespace
