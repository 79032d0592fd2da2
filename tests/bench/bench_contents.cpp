// The viewer's peak resident memory on a digest of 30,000 headings, most of them without text,
// in a tree stored collapsed: opening it and ending, and opening it, listing every heading
// (Alt+E) and going to the last line. Reported against the file's size, with the bound the
// contents are held to: three times the file's size and 8 MB.
//
// The viewer is started by this program anew in a helper mode (--spawn), which forks it, so
// that the peak the kernel reports is the viewer's own and not that of this program, which
// holds the generated digest.
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "bench_digest.h"

namespace {

const int kHeadings = 30000;
const int kTextEvery = 12;   // one heading in twelve has a text: 2,500 paragraphs

std::string g_self, g_dir, g_digest;
double g_mbFile = 0;

// The viewer on the digest with the keys, through the helper: its peak in MB, -1 on failure.
double ViewerPeakMB(const std::string &keys) {
    const std::string keysPath = g_dir + "/keys";
    std::ofstream(keysPath) << keys;
    const std::string cmd = "TARVO_GUIDE= TERM=dumb XDG_CONFIG_HOME='" + g_dir + "/config' '" +
                            g_self + "' --spawn /dev/null all '" TARVO_PATH "' --keys '" +
                            keysPath + "' --screen '" + g_dir + "/screen' '" + g_digest + "'";
    FILE *pf = popen(cmd.c_str(), "r");
    if (!pf) return -1;
    double sec = 0;
    long kbPeak = 0;
    int iExit = -1;
    int cRead = fscanf(pf, "%lf %ld %d", &sec, &kbPeak, &iExit);
    pclose(pf);
    return cRead == 3 && iExit == 0 ? (double)kbPeak / 1024 : -1;
}

void BM_ContentsPeakMemory(benchmark::State &state) {
    std::vector<double> listed, opened;
    for (auto _ : state) {
        for (int round = 0; round < 3; round++) {
            listed.push_back(ViewerPeakMB("nomouse\nAlt-E\nEnd\nAlt-X\n"));
            opened.push_back(ViewerPeakMB("nomouse\nAlt-X\n"));
        }
    }
    if (*std::min_element(listed.begin(), listed.end()) < 0 ||
        *std::min_element(opened.begin(), opened.end()) < 0)
        state.SkipWithError("a run of the viewer failed");
    const double mbListed = bench::Median(listed), mbBound = 3 * g_mbFile + 8;
    state.counters["file_MB"] = g_mbFile;
    state.counters["all_listed_peak_MB"] = mbListed;
    state.counters["opened_peak_MB"] = bench::Median(opened);
    state.counters["bound_MB"] = mbBound;
    state.counters["peak_of_bound"] = mbListed / mbBound;
}
BENCHMARK(BM_ContentsPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Headings at three levels (one in 100 at the top, one in 10 below it, the rest under those),
// every heading with sub-headings collapsed, one in kTextEvery with a paragraph.
bool Prepare() {
    char szDir[] = "/tmp/tarvo_bench_contents_XXXXXX";
    if (!mkdtemp(szDir)) return false;
    g_dir = szDir;
    std::filesystem::create_directories(g_dir + "/config");
    std::mt19937 rng(30000);
    tvd::Digest d;
    d.header = {"Thirty thousand headings"};
    d.entries.push_back(tvd::Title("Thirty thousand headings"));
    for (int i = 0; i < kHeadings; i++) {
        const uint8_t bLevel = i % 100 == 0 ? 0 : i % 10 == 0 ? 1 : 2;
        uint32_t ulFlags = bLevel < 2 ? HDFLAG_SUBHEADS | HDFLAG_COLLAPSED : 0;
        const bool fText = i % kTextEvery == kTextEvery - 1;
        if (fText) ulFlags |= HDFLAG_TEXT;
        d.entries.push_back(tvd::Heading(bLevel, "Heading number " + std::to_string(i),
                                         "h" + std::to_string(i), ulFlags));
        if (fText) d.entries.push_back(tvd::Paragraph(bench::MakeParagraph(rng, 200)));
    }
    g_digest = g_dir + "/headings.tvd";
    if (!tvd::WriteDigestFile(d, g_digest)) return false;
    g_mbFile = (double)std::filesystem::file_size(g_digest) / (1024 * 1024);
    fprintf(stderr, "bench_contents: %d headings, %zu entries, a digest of %.2f MB\n", kHeadings,
            d.entries.size(), g_mbFile);
    return true;
}

}   // namespace

int main(int argc, char **argv) {
    if (argc > 1 && strcmp(argv[1], "--spawn") == 0) return bench::SpawnMode(argc, argv);
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!Prepare()) {
        fprintf(stderr, "bench_contents: the benchmark digest could not be written\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
    return 0;
}
