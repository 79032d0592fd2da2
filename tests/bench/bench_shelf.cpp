// The search across a directory against grep: 40 generated digests of about 1 MB each, searched
// by the viewer's own search across a directory (SearchShelf, as Search all digests runs it,
// with the result lines made), against `LC_ALL=C grep -ciF WORD` over the 40 plain texts with
// its output in a regular file. The two run in turns (a paired run) and the medians of each
// are compared; the ratio is printed, there is no pass mark. On every core, held to two
// (as `taskset -c 0,1` holds a process), and with fewer workers of the pool.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "bench_digest.h"
#include "vwrshelf.h"

namespace {

enum { C_DIGESTS = 40 };
constexpr size_t CB_DIGEST_FILE = 1024 * 1024;   // about this large each

std::string g_dir;                  // the digests, *.tvd
std::vector<std::string> g_plain;   // their plain texts
double g_mbDigests = 0, g_mbText = 0;

bool WriteAll(const std::string &path, const std::string &bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), (std::streamsize)bytes.size());
    return (bool)f;
}

// Text of about 1.7 bytes per byte of the digest, as the code of such text has it; the size is
// then checked and reported.
bool MakeFiles() {
    char szDir[] = "/tmp/tarvo_bench_shelf_XXXXXX";
    if (!mkdtemp(szDir)) return false;
    g_dir = szDir;
    std::filesystem::create_directory(g_dir + "/digests");
    for (int i = 0; i < C_DIGESTS; i++) {
        bench::Generated g = bench::MakeDigest(CB_DIGEST_FILE * 17 / 10, 1000u + (uint32_t)i);
        char szName[32];
        snprintf(szName, sizeof szName, "d%02d", i);
        std::string path = g_dir + "/digests/" + szName + ".tvd";
        if (!tvd::WriteDigestFile(g.digest, path)) return false;
        g_mbDigests += (double)std::filesystem::file_size(path) / 1e6;
        g_mbText += (double)g.plain.size() / 1e6;
        std::string plain = g_dir + "/" + szName + ".txt";
        if (!WriteAll(plain, g.plain)) return false;
        g_plain.push_back(plain);
    }
    return true;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The search across the directory as the viewer makes it, result lines included; -1 when it
// found nothing (the rare word is in some of the texts).
double ShelfSearch(const char *pszWord, int cWorkers) {
    auto t0 = std::chrono::steady_clock::now();
    SHELF shelf;
    shelf.files = ListShelfFiles(g_dir + "/digests");
    std::vector<SHELFFOUND> results;
    SearchShelf(shelf.files, pszWord, 0, &results, {}, cWorkers);
    BuildShelfLines(&shelf, results);
    double sec = Seconds(t0);
    return shelf.lcHeadings > 0 && shelf.files.size() == C_DIGESTS ? sec : -1;
}

// grep as a process, its output in a regular file; -1 when it fails.
double Grep(const char *pszWord) {
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int fdOut = open((g_dir + "/grep.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fdOut < 0) _exit(127);
        dup2(fdOut, 1);
        std::vector<std::string> args = {"grep", "-ciF", pszWord};
        args.insert(args.end(), g_plain.begin(), g_plain.end());
        std::vector<char *> argv;
        for (std::string &s : args) argv.push_back(s.data());
        argv.push_back(nullptr);
        setenv("LC_ALL", "C", 1);
        execvp("grep", argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    double sec = Seconds(t0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? sec : -1;
}

// The medians of seven paired runs: the search across the directory with cWorkers workers (0:
// the viewer's choice) and grep.
bool Paired(const char *pszWord, int cWorkers, double *psecShelf, double *psecGrep) {
    std::vector<double> shelf, grep;
    bool fFailed = false;
    for (int round = 0; round < 7; round++) {
        double a = ShelfSearch(pszWord, cWorkers);
        double b = Grep(pszWord);
        fFailed |= a < 0 || b < 0;
        shelf.push_back(a);
        grep.push_back(b);
    }
    *psecShelf = bench::Median(shelf);
    *psecGrep = bench::Median(grep);
    return !fFailed;
}

std::string g_self;

// The paired runs in a process of their own held to processors 0 and 1, as `taskset -c 0,1`
// holds one: the pool of workers is made for the processors the process has at its first
// search. -1 when the child fails.
bool PairedOnTwoCores(const char *pszWord, double *psecShelf, double *psecGrep) {
    std::string cmd = g_self + " --two-cores " + g_dir + " " + pszWord;
    FILE *pf = popen(cmd.c_str(), "r");
    if (!pf) return false;
    int n = fscanf(pf, "%lf %lf", psecShelf, psecGrep);
    return pclose(pf) == 0 && n == 2;
}

// Arguments: the word (0 rare, 1 common), the workers (0: the viewer's choice), and whether the
// process is held to two processors.
void BM_ShelfAgainstGrep(benchmark::State &state) {
    const char *pszWord = state.range(0) ? bench::szCommonWord : bench::szRareWord;
    int cWorkers = (int)state.range(1);
    bool fTwo = state.range(2) != 0;
    double secShelf = 0, secGrep = 0;
    bool fDone = false;
    for (auto _ : state)
        fDone = fTwo ? PairedOnTwoCores(pszWord, &secShelf, &secGrep)
                     : Paired(pszWord, cWorkers, &secShelf, &secGrep);
    if (!fDone) {
        state.SkipWithError("a search found nothing, or grep failed");
        return;
    }
    state.counters["shelf_ms"] = secShelf * 1e3;
    state.counters["grep_ms"] = secGrep * 1e3;
    state.counters["ratio"] = secShelf / secGrep;
    state.counters["text_MBps"] = g_mbText / secShelf;
    state.SetLabel(std::string(state.range(0) ? "common word" : "rare word") + ", " +
                   (fTwo       ? "taskset -c 0,1"
                    : cWorkers ? std::to_string(cWorkers) + " workers"
                               : "every core"));
}
BENCHMARK(BM_ShelfAgainstGrep)
    ->ArgNames({"common", "workers", "two_cores"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Args({0, 1, 0})
    ->Args({0, 2, 0})
    ->Args({0, 4, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// --two-cores DIR WORD: the paired runs on the files of DIR, held to processors 0 and 1;
// prints the two medians in seconds.
int TwoCoresMode(char **argv) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(0, &set);
    CPU_SET(1, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) return 1;
    g_dir = argv[2];
    for (int i = 0; i < C_DIGESTS; i++) {
        char szName[32];
        snprintf(szName, sizeof szName, "/d%02d.txt", i);
        g_plain.push_back(g_dir + szName);
    }
    double secShelf, secGrep;
    if (!Paired(argv[3], 0, &secShelf, &secGrep)) return 1;
    printf("%.9f %.9f\n", secShelf, secGrep);
    return 0;
}

}   // namespace

int main(int argc, char **argv) {
    if (argc == 4 && strcmp(argv[1], "--two-cores") == 0) return TwoCoresMode(argv);
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    if (!MakeFiles()) {
        fprintf(stderr, "bench_shelf: the benchmark files could not be written\n");
        return 1;
    }
    fprintf(stderr, "bench_shelf: %d digests, %.1f MB of digests, %.1f MB of text\n", C_DIGESTS,
            g_mbDigests, g_mbText);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(g_dir);
    return 0;
}
