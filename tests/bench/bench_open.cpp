// Opening an imported file again: through the import cache (what the viewer does for
// `tarvo FILE`: finding the cached digest by the file's key, loading it)
// against opening that cached digest as the viewer opens a .tvd file. The manual is the coreutils manual where
// /usr/share/info has it, else a generated Markdown file of 1500 headings. The first open
// (import and store) is measured too.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "VWRHEADR.h"
#include "bench_load.h"
#include "vwrcache.h"
#include "vwropen.h"

namespace {

struct Setup {
    std::string strWork, strSource, strCachePath;
    CACHEWHERE where;
    Setup() {
        char szTemplate[] = "/tmp/bench_open_XXXXXX";
        if (!mkdtemp(szTemplate)) abort();
        strWork = szTemplate;
        where.pszCacheHome = strWork.c_str();
        struct stat st;
        if (stat("/usr/share/info/coreutils.info.gz", &st) == 0) {
            strSource = "/usr/share/info/coreutils.info.gz";
        } else {
            strSource = strWork + "/generated.md";
            FILE *pf = fopen(strSource.c_str(), "w");
            if (!pf) abort();
            fprintf(pf, "# Generated manual\n\n");
            for (int i = 0; i < 1500; i++)
                fprintf(pf,
                        "## Section %d\n\nText of section %d with `code%d` and a "
                        "[link](#section-%d).\n\n",
                        i, i, i, (i * 7) % 1500);
            fclose(pf);
        }
        strCachePath = CachePath(CacheDirectory(where), strSource.c_str(), false);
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

void BM_FirstOpenImportsAndStores(benchmark::State &state) {
    Setup &s = TheSetup();
    for (auto _ : state) {
        state.PauseTiming();
        unlink(s.strCachePath.c_str());
        state.ResumeTiming();
        std::string strError;
        int iHow = 0;
        FILE *pf = OpenImported(s.strSource.c_str(), false, s.where, &strError, &iHow);
        if (iHow != IMPORTED_STORED)
            state.SkipWithError(strError.empty() ? "not stored" : strError.c_str());
        bench::LoadAndFree(state, pf);
    }
}
BENCHMARK(BM_FirstOpenImportsAndStores)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenTheCachedTvd(benchmark::State &state) {
    Setup &s = TheSetup();
    std::string strError;
    if (FILE *pf = OpenImported(s.strSource.c_str(), false, s.where, &strError)) fclose(pf);
    for (auto _ : state)
        bench::LoadAndFree(state, OpenInputFile(s.strCachePath.c_str(), false, false, &strError));
}
BENCHMARK(BM_OpenTheCachedTvd)->Unit(benchmark::kMicrosecond);

void BM_OpenAgainThroughTheCache(benchmark::State &state) {
    Setup &s = TheSetup();
    std::string strError;
    if (FILE *pf = OpenImported(s.strSource.c_str(), false, s.where, &strError)) fclose(pf);
    // The environment names the cache, as it does for the viewer.
    setenv("XDG_CACHE_HOME", s.strWork.c_str(), 1);
    for (auto _ : state) bench::OpenCachedAsTheViewerDoes(state, s.strSource);
}
BENCHMARK(BM_OpenAgainThroughTheCache)->Unit(benchmark::kMicrosecond);

}   // namespace

BENCHMARK_MAIN();
