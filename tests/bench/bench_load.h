// What the benchmarks of opening digests share: a digest loaded from an open file and freed,
// as the viewer loads it, and an open through the import cache as the viewer does it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "VWRHEADR.h"
#include "vwropen.h"

namespace bench {

// Loads the digest of pf and frees it, then closes pf; a file not opened or not loaded stops
// the benchmark with that error.
inline void LoadAndFree(benchmark::State &state, FILE *pf) {
    if (!pf) {
        state.SkipWithError("cannot open");
        return;
    }
    hdinf *phdinf = LoadDigest(pf);
    if (!phdinf)
        state.SkipWithError("not loaded");
    else
        FreeDigest(phdinf);
    fclose(pf);
}

// Opens a source through the cache as the viewer does: the load that tells the cached digest
// whole is the one used. A source not in the cache stops the benchmark.
inline void OpenCachedAsTheViewerDoes(benchmark::State &state, const std::string &strSource) {
    std::string strError;
    hdinf *phdinf = nullptr;
    FILE *pf = OpenInputFile(strSource.c_str(), false, false, &strError, {}, &phdinf);
    if (!pf || !phdinf) state.SkipWithError("not cached");
    if (phdinf) FreeDigest(phdinf);
    if (pf) fclose(pf);
}

}   // namespace bench
