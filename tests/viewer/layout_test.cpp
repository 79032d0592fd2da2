// The layout at the screen's size: the panels laid out in-process (FitLayout), and the built
// program at several sizes and across resizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "VWRHEADR.h"
#include "digestwriter.h"
#include "scenario.h"
#include "vwrlayout.h"

namespace {

// Whether every cell of the field (with its frame) lies on a screen of cCols by cRows.
bool FieldOnScreen(const FCB *pfcb, int16_t cCols, int16_t cRows) {
    LAYOUTRECT r = FieldCells(pfcb);
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= cCols && r.y + r.h <= cRows;
}

using scenario::Options;
using scenario::TempDir;

// ---------------------------------------------------------------------------------------------
// FitLayout in-process.

// Every field of the layout: the panels' field lists and the fields shown on their own.
std::vector<FCB *> AllFields(VWRLAYOUT *pl) {
    std::vector<FCB *> v;
    PCB *apcb[] = {&pl->main.pcb, &pl->menu.pcb, &pl->err.pcb,  &pl->open.pcb,
                   &pl->dir.pcb,  &pl->idx.pcb,  &pl->srch.pcb, &pl->prnt.pcb,
                   &pl->clr.pcb,  &pl->help.pcb, &pl->abt.pcb};
    for (PCB *ppcb : apcb)
        for (int16_t i = 0; i < ppcb->cFields; i++) v.push_back(ppcb->apfcb[i]);
    FCB *apfcbAlone[] = {&pl->srch.fSCHWAIT,  &pl->srch.fSCHINPRG, &pl->srch.fSCHNOMCH,
                         &pl->srch.fSCHNOFND, &pl->srch.fSCHNMCAN, &pl->srch.fSCHNMZAP,
                         &pl->prnt.fPRTWAIT};
    for (FCB *p : apfcbAlone) v.push_back(p);
    return v;
}

struct Geometry {
    int16_t x, y, sl, h;
    bool operator==(const Geometry &o) const {
        return x == o.x && y == o.y && sl == o.sl && h == o.h;
    }
};

TEST(FitLayout, AtEightyByTwentyFiveEveryFieldIsWhereItsTableHasIt) {
    VWRLAYOUT l;
    MakeLayout(&l);
    std::vector<FCB *> fields = AllFields(&l);
    std::vector<Geometry> before;
    for (FCB *p : fields) before.push_back(Geometry{p->x, p->y, p->sl, p->h});
    // Through another size and back: nothing of the other size stays.
    FitLayout(&l, 133, 47);
    FitLayout(&l, 40, 10);
    FitLayout(&l, 80, 25);
    for (size_t i = 0; i < fields.size(); i++)
        EXPECT_TRUE(before[i] ==
                    (Geometry{fields[i]->x, fields[i]->y, fields[i]->sl, fields[i]->h}))
            << fields[i]->pszName;
    EXPECT_EQ(l.usNavFit, NAVBTN_NEXT | NAVBTN_PREV | NAVBTN_CONTENTS | NAVBTN_RETRACE);
}

struct SizeCase {
    int16_t cCols, cRows;
};

class FitLayoutSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FitLayoutSizes, ScreensFillTheSizeAndDialogsLieInsideOrWhollyPastIt) {
    const int16_t C = GetParam().cCols, R = GetParam().cRows;
    VWRLAYOUT l;
    MakeLayout(&l);
    FitLayout(&l, C, R);
    const VWRPMAIN &m = l.main;
    // The frame in the screen's corners, the list areas R - 5 rows high, full width.
    EXPECT_TRUE(FieldOnScreen(&m.fBORDER, C, R));
    EXPECT_EQ(FieldCells(&m.fBORDER).w, C);
    EXPECT_EQ(FieldCells(&m.fBORDER).h, R);
    EXPECT_EQ(m.fMAICONT.h, R - 5);
    EXPECT_EQ(m.fMAIBODY.h, R - 5);
    EXPECT_EQ(m.fMAIBODY.sl, C - 2);
    EXPECT_EQ(m.fMAICONT.sl, C - 4);
    EXPECT_EQ(m.fSTATLINE.y, R - 2);
    EXPECT_EQ(m.fNAVZAPTK.y, R - 2);
    EXPECT_EQ(l.menu.fTOPBAR.sl, C - 2);
    // The buttons shown lie on their row, apart from each other.
    const FCB *apfcb[] = {&m.fNAVNEXT, &m.fNAVPREV, &m.fNAVCONT, &m.fNAVRETRC};
    for (int k = 0; k < 4; k++) {
        if (!(l.usNavFit & (1u << k))) continue;
        EXPECT_GE(apfcb[k]->x, m.fNAVZAPTK.x) << apfcb[k]->pszName;
        EXPECT_LE(apfcb[k]->x + apfcb[k]->sl, m.fNAVZAPTK.x + m.fNAVZAPTK.sl) << apfcb[k]->pszName;
        for (int j = 0; j < k; j++) {
            if (!(l.usNavFit & (1u << j))) continue;
            EXPECT_TRUE(apfcb[k]->x + apfcb[k]->sl <= apfcb[j]->x ||
                        apfcb[j]->x + apfcb[j]->sl <= apfcb[k]->x)
                << apfcb[k]->pszName << " over " << apfcb[j]->pszName;
        }
    }
    // Retrace and the table of contents always fit from 40 columns on.
    EXPECT_TRUE(l.usNavFit & NAVBTN_RETRACE);
    // The help takes the contents area.
    EXPECT_EQ(FieldCells(&l.help.fHLPBRDR).h, R - 3);
    EXPECT_TRUE(FieldOnScreen(&l.help.fHLPBRDR, C, R));
    // Each dialog is on the screen whole, or wholly past its end when it is larger.
    struct {
        PCB *ppcb;
        int16_t w, h;   // the dialog's size with its frame
    } aDialogs[] = {{&l.err.pcb, 58, 12}, {&l.open.pcb, 67, 15}, {&l.dir.pcb, 67, 8},
                    {&l.idx.pcb, 67, 20}, {&l.srch.pcb, 52, 12}, {&l.prnt.pcb, 53, 14},
                    {&l.clr.pcb, 78, 23}, {&l.abt.pcb, 48, 17}};
    for (auto &d : aDialogs) {
        bool fFits = d.w <= C && d.h <= R;
        for (int16_t i = 0; i < d.ppcb->cFields; i++) {
            const FCB *p = d.ppcb->apfcb[i];
            if (fFits) {
                EXPECT_TRUE(FieldOnScreen(p, C, R)) << p->pszName;
            } else {
                LAYOUTRECT r = FieldCells(p);
                EXPECT_TRUE(r.x >= C || r.y >= R) << p->pszName << " shows in part";
            }
        }
    }
    // Dialogs that fit sit about the centre: as far from the left as from the right edge
    // give or take what their place at 80 by 25 has.
    LAYOUTRECT rSearch = FieldCells(&l.srch.fSCHBRDR);
    if (C >= 52) {
        EXPECT_LE(std::abs((C - rSearch.x - rSearch.w) - rSearch.x), 1) << rSearch.x;
    }
    // The pull-downs, placed for the bar as it is installed, end inside the screen.
    FCB *apfcbPull[] = {&l.menu.fTREEM, &l.menu.fHELPM, &l.menu.fOPTIONSM};
    for (FCB *p : apfcbPull) {
        FitPulldown(p, C);
        EXPECT_LE(p->x + p->sl, C - 1) << p->pszName;
        EXPECT_GE(p->x, 1) << p->pszName;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FitLayoutSizes,
                         ::testing::Values(SizeCase{80, 25}, SizeCase{80, 24}, SizeCase{80, 23},
                                           SizeCase{200, 60}, SizeCase{120, 40}, SizeCase{60, 20},
                                           SizeCase{45, 11}, SizeCase{40, 10}, SizeCase{1000, 500}),
                         [](const ::testing::TestParamInfo<SizeCase> &info) {
                             return std::to_string(info.param.cCols) + "x" +
                                    std::to_string(info.param.cRows);
                         });

// ---------------------------------------------------------------------------------------------
// The program at several sizes.

// 100 headings, each with a text; heading 7 has a long text of 120 lines, and its first
// paragraph is wider than a narrow window. A heading name is wider than a narrow contents
// window.
tvd::Digest LayoutDigest() {
    tvd::Digest d;
    d.header = {"Layout digest"};
    d.entries.push_back(tvd::Title("Layout"));
    for (int i = 1; i <= 100; i++) {
        std::string name = "Heading " + std::to_string(i);
        if (i == 3) name += " with a name long enough to pass the right edge of a narrow window";
        d.entries.push_back(tvd::Heading(0, name, "h" + std::to_string(i), HDFLAG_TEXT));
        if (i == 7) {
            d.entries.push_back(tvd::Paragraph(
                "The first paragraph of the long text is long enough to fill a line of the text "
                "area, so that a narrow window shows it in part."));
            for (int k = 2; k <= 120; k++)
                d.entries.push_back(tvd::Paragraph("Long line " + std::to_string(k) + "."));
        } else {
            d.entries.push_back(tvd::Paragraph("Text of heading " + std::to_string(i) + "."));
        }
    }
    // Keyword i leads to heading i.
    std::vector<int16_t> aiHeading;
    for (size_t e = 0; e < d.entries.size(); e++)
        if (d.entries[e].type == HDTYPE_HEADING) aiHeading.push_back((int16_t)e);
    for (int i = 1; i <= 40; i++)
        d.keywords.push_back(tvd::Keyword{0, "Keyword " + std::to_string(i), aiHeading[i - 1]});
    return d;
}

const uint8_t attrCursor = 0x1F;   // the contents cursor bar (colour 5)

class LayoutRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tvd::WriteDigestFile(LayoutDigest(), dir.File("l.tvd"))); }
    scenario::Result Run(const std::string &script, int cCols = 80, int cRows = 25) {
        Options opt;
        opt.strDir = dir.Path();
        opt.args = {"l.tvd"};
        opt.cCols = cCols;
        opt.cRows = cRows;
        return scenario::Run(script, opt);
    }
    // The row of the contents cursor bar, -1 none.
    static int CursorRow(const scenario::Screen &s) {
        for (int y = 3; y < s.cRows - 2; y++)
            if (s.Attr(3, y) == attrCursor) return y;
        return -1;
    }
    // The column at which row y shows str, -1 when it does not.
    static int Column(const scenario::Screen &s, int y, const std::string &str, int cGlyphs = -1) {
        int n = cGlyphs < 0 ? (int)str.size() : cGlyphs;
        for (int x = 0; x + n <= s.cCols; x++)
            if (s.Text(x, y, n) == str) return x;
        return -1;
    }
    // The rows of a dump without its header line (which counts the dumps).
    static std::string Rows(const scenario::Screen &s) {
        std::string str = s.Dump();
        return str.substr(str.find('\n') + 1);
    }
    static std::string Trimmed(std::string str) {
        str.erase(str.find_last_not_of(' ') + 1);
        return str;
    }
    TempDir dir;
};

class LayoutAtSize : public LayoutRun, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(LayoutAtSize, EveryScreenAndDialogFitsTheSize) {
    const int C = GetParam().cCols, R = GetParam().cRows;
    scenario::Result r = Run(
        "screen\nAlt-S\nscreen\nEsc\nF1\nscreen\nEsc\nDown 6\nEnter\nscreen\nEsc\nAlt-T\nscreen\n"
        "Esc\nscreen\n",
        C, R);
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 7u) << r.strScreenError;
    for (const scenario::Screen &s : r.screens) {
        ASSERT_EQ(s.cCols, C);
        ASSERT_EQ(s.cRows, R);
    }
    const scenario::Screen &sContents = r.screens[0], &sSearch = r.screens[1],
                           &sHelp = r.screens[2], &sText = r.screens[3], &sTree = r.screens[4],
                           &sBack = r.screens[5];
    // The contents: the frame in the corners, the title, R - 5 list rows: the vertical scroll
    // bar from row 3, the horizontal one (a heading is wider than a narrow window) on row
    // R - 3 under R - 6 rows of headings; the status line on row R - 2.
    EXPECT_EQ(sContents.Text(0, 0, 1), "┌");
    EXPECT_EQ(sContents.Text(C - 1, R - 1, 1), "┘") << sContents.Dump();
    EXPECT_EQ(sContents.Text(1, 2, 17), "CONTENTS - Layout");
    EXPECT_EQ(sContents.Text(C - 3, 3, 1), "▲") << sContents.Dump();
    // From 120 columns on the widest heading fits: no bar sideways.
    int yLast = C >= 120 ? R - 3 : R - 4;
    EXPECT_EQ(sContents.Text(C - 3, yLast, 1), "▼") << sContents.Dump();
    EXPECT_EQ(sContents.Text(2, R - 3, 1), C >= 120 ? " " : "◄") << sContents.Dump();
    std::string last = "Heading " + std::to_string(yLast - 2);
    EXPECT_EQ(sContents.Text(4, yLast, (int)last.size() + 1), last + " ") << sContents.Dump();
    EXPECT_EQ(CursorRow(sContents), 3);
    std::string statusText =
        "Alt-X to Exit       +/- to Expand/Collapse Headings      Enter to Open Text";
    if (C >= 80) {
        // Centred in the line's width.
        EXPECT_EQ(Column(sContents, R - 2, statusText), 1 + (C - 2 - (int)statusText.size()) / 2);
    } else {
        // Cut at the right edge, the frame kept.
        EXPECT_EQ(sContents.Text(1, R - 2, C - 2), statusText.substr(0, C - 2));
        EXPECT_EQ(sContents.Text(C - 1, R - 2, 1), "│");
    }

    // The search dialog: whole, about the centre, or the note in its place.
    if (C >= 52 && R >= 12) {
        int y = sSearch.FindRow("[ Search ]");
        ASSERT_GE(y, 0) << sSearch.Dump();
        int x = Column(sSearch, y, "┌", 1);
        EXPECT_LE(std::abs((C - x - 52) - x), 1) << sSearch.Dump();
        EXPECT_FALSE(sSearch.Contains("too small"));
    } else {
        EXPECT_TRUE(sSearch.Contains("too small for this dialog")) << sSearch.Dump();
        EXPECT_TRUE(sSearch.Contains("It needs 52x12")) << sSearch.Dump();
        EXPECT_FALSE(sSearch.Contains("[ Search ]")) << sSearch.Dump();
    }
    // The help over the contents area, its frame from row 2 down to row R - 2.
    EXPECT_EQ(sHelp.Text(1, 2, 1), "┌") << sHelp.Dump();
    EXPECT_NE(sHelp.Row(2).find("[ General Help ]"), std::string::npos) << sHelp.Dump();
    EXPECT_EQ(sHelp.Text(1, R - 2, 1), "└") << sHelp.Dump();
    EXPECT_EQ(sHelp.Text(C - 2, R - 2, 1), "┘") << sHelp.Dump();
    // The long text: its title, its first line, the scroll bar down the right edge; a line
    // wider than the window is shown in part, with the bar to scroll sideways.
    // The title line: the heading, and the text's place at its right end.
    const std::string strTitle = Trimmed(sText.Text(1, 2, C - 2));
    EXPECT_EQ(strTitle.substr(0, 10), "Heading 7 ") << sText.Dump();
    EXPECT_NE(strTitle.find("  line 1  "), std::string::npos) << sText.Dump();
    EXPECT_EQ(strTitle.back(), '%') << sText.Dump();
    EXPECT_EQ(sText.Text(C - 2, 3, 1), "▲") << sText.Dump();
    EXPECT_NE(sText.Row(3).find("The first paragraph"), std::string::npos) << sText.Dump();
    if (C - 2 < 76) {
        EXPECT_EQ(sText.Text(1, R - 3, 1), "◄") << sText.Dump();
    }
    // The Tree pull-down ends inside the screen, whatever the width.
    int yTree = sTree.FindRow("expand All");
    ASSERT_GE(yTree, 0) << sTree.Dump();
    EXPECT_NE(sTree.Row(yTree).find("expand All        Alt+E"), std::string::npos) << sTree.Dump();
    // Back on the contents, the cursor on the heading opened.
    EXPECT_EQ(sBack.Text(4, CursorRow(sBack), 9), "Heading 7") << sBack.Dump();
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutAtSize,
                         ::testing::Values(SizeCase{80, 25}, SizeCase{80, 24}, SizeCase{80, 23},
                                           SizeCase{200, 60}, SizeCase{120, 40}, SizeCase{60, 20},
                                           SizeCase{45, 11}, SizeCase{40, 10}),
                         [](const ::testing::TestParamInfo<SizeCase> &info) {
                             return std::to_string(info.param.cCols) + "x" +
                                    std::to_string(info.param.cRows);
                         });

// ---------------------------------------------------------------------------------------------
// Resizing.

// On the contents, from 80 by 25 to 120 by 40 to 60 by 20 and back: the cursor stays on its
// heading, and Enter opens that heading.
TEST_F(LayoutRun, ResizeKeepsTheContentsCursorHeading) {
    scenario::Result r =
        Run("Down 30\nscreen\nresize 120 40\nscreen\nresize 60 20\nscreen\n"
            "resize 80 25\nscreen\nEnter\nscreen\n");
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 6u) << r.strScreenError;
    for (int i = 0; i < 4; i++) {
        const scenario::Screen &s = r.screens[i];
        int y = CursorRow(s);
        ASSERT_GE(y, 3) << i << s.Dump();
        EXPECT_EQ(s.Text(4, y, 11), "Heading 31 ") << i << s.Dump();
        EXPECT_EQ(s.cBeeps, 0u) << i;
    }
    EXPECT_EQ(Trimmed(r.screens[4].Text(1, 2, 78)).substr(0, 11), "Heading 31 ");
}

// On a text: the first line shown stays across the sizes, where the text leaves room for it.
TEST_F(LayoutRun, ResizeKeepsTheTextsFirstLine) {
    scenario::Result r =
        Run("Down 6\nEnter\nPgDn 2\nscreen\nresize 120 40\nscreen\nresize 60 20\n"
            "screen\nresize 80 25\nscreen\nEnd\nresize 120 40\nscreen\n");
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 6u) << r.strScreenError;
    auto top = [&](const scenario::Screen &sc) {
        return Trimmed(sc.Text(1, 3, 40)) + "|" + Trimmed(sc.Text(1, 4, 40)) + "|" +
               Trimmed(sc.Text(1, 5, 40));
    };
    std::string first = top(r.screens[0]);
    ASSERT_NE(first.find("Long line"), std::string::npos) << r.screens[0].Dump();
    for (int i = 1; i < 4; i++) EXPECT_EQ(top(r.screens[i]), first) << i << r.screens[i].Dump();
    EXPECT_EQ(Rows(r.screens[0]), Rows(r.screens[3]));
    // At the end of the text a higher window shows more lines above: the last line stays at
    // the foot, and no row is left empty below it.
    const scenario::Screen &sEnd = r.screens[4];
    EXPECT_NE(sEnd.Row(40 - 4).find("Long line 120."), std::string::npos) << sEnd.Dump();
}

// In a dialog: the typed text stays through every size, a size too small shows the note and
// takes no typing, and a size with room shows the dialog again; Esc closes the dialog under
// the note.
TEST_F(LayoutRun, ResizeInADialogKeepsTheTypedText) {
    scenario::Result r =
        Run("Alt-S\n\"abc\"\nresize 120 40\nscreen\nresize 45 11\nscreen\n\"x\"\n"
            "resize 80 25\nscreen\n\"d\"\nresize 45 11\nEsc\nscreen\n");
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 5u) << r.strScreenError;
    const scenario::Screen &sWide = r.screens[0], &sSmall = r.screens[1], &sBack = r.screens[2],
                           &sClosed = r.screens[3];
    int y = sWide.FindRow("String: abc");
    ASSERT_GE(y, 0) << sWide.Dump();
    EXPECT_TRUE(sSmall.Contains("too small for this dialog")) << sSmall.Dump();
    EXPECT_FALSE(sSmall.Contains("String:")) << sSmall.Dump();
    EXPECT_GE(sBack.FindRow("String: abc "), 0) << sBack.Dump();   // the x was not taken
    EXPECT_FALSE(sBack.Contains("too small"));
    // Esc under the note closed the dialog, and the contents are whole again.
    EXPECT_FALSE(sClosed.Contains("too small")) << sClosed.Dump();
    EXPECT_FALSE(sClosed.Contains("[ Search ]")) << sClosed.Dump();
    EXPECT_EQ(CursorRow(sClosed), 3) << sClosed.Dump();
    EXPECT_EQ(sClosed.Text(4, 3, 9), "Heading 1");
    EXPECT_EQ(sClosed.Text(44, 10, 1), "┘");
}

// In a pull-down: it opens again at its new place, on the same line, and still chooses.
TEST_F(LayoutRun, ResizeInAPulldownOpensItAgainOnTheSameLine) {
    scenario::Result r =
        Run("Alt-T\nDown\nresize 120 40\nscreen\nresize 40 10\nscreen\nEsc\n"
            "Alt-H\nresize 41 12\nscreen\nEnter\nscreen\n");
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 5u) << r.strScreenError;
    for (int i = 0; i < 2; i++) {
        const scenario::Screen &s = r.screens[i];
        int y = s.FindRow("expand Section");
        ASSERT_GE(y, 0) << i << s.Dump();
        int x = (int)s.Row(y).find("expand Section");
        EXPECT_EQ(s.Attr(x, y), attrCursor) << i << s.Dump();
        EXPECT_EQ(s.cBeeps, 0u);
    }
    // At 40 columns the pull-down has moved left: its frame ends on the screen's last column.
    int y = r.screens[1].FindRow("expand All");
    EXPECT_EQ(r.screens[1].Text(39, y - 1, 1), "┐") << r.screens[1].Dump();
    EXPECT_EQ(r.screens[1].Text(15, y, 10), "expand All") << r.screens[1].Dump();
    // Help, cut off the 41-column bar, opens with its Alt key and chooses General help.
    EXPECT_TRUE(r.screens[2].Contains("General...")) << r.screens[2].Dump();
    EXPECT_TRUE(r.screens[3].Contains("[ General Help ]")) << r.screens[3].Dump();
}

// In the help: the lines shown stay, the window takes the new size.
TEST_F(LayoutRun, ResizeInTheHelpKeepsItsFirstLine) {
    scenario::Result r = Run("F1\nPgDn\nscreen\nresize 120 40\nscreen\nresize 80 25\nscreen\n");
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 4u) << r.strScreenError;
    std::string first = Trimmed(r.screens[0].Text(2, 3, 70));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Trimmed(r.screens[1].Text(2, 3, 70)), first) << r.screens[1].Dump();
    EXPECT_EQ(r.screens[1].Text(1, 38, 1), "└") << r.screens[1].Dump();
    EXPECT_EQ(r.screens[1].Text(118, 38, 1), "┘") << r.screens[1].Dump();
    EXPECT_EQ(Rows(r.screens[0]), Rows(r.screens[2]));
}

// "Nothing found" over the Search dialog is drawn again at the new size, and Esc still
// closes it and then the dialog.
TEST_F(LayoutRun, ResizeOverNothingFoundDrawsItAgain) {
    scenario::Result r = Run("Alt-S\n\"zzz\"\nKP-Enter\nresize 120 40\nscreen\nEsc\nscreen\n");
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 3u) << r.strScreenError;
    const scenario::Screen &s = r.screens[0];
    int y = s.FindRow("Nothing found");
    ASSERT_GE(y, 0) << s.Dump();
    EXPECT_EQ(Column(s, y, "Nothing found"), 33 + 20) << s.Dump();
    EXPECT_GE(s.FindRow("Enter the text to search for:"), 0) << s.Dump();   // the dialog under it
    EXPECT_FALSE(r.screens[1].Contains("Nothing found")) << r.screens[1].Dump();
    EXPECT_FALSE(r.screens[1].Contains("[ Search ]")) << r.screens[1].Dump();
}

// In a list dialog: the cursor stays on its keyword without a beep, and Enter still opens
// the keyword's heading.
TEST_F(LayoutRun, ResizeInTheKeywordsDialogKeepsItsCursor) {
    scenario::Result r =
        Run("Alt-L\nEnter\nDown 20\nresize 120 40\nscreen\nresize 70 24\nscreen\n"
            "Enter\nscreen\n");
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 4u) << r.strScreenError;
    for (int i = 0; i < 2; i++) {
        const scenario::Screen &s = r.screens[i];
        int y = s.FindRow("Keyword 21 ");
        ASSERT_GE(y, 0) << i << s.Dump();
        int x = Column(s, y, "Keyword 21");
        EXPECT_EQ(s.Attr(x, y), attrCursor) << i << s.Dump();
        EXPECT_EQ(s.cBeeps, 0u) << i;
    }
    EXPECT_EQ(Trimmed(r.screens[2].Text(1, 2, 68)).substr(0, 11), "Heading 21 ")
        << r.screens[2].Dump();
}

// The search marks stay through a resize.
TEST_F(LayoutRun, ResizeKeepsTheSearchMarks) {
    scenario::Result r = Run("Alt-S\n\"heading 1\"\nKP-Enter\nscreen\nresize 120 40\nscreen\n");
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 3u) << r.strScreenError;
    for (int i = 0; i < 2; i++) {
        const scenario::Screen &s = r.screens[i];
        int y = s.FindRow("Heading 10 ");
        ASSERT_GE(y, 0) << s.Dump();
        EXPECT_EQ(s.Attr(12, y), 0x4F) << s.Dump();   // found contents (colour 123)
    }
}

}   // namespace
