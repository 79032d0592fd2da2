// Exhausted memory through the whole run: an allocation budget (TARVO_ALLOCLIMIT, which
// counts the C++ library's allocations as well as MemAlloc's) makes the allocation after N
// fail, for a table of N from the screen file's opening to the end of the run, so that
// allocations fail while a Markdown file is imported, while the screens are drawn, and at the
// end. Every run ends with exit code 1, the message on the error output and the final screen;
// where the failure comes with the screen up, a screen of the run shows the whole panel. And the
// same under every limit of the address space from where the program starts to where it has
// what it needs.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "VWRHEADR.h"
#include "digestwriter.h"
#include "sanitizer.h"
#include "scenario.h"

namespace {

using scenario::Options;
using scenario::Result;
using scenario::TempDir;

const char szNoMemory[] = "TARVO is unable to allocate enough memory to continue.\n";

// Loading (the import of a Markdown file of headings, texts, code spans and links), the
// contents, a text, a link followed, the help, and the end; a screen after each key, which
// the panel shows when an allocation for the key has failed.
const char szScript[] =
    "screen\nEnter\nscreen\nTab\nscreen\nEnter\nscreen\nF1\nscreen\nEsc\n"
    "screen\n\"T\"\nscreen\nAlt-X\n";

std::string Markdown() {
    std::string str;
    for (int i = 0; i < 30; i++)
        str += "# Heading " + std::to_string(i) + "\n\nThe text of heading " + std::to_string(i) +
               " with `code" + std::to_string(i) + "` and a [link](#heading-" +
               std::to_string((i + 1) % 30) + ").\n\n";
    return str;
}

// The run of pszScript with opt under a budget of cAllocs allocations (none when 0).
Result RunWithBudget(Options opt, long cAllocs, const char *pszScript) {
    if (cAllocs > 0) opt.env.push_back({"TARVO_ALLOCLIMIT", std::to_string(cAllocs)});
    return scenario::Run(pszScript, opt);
}

// The run of the script on the Markdown file doc.md in dir.
Result RunWithBudget(const TempDir &dir, long cAllocs) {
    Options opt;
    opt.strDir = dir.Path();
    opt.args = {"doc.md"};
    return RunWithBudget(opt, cAllocs, szScript);
}

// The smallest budget below cHigh with which the run of pszScript with opt ends as it should:
// the allocations it makes.
long BudgetNeeded(const Options &opt, const char *pszScript, long cHigh = 1L << 24) {
    long cLow = 1;
    while (cHigh - cLow > 1) {
        const long cMid = (cLow + cHigh) / 2;
        (RunWithBudget(opt, cMid, pszScript).iExit == 0 ? cHigh : cLow) = cMid;
    }
    return cHigh;
}

// A run whose budget ran out once the screen was up: exit code 1, the message once on the
// error output and the final screen.
void ExpectTheEndOfAnExhaustedRun(const Result &r) {
    EXPECT_EQ(r.iExit, 1);
    EXPECT_EQ(r.strErr, szNoMemory);
    ASSERT_FALSE(r.screens.empty()) << r.strScreenError;
    EXPECT_TRUE(r.screens.back().fEnd) << "no final screen";
}

// The panel's two lines, whole, on a screen of the run.
bool ShowsThePanel(const Result &r) {
    for (const scenario::Screen &s : r.screens) {
        const int y = s.FindRow("TARVO is unable to allocate enough memory to ");
        if (y >= 0 && s.Row(y + 1).find("continue.") != std::string::npos) return true;
    }
    return false;
}

TEST(MemoryBudget, EveryAllocationThatFailsEndsWithOneTheMessageAndTheFinalScreen) {
    TempDir dir;
    dir.Write("doc.md", Markdown());
    // The allocations the whole run makes: the smallest budget that lets it end as it should.
    const long cHigh = 1L << 22;
    ASSERT_EQ(RunWithBudget(dir, cHigh).iExit, 0) << "the run needs more than " << cHigh;
    Options opt;
    opt.strDir = dir.Path();
    opt.args = {"doc.md"};
    const long cTotal = BudgetNeeded(opt, szScript, cHigh);
    // Before the screen file is open a failure ends the program with the message alone.
    long cFirst = 1;
    for (; cFirst < cTotal; cFirst++) {
        const Result r = RunWithBudget(dir, cFirst);
        if (!r.screens.empty()) break;
        EXPECT_EQ(r.iExit, 1) << "budget " << cFirst;
        EXPECT_EQ(r.strErr, szNoMemory) << "budget " << cFirst;
    }
    ASSERT_LT(cFirst + 100, cTotal) << "the run makes too few allocations to tell its stages";
    // The table: each of the first budgets after the screen file is open, then budgets
    // spread over the run, then each of the last ones (the end of the run).
    std::vector<long> aBudgets;
    for (long n = cFirst; n < cFirst + 40; n++) aBudgets.push_back(n);
    for (int i = 1; i < 60; i++) aBudgets.push_back(cFirst + 40 + (cTotal - cFirst - 80) * i / 60);
    for (long n = cTotal - 40; n < cTotal; n++) aBudgets.push_back(n);
    int cPanels = 0;
    for (long n : aBudgets) {
        SCOPED_TRACE("TARVO_ALLOCLIMIT=" + std::to_string(n) + " of " + std::to_string(cTotal));
        const Result r = RunWithBudget(dir, n);
        ASSERT_NO_FATAL_FAILURE(ExpectTheEndOfAnExhaustedRun(r));
        if (ShowsThePanel(r)) cPanels++;
    }
    // The panel is shown wherever the screen is up (all but the start and the end).
    EXPECT_GT(cPanels, (int)aBudgets.size() / 2);
}

// The search across files imports and loads its files on several threads at once, so an
// allocation that fails there fails on a worker while the first thread waits or draws the
// progress. For a table of budgets that run out during the search, every run still ends with
// exit code 1, the message once on the error output and the final screen.
TEST(MemoryBudget, AnAllocationThatFailsDuringASearchAcrossFilesEndsWithOne) {
    TempDir dir;
    for (int i = 0; i < 8; i++) dir.Write("doc" + std::to_string(i) + ".md", Markdown());
    Options opt;
    opt.strDir = dir.Path();
    const char szSearch[] = "Alt-G\n\"needle\"\nKP-Enter\nscreen\nAlt-X\n";
    ASSERT_EQ(RunWithBudget(opt, 0, szSearch).iExit, 0);
    // The smallest budget with which the run ends well, and the one with which it gets as far
    // as the search: the budgets between run out during the search.
    const long cTotal = BudgetNeeded(opt, szSearch);
    const long cStart = BudgetNeeded(opt, "Alt-X\n");
    ASSERT_LT(cStart + 40, cTotal) << "the search makes too few allocations to tell";
    for (int i = 0; i < 40; i++) {
        const long n = cStart + (cTotal - cStart) * i / 40;
        SCOPED_TRACE("TARVO_ALLOCLIMIT=" + std::to_string(n) + " of " + std::to_string(cTotal));
        ASSERT_NO_FATAL_FAILURE(ExpectTheEndOfAnExhaustedRun(RunWithBudget(opt, n, szSearch)));
    }
}

// The contents and text arrays grow with what the digest holds: 2,000 headings in collapsed
// sections listed whole, then a text of 6,000 lines. For a table of budgets that run out
// while the digest is opened and its contents built, and while they are expanded and the
// long text is formatted, every run ends with exit code 1, the message and the final screen.
TEST(MemoryBudget, AnAllocationThatFailsWhileTheListsGrowEndsWithOne) {
    tvd::Digest d;
    d.header = {"Growing lists"};
    d.entries.push_back(tvd::Title("Growing"));
    for (int i = 0; i < 2000; i++)
        d.entries.push_back(tvd::Heading(i % 100 == 0 ? 0 : 1, "Heading " + std::to_string(i),
                                         "h" + std::to_string(i),
                                         i % 100 == 0 ? HDFLAG_SUBHEADS | HDFLAG_COLLAPSED : 0u));
    d.entries.back().flags |= HDFLAG_TEXT;
    for (int i = 0; i < 3000; i++) d.entries.push_back(tvd::Paragraph(""));
    TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File("grow.tvd")));
    Options opt;
    opt.strDir = dir.Path();
    opt.args = {"grow.tvd"};
    const char szGrow[] = "Alt-E\nEnd\nscreen\nEnter\nEnd\nscreen\nAlt-X\n";
    ASSERT_EQ(RunWithBudget(opt, 0, szGrow).iExit, 0);
    const long cTotal = BudgetNeeded(opt, szGrow);
    const long cOpened = BudgetNeeded(opt, "Alt-X\n");
    ASSERT_LT(cOpened + 40, cTotal) << "expanding and the long text make too few allocations";
    std::vector<long> aBudgets;
    for (long n = cOpened - 30; n < cOpened; n++) aBudgets.push_back(n);
    for (int i = 0; i < 40; i++) aBudgets.push_back(cOpened + (cTotal - cOpened) * i / 40);
    for (long n : aBudgets) {
        SCOPED_TRACE("TARVO_ALLOCLIMIT=" + std::to_string(n) + " of " + std::to_string(cTotal));
        ASSERT_NO_FATAL_FAILURE(ExpectTheEndOfAnExhaustedRun(RunWithBudget(opt, n, szGrow)));
    }
}

// A limit on the address space (the shell's ulimit -v): from where the program starts at all
// (the loader maps its libraries first) to where it has what it needs, every run ends with
// exit code 0, or 1 with a message; never by a signal, and with the final screen once the
// screen file is open.
TEST(MemoryBudget, EveryAddressSpaceLimitEndsWithExitOneAndAMessage) {
#ifdef TARVO_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limits leave";
#else
    TempDir dir;
    dir.Write("doc.md", Markdown());
    // The program under the limit: a script that sets it and becomes the program.
    dir.Write("limited",
              std::string("#!/bin/sh\nulimit -v \"$TARVO_TEST_KIB\" || exit 99\nexec '") +
                  TARVO_BIN + "' \"$@\"\n");
    ASSERT_EQ(chmod(dir.File("limited").c_str(), 0755), 0);
    int cFailed = 0;
    bool fDone = false;
    for (long cKiB = 2000; cKiB < 200000 && !fDone; cKiB += 20) {
        Options opt;
        opt.strDir = dir.Path();
        opt.args = {"doc.md"};
        opt.env = {{"TARVO_TEST_KIB", std::to_string(cKiB)}};
        const Result r = scenario::RunViewer(dir.File("limited"), szScript, opt);
        fDone = r.iExit == 0;
        // The loader could not map the program, or the shell's exec could not start it (126,
        // as with a program as large as its libraries make it): it never ran.
        if (r.iExit == 127 || r.iExit == 126 || fDone) continue;
        SCOPED_TRACE("ulimit -v " + std::to_string(cKiB));
        cFailed++;
        EXPECT_EQ(r.iExit, 1) << r.strErr;
        EXPECT_TRUE(r.strErr == szNoMemory ||
                    r.strErr == "TARVO requires more memory than you have available\n")
            << r.strErr;
        if (!r.screens.empty()) {
            EXPECT_TRUE(r.screens.back().fEnd);
        }
    }
    EXPECT_TRUE(fDone) << "the run never had the memory it needs";
    EXPECT_GE(cFailed, 5) << "too few limits ran out of memory to tell";
#endif
}

}   // namespace
