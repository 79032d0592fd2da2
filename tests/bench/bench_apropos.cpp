// Apropos as a user meets it, against man-db's apropos: `tarvo -k WORD` through the script back
// end (the list made, shown and closed with Esc, then the program ended), against
// `apropos -- WORD` with its output in a file, for a rare word, a word of a few hits and a
// common one. The info manuals of the machine are in the import cache before the runs (one
// run imports them), as the ratio is held to once they are cached. Each measured time is the
// median of nine runs taken in turns; the ratio is reported as a counter.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char **environ;

namespace {

std::string g_dir;   // the temporary directory of the run: the cache, the keys, the outputs
std::string g_apropos;

std::string FindInPath(const char *pszName) {
    const char *pszPath = getenv("PATH");
    std::string strPath = pszPath ? pszPath : "/usr/bin:/bin";
    for (size_t i = 0; i <= strPath.size();) {
        size_t j = strPath.find(':', i);
        if (j == std::string::npos) j = strPath.size();
        std::string strFile = strPath.substr(i, j - i) + "/" + pszName;
        if (access(strFile.c_str(), X_OK) == 0) return strFile;
        i = j + 1;
    }
    return std::string();
}

// Runs the program with its output in g_dir/out and the environment with XDG_CACHE_HOME set;
// the seconds it took, -1 when it did not end with status 0 (apropos: 0 or 16, nothing found).
double Run(std::vector<std::string> args) {
    std::vector<char *> argv;
    for (std::string &s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char **pp = environ; *pp; pp++)
        if (strncmp(*pp, "XDG_CACHE_HOME=", 15) != 0) env.push_back(*pp);
    env.push_back("XDG_CACHE_HOME=" + g_dir + "/cache");
    std::vector<char *> envp;
    for (std::string &s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, (g_dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int iErr = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (iErr != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 16)) return -1;
    return sec;
}

std::vector<std::string> TarvoArgs(const char *pszWord) {
    return {TARVO_PATH, "--keys", g_dir + "/keys", "--screen", g_dir + "/screen", "-k", pszWord};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_AproposRatio(benchmark::State &state, const char *pszWord) {
    if (g_apropos.empty()) {
        state.SkipWithError("apropos (man-db) is not installed");
        return;
    }
    double ratio = 0, secTarvo = 0, secApropos = 0;
    for (auto _ : state) {
        std::vector<double> tarvo, apropos;
        for (int i = 0; i < 9; i++) {
            double t = Run(TarvoArgs(pszWord));
            double a = Run({g_apropos, "--", pszWord});
            if (t < 0 || a < 0) {
                state.SkipWithError("a run failed");
                return;
            }
            tarvo.push_back(t);
            apropos.push_back(a);
        }
        secTarvo = Median(tarvo);
        secApropos = Median(apropos);
        ratio = secTarvo / secApropos;
        state.SetIterationTime(secTarvo);
    }
    state.counters["tarvo_ms"] = secTarvo * 1000;
    state.counters["apropos_ms"] = secApropos * 1000;
    state.counters["ratio"] = ratio;   // held to 1.3 at most
}

BENCHMARK_CAPTURE(BM_AproposRatio, rare_word, "frobnicate")->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_AproposRatio, few_hits, "sort")->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_AproposRatio, common_word, "file")->UseManualTime()->Iterations(1);

}   // namespace

int main(int argc, char **argv) {
    char szTemplate[] = "/tmp/bench_apropos_XXXXXX";
    if (!mkdtemp(szTemplate)) return 1;
    g_dir = szTemplate;
    FILE *pf = fopen((g_dir + "/keys").c_str(), "w");
    if (!pf) return 1;
    fputs("Esc\nAlt-X\n", pf);
    fclose(pf);
    g_apropos = FindInPath("apropos");
    // The info manuals into the cache: one run imports each once.
    Run(TarvoArgs("sort"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(g_dir);
    return 0;
}
