// Speed of the text pipeline on digests at the limits of the viewer's arrays.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "VWRBTOC.h"
#include "VWRHEADR.h"
#include "VWRLINSP.h"
#include "digestwriter.h"
#include "memalloc.h"
#include "vwrfmt.h"
#include "vwrmatch.h"

namespace {

// A name and a number ("h" and 12 give "h12").
std::string Numbered(const char *psz, int i) {
    std::string str(psz);
    str.append(std::to_string(i));
    return str;
}

// Writes a digest to a temporary file, loads it back and keeps the file open, since the functions
// timed below take f as well as p. The path varies only with the process id, so two objects alive
// at once in one process would share a file; each benchmark makes a single one.
struct Loaded {
    std::string path;
    FILE *f = nullptr;
    hdinf *p = nullptr;
    explicit Loaded(const tvd::Digest &d) {
        path = Numbered("/tmp/bench_text_", (int)getpid()).append(".tvd");
        tvd::WriteDigestFile(d, path);
        f = fopen(path.c_str(), "rb");
        p = LoadDigest(f);
    }
    ~Loaded() {
        FreeDigest(p);
        fclose(f);
        remove(path.c_str());
    }
};

// A paragraph of words, about cch characters, with a link every 12 words.
tvd::Entry WordParagraph(size_t cch) {
    static const char *apszWords[] = {"alpha", "beta",   "gamma",    "delta", "memory",
                                      "disk",  "screen", "keyboard", "ram",   "digest"};
    tvd::Entry e = tvd::Paragraph("");
    // The length is tested before a word is added, so the text can pass cch by up to 8 characters:
    // from cch - 1, "keyboard" and its separator add 9.
    for (int i = 0; e.text.size() < cch; i++) {
        // The offset is taken before the word is appended, so a link starts on the word's first
        // letter: the first, at i = 5, starts at 30, after five words and their blanks.
        if (i % 12 == 5) e.links.push_back(tvd::Link{(int)e.text.size(), 6, "target"});
        e.text += apszWords[i % 10];
        e.text += (i % 37 == 36) ? "\n" : " ";
    }
    return e;
}

void BM_FormatTextItem(benchmark::State &state) {
    tvd::Digest d;
    d.header = {"bench"};
    d.entries.push_back(tvd::Heading(0, "Long text", "long", HDFLAG_TEXT));
    for (int i = 0; i < 40; i++) d.entries.push_back(WordParagraph(9000));
    d.entries.push_back(tvd::Heading(0, "Target", "target"));
    Loaded digest(d);
    const fmtmarks marks = {state.range(0) ? "d?sk" : "", 0, 123, 209, 5};
    // FormatTextItem is given no capacity for these two arrays, so they are made MAX_BODY_LINES
    // long beforehand.
    std::vector<char *> lines(MAX_BODY_LINES);
    std::vector<lnspig *> groups(MAX_BODY_LINES);
    std::vector<char> text(10001);
    int16_t cLines = 0;
    for (auto _ : state) {
        // Set anew in each pass, so that none starts from the selection or width the last one
        // left.
        int32_t liSelectedLink = -1;
        uint16_t cxWidest = 0;
        int16_t iSelectedLinkLine = -1;
        FormatTextItem(digest.f, digest.p, 0, text.data(), (uint16_t)text.size(), lines.data(),
                       &cLines, groups.data(), &cxWidest, &iSelectedLinkLine, &marks,
                       &liSelectedLink);
        // The lines are the caller's to free. This happens inside the timed loop, so the time
        // includes it; without it each pass would leak its lines.
        for (int16_t i = 0; i < cLines; i++) {
            MemFree(lines[i]);
            lines[i] = nullptr;
        }
        FreeSpecialGroups(groups.data(), cLines);
    }
    state.counters["lines"] = cLines;
}
BENCHMARK(BM_FormatTextItem)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BuildContents(benchmark::State &state) {
    tvd::Digest d;
    d.header = {"bench"};
    d.entries.push_back(tvd::Title("A digest with many headings"));
    for (int i = 0; i < 20000; i++)
        d.entries.push_back(tvd::Heading(i % 4, Numbered("Heading number ", i), Numbered("h", i),
                                         (i % 50 == 0 ? HDFLAG_FOUND : 0u) | HDFLAG_SUBHEADS));
    Loaded digest(d);
    // The bound comes from the loaded digest, sizes both arrays and goes to BuildContents as their
    // limit.
    const int16_t cMost = ContentsLinesMost(digest.p);
    std::vector<char *> lines((size_t)cMost);
    std::vector<lnspig *> groups((size_t)cMost);
    int16_t cLines = 0;
    char szHeading[81];
    for (auto _ : state)
        BuildContents(digest.p, digest.f, lines.data(), groups.data(), cMost, &cLines,
                      sizeof szHeading, szHeading, 123);
    state.counters["lines"] = cLines;
    for (int16_t i = 0; i < cLines; i++) MemFree(lines[i]);
    FreeSpecialGroups(groups.data(), cMost);
}
BENCHMARK(BM_BuildContents)->Unit(benchmark::kMillisecond);

void BM_SearchDigest(benchmark::State &state) {
    tvd::Digest d;
    d.header = {"bench"};
    for (int i = 0; i < 2000; i++) {
        d.entries.push_back(tvd::Heading(0, Numbered("H", i), Numbered("h", i)));
        d.entries.push_back(WordParagraph(2000));
    }
    Loaded digest(d);
    // The two runs look for the same word, once spelled out and once with ? in place of its second
    // letter.
    const char *pszSearch = state.range(0) ? "k?yboard" : "keyboard";
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchDigest(digest.f, digest.p, pszSearch, 0, nullptr));
}
BENCHMARK(BM_SearchDigest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
