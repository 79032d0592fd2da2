// Speed of the search over a large digest: every paragraph read, decompressed and tested.
// The digest (over 20 MB of text in paragraphs below 10000 bytes) is generated once, written
// with the digest writer into a temporary file and loaded as the viewer loads it.
// Throughput is reported as bytes of paragraph text searched per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "VWRHEADR.h"
#include "vwrmatch.h"
#include "digestwriter.h"
#include "memalloc.h"
#include "workpool.h"
#include "bench_digest.h"

namespace {

// BuildDigest tests this total only before each new heading, so the text ends up to eight
// paragraphs over it.
constexpr size_t CB_TEXT_WANTED = 21u * 1024 * 1024;

const char *const apszWords[] = {
    "the",       "of",          "and",          "to",        "a",         "in",        "is",
    "for",       "that",        "with",         "on",        "as",        "it",        "be",
    "by",        "this",        "are",          "or",        "from",      "at",        "an",
    "which",     "can",         "when",         "you",       "your",      "each",      "not",
    "all",       "its",         "memory",       "disk",      "drive",     "printer",   "screen",
    "keyboard",  "file",        "directory",    "program",   "command",   "menu",      "window",
    "text",      "heading",     "digest",       "service",   "modem",     "port",      "network",
    "server",    "message",     "option",       "setting",   "display",   "character", "line",
    "page",      "table",       "contents",     "index",     "search",    "string",    "record",
    "field",     "buffer",      "system",       "software",  "hardware",  "version",   "user",
    "press",     "select",      "choose",       "enter",     "open",      "close",     "save",
    "print",     "copy",        "delete",       "move",      "change",    "install",   "configure",
    "connect",   "transfer",    "download",     "upload",    "subscribe", "account",   "password",
    "address",   "mail",        "forum",        "library",   "archive",   "before",    "after",
    "during",    "between",     "without",      "through",   "first",     "second",    "next",
    "previous",  "last",        "new",          "large",     "small",     "quick",     "slow",
    "default",   "current",     "colour",       "sound",     "mouse",     "button",    "cursor",
    "highlight", "information", "instructions", "available", "necessary", "following", "described",
    "RAM",       "DOS",         "BIOS",         "LPT1",      "COM2",      "Corvane",
};
constexpr size_t C_WORDS = sizeof apszWords / sizeof apszWords[0];

// A paragraph of sentences, cch characters at most: words, commas, a colon now and then,
// numbers, and line ends between some sentences.
std::string MakeParagraph(std::mt19937 &rng, size_t cch) {
    // Both bounds of the distribution are inclusive, hence the last index and not the count.
    std::uniform_int_distribution<size_t> word(0, C_WORDS - 1);
    std::uniform_int_distribution<int> pct(0, 99);
    std::string text;
    bool fStart = true;
    // The 40 bytes kept back cover the last word with its separator (at most 12 + 2) and the 13
    // bytes of the closing phrase. With cch 300 the loop stops at 260 to 273 bytes, and the result
    // has 273 to 286.
    while (text.size() + 40 < cch) {
        std::string w = apszWords[word(rng)];
        if (pct(rng) < 3) w = std::to_string(rng() % 10000);
        // Numbers and words already in capitals fail the range test and start a sentence
        // unchanged.
        if (fStart && w[0] >= 'a' && w[0] <= 'z') w[0] = (char)(w[0] - 'a' + 'A');
        text += w;
        fStart = false;
        int p = pct(rng);
        // Of 100 draws, 0 to 7 end the sentence, 8 to 13 give a comma, 14 a colon and the other 85
        // a plain space.
        if (p < 8) {
            text += ". ";
            fStart = true;
            // The line end replaces the space just added, so the length stays the same.
            if (pct(rng) < 10) text.back() = '\n';
        } else if (p < 14) {
            text += ", ";
        } else if (p < 15) {
            text += ": ";
        } else {
            text += ' ';
        }
    }
    text += "end of topic.";
    return text;
}

struct BenchDigest {
    std::string path;
    FILE *f = nullptr;
    hdinf *p = nullptr;
    size_t cbText = 0;   // bytes of paragraph text
    size_t cParagraphs = 0;
};

BenchDigest g_digest;

// Fills g_digest step by step and returns false at the first failure, leaving what was already
// made for FreeBenchDigest to release.
bool BuildDigest() {
    // A fixed seed repeats the same text from run to run, so timings can be compared.
    std::mt19937 rng(20240601);
    std::uniform_int_distribution<size_t> len(300, 9800);
    std::uniform_int_distribution<int> pct(0, 99);
    tvd::Digest d;
    d.header = {"Search benchmark digest"};
    d.entries.push_back(tvd::Title("Search benchmark"));
    int iLevel = 0, iHeading = 0;
    while (g_digest.cbText < CB_TEXT_WANTED) {
        // Levels 0 to 2, each at most one below the one before.
        int r = pct(rng);
        // A draw of 45 after level 0 gives 1, after 1 gives 2, and after 2 stays at 2. The way
        // back up is always straight to level 0.
        iLevel = r < 20 ? 0 : r < 60 ? (iLevel < 2 ? iLevel + 1 : 2) : iLevel;
        // Taken before the push, this is the index the new heading will have; the walk back below
        // starts just under it.
        size_t iHead = d.entries.size();
        iHeading++;
        uint32_t ulFlags = HDFLAG_TEXT;
        if (pct(rng) < 50) ulFlags |= HDFLAG_COLLAPSED;
        d.entries.push_back(tvd::Heading(iLevel, "Topic " + std::to_string(iHeading),
                                         "t" + std::to_string(iHeading), ulFlags));
        if (iLevel > 0) {
            // The heading above gets its sub-headings flag.
            for (size_t i = iHead; i-- > 0;) {
                tvd::Entry &e = d.entries[i];
                // The nearest earlier heading of a lower level is the parent. For levels 0, 1, 1
                // the second 1 passes over the first and flags the 0.
                if (e.type == HDTYPE_HEADING && e.level < iLevel) {
                    e.flags |= HDFLAG_SUBHEADS;
                    break;
                }
            }
        }
        // One to eight paragraphs, never none, so the text flag set on every heading holds true.
        int cParas = 1 + pct(rng) % 8;
        for (int k = 0; k < cParas; k++) {
            std::string text = MakeParagraph(rng, len(rng));
            g_digest.cbText += text.size();
            g_digest.cParagraphs++;
            d.entries.push_back(tvd::Paragraph(text));
        }
    }
    char szPath[] = "/tmp/bench_search_XXXXXX";
    int fd = mkstemp(szPath);
    if (fd < 0) return false;
    close(fd);
    // Stored as soon as the file exists, so that a failure further on still gets it removed.
    g_digest.path = szPath;
    if (!tvd::WriteDigestFile(d, g_digest.path)) return false;
    g_digest.f = fopen(g_digest.path.c_str(), "rb");
    if (!g_digest.f) return false;
    g_digest.p = LoadDigest(g_digest.f);
    return g_digest.p != nullptr;
}

// Each part is tested by itself, so this also works after a BuildDigest that stopped halfway.
// Nothing is reset, so it may run only once.
void FreeBenchDigest() {
    if (g_digest.p) FreeDigest(g_digest.p);
    if (g_digest.f) fclose(g_digest.f);
    if (!g_digest.path.empty()) remove(g_digest.path.c_str());
}

void SetThroughput(benchmark::State &state) {
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)g_digest.cbText);
    state.counters["MB_searched"] = benchmark::Counter(
        (double)g_digest.cbText / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

struct SearchCase {
    const char *label;
    const char *pattern;
    const char *caseOption;
    bool fHits;   // whether the text holds the pattern
};

// No hits make the matcher walk every paragraph to its end, the costliest case.
const SearchCase aCases[] = {
    {"plain, no hit, any case", "zebra", "N", false},
    {"plain, no hit, case-sensitive", "zebra", "Y", false},
    {"wildcard, no hit, any case", "z?bra", "N", false},
    {"plain, hits, any case", "keyboard", "N", true},
    {"wildcard, hits, case-sensitive", "C?rvane", "Y", true},
};

void BM_SearchDigest(benchmark::State &state) {
    const SearchCase &c = aCases[state.range(0)];
    state.SetLabel(c.label);
    const int16_t fCaseSensitive = c.caseOption[0] == 'Y' ? 1 : 0;
    int32_t lcHits = 0;
    for (auto _ : state) {
        lcHits = SearchDigest(g_digest.f, g_digest.p, c.pattern, fCaseSensitive, nullptr);
        benchmark::DoNotOptimize(lcHits);
    }
    if ((lcHits > 0) != c.fHits) state.SkipWithError("unexpected number of hits");
    state.counters["hits"] = (double)lcHits;
    SetThroughput(state);
}
BENCHMARK(BM_SearchDigest)
    ->DenseRange(0, sizeof aCases / sizeof aCases[0] - 1)
    ->Unit(benchmark::kMillisecond);

// A '?' pattern against the search for its longest piece without '?': the piece is looked
// for first, so the pattern costs about what the piece costs (goal: within 1.2 times). The two
// are timed in turns on two workers, as on a machine of two cores, and on every core.
void BM_WildcardAgainstItsPiece(benchmark::State &state) {
    const int16_t cWorkers = state.range(0) ? 2 : SearchWorkerCount();
    state.SetLabel(state.range(0) ? "two workers" : "every core");
    const char *const apszPattern[] = {"zqxj?rare", "rare"};
    std::vector<double> aSec[2];
    for (auto _ : state) {
        for (int round = 0; round < 15; round++) {
            for (int k = 0; k < 2; k++) {
                auto t0 = std::chrono::steady_clock::now();
                int32_t lc =
                    SearchDigestWith(g_digest.f, g_digest.p, apszPattern[k], 0, nullptr, cWorkers);
                benchmark::DoNotOptimize(lc);
                aSec[k].push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            }
        }
    }
    for (auto &v : aSec) std::sort(v.begin(), v.end());
    const double secWild = aSec[0][aSec[0].size() / 2], secPiece = aSec[1][aSec[1].size() / 2];
    state.counters["wildcard_ms"] = secWild * 1e3;
    state.counters["piece_ms"] = secPiece * 1e3;
    state.counters["wildcard_vs_piece"] = secWild / secPiece;
}
BENCHMARK(BM_WildcardAgainstItsPiece)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// Reading and decompressing every paragraph without testing it: what the matcher adds to
// the search is the difference.
void BM_ReadParagraphsOnly(benchmark::State &state) {
    // Allocated once, outside the loop, so that the timing holds no allocation of this buffer.
    char *pszBuffer = static_cast<char *>(MemAlloc(SEARCH_BUFFER_SIZE, "Search buffer"));
    for (auto _ : state) {
        for (int32_t li = 0; li < g_digest.p->uscEntries; li++) {
            uint8_t bType = g_digest.p->phdinfi[li].bType;
            // The title and the headings are passed over; cbText counts paragraph text alone, and
            // the throughput rests on it.
            if (bType == HDTYPE_PARAGRAPH)
                ReadText(g_digest.f, pszBuffer, SEARCH_BUFFER_SIZE, g_digest.p, li, 0, 0);
        }
        benchmark::DoNotOptimize(pszBuffer[0]);
    }
    MemFree(pszBuffer);
    SetThroughput(state);
}
BENCHMARK(BM_ReadParagraphsOnly)->Unit(benchmark::kMillisecond);

// Where a search on the calling thread alone stops paying: digests of 128 KB to 4 MB of text
// (the size of their coded text area in the label), searched for the rare word by the calling
// thread alone and by every worker of the pool (made by the first run, kept after). The
// threshold CB_SEARCH_ALONE is set where the pool begins to win. Run with --unpinned to leave
// the pool's threads free to run on any processor (WorkPoolSetPinned) and compare.
struct SmallDigest {
    std::string path;
    FILE *f = nullptr;
    hdinf *p = nullptr;
    int64_t cbArea = 0;
};

const size_t acbSmallText[] = {128u << 10, 256u << 10, 512u << 10, 1u << 20,
                               2u << 20,   4u << 20,   8u << 20};

// The small digests, written and loaded by the first call (fewer when one cannot be).
const std::vector<SmallDigest> &SmallDigests() {
    static std::vector<SmallDigest> digests;
    const size_t *acbText = acbSmallText;
    if (digests.empty()) {
        for (size_t iSize = 0; iSize < sizeof acbSmallText / sizeof acbSmallText[0]; iSize++) {
            const size_t cb = acbText[iSize];
            SmallDigest sd;
            char szPath[] = "/tmp/bench_search_small_XXXXXX";
            int fd = mkstemp(szPath);
            if (fd >= 0) close(fd);
            sd.path = szPath;
            if (fd < 0 || !tvd::WriteDigestFile(bench::MakeDigest(cb, 99).digest, sd.path)) break;
            sd.f = fopen(sd.path.c_str(), "rb");
            sd.p = sd.f ? LoadDigest(sd.f) : nullptr;
            if (!sd.p) break;
            fseek(sd.f, 0, SEEK_END);
            sd.cbArea = (int64_t)ftell(sd.f) - sd.p->loffTextBase;
            digests.push_back(sd);
        }
    }
    return digests;
}

void BM_SearchAlone(benchmark::State &state) {
    const std::vector<SmallDigest> &digests = SmallDigests();
    const size_t iSize = (size_t)state.range(0);
    if (iSize >= digests.size()) {
        state.SkipWithError("the small digests could not be written");
        return;
    }
    const SmallDigest &sd = digests[iSize];
    const int16_t cWorkers = state.range(1) ? SearchWorkerCount() : 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            SearchDigestWith(sd.f, sd.p, bench::szRareWord, 0, nullptr, cWorkers));
    state.SetLabel(std::to_string(sd.cbArea >> 10) + " KB coded, " +
                   (state.range(1) ? std::to_string(cWorkers) + " workers" : "calling thread"));
    state.counters["text_KB"] = (double)(acbSmallText[iSize] >> 10);
}
BENCHMARK(BM_SearchAlone)
    ->ArgNames({"size", "pool"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The search text (a directory of the run's own for it, made by the first call).
std::string SearchTextDir() {
    static std::string strDir;
    if (strDir.empty()) {
        char szDir[] = "/tmp/bench_search_text_XXXXXX";
        if (mkdtemp(szDir)) strDir = szDir;
    }
    return strDir;
}

// A search of the digest, timed in ms: the rare word without case where no pattern is given.
double TimeSearch(FILE *pf, hdinf *p, int16_t cWorkers, const char *pszText,
                  const char *pszSearch = bench::szRareWord, int16_t fsMatch = 0) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(
        SearchDigestWith(pf, p, pszSearch, fsMatch, nullptr, cWorkers, nullptr, nullptr, pszText));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1e3;
}

// The search of the large digest decoding its records, against the same search with its
// search text: cold (no text yet: it decodes, and writes the text) and warm (it reads the
// text). Seven rounds in turns, medians; on two workers and on every core; the rare word
// without case, and two regular expressions with case.
void BM_SearchTextColdAndWarm(benchmark::State &state) {
    const int16_t cWorkers = state.range(0) ? 2 : SearchWorkerCount();
    struct Case {
        const char *pszSearch;
        int16_t fsMatch;
    } cases[] = {{bench::szRareWord, 0},
                 {"quetz[a-z]+l", SEARCH_REGEX | SEARCH_CASE},
                 {"[0-9]{4}-[0-9]{2}", SEARCH_REGEX | SEARCH_CASE}};
    const Case &c = cases[state.range(1)];
    state.SetLabel(std::string(state.range(0) ? "two workers, " : "every core, ") + c.pszSearch);
    const std::string strDir = SearchTextDir();
    if (strDir.empty()) {
        state.SkipWithError("no directory for the search text");
        return;
    }
    const std::string strText = strDir + "/search/bench.txt";
    std::vector<double> decode, cold, warm;
    for (auto _ : state) {
        for (int round = 0; round < 7; round++) {
            decode.push_back(
                TimeSearch(g_digest.f, g_digest.p, cWorkers, nullptr, c.pszSearch, c.fsMatch));
            unlink(strText.c_str());
            cold.push_back(TimeSearch(g_digest.f, g_digest.p, cWorkers, strText.c_str(),
                                      c.pszSearch, c.fsMatch));
            warm.push_back(TimeSearch(g_digest.f, g_digest.p, cWorkers, strText.c_str(),
                                      c.pszSearch, c.fsMatch));
        }
    }
    state.counters["decode_ms"] = bench::Median(decode);
    state.counters["cold_ms"] = bench::Median(cold);
    state.counters["warm_ms"] = bench::Median(warm);
    state.counters["warm_vs_decode"] = bench::Median(warm) / bench::Median(decode);
    state.counters["cold_vs_decode"] = bench::Median(cold) / bench::Median(decode);
}
BENCHMARK(BM_SearchTextColdAndWarm)
    ->ArgNames({"two_workers", "case"})
    ->ArgsProduct({{1, 0}, {0, 1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Where reading the search text begins to pay (CB_SEARCH_TEXT_MIN): the small digests
// searched by the workers SearchDigest gives them, decoding and reading their warm text.
void BM_SearchTextAgainstDecoding(benchmark::State &state) {
    const std::vector<SmallDigest> &digests = SmallDigests();
    const size_t iSize = (size_t)state.range(0);
    const std::string strDir = SearchTextDir();
    if (iSize >= digests.size() || strDir.empty()) {
        state.SkipWithError("the small digests could not be written");
        return;
    }
    const SmallDigest &sd = digests[iSize];
    const int16_t cWorkers = SearchWorkersFor(sd.cbArea);
    const std::string strText = strDir + "/search/small" + std::to_string(iSize) + ".txt";
    TimeSearch(sd.f, sd.p, cWorkers, strText.c_str());
    std::vector<double> decode, warm;
    for (auto _ : state) {
        for (int round = 0; round < 31; round++) {
            decode.push_back(TimeSearch(sd.f, sd.p, cWorkers, nullptr));
            warm.push_back(TimeSearch(sd.f, sd.p, cWorkers, strText.c_str()));
        }
    }
    state.SetLabel(std::to_string(sd.cbArea >> 10) + " KB coded, " + std::to_string(cWorkers) +
                   " workers");
    state.counters["decode_us"] = bench::Median(decode) * 1e3;
    state.counters["warm_us"] = bench::Median(warm) * 1e3;
    state.counters["warm_vs_decode"] = bench::Median(warm) / bench::Median(decode);
}
BENCHMARK(BM_SearchTextAgainstDecoding)
    ->DenseRange(0, 6)
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

// What a call of the pool costs beyond its work: every worker woken, run on nothing, waited for.
void NoWork(void *, int) {}
void BM_PoolCall(benchmark::State &state) {
    for (auto _ : state) WorkPoolRun(POOL_MAX_WORKERS, NoWork, nullptr);
    state.SetLabel(std::to_string(WorkPoolThreads() + 1) + " workers");
}
BENCHMARK(BM_PoolCall)->Unit(benchmark::kMicrosecond);

}   // namespace

int main(int argc, char **argv) {
    if (argc > 1 && strcmp(argv[argc - 1], "--unpinned") == 0) {
        WorkPoolSetPinned(false);
        argc--;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!BuildDigest()) {
        fprintf(stderr, "bench_search: the benchmark digest could not be written or loaded\n");
        FreeBenchDigest();
        return 1;
    }
    fprintf(stderr, "bench_search: %zu paragraphs, %.1f MB of text, %u entries\n",
            g_digest.cParagraphs, (double)g_digest.cbText / 1e6, (unsigned)g_digest.p->uscEntries);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreeBenchDigest();
    if (!SearchTextDir().empty()) {
        std::error_code ec;
        std::filesystem::remove_all(SearchTextDir(), ec);
    }
    return 0;
}
