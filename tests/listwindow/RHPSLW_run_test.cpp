// Runs of the list window through the script back end: keys, mouse, hooks and results.
#include "slwtest.h"

#include <cstring>

namespace {

struct KeyCase {
    const char *pszWhat;
    int cLines;
    uint32_t lMode;
    const char *pszEvents;
    int16_t iResult;
    int cBeeps;
    int16_t iLineAfter;
};

class SlwKeys : public SlwTest, public ::testing::WithParamInterface<KeyCase> {};

const uint32_t SEL = SLWMODE_SELECT | SLWMODE_CURSORBAR;

TEST_P(SlwKeys, Result)
{
    const KeyCase &c = GetParam();
    FCB *pfcb = NewListField(5, 5, 30, 10);
    std::vector<std::string> v = NumberedLines(c.cLines);
    if (c.cLines > 0)
        v[0] = "the first line, longer than the window is wide";
    ASSERT_EQ(Init(pfcb, v, c.lMode), 0);
    int cDry = TestDryRuns();
    EXPECT_EQ(Run(c.pszEvents), c.iResult) << c.pszWhat;
    EXPECT_EQ(TestDryRuns(), cDry) << c.pszWhat << ": the window did not end by itself";
    EXPECT_EQ(s_cBeeps, c.cBeeps) << c.pszWhat;
    EXPECT_EQ(slw.iCurLine, c.iLineAfter) << c.pszWhat;
    EXPECT_EQ(RHPscriptpending(), 0) << c.pszWhat;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlwKeys,
    ::testing::Values(
        KeyCase{"Enter without lines", 0, SEL, "Enter", 0, 0, 0},
        KeyCase{"Enter on the first line", 5, SEL, "Enter", 1, 0, 0},
        KeyCase{"F3 after Down", 5, SEL, "Down\nF3", 2, 0, 1},
        KeyCase{"Shift-F3 after End", 5, SEL, "End\nShift-F3", 5, 0, 4},
        KeyCase{"Esc", 5, SEL, "Down\nEsc", 0, 0, 1}, KeyCase{"F12", 5, SEL, "F12", 0, 0, 0},
        KeyCase{"right button", 5, SEL, "rpress 50 20", 0, 0, 0},
        KeyCase{"F7 and F8 page", 30, SEL, "F8\nF8\nF7\nEnter", 10, 0, 9},
        KeyCase{"Ctrl-Right and Ctrl-Left", 30, SEL, "Ctrl-Right\nCtrl-Left\nCtrl-Left\nEsc", 0, 1,
                0},
        KeyCase{"Left and Right end", 5, SEL | SLWMODE_LEFTRIGHTEND, "Down\nLeft", 254, 0, 1},
        KeyCase{"Right ends", 5, SEL | SLWMODE_LEFTRIGHTEND, "Right", 255, 0, 0},
        KeyCase{"Left scrolls otherwise", 5, SEL, "Left\nRight\nLeft\nEsc", 0, 1, 0},
        KeyCase{"Enter in a view list does nothing", 5, 0, "Enter\nEsc", 0, 0, 0},
        KeyCase{"ignored keys", 5, SEL, "Tab\nShift-Tab\nShift-F7\nShift-F8\nF1\nEsc", 0, 0, 0},
        KeyCase{"unhandled keys beep", 5, SEL, "\"x\"\nIns\nF2\nAlt-A\nEsc", 0, 4, 0},
        KeyCase{"release ignored", 5, SEL, "release 6 6\nEsc", 0, 0, 0},
        KeyCase{"the most lines a list shows", MAX_LIST_LINES, SEL, "End\nDown\nPgUp\nPgDn\nEnter",
                MAX_LIST_LINES, 1, MAX_LIST_LINES - 1}));

TEST_F(SlwTest, DisplayOnlyReadsNoKey)
{
    FCB *pfcb = NewListField(0, 0, 10, 3);
    ASSERT_EQ(Init(pfcb, {"one", "two"}, SEL | SLWMODE_DISPLAYONLY), 0);
    ASSERT_EQ(RHPscriptfeed("Enter"), 0);
    EXPECT_EQ(RHPslw(hRHP, &slw), 0);
    EXPECT_EQ(RHPscriptpending(), 1);
    EXPECT_EQ(ScreenText(0, 1, 3), "two");
}

TEST_F(SlwTest, ShowFailureIsReported)
{
    FCB *pfcb = NewListField(0, 0, 10, 3);
    ASSERT_EQ(Init(pfcb, {"one"}, SEL | SLWMODE_SHOWFIELD), 0);
    ::testing::internal::CaptureStderr();
    // Without a toolkit instance the field cannot be shown.
    EXPECT_EQ(RHPslw(nullptr, &slw), -2);
    std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(strErr, "pslw: RHPafid returned 4\n");
}

TEST_F(SlwTest, ShowAndUnshowTheField)
{
    FCB *pfcb = NewListField(40, 2, 10, 3);
    pfcb->chFill = '~';
    ASSERT_EQ(Init(pfcb, {"one", "two"}, SEL | SLWMODE_SHOWFIELD | SLWMODE_UNSHOW), 0);
    EXPECT_EQ(Run("Esc"), 0);
    EXPECT_EQ(ScreenText(40, 4, 10), "          ");   // taken off the screen again

    slw.lMode &= ~(uint32_t)SLWMODE_UNSHOW;
    EXPECT_EQ(Run("Esc"), 0);
    EXPECT_EQ(ScreenText(40, 4, 10), "~~~~~~~~~~");
}

TEST_F(SlwTest, KeepPosKeepsThePositionBetweenRuns)
{
    FCB *pfcb = NewListField(0, 0, 10, 5);
    ASSERT_EQ(Init(pfcb, NumberedLines(20), SEL | SLWMODE_KEEPPOS), 0);
    slw.iLastLine = 19;
    EXPECT_EQ(Run("Down\nDown\nDown\nEnter"), 4);
    EXPECT_EQ(slw.iCurRow, 3);
    // the caller moves the cursor itself between runs
    slw.iCurLine = 12;
    slw.iCurRow = 2;
    EXPECT_EQ(Run("Enter"), 13);
    EXPECT_EQ(ScreenText(0, 2, 7), "line 12");
    EXPECT_EQ(ScreenColors(0, 2, 10), "CCCCCCCCCC");
    EXPECT_EQ(ScreenText(0, 0, 7), "line 10");

    // without it every run starts on the top row of the line the caller set
    slw.lMode &= ~(uint32_t)SLWMODE_KEEPPOS;
    slw.iCurLine = 7;
    EXPECT_EQ(Run("Down\nEnter"), 9);
    EXPECT_EQ(slw.iCurRow, 1);
    EXPECT_EQ(ScreenText(0, 0, 7), "line 07");
}

TEST_F(SlwTest, MouseMaskAndCursorComeBack)
{
    FCB *pfcb = NewListField(0, 0, 10, 5);
    ASSERT_EQ(Init(pfcb, NumberedLines(3), SEL), 0);
    RHPshowcursor(hRHP, 33, 4);
    uint16_t usMask = RHPmousemask(hRHP);
    ASSERT_NE(usMask, 0);
    // the middle button is not reported while the window runs
    EXPECT_EQ(Run("middle 1 1\nEsc"), 0);
    EXPECT_EQ(s_cBeeps, 0);
    EXPECT_EQ(RHPmousemask(hRHP), usMask);
    int16_t x = 0, y = 0;
    EXPECT_EQ(RHPcursor(&x, &y), 1);
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 4);
    RHPhidecursor(hRHP);
}

TEST_F(SlwTest, DefaultBeepIsTheToolkits)
{
    FCB *pfcb = NewListField(0, 0, 10, 5);
    ASSERT_EQ(Init(pfcb, NumberedLines(3), SEL), 0);
    SlwSetBeep(nullptr);
    uint32_t cBefore = RHPbeepcount();
    EXPECT_EQ(Run("Up\nEsc"), 0);
    EXPECT_EQ(RHPbeepcount(), cBefore + 1);
}

// The window hook.
int s_cHookCalls = 0;
uint16_t s_usHookKey = 0;
uint16_t s_usHookResult = 0;
int16_t s_xHook = 0, s_yHook = 0;

uint16_t Hook(HRHP hRHP, SLW *pslw)
{
    s_cHookCalls++;
    s_usHookKey = pslw->usKey;
    RHPmousepos(hRHP, &s_xHook, &s_yHook);
    return s_usHookResult;
}

class SlwHook : public SlwTest {
protected:
    void SetUp() override
    {
        SlwTest::SetUp();
        s_cHookCalls = 0;
        s_usHookKey = 0;
        s_usHookResult = 0;
    }
};

TEST_F(SlwHook, UnhandledKeysGoToTheHook)
{
    FCB *pfcb = NewListField(10, 10, 10, 5);
    ASSERT_EQ(Init(pfcb, NumberedLines(3), SEL), 0);
    slw.pfnHook = Hook;
    EXPECT_EQ(Run("\"q\"\nDown\nEsc"), 0);
    EXPECT_EQ(s_cHookCalls, 1);
    EXPECT_EQ(s_usHookKey, RK_CHAR('q'));
    EXPECT_EQ(s_cBeeps, 0);
    EXPECT_EQ(slw.iCurLine, 1);   // the window went on after the hook

    for (uint16_t usEnd : {(uint16_t)SLWHOOK_END, (uint16_t)SLWHOOK_END2}) {
        s_usHookResult = usEnd;
        EXPECT_EQ(Run("Del\nEnter"), 0);
        EXPECT_EQ(RHPscriptpending(), 1);
        RHPgetkey(hRHP);
    }
}

TEST_F(SlwHook, PressesOutsideTheField)
{
    FCB *pfcb = NewListField(10, 10, 10, 5);
    ASSERT_EQ(Init(pfcb, NumberedLines(3), SEL), 0);
    // without a hook a press outside beeps and a move does nothing
    EXPECT_EQ(Run("press 2 2\ndrag 3 3\nrepeat 3 3\nrelease 3 3\nEsc"), 0);
    EXPECT_EQ(s_cBeeps, 2);

    slw.pfnHook = Hook;
    s_cBeeps = 0;
    EXPECT_EQ(Run("press 20 12\nrelease 20 12\ndrag 1 1\nEsc"), 0);
    EXPECT_EQ(s_cHookCalls, 1);
    EXPECT_EQ(s_usHookKey, RK_MOUSE_LEFT);
    EXPECT_EQ(s_xHook, 20);
    EXPECT_EQ(s_yHook, 12);
    EXPECT_EQ(s_cBeeps, 0);

    s_usHookResult = SLWHOOK_END;
    EXPECT_EQ(Run("press 0 0\nEnter"), 0);
    EXPECT_EQ(RHPscriptpending(), 1);
    RHPgetkey(hRHP);
}

TEST_F(SlwHook, CommandBitEndsTheWindowWithACommandPending)
{
    FCB *pfcb = NewListField(10, 10, 10, 5);
    ASSERT_EQ(Init(pfcb, NumberedLines(3), SEL), 0);
    slw.pfnHook = Hook;
    // An unhandled key with the bit: the window ends at once, its cursor where it was.
    s_usHookResult = SLWHOOK_COMMAND;
    EXPECT_EQ(Run("Down\n\"q\"\nDown\nEsc"), SLWRES_COMMAND);
    EXPECT_EQ(s_cHookCalls, 1);
    EXPECT_EQ(slw.iCurLine, 1);
    EXPECT_EQ(RHPscriptpending(), 2);
    while (RHPscriptpending() > 0)
        RHPgetkey(hRHP);
    // The bit wins over the end bits; the end bits alone still give 0.
    s_usHookResult = SLWHOOK_COMMAND | SLWHOOK_END;
    EXPECT_EQ(Run("\"q\"\nEsc"), SLWRES_COMMAND);
    RHPgetkey(hRHP);
    s_usHookResult = SLWHOOK_END;
    EXPECT_EQ(Run("\"q\"\nEnter"), SLWRES_NONE);
    RHPgetkey(hRHP);
    // Without SLWMODE_HOOKFIRST the used-up bit means nothing: the key is only offered when
    // the window has no use for it, and handled keys never reach the hook.
    s_cHookCalls = 0;
    s_usHookResult = SLWHOOK_TAKEN;
    EXPECT_EQ(Run("Down\nEnter"), 3);
    EXPECT_EQ(s_cHookCalls, 0);
}

// A window whose hook sees every event first: the hook decides, and the window handles
// what the hook leaves to it. This hook always leaves Esc to the window, so that a run ends.
uint16_t HookLeavingEsc(HRHP hRHP, SLW *pslw)
{
    uint16_t usResult = Hook(hRHP, pslw);
    return pslw->usKey == RK_ESC ? 0 : usResult;
}

struct HookFirstCase {
    const char *pszWhat;
    uint16_t usResult;   // what the hook gives for every event
    const char *pszEvents;
    int16_t iResult;   // of RHPslw
    int cHookCalls;
    int16_t iCurLine;
    int cBeeps;
    int cLeft;   // events left unread
};

class SlwHookFirst : public SlwHook, public ::testing::WithParamInterface<HookFirstCase> {};

TEST_P(SlwHookFirst, TheHookSeesEveryEventBeforeTheWindow)
{
    const HookFirstCase &c = GetParam();
    FCB *pfcb = NewListField(10, 10, 10, 5);
    ASSERT_EQ(Init(pfcb, NumberedLines(4), SEL | SLWMODE_HOOKFIRST), 0);
    slw.pfnHook = HookLeavingEsc;
    s_usHookResult = c.usResult;
    EXPECT_EQ(Run(c.pszEvents), c.iResult) << c.pszWhat;
    EXPECT_EQ(s_cHookCalls, c.cHookCalls) << c.pszWhat;
    EXPECT_EQ(slw.iCurLine, c.iCurLine) << c.pszWhat;
    EXPECT_EQ(s_cBeeps, c.cBeeps) << c.pszWhat;
    EXPECT_EQ(RHPscriptpending(), c.cLeft) << c.pszWhat;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlwHookFirst,
    ::testing::Values(
        // Declined: the window moves, chooses and ends as it would without a hook.
        HookFirstCase{"declined", 0, "Down\nDown\nEnter", 3, 3, 2, 0, 0},
        // An unhandled key declined by the hook beeps, and the hook is not asked again.
        HookFirstCase{"declined_unhandled", 0, "\"q\"\nEsc", SLWRES_NONE, 2, 0, 1, 0},
        // Used up: the keys the window knows (Down, Enter) do nothing there.
        HookFirstCase{"taken", SLWHOOK_TAKEN, "Down\nEnter\nEsc", SLWRES_NONE, 3, 0, 0, 0},
        // The command bit ends the window on the first event, the keys after it unread.
        HookFirstCase{"command", SLWHOOK_COMMAND, "Down\nDown\nEnter", SLWRES_COMMAND, 1, 0, 0, 2},
        HookFirstCase{"end", SLWHOOK_END, "Down\nEnter", SLWRES_NONE, 1, 0, 0, 1},
        // A press on a line reaches the hook first too.
        HookFirstCase{"press_command", SLWHOOK_COMMAND, "press 12 12\nEnter", SLWRES_COMMAND, 1, 0,
                      0, 1}),
    [](const ::testing::TestParamInfo<HookFirstCase> &info) {
        return std::string(info.param.pszWhat);
    });

// Hot letters.
struct HotCase {
    const char *pszWhat;
    uint8_t bFlags1;
    int16_t iStart;
    const char *pszEvents;
    int16_t iResult;
    int cBeeps;
    int16_t iLineAfter;
};

class SlwHot : public SlwTest, public ::testing::WithParamInterface<HotCase> {};

TEST_P(SlwHot, Letters)
{
    const HotCase &c = GetParam();
    FCB *pfcb = NewListField(30, 10, 12, 3, c.bFlags1);
    std::vector<std::string> v = {"Open", "Save", "save As", "\x82l\x82ment \x90", "eXit"};
    ASSERT_EQ(Init(pfcb, v, SEL | SLWMODE_HOTLETTERS | SLWMODE_VSCROLL), 0);
    Show();
    for (int16_t i = 0; i < c.iStart; i++)
        LineDown(hRHP, &slw, 1);
    slw.lMode |= SLWMODE_KEEPPOS;
    EXPECT_EQ(Run(c.pszEvents), c.iResult) << c.pszWhat;
    EXPECT_EQ(s_cBeeps, c.cBeeps) << c.pszWhat;
    EXPECT_EQ(slw.iCurLine, c.iLineAfter) << c.pszWhat;
}

INSTANTIATE_TEST_SUITE_P(Cases, SlwHot,
                         ::testing::Values(HotCase{"lower case chooses", 0, 0, "\"x\"", 5, 0, 4},
                                           HotCase{"upper case chooses", 0, 0, "\"X\"", 5, 0, 4},
                                           HotCase{"the first line with the letter", 0, 4, "\"s\"",
                                                   2, 0, 1},
                                           HotCase{"national pair", 0, 0, "\"\\x82\"", 4, 0, 3},
                                           HotCase{"no line has it", 0, 0, "\"z\"\nEsc", 0, 1, 0},
                                           HotCase{"move-only: moves, then unhandled", FF1_MOVEONLY,
                                                   0, "\"a\"\nEsc", 0, 1, 2},
                                           HotCase{"move-only: the current line chooses",
                                                   FF1_MOVEONLY, 0, "\"a\"\n\"a\"", 3, 1, 2}));

// The mouse on lines: field at (10,5), 12 wide, 6 rows, no bars.
struct LineClickCase {
    const char *pszWhat;
    uint8_t bFlags1;
    int cLines;
    const char *pszEvents;
    int16_t iResult;
    int cBeeps;
    int16_t iLineAfter;
};

class SlwLineClicks : public SlwTest, public ::testing::WithParamInterface<LineClickCase> {};

TEST_P(SlwLineClicks, Result)
{
    const LineClickCase &c = GetParam();
    FCB *pfcb = NewListField(10, 5, 12, 6, c.bFlags1);
    ASSERT_EQ(Init(pfcb, NumberedLines(c.cLines), SEL), 0);
    int cDry = TestDryRuns();
    EXPECT_EQ(Run(c.pszEvents), c.iResult) << c.pszWhat;
    EXPECT_EQ(TestDryRuns(), cDry) << c.pszWhat;
    EXPECT_EQ(s_cBeeps, c.cBeeps) << c.pszWhat;
    EXPECT_EQ(slw.iCurLine, c.iLineAfter) << c.pszWhat;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlwLineClicks,
    ::testing::Values(
        LineClickCase{"move-only: a press on another line moves", FF1_MOVEONLY, 10,
                      "press 12 8\nrelease 12 8\nEsc", 0, 0, 3},
        LineClickCase{"move-only: a second press chooses", FF1_MOVEONLY, 10,
                      "click 12 8\nclick 12 8", 4, 0, 3},
        LineClickCase{"a press on another line chooses at once", 0, 10, "click 20 9", 5, 0, 4},
        LineClickCase{"a press on the current line chooses", 0, 10, "click 10 5", 1, 0, 0},
        LineClickCase{"below the last line of a short list", 0, 3, "click 12 9\nEsc", 0, 1, 0},
        LineClickCase{"a drag moves without choosing", 0, 10,
                      "drag 12 6\ndrag 12 10\ndrag 12 9\nrelease 12 9\nEsc", 0, 0, 4},
        LineClickCase{"a repeat on a line does nothing", 0, 10, "repeat 12 9 3\nEsc", 0, 0, 0}));

// Scroll bars with the mouse: field at (0,0), 20 wide, 10 high, both bars; 9 data rows,
// text width 19. The vertical bar is column 19, rows 0 to 8; the horizontal one row 9,
// columns 0 to 18.
class SlwBarClicks : public SlwTest {
protected:
    void SetUp() override
    {
        SlwTest::SetUp();
        FCB *pfcb = NewListField(0, 0, 20, 10);
        std::vector<std::string> v = NumberedLines(100);
        v[0] = std::string(60, '=');
        ASSERT_EQ(Init(pfcb, v, SLWMODE_SHOWFIELD | SLWMODE_HSCROLL | SLWMODE_VSCROLL), 0);
    }
};

TEST_F(SlwBarClicks, HeldDownArrowRepeatsAndBeepsAtTheEnd)
{
    // view list of 100 lines in 9 rows: iLastLine 91
    EXPECT_EQ(Run("press 19 8\nrepeat 19 8 89\nrelease 19 8\nEsc"), 0);
    EXPECT_EQ(slw.iCurLine, 90);
    EXPECT_EQ(s_cBeeps, 0);
    slw.lMode |= SLWMODE_KEEPPOS;
    EXPECT_EQ(Run("press 19 8\nrepeat 19 8 3\nrelease 19 8\nEsc"), 0);
    EXPECT_EQ(slw.iCurLine, 91);
    EXPECT_EQ(s_cBeeps, 3);
}

TEST_F(SlwBarClicks, RepeatGap)
{
    slw.ulRepeatGap = 5;
    // the first repeat after another event always counts; then only those 5/100 s apart
    EXPECT_EQ(Run("press 19 8\nrepeat 19 8\nwait 2\nrepeat 19 8\nwait 3\nrepeat 19 8\n"
                  "wait 4\nrepeat 19 8\nrelease 19 8\nEsc"),
              0);
    EXPECT_EQ(slw.iCurLine, 3);
    slw.lMode |= SLWMODE_KEEPPOS;
    slw.ulRepeatGap = 0;
    EXPECT_EQ(Run("press 19 0\nrepeat 19 0 2\nrelease 19 0\nEsc"), 0);
    EXPECT_EQ(slw.iCurLine, 0);
}

TEST_F(SlwBarClicks, ArrowsOfBothBars)
{
    EXPECT_EQ(Run("click 19 8\nclick 19 8\nclick 19 0\nclick 18 9\nclick 18 9\nclick 0 9\n"
                  "click 0 9\nclick 0 9\nEsc"),
              0);
    EXPECT_EQ(slw.iCurLine, 1);
    EXPECT_EQ(slw.iLeftCol, 0);
    EXPECT_EQ(s_cBeeps, 1);
}

TEST_F(SlwBarClicks, VerticalTrack)
{
    // inner 7: thumb 9 x 7 / 100 -> 1, before 0, after 6
    EXPECT_EQ(Run("click 19 7\nEsc"), 0);   // last track cell: to the end
    EXPECT_EQ(slw.iCurLine, 91);
    slw.lMode |= SLWMODE_KEEPPOS;
    EXPECT_EQ(Run("click 19 1\nEsc"), 0);   // first track cell: to the top
    EXPECT_EQ(slw.iCurLine, 0);
    // below the thumb: down until the thumb covers the cell
    EXPECT_EQ(Run("click 19 4\nEsc"), 0);
    ComputeEmptyRows(&slw);
    ComputeVThumb(&slw);
    EXPECT_EQ(slw.cVBefore, 3);
    EXPECT_EQ(slw.iCurLine, 43);   // the first line with before 3: 43 x 7 / 100 = 3
    // above the thumb: up until the thumb covers the cell
    EXPECT_EQ(Run("click 19 3\nEsc"), 0);
    EXPECT_EQ(slw.iCurLine, 42);   // 42 x 7 / 100 = 2: the thumb on cell 3
    EXPECT_EQ(s_cBeeps, 0);
}

TEST_F(SlwBarClicks, TrackCellsBelowTheThumbWhileDragging)
{
    // the thumb is cell 1; dragging down the track pages down cell by cell
    EXPECT_EQ(Run("press 19 1\ndrag 19 2\ndrag 19 3\nrelease 19 3\nEsc"), 0);
    EXPECT_EQ(slw.iCurLine, 29);   // 15 (before 1) then 29 (before 2)
    EXPECT_EQ(s_cBeeps, 0);
}

TEST_F(SlwTest, DraggingTheThumb)
{
    // 20 lines in 9 rows, inner 7: thumb 9 x 7 / 20 = 3 cells, before 0, after 4
    FCB *pfcb = NewListField(0, 0, 20, 10);
    std::vector<std::string> v = NumberedLines(20);
    v[0] = std::string(60, '=');
    ASSERT_EQ(Init(pfcb, v, SLWMODE_HSCROLL | SLWMODE_VSCROLL), 0);
    // press on thumb cell 2, drag to cell 3: down until the thumb has moved one cell;
    // the drag began on the track, so a move onto the down arrow is ignored
    EXPECT_EQ(Run("press 19 2\ndrag 19 3\ndrag 19 3\ndrag 19 8\nEsc"), 0);
    EXPECT_EQ(slw.iCurLine, 3);   // 3 x 7 / 20 = 1
    slw.lMode |= SLWMODE_KEEPPOS;
    // back up one cell; after the release a move onto the up arrow scrolls again
    EXPECT_EQ(Run("press 19 3\ndrag 19 2\nrelease 19 2\ndrag 19 0\nEsc"), 0);
    EXPECT_EQ(slw.iCurLine, 1);   // 2 (before 0), then the arrow
    EXPECT_EQ(s_cBeeps, 0);
}

TEST_F(SlwBarClicks, HorizontalTrack)
{
    // widest 60, track 19, inner 17: thumb 19 x 17 / 60 = 5, before 0, after 12
    EXPECT_EQ(Run("click 17 9\nEsc"), 0);   // last cell: fully right
    EXPECT_EQ(slw.iLeftCol, 41);
    slw.lMode |= SLWMODE_KEEPPOS;
    EXPECT_EQ(Run("click 1 9\nEsc"), 0);
    EXPECT_EQ(slw.iLeftCol, 0);
    EXPECT_EQ(Run("press 3 9\ndrag 4 9\nrelease 4 9\nEsc"), 0);   // on the thumb
    EXPECT_EQ(slw.iLeftCol, 4);                                   // 4 x 17 / 60 = 1
    EXPECT_EQ(s_cBeeps, 0);
}

TEST_F(SlwBarClicks, InsideOnNothingBeeps)
{
    // the corner cell, and a press in the text of a view list
    EXPECT_EQ(Run("click 19 9\nclick 5 5\ndrag 5 6\nEsc"), 0);
    EXPECT_EQ(s_cBeeps, 2);
}

// A list window run with keys and the mouse, its screen checked row by row.
TEST_F(SlwTest, ScriptedRunScreen)
{
    FCB *pfcb = NewListField(20, 4, 16, 6);
    pfcb->chFill = '.';
    std::vector<std::string> v = NumberedLines(12);
    v[5] = "line 05 is a longer one";
    ASSERT_EQ(Init(pfcb, v, SEL | SLWMODE_SHOWFIELD | SLWMODE_VSCROLL | SLWMODE_HSCROLL), 0);
    // 5 data rows, text width 15. Down twice (line 2 on row 2), PgDn (line 6, lines 4 to 8
    // shown), the down arrow (line 7 on row 3), the right arrow twice, a drag to row 2.
    EXPECT_EQ(Run("Down\nDown\nPgDn\nclick 35 8\nclick 34 9\nclick 34 9\ndrag 25 6\nEsc"), 0);
    EXPECT_EQ(slw.iCurLine, 6);
    EXPECT_EQ(slw.iCurRow, 2);
    EXPECT_EQ(slw.iLeftCol, 2);
    const char *apszText[] = {"ne 04..........", "ne 05 is a long", "ne 06..........",
                              "ne 07..........", "ne 08.........."};
    const char *apszColor[] = {"...............", "...............", "CCCCCCCCCCCCCCC",
                               "...............", "..............."};
    for (int r = 0; r < 5; r++) {
        EXPECT_EQ(ScreenText(20, (int16_t)(4 + r), 15), apszText[r]) << "row " << r;
        EXPECT_EQ(ScreenColors(20, (int16_t)(4 + r), 15), apszColor[r]) << "row " << r;
    }
    ComputeEmptyRows(&slw);
    ComputeVThumb(&slw);
    ComputeHThumb(&slw);
    EXPECT_EQ(ScreenTextDown(35, 4, 5), ReferenceBar(1, slw.cVBefore, slw.cVThumb, slw.cVAfter, 0));
    EXPECT_EQ(ScreenColorsDown(35, 4, 5), "SSSSS");
    EXPECT_EQ(ScreenText(20, 9, 16), ReferenceBar(0, slw.cHBefore, slw.cHThumb, slw.cHAfter, 1));
    EXPECT_EQ(ScreenColors(20, 9, 16), "SSSSSSSSSSSSSSSS");
    EXPECT_EQ(s_cBeeps, 0);
}

}   // namespace

namespace {

SLW *s_pslwMoved = nullptr;

// An application key hook that scrolls the window itself and hands on a key the window
// ignores.
int16_t ScrollingKeyHook(HRHP, RHPEVENT *pev)
{
    if (pev->usKey == RK_CHAR('j')) {
        s_pslwMoved->iCurLine = (int16_t)(s_pslwMoved->iCurLine + 5);
        pev->usKey = RK_TAB;
    }
    return 0;
}

TEST_F(SlwTest, ChangesMadeByTheKeyHookAreShown)
{
    FCB *pfcb = NewListField(0, 0, 10, 4);
    ASSERT_EQ(Init(pfcb, NumberedLines(20), 0), 0);
    s_pslwMoved = &slw;
    RHPsetkeyhook(hRHP, ScrollingKeyHook);
    EXPECT_EQ(Run("\"j\"\nEsc"), 0);
    RHPsetkeyhook(hRHP, nullptr);
    EXPECT_EQ(slw.iCurLine, 5);
    EXPECT_EQ(ScreenText(0, 0, 7), "line 05");
    EXPECT_EQ(ScreenText(0, 3, 7), "line 08");
    EXPECT_EQ(s_cBeeps, 0);
}

}   // namespace
