// Manual pages and links between documents, against their anchors:
// - the first open of a page (the formatter run and the import) against the formatter alone,
//   `man -l` of the same page written to a file;
// - the second open, through the import cache, against opening a .tvd of the same size;
// - following a link into another page already in the cache (the page found by stat, opened
//   through the cache, the place found in it) against opening that page's .tvd alone.
// The pages are ls(1) and cp(1) where /usr/share/man holds them, else small pages written
// here; without man or mandoc the benchmarks say so and are skipped.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "VWRHEADR.h"
#include "bench_load.h"
#include "importdoc.h"
#include "vwrcache.h"
#include "vwropen.h"
#include "vwroutside.h"

namespace {

struct Setup {
    std::string strWork, strPage, strOther, strManPath;
    CACHEWHERE where;
    Setup() {
        char szTemplate[] = "/tmp/bench_manpage_XXXXXX";
        if (!mkdtemp(szTemplate)) abort();
        strWork = szTemplate;
        where.pszCacheHome = strWork.c_str();
        struct stat st;
        if (stat("/usr/share/man/man1/ls.1.gz", &st) == 0 &&
            stat("/usr/share/man/man1/cp.1.gz", &st) == 0) {
            strManPath = "/usr/share/man";
            strPage = strManPath + "/man1/ls.1.gz";
            strOther = strManPath + "/man1/cp.1.gz";
        } else {
            strManPath = strWork + "/man";
            std::filesystem::create_directories(strManPath + "/man1");
            strPage = strManPath + "/man1/demo.1";
            strOther = strManPath + "/man1/other.1";
            WritePage(strPage, "DEMO", "other");
            WritePage(strOther, "OTHER", "demo");
        }
        setenv("XDG_CACHE_HOME", strWork.c_str(), 1);
        setenv("MANPATH", strManPath.c_str(), 1);
    }
    static void WritePage(const std::string &path, const char *name, const char *see) {
        FILE *pf = fopen(path.c_str(), "w");
        if (!pf) abort();
        fprintf(pf, ".TH %s 1\n.SH NAME\n%s \\- a page\n.SH OPTIONS\n", name, name);
        for (int i = 0; i < 60; i++) fprintf(pf, ".TP\n.B \\-\\-opt%d\nOption %d.\n", i, i);
        fprintf(pf, ".SH SEE ALSO\n.BR %s (1)\n", see);
        fclose(pf);
    }
    ~Setup() {
        std::error_code ec;
        std::filesystem::remove_all(strWork, ec);
    }
};

Setup &TheSetup() {
    static Setup setup;
    return setup;
}

// The anchor of the first open: the formatter alone, its output to a file.
void BM_ManDashLToAFile(benchmark::State &state) {
    if (!imp::HaveManPageFormatter()) return state.SkipWithError("no man or mandoc installed");
    Setup &s = TheSetup();
    const std::string out = s.strWork + "/formatted.txt";
    const std::string cmd = "MANWIDTH=75 man -l '" + s.strPage + "' > '" + out + "' 2>/dev/null";
    for (auto _ : state)
        if (system(cmd.c_str()) != 0) state.SkipWithError("man -l failed");
}
BENCHMARK(BM_ManDashLToAFile)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FirstOpenOfAPage(benchmark::State &state) {
    if (!imp::HaveManPageFormatter()) return state.SkipWithError("no man or mandoc installed");
    Setup &s = TheSetup();
    const std::string strCache = CachePath(CacheDirectory(s.where), s.strPage.c_str(), false);
    for (auto _ : state) {
        state.PauseTiming();
        unlink(strCache.c_str());
        state.ResumeTiming();
        std::string strError;
        bench::LoadAndFree(state, OpenImported(s.strPage.c_str(), false, s.where, &strError));
    }
}
BENCHMARK(BM_FirstOpenOfAPage)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SecondOpenThroughTheCache(benchmark::State &state) {
    if (!imp::HaveManPageFormatter()) return state.SkipWithError("no man or mandoc installed");
    Setup &s = TheSetup();
    std::string strError;
    if (FILE *pf = OpenImported(s.strPage.c_str(), false, s.where, &strError)) fclose(pf);
    for (auto _ : state) bench::OpenCachedAsTheViewerDoes(state, s.strPage);
}
BENCHMARK(BM_SecondOpenThroughTheCache)->Unit(benchmark::kMicrosecond);

// The anchor of the second open and of following a link: the page's digest as a .tvd
// (range 0: the page opened twice; 1: the page a link leads to).
void BM_OpenTheTvdOfThePage(benchmark::State &state) {
    if (!imp::HaveManPageFormatter()) return state.SkipWithError("no man or mandoc installed");
    Setup &s = TheSetup();
    const std::string &strSource = state.range(0) == 0 ? s.strPage : s.strOther;
    std::string strError;
    if (FILE *pf = OpenImported(strSource.c_str(), false, s.where, &strError)) fclose(pf);
    const std::string strCache = CachePath(CacheDirectory(s.where), strSource.c_str(), false);
    for (auto _ : state)
        bench::LoadAndFree(state, OpenInputFile(strCache.c_str(), false, false, &strError));
}
BENCHMARK(BM_OpenTheTvdOfThePage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A link to the other page: found by stat in MANPATH, opened through the cache, its place
// (the first text) found.
void BM_FollowALinkIntoACachedPage(benchmark::State &state) {
    if (!imp::HaveManPageFormatter()) return state.SkipWithError("no man or mandoc installed");
    Setup &s = TheSetup();
    std::string strError;
    if (FILE *pf = OpenImported(s.strOther.c_str(), false, s.where, &strError)) fclose(pf);
    std::string strName = s.strOther.substr(s.strOther.rfind('/') + 1);
    strName = strName.substr(0, strName.find('.'));
    const std::string strTarget = "man:" + strName + "(1)";
    for (auto _ : state) {
        OUTSIDEPLACE place;
        if (!FindOutsidePlace(strTarget, s.strPage, &place)) {
            state.SkipWithError(place.strMissing.c_str());
            break;
        }
        hdinf *phdinf = nullptr;
        FILE *pf = OpenInputFile(place.strPath.c_str(), true, false, &strError, {}, &phdinf);
        if (pf && !phdinf) phdinf = LoadDigest(pf);
        if (!phdinf || HeadingOfPlace(pf, phdinf, place.strPlace) < 0)
            state.SkipWithError("no place");
        if (phdinf) FreeDigest(phdinf);
        if (pf) fclose(pf);
    }
}
BENCHMARK(BM_FollowALinkIntoACachedPage)->Unit(benchmark::kMicrosecond);

}   // namespace

BENCHMARK_MAIN();
