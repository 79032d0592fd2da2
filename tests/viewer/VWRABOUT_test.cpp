// The About box in the running program (Help > About).
#include "VWRABOUT.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs_fixture.h"

namespace {

using dialogs::InDir;
using dialogs::Rows;

// Opens the Help menu and picks its item by letter. It ends with a line feed so that further
// script lines can follow directly.
const char kAbout[] = "Alt-H\n\"A\"\n";

TEST(AboutBox, ShowsTitleAndVersion) {
    scenario::TempDir dir;
    // Esc has to come before Alt-X, which does not end the program while the box is open.
    auto r = scenario::Run(std::string(kAbout) + "screen\nEsc\nAlt-X\n", InDir(dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    const scenario::Screen &s = r.screens[0];
    EXPECT_EQ(s.Text(18, 6, 38), "TARVO - A Corvane Text Display Utility") << s.Dump();
    // The 8 is the length of "Version " with its blank.
    EXPECT_EQ(s.Text(18, 7, 8 + (int)strlen(TARVO_VERSION)),
              std::string("Version ") + TARVO_VERSION);
    EXPECT_EQ(s.Text(18, 19, 8), "[Cancel]");
}

TEST(AboutBox, AnyClosingKeyClosesIt) {
    scenario::TempDir dir;
    struct Case {
        const char *label;
        const char *keys;
        bool fCloses;
    } cases[] = {
        {"enter", "Enter\n", true},
        {"keypad_enter", "KP-Enter\n", true},
        {"esc", "Esc\n", true},
        // F3 closes the box; it does not end the program from inside a dialog.
        {"f3", "F3\n", true},
        {"right_button", "rclick 30 10\n", true},
        {"cancel_button", "click 20 19\n", true},
        {"letter", "\"x\"\n", false},
        {"arrow", "Down\n", false},
        {"alt_x", "Alt-X\n", false},
    };
    // Each run takes three screens: before the box, with it open, and after the key.
    for (const Case &c : cases) {
        // The last Esc closes the box where the key left it open, so that Alt-X can end the
        // program.
        auto r = scenario::Run(
            std::string("screen\n") + kAbout + "screen\n" + c.keys + "screen\nEsc\nAlt-X\n",
            InDir(dir.Path()));
        ASSERT_EQ(r.iExit, 0) << c.label << r.strErr;
        ASSERT_GE(r.screens.size(), 3u) << c.label;
        // Without this check, a box that never opened would give three like screens and pass both
        // comparisons below.
        EXPECT_TRUE(r.screens[1].Contains("TARVO - A Corvane Text Display Utility")) << c.label;
        if (c.fCloses)
            EXPECT_EQ(Rows(r.screens[2]), Rows(r.screens[0])) << c.label << "\n"
                                                              << r.screens[2].Dump();
        else
            EXPECT_EQ(Rows(r.screens[2]), Rows(r.screens[1])) << c.label << "\n"
                                                              << r.screens[2].Dump();
    }
}

}   // namespace
