// The Search dialog in the running program: its fields, what a search leaves on the contents
// screen (found colour, revealed headings, the cursor), the "Nothing found" box, and what an
// empty string and a cancelled dialog keep.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "VWRCOLOR.h"
#include "dialogs_fixture.h"
#include "scenario.h"
#include "toolkit.h"

namespace {

using scenario::Screen;

// 1 Hardware (collapsed)   2 Memory   4 Storage (collapsed)   6 Floppy   8 Software   10 Tape disk
void WriteSearchDigest(const scenario::TempDir &dir) {
    tvd::Digest d;
    d.header = {"Search test digest"};
    d.entries = {tvd::Title("Search digest"),
                 tvd::Heading(0, "Hardware", "hw", 0x04 | 0x01),
                 tvd::Heading(1, "Memory", "mem", 0x02),
                 tvd::Paragraph("The ram chips hold data."),
                 tvd::Heading(1, "Storage", "sto", 0x02 | 0x04 | 0x01),
                 tvd::Paragraph("Spinning hard disk"),
                 tvd::Heading(2, "Floppy", "flp", 0x02),
                 tvd::Paragraph("A desk drive with RAM."),
                 tvd::Heading(0, "Software", "sw", 0x02),
                 tvd::Paragraph("Ram based dsk tools."),
                 tvd::Heading(0, "Tape disk", "tape", 0x02),
                 tvd::Paragraph("A streamer.")};
    dialogs::WriteDigest(dir, "s.tvd", d);
}

scenario::Result RunSearch(const std::string &script, bool fNoMouse = false) {
    scenario::TempDir dir;
    WriteSearchDigest(dir);
    std::string full = (fNoMouse ? "nomouse\n" : "") + script + "Alt-X\n";
    return scenario::Run(full, dialogs::InDir(dir.Path(), {}, {"s.tvd"}));
}

// Opens the dialog, types the string (replacing the one shown) and, when given, the case
// option, and accepts with the given key line.
std::string Search(const std::string &str, const std::string &caseKey = "",
                   const std::string &accept = "Enter") {
    std::string s = "Alt-S\n";
    s += str.empty() ? "End\nBackspace 40\n" : "\"" + str + "\"\n";
    if (!caseKey.empty()) s += "Tab\n\"" + caseKey + "\"\n";
    return s + accept + "\n";
}

struct Line {
    std::string name;
    bool fFound, fCursor;
};

// The attribute of a colour entry as a run starts with it.
uint8_t Attr(int16_t iColor) { return RHPcolorattr(abBuiltInColors[iColor]); }

// The contents lines on the screen: heading name, found colour, cursor bar.
std::vector<Line> ContentsLines(const Screen &s) {
    std::vector<Line> lines;
    for (int y = 3; y < 23; y++) {
        std::string row = s.Text(2, y, 76);
        size_t iFirst = row.find_first_not_of(" ▲▼");
        if (iFirst == std::string::npos) continue;
        size_t iLast = row.find_last_not_of(' ');
        // The column of the name: the glyphs before it, a triangle being several bytes.
        int x = 2;
        for (size_t i = 0; i < iFirst;) {
            unsigned char c = (unsigned char)row[i];
            i += c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : 3;
            x++;
        }
        uint8_t a = s.Attr(x, y);
        lines.push_back({row.substr(iFirst, iLast - iFirst + 1), a == Attr(CLR_FOUNDCONTENTS),
                         a == Attr(CLR_CONTENTSCURSOR)});
    }
    return lines;
}

// Every listed heading in `found` is in the found colour (or under the cursor), every other
// one is not; every one of `found` is listed; the cursor is on `cursor`.
void ExpectMarks(const Screen &s, const std::set<std::string> &found, const std::string &cursor,
                 const std::string &label) {
    std::vector<Line> lines = ContentsLines(s);
    std::set<std::string> listed;
    int cCursor = 0;
    for (const Line &l : lines) {
        listed.insert(l.name);
        bool fShouldBeFound = found.count(l.name) > 0;
        if (l.fCursor) {
            cCursor++;
            EXPECT_EQ(l.name, cursor) << label << "\n" << s.Dump();
        } else {
            EXPECT_EQ(l.fFound, fShouldBeFound) << label << ": " << l.name << "\n" << s.Dump();
        }
    }
    EXPECT_EQ(cCursor, 1) << label;
    for (const std::string &name : found)
        EXPECT_EQ(listed.count(name), 1u) << label << ": " << name;
}

// The dialog's string and case fields as shown.
std::string StringField(const Screen &s) { return s.Text(24, 8, 40); }
std::string CaseField(const Screen &s) { return s.Text(38, 11, 1); }
std::string Padded(const std::string &str) { return str + std::string(40 - str.size(), ' '); }

bool DialogShown(const Screen &s) { return s.Text(16, 6, 29) == "Enter the text to search for:"; }
bool NothingFoundShown(const Screen &s) { return s.Text(33, 10, 13) == "Nothing found"; }

TEST(SearchDialog, ShowsItsFieldsSeededWithTheLastSearch) {
    auto r = RunSearch("Alt-S\nscreen\nEsc\n" + Search("Ram", "y") + "Alt-S\nscreen\nEsc\n");
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 3u);
    const Screen &s = r.screens[0];
    EXPECT_EQ(s.Text(14, 4, 52), "┌────────────────────[ Search ]────────────────────┐")
        << s.Dump();
    EXPECT_EQ(
        s.Text(14, 15, 52), "└" + [] {
            std::string str;
            for (int i = 0; i < 50; i++) str += "─";
            return str;
        }() + "┘");
    EXPECT_EQ(s.Text(16, 8, 7), "String:");
    EXPECT_EQ(s.Text(24, 9, 25), "(? matches any character)");
    EXPECT_EQ(s.Text(16, 11, 21), "Case sensitive (Y/N):");
    EXPECT_EQ(s.Text(16, 14, 15), "[Ok]   [Cancel]");
    EXPECT_EQ(StringField(s), Padded(""));
    EXPECT_EQ(CaseField(s), "N");
    EXPECT_TRUE(s.fCursor);
    EXPECT_EQ(s.xCursor, 24);
    EXPECT_EQ(s.yCursor, 8);
    EXPECT_EQ(s.Attr(14, 4), Attr(CLR_DIALOGS));
    EXPECT_EQ(s.Attr(16, 6), Attr(CLR_PROMPTS));
    EXPECT_EQ(s.Attr(38, 11), Attr(CLR_INPUTS));
    EXPECT_EQ(s.Attr(16, 14), Attr(CLR_PUSHBUTTONS));
    // The next dialog shows the string and option of the last search, y taken as Y.
    EXPECT_EQ(StringField(r.screens[1]), Padded("Ram")) << r.screens[1].Dump();
    EXPECT_EQ(CaseField(r.screens[1]), "Y");
    // Closed, the dialog leaves the contents screen as it was.
    EXPECT_FALSE(DialogShown(r.screens[2]));
    EXPECT_EQ(r.screens[2].Text(14, 4, 1), " ");
}

TEST(SearchDialog, CaseFieldTakesOnlyYAndN) {
    struct Case {
        const char *typed;
        const char *shown;
    } cases[] = {{"y", "Y"}, {"x", "N"}, {"Y", "Y"}, {"yn", "N"}, {"n", "N"}, {"1", "N"}};
    for (const Case &c : cases) {
        auto r = RunSearch(std::string("Alt-S\nTab\n\"") + c.typed + "\"\nscreen\nEsc\n");
        ASSERT_EQ(r.iExit, 0) << r.strErr;
        ASSERT_EQ(r.screens.size(), 2u);
        EXPECT_EQ(CaseField(r.screens[0]), c.shown) << c.typed << "\n" << r.screens[0].Dump();
    }
}

TEST(SearchDialog, SearchMarksRevealsAndPutsTheCursorOnTheFirstHit) {
    struct Case {
        const char *label;
        std::string script;
        std::set<std::string> found;
        std::string cursor;
    } cases[] = {
        // Memory and Floppy lie under collapsed headings: both are revealed.
        {"case_blind", Search("RAM"), {"Memory", "Floppy", "Software"}, "Memory"},
        {"case_sensitive", Search("RAM", "y"), {"Floppy"}, "Floppy"},
        {"ok_button", Search("ram", "Y", "click 17 14"), {"Memory"}, "Memory"},
        {"wildcard", Search("d?sk"), {"Storage", "Floppy"}, "Storage"},
        // Only paragraphs are searched: "Tape disk" is not marked. The paragraph of Storage
        // ends with "disk": the blanks typed after the string are not part of it.
        {"trailing_blanks", Search("disk   "), {"Storage"}, "Storage"},
        // A second search replaces the marks of the first.
        {"second_search", Search("RAM") + Search("d?sk"), {"Storage", "Floppy"}, "Storage"},
    };
    for (const Case &c : cases) {
        auto r = RunSearch(c.script + "screen\n");
        ASSERT_EQ(r.iExit, 0) << c.label << r.strErr;
        ASSERT_EQ(r.screens.size(), 2u) << c.label;
        const Screen &s = r.screens[0];
        EXPECT_FALSE(DialogShown(s)) << c.label;
        ExpectMarks(s, c.found, c.cursor, c.label);
    }
}

TEST(SearchDialog, NothingFoundShowsAndCloses) {
    struct Case {
        const char *label;
        const char *close;
        bool fNoMouse;
    } cases[] = {
        {"esc", "Esc", false},
        {"button", "click 23 12", false},
        {"enter", "Enter", false},
        {"no_mouse", "Esc", true},
    };
    for (const Case &c : cases) {
        // The earlier search's marks go; leading blanks stay part of the string, so
        // "  disk" finds nothing where every "disk" follows one blank.
        std::string script = Search("RAM") + Search("  disk") + "screen\n\"x\"\nscreen\n" +
                             c.close + "\nscreen\nAlt-S\nscreen\nEsc\n";
        auto r = RunSearch(script, c.fNoMouse);
        ASSERT_EQ(r.iExit, 0) << c.label << r.strErr;
        ASSERT_EQ(r.screens.size(), 5u) << c.label;
        const Screen &s = r.screens[0];
        EXPECT_TRUE(NothingFoundShown(s)) << c.label << "\n" << s.Dump();
        EXPECT_EQ(s.Text(19, 8, 42), "┌───────────────[ Search ]───────────────┐") << c.label;
        EXPECT_EQ(s.Text(21, 12, 8), "◄Cancel►") << c.label;   // there with or without a mouse
        EXPECT_EQ(s.Attr(20, 10), Attr(CLR_DIALOGS)) << c.label;
        EXPECT_EQ(s.Attr(33, 10), Attr(CLR_PROMPTS)) << c.label;
        EXPECT_EQ(s.Attr(21, 12), Attr(CLR_PUSHBUTTONS)) << c.label;
        EXPECT_EQ(s.Attr(40, 12), Attr(CLR_DIALOGS)) << c.label;
        // Other keys leave the box up.
        EXPECT_TRUE(NothingFoundShown(r.screens[1])) << c.label;
        const Screen &after = r.screens[2];
        EXPECT_FALSE(NothingFoundShown(after)) << c.label << "\n" << after.Dump();
        EXPECT_FALSE(DialogShown(after)) << c.label;
        for (const Line &l : ContentsLines(after))
            EXPECT_FALSE(l.fFound) << c.label << ": " << l.name;
        EXPECT_EQ(StringField(r.screens[3]), Padded("  disk")) << c.label;
    }
}

TEST(SearchDialog, EmptyStringChangesOnlyTheString) {
    auto r =
        RunSearch(Search("RAM", "y") + "screen\n" + Search("") + "screen\nAlt-S\nscreen\nEsc\n");
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 4u);
    ExpectMarks(r.screens[0], {"Floppy"}, "Floppy", "first search");
    EXPECT_FALSE(NothingFoundShown(r.screens[1])) << r.screens[1].Dump();
    ExpectMarks(r.screens[1], {"Floppy"}, "Floppy", "empty string");
    EXPECT_EQ(StringField(r.screens[2]), Padded(""));
    EXPECT_EQ(CaseField(r.screens[2]), "Y");
}

TEST(SearchDialog, CancelKeepsStringOptionAndMarks) {
    for (const char *cancel : {"Esc", "click 25 14"}) {
        std::string script = Search("RAM", "y") + "Alt-S\n\"disk\"\nTab\n\"n\"\n" + cancel +
                             "\nscreen\nAlt-S\nscreen\nEsc\n";
        auto r = RunSearch(script);
        ASSERT_EQ(r.iExit, 0) << cancel << r.strErr;
        ASSERT_EQ(r.screens.size(), 3u) << cancel;
        EXPECT_FALSE(DialogShown(r.screens[0])) << cancel << "\n" << r.screens[0].Dump();
        ExpectMarks(r.screens[0], {"Floppy"}, "Floppy", cancel);
        EXPECT_EQ(StringField(r.screens[1]), Padded("RAM")) << cancel;
        EXPECT_EQ(CaseField(r.screens[1]), "Y") << cancel;
    }
}

}   // namespace
