// The command tables of the three screens: every binding gives its command, nothing else does,
// a menu item gives the command of the key its pull-down line names, and the buttons of the
// text screen send the keys of their commands. And the screen hook's reading of a press: which
// region of the contents or text window it falls in.
#include "vwrcmd.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "VWRKEYEX.h"
#include "VWRMENU.h"
#include "VWRPMAIN.h"
#include "viewer_fixture.h"
#include "vwrcommands.h"

namespace {

const int16_t kScreens[] = {SAB_CONTENTS, SAB_CONTENTSNOFILE, SAB_TEXT,
                            SCREEN_HELP,  SCREEN_GLOBAL,      SCREEN_CLOSEKEYS};

std::string ScreenName(int16_t iScreen) { return KeyTableOf(iScreen)->pszName; }

// The command of a press in a region, as the screen hook finds it: the first mouse binding of
// that region in the table.
int16_t CommandOfRegion(const VWRKEYTABLE *ptab, uint8_t bRegion) {
    for (int16_t i = 0; i < ptab->cBindings; i++) {
        const VWRBINDING &b = ptab->abind[i];
        if (b.bKind == BIND_MOUSE && b.usCode == bRegion) return b.iCommand;
    }
    return CMD_NONE;
}

TEST(CommandTables, EveryBindingGivesItsCommandAndNothingIsBoundTwice) {
    for (int16_t iScreen : kScreens) {
        const VWRKEYTABLE *ptab = KeyTableOf(iScreen);
        ASSERT_GT(ptab->cBindings, 0) << ScreenName(iScreen);
        std::set<std::pair<int, int>> seen;   // (kind, code * 256 + pull-down item)
        for (int16_t i = 0; i < ptab->cBindings; i++) {
            const VWRBINDING &b = ptab->abind[i];
            std::string what = ScreenName(iScreen) + " binding " + std::to_string(i);
            EXPECT_GT(b.iCommand, CMD_NONE) << what;
            EXPECT_LT(b.iCommand, CMD_COUNT) << what;
            EXPECT_TRUE(seen.insert({b.bKind, b.usCode}).second)
                << what << " binds what an earlier binding binds";
            switch (b.bKind) {
            case BIND_KEY: EXPECT_EQ(CommandOfKey(ptab, b.usCode), b.iCommand) << what; break;
            case BIND_MOUSE:
                EXPECT_EQ(CommandOfRegion(ptab, (uint8_t)b.usCode), b.iCommand) << what;
                break;
            case BIND_BUTTON:
                EXPECT_EQ(CommandOfButton(ptab, (uint8_t)b.usCode), b.iCommand) << what;
                break;
            case BIND_MENUBAR: EXPECT_EQ(b.iCommand, CMD_MENU) << what; break;
            default: ADD_FAILURE() << what << " has no kind"; break;
            }
        }
    }
}

// Every command has its row, under a name of its own made of lower-case words joined by '-',
// with a description and a handler; every command a table binds can be run.
TEST(CommandRows, EveryCommandHasARowWithANameOfItsOwn) {
    int16_t cRows = 0;
    const VWRCOMMAND *arow = CommandRows(&cRows);
    ASSERT_EQ(cRows, CMD_COUNT - CMD_EXIT);
    std::set<std::string> names;
    for (int16_t i = 0; i < cRows; i++) {
        const VWRCOMMAND &row = arow[i];
        EXPECT_EQ(CommandRow(row.iCommand), &row) << i;
        ASSERT_NE(row.pszName, nullptr) << i;
        std::string name = row.pszName;
        EXPECT_FALSE(name.empty()) << i;
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"), std::string::npos) << name;
        EXPECT_NE(name.front(), '-') << name;
        EXPECT_NE(name.back(), '-') << name;
        EXPECT_TRUE(names.insert(name).second) << name << " names two commands";
        EXPECT_TRUE(row.pszDescription && row.pszDescription[0]) << name;
        EXPECT_NE(row.pfnRun, nullptr) << name;
    }
    EXPECT_EQ(CommandRow(CMD_NONE), nullptr);
    EXPECT_EQ(CommandRow(CMD_MENU), nullptr);
    EXPECT_EQ(CommandRow(CMD_COUNT), nullptr);
    EXPECT_EQ(CommandRow(-1), nullptr);
    for (int16_t iScreen : kScreens) {
        const VWRKEYTABLE *ptab = KeyTableOf(iScreen);
        for (int16_t i = 0; i < ptab->cBindings; i++) {
            if (ptab->abind[i].iCommand == CMD_MENU) continue;
            EXPECT_NE(CommandRow(ptab->abind[i].iCommand), nullptr)
                << ScreenName(iScreen) << " binding " << i;
        }
    }
}

// A command the loop carries out gives its request back as the value, and the context keeps
// nothing of it; one without a row is declined.
TEST(CommandRows, ALoopCommandGivesItsRequestBack) {
    ViewerRun run;
    VWRCTX *pctx = run.get();
    VWRNEXT next = RunCommand(pctx, CMD_NEXTHEADING, nullptr);
    EXPECT_EQ(next.iResult, CMDRES_LOOP);
    EXPECT_EQ(next.iTextCommand, TEXTCMD_NEXTHEADING);
    EXPECT_EQ(next.liHeadingToOpen, -1);
    EXPECT_EQ(next.fRebuildContents, 0);
    EXPECT_EQ(pctx->pnextWindow, nullptr);
    EXPECT_EQ(RunCommand(pctx, CMD_MENU, nullptr).iResult, CMDRES_DECLINED);
    EXPECT_EQ(RunCommand(pctx, CMD_NONE, nullptr).iResult, CMDRES_DECLINED);
    // A move without a window (a menu item) has nothing to move.
    EXPECT_EQ(RunCommand(pctx, CMD_PAGEDOWN, nullptr).iResult, CMDRES_DECLINED);
    EXPECT_EQ(RunCommand(pctx, CMD_CLOSE, nullptr).iResult, CMDRES_END);
}

// A key is bound in one place: a screen's own table binds no key that a table after it in the
// chain binds too, so that a global key is one row of the global table.
TEST(CommandTables, AScreenRepeatsNoKeyOfTheTablesAfterIt) {
    for (int16_t iScreen : kScreens) {
        const VWRKEYTABLE *ptab = KeyTableOf(iScreen);
        if (!ptab->pnext) continue;
        for (int16_t i = 0; i < ptab->cBindings; i++) {
            const VWRBINDING &b = ptab->abind[i];
            if (b.bKind != BIND_KEY) continue;
            EXPECT_EQ(CommandOfKey(ptab->pnext, b.usCode), CMD_NONE)
                << ScreenName(iScreen) << " binds key " << b.usCode << " again";
        }
    }
}

// The screens with a menu bar share the global keys; the help does not.
TEST(CommandTables, TheGlobalKeysReachEveryScreenWithAMenuBarButNotTheHelp) {
    const VWRKEYTABLE *ptabGlobal = KeyTableOf(SCREEN_GLOBAL);
    ASSERT_GT(ptabGlobal->cBindings, 0);
    EXPECT_EQ(ptabGlobal->pnext, nullptr);
    for (int16_t i = 0; i < ptabGlobal->cBindings; i++) {
        const VWRBINDING &b = ptabGlobal->abind[i];
        ASSERT_EQ(b.bKind, BIND_KEY);
        for (int16_t iScreen : {SAB_CONTENTS, SAB_CONTENTSNOFILE, SAB_TEXT})
            EXPECT_EQ(CommandOfKey(KeyTableOf(iScreen), b.usCode), b.iCommand)
                << ScreenName(iScreen) << " key " << b.usCode;
    }
    EXPECT_EQ(CommandOfKey(KeyTableOf(SCREEN_HELP), RK_F1), CMD_NONE);
    EXPECT_EQ(CommandOfKey(KeyTableOf(SCREEN_HELP), RK_ALT_X), CMD_NONE);
    EXPECT_EQ(CommandOfKey(KeyTableOf(SCREEN_HELP), RK_CHAR('h')), CMD_NONE);
    // q ends the program on the contents and on the text, as in less, man and info, and
    // closes the help: it is each screen's own.
    EXPECT_EQ(CommandOfKey(ptabGlobal, RK_CHAR('q')), CMD_NONE);
    EXPECT_EQ(CommandOfKey(KeyTableOf(SAB_CONTENTS), RK_CHAR('q')), CMD_EXIT);
    EXPECT_EQ(CommandOfKey(KeyTableOf(SAB_TEXT), RK_CHAR('q')), CMD_EXIT);
    EXPECT_EQ(CommandOfKey(KeyTableOf(SCREEN_HELP), RK_CHAR('q')), CMD_CLOSE);
}

// A message box closes with Enter, Esc, F3, keypad Enter or the right button, and with
// nothing else; the help closes with Enter of either kind and q besides Esc.
TEST(CommandTables, TheCloseKeysOfAMessageBoxAndOfTheHelp) {
    const VWRKEYTABLE *ptabClose = KeyTableOf(SCREEN_CLOSEKEYS);
    for (uint16_t usKey : {RK_ENTER, RK_ESC, RK_F3, RK_KP_ENTER, RK_MOUSE_RIGHT})
        EXPECT_EQ(CommandOfKey(ptabClose, usKey), CMD_CLOSE) << usKey;
    const uint16_t ausOther[] = {RK_CHAR('q'), RK_CHAR(' '), RK_MOUSE_LEFT,
                                 RK_F1,        RK_ALT_X,     RK_NONE};
    for (uint16_t usKey : ausOther) EXPECT_EQ(CommandOfKey(ptabClose, usKey), CMD_NONE) << usKey;
    const VWRKEYTABLE *ptabHelp = KeyTableOf(SCREEN_HELP);
    const uint16_t ausHelpClose[] = {RK_ENTER, RK_KP_ENTER, RK_CHAR('q')};
    for (uint16_t usKey : ausHelpClose)
        EXPECT_EQ(CommandOfKey(ptabHelp, usKey), CMD_CLOSE) << usKey;
}

// What each screen binds, and what it leaves to its list window (or to nothing).
TEST(CommandTables, KeysOfEachScreen) {
    struct Case {
        int16_t iScreen;
        uint16_t usKey;
        int16_t iCommand;
    } cases[] = {
        {SAB_CONTENTS, RK_ENTER, CMD_OPENHEADING},
        {SAB_CONTENTS, RK_ALT_S, CMD_SEARCH},
        {SAB_CONTENTS, RK_ALT_C, CMD_CLEARSEARCH},
        {SAB_CONTENTS, RK_CHAR('+'), CMD_EXPANDSECTION},
        {SAB_CONTENTS, RK_CHAR('-'), CMD_COLLAPSESECTION},
        {SAB_CONTENTS, RK_ALT_E, CMD_EXPANDALL},
        {SAB_CONTENTS, RK_ALT_A, CMD_COLLAPSEALL},
        {SAB_CONTENTS, RK_F1, CMD_HELP},
        {SAB_CONTENTS, RK_ALT_X, CMD_EXIT},
        {SAB_CONTENTS, RK_F3, CMD_EXIT},
        // The list window's own keys, and the text screen's letters, are not bound here.
        {SAB_CONTENTS, RK_DOWN, CMD_NONE},
        {SAB_CONTENTS, RK_ESC, CMD_NONE},
        {SAB_CONTENTS, RK_F12, CMD_NONE},
        {SAB_CONTENTS, RK_CHAR('t'), CMD_NONE},
        {SAB_CONTENTS, RK_TAB, CMD_NONE},
        {SAB_CONTENTS, RK_KP_ENTER, CMD_OPENHEADING},   // bound beside Enter, not made Enter
        {SAB_CONTENTS, RK_NONE, CMD_NONE},
        // Without a digest: the help and the way out only.
        {SAB_CONTENTSNOFILE, RK_F1, CMD_HELP},
        {SAB_CONTENTSNOFILE, RK_ALT_X, CMD_EXIT},
        {SAB_CONTENTSNOFILE, RK_F3, CMD_EXIT},
        {SAB_CONTENTSNOFILE, RK_ENTER, CMD_NONE},
        {SAB_CONTENTSNOFILE, RK_ALT_S, CMD_NONE},
        {SAB_CONTENTSNOFILE, RK_CHAR('+'), CMD_NONE},
        // The text screen: letters of either case.
        {SAB_TEXT, RK_CHAR('t'), CMD_CONTENTS},
        {SAB_TEXT, RK_CHAR('T'), CMD_CONTENTS},
        {SAB_TEXT, RK_CHAR('f'), CMD_NEXTFOUND},
        {SAB_TEXT, RK_CHAR('F'), CMD_NEXTFOUND},
        {SAB_TEXT, RK_CHAR('n'), CMD_NEXTHEADING},
        {SAB_TEXT, RK_CHAR('N'), CMD_NEXTHEADING},
        {SAB_TEXT, RK_CHAR('p'), CMD_PREVHEADING},
        {SAB_TEXT, RK_CHAR('P'), CMD_PREVHEADING},
        {SAB_TEXT, RK_ESC, CMD_RETRACE},
        {SAB_TEXT, RK_MOUSE_RIGHT, CMD_RETRACE},
        {SAB_TEXT, RK_ALT_LEFT, CMD_RETRACE},
        {SAB_TEXT, RK_CHAR('l'), CMD_RETRACE},
        {SAB_TEXT, RK_ALT_RIGHT, CMD_FORWARD},
        {SAB_TEXT, RK_CHAR('L'), CMD_FORWARD},
        // Back and forward belong to the text screen alone.
        {SAB_CONTENTS, RK_ALT_RIGHT, CMD_NONE},
        {SAB_CONTENTS, RK_CHAR('L'), CMD_NONE},
        {SAB_CONTENTS, RK_CHAR('l'), CMD_NONE},
        {SAB_CONTENTSNOFILE, RK_ALT_LEFT, CMD_NONE},
        {SAB_TEXT, RK_ENTER, CMD_FOLLOWLINK},
        {SAB_TEXT, RK_TAB, CMD_NEXTLINK},
        {SAB_TEXT, RK_SHIFT_TAB, CMD_PREVLINK},
        {SAB_TEXT, RK_F1, CMD_HELP},
        {SAB_TEXT, RK_ALT_X, CMD_EXIT},
        {SAB_TEXT, RK_CHAR('x'), CMD_NONE},
        {SAB_TEXT, RK_CHAR('+'), CMD_NONE},
        {SAB_TEXT, RK_ALT_C, CMD_NONE},
        {SAB_TEXT, RK_F12, CMD_NONE},
        {SAB_TEXT, RK_PGDN, CMD_NONE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CommandOfKey(KeyTableOf(c.iScreen), c.usKey), c.iCommand)
            << ScreenName(c.iScreen) << " key " << c.usKey;
}

TEST(CommandTables, RegionsAndButtons) {
    const VWRKEYTABLE *ptabContents = KeyTableOf(SAB_CONTENTS);
    const VWRKEYTABLE *ptabText = KeyTableOf(SAB_TEXT);
    EXPECT_EQ(CommandOfRegion(ptabContents, REGION_TRIANGLE), CMD_TOGGLEHEADING);
    EXPECT_EQ(CommandOfRegion(ptabContents, REGION_CURSORLINE), CMD_OPENHEADING);
    EXPECT_EQ(CommandOfRegion(ptabContents, REGION_LINK), CMD_NONE);
    EXPECT_EQ(CommandOfRegion(ptabText, REGION_LINK), CMD_FOLLOWLINK);
    EXPECT_EQ(CommandOfRegion(ptabText, REGION_TRIANGLE), CMD_NONE);
    EXPECT_EQ(CommandOfRegion(KeyTableOf(SAB_CONTENTSNOFILE), REGION_CURSORLINE), CMD_NONE);
    // The buttons of the text screen, in the order of their mask bits, send the keys their
    // labels name, and those keys give the buttons' commands.
    struct {
        uint8_t iButton;
        int16_t iCommand;
        uint16_t usKey;
    } buttons[] = {{0, CMD_NEXTHEADING, RK_CHAR('n')},
                   {1, CMD_PREVHEADING, RK_CHAR('p')},
                   {2, CMD_CONTENTS, RK_CHAR('t')},
                   {3, CMD_RETRACE, RK_ESC}};
    for (const auto &b : buttons) {
        EXPECT_EQ(CommandOfButton(ptabText, b.iButton), b.iCommand) << (int)b.iButton;
        EXPECT_EQ(KeyOfCommand(ptabText, b.iCommand), b.usKey) << (int)b.iButton;
        EXPECT_EQ(CommandOfKey(ptabText, b.usKey), b.iCommand) << (int)b.iButton;
    }
    EXPECT_EQ(CommandOfButton(ptabText, NAVBTN_COUNT), CMD_NONE);
    EXPECT_EQ(CommandOfButton(ptabContents, 0), CMD_NONE);
    EXPECT_EQ(KeyOfCommand(ptabText, CMD_SOUND), RK_NONE);   // a command without a key
}

// The key a pull-down line names at its right end ("Alt+S", "F1", "+", "Esc"), or RK_NONE.
uint16_t KeyNamedBy(const std::string &line) {
    size_t iEnd = line.find_last_not_of(' ');
    if (iEnd == std::string::npos) return RK_NONE;
    size_t iStart = line.find_last_of(' ', iEnd);
    std::string name = line.substr(iStart + 1, iEnd - iStart);
    // Only a name after a wide gap is a key name; "Open..." and "Colors..." are no keys.
    if (iStart < 2 || line.compare(iStart - 1, 2, "  ") != 0) return RK_NONE;
    if (name.size() == 5 && name.compare(0, 4, "Alt+") == 0 && name[4] >= 'A' && name[4] <= 'Z')
        return (uint16_t)(RK_ALT_A + (name[4] - 'A'));
    static const std::map<std::string, uint16_t> names = {
        {"F1", RK_F1},       {"Esc", RK_ESC},     {"+", RK_CHAR('+')},
        {"-", RK_CHAR('-')}, {"N", RK_CHAR('N')}, {"P", RK_CHAR('P')},
        {"F", RK_CHAR('F')}, {"T", RK_CHAR('T')}, {"Alt+Right", RK_ALT_RIGHT}};
    auto it = names.find(name);
    return it == names.end() ? (uint16_t)RK_NONE : it->second;
}

// Every pull-down item of every bar gives a command; an item whose line names a key gives the
// command that key gives on that screen.
TEST(CommandTables, AMenuItemAndTheKeyItNamesGiveTheSameCommand) {
    ViewerRun run;
    vwrpmenu &menu = run->layout.menu;
    struct {
        int16_t iScreen;
        const FCB *pfcbBar;
        int cKeyed;   // items that name a key
    } bars[] = {{SAB_CONTENTS, &menu.fTOPBARC, 8},
                {SAB_CONTENTSNOFILE, &menu.fTOPBARC2, 2},
                {SAB_TEXT, &menu.fTOPBART, 8}};
    for (const auto &bar : bars) {
        const VWRKEYTABLE *ptab = KeyTableOf(bar.iScreen);
        int cKeyed = 0;
        for (int16_t iBar = 0; iBar < bar.pfcbBar->cPull; iBar++) {
            const FCB *pfcbPull = bar.pfcbBar->apfcbPull[iBar];
            for (int16_t iItem = 0; iItem < pfcbPull->h; iItem++) {
                std::string line = pfcbPull->ppszLines[iItem];
                std::string what = ScreenName(bar.iScreen) + " \"" + line + "\"";
                int16_t iCommand = CommandNamed(MenuItemCommand(
                    run.get(), bar.iScreen, (uint8_t)(iBar + 1), (uint8_t)(iItem + 1)));
                EXPECT_NE(iCommand, CMD_NONE) << what;
                uint16_t usKey = KeyNamedBy(line);
                if (usKey == RK_NONE) continue;
                cKeyed++;
                EXPECT_EQ(CommandOfKey(ptab, usKey), iCommand) << what;
            }
            // No item beyond the pull-down's lines.
            EXPECT_EQ(MenuItemCommand(run.get(), bar.iScreen, (uint8_t)(iBar + 1),
                                      (uint8_t)(pfcbPull->h + 1)),
                      nullptr);
        }
        EXPECT_EQ(cKeyed, bar.cKeyed) << ScreenName(bar.iScreen);
        EXPECT_EQ(MenuItemCommand(run.get(), bar.iScreen, (uint8_t)(bar.pfcbBar->cPull + 1), 1),
                  nullptr);
    }
}

TEST(CommandTables, TheScreenReadingKeys) {
    VWRCTX ctx;
    VwrContextInit(&ctx);
    EXPECT_EQ(CurrentScreen(&ctx), SAB_CONTENTS);   // before any bar is installed
    ctx.Menu = SAB_CONTENTSNOFILE;
    EXPECT_EQ(CurrentScreen(&ctx), SAB_CONTENTSNOFILE);
    ctx.Menu = SAB_TEXT;
    ctx.iActiveSlw = ACTIVESLW_TEXT;
    EXPECT_EQ(CurrentScreen(&ctx), SAB_TEXT);
    ctx.Menu = SAB_CONTENTS;
    ctx.iActiveSlw = ACTIVESLW_CONTENTS;
    EXPECT_EQ(CurrentScreen(&ctx), SAB_CONTENTS);
    EXPECT_EQ(KeyTableOf(0), KeyTableOf(SAB_CONTENTS));
}

// A press in the contents window: on a triangle, on the cursor's line, elsewhere.
class ContentsPress : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(run_.hRHP(), nullptr);
        ASSERT_EQ(papp(&run_->layout.main.pcb, DEFAULT, LDOBOTH | LNOLEV), 0);
        run_->Menu = SAB_CONTENTS;   // the bar is not installed: presses on row 1 open nothing
        run_->ppszContentsLines = lines_;
        SLW &slw = run_->slwContents;
        slw.pfcbList = &run_->layout.main.fMAICONT;
        slw.ppszLines = lines_;
        slw.cLines = 3;
        slw.lMode = SLWMODE_SELECT | SLWMODE_CURSORBAR | SLWMODE_KEEPPOS;
        ASSERT_EQ(RHPslwinit(run_.hRHP(), &slw), 0);
        slw.iCurLine = 1;
        slw.iCurRow = 1;
    }
    void TearDown() override {
        RHPslwterm(run_.hRHP(), &run_->slwContents);
        run_->ppszContentsLines = nullptr;
    }
    // The command of a left press at (x, y), the pointer put there by a fed event.
    int16_t PressAt(int16_t x, int16_t y, VWRHIT *phit) {
        std::string ev = "press " + std::to_string(x) + " " + std::to_string(y) + "\n";
        EXPECT_EQ(RHPscriptfeed(ev.c_str()), 0);
        RHPEVENT evPress;
        RHPgetevent(run_.hRHP(), &evPress);
        EXPECT_EQ(evPress.usKey, RK_MOUSE_LEFT);
        return ScreenCommand(run_.get(), &evPress, phit);
    }

    ViewerRun run_;
    char szLine0[16] = "\x1E Alpha", szLine1[16] = "  \x1F Beta", szLine2[16] = "  Gamma";
    char *lines_[3] = {szLine0, szLine1, szLine2};
};

TEST_F(ContentsPress, TrianglesCursorLineAndTheRest) {
    const FCB &f = run_->layout.main.fMAICONT;   // column 2, row 3
    struct Case {
        const char *what;
        int16_t x, y;
        int16_t iCommand;
        int16_t iLine;
        unsigned char ch;
    } cases[] = {
        {"triangle of line 0", (int16_t)f.x, (int16_t)f.y, CMD_TOGGLEHEADING, 0, 0x1E},
        {"triangle on the cursor line", (int16_t)(f.x + 2), (int16_t)(f.y + 1), CMD_TOGGLEHEADING,
         1, 0x1F},
        {"text of the cursor line", (int16_t)(f.x + 5), (int16_t)(f.y + 1), CMD_OPENHEADING, 1, 0},
        {"past the end of the cursor line", (int16_t)(f.x + 40), (int16_t)(f.y + 1),
         CMD_OPENHEADING, 1, 0},
        {"text of another line", (int16_t)(f.x + 4), (int16_t)(f.y + 2), CMD_NONE, -1, 0},
        {"below the last line", (int16_t)(f.x + 4), (int16_t)(f.y + 5), CMD_NONE, -1, 0},
        {"outside the window", 0, 0, CMD_NONE, -1, 0},
    };
    for (const Case &c : cases) {
        VWRHIT hit;
        EXPECT_EQ(PressAt(c.x, c.y, &hit), c.iCommand) << c.what;
        EXPECT_EQ(hit.iLine, c.iLine) << c.what;
        EXPECT_EQ(hit.chUnder, c.ch) << c.what;
    }
    // Keys are looked up as they are.
    VWRHIT hit;
    RHPEVENT evEnter = RHPkeyevent(RK_ENTER), evX = RHPkeyevent(RK_CHAR('x'));
    EXPECT_EQ(ScreenCommand(run_.get(), &evEnter, &hit), CMD_OPENHEADING);
    EXPECT_EQ(ScreenCommand(run_.get(), &evX, &hit), CMD_NONE);
}

}   // namespace
