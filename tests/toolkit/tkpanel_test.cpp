// Panels and fields: drawing, level selection, saved screens, the cell record and the
// string and number operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tkfixture.h"

namespace {

// Shows and takes off fields on an 80x25 screen and compares the character and attribute cells
// read back with literal expectations. A test fills a field record with MakeField, hands it to
// Add, displays it alone (pafd, RHPafd) or in a panel (papd), and reads the result with Cells,
// Attr or Snapshot. The toolkit instance h carries the state that the steps share: the screen
// cells, the level range, the saved areas and the record of which field owns a cell. Order
// therefore matters inside a test, as what a removal leaves behind depends on what was shown
// before and in which mode. The string and number tests work on the field buffers instead.
class PanelTest : public ToolkitTest {};

TEST_F(PanelTest, BoxFrameSurroundsTheInsideWithTheTitleCentred) {
    FCB *pBorder = Add(MakeField("BORDER", 1, 1, 78, 23, 0, FK_BOX, 1, "[ TARVO ]"));
    ASSERT_EQ(pafd(pBorder, DEFAULT), 0);
    // A box's position and size describe its inside; the frame lies one cell further out on each
    // side. Here the inside is columns 1..78 and rows 1..23, so the corners are at columns 0 and
    // 79 and rows 0 and 24.
    EXPECT_EQ(Cells(0, 0, 1), "\xDA");
    EXPECT_EQ(Cells(79, 0, 1), "\xBF");
    EXPECT_EQ(Cells(0, 24, 1), "\xC0");
    EXPECT_EQ(Cells(79, 24, 1), "\xD9");
    EXPECT_EQ(Cells(0, 12, 1), "\xB3");
    EXPECT_EQ(Cells(79, 12, 1), "\xB3");
    // The title has 9 characters and the edge 80 cells, so it starts at (80 - 9) / 2 = 35, rounded
    // down. Reading from column 34 takes in the line character on either side.
    EXPECT_EQ(Cells(34, 0, 11), "\xC4[ TARVO ]\xC4");
    EXPECT_EQ(Cells(1, 1, 78), std::string(78, ' '));
    EXPECT_EQ(Attr(0, 0), 0x70);
    EXPECT_EQ(Attr(40, 12), 0x70);
}

TEST_F(PanelTest, TitlesAreCentredInTheTopEdge) {
    // The first three cases leave an even or odd remainder to split, which fixes the rounding; the
    // last has a title wider than its box.
    struct Case {
        int x, sl;
        const char *pszTitle;
        int xTitle;   // column of the title's first character
    } aCases[] = {
        {15, 50, "[ Search ]", 35},        // edge 14..65 (52 cells), 14 + (52 - 10) / 2
        {12, 56, "[ TARVO Error ]", 32},   // edge 11..68 (58 cells), 11 + (58 - 15) / 2
        {7, 65, "[ Open Digest ]", 32},    // edge 6..72 (67 cells), 6 + (67 - 15) / 2
        {10, 3, "[ Too long ]", 10},       // cut to the inside width, between the corners
    };
    for (const Case &c : aCases) {
        FCB *p = Add(MakeField("BOX", c.x, 5, c.sl, 3, 0, FK_BOX, 5, c.pszTitle));
        ASSERT_EQ(RHPafid(h, p), 0);
        // For the last case this is min(12, 3) = 3, so only "[ T" is expected on the edge.
        size_t cch = std::min(strlen(c.pszTitle), (size_t)c.sl);
        EXPECT_EQ(Cells(c.xTitle, 4, (int)cch), std::string(c.pszTitle, cch)) << c.pszTitle;
        // A cut title fills the whole inside width, so its left neighbour is the corner; a title
        // that fits has line characters beside it.
        EXPECT_EQ(Cells(c.xTitle - 1, 4, 1), cch < strlen(c.pszTitle) ? "\xDA" : "\xC4")
            << c.pszTitle;
        // The boxes share the top edge in row 4, so each is taken off before the next is drawn.
        ASSERT_EQ(RHPafuf(h, p, DEFAULT), 0);
    }
}

TEST_F(PanelTest, FieldsDrawTheirLinesPaddedInTheirColour) {
    // The null pointer ends the list: the field is three rows high but gets only two lines of
    // text.
    static const char *const apszLines[] = {"first", "second line", nullptr};
    FCB fMsg = MakeField("MSG", 10, 5, 8, 3, 1, FK_OUTPUT, 5);
    fMsg.ppszLines = apszLines;
    FCB *pMsg = Add(fMsg);
    FCB *pButton = Add(MakeField("OK", 10, 9, 4, 1, 1, FK_BUTTON, 62, "[Ok]"));
    FCB fIn = MakeField("IN", 10, 10, 6, 1, 1, FK_TEXTIN, 199, "abc", 10);
    // The fill character pads the text up to the field's width, so "abc" in a field 6 wide shows
    // as "abc...".
    fIn.chFill = '.';
    FCB *pIn = Add(fIn);
    FCB *pRow = Add(MakeField("ROW", 30, 9, 5, 1, 1, FK_BUTTONROW, 1));
    for (FCB *p : {pMsg, pButton, pIn, pRow}) ASSERT_EQ(pafd(p, DEFAULT), 0);
    EXPECT_EQ(Cells(10, 5, 8), "first   ");
    EXPECT_EQ(Cells(10, 6, 9), "second l ");   // cut to the width
    EXPECT_EQ(Cells(10, 7, 8), "        ");
    // The third row has no text, yet it still gets the field's colour up to its last column, 10 +
    // 8 - 1 = 17.
    EXPECT_EQ(Attr(17, 7), 0x1F);
    EXPECT_EQ(Cells(10, 9, 4), "[Ok]");
    EXPECT_EQ(Attr(10, 9), 0x9F);
    EXPECT_EQ(Cells(10, 10, 7), "abc... ");
    EXPECT_EQ(Attr(15, 10), 0xF1);
    // Column 16 is the first one past the input field (10..15) and must keep the attribute of the
    // empty screen.
    EXPECT_EQ(Attr(16, 10), 0x07);
    EXPECT_EQ(Cells(30, 9, 5), "     ");
    EXPECT_EQ(Attr(34, 9), 0x70);
    // Putting a string changes the buffer; the screen follows at the next display.
    ASSERT_EQ(pafpsl(pMsg, "new", 1), 0);
    EXPECT_EQ(Cells(10, 6, 3), "sec");
    ASSERT_EQ(pafd(pMsg, DEFAULT), 0);
    // The put replaces the whole line: nothing of "second line" is left behind the shorter text.
    EXPECT_EQ(Cells(10, 6, 8), "new     ");
    // Line numbers count from 0, so a field three rows high accepts 0..2.
    EXPECT_EQ(pafpsl(pMsg, "x", 3), PAERR_ARG);
    EXPECT_EQ(pafpsl(pMsg, "x", -1), PAERR_ARG);
    EXPECT_EQ(pafps(nullptr, "x"), PAERR_ARG);
}

// A panel display picks fields by two tests: the level must lie within the range set by
// RHPsetlevels, and the kind must match the LDO value. LDOIN takes the input fields, LDONOIN the
// others, LDOBOTH both; LNOLEV drops the level test. For 0..999 with LDOIN only c1 (level 1) and
// 43 (level 3) appear.
TEST_F(PanelTest, LevelsAndKindsChooseTheFields) {
    FCB *p0 = Add(MakeField("L0", 0, 0, 2, 1, 0, FK_OUTPUT, 1, "a0"));
    FCB *p1 = Add(MakeField("L1", 3, 0, 2, 1, 1, FK_LABEL, 1, "b1"));
    FCB *p2 = Add(MakeField("I1", 6, 0, 2, 1, 1, FK_TEXTIN, 1, "c1", 3));
    FCB *p3 = Add(MakeField("L3", 9, 0, 2, 1, 3, FK_OUTPUT, 1, "d3"));
    FCB *p4 = Add(MakeField("I3", 12, 0, 2, 1, 3, FK_NUMIN, 1, "43", 3));
    PCB *pcb = Panel({p0, p1, p2, p3, p4});
    struct Case {
        int16_t lo, hi;
        uint16_t usLev;
        const char *pszShown;   // row 0, columns 0..13
    } aCases[] = {
        {0, 1, LDOBOTH, "a0 b1 c1      "},          {0, 1, DEFAULT, "a0 b1 c1      "},
        {0, 999, LDOIN, "      c1    43"},          {0, 999, LDONOIN, "a0 b1    d3   "},
        {1, 1, LDONOIN, "   b1         "},          {2, 2, LDOBOTH, "              "},
        {2, 2, LDOBOTH | LNOLEV, "a0 b1 c1 d3 43"}, {3, 3, LDOIN | LNOLEV, "      c1    43"},
    };
    for (const Case &c : aCases) {
        // Fields left from the previous case would show up in the row and pass for chosen ones, so
        // all five are taken off first.
        for (FCB *p : {p0, p1, p2, p3, p4}) ASSERT_EQ(RHPafuf(h, p, DEFAULT), 0);
        RHPsetlevels(h, c.lo, c.hi);
        ASSERT_EQ(papd(pcb, FNOVER, c.usLev), 0);
        EXPECT_EQ(Cells(0, 0, 14), c.pszShown) << c.lo << ".." << c.hi << " lev " << c.usLev;
    }
    int16_t lo, hi;
    RHPgetlevels(h, &lo, &hi);
    // The range read back is the one set by the last case; displaying with LNOLEV did not alter
    // it.
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 3);
    EXPECT_EQ(papd(nullptr, DEFAULT, DEFAULT), PAERR_ARG);
    EXPECT_EQ(papp(pcb, DEFAULT, DEFAULT), 0);
}

// Adds a screen full of known cells and a way to compare all of it, so that a removal can be
// checked for the cells around a field as well as those under it.
class SavedScreenTest : public ToolkitTest {
protected:
    // The letter depends on x + y and the colour on y, so an area put back one row or column off
    // shows as a difference. Cell (20, 9) gets 'A' + 29 % 26 = 'D' in colour 9 % 7 = 2.
    void Background() {
        for (int y = 0; y < 25; y++) {
            RHPsetpos(h, 0, (int16_t)y);
            RHPsetcolor(h, (uint16_t)(y % 7));
            std::string str;
            for (int x = 0; x < 80; x++) str += (char)('A' + (x + y) % 26);
            RHPwrite(h, str.c_str(), 80);
        }
    }
    // Each cell adds its character and then its attribute, 25 * 80 * 2 = 4000 bytes, so a wrong
    // colour alone makes two snapshots differ.
    std::string Snapshot() {
        std::string str;
        for (int y = 0; y < 25; y++)
            for (int x = 0; x < 80; x++) {
                uint8_t b;
                str += (char)RHPreadcell((int16_t)x, (int16_t)y, &b);
                str += (char)b;
            }
        return str;
    }
};

// FOVER keeps the cells under a field and taking it off puts them back. The label lies inside the
// box, so the two removal orders take different paths but must both end at the starting screen.
TEST_F(SavedScreenTest, TakingOffAFieldShownOverPutsBackWhatItCovered) {
    Background();
    std::string strBefore = Snapshot();
    FCB *pBox = Add(MakeField("BOX", 20, 9, 40, 4, 1, FK_BOX, 5, "[ Search ]"));
    FCB *pLabel = Add(MakeField("LBL", 33, 10, 13, 1, 1, FK_LABEL, 5, "Nothing found"));
    ASSERT_EQ(RHPafd(h, pBox, FOVER), 0);
    ASSERT_EQ(RHPafd(h, pLabel, FOVER), 0);
    EXPECT_EQ(Cells(33, 10, 13), "Nothing found");
    EXPECT_NE(Snapshot(), strBefore);
    // The box first, then the label inside it: the label went with the box.
    ASSERT_EQ(pafuf(pBox, DEFAULT), 0);
    // The label is no longer on the screen by now. Its removal still succeeds and must not write
    // the box's blanks, which were under the label, over the background.
    ASSERT_EQ(pafuf(pLabel, DEFAULT), 0);
    EXPECT_EQ(Snapshot(), strBefore);
    // Again in the other order.
    ASSERT_EQ(RHPafd(h, pBox, FOVER), 0);
    ASSERT_EQ(RHPafd(h, pLabel, FOVER), 0);
    ASSERT_EQ(pafuf(pLabel, DEFAULT), 0);
    // With the label taken off first, the cells it covered are the blank inside of the box.
    EXPECT_EQ(Cells(33, 10, 13), std::string(13, ' '));
    ASSERT_EQ(pafuf(pBox, DEFAULT), 0);
    EXPECT_EQ(Snapshot(), strBefore);
}

TEST_F(SavedScreenTest, PanelDisplayedOverAnotherComesOffWithItsBox) {
    Background();
    std::string strBefore = Snapshot();
    // The frame covers columns 11..68 and rows 5..16, and the other three fields lie within it.
    // That is why taking off this one field clears the panel.
    FCB *pBody = Add(MakeField("ERRBODY", 12, 6, 56, 10, 1, FK_BOX, 5, "[ TARVO Error ]"));
    FCB *pMsg = Add(MakeField("ERRMSG", 13, 7, 54, 7, 2, FK_OUTPUT, 5, "message"));
    FCB *pCancel = Add(MakeField("ERCANCEL", 13, 15, 8, 1, 2, FK_BUTTON, 62, "[Cancel]"));
    FCB *pRow = Add(MakeField("ERTOKZAP", 13, 15, 54, 1, 3, FK_BUTTONROW, 5));
    PCB *pcb = Panel({pBody, pMsg, pCancel, pRow});
    for (int iRound = 0; iRound < 60; iRound++) {   // more rounds than there are slots
        ASSERT_EQ(papd(pcb, DEFAULT, LDONOIN), 0) << iRound;
        // The button row comes after the button, so the button is hidden.
        ASSERT_EQ(Cells(13, 15, 8), std::string(8, ' '));
        // Only the box is taken off by name. The fields inside must go with it and give up any
        // areas they hold, or a later round would find no free slot.
        ASSERT_EQ(RHPafuf(h, pBody, DEFAULT), 0);
        ASSERT_EQ(Snapshot(), strBefore) << iRound;
    }
}

// Shown with DEFAULT through pafd, a field has no saved cells to put back, so its place is
// blanked. The attribute used is that of the box around it, or 0x07 where there is no box.
TEST_F(SavedScreenTest, WithoutASavedAreaTheFieldLeavesTheBoxColour) {
    FCB *pBox = Add(MakeField("BOX", 10, 5, 30, 6, 1, FK_BOX, 1, nullptr));
    FCB *pLine = Add(MakeField("LINE", 12, 7, 10, 1, 1, FK_OUTPUT, 5, "status"));
    FCB *pFree = Add(MakeField("FREE", 50, 20, 5, 1, 1, FK_OUTPUT, 5, "apart"));
    ASSERT_EQ(pafd(pBox, DEFAULT), 0);
    ASSERT_EQ(pafd(pLine, DEFAULT), 0);
    ASSERT_EQ(pafd(pFree, DEFAULT), 0);
    ASSERT_EQ(pafuf(pLine, DEFAULT), 0);
    EXPECT_EQ(Cells(12, 7, 10), std::string(10, ' '));
    // The line itself was drawn in colour 5 (0x1F); 0x70 is colour 1 of the surrounding box.
    EXPECT_EQ(Attr(12, 7), 0x70);
    ASSERT_EQ(pafuf(pFree, DEFAULT), 0);
    EXPECT_EQ(Cells(50, 20, 5), "     ");
    EXPECT_EQ(Attr(50, 20), 0x07);
    EXPECT_EQ(pafuf(pFree, DEFAULT), 0);   // not on the screen: nothing to do
}

TEST_F(SavedScreenTest, NoFreeSlotIsAFailure) {
    // With a single slot, the second field shown with FOVER already exceeds the supply.
    RHPsetsaveslots(h, 1);
    FCB *pA = Add(MakeField("A", 0, 0, 5, 1, 1, FK_OUTPUT, 5, "aaaaa"));
    FCB *pB = Add(MakeField("B", 0, 2, 5, 1, 1, FK_OUTPUT, 5, "bbbbb"));
    ASSERT_EQ(RHPafd(h, pA, FOVER), 0);
    EXPECT_EQ(RHPafd(h, pB, FOVER), PAERR_SLOTS);
    EXPECT_EQ(RHPafd(h, pA, FOVER), 0);   // already shown: keeps its area
    ASSERT_EQ(RHPafuf(h, pA, DEFAULT), 0);
    EXPECT_EQ(RHPafd(h, pB, FOVER), 0);   // the slot is free again
}

// RHPfieldat names the field that owns a cell. The record has to follow both directions: the
// topmost field after a display, the one beneath it after a removal.
TEST_F(SavedScreenTest, CellRecordFollowsShowingAndTakingOff) {
    FCB *pBox = Add(MakeField("BOX", 10, 5, 30, 6, 1, FK_BOX, 1, nullptr));
    FCB *pBtn = Add(MakeField("BTN", 12, 8, 4, 1, 1, FK_BUTTON, 62, "[Ok]"));
    ASSERT_EQ(RHPafd(h, pBox, FOVER), 0);
    ASSERT_EQ(pafd(pBtn, DEFAULT), 0);
    EXPECT_EQ(RHPfieldat(h, 9, 4), pBox);   // the frame belongs to the box
    EXPECT_EQ(RHPfieldat(h, 13, 8), pBtn);
    // The button is 4 wide and covers columns 12..15, so column 16 belongs to the box again.
    EXPECT_EQ(RHPfieldat(h, 16, 8), pBox);
    EXPECT_EQ(RHPfieldat(h, 60, 20), nullptr);
    ASSERT_EQ(pafuf(pBtn, DEFAULT), 0);
    EXPECT_EQ(RHPfieldat(h, 13, 8), pBox);
    ASSERT_EQ(RHPafuf(h, pBox, DEFAULT), 0);
    EXPECT_EQ(RHPfieldat(h, 13, 8), nullptr);
    RHPsetcellrecord(h, 0);
    ASSERT_EQ(pafd(pBtn, DEFAULT), 0);
    // While the record is switched off, lookups give null even for a field that is on the screen.
    EXPECT_EQ(RHPfieldat(h, 13, 8), nullptr);
    RHPsetcellrecord(h, 1);
    // The button was displayed with the record off and is found as soon as it is on again, without
    // being drawn anew.
    EXPECT_EQ(RHPfieldat(h, 13, 8), pBtn);
}

TEST_F(PanelTest, GetStringCutsAndPadsTheCallersBuffer) {
    FCB *p = Add(MakeField("DEV", 0, 0, 33, 1, 1, FK_TEXTIN, 13, "LPT1", 34));
    char sz[8];
    // Filling with 'x' first makes the zeros found behind "LPT1" provably the work of the call.
    memset(sz, 'x', sizeof sz);
    ASSERT_EQ(RHPafgs(h, p, sz, sizeof sz), 0);
    EXPECT_STREQ(sz, "LPT1");
    for (size_t i = 4; i < sizeof sz; i++) EXPECT_EQ(sz[i], '\0') << i;
    ASSERT_EQ(pafps(p, "a-much-longer-name"), 0);
    // A size of 5 leaves room for four characters and the terminator, hence "a-mu".
    ASSERT_EQ(RHPafgs(h, p, sz, 5), 0);
    EXPECT_STREQ(sz, "a-mu");
    // pafgs takes no size, so the caller's array must hold a whole field line: here 33 characters
    // and the terminator.
    char szAll[40];
    ASSERT_EQ(pafgs(p, szAll), 0);
    EXPECT_STREQ(szAll, "a-much-longer-name");
    // The buffer holds 33 characters: a longer string is cut.
    ASSERT_EQ(pafps(p, std::string(50, 'z').c_str()), 0);
    ASSERT_EQ(pafgs(p, szAll), 0);
    EXPECT_EQ(std::string(szAll), std::string(33, 'z'));
    // With size 0 there is not even room for the terminator, so the call is refused.
    EXPECT_EQ(RHPafgs(h, p, sz, 0), PAERR_ARG);
}

TEST_F(PanelTest, NumericFieldsPutAndGetValues) {
    FCB *p = Add(MakeField("LPP", 52, 12, 4, 1, 1, FK_NUMIN, 13, nullptr, 5));
    ASSERT_EQ(RHPnfpl(p, 59), PPERR_NF_OK);
    char sz[8];
    ASSERT_EQ(pafgs(p, sz), 0);
    EXPECT_STREQ(sz, "59");
    EXPECT_EQ(RHPnfpl(p, 12345), PPERR_NF_RANGE);   // five digits do not fit four
    // A refused number leaves the buffer as it was: the earlier 59 is still there.
    ASSERT_EQ(pafgs(p, sz), 0);
    EXPECT_STREQ(sz, "59");
    // Blanks around the digits and leading zeros are accepted and an empty field counts as 0. A
    // sign without digits, a letter, or a blank between digits makes the text invalid.
    struct Case {
        const char *psz;
        int32_t lResult;
        int32_t lValue;
    } aCases[] = {
        {"42", PPERR_NF_OK, 42},    {" 7  ", PPERR_NF_OK, 7},     {"", PPERR_NF_OK, 0},
        {"-12", PPERR_NF_OK, -12},  {"0999", PPERR_NF_OK, 999},   {"4x", PPERR_NF_INVALID, 0},
        {"-", PPERR_NF_INVALID, 0}, {"1 2", PPERR_NF_INVALID, 0},
    };
    for (const Case &c : aCases) {
        ASSERT_EQ(pafps(p, c.psz), 0);
        // No case expects -99, so a successful call must have stored its value.
        int32_t l = -99;
        EXPECT_EQ(RHPnfgl(p, &l), c.lResult) << c.psz;
        if (c.lResult == PPERR_NF_OK) {
            EXPECT_EQ(l, c.lValue) << c.psz;
        }
    }
    FCB *pWide = Add(MakeField("BIG", 0, 0, 12, 1, 1, FK_NUMIN, 13, nullptr, 13));
    // Eleven nines are well-formed digits but exceed 2147483647, so the answer is a range error,
    // not an invalid one.
    ASSERT_EQ(pafps(pWide, "99999999999"), 0);
    int32_t l;
    EXPECT_EQ(RHPnfgl(pWide, &l), PPERR_NF_RANGE);
    // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit a
    // 32-bit int. Its 11 characters fit the field's width of 12.
    ASSERT_EQ(RHPnfpl(pWide, -2147483647 - 1), PPERR_NF_OK);
    EXPECT_EQ(RHPnfgl(pWide, &l), PPERR_NF_OK);
    EXPECT_EQ(l, -2147483647 - 1);
}

TEST_F(PanelTest, FieldInformationAndBufferLines) {
    static const char *const apszItems[] = {" Open...  ", " eXit     ", nullptr};
    FCB fPull = MakeField("FILESM", 2, 3, 10, 2, 1, FK_LIST, 199);
    fPull.ppszLines = apszItems;
    fPull.bFlags1 = FF1_MOVEONLY;
    FCB *pPull = Add(fPull);
    FCB *pList = Add(MakeField("MAICONT", 2, 3, 76, 20, 1, FK_LIST, 199));
    FINFO fi;
    ASSERT_EQ(RHPfieldinfo(h, pList, &fi), 0);
    EXPECT_EQ(fi.x, 2);
    EXPECT_EQ(fi.y, 3);
    EXPECT_EQ(fi.w, 76);
    EXPECT_EQ(fi.h, 20);
    EXPECT_EQ(fi.level, 1);
    EXPECT_EQ(fi.bColor, 199);
    EXPECT_EQ(fi.chFill, ' ');
    EXPECT_EQ(fi.cbLine, 1);   // a list area reserves no text
    EXPECT_EQ(fi.cBufLines, 1);
    ASSERT_EQ(RHPfieldinfo(h, pPull, &fi), 0);
    EXPECT_EQ(fi.cbLine, 11);
    EXPECT_EQ(fi.cBufLines, 2);
    EXPECT_EQ(fi.bFlags1, FF1_MOVEONLY);
    EXPECT_STREQ(fi.pBuf + fi.cbLine, " eXit     ");
    EXPECT_EQ(RHPfieldline(pPull, 1), fi.pBuf + 11);
    EXPECT_EQ(RHPfieldline(pPull, 2), nullptr);
    pPull->bFlags2 = 0x08;   // lines one longer: only for a field not yet in use
    FCB fLonger = *pPull;
    // The copy would otherwise share the run-time record of pPull, which is already in use.
    // Cleared, it is set up afresh with the changed flag, and its lines take 10 + 1 + 1 = 12
    // bytes.
    fLonger.rt = nullptr;
    FCB *pLonger = Add(fLonger);
    ASSERT_EQ(RHPfieldinfo(h, pLonger, &fi), 0);
    EXPECT_EQ(fi.cbLine, 12);
}

// Preparing a field that is already prepared, alone or through its panel, must not load the
// defined text "initial" over the text put since. LNOLEV keeps the level range from skipping the
// field.
TEST_F(PanelTest, PreparingAgainKeepsWhatWasPut) {
    FCB *p = Add(MakeField("TITLE1", 1, 2, 78, 1, 1, FK_OUTPUT, 1, "initial"));
    PCB *pcb = Panel({p});
    ASSERT_EQ(pafps(p, "changed"), 0);
    ASSERT_EQ(pafp(p, DEFAULT), 0);
    ASSERT_EQ(papp(pcb, DEFAULT, LDOBOTH | LNOLEV), 0);
    ASSERT_EQ(pafd(p, DEFAULT), 0);
    EXPECT_EQ(Cells(1, 2, 8), "changed ");
}

}   // namespace

namespace {

class CopyTest : public ToolkitTest {};

// Assigning one field record to another also copies the pointer to its run-time record. The next
// display must give the bar a record of its own, or text put into the bar would land in the
// template. Using pTemplate twice also covers going back to an earlier definition.
TEST_F(CopyTest, AFieldCopiedOverAnotherStartsFromItsNewDefinition) {
    FCB *pBar = Add(MakeField("TOPBAR", 1, 1, 20, 1, 1, FK_OUTPUT, 199, " _File_  _Help_"));
    FCB *pTemplate =
        Add(MakeField("TOPBART", 1, 13, 20, 1, 1, FK_OUTPUT, 199, " _File_  _Navigate_"));
    FCB *pTemplate2 = Add(MakeField("TOPBARC2", 1, 15, 20, 1, 1, FK_OUTPUT, 199, " _Options_"));
    ASSERT_EQ(pafd(pBar, DEFAULT), 0);
    ASSERT_EQ(pafp(pTemplate, DEFAULT), 0);   // the template has a run-time record of its own
    // The whole definition is copied, the bar keeps its place.
    for (FCB *pFrom : {pTemplate, pTemplate2, pTemplate}) {
        // The assignment overwrites the position too, so it is kept here and set again before the
        // bar is displayed.
        int16_t x = pBar->x, y = pBar->y;
        *pBar = *pFrom;
        pBar->x = x;
        pBar->y = y;
        ASSERT_EQ(pafd(pBar, DEFAULT), 0);
        // The expected row is the template's text padded with blanks and cut to the width of 20: "
        // _File_  _Navigate_" has 19 characters and gets one blank.
        EXPECT_EQ(Cells(1, 1, 20),
                  (std::string(pFrom->pszText) + "                    ").substr(0, 20));
        // Writing to the bar and then reading the template shows whether the two still share a
        // buffer.
        ASSERT_EQ(pafps(pBar, "changed"), 0);
        char sz[32];
        ASSERT_EQ(pafgs(pFrom, sz), 0);
        EXPECT_STREQ(sz, pFrom == pTemplate ? " _File_  _Navigate_" : " _Options_");   // untouched
    }
}

}   // namespace
