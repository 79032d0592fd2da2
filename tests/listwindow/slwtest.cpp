/*
 * Runs list windows without a keyboard or a real display: events come from a script, and results
 * are read back from the toolkit's screen buffer. The toolkit is started once, before the first
 * test, and shared by all of them, so each test's set-up and tear-down must leave no window,
 * pending event, beep hook or group lookup behind. A test takes a field from the static pool, sets
 * up the window over its own copy of the lines, draws or runs it, and then compares characters and
 * colour letters.
 */
#include "slwtest.h"

#include <cstdio>

namespace {

HRHP s_hRHP = nullptr;
int s_cDry = 0;

// Esc lets a window that is still waiting for input close, so that the test goes on instead of
// hanging. The count runs over the whole program and is not reset between tests.
uint16_t ScriptRanDry(HRHP)
{
    s_cDry++;
    return RK_ESC;
}

class ToolkitEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(RHPusescript(nullptr, nullptr), 0);
        s_hRHP = RHPinit(0, nullptr);
        ASSERT_NE(s_hRHP, nullptr);
        RHPsetscriptend(ScriptRanDry);
    }
    void TearDown() override
    {
        RHPterm(s_hRHP);
        s_hRHP = nullptr;
    }
};

// Registered during static initialisation, before main runs the tests; googletest takes ownership
// of the object.
[[maybe_unused]] ::testing::Environment *const s_penv =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// Slots are handed out in turn and not reused. Being static they start zeroed, so whatever
// NewListField does not set is 0 or null.
FCB s_afcb[512];
int s_cfcb = 0;

char ColorLetter(uint8_t bAttr)
{
    static const struct {
        uint8_t bColor;
        char ch;
    } aLegend[] = {{COL_FIELD, '.'}, {COL_CURSOR, 'C'}, {COL_HOT, 'H'}, {COL_SCROLL, 'S'},
                   {COL_LINK, 'L'},  {COL_FOUND, 'F'},  {COL_HEAD, 'W'}};
    // Works backwards from the attribute on the screen by asking the toolkit for the attribute of
    // each known colour; the first match wins.
    for (const auto &e : aLegend)
        if (RHPcolorattr(e.bColor) == bAttr)
            return e.ch;
    return '?';
}

}   // namespace

HRHP TestToolkit() { return s_hRHP; }
int TestDryRuns() { return s_cDry; }

FCB *NewListField(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t bFlags1, int16_t level)
{
    if (s_cfcb >= (int)(sizeof s_afcb / sizeof s_afcb[0]))
        abort();
    FCB *p = &s_afcb[s_cfcb++];
    p->pszName = "LIST";
    p->x = x;
    p->y = y;
    p->sl = w;
    p->h = h;
    p->level = level;
    p->bKind = FK_LIST;
    p->bColor = COL_FIELD;
    p->bFlags1 = bFlags1;
    return p;
}

std::string ScreenText(int16_t x, int16_t y, int16_t w)
{
    std::string s;
    for (int16_t i = 0; i < w; i++)
        s += (char)RHPreadcell((int16_t)(x + i), y, nullptr);
    return s;
}

std::string ScreenColors(int16_t x, int16_t y, int16_t w)
{
    std::string s;
    for (int16_t i = 0; i < w; i++) {
        uint8_t bAttr = 0;
        RHPreadcell((int16_t)(x + i), y, &bAttr);
        s += ColorLetter(bAttr);
    }
    return s;
}

std::string ScreenTextDown(int16_t x, int16_t y, int16_t h)
{
    std::string s;
    for (int16_t i = 0; i < h; i++)
        s += (char)RHPreadcell(x, (int16_t)(y + i), nullptr);
    return s;
}

std::string ScreenColorsDown(int16_t x, int16_t y, int16_t h)
{
    std::string s;
    for (int16_t i = 0; i < h; i++) {
        uint8_t bAttr = 0;
        RHPreadcell(x, (int16_t)(y + i), &bAttr);
        s += ColorLetter(bAttr);
    }
    return s;
}

std::string ReferenceBar(int fVertical, int cBefore, int cThumb, int cAfter, int fCorner)
{
    // Row 24 and column 79 are kept free of test fields.
    int16_t cCells = (int16_t)(2 + cBefore + cThumb + cAfter + (fCorner && !fVertical ? 1 : 0));
    int16_t x = fVertical ? 79 : 0, y = fVertical ? 0 : 24;
    RHPscrollbar(s_hRHP, x, y, (int16_t)fVertical, (int16_t)cBefore, (int16_t)cThumb,
                 (int16_t)cAfter, (int16_t)fCorner, COL_SCROLL);
    std::string s = fVertical ? ScreenTextDown(x, y, cCells) : ScreenText(x, y, cCells);
    // The bar is blanked again, so that a shorter one drawn later does not leave old cells beside
    // it.
    RHPsetpos(s_hRHP, x, y);
    RHPsetcolor(s_hRHP, 0);
    if (fVertical) {
        for (int16_t i = 0; i < cCells; i++) {
            RHPsetpos(s_hRHP, x, (int16_t)(y + i));
            RHPwritech(s_hRHP, ' ');
        }
    } else {
        RHPwriterep(s_hRHP, ' ', cCells);
    }
    return s;
}

std::vector<std::string> NumberedLines(int c)
{
    std::vector<std::string> v;
    char sz[16];
    for (int i = 0; i < c; i++) {
        snprintf(sz, sizeof sz, "line %02d", i);
        v.push_back(sz);
    }
    return v;
}

int SlwTest::s_cBeeps = 0;

void SlwTest::SetUp()
{
    hRHP = TestToolkit();
    ASSERT_NE(hRHP, nullptr);
    ASSERT_EQ(RHPscriptpending(), 0);
    s_cBeeps = 0;
    SlwSetBeep(CountBeep, nullptr);
    SlwSetGroupLookup(nullptr);
}

void SlwTest::TearDown()
{
    // After a refused set-up, or when the test ended the window itself and cleared the record,
    // pfinfo is null and there is nothing to end.
    if (slw.pfinfo)
        RHPslwterm(hRHP, &slw);
    // Events a test left unread would be taken by the next one, whose SetUp insists on an empty
    // script.
    while (RHPscriptpending() > 0)
        RHPgetkey(hRHP);
    SlwSetBeep(nullptr);
    SlwSetGroupLookup(nullptr);
}

int16_t SlwTest::Init(FCB *pfcb, const std::vector<std::string> &astr, uint32_t lMode)
{
    // The strings are copied first because apsz points into them, and astr is often a temporary
    // that is gone after this call.
    lines = astr;
    apsz.clear();
    for (const std::string &s : lines)
        apsz.push_back(s.c_str());
    // The closing null is not counted in cLines, and it gives even an empty list a valid table.
    apsz.push_back(nullptr);
    slw.pfcbList = pfcb;
    slw.ppszLines = apsz.data();
    slw.cLines = (int16_t)lines.size();
    slw.lMode = lMode;
    slw.bCursorAttr = COL_CURSOR;
    slw.usScrollAttr = COL_SCROLL;
    slw.usHotAttr = COL_HOT;
    return RHPslwinit(hRHP, &slw);
}

int16_t SlwTest::Run(const char *pszEvents)
{
    EXPECT_EQ(RHPscriptfeed(pszEvents), 0) << pszEvents;
    return RHPslw(hRHP, &slw);
}

void SlwTest::Show()
{
    uint32_t lMode = slw.lMode;
    slw.lMode |= SLWMODE_DISPLAYONLY;
    EXPECT_EQ(RHPslw(hRHP, &slw), 0);
    // Puts back the caller's mode, dropping the display-only bit and whatever the run changed in
    // lMode.
    slw.lMode = lMode;
}
