// The shell's helpers in-process: putting strings into fields and reading them back, the
// checks on their arguments, and the end of the program when memory runs out while the
// out-of-memory message itself is being shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "PPSTRING.h"
#include "memalloc.h"
#include "sanitizer.h"
#include "toolkit.h"

namespace {

// A field of ten cells at (5, 5) and a text input of twenty at (5, 7).
FCB fOUT10 = {.pszName = "OUT10", .x = 5, .y = 5, .sl = 10, .h = 1, .level = 1, .bKind = FK_OUTPUT};
FCB fIN20 = {.pszName = "IN20",
             .x = 5,
             .y = 7,
             .sl = 20,
             .h = 1,
             .level = 1,
             .bKind = FK_TEXTIN,
             .cbBuf = 21};
FCB fWIDE = {.pszName = "WIDE", .x = 0, .y = 0, .sl = 90, .h = 1, .level = 1, .bKind = FK_OUTPUT};

std::string ScreenText(int x, int y, int n) {
    std::string s;
    for (int i = 0; i < n; i++) {
        uint8_t bAttr;
        s += (char)RHPreadcell((int16_t)(x + i), (int16_t)y, &bAttr);
    }
    return s;
}

class FieldStrings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RHPusescript(nullptr, nullptr), 0);
        hRHP = RHPinit(RHPOPT_CELLMAP, nullptr);
    }
    void TearDown() override { RHPterm(hRHP); }
    HRHP hRHP = nullptr;
};

struct PutCase {
    const char *name;
    const char *psz;
    uint16_t usOptions;
    const char *pszShown;   // the field's ten cells afterwards
};

class PutFieldStringTest : public FieldStrings, public ::testing::WithParamInterface<PutCase> {};

TEST_P(PutFieldStringTest, FieldShowsTheString) {
    // Something else first, so that every cell of the result is written by the call.
    PutFieldString(&fOUT10, "xxxxxxxxx", 0);
    EXPECT_EQ(PutFieldString(&fOUT10, GetParam().psz, GetParam().usOptions), 0);
    EXPECT_EQ(ScreenText(5, 5, 10), GetParam().pszShown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PutFieldStringTest,
    ::testing::Values(PutCase{"CentredEven", "ABCD", PFS_CENTER, "   ABCD   "},
                      PutCase{"CentredOdd", "ABC", PFS_CENTER, "   ABC    "},
                      PutCase{"CentredLongest", "ABCDEFGHI", PFS_CENTER, "ABCDEFGHI "},
                      PutCase{"CentredEmpty", "", PFS_CENTER, "          "},
                      // A centred text as wide as the field or wider (a status line on a
                      // narrow screen) starts at the left end and is cut at the right end.
                      PutCase{"CentredAsWideAsTheField", "ABCDEFGHIJ", PFS_CENTER, "ABCDEFGHIJ"},
                      PutCase{"CentredWiderThanTheField", "ABCDEFGHIJKL", PFS_CENTER, "ABCDEFGHIJ"},
                      PutCase{"Plain", "ABCD", 0, "ABCD      "}),
    [](const ::testing::TestParamInfo<PutCase> &info) { return std::string(info.param.name); });

struct GetCase {
    const char *name;
    const char *pszPut;
    int16_t cbBuf;
    const char *pszGot;
};

class GetFieldStringTest : public FieldStrings, public ::testing::WithParamInterface<GetCase> {};

TEST_P(GetFieldStringTest, TrailingBlanksAreRemoved) {
    ASSERT_EQ(pafps(&fIN20, GetParam().pszPut), 0);
    char szBuf[32];
    memset(szBuf, 'X', sizeof szBuf);
    ASSERT_LE(GetParam().cbBuf, (int16_t)sizeof szBuf);
    EXPECT_EQ(GetFieldString(hRHP, &fIN20, szBuf, GetParam().cbBuf), szBuf);
    EXPECT_STREQ(szBuf, GetParam().pszGot);
}

INSTANTIATE_TEST_SUITE_P(Cases, GetFieldStringTest,
                         ::testing::Values(GetCase{"TrailingBlanks", "word   ", 21, "word"},
                                           GetCase{"BlanksOnly", "     ", 21, ""},
                                           GetCase{"InnerBlanksKept", " a b ", 21, " a b"},
                                           GetCase{"CutToTheBuffer", "a b c d e", 5, "a b"}),
                         [](const ::testing::TestParamInfo<GetCase> &info) {
                             return std::string(info.param.name);
                         });

// A field wider than 80 columns (a status line on a wide screen) centres a text longer than
// 80 characters in its whole width.
TEST_F(FieldStrings, CentredTextFillsAFieldWiderThanEightyColumns) {
    std::string str(81, 'a');
    EXPECT_EQ(PutFieldString(&fWIDE, str.c_str(), PFS_CENTER), 0);
    // The screen shows the field's first 80 cells.
    EXPECT_EQ(ScreenText(0, 0, 80), std::string(4, ' ') + str.substr(0, 76));
    char szBuf[100];
    EXPECT_STREQ(GetFieldString(hRHP, &fWIDE, szBuf, sizeof szBuf), ("    " + str).c_str());
}

TEST(MemFreeDeathTest, NullBlockIsFatal) {
    EXPECT_EXIT(MemFree(nullptr), ::testing::ExitedWithCode(3),
                "Assertion failed: pv, file memalloc, line");
}

// The first failure runs the handler (which shows the message); a second failure inside it
// must neither start the message again nor leave the terminal in raw mode.
TEST(MemoryDeathTest, FailureWhileTheMessageShowsRestoresTheTerminalAndEndsWithOne) {
#ifdef TARVO_ADDRESS_SANITIZER
    GTEST_SKIP() << "a real allocation failure needs a limit on the address space";
#else
    auto run = [] {
        SetMemRestoreHook([] { fputs("terminal restored\n", stderr); });
        SetMemFailHandler([](void *) {
            fputs("showing the message\n", stderr);
            // Inside the handler the budget no longer applies: make the machine itself refuse
            // the next large block.
            struct rlimit rl;
            getrlimit(RLIMIT_AS, &rl);
            FILE *pf = fopen("/proc/self/statm", "r");
            unsigned long cPages = 0;
            if (pf) {
                if (fscanf(pf, "%lu", &cPages) != 1) cPages = 0;
                fclose(pf);
            }
            rl.rlim_cur = (rlim_t)cPages * (rlim_t)sysconf(_SC_PAGESIZE) + (256u << 20);
            if (rl.rlim_max != RLIM_INFINITY && rl.rlim_cur > rl.rlim_max)
                rl.rlim_cur = rl.rlim_max;
            setrlimit(RLIMIT_AS, &rl);
            MemAlloc(0xF0000000u, "test huge");
            fputs("handler went on\n", stderr);
        });
        SetMemLimit(1);
        MemAlloc(64, "test");
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1),
                "^showing the message\nterminal restored\n"
                "TARVO is unable to allocate enough memory to continue\\.\n$");
#endif
}

}   // namespace
