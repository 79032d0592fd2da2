// The layout of the built-in help text.
#include "VWRHELP.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs_fixture.h"

namespace {

// The vector is built from the pointer range, so each of the HELP_LINES pointers is turned into a
// std::string of its own. The table must hold at least that many entries and none may be null, as
// a std::string can't be made from a null pointer.
std::vector<std::string> Lines() {
    const char *const *ppsz = GetHelpLines();
    return std::vector<std::string>(ppsz, ppsz + HELP_LINES);
}

TEST(HelpText, TitleIntroductionAndEnd) {
    auto lines = Lines();
    // The exact count is pinned, so adding or removing a help line means changing this number too.
    // It is an ASSERT because the fixed indexes below would read past the end of a shorter vector.
    ASSERT_EQ(lines.size(), 376u);
    EXPECT_EQ(lines[0], "TARVO QUICK HELP");
    EXPECT_EQ(lines[1], std::string(16, '='));
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Use this list to check the key functions and menu choices in TARVO.");
    EXPECT_EQ(lines[6], "the guide installed with it (or the one TARVO_GUIDE names).");
    EXPECT_EQ(lines[8], "TARVO also reads Markdown files and GNU info manuals: tarvo README.md,");
    EXPECT_EQ(lines[HELP_LINES - 2], "");
    EXPECT_EQ(lines[HELP_LINES - 1], "");
    // size() counts bytes, so a character outside ASCII would use up more than one of the 70.
    for (const auto &l : lines) EXPECT_LE(l.size(), 70u) << l;
}

// A section heading is recognised by its underline alone: the next line must be exactly as many
// '=' as the heading has characters, ten for "QUICK KEYS". An underline one too short or too long
// drops the heading from the list, and the comparison at the end fails.
TEST(HelpText, SectionsInOrderWithTheirUnderlines) {
    auto lines = Lines();
    std::vector<std::string> sections;
    // The bound keeps lines[i + 2] in range.
    for (size_t i = 0; i + 2 < lines.size(); i++) {
        // Without the test for empty, two empty lines in a row would count as a heading with an
        // underline of length 0.
        if (lines[i].empty() || lines[i + 1] != std::string(lines[i].size(), '=')) continue;
        sections.push_back(lines[i]);
        EXPECT_EQ(lines[i + 2], "") << lines[i];
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"TARVO QUICK HELP", "MOVING THE CURSOR",
                                                  "QUICK KEYS", "MENU ITEMS"}));
}

// Every entry line has its name, a blank and dots up to column 23 and the description from
// column 24; continuation lines are indented by 24 blanks.
TEST(HelpText, EntriesAreAlignedOnColumn24) {
    auto lines = Lines();
    std::vector<std::string> names;
    // Stays false through the title and the introduction, whose lines are prose and don't follow
    // the column layout.
    bool fInEntries = false;
    for (const auto &l : lines) {
        if (l == "MOVING THE CURSOR") fInEntries = true;
        // A line with nothing but '=' is an underline and is passed over like an empty one.
        if (!fInEntries || l.empty() || l.find_first_not_of('=') == std::string::npos) continue;
        // rfind with position 0 is a test for a prefix. Headings and these two kinds of prose are
        // the only other lines let through; any further prose added after "MOVING THE CURSOR"
        // would be checked as an entry unless it is listed here.
        if (l == "MOVING THE CURSOR" || l == "QUICK KEYS" || l == "MENU ITEMS" ||
            l.rfind("When ", 0) == 0 || l.rfind("Items in parenthesis", 0) == 0)
            continue;
        // Must come first and must be an ASSERT: the next two checks index columns 23 and 24.
        ASSERT_GT(l.size(), 24u) << l;
        EXPECT_NE(l[24], ' ') << l;
        EXPECT_EQ(l[23], ' ') << l;
        if (l.compare(0, 24, std::string(24, ' ')) == 0) continue;   // continuation
        size_t iDots = l.find(" .");
        std::string name;
        // The limit of 23 keeps a " ." inside the description from being taken for the leader, and
        // also keeps 22 - iDots from wrapping below zero. For "F1" the blank is at column 2, so 20
        // dots must fill columns 3 to 22.
        if (iDots != std::string::npos && iDots < 23) {
            name = l.substr(0, iDots);
            EXPECT_EQ(l.substr(iDots + 1, 22 - iDots), std::string(22 - iDots, '.')) << l;
        } else {
            // A long name fills the space up to the description.
            name = l.substr(0, l.find_last_not_of(' ', 23) + 1);
        }
        names.push_back(name);
    }
    // Names are compared in order and with repeats: "  Apropos" and "  Go to heading (o)" each
    // stand under two menus. The two leading blanks of a menu item are part of its name.
    const std::vector<std::string> expect = {"Enter",
                                             "Esc <Cancel>",
                                             "Up Arrow/Down Arrow",
                                             "PgUp/PgDn",
                                             "Home/End",
                                             "Mouse",
                                             "Links",
                                             "Tab/Shift Tab",
                                             "Letters",
                                             "F1",
                                             "+/-",
                                             "Alt-C",
                                             "Alt-S",
                                             "Alt-G",
                                             "Alt-X",
                                             "F",
                                             "}/{",
                                             "N/P",
                                             "T",
                                             "j/k",
                                             "Space/b",
                                             "g/G",
                                             "/",
                                             "?/h",
                                             "q",
                                             "o",
                                             "i",
                                             ",",
                                             "u",
                                             "]/[",
                                             "Alt-Left/Alt-Right",
                                             "l/L",
                                             "Ctrl-L",
                                             "Ctrl-Z",
                                             "File (Alt-F)",
                                             "  Open",
                                             "  Directory",
                                             "  Search all digests",
                                             "  Apropos",
                                             "  Print",
                                             "  eXit (Alt-X)",
                                             "Locate (Alt-L)",
                                             "  Keywords",
                                             "  Search (Alt-S)",
                                             "  Clear (Alt-C)",
                                             "  Go to heading (o)",
                                             "  Apropos",
                                             "Navigate (Alt-N)",
                                             "  Next Heading (N)",
                                             "  Previous Heading (P)",
                                             "  next Found Text (F)",
                                             "  Table of Contents (T)",
                                             "  Retrace (Esc)",
                                             "  forWard (Alt-Right)",
                                             "  Go to heading (o)",
                                             "Options (Alt-O)",
                                             "  Colors",
                                             "  Sound on/off",
                                             "Tree (Alt-T)",
                                             "  expand All",
                                             "  expand Section (+)",
                                             "  Collapse All",
                                             "  cOllapse section (-)",
                                             "Help (Alt-H)",
                                             "  General (F1)",
                                             "  About"};
    EXPECT_EQ(names, expect);
}

// ---------------------------------------------------------------------------------------------
// The help in the running program (F1, Help > General).

using dialogs::InDir;
using dialogs::Rows;
using dialogs::WriteDigest;

// A digest whose first heading has a text of many lines.
tvd::Digest LongTextDigest() {
    // Only the entries are replaced; the rest of the digest stays as SmallDigest made it.
    tvd::Digest d = dialogs::SmallDigest("Long text");
    std::string text;
    for (int i = 1; i <= 80; i++)
        text += "Sentence number " + std::to_string(i) + " of the long text. ";
    // All 80 sentences go into one paragraph of 2,951 characters, so the line breaks on the screen
    // come from the viewer's wrapping.
    d.entries = {tvd::Title("My Title"), tvd::Heading(0, "Long Heading", "lh", 0x02),
                 tvd::Paragraph(text)};
    return d;
}

TEST(GeneralHelp, OpensAtItsFirstLineAndClosesLeavingTheScreenAsItWas) {
    scenario::TempDir dir;
    WriteDigest(dir, "H.TVD", dialogs::SmallDigest("Help"));
    // open and close are std::string so that the script below can be joined with +. The click at
    // column 5 of row 22 lands on [Cancel], which covers columns 3 to 10.
    struct Case {
        const char *label;
        std::string open, close;
    } cases[] = {
        {"f1_esc", "F1\n", "Esc\n"},
        {"f1_enter", "F1\n", "Enter\n"},
        {"f1_keypad_enter", "F1\n", "KP-Enter\n"},
        {"menu_cancel_click", "Alt-H\n\"G\"\n", "click 5 22\n"},
        {"f1_right_click", "F1\n", "rclick 40 10\n"},
    };
    for (const Case &c : cases) {
        // Four screens are taken: 0 before the help, 1 with it open, 2 after End, 3 after closing.
        // Down comes first so that the state to be restored is one reached by a key, not simply
        // the opening one.
        auto r = scenario::Run(
            "Down\nscreen\n" + c.open + "screen\nEnd\nscreen\n" + c.close + "screen\nAlt-X\n",
            InDir(dir.Path(), {}, {"H.TVD"}));
        // A failed ASSERT leaves the whole test, so the cases after it are not run; the label
        // tells which one stopped it.
        ASSERT_EQ(r.iExit, 0) << c.label << r.strErr;
        ASSERT_GE(r.screens.size(), 4u) << c.label;
        const scenario::Screen &help = r.screens[1];
        EXPECT_EQ(help.Text(32, 2, 16), "[ General Help ]") << c.label << "\n" << help.Dump();
        EXPECT_EQ(help.Text(2, 3, 16), "TARVO QUICK HELP") << c.label;
        EXPECT_EQ(help.Text(2, 4, 16), std::string(16, '='));
        EXPECT_EQ(help.Text(3, 22, 8), "[Cancel]");
        // End shows the last 19 lines; the last two are empty.
        const scenario::Screen &end = r.screens[2];
        EXPECT_EQ(end.Text(2, 3, 60),
                  std::string(GetHelpLines()[HELP_LINES - 19]).append(60, ' ').substr(0, 60))
            << end.Dump();
        EXPECT_FALSE(end.Contains("TARVO QUICK HELP"));
        EXPECT_EQ(Rows(r.screens[3]), Rows(r.screens[0])) << c.label << "\n" << r.screens[3].Dump();
        // The beep count runs on through the script, so it is compared with the count just before
        // closing and not with zero.
        EXPECT_EQ(r.screens[3].cBeeps, r.screens[2].cBeeps)
            << c.label << ": the closing key beeped";
    }
}

TEST(GeneralHelp, F1OnTheTextScreenReturnsToTheSamePlace) {
    scenario::TempDir dir;
    WriteDigest(dir, "L.TVD", LongTextDigest());
    // PgDn and then two single lines down leave the text at a place that is neither its start nor
    // a whole page from it, so a return to either would show in the last comparison.
    auto r = scenario::Run("Enter\nPgDn\nDown 2\nscreen\nF1\nscreen\nEsc\nscreen\nAlt-X\n",
                           InDir(dir.Path(), {}, {"L.TVD"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 3u);
    EXPECT_TRUE(r.screens[0].Contains("Sentence number")) << r.screens[0].Dump();
    // The " of" matters: without it, sentences 10 to 19 would match as well.
    EXPECT_FALSE(r.screens[0].Contains("Sentence number 1 of")) << r.screens[0].Dump();
    // The help starts at its own first line, however far the text beneath was scrolled.
    EXPECT_EQ(r.screens[1].Text(2, 3, 16), "TARVO QUICK HELP") << r.screens[1].Dump();
    EXPECT_EQ(Rows(r.screens[2]), Rows(r.screens[0])) << r.screens[2].Dump();
}

}   // namespace
