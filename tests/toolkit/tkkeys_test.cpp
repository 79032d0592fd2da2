// Key reading with the hooks, the mouse state, function-key rows and the script syntax.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario.h"
#include "tkfixture.h"
#include "tkscript.h"

namespace {

// Scripted events go in through Feed and come out one at a time through RHPgetkey, and the tests
// compare each code with the position, clock or cursor state left by that read. Events are used up
// in order, so what a test feeds must be there before it reads; once they run out, the fixture's
// callback supplies Esc. Hooks, masks and button rows belong to the instance and act on the reads
// made after they are set. The last groups need no instance for name lookup and parsing, which
// they call directly, comparing error texts word for word.
class KeysTest : public ToolkitTest {};

int16_t DropAReplaceB(HRHP, RHPEVENT *pev) {
    if (pev->usKey == RK_CHAR('a')) return 1;
    if (pev->usKey == RK_CHAR('b')) pev->usKey = RK_CHAR('c');
    return 0;
}

TEST_F(KeysTest, HookDropsAndReplacesKeys) {
    RHPsetkeyhook(h, DropAReplaceB);
    // Four events give three results: the first read swallows 'a', goes on to 'b' and returns it
    // as 'c'; 'd' and Enter pass unchanged.
    Feed("\"abd\"\nEnter\n");
    EXPECT_EQ(RHPgetkey(h), RK_CHAR('c'));
    EXPECT_EQ(RHPgetkey(h), RK_CHAR('d'));
    EXPECT_EQ(RHPgetkey(h), RK_ENTER);
    EXPECT_EQ(RHPgetkey(h), RK_ESC);   // the events have run out
}

// A hook that makes Enter keypad Enter while a dialog is open, as the viewer's does.
bool fDialogOpen = false;
int16_t EnterOfTheDialog(HRHP, RHPEVENT *pev) {
    if (fDialogOpen && pev->usKey == RK_ENTER) pev->usKey = RK_KP_ENTER;
    return 0;
}

// A key read ahead and given back goes back as it was typed: read after the dialog has
// closed, the Enter is Enter. A key the reader gives back changed, or unchanged by the hook,
// comes back as given.
TEST_F(KeysTest, AKeyGivenBackIsReadAgainAsItWasTyped) {
    RHPsetkeyhook(h, EnterOfTheDialog);
    Feed("Enter\nEnter\nEnter\nTab\n");
    fDialogOpen = true;
    EXPECT_EQ(RHPgetkey(h), RK_KP_ENTER);
    RHPungetkey(h, RK_KP_ENTER);
    fDialogOpen = false;
    EXPECT_EQ(RHPgetkey(h), RK_ENTER);
    fDialogOpen = true;
    EXPECT_EQ(RHPgetkey(h), RK_KP_ENTER);   // the next one, typed while the dialog is open
    RHPungetkey(h, RK_KP_ENTER);
    EXPECT_EQ(RHPgetkey(h), RK_KP_ENTER);   // still open: the hook makes it so again
    EXPECT_EQ(RHPgetkey(h), RK_KP_ENTER);
    RHPungetkey(h, RK_CHAR('x'));   // another key than the one read
    fDialogOpen = false;
    EXPECT_EQ(RHPgetkey(h), RK_CHAR('x'));
    EXPECT_EQ(RHPgetkey(h), RK_TAB);
    RHPungetkey(h, RK_TAB);
    EXPECT_EQ(RHPgetkey(h), RK_TAB);
}

// The whole event goes to the hook and to the reader: a press with its cell, a key without
// one, a new size with the size; the place is that of the event, not of the last mouse event.
RHPEVENT evHooked;
int16_t KeepTheEvent(HRHP, RHPEVENT *pev) {
    evHooked = *pev;
    return 0;
}

TEST_F(KeysTest, TheHookAndTheReaderGetTheWholeEvent) {
    RHPsetkeyhook(h, KeepTheEvent);
    Feed("press 7 3\nDown\nresize 100 30\n");
    struct {
        uint16_t usKey;
        int16_t x, y;
        uint8_t fMouse;
    } const expect[] = {{RK_MOUSE_LEFT, 7, 3, 1}, {RK_DOWN, 0, 0, 0}, {RK_RESIZE, 100, 30, 0}};
    for (const auto &e : expect) {
        RHPEVENT ev;
        RHPgetevent(h, &ev);
        for (const RHPEVENT &got : {ev, evHooked}) {
            EXPECT_EQ(got.usKey, e.usKey);
            EXPECT_EQ(got.x, e.x) << e.usKey;
            EXPECT_EQ(got.y, e.y) << e.usKey;
            EXPECT_EQ(got.fMouse, e.fMouse) << e.usKey;
        }
    }
}

// The application's pointer reaches the key hook through the instance it is handed.
int16_t CountThroughAppData(HRHP hRHP, RHPEVENT *) {
    ++*static_cast<int *>(RHPappdata(hRHP));
    return 0;
}

TEST_F(KeysTest, AppDataIsKeptWithTheInstanceAndGoneWithIt) {
    EXPECT_EQ(RHPappdata(h), nullptr);   // null from RHPinit
    int cKeys = 0;
    RHPsetappdata(h, &cKeys);
    RHPsetkeyhook(h, CountThroughAppData);
    Feed("Down\nUp\n");
    RHPgetkey(h);
    RHPgetkey(h);
    EXPECT_EQ(cKeys, 2);
    EXPECT_EQ(RHPappdata(nullptr), nullptr);
    RHPsetappdata(nullptr, &cKeys);   // no instance: nothing happens
    // A new instance starts without it.
    RHPterm(h);
    h = RHPinit(RHPOPT_CELLMAP, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(RHPappdata(h), nullptr);
}

TEST_F(KeysTest, CursorHiddenFlagHidesTheCursorWhileKeysAreRead) {
    Feed("Tab\nTab\n");
    RHPshowcursor(h, 5, 5);
    EXPECT_EQ(RHPgetkey(h), RK_TAB);
    EXPECT_EQ(RHPcursor(nullptr, nullptr), 1);
    // The flag is kept as 0 or 1: 7 goes in and 1 reads back.
    RHPsetcursorhidden(h, 7);
    EXPECT_EQ(RHPgetcursorhidden(h), 1);
    // The cursor is looked at only after another read, because the flag takes effect while keys
    // are read, not when it is set.
    EXPECT_EQ(RHPgetkey(h), RK_TAB);
    EXPECT_EQ(RHPcursor(nullptr, nullptr), 0);
}

TEST_F(KeysTest, MouseEventsCarryPositionAndClock) {
    ASSERT_EQ(RHPmousemask(h), RMM_ALL);
    Feed("wait 30\nclick 12 7\nwait 25\nrepeat 3 4 2\ndrag 5 6\nrclick 79 24\nmiddle 0 0\n");
    struct Want {
        uint16_t usKey;
        int16_t x, y;
        uint32_t ulTime;
    } aWant[] = {
        {RK_MOUSE_LEFT, 12, 7, 30},     {RK_MOUSE_RELEASE, 12, 7, 30}, {RK_MOUSE_REPEAT, 3, 4, 55},
        {RK_MOUSE_REPEAT, 3, 4, 55},    {RK_MOUSE_DRAG, 5, 6, 55},     {RK_MOUSE_RIGHT, 79, 24, 55},
        {RK_MOUSE_RELEASE, 79, 24, 55}, {RK_MOUSE_MIDDLE, 0, 0, 55},   {RK_MOUSE_RELEASE, 0, 0, 55},
    };
    for (const Want &w : aWant) {
        EXPECT_EQ(RHPgetkey(h), w.usKey);
        int16_t x, y;
        RHPmousepos(h, &x, &y);
        EXPECT_EQ(x, w.x);
        EXPECT_EQ(y, w.y);
        EXPECT_EQ(RHPmousetime(h), w.ulTime);
    }
}

// Every event carries the clock at which it came, keys as well as the mouse; the mouse's own
// time stays with the last mouse event.
TEST_F(KeysTest, KeysCarryTheClockToo) {
    Feed("Tab\nwait 40\n\"a\"\nclick 3 3\nwait 75\nEnter\n");
    struct Want {
        uint16_t usKey;
        uint32_t ulKeyTime, ulMouseTime;
    } aWant[] = {
        {RK_TAB, 0, 0},          {RK_CHAR('a'), 40, 0},
        {RK_MOUSE_LEFT, 40, 40}, {RK_MOUSE_RELEASE, 40, 40},
        {RK_ENTER, 115, 40},
    };
    for (const Want &w : aWant) {
        EXPECT_EQ(RHPgetkey(h), w.usKey);
        EXPECT_EQ(RHPkeytime(h), w.ulKeyTime) << w.usKey;
        EXPECT_EQ(RHPmousetime(h), w.ulMouseTime) << w.usKey;
    }
    EXPECT_EQ(RHPkeytime(nullptr), 0u);
}

TEST_F(KeysTest, MouseMaskChoosesTheEventsDelivered) {
    RHPsetmousemask(h, RMM_LEFT | RMM_RIGHT);
    // The releases that belong to the two clicks are outside the mask as well, so six events
    // shrink to three: left press, right press, Enter.
    Feed("click 1 1\nrclick 2 2\ndrag 3 3\nEnter\n");
    EXPECT_EQ(RHPgetkey(h), RK_MOUSE_LEFT);
    EXPECT_EQ(RHPgetkey(h), RK_MOUSE_RIGHT);
    EXPECT_EQ(RHPgetkey(h), RK_ENTER);
    EXPECT_EQ(RHPmousemask(h), RMM_LEFT | RMM_RIGHT);
}

// Sets up by hand instead of through the fixture, so that nomouse is already fed when RHPinit
// makes the instance.
TEST(NoMouse, ScriptWithoutMouseReportsNone) {
    ASSERT_EQ(RHPusescript(nullptr, nullptr), 0);
    ASSERT_EQ(RHPscriptfeed("nomouse\nclick 1 1\nTab\n"), 0);
    RHPsetscriptend(EndWithEsc);
    HRHP h = RHPinit(0, nullptr);
    EXPECT_EQ(RHPmousemask(h), 0);
    RHPsetmousemask(h, RMM_ALL);
    EXPECT_EQ(RHPmousemask(h), 0);
    EXPECT_EQ(RHPgetkey(h), RK_TAB);   // the click is dropped
    RHPterm(h);
    // The end callback is not tied to an instance, so RHPterm is followed by taking it out
    // explicitly, as the fixture does.
    RHPsetscriptend(nullptr);
}

// Entry i of the button and key arrays and bit i of usMask go together: mask 2 shows only
// [Cancel], whose click reads as Esc, and mask 3 shows both. On row 14, [Ok] covers columns 16 to
// 19 and [Cancel] 23 to 30.
class FkaTest : public ToolkitTest {
protected:
    FKA fka{};
    // These point into the fixture's deque, whose push_back leaves existing elements in place, so
    // later calls of Add do not invalidate them.
    FCB *pOk = nullptr, *pCancel = nullptr, *pRow = nullptr;
    void SetUp() override {
        ToolkitTest::SetUp();
        pOk = Add(MakeField("OK", 16, 14, 4, 1, 2, FK_BUTTON, 62, "[Ok]"));
        pCancel = Add(MakeField("CNCL", 23, 14, 8, 1, 2, FK_BUTTON, 62, "[Cancel]"));
        pRow = Add(MakeField("ZAPTK", 15, 14, 50, 1, 3, FK_BUTTONROW, 199));
        fka.pfcbRow = pRow;
        fka.apfcbButton[0] = pOk;
        fka.apfcbButton[1] = pCancel;
        fka.ausKey[0] = RK_KP_ENTER;
        fka.ausKey[1] = RK_ESC;
    }
};

TEST_F(FkaTest, ButtonsOfTheMaskAreDrawnAndAnswerClicks) {
    fka.usMask = 2;
    ASSERT_EQ(RHPfkaapply(h, &fka), 0);
    EXPECT_EQ(fka.fActive, 1);
    EXPECT_EQ(Cells(15, 14, 17), "        [Cancel] ");
    EXPECT_EQ(Attr(23, 14), 0x9F);
    EXPECT_EQ(Attr(16, 14), 0xF1);
    Feed("click 25 14\nclick 17 14\nclick 30 14\nclick 31 14\n");
    EXPECT_EQ(RHPgetkey(h), RK_ESC);
    EXPECT_EQ(RHPkeyfromfka(h), 1);
    EXPECT_EQ(RHPgetkey(h), RK_MOUSE_RELEASE);
    EXPECT_EQ(RHPkeyfromfka(h), 0);
    EXPECT_EQ(RHPgetkey(h), RK_MOUSE_LEFT);   // [Ok] is not in the mask
    EXPECT_EQ(RHPgetkey(h), RK_MOUSE_RELEASE);
    EXPECT_EQ(RHPgetkey(h), RK_ESC);   // the last cell of [Cancel]
    EXPECT_EQ(RHPgetkey(h), RK_MOUSE_RELEASE);
    EXPECT_EQ(RHPgetkey(h), RK_MOUSE_LEFT);   // just past it
}

TEST_F(FkaTest, MaskZeroRemovesTheButtons) {
    fka.usMask = 3;
    ASSERT_EQ(RHPfkaapply(h, &fka), 0);
    EXPECT_EQ(Cells(16, 14, 4), "[Ok]");
    fka.usMask = 0;
    ASSERT_EQ(RHPfkaapply(h, &fka), 0);
    EXPECT_EQ(fka.fActive, 0);
    // Twenty cells from column 15 reach column 34, so both buttons must be gone.
    EXPECT_EQ(Cells(15, 14, 20), std::string(20, ' '));
    Feed("click 17 14\n");
    EXPECT_EQ(RHPgetkey(h), RK_MOUSE_LEFT);
}

TEST_F(FkaTest, TheLatestAssignmentIsTheLiveOne) {
    fka.usMask = 3;
    ASSERT_EQ(RHPfkaapply(h, &fka), 0);
    FKA fkaInner{};
    fkaInner.pfcbRow = Add(MakeField("ERTOKZAP", 13, 15, 54, 1, 3, FK_BUTTONROW, 199));
    fkaInner.apfcbButton[0] =
        Add(MakeField("ERCANCEL", 13, 15, 8, 1, 2, FK_BUTTON, 62, "[Cancel]"));
    fkaInner.ausKey[0] = RK_F3;
    fkaInner.usMask = 1;
    ASSERT_EQ(RHPfkaapply(h, &fkaInner), 0);
    EXPECT_EQ(fka.fActive, 0);
    Feed("click 17 14\nclick 14 15\n");
    EXPECT_EQ(RHPgetkey(h), RK_MOUSE_LEFT);
    EXPECT_EQ(RHPgetkey(h), RK_MOUSE_RELEASE);
    EXPECT_EQ(RHPgetkey(h), RK_F3);
    EXPECT_EQ(RHPfkaapply(h, nullptr), PAERR_ARG);
}

TEST(KeyNames, EveryNameGivesItsCode) {
    struct Case {
        const char *pszName;
        int iCode;
    } aCases[] = {
        {"Enter", 1},        {"esc", 2},         {"BACKSPACE", 3},   {"Left", 4},
        {"Right", 5},        {"Up", 6},          {"Down", 7},        {"End", 8},
        {"Ins", 9},          {"Del", 10},        {"PgDn", 11},       {"PgUp", 12},
        {"Tab", 13},         {"Home", 15},       {"F1", 16},         {"F10", 25},
        {"F12", 27},         {"Ctrl-Ins", 188},  {"Ctrl-PgDn", 188}, {"Ctrl-Del", 189},
        {"Ctrl-PgUp", 189},  {"Alt-Left", 190},  {"Alt-Right", 191}, {"Shift-F7", 192},
        {"Shift-F8", 193},   {"Ctrl-Home", 194}, {"Ctrl-End", 195},  {"Ctrl-Left", 196},
        {"Ctrl-Right", 197}, {"Shift-F3", 198},  {"Shift-F6", 199},  {"KP-Enter", 200},
        {"Alt-A", 201},      {"alt+x", 224},     {"Alt-Z", 226},     {"Alt-1", 227},
        {"Alt-9", 235},      {"Alt-0", 236},     {"Shift-Tab", 237}, {"Ctrl-S", 239},
        {"Ctrl-L", 240},     {"Ctrl-R", 241},    {"Ctrl-U", 242},    {"Ctrl-D", 243},
        {"Space", 0x2000},   {"F13", -1},        {"F0", -1},         {"F01", -1},
        {"Alt-", -1},        {"Alt-AB", -1},     {"Ctrl-Q", -1},     {"", -1},
        {"Alt-#", -1},
    };
    for (const Case &c : aCases) EXPECT_EQ(TkKeyCodeOfName(c.pszName), c.iCode) << c.pszName;
}

// Every code with a name gives that name back to TkKeyCodeOfName (the one table read both
// ways); a character is itself, a mouse event has no name.
TEST(ScriptSyntax, KeyCodesGiveTheirNames) {
    for (uint32_t u = 1; u <= 0xFFFF; u++) {
        std::string strName = TkKeyNameOfCode((uint16_t)u);
        if (strName.empty() || strName.size() == 1) continue;
        EXPECT_EQ(TkKeyCodeOfName(strName), (int)u) << strName;
    }
    EXPECT_EQ(TkKeyNameOfCode(RK_CTRL_INS), "Ctrl-Ins");
    EXPECT_EQ(TkKeyNameOfCode(RK_F10), "F10");
    EXPECT_EQ(TkKeyNameOfCode(RK_ALT_X), "Alt-X");
    EXPECT_EQ(TkKeyNameOfCode(RK_ALT_0), "Alt-0");
    EXPECT_EQ(TkKeyNameOfCode(RK_CHAR(' ')), "Space");
    EXPECT_EQ(TkKeyNameOfCode(RK_CHAR('d')), "d");
    EXPECT_EQ(TkKeyNameOfCode(RK_MOUSE_RIGHT), "");
    EXPECT_EQ(TkKeyNameOfCode(RK_CHAR(0xE1)), "");
}

TEST(ScriptSyntax, LinesGiveTheirEvents) {
    std::vector<TkScriptEvent> ev;
    bool fNoMouse = false;
    std::string strError;
    ASSERT_TRUE(
        TkParseScript("# comment\n\n  Down 3  # three\n\"a\\\"b\\\\\\x1E\"\ncode 513 2\n"
                      "click 1 2\nwait 7\nscreen\nrpress 3 4\r\n",
                      "t", ev, fNoMouse, strError))
        << strError;
    std::vector<uint16_t> aKeys;
    for (const TkScriptEvent &e : ev) aKeys.push_back(e.usKey);
    EXPECT_EQ(aKeys,
              (std::vector<uint16_t>{RK_DOWN, RK_DOWN, RK_DOWN, RK_CHAR('a'), RK_CHAR('"'),
                                     RK_CHAR('b'), RK_CHAR('\\'), RK_CHAR(0x1E), 513, 513,
                                     RK_MOUSE_LEFT, RK_MOUSE_RELEASE, 0, 0, RK_MOUSE_RIGHT}));
    EXPECT_EQ(ev[10].kind, TkScriptEvent::MOUSE);
    EXPECT_EQ(ev[10].x, 1);
    EXPECT_EQ(ev[10].y, 2);
    EXPECT_EQ(ev[12].kind, TkScriptEvent::WAIT);
    EXPECT_EQ(ev[12].ulWait, 7u);
    EXPECT_EQ(ev[13].kind, TkScriptEvent::DUMP);
    EXPECT_FALSE(fNoMouse);
}

TEST(ScriptSyntax, ErrorsNameTheLine) {
    struct Case {
        const char *pszScript;
        const char *pszError;
    } aCases[] = {
        {"Down\nXyz\n", "s:2: unknown key 'Xyz'"},
        {"\n\n\nctrl-q 2\n", "s:4: unknown key 'ctrl-q'"},
        {"\"abc\n", "s:1: text without its closing quote"},
        {"\"abc\" Down\n", "s:1: unexpected words after the text"},
        {"\"a\\qb\"\n", "s:1: unknown escape '\\q' in text"},
        {"\"€\"\n", "s:1: character '€' has no code page 437 form"},
        // Malformed UTF-8 is no character: an overlong form of 'A', a lone continuation byte.
        // A message quotes the line with its stray C1 bytes and control characters escaped, so
        // that a script cannot send the terminal a sequence by its error.
        {"\"\xC1\x81\"\n", "s:1: character '\xC1\\x81' has no code page 437 form"},
        {"\"a\x80\"\n", "s:1: character '\\x80' has no code page 437 form"},
        {"\x1b]52;c;SGk=\x07\n", "s:1: unknown key '\\e]52;c;SGk=\\x07'"},
        {"click 80 0\n", "s:1: 'click' needs a column 0-79 and a row 0-24"},
        {"press 1\n", "s:1: 'press' needs a column 0-79 and a row 0-24"},
        {"repeat 1 2 0\n", "s:1: 'repeat' needs a column 0-79 and a row 0-24 (and a count)"},
        {"Down 0\n", "s:1: a key may be followed only by a count from 1 to 10000"},
        {"Down x\n", "s:1: a key may be followed only by a count from 1 to 10000"},
        {"Down 2 3\n", "s:1: a key may be followed only by a count from 1 to 10000"},
        {"code 70000\n", "s:1: 'code' needs a key code 0-65535"},
        {"code 251\n", "s:1: mouse events need 'click', 'press' ... with a position"},
        {"wait\n", "s:1: 'wait' needs a number of hundredths of a second"},
        {"screen now\n", "s:1: 'screen' takes nothing after it"},
        {"Enter\nnomouse 1\n", "s:2: 'nomouse' takes nothing after it"},
    };
    for (const Case &c : aCases) {
        std::vector<TkScriptEvent> ev;
        bool fNoMouse = false;
        std::string strError;
        EXPECT_FALSE(TkParseScript(c.pszScript, "s", ev, fNoMouse, strError)) << c.pszScript;
        EXPECT_EQ(strError, c.pszError) << c.pszScript;
        EXPECT_TRUE(ev.empty()) << c.pszScript;   // nothing of a refused text is kept
    }
}

TEST(ScriptSyntax, RefusedFilesAndFeedsSayWhereAndWhy) {
    scenario::TempDir dir;
    dir.Write("keys", "Down\n\"ok\"\nF13\n");
    testing::internal::CaptureStderr();
    EXPECT_NE(RHPusescript(dir.File("keys").c_str(), dir.File("screen").c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), dir.File("keys") + ":3: unknown key 'F13'\n");
    testing::internal::CaptureStderr();
    EXPECT_NE(RHPusescript(dir.File("missing").c_str(), dir.File("screen").c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              dir.File("missing") + ": cannot read the script: No such file or directory\n");
    dir.Write("good", "Down\n");
    testing::internal::CaptureStderr();
    EXPECT_NE(RHPusescript(dir.File("good").c_str(), (dir.File("nodir") + "/screen").c_str()), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write the screen file"),
              std::string::npos);
    ASSERT_EQ(RHPusescript(nullptr, nullptr), 0);
    testing::internal::CaptureStderr();
    EXPECT_NE(RHPscriptfeed("Up\nUp\nBogus\n"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "<feed>:3: unknown key 'Bogus'\n");
    EXPECT_EQ(RHPscriptpending(), 0);
}

}   // namespace
