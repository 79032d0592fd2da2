// Arithmetic of the list window: empty rows and the two thumbs, on records set up by hand.
#include <gtest/gtest.h>

#include "RHPSLW.h"

namespace {

struct ArithWindow {
    FINFO fi{};
    SLW slw{};
    ArithWindow(int16_t w, int16_t h, uint16_t fH, uint16_t fV)
    {
        fi.x = 1;
        fi.y = 2;
        fi.w = w;
        fi.h = h;
        slw.pfinfo = &fi;
        slw.fHScroll = fH;
        slw.fVScroll = fV;
        slw.lMode = SLWMODE_SELECT;
    }
};

struct EmptyRowsCase {
    int16_t h, cLines, iCurLine, iCurRow;
    int16_t cAbove, cBelow;
};

class EmptyRows : public ::testing::TestWithParam<EmptyRowsCase> {};

TEST_P(EmptyRows, AboveAndBelow)
{
    const EmptyRowsCase &c = GetParam();
    ArithWindow a(40, c.h, 0, 0);
    a.slw.cLinesUsed = c.cLines;
    a.slw.iCurLine = c.iCurLine;
    a.slw.iCurRow = c.iCurRow;
    ComputeEmptyRows(&a.slw);
    EXPECT_EQ(a.slw.cRowsAbove, c.cAbove);
    EXPECT_EQ(a.slw.cRowsBelow, c.cBelow);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyRows,
                         ::testing::Values(
                             // 30 lines in 20 rows, line 24 on row 5: rows 11 to 19 would be empty
                             EmptyRowsCase{20, 30, 24, 5, 0, 9},
                             // the same, bar on row 14: line 29 on the bottom row
                             EmptyRowsCase{20, 30, 24, 14, 0, 0},
                             // line 0 on row 3: three empty rows above
                             EmptyRowsCase{20, 30, 0, 3, 3, 0},
                             // a list shorter than the window never counts rows below
                             EmptyRowsCase{20, 5, 0, 0, 0, 0}, EmptyRowsCase{20, 5, 4, 0, 0, 0},
                             // exactly as many lines as rows
                             EmptyRowsCase{20, 20, 10, 0, 0, 10}));

struct ThumbCase {
    const char *pszWhat;
    int16_t cRows;   // data rows (no horizontal bar)
    int16_t cLines, iCurLine, iCurRow;
    int16_t cBefore, cThumb, cAfter;
};

class VThumb : public ::testing::TestWithParam<ThumbCase> {};

TEST_P(VThumb, Geometry)
{
    const ThumbCase &c = GetParam();
    ArithWindow a(40, c.cRows, 0, 1);
    a.slw.cLinesUsed = c.cLines;
    a.slw.iCurLine = c.iCurLine;
    a.slw.iCurRow = c.iCurRow;
    a.slw.iVClick = 7;
    ComputeEmptyRows(&a.slw);
    ComputeVThumb(&a.slw);
    EXPECT_EQ(a.slw.cVBefore, c.cBefore) << c.pszWhat;
    EXPECT_EQ(a.slw.cVThumb, c.cThumb) << c.pszWhat;
    EXPECT_EQ(a.slw.cVAfter, c.cAfter) << c.pszWhat;
    EXPECT_EQ(a.slw.iVClick, 0) << c.pszWhat;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VThumb,
    ::testing::Values(
        // 20 x 18 / 25 = 14, 5 x 18 / 25 = 3, after 1 at the end becomes before 4
        ThumbCase{"25 lines scrolled to the end", 20, 25, 5, 0, 4, 14, 0},
        ThumbCase{"25 lines at the top", 20, 25, 0, 0, 0, 14, 4},
        ThumbCase{"selection bar on row 19 of line 24", 20, 25, 24, 19, 4, 14, 0},
        ThumbCase{"no lines", 20, 0, 0, 0, 0, 18, 0},
        ThumbCase{"shorter than the window", 20, 5, 3, 3, 0, 18, 0},
        ThumbCase{"long list: thumb raised to 1", 20, 1000, 500, 0, 9, 1, 8},
        // 4 x 2 / 5 = 1, before 0, after 1 at the end: the thumb grows instead
        ThumbCase{"end rule with nothing before", 4, 5, 1, 0, 0, 2, 0},
        // 1 x 18 / 1000 -> 1, 1000 x 18 / 1000 = 18: after would be -1
        ThumbCase{"after negative", 20, 1000, 1000, 0, 17, 1, 0},
        ThumbCase{"bar of two arrows has no thumb", 2, 5, 0, 0, 0, 0, 0}));

struct HThumbCase {
    int16_t w;
    uint16_t fV;
    int16_t cchWidest, iLeftCol;
    int16_t cBefore, cThumb, cAfter;
};

class HThumb : public ::testing::TestWithParam<HThumbCase> {};

TEST_P(HThumb, Geometry)
{
    const HThumbCase &c = GetParam();
    ArithWindow a(c.w, 20, 1, c.fV);
    a.slw.cchWidest = c.cchWidest;
    a.slw.iLeftCol = c.iLeftCol;
    a.slw.iHClick = 3;
    ComputeHThumb(&a.slw);
    EXPECT_EQ(a.slw.cHBefore, c.cBefore);
    EXPECT_EQ(a.slw.cHThumb, c.cThumb);
    EXPECT_EQ(a.slw.cHAfter, c.cAfter);
    EXPECT_EQ(a.slw.iHClick, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HThumb,
                         ::testing::Values(
                             // text width 75, inner 73: 75 x 73 / 100 = 54
                             HThumbCase{76, 1, 100, 0, 0, 54, 19},
                             HThumbCase{76, 1, 100, 10, 7, 54, 12},
                             // fully right: 25 x 73 / 100 = 18, after 1 becomes before 19
                             HThumbCase{76, 1, 100, 25, 19, 54, 0},
                             HThumbCase{76, 0, 0, 0, 0, 74, 0},
                             // narrower than the text: the thumb fills the track
                             HThumbCase{76, 0, 50, 0, 0, 74, 0},
                             // 255 columns wide in 20: 20 x 18 / 255 = 1
                             HThumbCase{20, 0, 255, 235, 17, 1, 0}));

}   // namespace
