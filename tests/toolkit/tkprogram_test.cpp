// The script back end as the built program uses it: refusing bad scripts, the final dump
// and the exit code when the script runs out.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
