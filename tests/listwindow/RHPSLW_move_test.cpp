// The movement operations, called directly on a window set up and shown once.
#include "slwtest.h"

namespace {

// A new value here needs its own case in Apply, or its test cases get -1 back.
enum Op { OP_UP, OP_DOWN, OP_LEFT, OP_RIGHT, OP_PGUP, OP_PGDN, OP_HOME, OP_END };

struct MoveCase {
    const char *pszWhat;
    int fSelect;
    int cLines;
    int16_t h;   // field height = data rows (no horizontal bar)
    int16_t iLine, iRow, iLeft;
    Op op;
    int16_t fChanged;
    int16_t iLineAfter, iRowAfter, iLeftAfter;
    int cBeeps;
};

class SlwMove : public SlwTest, public ::testing::WithParamInterface<MoveCase> {};

int16_t Apply(HRHP hRHP, SLW *pslw, Op op)
{
    switch (op) {
    case OP_UP: return LineUp(hRHP, pslw, 1);
    case OP_DOWN: return LineDown(hRHP, pslw, 1);
    case OP_LEFT: return ColumnLeft(hRHP, pslw);
    case OP_RIGHT: return ColumnRight(hRHP, pslw);
    case OP_PGUP: return PageUp(hRHP, pslw);
    case OP_PGDN: return PageDown(hRHP, pslw);
    case OP_HOME: return FirstLine(hRHP, pslw);
    case OP_END: return LastLine(hRHP, pslw);
    }
    // Reached only by a value outside the enum; no case expects -1, so the test fails.
    return -1;
}

TEST_P(SlwMove, Position)
{
    const MoveCase &c = GetParam();
    FCB *pfcb = NewListField(0, 0, 20, c.h);
    std::vector<std::string> v = NumberedLines(c.cLines);
    // Needs at least one line in the list. The text takes 31 columns, so in a width of 20 the left
    // column can go up to 11.
    v[0] = "a first line 30 characters long";   // 11 columns more than the window
    ASSERT_EQ(Init(pfcb, v, c.fSelect ? SLWMODE_SELECT | SLWMODE_CURSORBAR : 0), 0);
    Show();
    slw.iCurLine = c.iLine;
    slw.iCurRow = c.iRow;
    slw.iLeftCol = c.iLeft;
    EXPECT_EQ(Apply(hRHP, &slw, c.op), c.fChanged) << c.pszWhat;
    EXPECT_EQ(slw.iCurLine, c.iLineAfter) << c.pszWhat;
    EXPECT_EQ(slw.iCurRow, c.iRowAfter) << c.pszWhat;
    EXPECT_EQ(slw.iLeftCol, c.iLeftAfter) << c.pszWhat;
    EXPECT_EQ(s_cBeeps, c.cBeeps) << c.pszWhat;
}

INSTANTIATE_TEST_SUITE_P(
    Selection, SlwMove,
    ::testing::Values(
        // 30 lines in 20 rows, bar on row 5 of line 5: rows 11 to 19 would stay empty
        MoveCase{"PgDn from line 5 row 5", 1, 30, 20, 5, 5, 0, OP_PGDN, 1, 24, 14, 0, 0},
        MoveCase{"second PgDn clamps and slides", 1, 30, 20, 24, 14, 0, OP_PGDN, 1, 29, 19, 0, 0},
        MoveCase{"PgUp back", 1, 30, 20, 24, 14, 0, OP_PGUP, 1, 5, 5, 0, 0},
        MoveCase{"PgUp slides the bar to the top", 1, 30, 20, 10, 15, 0, OP_PGUP, 1, 0, 0, 0, 0},
        MoveCase{"PgDn in a short list", 1, 5, 20, 0, 0, 0, OP_PGDN, 1, 4, 4, 0, 0},
        MoveCase{"Up at the first line", 1, 30, 20, 0, 0, 0, OP_UP, 0, 0, 0, 0, 1},
        MoveCase{"Down at the last line", 1, 30, 20, 29, 19, 0, OP_DOWN, 0, 29, 19, 0, 1},
        MoveCase{"PgUp at the first line", 1, 30, 20, 0, 0, 0, OP_PGUP, 0, 0, 0, 0, 1},
        MoveCase{"PgDn at the last line", 1, 30, 20, 29, 19, 0, OP_PGDN, 0, 29, 19, 0, 1},
        MoveCase{"Home on the top row", 1, 30, 20, 0, 0, 0, OP_HOME, 0, 0, 0, 0, 1},
        MoveCase{"Home scrolled sideways", 1, 30, 20, 0, 0, 3, OP_HOME, 1, 0, 0, 0, 0},
        MoveCase{"End at the last line", 1, 30, 20, 29, 19, 0, OP_END, 0, 29, 19, 0, 1},
        MoveCase{"Home from the middle", 1, 30, 20, 24, 14, 0, OP_HOME, 1, 0, 0, 0, 0},
        MoveCase{"End from the top", 1, 30, 20, 5, 5, 0, OP_END, 1, 29, 19, 0, 0},
        MoveCase{"Down moves the bar", 1, 30, 20, 5, 5, 0, OP_DOWN, 1, 6, 6, 0, 0},
        MoveCase{"Down on the bottom row scrolls", 1, 30, 20, 19, 19, 0, OP_DOWN, 1, 20, 19, 0, 0},
        MoveCase{"Up on the top row scrolls", 1, 30, 20, 10, 0, 0, OP_UP, 1, 9, 0, 0, 0},
        MoveCase{"Up at line 0 slides the list", 1, 30, 20, 0, 3, 0, OP_UP, 1, 0, 2, 0, 0},
        MoveCase{"Down at the last line slides", 1, 30, 20, 29, 15, 0, OP_DOWN, 1, 29, 16, 0, 0},
        MoveCase{"Down in a one-line list", 1, 1, 20, 0, 0, 0, OP_DOWN, 0, 0, 0, 0, 1},
        MoveCase{"PgDn in a one-row window", 1, 30, 1, 5, 0, 0, OP_PGDN, 1, 6, 0, 0, 0}));

INSTANTIATE_TEST_SUITE_P(
    View, SlwMove,
    ::testing::Values(
        // 5 lines in 20 rows: nothing new to show
        MoveCase{"short: Down", 0, 5, 20, 0, 0, 0, OP_DOWN, 0, 0, 0, 0, 1},
        MoveCase{"short: PgDn", 0, 5, 20, 0, 0, 0, OP_PGDN, 0, 0, 0, 0, 1},
        MoveCase{"short: End stays at the top", 0, 5, 20, 0, 0, 0, OP_END, 0, 0, 0, 0, 1},
        MoveCase{"Down scrolls", 0, 25, 20, 0, 0, 0, OP_DOWN, 1, 1, 0, 0, 0},
        MoveCase{"PgDn to the end", 0, 25, 20, 0, 0, 0, OP_PGDN, 1, 5, 0, 0, 0},
        MoveCase{"End", 0, 25, 20, 0, 0, 0, OP_END, 1, 5, 0, 0, 0},
        MoveCase{"PgUp", 0, 60, 20, 30, 0, 0, OP_PGUP, 1, 11, 0, 0, 0},
        MoveCase{"Left at column 0", 0, 25, 20, 0, 0, 0, OP_LEFT, 0, 0, 0, 0, 1},
        MoveCase{"Left", 0, 25, 20, 0, 0, 4, OP_LEFT, 1, 0, 0, 3, 0},
        MoveCase{"Right", 0, 25, 20, 0, 0, 0, OP_RIGHT, 1, 0, 0, 1, 0},
        MoveCase{"Right at the widest line", 0, 25, 20, 0, 0, 11, OP_RIGHT, 0, 0, 0, 11, 1}));

}   // namespace
