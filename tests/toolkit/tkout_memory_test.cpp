// The terminal writer and the screen file when memory has run out: once a frame of a size has
// been drawn, drawing other frames of that size (the out-of-memory panel over the screen, the
// screen scrolled) and leaving allocate nothing; once the script's screen has its size, its dump allocates nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "memalloc.h"
#include "tkout.h"
#include "xtermcaps.h"
#include "tkscript.h"
#include "toolkit.h"

namespace {

// xterm's strings as terminfo has them, with and without its repeat and erases.
TkTermCaps Xterm(bool fRepeat) {
    TkTermCaps c = XtermTermCaps();
    if (!fRepeat) {
        c.strEch = c.strRep = "";
        c.fBce = false;
    }
    return c;
}

// A screen as the viewer draws it: a frame, a bar, text rows, a scroll bar; with fPanel the
// error panel over it, with a shadow, in colours of its own.
std::vector<TkCell> Screen(int cCols, int cRows, bool fPanel) {
    std::vector<TkCell> a((size_t)cCols * cRows, TkCell{' ', 0x1F});
    for (int y = 0; y < cRows; y++)
        for (int x = 0; x < cCols; x++) {
            TkCell &c = a[(size_t)y * cCols + x];
            if (y == 0 || y == cRows - 1)
                c = TkCell{0xC4, 0x70};
            else if (x == 0 || x == cCols - 1)
                c = TkCell{0xB3, 0x70};
            else if (x == cCols - 2)
                c = TkCell{0xB1, 0x13};
            else if (y == 4)
                c = TkCell{(uint8_t)('a' + x % 26), 0x4E};
            else if (x < 40 && y % 3 == 1)
                c = TkCell{(uint8_t)('A' + (x + y) % 26), 0x1F};
        }
    if (fPanel)
        for (int y = 7; y < 16; y++)
            for (int x = 12; x < 68; x++) {
                bool fEdge = y == 7 || y == 15 || x == 12 || x == 67;
                a[(size_t)y * cCols + x] =
                    fEdge ? TkCell{0xCD, 0x4F}
                          : TkCell{(uint8_t)(x % 7 ? 'm' : ' '), (uint8_t)(x % 5 ? 0x4F : 0x47)};
                if (y > 7 && x == 67) a[(size_t)y * cCols + x + 1] = TkCell{' ', 0x08};
            }
    return a;
}

// Ends the child with 2 at the first allocation: the budget of one block is spent first.
void FailOnAnyAllocation() {
    SetMemFailHandler([](void *) {
        fputs("an allocation\n", stderr);
        _Exit(2);
    });
    SetAllocLimit(1);
    delete new int(0);
}

TEST(WriterMemoryDeathTest, FramesOfASizeDrawnBeforeAndLeavingAllocateNothing) {
    const int cCols = 80, cRows = 25;
    const std::vector<TkCell> aScreen = Screen(cCols, cRows, false);
    const std::vector<TkCell> aPanel = Screen(cCols, cRows, true);
    // The screen's rows inside the frame scrolled up by one, a new row coming in: the
    // terminal scrolls them.
    std::vector<TkCell> aScrolled = aScreen;
    for (int y = 1; y + 2 < cRows; y++)
        for (int x = 0; x < cCols; x++)
            aScrolled[(size_t)y * cCols + x] = aScreen[(size_t)(y + 1) * cCols + x];
    for (int x = 1; x < 30; x++) aScrolled[(size_t)(cRows - 2) * cCols + x] = TkCell{'n', 0x1F};
    for (bool fRepeat : {true, false}) {
        SCOPED_TRACE(fRepeat ? "xterm" : "without repeat and erases");
        const TkTermCaps caps = Xterm(fRepeat);
        {   // the scrolled screen is scrolled by the terminal: a few bytes, not its rows
            TkWriter w;
            w.Frame(caps, aScreen.data(), cCols, cCols, cRows, true, false, 0, 0);
            EXPECT_LT(
                w.Frame(caps, aScrolled.data(), cCols, cCols, cRows, false, false, 0, 0).size(),
                150u);
        }
        auto run = [&](bool fDrawnBefore) {
            TkWriter writer;
            if (fDrawnBefore)
                writer.Frame(caps, aScreen.data(), cCols, cCols, cRows, false, false, 0, 0);
            FailOnAnyAllocation();
            size_t cb = 0;
            cb += writer.Frame(caps, aPanel.data(), cCols, cCols, cRows, false, false, 0, 0).size();
            cb += writer.Frame(caps, aScreen.data(), cCols, cCols, cRows, false, true, 3, 4).size();
            cb += writer.Frame(caps, aScrolled.data(), cCols, cCols, cRows, false, false, 0, 0)
                      .size();
            cb +=
                writer.Frame(caps, aScreen.data(), cCols, cCols, cRows, false, false, 0, 0).size();
            cb += writer.Frame(caps, aPanel.data(), cCols, cCols, cRows, true, false, 0, 0).size();
            cb += writer.Leave(caps, cRows - 1).size();
            fprintf(stderr, "drawn%s\n", cb > 0 ? "" : " nothing");
            _Exit(0);
        };
        EXPECT_EXIT(run(true), ::testing::ExitedWithCode(0), "^drawn\n$");
        // The budget does fail a frame of a size not drawn before: the check above can fail.
        EXPECT_EXIT(run(false), ::testing::ExitedWithCode(2), "^an allocation\n$");
    }
}

// The key script's screen file: its final dump is written without memory.
TEST(ScriptMemoryDeathTest, TheDumpOfTheScreenAllocatesNothingOnceTheScreenHasItsSize) {
    auto run = [](bool fReserved) {
        std::string str;
        if (fReserved) str.reserve(TkDumpSize(80, 25));
        FailOnAnyAllocation();
        TkFormatDumpInto(str, 12345, 67, true, 79, 24, true);
        fwrite(str.data(), 1, str.find('\n') + 1, stderr);
        _Exit(0);
    };
    EXPECT_EXIT(run(true), ::testing::ExitedWithCode(0),
                "^#screen 12345 beeps=67 cursor=79,24 end\n$");
    EXPECT_EXIT(run(false), ::testing::ExitedWithCode(2), "^an allocation\n$");
}

}   // namespace
