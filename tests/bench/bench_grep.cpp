// The search as a user meets it, against grep on the same text: build/tarvo driven by a keys
// file that searches and ends, less a run that only ends, against `LC_ALL=C grep -c[i]F` (or
// `grep -c[i]` with '.' for each '?') on the digest's text as a plain file with its output in a
// regular file, less grep on an empty file. Held to two cores (as `taskset -c 0,1` holds a
// process) and on every core; a rare word, a '?' pattern and a common word, with case on and
// off. The same on a digest of about 1 MB, against a run that only starts and ends; and on a
// pseudo-terminal, the time from Enter in the Search dialog on the text screen to the first
// hit drawn. Then the viewer's peak resident memory, file pages included, on a digest of 33 MB of
// text through a search and through opening and paging through its largest text.
//
// Each process is started by this program anew in a helper mode (--spawn), so that the peak
// memory the kernel reports for it is the process's own and not this program's, which holds
// the generated digests. Timings are medians of seven runs taken in turns.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "bench_digest.h"

extern char **environ;

namespace {

struct ProcRun {
    double sec = -1;
    long kbPeak = 0;
    int iExit = -1;
};

std::string g_self;
std::string g_dir;   // the temporary directory of the run

ProcRun Spawn(const std::string &cpus, const std::vector<std::string> &args,
              const std::vector<std::string> &env) {
    std::vector<std::string> all = {g_self, "--spawn", g_dir + "/out", cpus};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &s : all) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore(env);
    for (char **pp = environ; *pp; pp++) envStore.push_back(*pp);
    std::vector<char *> envp;
    for (std::string &s : envStore) envp.push_back(s.data());
    envp.push_back(nullptr);
    int afd[2];
    ProcRun r;
    if (pipe(afd) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, afd[1], 1);
    posix_spawn_file_actions_addclose(&fa, afd[0]);
    pid_t pid;
    int i = posix_spawn(&pid, g_self.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(afd[1]);
    if (i != 0) {
        close(afd[0]);
        return r;
    }
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(afd[0], buf, sizeof buf)) > 0;) out.append(buf, (size_t)n);
    close(afd[0]);
    int status;
    waitpid(pid, &status, 0);
    if (sscanf(out.c_str(), "%lf %ld %d", &r.sec, &r.kbPeak, &r.iExit) != 3) r.sec = -1;
    return r;
}

struct Files {
    std::string digest24, plain24, digest33, empty, digest1;
    int64_t cbDigest1 = 0;
    double mbText24 = 0;
};
Files g_files;

const std::vector<std::string> kViewerEnv = {"TARVO_GUIDE=", "TERM=dumb"};

std::string WriteKeys(const std::string &name, const std::string &keys) {
    std::string path = g_dir + "/" + name;
    std::ofstream(path) << keys;
    return path;
}

// The viewer's cache directory is the run's own: the first search of a large digest writes
// the digest's search text there, which later searches read.
ProcRun Viewer(const std::string &cpus, const std::string &keys, const std::string &digest) {
    std::vector<std::string> env = kViewerEnv;
    env.push_back("XDG_CONFIG_HOME=" + g_dir + "/config");
    env.push_back("XDG_CACHE_HOME=" + g_dir + "/cache");
    return Spawn(cpus, {TARVO_PATH, "--keys", keys, "--screen", g_dir + "/screen", digest}, env);
}

// Removes the search texts the viewer wrote, so that its next search decodes (a cold search).
void RemoveSearchTexts() {
    std::error_code ec;
    std::filesystem::remove_all(g_dir + "/cache/tarvo/search", ec);
}

// A search run twice: cold (no search text: it decodes and writes the text) and warm (it
// reads the text the cold run wrote), timed as "tarvo NAME cold" and "tarvo NAME".
bool ViewerColdAndWarm(const std::string &cpus, const std::string &keys, const std::string &digest,
                       const std::string &name,
                       std::map<std::string, std::vector<double>> *ptimes) {
    RemoveSearchTexts();
    ProcRun r = Viewer(cpus, keys, digest);
    (*ptimes)["tarvo " + name + " cold"].push_back(r.sec);
    bool fOk = r.iExit == 0;
    r = Viewer(cpus, keys, digest);
    (*ptimes)["tarvo " + name].push_back(r.sec);
    return fOk && r.iExit == 0;
}

ProcRun Grep(const std::string &cpus, const std::string &options, const std::string &pattern,
             const std::string &file) {
    return Spawn(cpus, {"grep", options, pattern, file}, {"LC_ALL=C"});
}

struct SearchCase {
    const char *name;
    const char *pattern;       // as typed in the Search dialog
    const char *grepPattern;   // as grep is given it
    bool fFixed;               // grep -F
};

const SearchCase aCases[] = {
    {"rare", bench::szRareWord, bench::szRareWord, true},
    {"wildcard", "qu?tz?l", "qu.tz.l", false},
    {"common", bench::szCommonWord, bench::szCommonWord, true},
};

// One benchmark per core setting and case option: every pattern's search and grep's scan, in
// turns, seven times.
void BM_SearchAgainstGrep(benchmark::State &state) {
    const std::string cpus = state.range(0) ? "0,1" : "all";
    const bool fCase = state.range(1) != 0;
    state.SetLabel(std::string(state.range(0) ? "taskset -c 0,1" : "every core") +
                   (fCase ? ", case on" : ", case off"));
    const std::string exitKeys = WriteKeys("exit.keys", "nomouse\nAlt-X\n");
    std::map<std::string, std::vector<double>> times;
    bool fFailed = false;
    for (auto _ : state) {
        for (int round = 0; round < 7; round++) {
            ProcRun r = Viewer(cpus, exitKeys, g_files.digest24);
            fFailed |= r.iExit != 0;
            times["exit"].push_back(r.sec);
            for (const SearchCase &c : aCases) {
                std::string keys =
                    WriteKeys(std::string(c.name) + ".keys",
                              std::string("nomouse\nAlt-S\n\"") + c.pattern + "\"\nTab\n\"" +
                                  (fCase ? "Y" : "N") + "\"\nEnter\nAlt-X\n");
                fFailed |= !ViewerColdAndWarm(cpus, keys, g_files.digest24, c.name, &times);
                std::string options =
                    std::string("-c") + (fCase ? "" : "i") + (c.fFixed ? "F" : "");
                r = Grep(cpus, options, c.grepPattern, g_files.plain24);
                fFailed |= r.iExit != 0;
                times[std::string("grep ") + c.name].push_back(r.sec);
                r = Grep(cpus, options, c.grepPattern, g_files.empty);
                times[std::string("grep empty ") + c.name].push_back(r.sec);
            }
        }
    }
    if (fFailed) {
        state.SkipWithError("a run ended with an error, or grep found nothing");
        return;
    }
    const double mb = g_files.mbText24;
    const double secExit = bench::Median(times["exit"]);
    for (const SearchCase &c : aCases) {
        double secWhole = bench::Median(times[std::string("tarvo ") + c.name]);
        double secGrepWhole = bench::Median(times[std::string("grep ") + c.name]);
        double secSearch = secWhole - secExit;
        double secGrep = secGrepWhole - bench::Median(times[std::string("grep empty ") + c.name]);
        std::string n = c.name;
        state.counters[n + "_ratio"] = secSearch / secGrep;
        state.counters[n + "_MBps"] = mb / secSearch;
        state.counters[n + "_grep_MBps"] = mb / secGrep;
        state.counters[n + "_whole_ratio"] = secWhole / secGrepWhole;
        state.counters[n + "_cold_ratio"] =
            (bench::Median(times["tarvo " + n + " cold"]) - secExit) / secGrep;
    }
    state.counters["common_vs_rare"] = (bench::Median(times["tarvo common"]) - secExit) /
                                       (bench::Median(times["tarvo rare"]) - secExit);
    state.counters["exit_ms"] = secExit * 1e3;
}
BENCHMARK(BM_SearchAgainstGrep)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"two_cores", "case"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

ProcRun Ripgrep(const std::string &cpus, const std::string &pattern, const std::string &file) {
    return Spawn(cpus, {"rg", "-c", pattern, file}, {"LC_ALL=C"});
}

// The regular-expression search (the dialog's third field Y, case on) against
// `LC_ALL=C grep -Ec` on the same text, with `rg -c` beside it: one expression rich in literal
// text and one without any. Goal: at most 2.0 times grep on two cores, at most 1.0 on eight.
struct RegexCase {
    const char *name;
    const char *expr;
};
const RegexCase aRegexCases[] = {
    {"literal", "quetz[a-z]+l"},
    {"noliteral", "[0-9]{4}-[0-9]{2}"},
};

void BM_RegexAgainstGrep(benchmark::State &state) {
    const std::string cpus = state.range(0) ? "0,1" : "all";
    state.SetLabel(state.range(0) ? "taskset -c 0,1" : "every core");
    const std::string exitKeys = WriteKeys("exit.keys", "nomouse\nAlt-X\n");
    std::map<std::string, std::vector<double>> times;
    bool fFailed = false, fRipgrep = true;
    for (auto _ : state) {
        for (int round = 0; round < 7; round++) {
            ProcRun r = Viewer(cpus, exitKeys, g_files.digest24);
            fFailed |= r.iExit != 0;
            times["exit"].push_back(r.sec);
            for (const RegexCase &c : aRegexCases) {
                std::string keys = WriteKeys(std::string(c.name) + ".keys",
                                             std::string("nomouse\nAlt-S\n\"") + c.expr +
                                                 "\"\nTab\n\"Y\"\nTab\n\"Y\"\nEnter\nAlt-X\n");
                fFailed |= !ViewerColdAndWarm(cpus, keys, g_files.digest24, c.name, &times);
                r = Grep(cpus, "-Ec", c.expr, g_files.plain24);
                fFailed |= r.iExit != 0;
                times[std::string("grep ") + c.name].push_back(r.sec);
                r = Grep(cpus, "-Ec", c.expr, g_files.empty);
                times[std::string("grep empty ") + c.name].push_back(r.sec);
                r = Ripgrep(cpus, c.expr, g_files.plain24);
                fRipgrep &= r.iExit == 0;
                times[std::string("rg ") + c.name].push_back(r.sec);
                r = Ripgrep(cpus, c.expr, g_files.empty);
                times[std::string("rg empty ") + c.name].push_back(r.sec);
            }
        }
    }
    if (fFailed) {
        state.SkipWithError("a run ended with an error, or grep found nothing");
        return;
    }
    const double secExit = bench::Median(times["exit"]);
    for (const RegexCase &c : aRegexCases) {
        std::string n = c.name;
        double secSearch = bench::Median(times["tarvo " + n]) - secExit;
        double secGrep =
            bench::Median(times["grep " + n]) - bench::Median(times["grep empty " + n]);
        state.counters[n + "_ratio"] = secSearch / secGrep;
        // Whole runs, start-up included: grep's own scan can be as short as starting a process.
        state.counters[n + "_whole_ratio"] =
            bench::Median(times["tarvo " + n]) / bench::Median(times["grep " + n]);
        state.counters[n + "_ms"] = secSearch * 1e3;
        state.counters[n + "_grep_ms"] = secGrep * 1e3;
        double secCold = bench::Median(times["tarvo " + n + " cold"]) - secExit;
        state.counters[n + "_cold_ms"] = secCold * 1e3;
        state.counters[n + "_cold_ratio"] = secCold / secGrep;
        if (fRipgrep) {
            double secRg = bench::Median(times["rg " + n]) - bench::Median(times["rg empty " + n]);
            state.counters[n + "_rg_ms"] = secRg * 1e3;
            state.counters[n + "_rg_ratio"] = secSearch / secRg;
            state.counters[n + "_rg_whole_ratio"] =
                bench::Median(times["tarvo " + n]) / bench::Median(times["rg " + n]);
        }
    }
}
BENCHMARK(BM_RegexAgainstGrep)
    ->Arg(1)
    ->Arg(0)
    ->ArgNames({"two_cores"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Peak resident memory of the viewer on the 33 MB digest: a search on all cores (as many
// workers as they allow, at most 8), and opening the largest text and paging to its end.
void BM_PeakMemory(benchmark::State &state) {
    const std::string searchKeys =
        WriteKeys("mem_search.keys",
                  std::string("nomouse\nAlt-S\n\"") + bench::szRareWord + "\"\nEnter\nAlt-X\n");
    const std::string readKeys =
        WriteKeys("mem_read.keys", "nomouse\nHome\nEnter\nPgDn 600\nAlt-X\n");
    std::vector<double> search, searchCold, read, exitOnly;
    bool fFailed = false;
    for (auto _ : state) {
        for (int round = 0; round < 3; round++) {
            // Cold: the search decodes and writes the search text; warm: it reads that.
            RemoveSearchTexts();
            ProcRun r = Viewer("all", searchKeys, g_files.digest33);
            fFailed |= r.iExit != 0;
            searchCold.push_back((double)r.kbPeak / 1024);
            r = Viewer("all", searchKeys, g_files.digest33);
            fFailed |= r.iExit != 0;
            search.push_back((double)r.kbPeak / 1024);
            r = Viewer("all", readKeys, g_files.digest33);
            fFailed |= r.iExit != 0;
            read.push_back((double)r.kbPeak / 1024);
            r = Viewer("all", WriteKeys("mem_exit.keys", "nomouse\nAlt-X\n"), g_files.digest33);
            exitOnly.push_back((double)r.kbPeak / 1024);
        }
    }
    if (fFailed) state.SkipWithError("a run ended with an error");
    state.counters["search_peak_MB"] = bench::Median(search);
    state.counters["search_cold_peak_MB"] = bench::Median(searchCold);
    state.counters["largest_text_peak_MB"] = bench::Median(read);
    state.counters["exit_only_peak_MB"] = bench::Median(exitOnly);
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// A search of a digest of about 1 MB: the whole process, less a run that only starts and ends,
// on every core and held to two; the rare word and the common one. Fifteen runs of each in
// turns, medians.
void BM_SmallDigestSearch(benchmark::State &state) {
    const std::string cpus = state.range(0) ? "0,1" : "all";
    state.SetLabel(std::string(state.range(0) ? "taskset -c 0,1" : "every core") + ", " +
                   std::to_string(g_files.cbDigest1 >> 10) + " KB digest");
    const std::string exitKeys = WriteKeys("exit1.keys", "nomouse\nAlt-X\n");
    std::map<std::string, std::vector<double>> times;
    bool fFailed = false;
    for (auto _ : state) {
        for (int round = 0; round < 15; round++) {
            ProcRun r = Viewer(cpus, exitKeys, g_files.digest1);
            fFailed |= r.iExit != 0;
            times["exit"].push_back(r.sec);
            for (const char *pszWord : {bench::szRareWord, bench::szCommonWord}) {
                std::string keys =
                    WriteKeys(std::string(pszWord) + "1.keys",
                              std::string("nomouse\nAlt-S\n\"") + pszWord + "\"\nEnter\nAlt-X\n");
                r = Viewer(cpus, keys, g_files.digest1);
                fFailed |= r.iExit != 0;
                times[pszWord].push_back(r.sec);
            }
        }
    }
    if (fFailed) {
        state.SkipWithError("a run ended with an error");
        return;
    }
    const double secExit = bench::Median(times["exit"]);
    state.counters["exit_ms"] = secExit * 1e3;
    state.counters["rare_more_ms"] = (bench::Median(times[bench::szRareWord]) - secExit) * 1e3;
    state.counters["common_more_ms"] = (bench::Median(times[bench::szCommonWord]) - secExit) * 1e3;
}
BENCHMARK(BM_SmallDigestSearch)
    ->ArgNames({"two_cores"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The viewer on a pseudo-terminal of 80 by 24 (xterm-256color), from start-up to its end.
struct PtyViewer {
    pid_t pid = -1;
    int fd = -1;

    bool Start(const std::string &digest) {
        struct winsize ws {};
        ws.ws_row = 24;
        ws.ws_col = 80;
        pid = forkpty(&fd, nullptr, nullptr, &ws);
        if (pid < 0) return false;
        if (pid == 0) {
            setenv("TERM", "xterm-256color", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            setenv("TARVO_GUIDE", "", 1);
            setenv("XDG_CONFIG_HOME", (g_dir + "/config").c_str(), 1);
            setenv("XDG_CACHE_HOME", (g_dir + "/config").c_str(), 1);
            execl(TARVO_PATH, TARVO_PATH, digest.c_str(), (char *)nullptr);
            _exit(127);
        }
        return true;
    }
    // Reads what comes until the program is quiet for msQuiet; with pszUntil, stops at once when
    // what was read holds it (*psecAt: when, from t0).
    std::string Read(int msQuiet, const char *pszUntil = nullptr,
                     std::chrono::steady_clock::time_point t0 = {}, double *psecAt = nullptr) {
        std::string out;
        auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < tEnd) {
            struct pollfd pfd = {fd, POLLIN, 0};
            if (poll(&pfd, 1, msQuiet) <= 0) break;
            char buf[65536];
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, (size_t)n);
            if (pszUntil && out.find(pszUntil) != std::string::npos) {
                *psecAt =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                break;
            }
        }
        return out;
    }
    void Send(const char *psz) {
        if (write(fd, psz, strlen(psz)) < 0) return;
    }
    int End() {
        Send("\033x");
        Read(300);
        int status = 0;
        for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; i++) usleep(10000);
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        close(fd);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
};

// From the Enter that ends the Search dialog on the text screen to the first output that holds
// the word in the found colour, on the 24 MB digest: the first heading's text, which holds the common word, is
// shown; the word is typed in the dialog before the clock starts. Seven runs, the median.
void BM_HitOnScreen(benchmark::State &state) {
    std::vector<double> times;
    bool fFailed = false;
    for (auto _ : state) {
        for (int round = 0; round < 7; round++) {
            PtyViewer v;
            if (!v.Start(g_files.digest24)) {
                fFailed = true;
                break;
            }
            v.Read(500);
            v.Send("\r");   // the first heading's text
            v.Read(300);
            v.Send("\033s");
            v.Read(300);
            v.Send(bench::szCommonWord);
            v.Read(300);
            double sec = -1;
            // The word in the found colour: red behind it, as the writer sets it under
            // xterm-256color ("\033[97;41m"), and the word's cells right after.
            const std::string strFound = std::string("41m") + bench::szCommonWord;
            auto t0 = std::chrono::steady_clock::now();
            v.Send("\r");
            v.Read(2000, strFound.c_str(), t0, &sec);
            v.Read(300);
            fFailed |= v.End() != 0 || sec < 0;
            times.push_back(sec);
        }
    }
    if (fFailed) {
        state.SkipWithError("the viewer failed, or the hit never came");
        return;
    }
    state.counters["enter_to_hit_ms"] = bench::Median(times) * 1e3;
}
BENCHMARK(BM_HitOnScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

bool Prepare() {
    char szDir[] = "/tmp/tarvo_bench_grep_XXXXXX";
    if (!mkdtemp(szDir)) return false;
    g_dir = szDir;
    std::filesystem::create_directories(g_dir + "/config");
    bench::Generated g24 = bench::MakeDigest(24u * 1000 * 1000, 20240601);
    // Dates in one paragraph in 40, for the expression without literal text to find.
    g24.plain.clear();
    size_t iParagraph = 0;
    for (tvd::Entry &e : g24.digest.entries) {
        if (e.type != HDTYPE_PARAGRAPH) continue;
        if (iParagraph++ % 40 == 0) e.text += " 2024-05-17";
        g24.plain += e.text;
        g24.plain += '\n';
    }
    g_files.mbText24 = (double)g24.plain.size() / 1e6;
    g_files.digest24 = g_dir + "/text24.tvd";
    g_files.plain24 = g_dir + "/text24.txt";
    g_files.empty = g_dir + "/empty.txt";
    std::ofstream(g_files.digest24, std::ios::binary) << tvd::WriteDigest(g24.digest);
    std::ofstream(g_files.plain24, std::ios::binary) << g24.plain;
    std::ofstream(g_files.empty, std::ios::binary) << "";
    g_files.digest1 = g_dir + "/text1.tvd";
    std::ofstream(g_files.digest1, std::ios::binary)
        << tvd::WriteDigest(bench::MakeDigest(1700u * 1000, 11).digest);
    g_files.cbDigest1 = (int64_t)std::filesystem::file_size(g_files.digest1);
    fprintf(stderr, "bench_grep: %zu paragraphs, %.1f MB of text in a digest of %.1f MB\n",
            g24.cParagraphs, g_files.mbText24,
            (double)std::filesystem::file_size(g_files.digest24) / 1e6);
    bench::Generated g33 = bench::MakeDigest(33u * 1000 * 1000, 7, 500);
    g_files.digest33 = g_dir + "/text33.tvd";
    std::ofstream(g_files.digest33, std::ios::binary) << tvd::WriteDigest(g33.digest);
    fprintf(stderr, "bench_grep: %zu paragraphs, %.1f MB of text in a digest of %.1f MB\n",
            g33.cParagraphs, (double)g33.cbText / 1e6,
            (double)std::filesystem::file_size(g_files.digest33) / 1e6);
    return true;
}

}   // namespace

int main(int argc, char **argv) {
    if (argc > 1 && strcmp(argv[1], "--spawn") == 0) return bench::SpawnMode(argc, argv);
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!Prepare()) {
        fprintf(stderr, "bench_grep: the benchmark files could not be written\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
    return 0;
}
