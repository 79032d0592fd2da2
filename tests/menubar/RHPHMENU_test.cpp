// The horizontal menu of the toolkit: reading the bar template, the bar as shown, the menu
// keys, and runs driven by keys and clicks through the in-process script back end.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "RHPHMENU.h"
#include "RHPSLW.h"

namespace {

// Colour numbers and their attributes in the built-in colour set.
enum : uint8_t { TEXT = 199, CURSOR = 5, MNEMONIC = 209 };
enum : uint8_t { ATTR_TEXT = 0xF1, ATTR_CURSOR = 0x1F, ATTR_MNEMONIC = 0xFC };
constexpr uint16_t AltKey(char ch) { return (uint16_t)(RK_ALT_A + (ch - 'A')); }

const char *const apszFile[] = {" Open     ", " Save     ", " eXit     "};
const char *const apszView[] = {" Zoom   ", " Wide   "};
const char *const apszHelp[] = {" about  "};
FCB fFILE = {.pszName = "FILE",
             .x = 2,
             .y = 3,
             .sl = 10,
             .h = 3,
             .level = 1,
             .bKind = FK_LIST,
             .bColor = TEXT,
             .ppszLines = apszFile};
FCB fVIEW = {.pszName = "VIEW",
             .x = 10,
             .y = 3,
             .sl = 8,
             .h = 2,
             .level = 1,
             .bKind = FK_LIST,
             .bColor = TEXT,
             .ppszLines = apszView};
FCB fHELP = {.pszName = "HELP",
             .x = 18,
             .y = 3,
             .sl = 8,
             .h = 1,
             .level = 1,
             .bKind = FK_LIST,
             .bColor = TEXT,
             .ppszLines = apszHelp};
FCB *const apfcbPull[] = {&fFILE, &fVIEW, &fHELP};
// Items at columns 2..7, 10..15, 18..23 (the bar starts at column 1); "help" has no capital.
const char szBar[] = " _File_  _View_  _help_";
FCB fBAR = {.pszName = "BAR",
            .x = 1,
            .y = 1,
            .sl = 40,
            .h = 1,
            .level = 1,
            .bKind = FK_OUTPUT,
            .bColor = TEXT,
            .pszText = szBar,
            .apfcbPull = apfcbPull,
            .cPull = 3};
FCB *const apfcbPanel[] = {&fBAR, &fFILE, &fVIEW, &fHELP};
PCB pPANEL = {"PANEL", apfcbPanel, 4};

// A line of text under the menu, so that restoring what the frames covered shows.
FCB fUNDER = {.pszName = "UNDER",
              .x = 0,
              .y = 2,
              .sl = 80,
              .h = 6,
              .level = 1,
              .bKind = FK_OUTPUT,
              .bColor = 1,
              .pszText = "under the menu: 0123456789 abcdefghijklmnopqrstuvwxyz"};

struct Cell {
    uint8_t ch, attr;
    bool operator==(const Cell &o) const { return ch == o.ch && attr == o.attr; }
};
using Screen = std::vector<Cell>;

Screen ReadScreen() {
    Screen s;
    for (int16_t y = 0; y < 25; y++)
        for (int16_t x = 0; x < 80; x++) {
            Cell c;
            c.ch = RHPreadcell(x, y, &c.attr);
            s.push_back(c);
        }
    return s;
}
std::string Row(int16_t y, int16_t x = 0, int16_t w = 80) {
    std::string s;
    for (int16_t i = 0; i < w; i++) s += (char)RHPreadcell((int16_t)(x + i), y, nullptr);
    return s;
}
uint8_t Attr(int16_t x, int16_t y) {
    uint8_t a = 0;
    RHPreadcell(x, y, &a);
    return a;
}

// What the callback saw.
struct Chosen {
    int calls = 0;
    int b = 0, i = 0;
    Screen screen;
} g_chosen;

int16_t OnSelect(HRHP, HM *phm) {
    g_chosen.calls++;
    g_chosen.b = phm->bBarItem;
    g_chosen.i = phm->bPullItem;
    g_chosen.screen = ReadScreen();
    return 0;
}

// The screen while the last event of a feed is being waited for, i.e. with the menu open.
Screen g_openScreen;
int g_cEnds = 0;
uint16_t OnScriptEnd(HRHP) {
    if (++g_cEnds == 1) g_openScreen = ReadScreen();
    if (g_cEnds > 50) abort();   // the menu does not close on Esc: stop rather than hang
    return RK_ESC;
}

class HmTest : public ::testing::Test {
protected:
    HRHP hRHP = nullptr;
    HM hm{};
    void SetUp() override {
        ASSERT_EQ(RHPusescript(nullptr, nullptr), 0);
        RHPsetscriptend(OnScriptEnd);
        hRHP = RHPinit(0, nullptr);
        g_chosen = Chosen{};
        g_openScreen.clear();
        g_cEnds = 0;
        memset(&hm, 0, sizeof hm);
        hm.ppcbMenu = &pPANEL;
        hm.bCursorAttr = CURSOR;
        hm.bMnemonicAttr = MNEMONIC;
        hm.pfnSelect = OnSelect;
        hm.fInstalled = 1;
        fBAR.pszText = szBar;
        fBAR.cPull = 3;
        ASSERT_EQ(RHPafd(hRHP, &fUNDER, DEFAULT), 0);
        ASSERT_EQ(RHPhminit(hRHP, &hm), 0);
        ASSERT_EQ(RHPhmshow(hRHP, &hm), 0);
    }
    void TearDown() override {
        RHPhmend(hRHP, &hm);
        RHPterm(hRHP);
        RHPsetscriptend(nullptr);
    }
    int16_t Run(int16_t iItem, const char *pszEvents) {
        EXPECT_EQ(RHPscriptfeed(pszEvents), 0);
        return RHPhmrun(hRHP, &hm, iItem);
    }
};

// ---------------------------------------------------------------------------------------------
// Reading the template.

struct ParseCase {
    const char *name;
    const char *pszText;
    int16_t cPull;
    int16_t iResult;
    std::vector<int16_t> axItem, acxItem, axKey;
    std::vector<uint16_t> ausKey;
};

void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }

class HmParse : public HmTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(HmParse, ItemsAndKeys) {
    const ParseCase &c = GetParam();
    fBAR.pszText = c.pszText;
    fBAR.cPull = c.cPull;
    HM h{};
    h.ppcbMenu = &pPANEL;
    ASSERT_EQ(RHPhminit(hRHP, &h), c.iResult);
    if (c.iResult != 0) {
        EXPECT_EQ(h.cItems, 0);
        RHPEVENT ev = RHPkeyevent(RK_CHAR('F'));
        EXPECT_EQ(RHPhmkey(hRHP, &h, &ev), 0);
        EXPECT_EQ(RHPhmrun(hRHP, &h, 1), -1);
        return;
    }
    ASSERT_EQ(h.cItems, c.axItem.size());
    for (size_t i = 0; i < c.axItem.size(); i++) {
        EXPECT_EQ(h.axItem[i], c.axItem[i]) << i;
        EXPECT_EQ(h.acxItem[i], c.acxItem[i]) << i;
        EXPECT_EQ(h.axKey[i], c.axKey[i]) << i;
        EXPECT_EQ(h.ausKey[i], c.ausKey[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Templates, HmParse,
    ::testing::Values(
        ParseCase{"three",
                  szBar,
                  3,
                  0,
                  {2, 10, 18},
                  {6, 6, 6},
                  {3, 11, -1},
                  {RK_CHAR('F'), RK_CHAR('V'), 0}},
        // The first capital letter is the key, wherever it stands in the item.
        ParseCase{"inner_capital", "_eXit_", 1, 0, {1}, {6}, {3}, {RK_CHAR('X')}},
        // A capital of the national case table counts as well (0x8E, A with diaeresis).
        ParseCase{"national", "  _\x84\x8E_", 1, 0, {3}, {4}, {5}, {RK_CHAR(0x8E)}},
        ParseCase{"unpaired", " _File_  _View", 3, -1, {}, {}, {}, {}},
        ParseCase{"no_items", "   File   ", 3, -1, {}, {}, {}, {}},
        ParseCase{"empty", "", 3, -1, {}, {}, {}, {}},
        ParseCase{"item_without_pulldown", szBar, 2, -1, {}, {}, {}, {}},
        // An underscore pair past the bar's 40 cells is cut off: its partner is missing.
        ParseCase{
            "past_the_bar", "                                      _Far_", 3, -1, {}, {}, {}, {}},
        // More items than the record holds: refused, and nothing written past its tables.
        ParseCase{"too_many", "__________________________________", 3, -1, {}, {}, {}, {}}),
    [](const ::testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The bar as shown.

TEST_F(HmTest, BarShowsItemsWithLettersAndNoHighlight) {
    std::string shown(szBar);
    for (char &ch : shown)
        if (ch == '_') ch = ' ';
    shown.resize(40, ' ');
    EXPECT_EQ(Row(1, 1, 40), shown);
    for (int16_t x = 1; x < 41; x++) {
        uint8_t a = Attr(x, 1);
        EXPECT_EQ(a, (x == 3 || x == 11) ? ATTR_MNEMONIC : ATTR_TEXT) << "column " << x;
    }
}

// ---------------------------------------------------------------------------------------------
// Which keys open the menu.

struct KeyCase {
    const char *name;
    const char *pszMouse;   // a press to make first (sets the pointer), or null
    uint16_t usKey;
    int16_t iItem;
};

void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }

class HmKey : public HmTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HmKey, OpensAtItem) {
    const KeyCase &c = GetParam();
    RHPEVENT ev = RHPkeyevent(c.usKey);
    if (c.pszMouse) {
        ASSERT_EQ(RHPscriptfeed(c.pszMouse), 0);
        RHPgetevent(hRHP, &ev);
        ASSERT_EQ(ev.usKey, RK_MOUSE_LEFT);
    }
    EXPECT_EQ(RHPhmkey(hRHP, &hm, &ev), c.iItem);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HmKey,
    ::testing::Values(KeyCase{"file_key", nullptr, RK_CHAR('F'), 1},
                      KeyCase{"view_key", nullptr, RK_CHAR('V'), 2},
                      // Bar keys are matched as they are; the program chooses their form.
                      KeyCase{"lower_case", nullptr, RK_CHAR('f'), 0},
                      KeyCase{"no_key", nullptr, RK_NONE, 0},
                      KeyCase{"other_key", nullptr, AltKey('F'), 0},
                      KeyCase{"click_first_underscore", "press 2 1", RK_MOUSE_LEFT, 1},
                      KeyCase{"click_last_underscore", "press 15 1", RK_MOUSE_LEFT, 2},
                      KeyCase{"click_item_without_key", "press 20 1", RK_MOUSE_LEFT, 3},
                      KeyCase{"click_between_items", "press 8 1", RK_MOUSE_LEFT, 0},
                      KeyCase{"click_past_items", "press 30 1", RK_MOUSE_LEFT, 0},
                      KeyCase{"click_below_bar", "press 3 2", RK_MOUSE_LEFT, 0}),
    [](const ::testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

TEST_F(HmTest, EndedMenuNeitherOpensNorRuns) {
    EXPECT_EQ(RHPhmend(hRHP, &hm), 0);
    RHPEVENT ev = RHPkeyevent(RK_CHAR('F'));
    EXPECT_EQ(RHPhmkey(hRHP, &hm, &ev), 0);
    EXPECT_EQ(RHPhmrun(hRHP, &hm, 1), -1);
    EXPECT_EQ(RHPhmshow(hRHP, &hm), -1);
    EXPECT_EQ(g_chosen.calls, 0);
}

TEST_F(HmTest, RunRefusesItemsOutsideTheBar) {
    EXPECT_EQ(RHPhmrun(hRHP, &hm, 0), -1);
    EXPECT_EQ(RHPhmrun(hRHP, &hm, 4), -1);
}

// ---------------------------------------------------------------------------------------------
// Runs.

struct RunCase {
    const char *name;
    int16_t iItem;
    const char *pszEvents;
    int16_t iResult;
    int b, i;   // the choice the callback sees (b 0: not called)
};

void PrintTo(const RunCase &c, std::ostream *os) { *os << c.name; }

class HmRun : public HmTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(HmRun, ChoosesOrLeaves) {
    const RunCase &c = GetParam();
    Screen before = ReadScreen();
    EXPECT_EQ(Run(c.iItem, c.pszEvents), c.iResult);
    if (c.b == 0) {
        EXPECT_EQ(g_chosen.calls, 0);
    } else {
        EXPECT_EQ(g_chosen.calls, 1);
        EXPECT_EQ(g_chosen.b, c.b);
        EXPECT_EQ(g_chosen.i, c.i);
        EXPECT_EQ(hm.bBarItem, c.b);
        EXPECT_EQ(hm.bPullItem, c.i);
    }
    // Every pull-down opened on the way is gone again and the bar has no highlight.
    EXPECT_TRUE(ReadScreen() == before);
}

INSTANTIATE_TEST_SUITE_P(
    Events, HmRun,
    ::testing::Values(
        RunCase{"enter", 1, "Enter", 1, 1, 1}, RunCase{"down_enter", 1, "Down\nEnter", 1, 1, 2},
        RunCase{"keypad_keys_f3", 1, "End\nF3", 1, 1, 3},
        RunCase{"right", 1, "Right\nDown\nEnter", 1, 2, 2},
        RunCase{"left_wraps_to_last", 1, "Left\nEnter", 1, 3, 1},
        RunCase{"right_wraps_to_first", 3, "Right\nDown\nEnter", 1, 1, 2},
        RunCase{"letter_lower_case", 1, "\"x\"", 1, 1, 3},
        RunCase{"letter_upper_case", 1, "\"X\"", 1, 1, 3},
        RunCase{"letter_of_other_pulldown_does_nothing", 1, "\"z\"\nEnter", 1, 1, 1},
        RunCase{"esc", 2, "Esc", 0, 0, 0}, RunCase{"right_button", 2, "rclick 60 20", 0, 0, 0},
        RunCase{"click_line", 1, "click 5 4", 1, 1, 2},
        RunCase{"click_other_bar_item", 1, "click 12 1\nDown\nEnter", 1, 2, 2},
        RunCase{"click_item_without_key", 1, "click 19 1\nEnter", 1, 3, 1},
        RunCase{"click_own_bar_item_closes", 1, "click 4 1", 0, 0, 0},
        RunCase{"click_elsewhere_does_nothing", 1, "click 60 20\nclick 9 1\nEnter", 1, 1, 1},
        // Far more switches than there are saved-screen slots: none is left behind.
        RunCase{"many_switches", 1, "Right 200\nLeft 100\nEnter", 1, 2, 1}),
    [](const ::testing::TestParamInfo<RunCase> &info) { return std::string(info.param.name); });

TEST_F(HmTest, BarKeyInsidePulldownOpensThatItem) {
    // As a program does when its bar items open with Alt keys.
    hm.ausKey[0] = AltKey('F');
    hm.ausKey[1] = AltKey('V');
    EXPECT_EQ(Run(1, "Alt-V\nDown\nEnter"), 1);
    EXPECT_EQ(g_chosen.b, 2);
    EXPECT_EQ(g_chosen.i, 2);
    // The key of the open item closes the menu (before the feed runs out).
    EXPECT_EQ(Run(2, "Alt-V"), 0);
    EXPECT_EQ(g_cEnds, 0);
    EXPECT_EQ(g_chosen.calls, 1);
}

TEST_F(HmTest, OpenPulldownLooksRight) {
    Screen before = ReadScreen();
    EXPECT_EQ(Run(2, ""), 0);   // the end of the feed catches the screen, then Esc
    ASSERT_FALSE(g_openScreen.empty());
    auto at = [&](int x, int y) { return g_openScreen[(size_t)y * 80 + x]; };
    // The bar item in the cursor colour over both of its underscores, the others as before.
    for (int x = 10; x < 16; x++) EXPECT_EQ(at(x, 1).attr, ATTR_CURSOR) << x;
    EXPECT_EQ(at(3, 1).attr, ATTR_MNEMONIC);
    EXPECT_EQ(at(9, 1).attr, ATTR_TEXT);
    EXPECT_EQ(at(16, 1).attr, ATTR_TEXT);
    // The frame one cell around the pull-down's 8 by 2 cells at (10, 3).
    EXPECT_EQ(at(9, 2).ch, 0xDA);
    EXPECT_EQ(at(18, 2).ch, 0xBF);
    EXPECT_EQ(at(9, 5).ch, 0xC0);
    EXPECT_EQ(at(18, 5).ch, 0xD9);
    EXPECT_EQ(at(9, 3).ch, 0xB3);
    EXPECT_EQ(at(12, 5).ch, 0xC4);
    EXPECT_EQ(at(9, 2).attr, ATTR_TEXT);
    // Line 0 under the cursor bar; line 1 with its letter in the mnemonic colour.
    std::string line0, line1;
    for (int x = 10; x < 18; x++) {
        line0 += (char)at(x, 3).ch;
        line1 += (char)at(x, 4).ch;
        EXPECT_EQ(at(x, 3).attr, ATTR_CURSOR) << x;
        EXPECT_EQ(at(x, 4).attr, x == 11 ? ATTR_MNEMONIC : ATTR_TEXT) << x;
    }
    EXPECT_EQ(line0, " Zoom   ");
    EXPECT_EQ(line1, " Wide   ");
    // Outside the frame nothing changed.
    for (int y = 2; y < 25; y++)
        for (int x = 0; x < 80; x++) {
            if (x >= 9 && x <= 18 && y >= 2 && y <= 5) continue;
            EXPECT_TRUE(at(x, y) == before[(size_t)y * 80 + x]) << x << "," << y;
        }
}

TEST_F(HmTest, CommandMeetsTheScreenAsBeforeTheMenu) {
    Screen before = ReadScreen();
    EXPECT_EQ(Run(1, "Right\nLeft\nDown\nEnter"), 1);
    ASSERT_EQ(g_chosen.calls, 1);
    EXPECT_TRUE(g_chosen.screen == before);
}

// The callback may install another menu in the same record; the run must not touch it.
int16_t OnSelectReinstall(HRHP hRHP, HM *phm) {
    OnSelect(hRHP, phm);
    RHPhmend(hRHP, phm);
    phm->pfnSelect = OnSelect;
    fBAR.pszText = " _Other_";
    EXPECT_EQ(RHPhminit(hRHP, phm), 0);
    EXPECT_EQ(RHPhmshow(hRHP, phm), 0);
    return 0;
}

TEST_F(HmTest, CallbackMayInstallAnotherMenu) {
    hm.pfnSelect = OnSelectReinstall;
    EXPECT_EQ(Run(2, "Enter"), 1);
    EXPECT_EQ(g_chosen.b, 2);
    EXPECT_EQ(hm.cItems, 1);
    EXPECT_EQ(hm.ausKey[0], RK_CHAR('O'));
    EXPECT_EQ(Row(1, 1, 10), "  Other   ");
}

}   // namespace
