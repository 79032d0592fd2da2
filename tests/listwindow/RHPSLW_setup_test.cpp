// Set-up and drawing of the list window, checked on the toolkit's screen buffer.
#include "slwtest.h"

#include <cstring>

namespace {

// The drawing tests read colours back by turning each cell's attribute into a letter, so two
// colour numbers sharing one attribute would be reported under the same letter. Each pair is
// compared once, because j starts at i + 1.
TEST(SlwColours, TestColoursAreDistinct)
{
    const uint8_t ab[] = {COL_FIELD, COL_CURSOR, COL_HOT, COL_SCROLL,
                          COL_LINK,  COL_FOUND,  COL_HEAD};
    for (size_t i = 0; i < sizeof ab; i++)
        for (size_t j = i + 1; j < sizeof ab; j++)
            ASSERT_NE(RHPcolorattr(ab[i]), RHPcolorattr(ab[j])) << (int)ab[i] << " " << (int)ab[j];
}

// With the field at (2,3), the right edge is column 2 + w - 1 and the bottom row 3 + h - 1: for 20
// by 10 that is column 21 and row 12. An arrow that is not drawn is expected at -1 in both tables.
struct BarCase {
    const char *pszWhat;
    int16_t w, h;
    uint32_t lScroll;   // SLWMODE_HSCROLL / SLWMODE_VSCROLL asked for
    int cLines;
    uint16_t fH, fV;
    // A bar that is refused for lack of room loses its bit here. An empty list is different: it
    // draws no bars, yet both bits stay set.
    uint32_t lScrollAfter;   // scroll bits left in lMode
    int16_t ax[4], ay[4];    // up, down, left, right; field at (2,3)
};

class SlwBars : public SlwTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(SlwBars, Placement)
{
    const BarCase &c = GetParam();
    FCB *pfcb = NewListField(2, 3, c.w, c.h);
    ASSERT_EQ(Init(pfcb, NumberedLines(c.cLines), SLWMODE_SELECT | c.lScroll), 0);
    EXPECT_EQ(slw.fHScroll, c.fH) << c.pszWhat;
    EXPECT_EQ(slw.fVScroll, c.fV) << c.pszWhat;
    EXPECT_EQ(slw.lMode & (SLWMODE_HSCROLL | SLWMODE_VSCROLL), c.lScrollAfter) << c.pszWhat;
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(slw.axArrow[k], c.ax[k]) << c.pszWhat << " arrow " << k;
        EXPECT_EQ(slw.ayArrow[k], c.ay[k]) << c.pszWhat << " arrow " << k;
    }
}

const uint32_t HV = SLWMODE_HSCROLL | SLWMODE_VSCROLL;

INSTANTIATE_TEST_SUITE_P(
    Cases, SlwBars,
    ::testing::Values(
        // both bars: the vertical one ends a row above the bottom row (12), the horizontal one
        // a column left of the right edge (21)
        BarCase{"both", 20, 10, HV, 30, 1, 1, HV, {21, 21, 2, 20}, {3, 11, 12, 12}},
        BarCase{"vertical",
                20,
                10,
                SLWMODE_VSCROLL,
                30,
                0,
                1,
                SLWMODE_VSCROLL,
                {21, 21, -1, -1},
                {3, 12, -1, -1}},
        BarCase{"horizontal",
                20,
                10,
                SLWMODE_HSCROLL,
                30,
                1,
                0,
                SLWMODE_HSCROLL,
                {-1, -1, 2, 21},
                {-1, -1, 12, 12}},
        BarCase{"empty list", 20, 10, HV, 0, 0, 0, HV, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
        BarCase{"one row: no vertical bar",
                20,
                1,
                SLWMODE_VSCROLL,
                30,
                0,
                0,
                0,
                {-1, -1, -1, -1},
                {-1, -1, -1, -1}},
        BarCase{"two columns with a vertical bar: no horizontal bar",
                2,
                10,
                HV,
                30,
                0,
                1,
                SLWMODE_VSCROLL,
                {3, 3, -1, -1},
                {3, 12, -1, -1}},
        // the vertical bar does not fit beside the horizontal one: the horizontal one takes
        // the full width
        BarCase{"two rows with both",
                20,
                2,
                HV,
                30,
                1,
                0,
                SLWMODE_HSCROLL,
                {-1, -1, 2, 21},
                {-1, -1, 4, 4}}));

// Checks the limits of line measuring: a length is capped at 255, an empty string counts as a line
// of length 0, and a null pointer ends the list before cLines is reached.
TEST_F(SlwTest, LineLengthsStopAtNullAndAt255)
{
    FCB *pfcb = NewListField(0, 0, 30, 5);
    std::vector<std::string> v = {"abc", std::string(300, 'x'), "", "tail"};
    ASSERT_EQ(Init(pfcb, v, SLWMODE_SELECT), 0);
    EXPECT_EQ(slw.cLinesUsed, 4);
    EXPECT_EQ(slw.pabLineLen[0], 3);
    EXPECT_EQ(slw.pabLineLen[1], 255);
    EXPECT_EQ(slw.pabLineLen[2], 0);
    EXPECT_EQ(slw.cchWidest, 255);
    EXPECT_EQ(slw.iColumn, -1);
    // The window must be ended before the record is cleared below, because TearDown finds a live
    // window through slw.pfinfo, which the clearing wipes.
    RHPslwterm(hRHP, &slw);

    // a null line ends the list
    apsz[2] = nullptr;
    // The record is filled by hand because Init would rebuild apsz from the strings and so undo
    // the null entry.
    slw = SLW{};
    slw.pfcbList = pfcb;
    slw.ppszLines = apsz.data();
    slw.cLines = 4;
    slw.lMode = SLWMODE_SELECT;
    slw.iCurLine = 7;
    ASSERT_EQ(RHPslwinit(hRHP, &slw), 0);
    EXPECT_EQ(slw.cLinesUsed, 2);
    EXPECT_EQ(slw.iCurLine, 0);
}

// The hot letter is the first capital of a line, wherever it stands, and its key is that
// character; position 255 means the line has none.
TEST_F(SlwTest, HotLettersAtFirstCapital)
{
    FCB *pfcb = NewListField(0, 0, 30, 5);
    // In the second line the bytes 0x82 are passed over and 0x90, at index 4, is taken as the
    // capital. In "-Open" the dash is skipped, which gives position 1.
    std::vector<std::string> v = {"-Open", "\x82t\x82 \x90t\x82", "none", "xY"};
    ASSERT_EQ(Init(pfcb, v, SLWMODE_SELECT | SLWMODE_HOTLETTERS), 0);
    const uint8_t abPos[] = {1, 4, 255, 1};
    const uint16_t ausKey[] = {RK_CHAR('O'), RK_CHAR(0x90), 0, RK_CHAR('Y')};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(slw.pabHotPos[i], abPos[i]) << i;
        // A line without a capital has no key to compare, so its slot in pausHotKey is left
        // unchecked.
        if (abPos[i] != 255) {
            EXPECT_EQ(slw.pausHotKey[i], ausKey[i]) << i;
        }
    }
}

// Without SLWMODE_SELECT the set-up strips the cursor bar and hot letter bits from lMode, leaves
// the other bits asked for (0x3) alone and leaves both hot letter tables null.
TEST_F(SlwTest, ViewListHasNoCursorBarOrHotLetters)
{
    FCB *pfcb = NewListField(0, 0, 30, 5);
    ASSERT_EQ(Init(pfcb, {"Alpha", "Beta"}, SLWMODE_CURSORBAR | SLWMODE_HOTLETTERS | 0x3), 0);
    EXPECT_EQ(slw.lMode, 0x3u);
    EXPECT_EQ(slw.pausHotKey, nullptr);
    EXPECT_EQ(slw.pabHotPos, nullptr);
}

TEST_F(SlwTest, UnusableFieldsAreRefused)
{
    // The last argument gives the field level 0 instead of the default 1, and that is what gets it
    // refused.
    FCB *pfcbHidden = NewListField(0, 0, 30, 5, 0, 0);
    EXPECT_EQ(Init(pfcbHidden, {"a"}, SLWMODE_SELECT), -1);
    // A refused set-up leaves pfinfo null, which also keeps TearDown from ending a window that was
    // not set up.
    EXPECT_EQ(slw.pfinfo, nullptr);

    // a field that holds lines of its own cannot show the caller's lines
    static const char *const apszItems[] = {"One", "Two", nullptr};
    FCB *pfcbPull = NewListField(0, 0, 10, 2);
    pfcbPull->ppszLines = apszItems;
    slw = SLW{};
    EXPECT_EQ(Init(pfcbPull, {"a"}, SLWMODE_SELECT), -1);
    EXPECT_EQ(slw.pfinfo, nullptr);
}

// Here the lines come from the field itself: slw.ppszLines and cLines stay 0, and the set-up
// counts the field's lines up to the null. Init is not used because it would supply lines of the
// caller's.
TEST_F(SlwTest, FieldBufferLines)
{
    static const char *const apszItems[] = {"Open", "eXit", "about", nullptr};
    FCB *pfcb = NewListField(5, 5, 8, 3);
    pfcb->ppszLines = apszItems;
    slw.pfcbList = pfcb;
    slw.lMode = SLWMODE_SELECT | SLWMODE_CURSORBAR | SLWMODE_HOTLETTERS;
    slw.bCursorAttr = COL_CURSOR;
    slw.usHotAttr = COL_HOT;
    ASSERT_EQ(RHPslwinit(hRHP, &slw), 0);
    EXPECT_EQ(slw.cLines, 3);
    EXPECT_EQ(slw.cLinesUsed, 3);
    EXPECT_EQ(slw.pabLineLen[0], 8);   // the buffer width, not the text
    EXPECT_EQ(slw.pabHotPos[1], 1);
    EXPECT_EQ(slw.pabHotPos[2], 255);
    Show();
    EXPECT_EQ(ScreenText(5, 5, 8), "Open    ");
    // The O of "Open" is a hot letter too, but the cursor bar covers the whole row and hides its
    // colour. In the next row the X shows at column 1.
    EXPECT_EQ(ScreenColors(5, 5, 8), "CCCCCCCC");
    EXPECT_EQ(ScreenText(5, 6, 8), "eXit    ");
    EXPECT_EQ(ScreenColors(5, 6, 8), ".H......");
    EXPECT_EQ(ScreenText(5, 7, 8), "about   ");
}

// A selection list with the cursor bar, hot letters and both bars, drawn row by row.
TEST_F(SlwTest, DrawsRowsBarsAndHotLetters)
{
    FCB *pfcb = NewListField(10, 5, 12, 5);
    pfcb->chFill = '_';
    std::vector<std::string> v = {"Alpha", "bEta", "gamma", "a very long Delta", "Zeta", "eta"};
    ASSERT_EQ(Init(pfcb, v, SLWMODE_SELECT | SLWMODE_CURSORBAR | SLWMODE_HOTLETTERS | HV), 0);
    Show();
    // data rows 4, text width 11
    const char *apszText[] = {"Alpha______", "bEta_______", "gamma______", "a very long"};
    // The last row shows no hot letter, since its D stands at column 12 and the text area ends at
    // column 10.
    const char *apszColor[] = {"CCCCCCCCCCC", ".H.........", "...........", "..........."};
    for (int r = 0; r < 4; r++) {
        EXPECT_EQ(ScreenText(10, (int16_t)(5 + r), 11), apszText[r]) << "row " << r;
        EXPECT_EQ(ScreenColors(10, (int16_t)(5 + r), 11), apszColor[r]) << "row " << r;
    }
    // vertical bar: 4 rows, inner 2; thumb 4 x 2 / 6 = 1, before 0, after 1
    EXPECT_EQ(ScreenTextDown(21, 5, 4), ReferenceBar(1, 0, 1, 1, 0));
    EXPECT_EQ(ScreenColorsDown(21, 5, 4), "SSSS");
    // horizontal bar with the corner cell: track 11, inner 9; thumb 11 x 9 / 17 = 5
    EXPECT_EQ(ScreenText(10, 9, 12), ReferenceBar(0, 0, 5, 4, 1));
    EXPECT_EQ(ScreenColors(10, 9, 12), "SSSSSSSSSSSS");

    // scrolled sideways by 8: the hot letter of "a very long Delta" (column 12) appears
    slw.lMode |= SLWMODE_KEEPPOS;
    slw.iLeftCol = 8;
    Show();
    EXPECT_EQ(ScreenText(10, 8, 11), "ong Delta__");
    EXPECT_EQ(ScreenColors(10, 8, 11), "....H......");
    // "Alpha" ends before column 8, so the row is all fill, but the cursor bar still spans its
    // full width.
    EXPECT_EQ(ScreenText(10, 5, 11), "___________");
    EXPECT_EQ(ScreenColors(10, 5, 11), "CCCCCCCCCCC");
}

TEST_F(SlwTest, EmptyListDrawsEmptyRows)
{
    FCB *pfcb = NewListField(3, 3, 6, 3);
    ASSERT_EQ(Init(pfcb, {}, SLWMODE_SELECT | SLWMODE_CURSORBAR | HV), 0);
    // The middle row is dirtied first, so that finding blanks there proves the empty rows are
    // really written and not just left as they were.
    RHPsetpos(hRHP, 3, 4);
    RHPwrite(hRHP, "xxxxxx", 6);
    Show();
    for (int16_t r = 0; r < 3; r++) {
        EXPECT_EQ(ScreenText(3, (int16_t)(3 + r), 6), "      ") << r;
        EXPECT_EQ(ScreenColors(3, (int16_t)(3 + r), 6), "......") << r;
    }
}

// Covers a fill count of zero (6 characters in 6 columns) and a line two characters too long,
// which is cut. A '*' in the text, or a lost Q in the first column right of the field, would show
// a wrong count.
TEST_F(SlwTest, LineAsWideAsTheTextLeavesNoFill)
{
    FCB *pfcb = NewListField(3, 3, 6, 2);
    pfcb->chFill = '*';
    ASSERT_EQ(Init(pfcb, {"abcdef", "abcdefgh"}, SLWMODE_SELECT), 0);
    RHPsetpos(hRHP, 9, 3);
    RHPwritech(hRHP, 'Q');
    Show();
    EXPECT_EQ(ScreenText(3, 3, 6), "abcdef");
    EXPECT_EQ(ScreenText(3, 4, 6), "abcdef");
    EXPECT_EQ(ScreenText(9, 3, 1), "Q");   // nothing written beyond the field
}

// Special items through the installed lookup.
struct Groups {
    std::vector<std::vector<lnspi>> items;
    std::vector<lnspig *> apg;
    // Lines without items have a null entry, which free accepts.
    ~Groups()
    {
        for (lnspig *p : apg)
            free(p);
    }
    // Must run once, after items is filled: it appends to apg and copies the items, so later
    // changes to items do not reach the window.
    void Build()
    {
        for (auto &v : items) {
            if (v.empty()) {
                apg.push_back(nullptr);
                continue;
            }
            // The items follow the header in the same block, so its size depends on their number;
            // calloc leaves the fields not set here at 0.
            lnspig *p = (lnspig *)calloc(1, LnspigSize((int)v.size()));
            p->cItems = (int16_t)v.size();
            p->liLineFirstLink = -1;
            memcpy(p->aItems, v.data(), v.size() * sizeof(lnspi));
            apg.push_back(p);
        }
    }
};

// The lookup is a plain function and cannot see the fixture, so SetUp passes it the current groups
// and window through these two pointers.
Groups *s_pgroups = nullptr;
SLW *s_pslwGroups = nullptr;
lnspig **LookupGroups(void *, SLW *pslw)
{
    // A window other than the fixture's gets null, meaning no items.
    return pslw == s_pslwGroups ? s_pgroups->apg.data() : nullptr;
}

lnspi Item(uint32_t ulKind, int16_t iColumn, int16_t cb, uint16_t usAttr)
{
    lnspi i{};
    i.ulKind = ulKind;
    i.iColumn = iColumn;
    i.cbItem = cb;
    i.usAttr = usAttr;
    return i;
}

class SlwItems : public SlwTest {
protected:
    Groups groups;
    void SetUp() override
    {
        // The base set-up has to come first, because it clears the lookup that is installed at the
        // end.
        SlwTest::SetUp();
        s_pgroups = &groups;
        s_pslwGroups = &slw;
        SlwSetGroupLookup(LookupGroups);
    }
};

// An item colours cbItem columns from iColumn: the link at 2 with length 4 covers columns 2 to 5,
// and the found text at 12 with length 3 covers 12 to 14.
TEST_F(SlwItems, ItemsColourTheirColumns)
{
    FCB *pfcb = NewListField(0, 10, 20, 5);
    std::vector<std::string> v = {"heading found", "a link here and", "plain line", "cursor found",
                                  "two over lap"};
    groups.items = {
        {Item(LNSI_FOUND_HEADING, 0, LNSI_WHOLE_WIDTH, COL_HEAD)},
        {Item(LNSI_LINK, 2, 4, COL_LINK), Item(LNSI_FOUND_TEXT, 12, 3, COL_FOUND)},
        {},
        {Item(LNSI_FOUND_HEADING, 0, LNSI_WHOLE_WIDTH, COL_HEAD)},
        // overlapping items: the earlier one keeps the columns both cover
        {Item(LNSI_FOUND_TEXT, 0, 5, COL_FOUND), Item(LNSI_LINK, 3, 5, COL_LINK)},
    };
    groups.Build();
    ASSERT_EQ(Init(pfcb, v, SLWMODE_SELECT | SLWMODE_CURSORBAR | SLWMODE_KEEPPOS), 0);
    slw.iCurLine = 3;
    slw.iCurRow = 3;
    slw.iLastLine = 4;
    Show();
    const char *apszColor[] = {
        "WWWWWWWWWWWWWWWWWWWW",   // whole line, fill included
        "..LLLL......FFF.....", "....................",
        "CCCCCCCCCCCCCCCCCCCC",   // the cursor bar hides the item
        "FFFFFLLL............",
    };
    for (int r = 0; r < 5; r++) {
        EXPECT_EQ(ScreenText(0, (int16_t)(10 + r), 20).substr(0, v[r].size()), v[r]);
        EXPECT_EQ(ScreenColors(0, (int16_t)(10 + r), 20), apszColor[r]) << "row " << r;
    }

    // without the lookup nothing is highlighted
    SlwSetGroupLookup(nullptr);
    Show();
    EXPECT_EQ(ScreenColors(0, 11, 20), "....................");
}

TEST_F(SlwItems, ScrolledSidewaysItemsStayOnTheirCharacters)
{
    FCB *pfcb = NewListField(0, 10, 10, 2);
    std::string s = "ab cd ef gh link ij found kl";
    // three items wholly left of the view, then a link at 12-15 and found text at 20-24
    groups.items = {{Item(LNSI_FOUND_TEXT, 0, 2, COL_FOUND), Item(LNSI_FOUND_TEXT, 3, 2, COL_FOUND),
                     Item(LNSI_FOUND_TEXT, 6, 2, COL_FOUND), Item(LNSI_LINK, 12, 4, COL_LINK),
                     Item(LNSI_FOUND_TEXT, 20, 5, COL_FOUND)},
                    {}};
    groups.Build();
    ASSERT_EQ(Init(pfcb, {s, "x"}, SLWMODE_SELECT | SLWMODE_CURSORBAR | SLWMODE_KEEPPOS), 0);
    // The cursor bar is parked on the second line, since on the first it would hide the item
    // colours being checked.
    slw.iCurLine = 1;
    slw.iCurRow = 1;
    slw.iLastLine = 1;
    struct {
        int16_t iLeftCol;
        // An item at column c appears at c - iLeftCol and is clipped at both edges. With iLeftCol
        // 13 the link at 12 to 15 starts at -1 and shows three cells, while the found text at 20
        // to 24 starts at 7 and also shows three.
        const char *pszColor;
    } aCase[] = {{0, "FF.FF.FF.."}, {9, "...LLLL..."}, {11, ".LLLL....F"}, {13, "LLL....FFF"}};
    for (const auto &c : aCase) {
        slw.iLeftCol = c.iLeftCol;
        Show();
        EXPECT_EQ(ScreenText(0, 10, 10), s.substr(c.iLeftCol, 10)) << c.iLeftCol;
        EXPECT_EQ(ScreenColors(0, 10, 10), c.pszColor) << c.iLeftCol;
    }
}

// Moving the bar inside the window redraws the two rows only; a scroll redraws them all.
TEST_F(SlwTest, BarMoveRedrawsTwoRows)
{
    FCB *pfcb = NewListField(0, 0, 10, 4);
    ASSERT_EQ(Init(pfcb, NumberedLines(6), SLWMODE_SELECT | SLWMODE_CURSORBAR), 0);
    Show();
    // Writes a foreign character straight to the screen. If it is still there after a move, the
    // row was not redrawn.
    auto mark = [&](int16_t y) {
        RHPsetpos(hRHP, 0, y);
        RHPsetcolor(hRHP, COL_HOT);
        RHPwritech(hRHP, '#');
    };
    mark(3);
    EXPECT_EQ(LineDown(hRHP, &slw, 1), 1);
    EXPECT_EQ(ScreenText(0, 3, 1), "#");   // row 3 untouched
    EXPECT_EQ(ScreenColors(0, 0, 10), "..........");
    EXPECT_EQ(ScreenColors(0, 1, 10), "CCCCCCCCCC");
    EXPECT_EQ(ScreenText(0, 1, 7), "line 01");

    EXPECT_EQ(LineDown(hRHP, &slw, 1), 1);
    EXPECT_EQ(LineDown(hRHP, &slw, 1), 1);
    // Three moves have brought the bar to the last of the 4 rows, so the next one has to scroll.
    EXPECT_EQ(slw.iCurRow, 3);
    mark(0);
    EXPECT_EQ(LineDown(hRHP, &slw, 1), 1);   // scrolls
    EXPECT_EQ(ScreenText(0, 0, 7), "line 01");
    EXPECT_EQ(ScreenText(0, 3, 7), "line 04");
    EXPECT_EQ(ScreenColors(0, 3, 10), "CCCCCCCCCC");
    // Each move had a line to go to, so none of them may beep.
    EXPECT_EQ(s_cBeeps, 0);
}

}   // namespace
