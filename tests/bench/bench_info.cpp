// Speed of reading GNU info manuals: the coreutils manual (the largest one commonly
// installed, about 240 kB compressed and 2 MB of text) read into the import document.
#include <benchmark/benchmark.h>

#include <string>

#include "gzfile.h"
#include "importdoc.h"

namespace {

const char *const kCoreutils = "/usr/share/info/coreutils.info.gz";

// Decompressing alone, for comparison with the whole read.
void BM_GunzipCoreutils(benchmark::State &state) {
    std::string bytes, error;
    if (!imp::ReadMaybeCompressedFile(kCoreutils, bytes, error)) {
        state.SkipWithError((std::string(kCoreutils) + ": " + error).c_str());
        return;
    }
    for (auto _ : state) {
        std::string out;
        imp::ReadMaybeCompressedFile(kCoreutils, out, error);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes.size());
}
BENCHMARK(BM_GunzipCoreutils)->Unit(benchmark::kMillisecond);

// The manual read: files, tag table, nodes, links, tree and keywords (target: well under a
// second).
void BM_ReadInfoCoreutils(benchmark::State &state) {
    imp::Document doc;
    imp::Report report;
    if (!imp::ReadInfoManual(kCoreutils, doc, report)) {
        state.SkipWithError((std::string(kCoreutils) + ": " + report.error).c_str());
        return;
    }
    for (auto _ : state) {
        imp::Document d;
        imp::Report r;
        benchmark::DoNotOptimize(imp::ReadInfoManual(kCoreutils, d, r));
    }
    state.counters["sections"] = (double)doc.sections.size();
    state.counters["keywords"] = (double)doc.keywords.size();
}
BENCHMARK(BM_ReadInfoCoreutils)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
