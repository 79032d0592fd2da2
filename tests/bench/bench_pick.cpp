// The lists of Go to heading (o) and the Keywords dialog (i) narrowing as the user types: one
// key's work (the list narrowed to what holds the filter, in its three groups, and the lines
// the list window is given) on a digest of 30,000 headings, most of them without text, and
// 30,000 keywords, read from the digest file as the dialogs read it. Each key of a typed word
// is one iteration; the frame budget is 16 ms a key.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "VWRHEADR.h"
#include "digestwriter.h"
#include "vwrgoto.h"
#include "vwridx.h"

namespace {

const char *const apszWords[] = {"file",    "directory", "option",  "sort",   "invocation",
                                 "numeric", "block",     "size",    "common", "link",
                                 "mode",    "time",      "format",  "output", "input",
                                 "signal",  "process",   "network", "user",   "group"};
const size_t cWords = sizeof apszWords / sizeof apszWords[0];

// 30 chapters of 1,000 headings each: a chapter and one section in 30 with a paragraph, the
// rest without text; keywords an option or two words each, to headings spread over the digest.
tvd::Digest LargeDigest() {
    tvd::Digest d;
    d.header = {"Pick", "bench"};
    d.entries.push_back(tvd::Title("Thirty thousand headings"));
    for (int c = 0; c < 30; c++) {
        d.entries.push_back(tvd::Heading(
            0, "Chapter " + std::to_string(c) + " " + apszWords[c % cWords], "", 0x04));
        for (int i = 1; i < 1000; i++) {
            std::string text = std::string(apszWords[(i * 7 + c) % cWords]) + " " +
                               apszWords[(i * 3) % cWords] + " " + std::to_string(c * 1000 + i);
            bool fText = i % 30 == 0;
            d.entries.push_back(tvd::Heading(1, text, "", fText ? 0x02 : 0));
            if (fText) d.entries.push_back(tvd::Paragraph("The text of " + text + "."));
        }
    }
    int16_t cEntries = (int16_t)d.entries.size();
    for (int k = 0; k < 30000; k++) {
        std::string text =
            k % 2 ? "--" + std::string(apszWords[k % cWords]) + "-" + std::to_string(k)
                  : std::string(apszWords[k % cWords]) + " " + apszWords[(k / cWords) % cWords];
        d.keywords.push_back({0, text, (int16_t)(1 + (k * 37) % (cEntries - 1))});
    }
    return d;
}

struct Loaded {
    std::string path;
    FILE *f = nullptr;
    hdinf *p = nullptr;
    Loaded() {
        path = "/tmp/bench_pick_" + std::to_string(getpid()) + ".tvd";
        tvd::WriteDigestFile(LargeDigest(), path);
        f = fopen(path.c_str(), "rb");
        p = f ? LoadDigest(f) : nullptr;
    }
    ~Loaded() {
        if (p) FreeDigest(p);
        if (f) fclose(f);
        remove(path.c_str());
    }
};

Loaded &Digest() {
    static Loaded loaded;
    return loaded;
}

// One key: the list narrowed to the filter, and the shown lines gathered for the list window.
void TypeWord(benchmark::State &state, const PICKLIST &list, const char *pszWord) {
    std::vector<int32_t> aiShown((size_t)list.cItems);
    std::vector<const char *> apszShown((size_t)list.cItems);
    size_t cchWord = strlen(pszWord);
    size_t iKey = 0;
    int32_t cShown = 0;
    for (auto _ : state) {
        std::string filter(pszWord, iKey % cchWord + 1);
        iKey++;
        int32_t cPrefix = 0;
        cShown = NarrowPickList(&list, filter.c_str(), aiShown.data(), &cPrefix);
        for (int32_t k = 0; k < cShown && k < MAX_PICK_SHOWN; k++)
            apszShown[(size_t)k] = list.ppszLines[aiShown[(size_t)k]];
        benchmark::DoNotOptimize(apszShown.data());
    }
    // The time of an iteration is the time of a key; the budget is 16 ms.
    state.counters["items"] = list.cItems;
    state.counters["listed"] = cShown;
}

void BM_GoToHeadingKey(benchmark::State &state, const char *pszWord) {
    Loaded &d = Digest();
    if (!d.p) {
        state.SkipWithError("the digest did not load");
        return;
    }
    char **ppszTexts = ReadHeadingTexts(d.f, d.p);
    PICKLIST list;
    PickListInit(&list, d.p->uscEntries);
    ListHeadings(d.p, ppszTexts, 0x1E, &list);
    FreeHeadingTexts(ppszTexts, d.p);
    TypeWord(state, list, pszWord);
    PickListFree(&list);
}

void BM_KeywordsKey(benchmark::State &state, const char *pszWord) {
    Loaded &d = Digest();
    if (!d.p) {
        state.SkipWithError("the digest did not load");
        return;
    }
    PICKLIST list;
    ListKeywords(d.f, d.p, 0x1E, true, &list);
    TypeWord(state, list, pszWord);
    PickListFree(&list);
}

// The dialogs' opening: every heading's text read, or every keyword with its heading's.
void BM_GoToHeadingOpen(benchmark::State &state) {
    Loaded &d = Digest();
    for (auto _ : state) {
        char **ppszTexts = ReadHeadingTexts(d.f, d.p);
        PICKLIST list;
        PickListInit(&list, d.p->uscEntries);
        ListHeadings(d.p, ppszTexts, 0x1E, &list);
        FreeHeadingTexts(ppszTexts, d.p);
        PickListFree(&list);
    }
}

void BM_KeywordsOpen(benchmark::State &state) {
    Loaded &d = Digest();
    for (auto _ : state) {
        PICKLIST list;
        ListKeywords(d.f, d.p, 0x1E, true, &list);
        PickListFree(&list);
    }
}

}   // namespace

// A word that many lines hold, one that few hold, an option, and one that none holds.
BENCHMARK_CAPTURE(BM_GoToHeadingKey, common, "size")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GoToHeadingKey, rare, "invocation 2999")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GoToHeadingKey, none, "zqxj")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeywordsKey, option, "--numeric-1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeywordsKey, words, "sort numeric")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeywordsKey, none, "zqxj")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoToHeadingOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeywordsOpen)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
