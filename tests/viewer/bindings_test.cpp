// The bindings file: a key bound to a command drives it in the built program, bad lines are
// reported with their numbers while the rest applies, unbind takes a built-in key away, a
// file that is no regular file or too large is refused, and --keys-table lists the keys in
// force.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "digestwriter.h"
#include "scenario.h"
#include "vwrbind.h"
#include "vwrcmd.h"
#include "vwrctx.h"

namespace {

using scenario::Screen;
using tvd::Heading;
using tvd::Paragraph;

const uint32_t TEXT = 0x02;

// Alpha has a text of 60 lines, more than a page; Beta follows; then headings enough to fill
// more than the contents window.
tvd::Digest LongDigest() {
    tvd::Digest d;
    d.header = {"Bind digest"};
    d.entries.push_back(tvd::Title("Bind"));
    d.entries.push_back(Heading(0, "Alpha", "a", TEXT));
    for (int i = 0; i < 60; i++) d.entries.push_back(Paragraph("Alpha line " + std::to_string(i)));
    d.entries.push_back(Heading(0, "Beta", "b", TEXT));
    d.entries.push_back(Paragraph("Beta text."));
    for (int i = 0; i < 30; i++) {
        d.entries.push_back(
            Heading(0, "Filler " + std::to_string(i), "f" + std::to_string(i), TEXT));
        d.entries.push_back(Paragraph("Filler text."));
    }
    return d;
}

bool SameScreen(const Screen &a, const Screen &b) {
    return a.cells == b.cells && a.attrs == b.attrs && a.fCursor == b.fCursor &&
           a.xCursor == b.xCursor && a.yCursor == b.yCursor;
}

class BindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tvd::WriteDigestFile(LongDigest(), dir_.File("b.tvd")));
        ASSERT_EQ(mkdir(config_.File("tarvo").c_str(), 0700), 0);
    }
    void Bindings(const std::string &strText) { config_.Write("tarvo/bindings", strText); }
    scenario::Result Run(const std::string &strScript, bool fDigest = true) {
        scenario::Options opt;
        if (fDigest) opt.args = {"b.tvd"};
        opt.strDir = dir_.Path();
        opt.env = {{"XDG_CONFIG_HOME", config_.Path()}};
        scenario::Result r = scenario::Run(strScript, opt);
        EXPECT_EQ(r.iExit, 0) << strScript << r.strErr;
        EXPECT_EQ(r.strScreenError, "");
        return r;
    }
    scenario::Result KeysTable() {
        scenario::Options opt;
        opt.fScript = false;
        opt.args = {"--keys-table"};
        opt.strDir = dir_.Path();
        opt.env = {{"XDG_CONFIG_HOME", config_.Path()}};
        scenario::Result r = scenario::Run("", opt);
        EXPECT_EQ(r.iExit, 0) << r.strErr;
        return r;
    }
    scenario::TempDir dir_, config_;
};

// A key without a binding drives the command bound to it, as the command's own key does:
// d moves the text a page down as PgDn, Ctrl-R the contents cursor a line down as Down.
TEST_F(BindingsTest, AKeyBoundDrivesItsCommand) {
    struct Case {
        const char *pszBefore, *pszKey, *pszSame;
    } const aCases[] = {
        {"Enter\n", "\"d\"\n", "PgDn\n"},
        {"", "Ctrl-R\n", "Down\n"},
        {"Enter\n", "F10\n", "Alt-X\n"},
        // The finding keys are commands of their own too.
        {"", "\"x\"\n", "\"o\"\n"},
        {"\"o\"\n\"Beta\"\nEnter\n", "\"y\"\n", "\"u\"\n"},
        {"", "\"w\"\n", "\"i\"\n"},
    };
    Bindings(
        "text  d  page-down\ncontents  Ctrl-R  line-down\nglobal  F10  exit\n"
        "contents x goto-heading\ntext y up\ncontents w keywords\n");
    for (const Case &c : aCases) {
        scenario::Result rKey = Run(std::string(c.pszBefore) + "screen\n" + c.pszKey + "screen\n");
        scenario::Result rSame = Run(std::string(c.pszBefore) + c.pszSame + "screen\n");
        ASSERT_GE(rKey.screens.size(), 2u) << c.pszKey;
        ASSERT_GE(rSame.screens.size(), 1u) << c.pszKey;
        const Screen &after = rKey.screens[1];
        if (std::string(c.pszSame) == "Alt-X\n") {
            // The program ended at the key: the script's later dump was never taken.
            EXPECT_TRUE(after.fEnd) << c.pszKey;
            continue;
        }
        EXPECT_FALSE(SameScreen(rKey.screens[0], after)) << c.pszKey << after.Dump();
        EXPECT_TRUE(SameScreen(after, rSame.screens[0])) << c.pszKey << after.Dump();
        EXPECT_EQ(after.cBeeps, rSame.screens[0].cBeeps) << c.pszKey;
    }
}

// The moves of a window bound on the screen without a digest find an empty list: nothing
// moves, nothing breaks.
TEST_F(BindingsTest, AMoveOnTheScreenWithoutADigest) {
    Bindings("global d page-down\nno-digest j last-line\n");
    scenario::Result r = Run("screen\n\"d\"\n\"j\"\nscreen\n", false);
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_EQ(r.screens[0].cells, r.screens[1].cells);
}

// unbind takes the built-in key away on that screen alone: q on the text no longer ends the
// program (the text stays), q on the contents still does.
TEST_F(BindingsTest, UnbindTakesAKeyAway) {
    Bindings("unbind text q\n");
    scenario::Result r = Run("Enter\nscreen\n\"q\"\nscreen\n");
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_TRUE(r.screens[0].Contains("Alpha line 0"));
    EXPECT_EQ(r.screens[0].cells, r.screens[1].cells);
    scenario::Result rContents = Run("\"q\"\nscreen\n");
    ASSERT_GE(rContents.screens.size(), 1u);
    EXPECT_TRUE(rContents.screens[0].fEnd);
    std::string strTable = KeysTable().strOut;
    EXPECT_EQ(strTable.find("\ntext         q "), std::string::npos) << strTable;
    EXPECT_NE(strTable.find("\ncontents     q            exit\n"), std::string::npos) << strTable;
}

// Each bad line is reported with its number and passed over; the lines around it apply.
TEST_F(BindingsTest, BadLinesAreReportedAndTheRestApplies) {
    struct Case {
        const char *pszLine, *pszWhy;
    } const aCases[] = {
        {"desk d page-down", "unknown screen 'desk'"},
        {"text Ctrl-Home2 page-down", "unknown key 'Ctrl-Home2'"},
        {"text d page-sideways", "unknown command 'page-sideways'"},
        {"text Ctrl-Q page-down", "the terminal does not send 'Ctrl-Q' as a key"},
        {"text Ctrl-M page-down",
         "the terminal does not send 'Ctrl-M' as a key (it arrives as Enter)"},
        {"contents d next-heading", "the contents screen has no command 'next-heading'"},
        {"text d", "a binding is a screen, a key and a command"},
    };
    for (const Case &c : aCases) {
        BINDLINE line;
        std::string strWhy;
        EXPECT_EQ(ParseBindingLine(c.pszLine, &line, &strWhy), -1) << c.pszLine;
        EXPECT_EQ(strWhy.compare(0, strlen(c.pszWhy), c.pszWhy), 0) << c.pszLine << ": " << strWhy;
        // In a file, between two good lines: its number in the message, the others in force.
        Bindings(std::string("# bindings\ntext x page-down\n") + c.pszLine + "\ntext y page-up\n");
        scenario::Result r = KeysTable();
        EXPECT_NE(r.strErr.find("Tarvo passed over 1 line of the bindings file bindings: line 3: " +
                                std::string(c.pszWhy)),
                  std::string::npos)
            << c.pszLine << ": " << r.strErr;
        EXPECT_NE(r.strOut.find("\ntext         x            page-down\n"), std::string::npos);
        EXPECT_NE(r.strOut.find("\ntext         y            page-up\n"), std::string::npos);
    }
    // On the screen: the message box, then the keys of the good lines work.
    Bindings("text x page-down\ndesk d exit\ntext y page-up\n");
    scenario::Result r = Run("screen\nEnter\nEnter\n\"x\"\nscreen\n");
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_TRUE(r.screens[0].Contains("Tarvo passed over 1 line of the")) << r.screens[0].Dump();
    EXPECT_TRUE(r.screens[0].Contains("line 2: unknown screen 'desk'")) << r.screens[0].Dump();
    EXPECT_TRUE(r.screens[1].Contains("Alpha line 10")) << r.screens[1].Dump();   // a page down
}

// A bindings file that is a FIFO (whose writer never comes) or larger than 64 KB is refused
// with its reason, at once; the built-in keys stay.
TEST_F(BindingsTest, AFifoOrAnOversizeFileIsRefused) {
    ASSERT_EQ(mkfifo(config_.File("tarvo/bindings").c_str(), 0600), 0);
    scenario::Result r = Run("screen\nEnter\nAlt-X\n");
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_TRUE(r.screens[0].Contains("Tarvo can not read the bindings file bindings: it is"))
        << r.screens[0].Dump();
    EXPECT_TRUE(r.screens[0].Contains("not a regular file.")) << r.screens[0].Dump();
    ASSERT_EQ(unlink(config_.File("tarvo/bindings").c_str()), 0);

    Bindings("text d page-down\n" + std::string(CB_BINDINGS_LIMIT, '#') + "\n");
    scenario::Result rLarge = KeysTable();
    EXPECT_NE(
        rLarge.strErr.find("Tarvo can not read the bindings file bindings: it is larger than"),
        std::string::npos)
        << rLarge.strErr;
    EXPECT_EQ(rLarge.strOut.find("\ntext         d "), std::string::npos);
    Bindings("text d page-down\n" + std::string(CB_BINDINGS_LIMIT - 18, '#') + "\n");
    EXPECT_NE(KeysTable().strOut.find("\ntext         d            page-down\n"),
              std::string::npos);
}

// --keys-table lists the keys in force: a rebinding of a built-in key in its place, a new key
// after the screen's built-in ones, the later of two lines for one key.
TEST_F(BindingsTest, KeysTableShowsTheRebinding) {
    std::string strBuiltIn = KeysTable().strOut;
    EXPECT_NE(strBuiltIn.find("\ntext         n            next-heading\n"), std::string::npos);
    EXPECT_NE(strBuiltIn.find("global       Alt-X        exit\n"), std::string::npos);
    EXPECT_NE(strBuiltIn.find("message-box  Esc          close\n"), std::string::npos);
    Bindings("text n page-down\ntext d line-up\ntext d line-down\n");
    std::string strTable = KeysTable().strOut;
    EXPECT_NE(strTable.find("\ntext         n            page-down\n"), std::string::npos)
        << strTable;
    EXPECT_NE(strTable.find("\ntext         d            line-down\n"), std::string::npos);
    EXPECT_EQ(strTable.find("text         n            next-heading"), std::string::npos);
    EXPECT_NE(strTable.find("text         N            next-heading"), std::string::npos);
}

// --keys-table also lists what the mouse does on each screen and every menu item with the
// command it gives; a rebinding of a key leaves them as they are.
TEST_F(BindingsTest, KeysTableListsTheMouseAndTheMenuItems) {
    Bindings("text n page-down\n");
    std::string strTable = KeysTable().strOut;
    for (const char *psz : {
             "\ncontents     mouse        left-press on a triangle         toggle-heading\n",
             "\ncontents     mouse        left-press on the cursor line    open-heading\n",
             "\ntext         mouse        right-button                     retrace\n",
             "\ntext         mouse        left-press on a link             follow-link\n",
             "\ntext         mouse        click on [N=Next]                next-heading\n",
             "\ncontents     menu         File > Open...                   open\n",
             "\ncontents     menu         File > Search all digests...     search-all\n",
             "\ncontents     menu         Tree > cOllapse section          collapse-section\n",
             "\nno-digest    menu         Help > About...                  about\n",
             "\ntext         menu         Navigate > Next Heading          next-heading\n",
             "\ntext         menu         Navigate > forWard               forward\n",
         })
        EXPECT_NE(strTable.find(psz), std::string::npos) << psz << strTable;
    // The text screen's menu has no Open, the one without a digest no Print.
    EXPECT_EQ(strTable.find("text         menu         File > Open..."), std::string::npos);
    EXPECT_EQ(strTable.find("no-digest    menu         File > Print..."), std::string::npos);
}

// The General Help ends with the file's bindings in force; without a file it ends as it
// always did.
TEST_F(BindingsTest, TheHelpEndsWithTheBindings) {
    scenario::Result rPlain = Run("F1\nEnd\nscreen\n");
    ASSERT_GE(rPlain.screens.size(), 1u);
    EXPECT_FALSE(rPlain.screens[0].Contains("Keys of the bindings file"));
    Bindings("text d page-down\nunbind text q\nglobal F10 exit\n");
    scenario::Result r = Run("F1\nEnd\nscreen\n");
    ASSERT_GE(r.screens.size(), 1u);
    const Screen &s = r.screens[0];
    int iRow = s.FindRow("Keys of the bindings file (screen, key, command):");
    ASSERT_GE(iRow, 0) << s.Dump();
    EXPECT_NE(s.Row(iRow + 1).find("text         d            page-down"), std::string::npos)
        << s.Dump();
    EXPECT_NE(s.Row(iRow + 2).find("text         q            (unbound)"), std::string::npos);
    EXPECT_NE(s.Row(iRow + 3).find("global       F10          exit"), std::string::npos);
}

// A button sends the first key of its command that gives the command: with n bound to
// another command, the [N=Next] button sends N.
TEST(BindingsTables, AButtonSendsAKeyOfItsOwnCommand) {
    VWRCTX ctx;
    VwrContextInit(&ctx);
    std::vector<std::string> bad;
    ApplyBindingsText(&ctx, "text n page-down\nunbind text Esc\n", &bad);
    EXPECT_TRUE(bad.empty());
    const VWRKEYTABLE *ptab = KeysInForce(&ctx, SAB_TEXT);
    EXPECT_EQ(CommandOfKey(ptab, RK_CHAR('n')), CMD_PAGEDOWN);
    EXPECT_EQ(KeyOfCommand(ptab, CMD_NEXTHEADING), RK_CHAR('N'));
    EXPECT_EQ(CommandOfKey(ptab, RK_ESC), CMD_NONE);
    EXPECT_EQ(KeyOfCommand(ptab, CMD_RETRACE), RK_MOUSE_RIGHT);
    // The built-in tables are as they were.
    EXPECT_EQ(CommandOfKey(KeyTableOf(SAB_TEXT), RK_CHAR('n')), CMD_NEXTHEADING);
    EXPECT_EQ(CommandOfKey(KeyTableOf(SAB_TEXT), RK_ESC), CMD_RETRACE);
}

// The too-small notice ends the program by its own q and Q and by the keys bound to the way
// out as the bindings file leaves them: a key bound to exit is added, an unbound one is gone.
TEST(BindingsTables, TheSmallNoticeQuitsByTheExitKeysInForce) {
    struct CASE {
        const char *pszBindings;
        std::vector<uint16_t> keys;
    };
    const CASE acase[] = {
        {"", {RK_CHAR('q'), RK_CHAR('Q'), RK_ALT_X, RK_F3}},
        {"global F10 exit\n", {RK_CHAR('q'), RK_CHAR('Q'), RK_F10, RK_ALT_X, RK_F3}},
        {"contents Ctrl-R exit\nunbind global F3\n",
         {RK_CHAR('q'), RK_CHAR('Q'), RK_CTRL_R, RK_ALT_X}},
        {"global Alt-X help\ncontents q page-down\n", {RK_CHAR('q'), RK_CHAR('Q'), RK_F3}},
    };
    for (const CASE &c : acase) {
        VWRCTX ctx;
        VwrContextInit(&ctx);
        std::vector<std::string> bad;
        ApplyBindingsText(&ctx, c.pszBindings, &bad);
        EXPECT_TRUE(bad.empty()) << c.pszBindings;
        uint16_t ausKeys[RHP_QUITKEYS_MAX];
        int16_t cKeys = SmallNoticeQuitKeys(&ctx, ausKeys);
        EXPECT_EQ(std::vector<uint16_t>(ausKeys, ausKeys + cKeys), c.keys) << c.pszBindings;
    }
}

}   // namespace
