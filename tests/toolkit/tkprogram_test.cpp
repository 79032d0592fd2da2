// The script back end as the built program uses it: refusing bad scripts, the final dump
// and the exit code when the script runs out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario.h"

namespace {

TEST(ScriptProgram, UnknownKeyIsRefusedWithItsLine) {
    scenario::Result r = scenario::Run("Down\n# fine\n\"text\"\nCtrl-Q\n");
    EXPECT_EQ(r.iExit, 1);
    EXPECT_NE(r.strErr.find("/keys:4: unknown key 'Ctrl-Q'"), std::string::npos) << r.strErr;
    EXPECT_TRUE(r.screens.empty());
}

TEST(ScriptProgram, RunningOutEndsWithTheFinalDumpAndExitZero) {
    scenario::Result r = scenario::Run("screen\nDown\n");
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 2u);
    EXPECT_FALSE(r.screens[0].fEnd);
    EXPECT_TRUE(r.Last().fEnd);
    EXPECT_EQ(r.Last().Text(35, 0, 9), "[ TARVO ]");
    EXPECT_EQ(r.Last().Text(0, 0, 1), "┌");
    EXPECT_EQ(r.Last().Attr(0, 0), 0x70);
}

TEST(ScriptProgram, EndingEarlyKeepsTheProgramsExitCode) {
    scenario::Result r = scenario::Run("Alt-X\nDown\nscreen\n");
    EXPECT_EQ(r.iExit, 0);
    ASSERT_EQ(r.screens.size(), 1u);   // the screen line after Alt-X is never reached
    EXPECT_TRUE(r.Last().fEnd);
}

// --size gives the script's screen its size; the dumps have it, with the header as ever.
TEST(ScriptProgram, SizeOptionSetsTheScreenOfEveryDump) {
    scenario::Options opt;
    opt.cCols = 120;
    opt.cRows = 40;
    scenario::Result r = scenario::Run("screen\nclick 119 39\nDown\n", opt);
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 2u) << r.strScreenError;
    for (const scenario::Screen &s : r.screens) {
        EXPECT_EQ(s.cCols, 120);
        EXPECT_EQ(s.cRows, 40);
    }
    EXPECT_EQ(r.screens[0].strHeader, "#screen 1 beeps=0 cursor=hidden");
    EXPECT_EQ(r.Last().Text(0, 0, 1), "┌");
    EXPECT_NE(r.Last().Row(0).find("[ TARVO ]"), std::string::npos);
    // The same click is off an 80x25 screen.
    r = scenario::Run("click 119 39\n");
    EXPECT_EQ(r.iExit, 1);
    EXPECT_NE(r.strErr.find("/keys:1: 'click' needs a column 0-79 and a row 0-24"),
              std::string::npos)
        << r.strErr;
}

// `resize` lines change the size mid-script: each dump has the size of its moment, the viewer
// lays its frame out for each size, and it takes the resize key without an error beep, on the
// contents, on a text and with a menu open.
TEST(ScriptProgram, ResizeLinesGiveDumpsOfTheirSize) {
    scenario::Options opt;
    opt.args = {TARVO_BUILD_DIR "/tarvo.tvd"};
    scenario::Result r = scenario::Run(
        "screen\nresize 100 30\nscreen\nresize 60 20\nscreen\nEnter\nresize 90 28\nAlt-F\n"
        "resize 81 26\nscreen\nEsc\nresize 45 11\n",
        opt);
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 5u) << r.strScreenError;
    const int aiCols[] = {80, 100, 60, 81, 45}, aiRows[] = {25, 30, 20, 26, 11};
    for (size_t i = 0; i < r.screens.size(); i++) {
        EXPECT_EQ(r.screens[i].cCols, aiCols[i]) << i;
        EXPECT_EQ(r.screens[i].cRows, aiRows[i]) << i;
        EXPECT_EQ(r.screens[i].cBeeps, 0u) << i;
    }
    for (size_t i = 0; i < r.screens.size(); i++) {
        const scenario::Screen &s = r.screens[i];
        EXPECT_EQ(s.Text(0, 0, 1), "┌") << i;
        EXPECT_EQ(s.Text(s.cCols - 1, 0, 1), "┐") << i;
        EXPECT_EQ(s.Text(0, s.cRows - 1, 1), "└") << i;
        EXPECT_EQ(s.Text(s.cCols - 1, s.cRows - 1, 1), "┘") << i;
    }
    EXPECT_TRUE(r.Last().fEnd);
}

TEST(ScriptProgram, BadSizesAreRefusedBeforeTheScreen) {
    scenario::Options opt;
    opt.cCols = 30;
    opt.cRows = 20;
    scenario::Result r = scenario::Run("Down\n", opt);
    EXPECT_EQ(r.iExit, 1);
    EXPECT_EQ(r.strErr, "tarvo: --size 30x20: the screen size is WxH, from 40x10 to 1000x500\n");
    EXPECT_TRUE(r.screens.empty());
    scenario::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        const char *pszError;
    } aCases[] = {
        {{"--size", "100x30"}, "tarvo: --size needs --keys\n"},
        {{"--keys", dir.File("keys"), "--size"}, "tarvo: --size needs a size WxH\n"},
    };
    dir.Write("keys", "Down\n");
    for (const Case &c : aCases) {
        r = scenario::RunProgram(TARVO_BIN, c.args, dir.Path());
        EXPECT_EQ(r.iExit, 1) << c.pszError;
        EXPECT_EQ(r.strErr.substr(0, r.strErr.find('\n') + 1), c.pszError);
    }
}

}   // namespace
