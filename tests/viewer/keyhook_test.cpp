// The key hook and the function-key stack: which keys reach which window, and the limits.
#include <gtest/gtest.h>

#include <string>

#include "PPFKEY.h"
#include "VWRHEADR.h"
#include "digestwriter.h"
#include "scenario.h"
#include "toolkit.h"
#include "viewer_fixture.h"

namespace {

using scenario::Options;
using scenario::TempDir;

TEST(FunctionKeyStackDeathTest, FiftyFirstAssignmentIsFatal) {
    auto push51 = [] {
        ViewerRun run;
        FKA *pfka = &run->layout.err.fkaError;
        for (int i = 0; i < MAX_FKAS; i++) PushFka(run.get(), pfka);
        fputs("fifty pushed\n", stderr);
        PushFka(run.get(), pfka);
    };
    EXPECT_EXIT(push51(), ::testing::ExitedWithCode(3),
                "fifty pushed\n(.|\n)*Assertion failed: iFka \\+ 1 < MAX_FKAS, file PPFKEY");
}

TEST(FunctionKeyStackDeathTest, PopFromAnEmptyStackIsFatal) {
    auto pop = [] {
        ViewerRun run;
        PopFka(run.get(), &run->layout.err.fkaError);
    };
    EXPECT_EXIT(pop(), ::testing::ExitedWithCode(3), "Assertion failed: iFka >= 0, file PPFKEY");
}

class KeyHookScenario : public ::testing::Test {
protected:
    void SetUp() override {
        tvd::Digest d;
        d.header = {"Key hook"};
        d.entries.push_back(tvd::Title("Keys"));
        d.entries.push_back(tvd::Heading(0, "First", "first", HDFLAG_TEXT));
        d.entries.push_back(tvd::Paragraph("First text."));
        d.entries.push_back(tvd::Heading(0, "Second", "second", HDFLAG_TEXT));
        d.entries.push_back(tvd::Paragraph("Second text."));
        ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File("k.tvd")));
    }
    scenario::Result Run(const std::string &script) {
        Options opt;
        opt.strDir = dir.Path();
        opt.args = {"k.tvd"};
        return scenario::Run(script, opt);
    }
    TempDir dir;
};

TEST_F(KeyHookScenario, TextLettersGoToTheListWindowOnTheContents) {
    // On the contents "n" is an ordinary key (the window beeps at it); on the text screen it
    // is Next Heading, and "t" goes back to the contents, in either case.
    auto r = Run("\"n\"\nscreen\nEnter\n\"n\"\nscreen\n\"T\"\nscreen\nAlt-X\n");
    ASSERT_EQ(r.screens.size(), 4u);
    EXPECT_EQ(r.screens[0].cBeeps, 1u);
    EXPECT_EQ(r.screens[0].Text(1, 2, 15), "CONTENTS - Keys");
    EXPECT_EQ(r.screens[1].Text(1, 2, 6), "Second");
    EXPECT_EQ(r.screens[1].cBeeps, 1u);
    EXPECT_EQ(r.screens[2].Text(1, 2, 15), "CONTENTS - Keys");
    EXPECT_EQ(r.iExit, 0);
}

TEST_F(KeyHookScenario, AltXAndF3InsideADialogBelongToTheDialog) {
    // Help > About: Alt+X is dropped there and the box stays; Esc closes it; then Alt+X ends.
    auto r = Run("Alt-H\n\"a\"\nscreen\nAlt-X\nscreen\nEsc\nscreen\nAlt-X\n");
    ASSERT_GE(r.screens.size(), 3u);
    EXPECT_TRUE(r.screens[0].Contains("[Cancel]"));
    for (int y = 0; y < 25; y++) EXPECT_EQ(r.screens[0].Row(y), r.screens[1].Row(y)) << y;
    EXPECT_FALSE(r.screens[2].Contains("[Cancel]"));
    EXPECT_EQ(r.iExit, 0);
    // F3 is one of the box's closing keys: it closes the box and the program goes on.
    auto f3 = Run("Alt-H\n\"a\"\nF3\nscreen\nDown\nscreen\nAlt-X\n");
    ASSERT_GE(f3.screens.size(), 3u);
    EXPECT_FALSE(f3.screens[0].fEnd);
    EXPECT_FALSE(f3.screens[0].Contains("[Cancel]"));
    EXPECT_EQ(f3.screens[0].Text(1, 2, 15), "CONTENTS - Keys");
    EXPECT_FALSE(f3.screens[1].fEnd);
    EXPECT_EQ(f3.iExit, 0);
}

TEST_F(KeyHookScenario, TabWithoutLinksBeepsAndKeepsTheText) {
    auto r = Run("Enter\nTab\nShift-Tab\nscreen\nAlt-X\n");
    ASSERT_FALSE(r.screens.empty());
    EXPECT_EQ(r.screens[0].cBeeps, 2u);
    EXPECT_EQ(r.screens[0].Text(1, 2, 5), "First");
}

}   // namespace
