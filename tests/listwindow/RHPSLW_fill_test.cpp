// The first line a run shows: never empty rows below the last line while lines are hidden
// above the first row, nor empty rows above the first line, whatever position the caller set.
#include "slwtest.h"

#include <cctype>
#include <ostream>
#include <string>

namespace {

const uint32_t SEL = SLWMODE_SELECT | SLWMODE_CURSORBAR;

struct FillCase {
    const char *pszWhat;
    int cLines;
    uint32_t lMode;
    int16_t iCurLine, iCurRow;       // as the caller leaves them
    int16_t iLineAfter, iRowAfter;   // as the run shows them
    const char *pszTop;              // the first row of the window
};

void PrintTo(const FillCase &c, std::ostream *pos) { *pos << c.pszWhat; }

class SlwFill : public SlwTest, public ::testing::WithParamInterface<FillCase> {};

// A window of 5 rows at (0,0).
TEST_P(SlwFill, FirstLineShown)
{
    const FillCase &c = GetParam();
    FCB *pfcb = NewListField(0, 0, 10, 5);
    ASSERT_EQ(Init(pfcb, NumberedLines(c.cLines), c.lMode), 0);
    slw.iLastLine = (int16_t)(c.cLines - 1);
    slw.iCurLine = c.iCurLine;
    slw.iCurRow = c.iCurRow;
    EXPECT_EQ(Run("Esc"), 0);
    EXPECT_EQ(slw.iCurLine, c.iLineAfter) << c.pszWhat;
    EXPECT_EQ(slw.iCurRow, c.iRowAfter) << c.pszWhat;
    EXPECT_EQ(ScreenText(0, 0, 7), c.pszTop) << c.pszWhat;
    if (c.lMode & SLWMODE_CURSORBAR) {
        EXPECT_EQ(ScreenColors(0, c.iRowAfter, 10), "CCCCCCCCCC") << c.pszWhat;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlwFill,
    ::testing::Values(
        // The last line on the top row of a ten-line list: the row goes down until the last
        // page is full.
        FillCase{"last line on the top row", 10, SEL | SLWMODE_KEEPPOS, 9, 0, 9, 4, "line 05"},
        FillCase{"one line too far down", 10, SEL | SLWMODE_KEEPPOS, 7, 1, 7, 2, "line 05"},
        FillCase{"a full last page stays", 10, SEL | SLWMODE_KEEPPOS, 9, 4, 9, 4, "line 05"},
        FillCase{"a full page in the middle stays", 20, SEL | SLWMODE_KEEPPOS, 12, 2, 12, 2,
                 "line 10"},
        FillCase{"fewer lines than rows", 3, SEL | SLWMODE_KEEPPOS, 2, 0, 2, 2, "line 00"},
        // Rows above the first line: the row goes up to the line.
        FillCase{"empty rows above", 3, SEL | SLWMODE_KEEPPOS, 1, 4, 1, 1, "line 00"},
        // Without SLWMODE_KEEPPOS a run starts on the top row, unless that leaves rows empty.
        FillCase{"new position near the end", 10, SEL, 8, 0, 8, 3, "line 05"},
        FillCase{"new position with a full page", 10, SEL, 5, 3, 5, 0, "line 05"},
        // A view list: the first line shown goes back to the last full page.
        FillCase{"view list past its last page", 10, 0, 8, 0, 5, 0, "line 05"},
        FillCase{"view list shorter than the window", 3, 0, 2, 0, 0, 0, "line 00"}),
    [](const ::testing::TestParamInfo<FillCase> &info) {
        std::string str;
        for (const char *p = info.param.pszWhat; *p; p++)
            if (isalnum((unsigned char)*p))
                str += *p;
        return str;
    });

// A resize key reaching the window draws its rows again: a smaller screen dropped them.
TEST_F(SlwTest, AResizeDrawsTheRowsAgainWithTheLastPageFull)
{
    FCB *pfcb = NewListField(50, 15, 10, 5);
    ASSERT_EQ(Init(pfcb, NumberedLines(10), SEL | SLWMODE_KEEPPOS), 0);
    slw.iLastLine = 9;
    slw.iCurLine = 9;
    slw.iCurRow = 4;
    EXPECT_EQ(Run("resize 40 10\nresize 80 25\nEsc"), 0);
    EXPECT_EQ(ScreenTextDown(50, 15, 5), "lllll");
    EXPECT_EQ(ScreenText(50, 15, 7), "line 05");
    EXPECT_EQ(ScreenText(50, 19, 7), "line 09");
    EXPECT_EQ(ScreenColors(50, 19, 10), "CCCCCCCCCC");
    EXPECT_EQ(RHPscriptpending(), 0);
}

}   // namespace
