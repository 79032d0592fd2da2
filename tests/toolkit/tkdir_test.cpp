// The directory listing and the allocation hooks.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "scenario.h"
#include "tkdir.h"
#include "tkfixture.h"

namespace {

// Counting hooks: every block of the toolkit passes here; after a budget of blocks they fail.
int cLive = 0;
// Counts the blocks handed out since SetUp and is never lowered by a free, so the budget is about
// blocks granted, not blocks in use.
int cAllocs = 0;
// -1 means no limit. Otherwise it is compared with the running total cAllocs, so a test that sets
// it midway has to write cAllocs + n to allow n more blocks.
int cFailAfter = -1;
std::set<void *> blocks;

// The budget is checked before anything is counted, so a refused request changes no counter. With
// cFailAfter = 2 the requests at cAllocs 0 and 1 succeed and the third gets nullptr.
void *CountingAlloc(uint16_t cCount, uint16_t cbSize) {
    if (cFailAfter >= 0 && cAllocs >= cFailAfter) return nullptr;
    cAllocs++;
    void *pv = calloc(cCount, cbSize);
    cLive++;
    blocks.insert(pv);
    return pv;
}
// Tests also call this directly for names from RHPdirlist, because those blocks came through the
// hook. The address leaves the set before free, as calloc may hand the same one out again.
void CountingFree(void *pv) {
    EXPECT_TRUE(blocks.count(pv)) << "a block that did not come from the hook";
    blocks.erase(pv);
    cLive--;
    free(pv);
}

class HookTest : public ::testing::Test {
protected:
    void SetUp() override {
        cLive = cAllocs = 0;
        cFailAfter = -1;
        blocks.clear();
        RHPsetallochooks(CountingAlloc, CountingFree);
    }
    void TearDown() override { RHPsetallochooks(nullptr, nullptr); }
};

// Runs each test inside its own temporary directory, so that patterns without a path meet only the
// files the test wrote.
class CwdTest : public HookTest {
protected:
    scenario::TempDir dir;
    char szOld[4096] = {};
    void SetUp() override {
        HookTest::SetUp();
        ASSERT_NE(getcwd(szOld, sizeof szOld), nullptr);
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    }
    // Leaves the directory here, before the fixture's members, and dir with them, are destroyed.
    void TearDown() override {
        ASSERT_EQ(chdir(szOld), 0);
        HookTest::TearDown();
    }
    // Collects the names in a set, which loses their order; a test of the order has to call
    // RHPdirlist itself. On a negative result the loop does not run, the set is empty and *pc
    // holds the code.
    std::set<std::string> List(const char *pszPattern, int16_t cMax, int16_t *pc) {
        char *apsz[16] = {};
        *pc = RHPdirlist(pszPattern, apsz, cMax);
        std::set<std::string> names;
        for (int i = 0; i < *pc; i++) {
            names.insert(apsz[i]);
            CountingFree(apsz[i]);
        }
        return names;
    }
};

TEST_F(CwdTest, ListsOrdinaryFilesMatchingWithoutRegardToCase) {
    for (const char *psz : {"a.tvd", "LONGNAME.TVD", "Mixed.Tvd", "notes.txt", "tvd", "x.tvdx"})
        dir.Write(psz, "x");
    // The next three entries match by name but differ in kind: a directory and a link to nothing
    // must be left out, while a link to an ordinary file counts.
    ASSERT_EQ(mkdir(dir.File("sub.tvd").c_str(), 0755), 0);
    ASSERT_EQ(symlink("a.tvd", dir.File("link.tvd").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", dir.File("dangling.tvd").c_str()), 0);
    int16_t c;
    EXPECT_EQ(List("*.tvd", 1000, &c),
              (std::set<std::string>{"a.tvd", "LONGNAME.TVD", "Mixed.Tvd", "link.tvd"}));
    EXPECT_EQ(c, 4);
    EXPECT_EQ(List("*.TVD", 1000, &c).size(), 4u);
    EXPECT_EQ(List("?.tvd", 1000, &c), (std::set<std::string>{"a.tvd"}));
    EXPECT_EQ(List("*.pdf", 1000, &c).size(), 0u);
    EXPECT_EQ(c, 0);
    // Seven are the six written files and link.tvd.
    EXPECT_EQ(List("*", 1000, &c).size(), 7u);
    // List has freed the names, so a block still live here would be one that RHPdirlist kept.
    EXPECT_EQ(cLive, 0);
}

// The names come sorted, letter case ignored; with a limit, the first ones in that order.
TEST_F(CwdTest, NamesComeInNameOrderIgnoringCase) {
    // Enough names that the directory's own order is almost surely not the sorted one.
    std::vector<std::string> want;
    for (const char *psz : {"zeta", "Alpha", "beta", "Delta", "gamma", "Epsilon", "eta", "Iota",
                            "kappa", "theta", "Lambda", "mu", "nu", "Xi"})
        want.push_back(std::string(psz) + ".tvd");
    for (const std::string &n : want) dir.Write(n, "x");
    // No two names are equal when case is ignored, so exactly one order is right.
    std::sort(want.begin(), want.end(), [](const std::string &a, const std::string &b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    char *apsz[16] = {};
    int16_t c = RHPdirlist("*.tvd", apsz, 16);
    ASSERT_EQ(c, (int16_t)want.size());
    std::vector<std::string> got;
    for (int i = 0; i < c; i++) {
        got.push_back(apsz[i]);
        CountingFree(apsz[i]);
    }
    EXPECT_EQ(got, want);
    // The limit must be applied after sorting: Alpha, beta and Delta are wanted, whichever entries
    // the directory yields first.
    c = RHPdirlist("*.tvd", apsz, 3);
    ASSERT_EQ(c, 3);
    for (int i = 0; i < c; i++) {
        EXPECT_EQ(apsz[i], want[i]);
        CountingFree(apsz[i]);
    }
}

TEST_F(CwdTest, CountIsLimitedAndLongPatternsAreRefused) {
    for (int i = 0; i < 5; i++) dir.Write("f" + std::to_string(i) + ".tvd", "x");
    int16_t c;
    EXPECT_EQ(List("*.tvd", 3, &c).size(), 3u);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(List("*.tvd", 0, &c).size(), 0u);
    std::string str120 = std::string(115, '*') + ".tvd";
    ASSERT_EQ(str120.size(), 119u);
    str120 = "*" + str120;
    EXPECT_EQ(List(str120.c_str(), 16, &c).size(), 5u);   // 120 characters are allowed
    std::string str121 = "*" + str120;
    char *apsz[4];
    EXPECT_EQ(RHPdirlist(str121.c_str(), apsz, 4), -2);
}

TEST_F(CwdTest, PatternMayNameADirectory) {
    ASSERT_EQ(mkdir(dir.File("digests").c_str(), 0755), 0);
    dir.Write("digests/in.tvd", "x");
    dir.Write("out.tvd", "x");
    int16_t c;
    // The names come back without the directory part, and a backslash separates as a slash does.
    EXPECT_EQ(List("digests/*.tvd", 16, &c), (std::set<std::string>{"in.tvd"}));
    EXPECT_EQ(List("digests\\*.TVD", 16, &c), (std::set<std::string>{"in.tvd"}));
    EXPECT_EQ(List("nothere/*.tvd", 16, &c).size(), 0u);
}

TEST_F(CwdTest, OutOfMemoryGivesMinusOneAndKeepsNothing) {
    for (int i = 0; i < 5; i++) dir.Write("f" + std::to_string(i) + ".tvd", "x");
    // Five files match, but the third block is refused, so the listing fails after some blocks
    // have been granted. Those must be given back and the caller's array left null.
    cFailAfter = 2;
    char *apsz[8] = {};
    EXPECT_EQ(RHPdirlist("*.tvd", apsz, 8), -1);
    EXPECT_EQ(cLive, 0);
    for (char *psz : apsz) EXPECT_EQ(psz, nullptr);
}

TEST(PatternMatch, StarsAndQuestionMarks) {
    struct Case {
        const char *pszPattern, *pszName;
        bool fMatch;
    } aCases[] = {
        {"*.tvd", "a.tvd", true},
        {"*.tvd", ".tvd", true},
        {"*.tvd", "a.tvd.bak", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"?", "", false},
        {"*", "", true},
        {"T?RVO.*", "tarvo.tvd", true},
        {"**x", "abx", true},
    };
    // Both ends must match: "a*b*c" fails on "aXXbYY" for want of a final c. A star may stand for
    // nothing, a question mark may not.
    for (const Case &c : aCases)
        EXPECT_EQ(TkMatchPattern(c.pszPattern, c.pszName), c.fMatch)
            << c.pszPattern << " " << c.pszName;
}

TEST_F(HookTest, EveryBlockComesFromTheHooksAndGoesBack) {
    ASSERT_EQ(RHPusescript(nullptr, nullptr), 0);
    HRHP h = RHPinit(RHPOPT_CELLMAP, nullptr);
    // Without this check the zero at the end would also hold for a toolkit that never called the
    // hooks.
    EXPECT_GT(cLive, 0);
    static FCB fBox = MakeField("B", 10, 5, 30, 6, 1, FK_BOX, 1, "[ T ]");
    static FCB fMsg = MakeField("M", 12, 7, 10, 3, 1, FK_OUTPUT, 5, "text");
    ASSERT_EQ(RHPafd(h, &fBox, FOVER), 0);
    ASSERT_EQ(RHPafd(h, &fMsg, FOVER), 0);
    RHPterm(h);
    EXPECT_EQ(cLive, 0);
    // The FCB is static and outlives the toolkit session, so it must not keep a pointer to a freed
    // block.
    EXPECT_EQ(fBox.rt, nullptr);
}

TEST_F(HookTest, AFailedBlockIsReportedByTheOperation) {
    ASSERT_EQ(RHPusescript(nullptr, nullptr), 0);
    HRHP h = RHPinit(RHPOPT_CELLMAP, nullptr);
    static FCB fBox = MakeField("B", 10, 5, 30, 6, 1, FK_BOX, 1, "[ T ]");
    static FCB fMsg = MakeField("M", 12, 7, 10, 3, 1, FK_OUTPUT, 5, "text");
    cFailAfter = cAllocs;   // nothing more
    EXPECT_EQ(pafps(&fMsg, "x"), PAERR_MEMORY);
    EXPECT_EQ(RHPafd(h, &fBox, FOVER), PAERR_MEMORY);
    cFailAfter = cAllocs + 2;   // the field, but not the saved area
    EXPECT_EQ(RHPafd(h, &fBox, FOVER), PAERR_MEMORY);
    cFailAfter = -1;
    // The same FCB must still be usable after two failed attempts, and the final count shows
    // whether either of them left a block behind.
    EXPECT_EQ(RHPafd(h, &fBox, FOVER), 0);
    RHPterm(h);
    EXPECT_EQ(cLive, 0);
}

TEST_F(HookTest, InitialisationWithoutMemoryFails) {
    ASSERT_EQ(RHPusescript(nullptr, nullptr), 0);
    for (int iFail : {0, 1, 2}) {
        // The statement runs in a child process, so neither the exit nor the changed budget
        // reaches this one. The empty pattern accepts any error output.
        EXPECT_EXIT(
            {
                cFailAfter = iFail;
                RHPinit(0, nullptr);
            },
            testing::ExitedWithCode(1), "")
            << iFail;
    }
}

TEST(Init, WithoutATerminalTheReasonGoesToTheErrorOutput) {
    scenario::TempDir dir;
    // Output to a file: refused before anything is written there, with one line that says why.
    scenario::Result r = scenario::RunProgram(TARVO_BIN, {}, dir.Path());
    EXPECT_EQ(r.iExit, 1);
    EXPECT_EQ(r.strOut, "");
    EXPECT_EQ(r.strErr,
              "tarvo: the standard output is not a terminal; run it in a terminal, or play a key "
              "script with --keys FILE --screen FILE\n");
}

}   // namespace
