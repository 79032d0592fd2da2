// Speed of importing GNU info manuals: the coreutils manual (the largest one commonly
// installed, about 240 kB compressed and 2 MB of text) decompressed, read into the import
// document, and made a digest.
#include <benchmark/benchmark.h>

#include <string>

#include "gzfile.h"
#include "digestwriter.h"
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

// The whole import: the manual read, made a digest (code page 437, identifiers, keywords
// sorted and capped) and written as file bytes (target: under a second).
void BM_ImportCoreutils(benchmark::State &state) {
    size_t cbDigest = 0;
    for (auto _ : state) {
        imp::Report r;
        tvd::Digest digest;
        if (!imp::ImportFile(kCoreutils, imp::Options(), digest, r)) {
            state.SkipWithError((std::string(kCoreutils) + ": " + r.error).c_str());
            return;
        }
        std::string bytes = tvd::WriteDigest(digest);
        cbDigest = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["digest_bytes"] = (double)cbDigest;
}
BENCHMARK(BM_ImportCoreutils)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
