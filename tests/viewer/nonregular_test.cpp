// Files that are not regular, or larger than the bound, where the viewer reads one by name: a
// Markdown file, an info manual and a part of one, the preferences (of the directory and of
// XDG_CONFIG_HOME), the default digest of the directory, a cached digest, the key script, and
// the files of a search across a directory. None is waited on: each run ends by itself, the
// file refused with its reason. TARVO_READLIMIT makes the bound small, so that no test
// writes 256 MB.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs_fixture.h"
#include "digestwriter.h"
#include "nonregular.h"
#include "scenario.h"
#include "vwrcache.h"
#include "vwrguide.h"

namespace {

using dialogs::InDir;
using dialogs::ShowsError;

using nonregular::kcbOver;
using nonregular::Kind;
using nonregular::kLimit;
using nonregular::NameOf;
using nonregular::Place;
using nonregular::ReasonOf;
const Kind kNotRegular[] = {Kind::Fifo, Kind::Device, Kind::Directory};

std::string InfoNode(const std::string &strName, const std::string &strBody) {
    return "\x1f\nFile: zz.info,  Node: " + strName + ",  Up: (dir)\n\n" + strBody;
}

// A split manual: zz.info names its part zz.info-1, which holds the nodes.
const std::string kMain =
    "This is zz.info, produced by makeinfo.\n\x1f\nIndirect:\nzz.info-1: 40\n";
const std::string kPart = InfoNode("Top", "Zz Manual\n*********\n\nThe top node, a needle.\n");

scenario::Options Limited(const std::string &strDir, std::vector<std::string> args,
                          std::vector<std::pair<std::string, std::string>> env = {}) {
    env.emplace_back("TARVO_READLIMIT", kLimit);
    scenario::Options opt = InDir(strDir, std::move(env), std::move(args));
    opt.secTimeout = 20;
    return opt;
}

// Opening an info manual whose part is of each kind, and a manual or a Markdown file past the
// bound: the import's message, then Esc leaves the viewer without a digest.
TEST(NonRegularScenario, ImportRefusesEachKindOfPartAndAFilePastTheBound) {
    struct Case {
        std::string label;
        const char *open;
        std::string message;
    };
    std::vector<Case> cases;
    for (Kind k : kNotRegular)
        cases.push_back({std::string("part as ") + NameOf(k), "zz.info",
                         "Tarvo can not import the file zz.info: zz.info-1: " + ReasonOf(k) + "."});
    cases.push_back(
        {"part past the bound", "zz.info",
         "Tarvo can not import the file zz.info: zz.info-1: " + ReasonOf(Kind::Oversize) + "."});
    cases.push_back(
        {"main file past the bound", "big.info",
         "Tarvo can not import the file big.info: big.info: " + ReasonOf(Kind::Oversize) + "."});
    cases.push_back({"Markdown past the bound", "big.md",
                     std::string("Tarvo can not import the file big.md: the file is larger than ") +
                         kLimit + " bytes."});
    for (const Case &c : cases) {
        scenario::TempDir dir;
        dir.Write("zz.info", kMain);
        if (c.label.rfind("part as ", 0) == 0) {
            for (Kind k : kNotRegular)
                if (c.label == std::string("part as ") + NameOf(k)) Place(k, dir.File("zz.info-1"));
        } else {
            Place(Kind::Oversize, dir.File("zz.info-1"), kPart);
        }
        Place(Kind::Oversize, dir.File("big.info"), kPart);
        Place(Kind::Oversize, dir.File("big.md"), "# Big\n\nSome text.\n\n");
        auto r = scenario::Run("screen\nEsc\nscreen\nAlt-X\n", Limited(dir.Path(), {c.open}));
        if (r.fTimedOut) {
            ADD_FAILURE() << c.label << ": no end within 20 s";
            continue;
        }
        ASSERT_EQ(r.iExit, 0) << c.label << ": " << r.strErr;
        ASSERT_GE(r.screens.size(), 2u) << c.label;
        EXPECT_TRUE(ShowsError(r.screens[0], c.message)) << c.label;
        EXPECT_FALSE(r.screens[1].Contains("[ TARVO Error ]")) << c.label;
    }
}

// The sound manual opens: the refusals come from the kinds alone.
TEST(NonRegularScenario, TheSoundSplitManualOpens) {
    scenario::TempDir dir;
    dir.Write("zz.info", kMain);
    dir.Write("zz.info-1", kPart);
    auto r = scenario::Run("screen\nAlt-X\n", Limited(dir.Path(), {"zz.info"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_FALSE(r.screens[0].Contains("[ TARVO Error ]")) << r.screens[0].Dump();
    EXPECT_TRUE(r.screens[0].Contains("Zz Manual")) << r.screens[0].Dump();
}

// The preferences file of the directory, or of XDG_CONFIG_HOME, of each kind that is not a
// regular file: the viewer starts with its default colours and says why the file was not read.
TEST(NonRegularScenario, PreferencesThatAreNoRegularFileAreRefusedAtStartUp) {
    for (bool fXdg : {false, true}) {
        for (Kind k : kNotRegular) {
            const std::string label = std::string(fXdg ? "XDG " : "directory's ") + NameOf(k);
            scenario::TempDir dir, config;
            dialogs::WriteDigest(dir, "a.tvd", dialogs::SmallDigest("A"));
            if (fXdg) {
                ASSERT_EQ(mkdir(config.File("tarvo").c_str(), 0700), 0);
                Place(k, config.File("tarvo/tarvo.ini"));
            } else {
                Place(k, dir.File("tarvo.ini"));
            }
            auto r =
                scenario::Run("screen\nEsc\nscreen\nAlt-X\n",
                              Limited(dir.Path(), {"a.tvd"}, {{"XDG_CONFIG_HOME", config.Path()}}));
            if (r.fTimedOut) {
                ADD_FAILURE() << label << ": no end within 20 s";
                continue;
            }
            ASSERT_EQ(r.iExit, 0) << label << ": " << r.strErr;
            ASSERT_GE(r.screens.size(), 2u) << label;
            EXPECT_TRUE(ShowsError(
                r.screens[0],
                "Tarvo can not read the preferences file tarvo.ini: " + ReasonOf(k) + "."))
                << label;
            // Then the digest, as without preferences.
            EXPECT_TRUE(r.screens[1].Contains("My Title")) << label << "\n" << r.screens[1].Dump();
        }
    }
}

// tarvo.tvd of the directory, opened when no digest is named, of each kind: refused as a
// digest of that kind is, never waited on.
TEST(NonRegularScenario, TheDefaultDigestIsNotWaitedOn) {
    const std::string format = "The digest is not in the correct format for this version of Tarvo.";
    struct Case {
        Kind kind;
        std::string message;
    } cases[] = {
        {Kind::Fifo, format},
        {Kind::Device, format},
        {Kind::Directory, "Tarvo can not open the digest file tarvo.tvd: Is a directory."},
    };
    for (const Case &c : cases) {
        scenario::TempDir dir;
        Place(c.kind, dir.File("tarvo.tvd"));
        auto r = scenario::Run("screen\nEsc\nAlt-X\n", Limited(dir.Path(), {}));
        if (r.fTimedOut) {
            ADD_FAILURE() << NameOf(c.kind) << ": no end within 20 s";
            continue;
        }
        ASSERT_EQ(r.iExit, 0) << NameOf(c.kind) << ": " << r.strErr;
        ASSERT_GE(r.screens.size(), 1u) << NameOf(c.kind);
        EXPECT_TRUE(ShowsError(r.screens[0], c.message)) << NameOf(c.kind);
    }
}

// A guide of each kind that is not a regular file is passed over, never opened to wait.
TEST(NonRegularGuide, IsPassedOver) {
    for (Kind k : kNotRegular) {
        scenario::TempDir dir;
        Place(k, dir.File("tarvo.tvd"));
        const std::string strGuide = dir.File("tarvo.tvd"), strDataDirs = dir.File("none");
        GUIDEWHERE where;
        where.pszGuide = strGuide.c_str();
        where.pszDataDirs = strDataDirs.c_str();
        EXPECT_EQ(FindGuide(where), "") << NameOf(k);
    }
}

// A cached digest of each kind that is not a regular file: the source is imported again and
// shown.
TEST(NonRegularScenario, ACachedDigestThatIsNoRegularFileIsImportedAgain) {
    for (Kind k : kNotRegular) {
        scenario::TempDir dir, cache;
        dir.Write("notes.md", "# Notes title\n\nSome text.\n");
        const std::string strEntry =
            CachePath(cache.File("tarvo"), dir.File("notes.md").c_str(), false);
        ASSERT_FALSE(strEntry.empty());
        ASSERT_EQ(mkdir(cache.File("tarvo").c_str(), 0700), 0);
        Place(k, strEntry);
        auto r = scenario::Run("screen\nAlt-X\n", Limited(dir.Path(), {"notes.md"},
                                                          {{"XDG_CACHE_HOME", cache.Path()}}));
        if (r.fTimedOut) {
            ADD_FAILURE() << NameOf(k) << ": no end within 20 s";
            continue;
        }
        ASSERT_EQ(r.iExit, 0) << NameOf(k) << ": " << r.strErr;
        ASSERT_GE(r.screens.size(), 1u);
        EXPECT_FALSE(r.screens[0].Contains("[ TARVO Error ]")) << NameOf(k) << "\n"
                                                               << r.screens[0].Dump();
        EXPECT_TRUE(r.screens[0].Contains("Notes title")) << NameOf(k) << "\n"
                                                          << r.screens[0].Dump();
    }
}

// The key script may be a pipe, named or standard input's, read to its end; a device, a
// directory or a script past the bound is refused with exit status 1.
TEST(NonRegularScenario, TheKeyScriptMayBeAPipeAndIsReadWithinTheBound) {
    struct Case {
        std::string label;
        Kind kind;             // of the file k (Fifo: a FIFO with a writer)
        std::string command;   // run by sh in the directory
        int iExit;
        std::string err;
    };
    const std::string run = "exec \"$TARVO\" --keys k --screen s a.tvd";
    std::vector<Case> cases = {
        {"a FIFO with a writer", Kind::Fifo, "printf 'screen\\nAlt-X\\n' > k & " + run, 0, ""},
        {"standard input's pipe", Kind::Oversize,
         "printf 'screen\\nAlt-X\\n' | \"$TARVO\" --keys /dev/stdin --screen s a.tvd", 0, ""},
        {"a device", Kind::Device, run, 1, "k: cannot read the script: it is not a regular file\n"},
        {"a directory", Kind::Directory, run, 1, "k: cannot read the script: it is a directory\n"},
        {"a script past the bound", Kind::Oversize, run, 1,
         std::string("k: cannot read the script: it is larger than ") + kLimit + " bytes\n"},
    };
    for (const Case &c : cases) {
        scenario::TempDir dir, config, cache;
        dialogs::WriteDigest(dir, "a.tvd", dialogs::SmallDigest("A"));
        Place(c.kind, dir.File("k"), "Down\n");
        const scenario::Result r = scenario::RunProgram("/bin/sh", {"-c", c.command}, dir.Path(),
                                                        {{"TARVO_READLIMIT", kLimit},
                                                         {"TARVO", TARVO_BIN},
                                                         {"TARVO_GUIDE", ""},
                                                         {"XDG_CONFIG_HOME", config.Path()},
                                                         {"XDG_CACHE_HOME", cache.Path()}},
                                                        20);
        if (r.fTimedOut) {
            ADD_FAILURE() << c.label << ": no end within 20 s";
            continue;
        }
        EXPECT_EQ(r.iExit, c.iExit) << c.label << ": " << r.strErr;
        EXPECT_EQ(r.strErr, c.err) << c.label;
        if (c.iExit == 0) {
            std::vector<scenario::Screen> screens;
            std::string strError;
            ASSERT_TRUE(
                scenario::ParseScreens(scenario::ReadFile(dir.File("s")), screens, &strError))
                << c.label << ": " << strError;
            ASSERT_GE(screens.size(), 1u) << c.label;
            EXPECT_TRUE(screens[0].Contains("My Title")) << c.label << "\n" << screens[0].Dump();
        }
    }
}

// Search all digests of a directory holding a manual whose part is a FIFO, a FIFO named like a
// digest and a digest with a hit: the search ends, lists the hit and passes the manual over
// with the reason.
TEST(NonRegularScenario, TheSearchAcrossFilesPassesOverAManualWithAFifoPart) {
    scenario::TempDir dir;
    dir.Write("zz.info", kMain);
    Place(Kind::Fifo, dir.File("zz.info-1"));
    Place(Kind::Fifo, dir.File("x.tvd"));
    tvd::Digest d;
    d.entries.push_back(tvd::Title("Found"));
    d.entries.push_back(tvd::Heading(0, "Haystack", "h", 0x02));
    d.entries.push_back(tvd::Paragraph("a needle in it"));
    ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File("a.tvd")));
    auto r = scenario::Run("nomouse\nAlt-G\n\"needle\"\nKP-Enter\nscreen\nEsc\nAlt-X\n",
                           Limited(dir.Path(), {}));
    ASSERT_FALSE(r.fTimedOut);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    const scenario::Screen &list = r.screens[0];
    EXPECT_TRUE(list.Contains("[ 1 heading in 1 of 2 files ]")) << list.Dump();
    EXPECT_EQ(list.Text(2, 3, 20), "a.tvd: Haystack     ") << list.Dump();
    // The note names the part by its path, cut at the list's right edge.
    const std::string note =
        ("zz.info: (passed over: " + dir.Path() + "/zz.info-1: it is not a regular file)")
            .substr(0, 76);
    EXPECT_EQ(list.Text(2, 4, (int)note.size()), note) << list.Dump();
}

}   // namespace
