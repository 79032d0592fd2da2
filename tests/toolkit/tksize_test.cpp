// The screen size: the buffer, the cell map and the saved areas at every size, resizing, the
// script's size and resize lines, the too-small notice, and screen files of any size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "scenario.h"
#include "tkfixture.h"
#include "tkscript.h"
#include "tkterm.h"

namespace {

std::string SizeText(int cCols, int cRows) {
    return std::to_string(cCols) + "x" + std::to_string(cRows);
}

// A toolkit instance on the script back end at a size of its own.
class SizedTest : public ToolkitTest {
protected:
    void SetUp() override {}   // each test starts its instance with Start
    void TearDown() override {
        if (h) RHPterm(h);
        h = nullptr;
        RHPsetscriptend(nullptr);
    }
    void Start(int cCols, int cRows) {
        if (h) RHPterm(h);
        fields.clear();
        ASSERT_EQ(RHPusescript(nullptr, nullptr, SizeText(cCols, cRows).c_str()), 0);
        RHPsetscriptend(EndWithEsc);
        h = RHPinit(RHPOPT_CELLMAP, nullptr);
        ASSERT_NE(h, nullptr);
    }
    void ExpectSize(int cCols, int cRows) {
        int16_t c = 0, r = 0;
        RHPscreensize(h, &c, &r);
        EXPECT_EQ(c, cCols);
        EXPECT_EQ(r, cRows);
    }
    // Every row y filled with the letter 'A' + y % 26 in colour 5 (attribute 0x1F).
    void FillPattern(int cCols, int cRows) {
        RHPsetcolor(h, 5);
        for (int y = 0; y < cRows; y++) {
            RHPsetpos(h, 0, (int16_t)y);
            RHPwriterep(h, (char)('A' + y % 26), (int16_t)cCols);
        }
    }
    static char Pattern(int y) { return (char)('A' + y % 26); }
    FCB *Box(const char *pszName, int x, int y, int w, int hgt) {
        return Add(MakeField(pszName, x, y, w, hgt, 0, FK_BOX, 1));
    }
};

struct SizeCase {
    int cCols, cRows;
};

// The whole screen at each size: the last cell can be written and read, nothing beyond it,
// a box as large as the screen saves and restores every cell and records itself in the cell
// map, the dump has the size, and mouse positions are taken up to the last cell.
TEST_F(SizedTest, EverySizeHasItsCellsMapSavedAreasDumpAndMouse) {
    const SizeCase aCases[] = {{40, 10}, {80, 25}, {81, 26}, {132, 43}, {300, 250}, {1000, 500}};
    for (const SizeCase &c : aCases) {
        SCOPED_TRACE(SizeText(c.cCols, c.cRows));
        Start(c.cCols, c.cRows);
        ExpectSize(c.cCols, c.cRows);
        FillPattern(c.cCols, c.cRows);
        RHPsetpos(h, (int16_t)(c.cCols - 2), (int16_t)(c.cRows - 2));
        RHPwrite(h, "xyz", 3);   // the z falls outside, and does not wrap
        EXPECT_EQ(Cells(c.cCols - 2, c.cRows - 2, 2), "xy");
        EXPECT_EQ(RHPreadcell(0, (int16_t)(c.cRows - 1), nullptr), Pattern(c.cRows - 1));
        EXPECT_EQ(RHPreadcell((int16_t)c.cCols, 0, nullptr), 0);
        EXPECT_EQ(RHPreadcell(0, (int16_t)c.cRows, nullptr), 0);
        EXPECT_EQ(Attr(c.cCols - 1, c.cRows - 1), 0x1F);

        // A box whose frame runs along the screen's edges: more cells than a 16-bit count at
        // the largest sizes.
        FCB *pBox = Box("ALL", 1, 1, c.cCols - 2, c.cRows - 2);
        ASSERT_EQ(RHPafd(h, pBox, FOVER), 0);
        EXPECT_EQ(RHPreadcell((int16_t)(c.cCols - 1), (int16_t)(c.cRows - 1), nullptr), 0xD9);
        EXPECT_EQ(RHPfieldat(h, (int16_t)(c.cCols - 1), (int16_t)(c.cRows - 1)), pBox);
        EXPECT_EQ(RHPfieldat(h, (int16_t)(c.cCols / 2), (int16_t)(c.cRows / 2)), pBox);
        EXPECT_EQ(RHPfieldat(h, (int16_t)c.cCols, 0), nullptr);
        EXPECT_EQ(RHPfieldat(h, 0, (int16_t)c.cRows), nullptr);
        ASSERT_EQ(RHPafuf(h, pBox, DEFAULT), 0);
        EXPECT_EQ(Cells(c.cCols - 2, c.cRows - 2, 2), "xy");
        EXPECT_EQ(RHPreadcell((int16_t)(c.cCols - 1), (int16_t)(c.cRows - 1), nullptr),
                  Pattern(c.cRows - 1));
        EXPECT_EQ(RHPreadcell((int16_t)(c.cCols / 2), (int16_t)(c.cRows / 2), nullptr),
                  Pattern(c.cRows / 2));
        EXPECT_EQ(RHPfieldat(h, (int16_t)(c.cCols - 1), (int16_t)(c.cRows - 1)), nullptr);

        std::vector<scenario::Screen> screens;
        std::string strError;
        ASSERT_TRUE(scenario::ParseScreens(TkFormatDump(1, 0, false, 0, 0, false), screens,
                                           &strError, c.cCols, c.cRows))
            << strError;
        ASSERT_EQ(screens.size(), 1u);
        EXPECT_EQ(screens[0].cCols, c.cCols);
        EXPECT_EQ(screens[0].cRows, c.cRows);
        EXPECT_EQ(screens[0].Text(c.cCols - 2, c.cRows - 2, 2), "xy");
        EXPECT_EQ(screens[0].Attr(c.cCols - 1, 0), 0x1F);

        std::string strLast = std::to_string(c.cCols - 1) + " " + std::to_string(c.cRows - 1);
        Feed(("click " + strLast + "\n").c_str());
        EXPECT_EQ(RHPgetkey(h), RK_MOUSE_LEFT);
        int16_t x = -1, y = -1;
        RHPmousepos(h, &x, &y);
        EXPECT_EQ(x, c.cCols - 1);
        EXPECT_EQ(y, c.cRows - 1);
        EXPECT_EQ(RHPgetkey(h), RK_MOUSE_RELEASE);
        testing::internal::CaptureStderr();
        EXPECT_NE(RHPscriptfeed(("click " + std::to_string(c.cCols) + " 0\n").c_str()), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "<feed>:1: 'click' needs a column 0-" + std::to_string(c.cCols - 1) +
                      " and a row 0-" + std::to_string(c.cRows - 1) + "\n");
    }
}

// Shrinking drops what lies outside and gives up the saved areas that reach there; growing
// adds blank cells with no field recorded. Areas inside both sizes are put back as saved.
TEST_F(SizedTest, ShrinkAndGrowKeepTheMapAndSavedAreasSound) {
    Start(100, 30);
    FillPattern(100, 30);
    FCB *pInner = Box("INNER", 5, 5, 20, 5);      // cells 4..25 x 4..10: inside 60x20
    FCB *pEdge = Box("EDGE", 41, 12, 18, 6);      // cells 40..59 x 11..18: up to the edge of 60x20
    FCB *pOuter = Box("OUTER", 70, 20, 20, 5);    // cells 69..90 x 19..25: outside 60x20
    FCB *pAcross = Box("ACROSS", 51, 2, 20, 3);   // cells 50..71 x 1..5: across the edge
    RHPsetsaveslots(h, 4);
    for (FCB *p : {pInner, pEdge, pOuter, pAcross}) ASSERT_EQ(RHPafd(h, p, FOVER), 0) << p->pszName;

    Feed("resize 60 20\n");
    ASSERT_EQ(RHPgetkey(h), RK_RESIZE);
    ExpectSize(60, 20);
    EXPECT_EQ(RHPreadcell(0, 0, nullptr), 'A');
    EXPECT_EQ(RHPreadcell(59, 19, nullptr), Pattern(19));
    EXPECT_EQ(RHPreadcell(60, 0, nullptr), 0);
    EXPECT_EQ(RHPreadcell(0, 20, nullptr), 0);
    EXPECT_EQ(RHPfieldat(h, 4, 4), pInner);
    EXPECT_EQ(RHPfieldat(h, 59, 18), pEdge);
    EXPECT_EQ(RHPfieldat(h, 55, 3), pAcross);
    EXPECT_EQ(RHPfieldat(h, 69, 19), nullptr);

    // The two slots given up are free again; the two kept are still taken.
    FCB *pMore1 = Box("MORE1", 30, 14, 3, 1), *pMore2 = Box("MORE2", 30, 17, 3, 1);
    FCB *pMore3 = Box("MORE3", 2, 15, 3, 1);
    EXPECT_EQ(RHPafd(h, pMore1, FOVER), 0);
    EXPECT_EQ(RHPafd(h, pMore2, FOVER), 0);
    EXPECT_EQ(RHPafd(h, pMore3, FOVER), PAERR_SLOTS);
    ASSERT_EQ(RHPafuf(h, pMore2, DEFAULT), 0);
    ASSERT_EQ(RHPafuf(h, pMore1, DEFAULT), 0);
    EXPECT_EQ(RHPreadcell(29, 13, nullptr), Pattern(13));

    // Areas given up: taking their fields off leaves blanks where they are on the screen.
    ASSERT_EQ(RHPafuf(h, pOuter, DEFAULT), 0);
    ASSERT_EQ(RHPafuf(h, pAcross, DEFAULT), 0);
    EXPECT_EQ(RHPreadcell(55, 3, nullptr), ' ');
    EXPECT_EQ(Attr(55, 3), 0x07);
    EXPECT_EQ(RHPfieldat(h, 55, 3), nullptr);
    // An area that fits exactly is kept and put back.
    ASSERT_EQ(RHPafuf(h, pEdge, DEFAULT), 0);
    EXPECT_EQ(RHPreadcell(59, 18, nullptr), Pattern(18));
    EXPECT_EQ(RHPreadcell(40, 11, nullptr), Pattern(11));
    EXPECT_EQ(RHPfieldat(h, 59, 18), nullptr);

    Feed("resize 100 30\n");
    ASSERT_EQ(RHPgetkey(h), RK_RESIZE);
    ExpectSize(100, 30);
    EXPECT_EQ(RHPreadcell(0, 0, nullptr), 'A');
    for (SizeCase c : {SizeCase{60, 0}, SizeCase{99, 29}, SizeCase{0, 20}, SizeCase{75, 22}}) {
        EXPECT_EQ(RHPreadcell((int16_t)c.cCols, (int16_t)c.cRows, nullptr), ' ')
            << c.cCols << "," << c.cRows;
        EXPECT_EQ(Attr(c.cCols, c.cRows), 0x07) << c.cCols << "," << c.cRows;
        EXPECT_EQ(RHPfieldat(h, (int16_t)c.cCols, (int16_t)c.cRows), nullptr)
            << c.cCols << "," << c.cRows;
    }
    EXPECT_EQ(RHPfieldat(h, 4, 4), pInner);
    ASSERT_EQ(RHPafuf(h, pInner, DEFAULT), 0);
    EXPECT_EQ(RHPreadcell(4, 4, nullptr), Pattern(4));
    EXPECT_EQ(Attr(25, 10), 0x1F);
    EXPECT_EQ(RHPfieldat(h, 4, 4), nullptr);
}

// The resize key comes once per new size, through the key hook like any key; a resize to the
// size in use is no news.
std::vector<uint16_t> aHookKeys;
int16_t RecordKey(HRHP, RHPEVENT *pev) {
    aHookKeys.push_back(pev->usKey);
    return 0;
}

TEST_F(SizedTest, TheResizeKeyComesOnceAndOnlyForANewSize) {
    Start(80, 25);
    aHookKeys.clear();
    RHPsetkeyhook(h, RecordKey);
    Feed("resize 80 25\nDown\nresize 120 40\nresize 120 40\nUp\n");
    EXPECT_EQ(RHPgetkey(h), RK_DOWN);
    EXPECT_EQ(RHPgetkey(h), RK_RESIZE);
    ExpectSize(120, 40);
    EXPECT_EQ(RHPgetkey(h), RK_UP);
    EXPECT_EQ(aHookKeys, (std::vector<uint16_t>{RK_DOWN, RK_RESIZE, RK_UP}));
    RHPsetkeyhook(h, nullptr);
}

// Blocks of more than 100000 bytes are refused: a screen of 1000x500 cannot be had.
void *SmallBlocksOnly(uint16_t cCount, uint16_t cbSize) {
    return (uint32_t)cCount * cbSize > 100000 ? nullptr : calloc(cCount, cbSize);
}
void FreeBlock(void *pv) { free(pv); }

// A size the buffer cannot take keeps the old one and is not reported. Mouse events the
// script placed on the larger screen are then outside: dropped, but for a release, which
// comes at the nearest cell so that a held button is let go.
TEST_F(SizedTest, ASizeWithoutMemoryKeepsTheOldOneAndItsMouseBounds) {
    Start(80, 25);
    RHPsetpos(h, 79, 24);
    RHPwritech(h, 'e');
    RHPsetallochooks(SmallBlocksOnly, FreeBlock);
    Feed("resize 1000 500\npress 900 400\nrelease 900 400\nDown\n");
    EXPECT_EQ(RHPgetkey(h), RK_MOUSE_RELEASE);
    RHPsetallochooks(nullptr, nullptr);
    int16_t x = -1, y = -1;
    RHPmousepos(h, &x, &y);
    EXPECT_EQ(x, 79);
    EXPECT_EQ(y, 24);
    EXPECT_EQ(RHPgetkey(h), RK_DOWN);
    ExpectSize(80, 25);
    EXPECT_EQ(RHPreadcell(79, 24, nullptr), 'e');
}

TEST(ScriptSize, SizesAreWxHWithinTheRange) {
    struct Case {
        const char *psz;
        int cCols, cRows;   // 0: refused
    } aCases[] = {
        {"40x10", 40, 10}, {"80x25", 80, 25}, {"120X40", 120, 40}, {"1000x500", 1000, 500},
        {"39x10", 0, 0},   {"40x9", 0, 0},    {"1001x10", 0, 0},   {"40x501", 0, 0},
        {"80", 0, 0},      {"x25", 0, 0},     {"80x", 0, 0},       {"80x25x", 0, 0},
        {"-80x25", 0, 0},  {"+80x25", 0, 0},  {"80x+25", 0, 0},    {"80 x25", 0, 0},
        {" 80x25", 0, 0},  {"80x25 ", 0, 0},  {"", 0, 0},          {"0x0", 0, 0},
        {"80x25.5", 0, 0}, {"abc", 0, 0},
    };
    for (const Case &c : aCases) {
        TkSize size{-1, -1};
        bool fOk = TkParseSize(c.psz, &size);
        EXPECT_EQ(fOk, c.cCols != 0) << "'" << c.psz << "'";
        if (fOk) {
            EXPECT_EQ(size.cCols, c.cCols) << c.psz;
            EXPECT_EQ(size.cRows, c.cRows) << c.psz;
        }
    }
    EXPECT_FALSE(TkParseSize(nullptr, nullptr));
    testing::internal::CaptureStderr();
    EXPECT_NE(RHPusescript(nullptr, nullptr, "39x10"), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  ": --size 39x10: the screen size is WxH, from 40x10 to 1000x500\n"),
              std::string::npos);
}

TEST(ScriptSize, ResizeLinesChangeTheBoundsOfLaterMouseLines) {
    std::vector<TkScriptEvent> ev;
    bool fNoMouse = false;
    std::string strError;
    TkSize size{80, 25};
    ASSERT_TRUE(TkParseScript("resize 40 10\nclick 39 9\nresize 1000 500\nwheelup 999 499 2\n", "t",
                              ev, fNoMouse, strError, &size))
        << strError;
    ASSERT_EQ(ev.size(), 6u);
    EXPECT_EQ(ev[0].kind, TkScriptEvent::RESIZE);
    EXPECT_EQ(ev[0].x, 40);
    EXPECT_EQ(ev[0].y, 10);
    EXPECT_EQ(ev[1].kind, TkScriptEvent::MOUSE);
    EXPECT_EQ(ev[3].kind, TkScriptEvent::RESIZE);
    EXPECT_EQ(ev[4].x, 999);
    EXPECT_EQ(ev[5].y, 499);
    EXPECT_EQ(size.cCols, 1000);
    EXPECT_EQ(size.cRows, 500);

    // A text that is refused leaves the size as it was; the start size sets the first bounds.
    size = TkSize{120, 40};
    ev.clear();
    EXPECT_FALSE(TkParseScript("resize 60 20\nBogus\n", "t", ev, fNoMouse, strError, &size));
    EXPECT_EQ(size.cCols, 120);
    EXPECT_TRUE(TkParseScript("click 119 39\n", "t", ev, fNoMouse, strError, &size)) << strError;
    EXPECT_FALSE(TkParseScript("click 119 39\n", "t", ev, fNoMouse, strError));   // 80x25

    struct Case {
        const char *pszScript;
        const char *pszError;
    } aCases[] = {
        {"resize 40 10\nclick 40 0\n", "s:2: 'click' needs a column 0-39 and a row 0-9"},
        {"resize 50 12\nrepeat 1 12 3\n",
         "s:2: 'repeat' needs a column 0-49 and a row 0-11 (and a count)"},
        {"resize 39 10\n", "s:1: 'resize' needs a width 40-1000 and a height 10-500"},
        {"resize 40 9\n", "s:1: 'resize' needs a width 40-1000 and a height 10-500"},
        {"resize 1001 500\n", "s:1: 'resize' needs a width 40-1000 and a height 10-500"},
        {"resize 40\n", "s:1: 'resize' needs a width 40-1000 and a height 10-500"},
        {"resize 40 10 2\n", "s:1: 'resize' needs a width 40-1000 and a height 10-500"},
        {"code 246\n",
         "s:1: the resize key comes with a new size: 'resize' with a width and a height"},
    };
    for (const Case &c : aCases) {
        ev.clear();
        EXPECT_FALSE(TkParseScript(c.pszScript, "s", ev, fNoMouse, strError)) << c.pszScript;
        EXPECT_EQ(strError, c.pszError) << c.pszScript;
        EXPECT_TRUE(ev.empty()) << c.pszScript;
    }
}

// Fed events continue from the size the earlier ones left, starting from the script's size.
TEST(ScriptSize, FeedsContinueFromTheSizeLeftBefore) {
    ASSERT_EQ(RHPusescript(nullptr, nullptr, "50x12"), 0);
    EXPECT_EQ(RHPscriptfeed("click 49 11\nresize 45 11\n"), 0);
    testing::internal::CaptureStderr();
    EXPECT_NE(RHPscriptfeed("click 45 0\n"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "<feed>:1: 'click' needs a column 0-44 and a row 0-10\n");
    EXPECT_EQ(RHPscriptfeed("click 44 10\n"), 0);
    ASSERT_EQ(RHPusescript(nullptr, nullptr), 0);   // back to 80x25
    EXPECT_EQ(RHPscriptfeed("click 79 24\n"), 0);
}

TEST(SmallNotice, SaysTheSizesAndHowToGoOn) {
    EXPECT_EQ(
        TkSmallNotice(30, 8),
        "TARVO needs a terminal of at least 40 by 10; this one is 30x8. Enlarge it, or press q "
        "to quit.");
    EXPECT_NE(TkSmallNotice(200, 9).find("; this one is 200x9. "), std::string::npos);
}

TEST(SmallNotice, WrapsAtBlanksToTheWidth) {
    struct Case {
        const char *psz;
        int cWidth;
        std::vector<std::string> lines;
    } aCases[] = {
        {"a bb ccc", 4, {"a bb", "ccc"}},
        {"a bb ccc", 8, {"a bb ccc"}},
        {"a bb ccc", 3, {"a", "bb", "ccc"}},
        {"abcdefgh ij", 3, {"abc", "def", "gh", "ij"}},
        {"  two   blanks ", 20, {"two blanks"}},
        {"", 5, {}},
        {"ab", 0, {"a", "b"}},   // no width: one character a line
    };
    for (const Case &c : aCases)
        EXPECT_EQ(TkWrapText(c.psz, c.cWidth), c.lines) << c.psz << " / " << c.cWidth;
    // The notice at every width below the smallest screen: no line is wider, and the lines
    // joined again give the text (its longest word has 8 characters).
    std::string str = TkSmallNotice(39, 25);
    for (int cWidth = 8; cWidth < 40; cWidth++) {
        std::vector<std::string> lines = TkWrapText(str, cWidth);
        std::string strJoined;
        for (const std::string &strLine : lines) {
            EXPECT_LE((int)strLine.size(), cWidth) << strLine;
            strJoined += (strJoined.empty() ? "" : " ") + strLine;
        }
        EXPECT_EQ(strJoined, str) << cWidth;
    }
}

// A screen file whose dumps change size (a script with `resize` lines) is read dump by dump.
TEST_F(SizedTest, ScreenFilesOfAnySizeParse) {
    Start(45, 12);
    RHPsetpos(h, 44, 11);
    RHPwritech(h, 'z');
    std::string strSmall = TkFormatDump(2, 0, true, 3, 4, false);
    Feed("resize 80 25\n");
    ASSERT_EQ(RHPgetkey(h), RK_RESIZE);
    RHPsetpos(h, 79, 24);
    RHPwritech(h, 'w');
    std::string strDefault = TkFormatDump(1, 0, false, 0, 0, false);
    std::string strFile = strDefault + strSmall + strDefault;
    strFile.replace(strFile.rfind("#screen 1 "), 10, "#screen 3 ");
    std::vector<scenario::Screen> screens;
    std::string strError;
    ASSERT_TRUE(scenario::ParseScreens(strFile, screens, &strError)) << strError;
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[0].cCols, 80);
    EXPECT_EQ(screens[1].cCols, 45);
    EXPECT_EQ(screens[1].cRows, 12);
    EXPECT_EQ(screens[1].Text(44, 11, 1), "z");
    EXPECT_EQ(screens[1].xCursor, 3);
    EXPECT_EQ(screens[2].iNumber, 3);
    EXPECT_EQ(screens[2].cRows, 25);
    EXPECT_EQ(screens[2].Text(79, 24, 1), "w");
    // Read with the small size first, as a script started at 45x12 is.
    screens.clear();
    ASSERT_TRUE(scenario::ParseScreens(strSmall + strDefault, screens, &strError, 45, 12))
        << strError;
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].Text(44, 11, 1), "z");
    EXPECT_EQ(screens[1].cCols, 80);

    // Damage is found at any size, on the line where it is.
    struct Damage {
        std::string strFile;
        std::string strError;
    };
    std::string strShortRow = strSmall;
    strShortRow.erase(
        strShortRow.find('\n', strShortRow.find('\n', strShortRow.find('\n') + 1) + 1) - 1, 1);
    std::string strCut = strSmall.substr(0, strSmall.rfind('\n', strSmall.size() - 2) + 1);
    std::string strBadHex = strSmall;
    strBadHex[strBadHex.rfind('\n', strBadHex.size() - 2) + 1] = 'G';
    const Damage aDamage[] = {
        {strShortRow, "screen file line 3: a row of 44 cells"},
        {strCut, "screen file line 1: dump cut short"},
        {strBadHex, "screen file line 25: not hexadecimal"},
        {strSmall + "#screen 3 beeps=0 cursor=hidden\nabc\n",
         "screen file line 26: dump cut short"},
    };
    for (const Damage &d : aDamage) {
        screens.clear();
        strError.clear();
        EXPECT_FALSE(scenario::ParseScreens(d.strFile, screens, &strError, 45, 12));
        EXPECT_EQ(strError, d.strError);
    }
}

}   // namespace
