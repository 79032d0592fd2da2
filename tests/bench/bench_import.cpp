// Speed of importing: the coreutils info manual (the largest one commonly installed) and a
// large generated Markdown file, each read and made into digest bytes, as tvdc import does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "digestwriter.h"
#include "importdoc.h"

namespace {

const char *const kCoreutils = "/usr/share/info/coreutils.info.gz";

// The whole import of the manual: reading, the digest and its bytes (target: under a second).
void BM_ImportCoreutils(benchmark::State &state) {
    size_t cbDigest = 0;
    for (auto _ : state) {
        tvd::Digest digest;
        imp::Report report;
        if (!imp::ImportFile(kCoreutils, imp::Options(), digest, report)) {
            state.SkipWithError((std::string(kCoreutils) + ": " + report.error).c_str());
            return;
        }
        cbDigest = tvd::WriteDigest(digest).size();
    }
    state.counters["digest_bytes"] = (double)cbDigest;
}
BENCHMARK(BM_ImportCoreutils)->Unit(benchmark::kMillisecond);

// A Markdown text of about 2 MB: sections with paragraphs, lists, code, tables and links.
std::string LargeMarkdown() {
    std::string md = "# Large\n\n";
    for (int s = 0; s < 2000; ++s) {
        const std::string n = std::to_string(s);
        md += "## Section " + n + "\n\nSome *text* with `code " + n + "` and a [link](#section-" +
              std::to_string((s * 7) % 2000) +
              ") \xE2\x80\x94 quoted \xE2\x80\x9Cwords\xE2\x80\x9D.\n";
        for (int p = 0; p < 6; ++p)
            md +=
                "A longer paragraph of plain words that the viewer wraps at seventy-five "
                "columns, written out once more to make it long enough to wrap twice.\n\n";
        md +=
            "- item one\n- item two\n  1. nested\n\n```\ncode line one\n\tcode line two\n```\n\n"
            "| a | b |\n|---|---|\n| 1 | 2 |\n\n";
    }
    return md;
}

void BM_ImportLargeMarkdown(benchmark::State &state) {
    const std::string md = LargeMarkdown();
    for (auto _ : state) {
        imp::Document doc;
        imp::Report report;
        tvd::Digest digest;
        if (!imp::ReadMarkdown(md, "large.md", doc, report) ||
            !imp::DigestFromDocument(doc, imp::Options(), digest, report)) {
            state.SkipWithError(report.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(tvd::WriteDigest(digest).size());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)md.size());
}
BENCHMARK(BM_ImportLargeMarkdown)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
