// Start-up through the built program: the command line, where a digest comes from when none is
// named (the current directory, then the guide), and the screen without a digest.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "controls.h"
#include "digestwriter.h"
#include "scenario.h"
#include "vwrcmd.h"

namespace {

using scenario::Options;
using scenario::TempDir;

const char szGuideTitle[] = "CONTENTS - The TARVO Guide";
const char szNoDigestHint[] = "No digest open: Alt+F O to open one, F1 for help";

tvd::Digest TitledDigest(const std::string &strTitle) {
    tvd::Digest d;
    d.header = {strTitle + " digest"};
    d.entries.push_back(tvd::Title(strTitle));
    d.entries.push_back(tvd::Heading(0, "Only heading", "only", 0));
    return d;
}

// The title line of the contents, trailing blanks cut.
std::string TitleLine(const scenario::Screen &s) {
    std::string str = s.Text(1, 2, 78);
    return str.substr(0, str.find_last_not_of(' ') + 1);
}

bool ShowsNoDigest(const scenario::Screen &s) {
    return TitleLine(s).empty() && s.Row(23).find(szNoDigestHint) != std::string::npos;
}

// ---------------------------------------------------------------------------------------------
// The command line.

struct LineCase {
    const char *pszWhat;
    std::vector<std::string> args;
    int iExit;
    const char *pszOutStart;   // what standard output begins with
    const char *pszErr;        // standard error, whole
};

TEST(CommandLine, OptionsAnswerOrAreRefusedBeforeTheTerminal) {
    const std::string strVersion = std::string("tarvo ") + TARVO_VERSION + "\n";
    const LineCase aCases[] = {
        {"-h", {"-h"}, 0, "Usage: tarvo [OPTIONS] [--] [DIGEST...]\n", ""},
        {"--help", {"--help"}, 0, "Usage: tarvo [OPTIONS] [--] [DIGEST...]\n", ""},
        {"help after a name", {"a.tvd", "-h"}, 0, "Usage: tarvo", ""},
        {"--version", {"--version"}, 0, strVersion.c_str(), ""},
        {"-x", {"-x"}, 1, "", "tarvo: unknown option -x; try --help\n"},
        {"a long unknown option",
         {"--bogus"},
         1,
         "",
         "tarvo: unknown option --bogus; try --help\n"},
        {"an unknown option before --help",
         {"-x", "--help"},
         1,
         "",
         "tarvo: unknown option -x; try --help\n"},
        {"a name that starts with - is an option",
         {"-odd-name.tvd"},
         1,
         "",
         "tarvo: unknown option -odd-name.tvd; try --help\n"},
        {"-h is a name after --",
         {"--", "-h"},
         1,
         "",
         "tarvo: the standard output is not a terminal; run it in a terminal, or play a key "
         "script with --keys FILE --screen FILE\n"},
        {"two names after --",
         {"--", "-a", "-b"},
         1,
         "",
         "tarvo: the standard output is not a terminal; run it in a terminal, or play a key "
         "script with --keys FILE --screen FILE\n"},
    };
    TempDir dir;
    for (const LineCase &c : aCases) {
        scenario::Result r = scenario::RunProgram(TARVO_BIN, c.args, dir.Path());
        EXPECT_EQ(r.iExit, c.iExit) << c.pszWhat;
        EXPECT_EQ(r.strOut.rfind(c.pszOutStart, 0), 0u) << c.pszWhat << ": " << r.strOut;
        if (!c.pszOutStart[0]) {
            EXPECT_EQ(r.strOut, "") << c.pszWhat;
        }
        EXPECT_EQ(r.strErr, c.pszErr) << c.pszWhat;
    }
    // -h and --help say the same.
    EXPECT_EQ(scenario::RunProgram(TARVO_BIN, {"-h"}, dir.Path()).strOut,
              scenario::RunProgram(TARVO_BIN, {"--help"}, dir.Path()).strOut);
}

// A name or an option quoted back on the standard error keeps no control character raw: ESC
// as \e, BEL as \x07, a C1 character as U+009B.
TEST(CommandLine, ControlCharactersOfAQuotedNameAreEscaped) {
    const struct {
        const char *pszWhat;
        std::vector<std::string> args;
        const char *pszErr;
    } aCases[] = {
        {"--info with OSC 52",
         {"--info", "a\x1b]52;c;SGk=\x07"},
         "tarvo: no info manual named a\\e]52;c;SGk=\\x07\n"},
        {"--info with a C1 CSI",
         {"--info",
          "b\xc2\x9b"
          "2J"},
         "tarvo: no info manual named bU+009B2J\n"},
        {"an unknown option", {"-\x1b[2J"}, "tarvo: unknown option -\\e[2J; try --help\n"},
    };
    TempDir dir, infodir;
    for (const auto &c : aCases) {
        scenario::Result r =
            scenario::RunProgram(TARVO_BIN, c.args, dir.Path(), {{"INFOPATH", infodir.Path()}});
        EXPECT_EQ(r.iExit, 1) << c.pszWhat;
        EXPECT_EQ(testsupport::FirstRawControl(r.strErr), "") << c.pszWhat;
        EXPECT_EQ(r.strErr, c.pszErr) << c.pszWhat;
    }
}

// A key script whose screen file cannot be written fails, however the run ends: exit status
// 1 with the reason, where a written screen file gives 0.
TEST(CommandLine, AScreenFileThatCannotBeWrittenIsExitStatusOne) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    const struct {
        const char *pszWhat;
        const char *pszScript;
    } aCases[] = {
        {"the script runs out", "Down\n"},
        {"Alt+X ends it", "Down\nAlt-X\n"},
        {"a screen line before the end", "screen\nAlt-X\n"},
    };
    for (const auto &c : aCases) {
        TempDir dir;
        dir.Write("k", c.pszScript);
        scenario::Result r = scenario::RunProgram(
            TARVO_BIN, {"--keys", "k", "--screen", "/dev/full"}, dir.Path(), {{"TARVO_GUIDE", ""}});
        EXPECT_EQ(r.iExit, 1) << c.pszWhat;
        EXPECT_EQ(r.strErr, std::string("/dev/full: cannot write the screen file: ") +
                                strerror(ENOSPC) + "\n")
            << c.pszWhat;
        scenario::Result ok = scenario::RunProgram(TARVO_BIN, {"--keys", "k", "--screen", "s"},
                                                   dir.Path(), {{"TARVO_GUIDE", ""}});
        EXPECT_EQ(ok.iExit, 0) << c.pszWhat << ": " << ok.strErr;
    }
}

// --commands answers before the terminal: one line a command, its name first, then what it
// does; every name once.
TEST(CommandLine, CommandsListsEveryCommandByItsName) {
    TempDir dir;
    scenario::Result r = scenario::RunProgram(TARVO_BIN, {"--commands"}, dir.Path());
    EXPECT_EQ(r.iExit, 0);
    EXPECT_EQ(r.strErr, "");
    for (const char *psz :
         {"search             Search the digest for a text\n",
          "exit               End the program\n",
          "next-heading       The next heading at the same level\n",
          "read-on            A page further, then the next heading with a text\n"})
        EXPECT_NE(r.strOut.find(psz), std::string::npos) << psz << "\n" << r.strOut;
    std::set<std::string> names;
    size_t cLines = 0;
    for (size_t i = 0, j; i < r.strOut.size(); i = j + 1) {
        j = r.strOut.find('\n', i);
        ASSERT_NE(j, std::string::npos) << "the last line has no end";
        std::string strLine = r.strOut.substr(i, j - i);
        std::string strName = strLine.substr(0, strLine.find(' '));
        EXPECT_TRUE(names.insert(strName).second) << strName;
        EXPECT_GT(strLine.size(), 19u) << strLine;
        cLines++;
    }
    EXPECT_EQ(cLines, (size_t)(CMD_COUNT - CMD_EXIT));
    // -h names it.
    EXPECT_NE(scenario::RunProgram(TARVO_BIN, {"-h"}, dir.Path()).strOut.find("--commands"),
              std::string::npos);
}

TEST(CommandLine, HelpNamesTheOptionsAndTheGuide) {
    TempDir dir;
    scenario::Result r = scenario::RunProgram(TARVO_BIN, {"-h"}, dir.Path());
    for (const char *psz : {"-h, --help", "--version", "--keys FILE", "--size WxH", "--  ",
                            "TARVO_GUIDE", "../share/tarvo/tarvo.tvd", "XDG_DATA_DIRS"})
        EXPECT_NE(r.strOut.find(psz), std::string::npos) << psz << "\n" << r.strOut;
}

// After --, a name that starts with "-" is opened; so is "-" alone, a name like any other.
TEST(CommandLine, DoubleDashEndsTheOptions) {
    TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(TitledDigest("Odd"), dir.File("-odd-name.tvd")));
    ASSERT_TRUE(tvd::WriteDigestFile(TitledDigest("Help"), dir.File("--help")));
    ASSERT_TRUE(tvd::WriteDigestFile(TitledDigest("Dash"), dir.File("-")));
    struct Case {
        std::vector<std::string> args;
        const char *pszTitle;
    } aCases[] = {
        {{"--", "-odd-name.tvd"}, "CONTENTS - Odd"},
        {{"--", "--help"}, "CONTENTS - Help"},
        // "-" alone is the standard input; a file of that name is ./-.
        {{"./-"}, "CONTENTS - Dash"},
        {{"--", "./-"}, "CONTENTS - Dash"},
    };
    for (const Case &c : aCases) {
        Options opt;
        opt.strDir = dir.Path();
        opt.args = c.args;
        scenario::Result r = scenario::Run("screen\nAlt-X\n", opt);
        EXPECT_EQ(r.iExit, 0) << c.args.back() << ": " << r.strErr;
        ASSERT_FALSE(r.screens.empty()) << c.args.back();
        EXPECT_EQ(TitleLine(r.screens[0]), c.pszTitle) << r.screens[0].Dump();
    }
}

// ---------------------------------------------------------------------------------------------
// The screen without a digest.

// The hint tells the truth: Alt+F O opens the Open Digest dialog, F1 the help.
TEST(NoDigest, TheHintsKeysOpenADigestAndTheHelp) {
    TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(TitledDigest("Chosen"), dir.File("chosen.tvd")));
    ASSERT_TRUE(tvd::WriteDigestFile(TitledDigest("Chosen"), dir.File("sub.tvd")));
    std::filesystem::create_directory(dir.File("elsewhere"));
    Options opt;
    opt.strDir = dir.File("elsewhere");
    opt.args = {};
    // From a directory without digests Open has nothing to list; Directory .. first.
    scenario::Result r = scenario::Run(
        "screen\nF1\nscreen\nEsc\nAlt-F\n\"D\"\n\"..\"\nEnter\nAlt-F\n\"O\"\nscreen\nEnter\n"
        "screen\nAlt-X\n",
        opt);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 4u);
    EXPECT_TRUE(ShowsNoDigest(r.screens[0])) << r.screens[0].Dump();
    EXPECT_TRUE(r.screens[1].Contains("[ General Help ]")) << r.screens[1].Dump();
    EXPECT_TRUE(r.screens[2].Contains("[ Open Digest ]")) << r.screens[2].Dump();
    EXPECT_EQ(TitleLine(r.screens[3]), "CONTENTS - Chosen") << r.screens[3].Dump();
    EXPECT_EQ(r.screens[3].Row(23).find(szNoDigestHint), std::string::npos);
}

// A digest that cannot be loaded leaves the screen without one, with the hint.
TEST(NoDigest, AFailedOpenAtStartShowsTheHint) {
    TempDir dir;
    dir.Write("bad.tvd", "not a digest at all\n");
    Options opt;
    opt.strDir = dir.Path();
    opt.args = {"bad.tvd"};
    scenario::Result r = scenario::Run("Enter\nscreen\nAlt-X\n", opt);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_FALSE(r.screens.empty());
    EXPECT_TRUE(ShowsNoDigest(r.screens[0])) << r.screens[0].Dump();
}

// ---------------------------------------------------------------------------------------------
// Where the digest comes from when none is named.

// An empty directory, for XDG_DATA_DIRS: nothing is found there.
struct Sources {
    TempDir work, guide, data;
    Sources() {
        EXPECT_TRUE(tvd::WriteDigestFile(TitledDigest("From TARVO_GUIDE"), guide.File("g.tvd")));
        std::filesystem::create_directories(data.File("tarvo"));
        EXPECT_TRUE(
            tvd::WriteDigestFile(TitledDigest("From the data dirs"), data.File("tarvo/tarvo.tvd")));
    }
};

struct SourceCase {
    const char *pszWhat;
    bool fHereDigest;   // tarvo.tvd in the current directory
    std::vector<std::string> args;
    int iGuide;             // 0: TARVO_GUIDE unset, 1: the guide file, 2: empty, 3: a missing file
    int iDataDirs;          // 0: an empty directory, 1: the one with tarvo/tarvo.tvd
    const char *pszTitle;   // "" for the screen without a digest
};

TEST(StartUp, WhereTheDigestComesFrom) {
    const SourceCase aCases[] = {
        {"a name wins over everything", true, {"named.tvd"}, 1, 1, "CONTENTS - Named"},
        {"tarvo.tvd here wins over the guide", true, {}, 1, 1, "CONTENTS - Here"},
        {"TARVO_GUIDE first", false, {}, 1, 1, "CONTENTS - From TARVO_GUIDE"},
        {"TARVO_GUIDE set but empty: no guide", false, {}, 2, 1, ""},
        {"TARVO_GUIDE set but empty keeps tarvo.tvd here", true, {}, 2, 1, "CONTENTS - Here"},
        // Without TARVO_GUIDE the build tree's guide beside build/tarvo is found, before the
        // data directories.
        {"beside the program", false, {}, 0, 1, szGuideTitle},
        {"a TARVO_GUIDE that names nothing is passed over", false, {}, 3, 0, szGuideTitle},
    };
    for (const SourceCase &c : aCases) {
        Sources src;
        if (c.fHereDigest) {
            ASSERT_TRUE(tvd::WriteDigestFile(TitledDigest("Here"), src.work.File("tarvo.tvd")));
            ASSERT_TRUE(tvd::WriteDigestFile(TitledDigest("Named"), src.work.File("named.tvd")));
        }
        Options opt;
        opt.strDir = src.work.Path();
        opt.args = c.args;
        opt.fNoGuide = false;
        TempDir empty;
        opt.env = {{"XDG_DATA_DIRS", c.iDataDirs ? src.data.Path() : empty.Path()}};
        if (c.iGuide == 1) opt.env.emplace_back("TARVO_GUIDE", src.guide.File("g.tvd"));
        if (c.iGuide == 2) opt.env.emplace_back("TARVO_GUIDE", "");
        if (c.iGuide == 3) opt.env.emplace_back("TARVO_GUIDE", src.guide.File("missing.tvd"));
        scenario::Result r = scenario::Run("screen\nAlt-X\n", opt);
        EXPECT_EQ(r.iExit, 0) << c.pszWhat << ": " << r.strErr;
        ASSERT_FALSE(r.screens.empty()) << c.pszWhat;
        EXPECT_EQ(TitleLine(r.screens[0]), c.pszTitle) << c.pszWhat << "\n" << r.screens[0].Dump();
        if (!c.pszTitle[0]) {
            EXPECT_TRUE(ShowsNoDigest(r.screens[0])) << c.pszWhat;
        }
    }
}

// NO_COLOR set and not empty draws the screen with the monochrome set, as PNLMONO does; empty,
// it asks for nothing.
TEST(StartUp, NoColorDrawsWithTheMonochromeSet) {
    auto AttrsOfRun = [](std::vector<std::pair<std::string, std::string>> env) {
        Options opt;
        opt.args = {TARVO_BUILD_DIR "/tarvo.tvd"};
        opt.env = std::move(env);
        // The contents, then a pull-down over a text: frame, bars, links, menus.
        scenario::Result r = scenario::Run("screen\nEnter\nAlt-F\nscreen\nEsc\nAlt-X\n", opt);
        EXPECT_EQ(r.iExit, 0) << r.strErr;
        std::vector<std::vector<uint8_t>> attrs;
        for (const scenario::Screen &s : r.screens)
            if (!s.fEnd) attrs.insert(attrs.end(), s.attrs.begin(), s.attrs.end());
        EXPECT_EQ(attrs.size(), 50u);
        return attrs;
    };
    const auto colour = AttrsOfRun({});
    const auto mono = AttrsOfRun({{"PNLMONO", "1"}});
    ASSERT_NE(mono, colour);
    EXPECT_EQ(AttrsOfRun({{"NO_COLOR", "1"}}), mono);
    EXPECT_EQ(AttrsOfRun({{"NO_COLOR", "anything"}}), mono);
    EXPECT_EQ(AttrsOfRun({{"NO_COLOR", ""}}), colour);
    // The monochrome set knows only black, grey and white, bright or not.
    for (const auto &row : mono)
        for (uint8_t attr : row)
            for (uint8_t colour4 : {uint8_t(attr & 0x0F), uint8_t(attr >> 4)})
                EXPECT_TRUE(colour4 == 0x0 || colour4 == 0x7 || colour4 == 0x8 || colour4 == 0xF)
                    << std::hex << int(attr);
}

// An installed copy, started from another directory without a name, opens the installed guide;
// without it, the guide under the data directories; without either, no digest.
TEST(StartUp, AnInstalledCopyFindsItsGuide) {
    TempDir prefix, work, data;
    scenario::Result inst =
        scenario::RunProgram(TARVO_CMAKE, {"--install", TARVO_BUILD_DIR, "--prefix", prefix.Path()},
                             work.Path(), {}, 120);
    ASSERT_EQ(inst.iExit, 0) << inst.strOut << inst.strErr;
    const std::string strProgram = prefix.File("bin/tarvo");
    const std::string strGuide = prefix.File("share/tarvo/tarvo.tvd");
    ASSERT_TRUE(std::filesystem::exists(strProgram));
    ASSERT_TRUE(std::filesystem::exists(strGuide));

    Options opt;
    opt.strDir = work.Path();
    opt.fNoGuide = false;
    opt.env = {{"XDG_DATA_DIRS", data.Path()}};
    auto TitleOfRun = [&]() {
        scenario::Result r = scenario::RunViewer(strProgram, "screen\nAlt-X\n", opt);
        EXPECT_EQ(r.iExit, 0) << r.strErr;
        return r.screens.empty() ? std::string("(no screen)") : TitleLine(r.screens[0]);
    };
    EXPECT_EQ(TitleOfRun(), szGuideTitle);
    // It is the installed file that is read.
    ASSERT_TRUE(tvd::WriteDigestFile(TitledDigest("Installed"), strGuide));
    EXPECT_EQ(TitleOfRun(), "CONTENTS - Installed");
    // Without it: the data directories.
    std::filesystem::remove(strGuide);
    std::filesystem::create_directories(data.File("tarvo"));
    ASSERT_TRUE(tvd::WriteDigestFile(TitledDigest("Data"), data.File("tarvo/tarvo.tvd")));
    EXPECT_EQ(TitleOfRun(), "CONTENTS - Data");
    std::filesystem::remove(data.File("tarvo/tarvo.tvd"));
    EXPECT_EQ(TitleOfRun(), "");
}

}   // namespace
