// The keys of pagers and manual readers and the mouse wheel, run in the built program with key
// scripts: each new key against the key it stands for, on the contents, the text, the help
// and without a digest; the wheel in every list; ] and [ across levels; the search started
// from a text; type-ahead in the Keywords and Open Digest lists; a click on a contents
// scrolled sideways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digestwriter.h"
#include "scenario.h"

namespace {

using scenario::Screen;
using tvd::Heading;
using tvd::Link;
using tvd::Paragraph;

const uint32_t TEXT = 0x02, SUBHEADS = 0x04;
const uint8_t kFound = 0x4F;    // a found heading on the contents, found text in a text
const uint8_t kCursor = 0x1F;   // the contents cursor bar, and the list dialogs' one

const int kAlphaParagraphs = 40;
const int kFillers = 30;

// Alpha (level 0) has a long text: 40 paragraphs, "Alpha line N", each followed by an empty
// line; the first links to Beta, line 5 holds "pin" and line 30 "needle". Then Alpha one
// (level 1, a heading wider than the window), Alpha deep (level 2), Beta (level 0), Gamma
// (no text) with Gamma one (level 1), and 30 fillers of level 0: more headings than the
// contents window shows.
tvd::Digest KeysDigest() {
    tvd::Digest d;
    d.header = {"Keys digest"};
    d.entries.push_back(tvd::Title("Keys"));
    d.entries.push_back(Heading(0, "Alpha", "a", TEXT | SUBHEADS));
    for (int i = 0; i < kAlphaParagraphs; i++) {
        std::string str = "Alpha line " + std::to_string(i);
        if (i == 0) str += " goes to Beta";
        if (i == 5) str += " pin";
        if (i == 30) str += " needle";
        d.entries.push_back(i == 0 ? Paragraph(str, {Link{22, 4, "b"}}) : Paragraph(str));
    }
    d.entries.push_back(Heading(1, "Alpha one " + std::string(90, 'w'), "a1", TEXT | SUBHEADS));
    d.entries.push_back(Paragraph("Alpha one text."));
    d.entries.push_back(Heading(2, "Alpha deep", "a2", TEXT));
    d.entries.push_back(Paragraph("Deep text."));
    d.entries.push_back(Heading(0, "Beta", "b", TEXT));
    d.entries.push_back(Paragraph("Beta text needle pin."));
    d.entries.push_back(Heading(0, "Gamma", "g", SUBHEADS));
    d.entries.push_back(Heading(1, "Gamma one", "g1", TEXT));
    d.entries.push_back(Paragraph("Gamma one text."));
    for (int i = 0; i < kFillers; i++) {
        std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        d.entries.push_back(Heading(0, "Filler " + n, "f" + n, TEXT));
        d.entries.push_back(Paragraph("Filler text " + n + "."));
    }
    // Keyword lines: apple, "  apricot", banana, "  blueberry", Cherry, "  cranberry".
    d.keywords = {{0, "apple", 1},     {1, "apricot", 1}, {0, "banana", 1},
                  {1, "blueberry", 1}, {0, "Cherry", 1},  {1, "cranberry", 1}};
    return d;
}

class KeysTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tvd::WriteDigestFile(KeysDigest(), dir_.File("k.tvd"))); }
    // Runs the script on the digest (or without one); the program must end by itself or at
    // the end of the script with exit code 0.
    scenario::Result Run(const std::string &script, bool fDigest = true) {
        scenario::Options opt;
        if (fDigest) opt.args = {"k.tvd"};
        opt.strDir = dir_.Path();
        scenario::Result r = scenario::Run(script, opt);
        EXPECT_EQ(r.iExit, 0) << script << r.strErr;
        EXPECT_EQ(r.strScreenError, "");
        return r;
    }
    scenario::TempDir dir_;
};

std::string Title(const Screen &s) {
    std::string str = s.Text(1, 2, 40);
    return str.substr(0, str.find_last_not_of(' ') + 1);
}

bool SameScreen(const Screen &a, const Screen &b) {
    return a.cells == b.cells && a.attrs == b.attrs && a.fCursor == b.fCursor &&
           a.xCursor == b.xCursor && a.yCursor == b.yCursor;
}

// ---------------------------------------------------------------------------------------------
// Each new key against the key it stands for: after the same keys before it, the screen and the
// beeps must be what that key gives, and (unless it is a key that changes nothing) not what the
// keys before it showed.

struct KeyCase {
    const char *what;
    bool fDigest;
    const char *before;   // script lines before the key
    const char *key;      // the new key's lines
    const char *same;     // the lines of the key it stands for; "" nothing at all
    bool fMoves;          // the screen changes
    int cMoreBeeps;       // beeps beyond those of `same`
};

const char *const kText = "Enter\n";   // Alpha's text
const char *const kHelp = "F1\n";

const KeyCase kKeyCases[] = {
    // The contents screen.
    {"contents j", true, "", "\"j\"\n", "Down\n", true, 0},
    {"contents k", true, "Down 3\n", "\"k\"\n", "Up\n", true, 0},
    {"contents k at the top", true, "", "\"k\"\n", "Up\n", false, 0},
    {"contents Space", true, "", "Space\n", "PgDn\n", true, 0},
    {"contents b", true, "End\n", "\"b\"\n", "PgUp\n", true, 0},
    {"contents g", true, "PgDn 2\n", "\"g\"\n", "Home\n", true, 0},
    {"contents G", true, "", "\"G\"\n", "End\n", true, 0},
    {"contents /", true, "", "\"/\"\n", "Alt-S\n", true, 0},
    {"contents ?", true, "", "\"?\"\n", "F1\n", true, 0},
    {"contents h", true, "", "\"h\"\n", "F1\n", true, 0},
    {"contents Ctrl-L", true, "Down 2\n", "Ctrl-L\n", "", false, 0},
    {"contents J is no key", true, "", "\"J\"\n", "", false, 1},
    // The text screen (Alpha).
    // q ends the program, as in less, man and info.
    {"text q", true, kText, "\"q\"\n", "Alt-X\n", false, 0},
    // u on a heading of the top level: the contents with the cursor on it.
    {"text u at the top level", true, kText, "\"u\"\n", "\"T\"\n", true, 0},
    {"text Backspace", true, kText, "Backspace\n", "Esc\n", true, 0},
    {"text Backspace after a link", true, "Enter\nEnter\n", "Backspace\n", "Esc\n", true, 0},
    {"text Space", true, kText, "Space\n", "PgDn\n", true, 0},
    {"text Space on the last page", true, "Enter\nEnd\n", "Space\n", "\"]\"\n", true, 0},
    {"text b", true, "Enter\nPgDn 2\n", "\"b\"\n", "PgUp\n", true, 0},
    {"text j", true, kText, "\"j\"\n", "Down\n", true, 0},
    {"text k", true, "Enter\nDown 3\n", "\"k\"\n", "Up\n", true, 0},
    {"text g", true, "Enter\nPgDn 2\n", "\"g\"\n", "Home\n", true, 0},
    {"text G", true, kText, "\"G\"\n", "End\n", true, 0},
    {"text /", true, kText, "\"/\"\n", "Alt-S\n", true, 0},
    {"text ?", true, kText, "\"?\"\n", "F1\n", true, 0},
    {"text h", true, kText, "\"h\"\n", "F1\n", true, 0},
    {"text Ctrl-L", true, "Enter\nDown 2\n", "Ctrl-L\n", "", false, 0},
    {"text Q is no key", true, kText, "\"Q\"\n", "", false, 1},
    {"text B is no key", true, "Enter\nPgDn\n", "\"B\"\n", "", false, 1},
    {"text T in capitals", true, kText, "\"T\"\n", "\"t\"\n", true, 0},
    {"text l", true, kText, "\"l\"\n", "Esc\n", true, 0},
    {"text l after a link", true, "Enter\nEnter\n", "\"l\"\n", "Esc\n", true, 0},
    {"text Alt-Left after a link", true, "Enter\nEnter\n", "Alt-Left\n", "Esc\n", true, 0},
    {"text L with nothing ahead", true, "Enter\nPgDn\n", "\"L\"\n", "", false, 1},
    {"text L after a retrace", true, "Enter\nEnter\nEsc\n", "\"L\"\n", "Alt-Right\n", true, 0},
    // The help.
    {"help q", true, kHelp, "\"q\"\n", "Esc\n", true, 0},
    {"help q from the text", true, "Enter\nPgDn\nF1\n", "\"q\"\n", "Esc\n", true, 0},
    {"help Space", true, kHelp, "Space\n", "PgDn\n", true, 0},
    {"help b", true, "F1\nPgDn 2\n", "\"b\"\n", "PgUp\n", true, 0},
    {"help j", true, kHelp, "\"j\"\n", "Down\n", true, 0},
    {"help k", true, "F1\nDown 3\n", "\"k\"\n", "Up\n", true, 0},
    {"help g", true, "F1\nPgDn 2\n", "\"g\"\n", "Home\n", true, 0},
    {"help G", true, kHelp, "\"G\"\n", "End\n", true, 0},
    {"help of the empty screen q", false, kHelp, "\"q\"\n", "Esc\n", true, 0},
    // Without a digest.
    {"no digest ?", false, "", "\"?\"\n", "F1\n", true, 0},
    {"no digest h", false, "", "\"h\"\n", "F1\n", true, 0},
    {"no digest / beeps", false, "", "\"/\"\n", "", false, 1},
    {"no digest Ctrl-L", false, "", "Ctrl-L\n", "", false, 0},
    // The wheel: three lines in the list under the pointer.
    {"wheel down on the contents", true, "", "wheeldown 20 10\n", "Down 3\n", true, 0},
    {"wheel up on the contents", true, "PgDn\n", "wheelup 20 10\n", "Up 3\n", true, 0},
    {"wheel down on the text", true, kText, "wheeldown 20 10\n", "Down 3\n", true, 0},
    {"wheel up on the text", true, "Enter\nPgDn\n", "wheelup 20 10\n", "Up 3\n", true, 0},
    {"wheel down in the help", true, kHelp, "wheeldown 20 10\n", "Down 3\n", true, 0},
    {"wheel up in the help", true, "F1\nPgDn\n", "wheelup 20 10\n", "Up 3\n", true, 0},
    {"wheel down in the Keywords", true, "Alt-L\nEnter\n", "wheeldown 20 8\n", "Down 3\n", true, 0},
    {"wheel up in the Keywords", true, "Alt-L\nEnter\nEnd\n", "wheelup 20 8\n", "Up 3\n", true, 0},
    {"wheel beside the Keywords", true, "Alt-L\nEnter\n", "wheeldown 2 10\n", "", false, 0},
    {"wheel down in the Open Digest list", true, "Alt-F\nEnter\n", "wheeldown 20 7\n", "Down 3\n",
     true, 0},
    {"wheel up in the Open Digest list", true, "Alt-F\nEnter\nEnd\n", "wheelup 20 7\n", "Up 3\n",
     true, 0},
    {"wheel down in a pull-down", true, "Alt-F\n", "wheeldown 4 3\n", "Down 3\n", true, 0},
    {"wheel up in a pull-down", true, "Alt-T\nEnd\n", "wheelup 33 4\n", "Up 3\n", true, 0},
    // The keypad's Enter, bound beside Enter wherever Enter acts: no key is made another.
    {"contents KP-Enter", true, "Down\n", "KP-Enter\n", "Enter\n", true, 0},
    {"no digest KP-Enter", false, "", "KP-Enter\n", "Enter\n", false, 0},
    {"text KP-Enter on a link", true, "Enter\nTab\n", "KP-Enter\n", "Enter\n", true, 0},
    {"help KP-Enter", true, kHelp, "KP-Enter\n", "Enter\n", true, 0},
    {"Keywords KP-Enter", true, "Alt-L\nEnter\nDown\n", "KP-Enter\n", "Enter\n", true, 0},
    {"Open Digest KP-Enter", true, "Alt-F\nEnter\nDown\n", "KP-Enter\n", "Enter\n", true, 0},
    {"Search dialog Enter", true, "Alt-S\n\"needle\"\n", "Enter\n", "KP-Enter\n", true, 0},
    {"Directory dialog Enter", true, "Alt-F\nDown\nEnter\n", "Enter\n", "KP-Enter\n", true, 0},
    {"pull-down KP-Enter", true, "Alt-H\n", "KP-Enter\n", "Enter\n", true, 0},
};

class KeyTable : public KeysTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, TheNewKeyDoesWhatTheKeyItStandsForDoes) {
    const KeyCase &c = GetParam();
    // More digests for the Open Digest list to move in.
    for (const char *psz : {"b.tvd", "c.tvd", "d.tvd", "e.tvd", "f.tvd", "g.tvd"})
        ASSERT_TRUE(tvd::WriteDigestFile(KeysDigest(), dir_.File(psz)));
    std::string before = c.before;
    scenario::Result rBefore = Run(before, c.fDigest);
    scenario::Result rNew = Run(before + c.key, c.fDigest);
    scenario::Result rSame = Run(before + c.same, c.fDigest);
    const Screen &sNew = rNew.Last(), &sSame = rSame.Last(), &sBefore = rBefore.Last();
    EXPECT_TRUE(SameScreen(sNew, sSame)) << c.what << "\nwith the new key:\n"
                                         << sNew.Dump() << "with the old one:\n"
                                         << sSame.Dump();
    EXPECT_EQ(sNew.cBeeps, sSame.cBeeps + (uint32_t)c.cMoreBeeps) << c.what;
    EXPECT_EQ(!SameScreen(sNew, sBefore), c.fMoves) << c.what << "\n" << sNew.Dump();
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase> &info) {
                             std::string str;
                             // Blanks become '_', other signs their code ("x3F" for ?).
                             static const char hex[] = "0123456789ABCDEF";
                             for (const char *p = info.param.what; *p; p++) {
                                 unsigned char ch = (unsigned char)*p;
                                 if (isalnum(ch))
                                     str += (char)ch;
                                 else if (ch == ' ')
                                     str += '_';
                                 else
                                     str += std::string("x") + hex[ch >> 4] + hex[ch & 15];
                             }
                             return str;
                         });

// In a dialog's field the keys are typed text, on either screen.
TEST_F(KeysTest, ADialogFieldTakesTheKeysAsText) {
    for (const char *before : {"", "Enter\n"}) {
        scenario::Result r =
            Run(std::string(before) + "\"/\"\n\"qjkgG/?h b[]lL\"\nBackspace\nscreen\n");
        ASSERT_EQ(r.screens.size(), 2u) << before;
        EXPECT_TRUE(r.screens[0].Contains("qjkgG/?h b[]l ")) << r.screens[0].Dump();
        EXPECT_EQ(r.screens[0].cBeeps, 0u);
    }
}

// q ends the program from the contents, with or without a digest: nothing after it runs.
TEST_F(KeysTest, QEndsTheProgramFromTheContents) {
    for (bool fDigest : {true, false}) {
        scenario::Result r = Run("Down\n\"q\"\nscreen\nDown\n", fDigest);
        EXPECT_EQ(r.iExit, 0);
        ASSERT_EQ(r.screens.size(), 1u) << fDigest;
        EXPECT_TRUE(r.screens[0].fEnd);
    }
}

// ---------------------------------------------------------------------------------------------
// ] and [: the next and previous heading with a text, at any level; headings without text are
// passed over; the retrace stack stays as it was.

TEST_F(KeysTest, BracketsStepThroughTheTextsAtAnyLevel) {
    scenario::Result r =
        Run("Enter\n"
            "\"]\"\nscreen\n\"]\"\nscreen\n\"]\"\nscreen\n\"]\"\nscreen\n"
            "\"[\"\nscreen\n\"[\"\nscreen\n\"[\"\nscreen\n\"[\"\nscreen\n"
            "\"[\"\nscreen\n");
    const std::string alphaOne = "Alpha one " + std::string(30, 'w');   // as far as Title reads
    std::vector<std::string> want = {alphaOne,     "Alpha deep", "Beta",  "Gamma one", "Beta",
                                     "Alpha deep", alphaOne,     "Alpha", "Alpha"};
    ASSERT_EQ(r.screens.size(), want.size() + 1);
    for (size_t i = 0; i < want.size(); i++) EXPECT_EQ(Title(r.screens[i]), want[i]) << i;
    // Before the first text there is none: a beep, and Alpha stays.
    EXPECT_EQ(r.screens[7].cBeeps, 0u);
    EXPECT_EQ(r.screens[8].cBeeps, 1u);
}

TEST_F(KeysTest, BracketsAndSpaceLeaveTheRetraceStackAlone) {
    // Alpha's first link leads to Beta; ] goes on to Gamma one, Space from its one page to
    // Filler 00, [ back to Gamma one. Esc comes back along the link: to Alpha.
    scenario::Result r =
        Run("Enter\nEnter\nscreen\n\"]\"\nscreen\nSpace\nscreen\n\"[\"\nscreen\n"
            "Esc\nscreen\nEsc\nscreen\n");
    ASSERT_EQ(r.screens.size(), 7u);
    EXPECT_EQ(Title(r.screens[0]), "Beta");
    EXPECT_EQ(Title(r.screens[1]), "Gamma one");
    EXPECT_EQ(Title(r.screens[2]), "Filler 00");
    EXPECT_EQ(Title(r.screens[3]), "Gamma one");
    EXPECT_EQ(Title(r.screens[4]), "Alpha");
    EXPECT_EQ(Title(r.screens[5]), "CONTENTS - Keys");
    EXPECT_EQ(r.Last().cBeeps, 0u);
}

TEST_F(KeysTest, SpaceAndBracketAtTheLastTextBeepAndStay) {
    scenario::Result r = Run("End\nEnter\nscreen\nSpace\nscreen\n\"]\"\nscreen\n");
    ASSERT_EQ(r.screens.size(), 4u);
    EXPECT_EQ(Title(r.screens[0]), "Filler 29");
    EXPECT_TRUE(SameScreen(r.screens[1], r.screens[0])) << r.screens[1].Dump();
    EXPECT_EQ(r.screens[1].cBeeps, 1u);
    EXPECT_TRUE(SameScreen(r.screens[2], r.screens[0]));
    EXPECT_EQ(r.screens[2].cBeeps, 2u);
}

// ---------------------------------------------------------------------------------------------
// The search started from a text.

// The row of the text window (3 ... 22) showing the line, -1 when none does.
int RowOf(const Screen &s, const std::string &str) {
    int y = s.FindRow(str);
    return y >= 3 && y <= 22 ? y : -1;
}

TEST_F(KeysTest, SearchFromATextShowsTheFirstHitAtOrBelowTheTopLine) {
    // Two pages down Alpha shows its line 19 on top: "needle" is on line 30 further down (and
    // in Beta), not above. The hit is placed as F places one: in the middle of the window.
    scenario::Result r =
        Run("Enter\nPgDn 2\nscreen\n\"/\"\n\"needle\"\nEnter\nscreen\n"
            "Esc\nscreen\n");
    ASSERT_EQ(r.screens.size(), 4u);
    const Screen &before = r.screens[0], &hit = r.screens[1], &contents = r.screens[2];
    ASSERT_EQ(RowOf(before, "Alpha line 30 "), -1) << before.Dump();
    EXPECT_EQ(Title(hit), "Alpha");
    int y = RowOf(hit, "Alpha line 30 needle");
    ASSERT_GE(y, 0) << hit.Dump();
    EXPECT_EQ(y, 3 + 20 / 2) << hit.Dump();
    EXPECT_EQ(hit.Text(16, y, 6), "needle");
    EXPECT_EQ(hit.Attr(16, y), kFound) << hit.Dump();
    // The same placement as a text opened after a search on the contents gives its first hit.
    scenario::Result rF = Run("Alt-S\n\"needle\"\nEnter\nHome\nEnter\n");
    EXPECT_EQ(Title(rF.Last()), "Alpha");
    EXPECT_EQ(RowOf(rF.Last(), "Alpha line 30 needle"), y) << rF.Last().Dump();
    // Back on the contents: the cursor on Alpha, the heading shown last, and Beta marked as
    // found.
    EXPECT_EQ(Title(contents), "CONTENTS - Keys");
    int yAlpha = contents.FindRow("Alpha ");
    ASSERT_GE(yAlpha, 3);
    EXPECT_EQ(contents.Attr(4, yAlpha), kCursor) << contents.Dump();
    int yBeta = contents.FindRow(" Beta ");
    ASSERT_GE(yBeta, 3) << contents.Dump();
    EXPECT_EQ(contents.Attr(4, yBeta), kFound) << contents.Dump();
}

TEST_F(KeysTest, SearchFromATextWithoutAHitBelowOpensTheNextHeadingWithOne) {
    // "pin" is on Alpha's line 5, above the top line, and in Beta: Beta opens, with its hit.
    scenario::Result r = Run("Enter\nPgDn 2\n\"/\"\n\"pin\"\nEnter\nscreen\nEsc\nscreen\n");
    ASSERT_EQ(r.screens.size(), 3u);
    const Screen &beta = r.screens[0];
    EXPECT_EQ(Title(beta), "Beta");
    int y = RowOf(beta, "Beta text needle pin.");
    ASSERT_EQ(y, 3) << beta.Dump();
    EXPECT_EQ(beta.Attr(19, y), kFound) << beta.Dump();
    EXPECT_EQ(beta.cBeeps, 0u);
    // Esc: no link was followed, so back to the contents, with the cursor on Beta.
    const Screen &contents = r.screens[1];
    int yBeta = contents.FindRow(" Beta ");
    ASSERT_GE(yBeta, 3) << contents.Dump();
    EXPECT_EQ(contents.Attr(4, yBeta), kCursor) << contents.Dump();
}

TEST_F(KeysTest, SearchFromATextThatFindsNothingShowsTheBoxAndKeepsThePlace) {
    scenario::Result r =
        Run("Enter\nPgDn 2\nscreen\n\"/\"\n\"zebra\"\nEnter\nscreen\nEsc\nscreen\n"
            "\"t\"\nscreen\n");
    ASSERT_EQ(r.screens.size(), 5u);
    const Screen &before = r.screens[0], &box = r.screens[1], &after = r.screens[2];
    EXPECT_TRUE(box.Contains("Nothing found")) << box.Dump();
    EXPECT_TRUE(SameScreen(after, before)) << after.Dump() << before.Dump();
    const Screen &contents = r.screens[3];
    int yAlpha = contents.FindRow("Alpha ");
    ASSERT_GE(yAlpha, 3);
    EXPECT_EQ(contents.Attr(4, yAlpha), kCursor) << contents.Dump();
}

TEST_F(KeysTest, SearchFromATextCancelledChangesNothing) {
    scenario::Result r = Run("Enter\nPgDn\nscreen\nAlt-S\n\"needle\"\nEsc\nscreen\n");
    ASSERT_EQ(r.screens.size(), 3u);
    EXPECT_TRUE(SameScreen(r.screens[1], r.screens[0])) << r.screens[1].Dump();
}

// ---------------------------------------------------------------------------------------------
// Type-ahead in the list dialogs.

// The text of the line under the list dialog's cursor bar (16 rows from yFirst, from column
// 7), trailing blanks removed; "" when no row has the bar.
std::string CursorLine(const Screen &s, int yFirst) {
    for (int y = yFirst; y < yFirst + 16; y++)
        if (s.Attr(7, y) == kCursor) {
            std::string str = s.Text(7, y, 40);
            return str.substr(0, str.find_last_not_of(' ') + 1);
        }
    return "";
}

// The cursor line of the Keywords list without the heading the keyword leads to.
std::string CursorKeyword(const Screen &s) {
    std::string str = CursorLine(s, 5);
    return str.substr(0, str.find("  ("));
}

// Typing narrows the Keywords list to the keywords that hold the text, letter case ignored:
// those that start with it first (a sub-keyword's indent does not count), then those where a
// word starts with it, then the rest, each in index order; the bar on the first.
TEST_F(KeysTest, TheFilterNarrowsTheKeywords) {
    struct Step {
        const char *keys;
        const char *line;   // under the cursor afterwards
        int cBeeps;         // beeps so far
        int cListed;        // lines listed
    } steps[] = {
        {"\"b\"", "banana", 0, 3},                             // banana, blueberry, then cranberry
        {"\"l\"", "  blueberry", 0, 1}, {"\"x\"", "", 0, 0},   // nothing holds "blx"
        {"Backspace 3", "apple", 0, 6},                        // the whole index again
        {"Backspace", "apple", 1, 6},                          // nothing left to erase: a beep
        {"\"R\"", "  apricot", 1, 4},     // apricot, blueberry, Cherry, cranberry
        {"\"a\"", "  cranberry", 1, 1},   // "ra"
    };
    std::string script = "Alt-L\nEnter\n";
    for (const Step &st : steps) script += std::string(st.keys) + "\nscreen\n";
    scenario::Result r = Run(script);
    ASSERT_EQ(r.screens.size(), std::size(steps) + 1);
    for (size_t i = 0; i < std::size(steps); i++) {
        const Screen &s = r.screens[i];
        EXPECT_EQ(CursorKeyword(s), steps[i].line) << steps[i].keys << "\n" << s.Dump();
        EXPECT_EQ(s.cBeeps, (uint32_t)steps[i].cBeeps) << steps[i].keys;
        int cListed = 0;
        for (int y = 5; y < 21; y++) cListed += s.Text(7, y, 10) != std::string(10, ' ');
        EXPECT_EQ(cListed, steps[i].cListed) << steps[i].keys;
    }
    EXPECT_EQ(r.screens[0].Text(8, 4, 7), "Find: b");
}

TEST_F(KeysTest, TypeAheadInTheOpenDigestList) {
    for (const char *psz : {"BRAVO.TVD", "beta.tvd", "charlie.tvd"})
        ASSERT_TRUE(tvd::WriteDigestFile(KeysDigest(), dir_.File(psz)));
    scenario::Result r =
        Run("Alt-F\nEnter\nscreen\n\"b\"\nscreen\n\"r\"\nscreen\n\"x\"\nscreen\n"
            "wait 120\n\"K\"\nscreen\n");
    ASSERT_EQ(r.screens.size(), 6u);
    // "b" ignores letter case: beta.tvd or BRAVO.TVD, whichever comes first from the cursor.
    std::string b = CursorLine(r.screens[1], 5);
    EXPECT_TRUE(b.substr(0, 1) == "b" || b.substr(0, 1) == "B") << r.screens[1].Dump();
    EXPECT_EQ(CursorLine(r.screens[2], 5).substr(0, 9), "BRAVO.TVD") << r.screens[2].Dump();
    EXPECT_EQ(CursorLine(r.screens[3], 5).substr(0, 9), "BRAVO.TVD");
    EXPECT_EQ(r.screens[3].cBeeps, 1u);
    EXPECT_EQ(CursorLine(r.screens[4], 5).substr(0, 5), "k.tvd") << r.screens[4].Dump();
    EXPECT_EQ(r.screens[4].cBeeps, 1u);
}

// ---------------------------------------------------------------------------------------------
// A click on a contents scrolled sideways: the triangle is where it is shown.

TEST_F(KeysTest, ClickOnAContentsScrolledSideways) {
    // Two columns to the right, Alpha one's line ("  ▲ Alpha one ...") shows its triangle in
    // the window's first column (screen column 2) and its letters from column 4.
    scenario::Result r =
        Run("Right 2\nscreen\nclick 4 4\nscreen\nclick 2 4\nscreen\nclick 4 4\n"
            "screen\n");
    ASSERT_EQ(r.screens.size(), 5u);
    const Screen &s0 = r.screens[0], &letters = r.screens[1], &collapsed = r.screens[2];
    ASSERT_EQ(s0.Text(2, 4, 12), scenario::Glyphs("\x1E Alpha one ")) << s0.Dump();
    ASSERT_TRUE(s0.Contains("Alpha deep"));
    // On the letters: the cursor goes there, nothing collapses.
    EXPECT_TRUE(letters.Contains("Alpha deep")) << letters.Dump();
    EXPECT_EQ(letters.Text(2, 4, 12), s0.Text(2, 4, 12));
    EXPECT_EQ(letters.Attr(6, 4), kCursor) << letters.Dump();
    // On the triangle: Alpha one collapses. The contents built again start at their left
    // edge, where its triangle is in column 4: a click there expands it again.
    EXPECT_FALSE(collapsed.Contains("Alpha deep")) << collapsed.Dump();
    EXPECT_EQ(collapsed.Text(2, 4, 4), scenario::Glyphs("  \x1F ")) << collapsed.Dump();
    EXPECT_TRUE(r.screens[3].Contains("Alpha deep")) << r.screens[3].Dump();
    EXPECT_EQ(r.Last().cBeeps, 0u);
}

}   // namespace
