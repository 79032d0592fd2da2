// Speed of the terminal writer on frames as the viewer draws them: a text window of 132 by 50
// scrolled by one line (most rows change), the same with one link selected (a few cells
// change), and the whole screen drawn again; on xterm's strings (erases, repeat, back-colour
// erase) and on tmux's (none of them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "tkout.h"
#include "xtermcaps.h"

namespace {

TkTermCaps Xterm(bool fTmux) {
    TkTermCaps c = XtermTermCaps();
    if (fTmux) {
        c.strHpa = c.strEch = c.strRep = "";
        c.fBce = false;
    }
    return c;
}

const int cCols = 132, cRows = 50;

// The text window with its text from line iTop: a frame, a title bar, lines of words of
// varied length with a link in some, a scroll bar, a status row.
std::vector<TkCell> TextScreen(int iTop, int iSelected) {
    static const char *apszWords[] = {"alpha",  "beta",     "gamma", "delta",  "memory", "disk",
                                      "screen", "keyboard", "ram",   "digest", "a",      "of"};
    std::vector<TkCell> a((size_t)cCols * cRows, TkCell{' ', 0x1F});
    for (int y = 0; y < cRows; y++) {
        TkCell *p = &a[(size_t)y * cCols];
        if (y == 0 || y == cRows - 1) {
            for (int x = 0; x < cCols; x++) p[x] = TkCell{(uint8_t)(y ? ' ' : 0xCD), 0x70};
            continue;
        }
        p[0] = p[cCols - 1] = TkCell{0xBA, 0x1B};
        p[cCols - 2] = TkCell{(uint8_t)(y == 2 + iTop % 40 ? 0xDB : 0xB1), 0x13};
        int iLine = iTop + y, x = 2;
        for (int w = iLine % 7; x < cCols - 12 && (iLine % 9) != 0; w++) {
            const char *psz = apszWords[(w * 5 + iLine) % 12];
            uint8_t attr = (w + iLine) % 11 == 0 ? (iLine == iSelected ? 0x4E : 0x1E) : 0x1F;
            for (; *psz; psz++) p[x++] = TkCell{(uint8_t)*psz, attr};
            x++;
        }
    }
    return a;
}

void BM_WriterFrame(benchmark::State &state) {
    const TkTermCaps caps = Xterm(state.range(0) == 1);
    const int iKind = (int)state.range(1);
    std::vector<TkCell> aBefore = TextScreen(0, 3), aAfter = TextScreen(iKind == 0 ? 1 : 0, 5);
    TkWriter writer;
    size_t cb = 0;
    for (auto _ : state) {
        writer.Frame(caps, aBefore.data(), cCols, cCols, cRows, false, false, 0, 0);
        cb = writer.Frame(caps, aAfter.data(), cCols, cCols, cRows, iKind == 2, false, 0, 0).size();
    }
    state.counters["bytes"] = (double)cb;
}

}   // namespace

// Terminal: 0 xterm, 1 tmux; frame: 0 scrolled by a line, 1 another link selected, 2 drawn whole.
BENCHMARK(BM_WriterFrame)
    ->ArgNames({"tmux", "kind"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
