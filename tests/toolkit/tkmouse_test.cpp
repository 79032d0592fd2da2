// Mouse reports in both forms: SGR (any column, press and release told apart) and X10 (a byte
// per number, up to column 223), and what is no report.
#include <gtest/gtest.h>

#include <string>

#include "tkmouse.h"

namespace {

// Builds an SGR report from one-based numbers, passed just as they go on the wire, while the
// expected cells count from zero: Sgr(0, 11, 6, 'm') gives "\033[<0;11;6m", which must decode to
// cell 10, 5. The end character alone tells a press ('M') from a release ('m').
std::string Sgr(int iCode, int xOne, int yOne, char chEnd) {
    return "\033[<" + std::to_string(iCode) + ";" + std::to_string(xOne) + ";" +
           std::to_string(yOne) + chEnd;
}

// Takes a zero-based cell, unlike Sgr, and adds the offsets itself: X10(0, 4, 5) ends in the bytes
// 32, 37 and 38. Column 222 becomes 255, the largest value a byte holds; 223 would wrap to 0.
std::string X10(int iCode, int x, int y) {
    return std::string("\033[M") + (char)(iCode + 32) + (char)(x + 33) + (char)(y + 33);
}

using K = TkMouseReport::Kind;

// The button codes are sums: the low two bits pick the button, 4, 8 and 16 are modifiers to be
// ignored, 32 marks motion and 64 the wheel. So 20 (16 + 4) is still a left press, 72 (64 + 8) a
// wheel up, and 34 (32 + 2) a drag with button 2.
TEST(MouseReport, BothFormsDecode) {
    struct Case {
        const char *pszName;
        // A std::string, not a C string, because one X10 row holds a zero byte that would cut the
        // report short.
        std::string str;
        K kind;
        // iButton is -1 where the report names no button, as with the wheel and the X10 release; a
        // coordinate of -1 stands for a position below the first cell.
        int iButton, x, y;
    } aCases[] = {
        {"SGR left press", Sgr(0, 1, 1, 'M'), TkMouseReport::PRESS, 0, 0, 0},
        {"SGR left release", Sgr(0, 11, 6, 'm'), TkMouseReport::RELEASE, 0, 10, 5},
        {"SGR middle press", Sgr(1, 5, 5, 'M'), TkMouseReport::PRESS, 1, 4, 4},
        {"SGR right press past 223", Sgr(2, 251, 6, 'M'), TkMouseReport::PRESS, 2, 250, 5},
        {"SGR right release past 223", Sgr(2, 251, 6, 'm'), TkMouseReport::RELEASE, 2, 250, 5},
        {"SGR left press at 1000", Sgr(0, 1000, 300, 'M'), TkMouseReport::PRESS, 0, 999, 299},
        {"SGR drag past 223", Sgr(32, 300, 40, 'M'), TkMouseReport::DRAG, 0, 299, 39},
        {"SGR right drag", Sgr(34, 7, 8, 'M'), TkMouseReport::DRAG, 2, 6, 7},
        {"SGR wheel up past 223", Sgr(64, 251, 6, 'M'), TkMouseReport::WHEEL_UP, -1, 250, 5},
        {"SGR wheel down past 223", Sgr(65, 252, 7, 'M'), TkMouseReport::WHEEL_DOWN, -1, 251, 6},
        {"SGR Shift+Ctrl left press", Sgr(20, 3, 4, 'M'), TkMouseReport::PRESS, 0, 2, 3},
        {"SGR Alt wheel up", Sgr(72, 3, 4, 'M'), TkMouseReport::WHEEL_UP, -1, 2, 3},
        {"SGR movement without a button", Sgr(35, 3, 4, 'M'), TkMouseReport::OTHER, -1, 2, 3},
        {"SGR wheel sideways", Sgr(66, 3, 4, 'M'), TkMouseReport::OTHER, -1, 2, 3},
        {"SGR wheel release", Sgr(64, 3, 4, 'm'), TkMouseReport::OTHER, -1, 2, 3},
        {"SGR button 8", Sgr(128, 3, 4, 'M'), TkMouseReport::OTHER, -1, 2, 3},
        {"SGR huge button code", Sgr(99999999, 3, 4, 'M'), TkMouseReport::OTHER, -1, 2, 3},
        {"SGR huge column", "\033[<0;99999999999;4M", TkMouseReport::PRESS, 0, 999999, 3},
        {"SGR column 0", Sgr(0, 0, 4, 'M'), TkMouseReport::PRESS, 0, -1, 3},
        {"X10 left press", X10(0, 4, 5), TkMouseReport::PRESS, 0, 4, 5},
        {"X10 right press", X10(2, 47, 24), TkMouseReport::PRESS, 2, 47, 24},
        {"X10 release", X10(3, 9, 5), TkMouseReport::RELEASE, -1, 9, 5},
        {"X10 drag", X10(32, 9, 5), TkMouseReport::DRAG, 0, 9, 5},
        {"X10 wheel up", X10(64, 10, 5), TkMouseReport::WHEEL_UP, -1, 10, 5},
        {"X10 wheel down", X10(65, 11, 6), TkMouseReport::WHEEL_DOWN, -1, 11, 6},
        {"X10 column 222, the last it names", X10(0, 222, 0), TkMouseReport::PRESS, 0, 222, 0},
        {"X10 column 94 (byte 127)", X10(0, 94, 0), TkMouseReport::PRESS, 0, 94, 0},
        {"X10 position byte 0 names no cell", std::string("\033[M ") + '\0' + '!',
         TkMouseReport::PRESS, 0, -1, 0},
        {"X10 motion without a button", X10(35, 1, 1), TkMouseReport::OTHER, -1, 1, 1},
    };
    for (const Case &k : aCases) {
        SCOPED_TRACE(k.pszName);
        TkMouseReport rep;
        // Fatal on refusal, since the fields of rep mean nothing then; the rows after it are not
        // run.
        ASSERT_TRUE(TkDecodeMouseReport(k.str, &rep));
        EXPECT_EQ(rep.kind, k.kind);
        // For OTHER only the kind is compared, so the button and cell written in those rows are
        // not checked.
        if (k.kind != TkMouseReport::OTHER) {
            EXPECT_EQ(rep.iButton, k.iButton);
            EXPECT_EQ(rep.x, k.x);
            EXPECT_EQ(rep.y, k.y);
        }
    }
}

TEST(MouseReport, WhatIsNoWholeReportIsRefused) {
    const std::string aBad[] = {
        "",
        "\033[",
        "\033[M",
        "\033[M !",                              // X10 cut short
        "\033[M !!!",                            // X10 with a byte too many
        std::string("\033[M") + '\x1f' + "!!",   // X10 button byte below 32
        "\033[<",
        "\033[<0;1;1",      // SGR without its end
        "\033[<0;1M",       // two numbers
        "\033[<0;1;1;1M",   // four numbers
        "\033[<;1;1M",      // an empty number
        "\033[<0;;1M",
        "\033[<0;1;M",
        "\033[<0;1;1X",    // another end
        "\033[<0;1;1Mx",   // something after the end
        "\033[<-1;1;1M",
        "\033[A",
        "x[<0;1;1M",
    };
    for (const std::string &str : aBad) {
        // The reports hold control bytes; PrintToString escapes them, so a failure message shows
        // them readably and sends the terminal no raw sequence.
        SCOPED_TRACE(testing::PrintToString(str));
        TkMouseReport rep;
        EXPECT_FALSE(TkDecodeMouseReport(str, &rep));
    }
}

}   // namespace
