// The menu bar of the viewer: its three variants with their pull-downs on the screen, the Alt
// keys that open them, moving between pull-downs, choosing by letter and by mouse, the sound
// item, and the commands reached through it. Screens come from the built program run with a
// key script; the sound line's stored text is read in-process.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "RHPHMENU.h"
#include "VWRDLG.h"
#include "VWRKEYEX.h"
#include "VWRMENU.h"
#include "digestwriter.h"
#include "scenario.h"
#include "viewer_fixture.h"
#include "vwrcmd.h"
#include "vwrcommands.h"
#include "vwrpmenu.h"

namespace {

using scenario::Screen;

const std::vector<std::string> kFilesContents = {
    " Open...                     ", " Directory...                ",
    " Search all digests... Alt+G ", " Print...                    ",
    " eXit                  Alt+X "};
const std::vector<std::string> kFilesNoFile = {
    " Open...                     ", " Directory...                ",
    " Search all digests... Alt+G ", " Apropos...                  ",
    " eXit                  Alt+X "};
const std::vector<std::string> kFilesText = {
    " Search all digests... Alt+G ", " Apropos...                  ",
    " Print...                    ", " eXit                  Alt+X "};
const std::vector<std::string> kLocate = {" Keywords...          ", " Search...      Alt+S ",
                                          " Clear Search   Alt+C ", " Go to heading...   o ",
                                          " Apropos...           "};
const std::vector<std::string> kNavigate = {" Next Heading       N   ", " Previous Heading   P   ",
                                            " next Found Text    F   ", " Table of Contents  T   ",
                                            " Retrace            Esc ", " forWard      Alt+Right ",
                                            " Go to heading...   o   "};
const std::vector<std::string> kOptions = {" Colors... ", " Sound off "};
const std::vector<std::string> kTree = {" expand All        Alt+E ", " expand Section    +     ",
                                        " Collapse all      Alt+A ", " cOllapse section  -     "};
const std::vector<std::string> kHelp = {" General...  F1 ", " About...       "};

const char kBarContents[] = "  File    Locate    Options    Tree    Help";
const char kBarText[] = "  File    Navigate    Options    Help";
const char kBarNoFile[] = "  File    Options    Help";

// A digest of three headings with text, the first with a sub-heading.
void WriteMenuDigest(const std::string &path) {
    tvd::Digest d;
    d.header = {"Menu test digest"};
    d.entries = {tvd::Title("Menu digest"),     tvd::Heading(0, "Alpha", "a", 0x02 | 0x04),
                 tvd::Paragraph("Alpha text."), tvd::Heading(1, "Alpha one", "a1", 0x02),
                 tvd::Paragraph("One text."),   tvd::Heading(0, "Beta", "b", 0x02),
                 tvd::Paragraph("Beta text.")};
    ASSERT_TRUE(tvd::WriteDigestFile(d, path));
}

std::string BarRow(const Screen &s) { return s.Text(1, 1, 78); }
std::string Padded(const char *psz) {
    return std::string(psz) + std::string(78 - strlen(psz), ' ');
}

// A pull-down with these lines at column x, rows 3 onwards, framed one cell around.
void ExpectPulldown(const Screen &s, int x, const std::vector<std::string> &lines) {
    int w = (int)lines[0].size();
    int h = (int)lines.size();
    EXPECT_EQ(s.Text(x - 1, 2, 1), "┌") << s.Dump();
    EXPECT_EQ(s.Text(x + w, 2, 1), "┐");
    EXPECT_EQ(s.Text(x - 1, 3 + h, 1), "└");
    EXPECT_EQ(s.Text(x + w, 3 + h, 1), "┘");
    for (int i = 0; i < h; i++) EXPECT_EQ(s.Text(x, 3 + i, w), lines[i]) << "line " << i;
}

// No pull-down is open: no frame corner in the rows under the bar.
void ExpectNoPulldown(const Screen &s) {
    for (int y = 2; y < 9; y++)
        EXPECT_EQ(s.Row(y).find("┌"), std::string::npos) << "row " << y << "\n" << s.Dump();
}

bool SameScreen(const Screen &a, const Screen &b) {
    return a.cells == b.cells && a.attrs == b.attrs;
}

// Rows y0 to y1 as text, to compare the parts of two screens.
std::string Rows(const Screen &s, int y0, int y1) {
    std::string str;
    for (int y = y0; y <= y1; y++) str += s.Row(y) + "\n";
    return str;
}

// The Menu cursor, Menu text and Menu mnemonic colours as attributes (the default colours).
enum : uint8_t { ATTR_CURSOR = 0x1F, ATTR_TEXT = 0xF1, ATTR_MNEMONIC = 0xFC };

// Runs the viewer in a fresh directory, with the menu digest named on the command line when
// fDigest is set.
scenario::Result RunViewer(const std::string &script, bool fDigest, scenario::TempDir &dir) {
    std::vector<std::string> args;
    if (fDigest) {
        WriteMenuDigest(dir.File("m.tvd"));
        args = {"m.tvd"};
    }
    return scenario::Run(script, {.args = args, .strDir = dir.Path(), .env = {}});
}

// ---------------------------------------------------------------------------------------------
// The three variants: the bar, and each Alt key opening its item's pull-down at its column,
// or nothing where the bar has no such item.

struct Pull {
    char chKey;
    int x;   // 0: the bar has no item for this key
    const std::vector<std::string> *plines;
};

struct VariantCase {
    const char *name;
    bool fDigest;
    const char *pszPrefix;   // keys that reach the screen
    const char *pszBar;
    std::vector<Pull> pulls;
};
void PrintTo(const VariantCase &c, std::ostream *os) { *os << c.name; }

class MenuVariant : public ::testing::TestWithParam<VariantCase> {};

TEST_P(MenuVariant, BarAndPulldowns) {
    const VariantCase &c = GetParam();
    std::string script = std::string(c.pszPrefix) + "screen\n";
    for (const Pull &p : c.pulls) {
        script += std::string("Alt-") + p.chKey + "\nscreen\n";
        if (p.x) script += "Esc\n";
    }
    script += "Alt-X\n";
    scenario::TempDir dir;
    scenario::Result r = RunViewer(script, c.fDigest, dir);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), c.pulls.size() + 2);
    const Screen &s0 = r.screens[0];
    EXPECT_EQ(BarRow(s0), Padded(c.pszBar)) << s0.Dump();
    ExpectNoPulldown(s0);
    for (size_t k = 0; k < c.pulls.size(); k++) {
        const Pull &p = c.pulls[k];
        SCOPED_TRACE(std::string("Alt-") + p.chKey);
        const Screen &s = r.screens[k + 1];
        EXPECT_EQ(BarRow(s), Padded(c.pszBar));
        if (p.x) {
            ExpectPulldown(s, p.x, *p.plines);
        } else {
            EXPECT_EQ(Rows(s, 2, 22), Rows(s0, 2, 22));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, MenuVariant,
                         ::testing::Values(VariantCase{"no_digest",
                                                       false,
                                                       "",
                                                       kBarNoFile,
                                                       {{'F', 2, &kFilesNoFile},
                                                        {'O', 10, &kOptions},
                                                        {'H', 21, &kHelp},
                                                        {'L', 0, nullptr},
                                                        {'T', 0, nullptr},
                                                        {'N', 0, nullptr}}},
                                           VariantCase{"contents",
                                                       true,
                                                       "",
                                                       kBarContents,
                                                       {{'F', 2, &kFilesContents},
                                                        {'L', 10, &kLocate},
                                                        {'O', 20, &kOptions},
                                                        {'T', 31, &kTree},
                                                        {'H', 39, &kHelp},
                                                        {'N', 0, nullptr}}},
                                           VariantCase{"text",
                                                       true,
                                                       "Enter\n",
                                                       kBarText,
                                                       {{'F', 2, &kFilesText},
                                                        {'N', 10, &kNavigate},
                                                        {'O', 22, &kOptions},
                                                        {'H', 33, &kHelp},
                                                        {'L', 0, nullptr},
                                                        {'T', 0, nullptr}}}),
                         [](const ::testing::TestParamInfo<VariantCase> &info) {
                             return std::string(info.param.name);
                         });

// The letters of the bar items, typed without Alt, stay with the screen's own window (h is
// the contents screen's help key, so it is left out here).
TEST(MenuKeys, PlainLettersDoNotOpenTheBar) {
    std::string script = "screen\n";
    for (const char *psz : {"f", "F", "l", "L", "O", "t", "T", "x", "H", "E"})
        script += std::string("\"") + psz + "\"\nscreen\n";
    script += "Alt-X\n";
    scenario::TempDir dir;
    scenario::Result r = RunViewer(script, true, dir);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 12u);
    for (size_t k = 1; k < 11; k++) {
        ExpectNoPulldown(r.screens[k]);
        EXPECT_EQ(Rows(r.screens[k], 1, 22), Rows(r.screens[0], 1, 22)) << k;
    }
}

// Left and Right open the neighbouring pull-down, the first after the last and the last
// before the first; the open item is highlighted on the bar.
TEST(MenuKeys, LeftAndRightMoveBetweenPulldowns) {
    scenario::TempDir dir;
    scenario::Result r = RunViewer(
        "Alt-F\nRight\nscreen\nRight 3\nscreen\nRight\nscreen\nLeft\nscreen\nEsc\n"
        "Alt-H\nRight\nRight\nscreen\nEsc\nAlt-X\n",
        true, dir);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 6u);
    struct Step {
        int x;
        const std::vector<std::string> *plines;
        int xItem;   // first cell of the highlighted bar item
        int cxItem;
    } steps[] = {{10, &kLocate, 10, 8},
                 {39, &kHelp, 39, 6},
                 {2, &kFilesContents, 2, 6},
                 {39, &kHelp, 39, 6},
                 {10, &kLocate, 10, 8}};
    for (size_t k = 0; k < 5; k++) {
        SCOPED_TRACE(k);
        const Screen &s = r.screens[k];
        ExpectPulldown(s, steps[k].x, *steps[k].plines);
        for (int x = 1; x < 79; x++) {
            bool fItem = x >= steps[k].xItem && x < steps[k].xItem + steps[k].cxItem;
            EXPECT_EQ(s.Attr(x, 1) == ATTR_CURSOR, fItem) << x;
        }
    }
}

TEST(MenuKeys, EscClosesAndRestoresTheScreen) {
    scenario::TempDir dir;
    scenario::Result r = RunViewer("screen\nAlt-T\nLeft\nDown\nEsc\nscreen\nAlt-X\n", true, dir);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 3u);
    EXPECT_TRUE(SameScreen(r.screens[0], r.screens[1])) << r.screens[1].Dump();
    // The bar shows each item's letter in the mnemonic colour and nothing highlighted.
    const Screen &s = r.screens[1];
    for (int x : {3, 11, 21, 32, 40}) EXPECT_EQ(s.Attr(x, 1), ATTR_MNEMONIC) << x;
    for (int x : {2, 4, 10, 12, 44}) EXPECT_EQ(s.Attr(x, 1), ATTR_TEXT) << x;
}

// ---------------------------------------------------------------------------------------------
// The sound item: a letter of either case chooses it, its text names the next choice, and
// the error beep follows the setting.

TEST(MenuSound, ToggledByLetterOfEitherCase) {
    // On the empty contents screen a letter is refused with the error beep.
    scenario::TempDir dir;
    scenario::Result r = RunViewer(
        "\"z\"\nscreen\n"
        "Alt-O\n\"s\"\n\"z\"\nscreen\n"
        "Alt-O\nscreen\nEsc\n"
        "Alt-O\n\"S\"\n\"z\"\nscreen\n"
        "Alt-O\nscreen\nEsc\nAlt-X\n",
        false, dir);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 6u);
    uint32_t cBeeps = r.screens[0].cBeeps;
    EXPECT_GE(cBeeps, 1u);
    EXPECT_EQ(r.screens[1].cBeeps, cBeeps);   // sound off: the refused key is silent
    ExpectPulldown(r.screens[2], 10, {" Colors... ", " Sound on  "});
    EXPECT_EQ(r.screens[3].cBeeps, cBeeps + 1);   // sound on again
    ExpectPulldown(r.screens[4], 10, kOptions);
}

// The stored text of the item: " Sound on " after the first use, " Sound off" (without the
// blank that the first text has) after the second.
TEST(MenuSound, ItemTextAsStored) {
    ViewerRun run(0);
    HRHP hRHP = run.hRHP();
    FCB *pfcbOptions = &run->layout.menu.fOPTIONSM;
    ASSERT_STREQ(RHPfieldline(pfcbOptions, SOUNDITEM_LINE), " Sound off ");
    ASSERT_EQ(run->fSoundOn, 1);
    // Options > Sound on the bar with a digest (bar item 3, its item 2).
    int16_t iCommand = CommandNamed(MenuItemCommand(run.get(), SAB_CONTENTS, 3, 2));
    struct {
        const char *pszText;
        int16_t fSoundOn;
    } expect[] = {{" Sound on ", 0}, {" Sound off", 1}, {" Sound on ", 0}, {" Sound off", 1}};
    for (const auto &e : expect) {
        EXPECT_EQ(RunCommand(run.get(), iCommand, nullptr).iResult, CMDRES_DONE);
        EXPECT_STREQ(RHPfieldline(pfcbOptions, SOUNDITEM_LINE), e.pszText);
        EXPECT_STREQ(run->layout.menu.szSoundItem, e.pszText);
        EXPECT_EQ(run->fSoundOn, e.fSoundOn);
    }
    // A new toolkit instance in the same run starts from the stored text as it is now.
    VwrDetach(run.get());
    RHPterm(hRHP);
    hRHP = RHPinit(0, nullptr);
    ASSERT_NE(hRHP, nullptr);
    VwrAttach(run.get(), hRHP);
    EXPECT_STREQ(RHPfieldline(pfcbOptions, SOUNDITEM_LINE), " Sound off");
}

TEST(MenuBarDeathTest, UnknownVariantIsFatal) {
    ViewerRun run;
    for (int16_t iMenu : {0, 4, -1})
        EXPECT_EXIT(SetMenuBar(run.get(), iMenu), ::testing::ExitedWithCode(3),
                    "Assertion failed: Menu == SAB_CONTENTS \\|\\| Menu == SAB_CONTENTSNOFILE "
                    "\\|\\| Menu == SAB_TEXT, file .*VWRMENU")
            << iMenu;
}

// ---------------------------------------------------------------------------------------------
// The mouse: a click on a bar item opens it, a click on a line chooses that line.

TEST(MenuMouse, ClickOpensAndChooses) {
    scenario::TempDir dir;
    scenario::Result r = RunViewer(
        "click 12 1\nscreen\nclick 13 4\nscreen\nclick 17 1\nscreen\nEsc\nclick 8 1\nscreen\n"
        "Alt-X\n",
        false, dir);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 5u);
    ExpectPulldown(r.screens[0], 10, kOptions);
    ExpectNoPulldown(r.screens[1]);   // the sound item was chosen ...
    ExpectPulldown(r.screens[2], 10, {" Colors... ", " Sound on  "});   // ... and changed
    ExpectNoPulldown(r.screens[3]);   // a click between items opens nothing
}

// ---------------------------------------------------------------------------------------------
// Commands.

// Each command reaches its operation: the dialog it opens shows this text.
struct CommandCase {
    const char *name;
    bool fDigest;
    const char *pszKeys;
    const char *pszShown;
    const char *pszBar = nullptr;   // the bar that the dialog runs under, when it matters
};
void PrintTo(const CommandCase &c, std::ostream *os) { *os << c.name; }

class MenuCommandShows : public ::testing::TestWithParam<CommandCase> {};

TEST_P(MenuCommandShows, ItsDialog) {
    const CommandCase &c = GetParam();
    scenario::TempDir dir;
    scenario::Result r = RunViewer(std::string(c.pszKeys) + "\nscreen\n", c.fDigest, dir);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_TRUE(r.screens[0].Contains(c.pszShown)) << r.screens[0].Dump();
    if (c.pszBar) {
        EXPECT_EQ(BarRow(r.screens[0]), Padded(c.pszBar));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MenuCommandShows,
    ::testing::Values(
        CommandCase{"open", true, "Alt-F\n\"o\"", "[ Open Digest ]"},
        CommandCase{"open_no_digest", false, "Alt-F\n\"o\"", "Tarvo is unable to find any"},
        CommandCase{"directory", true, "Alt-F\n\"D\"", "[ Set File Directory ]"},
        CommandCase{"directory_no_digest", false, "Alt-F\n\"d\"", "[ Set File Directory ]"},
        CommandCase{"print_contents", true, "Alt-F\n\"p\"", "Printer device:"},
        CommandCase{"keywords", true, "Alt-L\n\"k\"", "[ Keywords ]"},
        CommandCase{"search", true, "Alt-L\n\"s\"", "Enter the text to search for:"},
        CommandCase{"colors", true, "Alt-O\n\"c\"", "Note: Color changes will take effect"},
        CommandCase{"colors_no_digest", false, "Alt-O\n\"C\"", "Note: Color changes will"},
        CommandCase{"general_help", true, "Alt-H\n\"g\"", "[ General Help ]"},
        CommandCase{"general_help_no_digest", false, "Alt-H\n\"g\"", "[ General Help ]"},
        CommandCase{"about", true, "Alt-H\n\"a\"", "TARVO - A Corvane Text Display Utility"},
        CommandCase{"print_text", true, "Enter\nAlt-F\n\"p\"", "Printer device:", kBarText},
        CommandCase{"help_on_text_screen", true, "Enter\nAlt-H\n\"g\"", "[ General Help ]",
                    kBarText}),
    [](const ::testing::TestParamInfo<CommandCase> &info) { return std::string(info.param.name); });

// File > eXit ends the program at once, with exit code 0, from every variant.
TEST(MenuCommands, ExitEndsTheProgram) {
    struct {
        const char *name;
        bool fDigest;
        const char *pszKeys;
    } cases[] = {{"contents", true, "Alt-F\n\"x\"\n"},
                 {"no_digest", false, "Alt-F\nEnd\nEnter\n"},
                 {"text", true, "Enter\nAlt-F\n\"X\"\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        scenario::TempDir dir;
        // Had the program gone on, the screen line would add a dump before the final one.
        scenario::Result r = RunViewer(std::string(c.pszKeys) + "screen\n", c.fDigest, dir);
        EXPECT_EQ(r.iExit, 0) << r.strErr;
        ASSERT_EQ(r.screens.size(), 1u);
        EXPECT_TRUE(r.screens[0].fEnd);
    }
}

// Print with nothing to print does nothing: a digest without headings has no contents lines.
TEST(MenuCommands, PrintWithEmptyListDoesNothing) {
    scenario::TempDir dir;
    tvd::Digest d;
    d.header = {"Empty digest"};
    d.entries = {tvd::Title("Nothing in it")};
    ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File("e.tvd")));
    scenario::Result r = scenario::Run("screen\nAlt-F\n\"p\"\nscreen\nAlt-X\nscreen\n",
                                       {.args = {"e.tvd"}, .strDir = dir.Path(), .env = {}});
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 3u);   // Alt-X reached the viewer: no dialog was open
    EXPECT_TRUE(SameScreen(r.screens[0], r.screens[1])) << r.screens[1].Dump();
}

// Open clears the search marks even when the dialog is cancelled, and the contents no longer
// show them.
TEST(MenuCommands, OpenThenCancelClearsTheSearchMarks) {
    enum : uint8_t { ATTR_FOUND = 0x4F };   // the Found contents colour
    auto cFound = [](const Screen &s) {
        int c = 0;
        for (int y = 3; y < 23; y++)
            for (int x = 2; x < 78; x++) c += s.Attr(x, y) == ATTR_FOUND;
        return c;
    };
    scenario::TempDir dir;
    scenario::Result r = RunViewer(
        "Alt-L\n\"s\"\n\"text\"\nEnter\nscreen\nAlt-F\n\"o\"\nEsc\nscreen\nAlt-X\n", true, dir);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 3u);
    EXPECT_GT(cFound(r.screens[0]), 0) << r.screens[0].Dump();
    EXPECT_EQ(cFound(r.screens[1]), 0) << r.screens[1].Dump();
    EXPECT_TRUE(r.screens[1].Contains("Alpha one"));
}

// The Tree commands change the contents: Collapse all hides the sub-heading, expand All
// brings it back; the same through the keys that the pull-down names.
TEST(MenuCommands, TreeCommandsChangeTheContents) {
    scenario::TempDir dir;
    scenario::Result r = RunViewer(
        "screen\nAlt-T\n\"c\"\nscreen\nAlt-T\n\"a\"\nscreen\nAlt-T\nEnd\nEnter\nscreen\n"
        "Alt-T\nDown\nEnter\nscreen\nAlt-X\n",
        true, dir);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 6u);
    EXPECT_TRUE(r.screens[0].Contains("Alpha one"));
    EXPECT_FALSE(r.screens[1].Contains("Alpha one")) << r.screens[1].Dump();
    EXPECT_TRUE(r.screens[2].Contains("Alpha one")) << r.screens[2].Dump();
    EXPECT_FALSE(r.screens[3].Contains("Alpha one")) << r.screens[3].Dump();   // cOllapse section
    EXPECT_TRUE(r.screens[4].Contains("Alpha one")) << r.screens[4].Dump();    // expand Section
}

// Navigate > Table of Contents leaves the text screen for the contents, as T does.
TEST(MenuCommands, NavigateTableOfContentsReturnsToTheContents) {
    scenario::TempDir dir;
    scenario::Result r = RunViewer("Enter\nscreen\nAlt-N\n\"t\"\nscreen\nAlt-X\n", true, dir);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 3u);
    EXPECT_EQ(BarRow(r.screens[0]), Padded(kBarText)) << r.screens[0].Dump();
    EXPECT_EQ(BarRow(r.screens[1]), Padded(kBarContents)) << r.screens[1].Dump();
    EXPECT_TRUE(r.screens[1].Contains("CONTENTS - Menu digest"));
}

}   // namespace
