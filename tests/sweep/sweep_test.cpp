// The whole program on damaged digests: the bundled guide and a generated digest, cut at each
// table boundary and around it, cut at random and with random bits flipped, each opened by
// build/tarvo with a key script that opens texts, follows a link, searches, opens the
// keywords and exits. Every run must end by itself, with exit code 0 and without a sanitizer
// report: a damaged digest is shown as far as it is sound, or refused with a message.
//
// The sample is seeded, so a failure comes back with the same seed. TARVO_SWEEP_FULL=1 (set by
// `make fuzz`) cuts at every length and flips 2000 bits instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "diag.h"
#include "digestwriter.h"
#include "scenario.h"
#include "srcparse.h"

namespace {

// Opens texts, moves and follows a link, steps through headings and found texts, searches
// (the box that says nothing was found, or the marks), opens the keywords and chooses one.
const char kKeys[] =
    "Alt-E\nDown 3\nEnter\nTab\nEnter\nEsc\nPgDn\n\"n\"\n\"p\"\n\"f\"\n\"t\"\n"
    "End\nEnter\nEsc\nHome\n"
    "Alt-S\n\"e\"\nKP-Enter\nEnter\nEsc\n"
    "Alt-L\n\"k\"\nDown 2\nEnter\nEsc\nEsc\n"
    "Alt-C\nAlt-A\nAlt-X\n";

struct Damaged {
    std::string name;    // what was done, for the failure message
    std::string bytes;
};

struct Sample {
    std::string label;
    std::string bytes;
    std::vector<size_t> boundaries;   // where a table or a record begins
};

std::vector<size_t> BoundariesOf(const tvd::DigestLayout &l) {
    std::vector<size_t> b = {l.versions,     l.entryCount,  l.entryTable,   l.idTable,
                             l.linkCount,    l.linkTable,   l.keywordCount, l.keywordTable,
                             l.codeTable,    l.codeLengths, l.textArea};
    // The first text records and the last one: where a record's lengths and coded bytes end.
    std::vector<int32_t> texts = l.entryText;
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    for (size_t i = 0; i < texts.size(); i++)
        if (i < 12 || i + 1 == texts.size()) b.push_back(l.textArea + static_cast<size_t>(texts[i]));
    std::sort(b.begin(), b.end());
    b.erase(std::unique(b.begin(), b.end()), b.end());
    return b;
}

// The guide as tvdc builds it, with the layout the writer reports.
Sample Guide() {
    Sample s{"guide", "", {}};
    const std::string source = scenario::ReadFile(TARVO_SOURCE_DIR "/docs/tarvo.tvs");
    EXPECT_FALSE(source.empty());
    tvdc::Diagnostics diags("tarvo.tvs");
    tvd::Digest digest;
    EXPECT_TRUE(tvdc::ParseSource(source, digest, diags)) << diags.Format();
    tvd::DigestLayout layout;
    s.bytes = tvd::WriteDigest(digest, &layout);
    s.boundaries = BoundariesOf(layout);
    return s;
}

// A generated digest: nested headings with texts, links between them and keywords.
Sample Generated() {
    std::mt19937 rng(2024);
    const char *const words[] = {"alpha", "beta", "gamma", "delta", "quetzal", "river",
                                 "stone", "lantern", "e", "an", "of", "the", "Tarvo:"};
    auto text = [&](int cWords) {
        std::string t;
        for (int i = 0; i < cWords; i++) {
            if (i) t += ' ';
            t += words[rng() % (sizeof words / sizeof words[0])];
        }
        return t;
    };
    tvd::Digest d;
    d.header = {"A generated digest"};
    d.entries.push_back(tvd::Title("Generated: sweep"));
    const int cHeadings = 60;
    for (int h = 0; h < cHeadings; h++) {
        d.entries.push_back(tvd::Heading(1 + h % 3, text(3), "h" + std::to_string(h)));
        for (int p = 0; p < 1 + h % 4; p++) {
            std::string para = text(40 + static_cast<int>(rng() % 80));
            std::vector<tvd::Link> links;
            if (p == 0) links.push_back({0, 5, "h" + std::to_string((h * 7 + 3) % cHeadings)});
            d.entries.push_back(tvd::Paragraph(para, links));
        }
    }
    for (int k = 0; k < 40; k++)
        d.keywords.push_back({static_cast<uint16_t>(k % 2), text(2), static_cast<int16_t>(1 + k)});
    tvd::DigestLayout layout;
    Sample s{"generated", tvd::WriteDigest(d, &layout), {}};
    s.boundaries = BoundariesOf(layout);
    return s;
}

// The damaged copies of one sample.
std::vector<Damaged> DamagedCopies(const Sample &s, bool fFull, uint32_t seed) {
    std::vector<Damaged> out;
    const size_t cb = s.bytes.size();
    auto cut = [&](size_t at) {
        if (at < cb) out.push_back({s.label + " cut at " + std::to_string(at), s.bytes.substr(0, at)});
    };
    if (fFull) {
        for (size_t at = 0; at < cb; at++) cut(at);
    } else {
        for (size_t b : s.boundaries)
            for (int d = -8; d <= 8; d++)
                if (static_cast<int64_t>(b) + d >= 0) cut(b + d);
    }
    std::mt19937 rng(seed);
    const int cRandomCuts = fFull ? 0 : 300, cFlips = fFull ? 2000 : 300;
    for (int i = 0; i < cRandomCuts; i++) cut(rng() % cb);
    for (int i = 0; i < cFlips; i++) {
        std::string bytes = s.bytes;
        const size_t at = rng() % cb;
        const int bit = static_cast<int>(rng() % 8);
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
        out.push_back({s.label + " bit " + std::to_string(bit) + " of byte " + std::to_string(at) +
                           " flipped",
                       bytes});
    }
    return out;
}

extern "C" char **environ;

struct RunResult {
    int iExit = -1;          // exit code; 128 + n when ended by signal n
    bool fTimedOut = false;
    std::string strErr;
};

// Runs build/tarvo in dir with the script; posix_spawn rather than fork, since copying a
// large sanitized process for every run would cost more than the run itself.
RunResult RunViewer(const scenario::TempDir &dir, int secTimeout, const char *pszFile = "d.tvd") {
    RunResult r;
    const std::string errFile = dir.File("stderr");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, dir.Path().c_str());
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string keys = dir.File("keys"), screen = dir.File("screen");
    const char *argv[] = {TARVO_BIN, "--keys", keys.c_str(), "--screen", screen.c_str(), pszFile,
                          nullptr};
    pid_t pid;
    const int err = posix_spawn(&pid, TARVO_BIN, &fa, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (err != 0) {
        r.strErr = std::string("posix_spawn: ") + std::strerror(err);
        return r;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(secTimeout);
    int status = 0;
    for (int wait = 1;; wait = std::min(wait * 2, 20)) {
        const pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.fTimedOut = true;
            break;
        }
        usleep(static_cast<useconds_t>(wait) * 1000);
    }
    if (!r.fTimedOut) r.iExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.strErr = scenario::ReadFile(errFile);
    return r;
}

// Runs the viewer on each copy with as many runs at once as there are cores; gives the
// failures, each with what was done to the digest and how the run ended.
std::vector<std::string> RunAll(const std::vector<Damaged> &copies, const char *pszKeys = kKeys) {
    std::vector<std::string> failures;
    std::mutex mu;
    std::atomic<size_t> next{0};
    unsigned cWorkers = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < cWorkers; w++) {
        workers.emplace_back([&] {
            for (size_t i = next++; i < copies.size(); i = next++) {
                scenario::TempDir dir;
                dir.Write("d.tvd", copies[i].bytes);
                dir.Write("keys", pszKeys);
                const RunResult r = RunViewer(dir, 10);
                const bool fReport = r.strErr.find("Sanitizer") != std::string::npos ||
                                     r.strErr.find("runtime error") != std::string::npos;
                if (r.iExit != 0 || fReport) {
                    std::lock_guard<std::mutex> lock(mu);
                    failures.push_back(copies[i].name + ": " +
                                       (r.fTimedOut ? std::string("no end within 10 s")
                                                    : "exit " + std::to_string(r.iExit)) +
                                       "\n" + r.strErr.substr(0, 2000));
                }
            }
        });
    }
    for (std::thread &t : workers) t.join();
    return failures;
}

TEST(Sweep, DamagedDigestsNeverCrashOrHang) {
    const char *pszFull = std::getenv("TARVO_SWEEP_FULL");
    const bool fFull = pszFull && std::string(pszFull) == "1";
    const uint32_t seed = 20261218;
    std::vector<Damaged> copies;
    for (const Sample &s : {Guide(), Generated()}) {
        ASSERT_GT(s.bytes.size(), 1000u) << s.label;
        ASSERT_GE(s.boundaries.size(), 11u) << s.label;
        std::vector<Damaged> d = DamagedCopies(s, fFull, seed);
        copies.insert(copies.end(), d.begin(), d.end());
    }
    std::vector<std::string> failures = RunAll(copies);
    std::cout << copies.size() << " damaged digests run, seed " << seed << "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << copies.size() << " runs failed; the first:\n"
                                  << failures.front();
}

// Files that are not regular where the program reads one by name: the digest itself, a part
// of an info manual and the preferences of the directory, each a FIFO, a directory or a link to an endless device.
// Every run ends by itself within the same bound, with exit code 0.
TEST(Sweep, NonRegularFilesNeverHang) {
    const std::string guide = Guide().bytes;
    const std::string manual = "This is d.info, produced by makeinfo.\n\x1f\nIndirect:\nd.info-1: 40\n";
    struct Kind {
        const char *name;
        int (*make)(const char *);
    } kinds[] = {
        {"a FIFO", [](const char *p) { return mkfifo(p, 0600); }},
        {"a directory", [](const char *p) { return mkdir(p, 0700); }},
        {"a link to /dev/zero", [](const char *p) { return symlink("/dev/zero", p); }},
    };
    struct Place {
        const char *name;
        const char *file;          // made of the kind
        const char *open;          // the file the viewer is given ...
        const std::string *bytes;  // ... and what it holds, unless it is the file made
    } places[] = {
        {"the digest", "d.tvd", "d.tvd", nullptr},
        {"a part of an info manual", "d.info-1", "d.info", &manual},
        {"the preferences", "tarvo.ini", "d.tvd", &guide},
    };
    // The runs inherit this environment: an import or the preferences stay in a directory of
    // the test's own.
    scenario::TempDir xdg;
    setenv("XDG_CACHE_HOME", xdg.File("cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", xdg.File("config").c_str(), 1);
    std::vector<std::string> failures;
    for (const Place &p : places) {
        for (const Kind &k : kinds) {
            scenario::TempDir dir;
            if (p.bytes) dir.Write(p.open, *p.bytes);
            ASSERT_EQ(k.make(dir.File(p.file).c_str()), 0) << p.file;
            dir.Write("keys", kKeys);
            const RunResult r = RunViewer(dir, 10, p.open);
            if (r.iExit != 0 || r.strErr.find("Sanitizer") != std::string::npos ||
                r.strErr.find("runtime error") != std::string::npos)
                failures.push_back(std::string(p.name) + " as " + k.name + ": " +
                                   (r.fTimedOut ? std::string("no end within 10 s")
                                                : "exit " + std::to_string(r.iExit)) +
                                   "\n" + r.strErr.substr(0, 2000));
        }
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " runs failed; the first:\n" << failures.front();
}

// The runner sees a run that does not end well: the whole guide passes, and the same run
// with a key script line the viewer refuses (exit code 1) is reported.
TEST(Sweep, TheRunnerReportsAFailingRun) {
    const std::vector<Damaged> whole = {{"whole guide", Guide().bytes}};
    const std::vector<std::string> none = RunAll(whole);
    EXPECT_TRUE(none.empty()) << none.front();
    const std::vector<std::string> failures = RunAll(whole, "Down\nno-such-key\n");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("whole guide: exit 1"), std::string::npos) << failures[0];
}

}  // namespace
