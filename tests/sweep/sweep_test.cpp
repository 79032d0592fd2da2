// The whole program on damaged digests: the bundled guide and a generated digest, cut at each
// table boundary and around it, cut at random and with random bits flipped, each opened by
// build/tarvo with a key script that opens texts, follows a link, searches, opens the
// keywords and exits. Every run must end by itself, with exit code 0 and without a sanitizer
// report: a damaged digest is shown as far as it is sound, or refused with a message. The
// same for the files the viewer imports: a generated Markdown file and a generated info
// manual, whole and split into parts, cut, with bits flipped and with the numbers of its tag
// table and indirect table changed.
//
// The sample is seeded, so a failure comes back with the same seed. TARVO_SWEEP_FULL=1 (set by
// `make fuzz`) cuts at every length and flips 2000 bits instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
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

#include "../import/info_fixture.h"
#include "diag.h"
#include "importdoc.h"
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
    std::string name;   // what was done, for the failure message
    std::string bytes;
    std::string file = "d.tvd";   // the name it is opened by
    // Other files beside it (the parts of a split info manual): name and bytes.
    std::vector<std::pair<std::string, std::string>> beside = {};
};

struct Sample {
    std::string label;
    std::string bytes;
    std::vector<size_t> boundaries;   // where a table or a record begins
};

std::vector<size_t> BoundariesOf(const tvd::DigestLayout &l) {
    std::vector<size_t> b = {l.versions,  l.entryCount,  l.entryTable,   l.idTable,
                             l.linkCount, l.linkTable,   l.keywordCount, l.keywordTable,
                             l.codeTable, l.codeLengths, l.textArea};
    // The first text records and the last one: where a record's lengths and coded bytes end.
    std::vector<int32_t> texts = l.entryText;
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    for (size_t i = 0; i < texts.size(); i++)
        if (i < 12 || i + 1 == texts.size())
            b.push_back(l.textArea + static_cast<size_t>(texts[i]));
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
    const char *const words[] = {"alpha",   "beta", "gamma", "delta", "quetzal", "river", "stone",
                                 "lantern", "e",    "an",    "of",    "the",     "Tarvo:"};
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
        if (at < cb)
            out.push_back({s.label + " cut at " + std::to_string(at), s.bytes.substr(0, at)});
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
    int iExit = -1;   // exit code; 128 + n when ended by signal n
    bool fTimedOut = false;
    std::string strErr;
};

// The environment of a run: the caller's, with HOME and the XDG directories in the run's own
// directory, so that no run reads or writes the user's preferences or import cache.
std::vector<std::string> RunEnvironment(const scenario::TempDir &dir) {
    const char *const apszOwn[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};
    std::vector<std::string> env;
    for (char **pp = environ; *pp; pp++) {
        bool fOwn = false;
        for (const char *psz : apszOwn)
            fOwn |= std::strncmp(*pp, psz, std::strlen(psz)) == 0 && (*pp)[std::strlen(psz)] == '=';
        if (!fOwn) env.push_back(*pp);
    }
    env.push_back("HOME=" + dir.Path());
    env.push_back("XDG_CONFIG_HOME=" + dir.File("config"));
    env.push_back("XDG_CACHE_HOME=" + dir.File("cache"));
    return env;
}

// Runs build/tarvo in dir with the script on the file; posix_spawn rather than fork, since
// copying a large sanitized process for every run would cost more than the run itself.
RunResult RunViewer(const scenario::TempDir &dir, const std::string &file, int secTimeout) {
    RunResult r;
    const std::string errFile = dir.File("stderr");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, dir.Path().c_str());
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string keys = dir.File("keys"), screen = dir.File("screen");
    const char *argv[] = {TARVO_BIN,      "--keys",     keys.c_str(), "--screen",
                          screen.c_str(), file.c_str(), nullptr};
    std::vector<std::string> env = RunEnvironment(dir);
    std::vector<char *> envp;
    for (std::string &str : env) envp.push_back(str.data());
    envp.push_back(nullptr);
    pid_t pid;
    const int err =
        posix_spawn(&pid, TARVO_BIN, &fa, nullptr, const_cast<char **>(argv), envp.data());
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
                dir.Write(copies[i].file, copies[i].bytes);
                for (const auto &part : copies[i].beside) dir.Write(part.first, part.second);
                dir.Write("keys", pszKeys);
                const RunResult r = RunViewer(dir, copies[i].file, 10);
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
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << copies.size()
                                  << " runs failed; the first:\n"
                                  << failures.front();
}

// Files that are not regular where the program reads one by name: the digest itself, a part
// of an info manual and the preferences of the directory, each a FIFO, a directory or a link to an endless device.
// Every run ends by itself within the same bound, with exit code 0.
TEST(Sweep, NonRegularFilesNeverHang) {
    const std::string guide = Guide().bytes;
    const std::string manual =
        "This is d.info, produced by makeinfo.\n\x1f\nIndirect:\nd.info-1: 40\n";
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
        const char *file;           // made of the kind
        const char *open;           // the file the viewer is given ...
        const std::string *bytes;   // ... and what it holds, unless it is the file made
    } places[] = {
        {"the digest", "d.tvd", "d.tvd", nullptr},
        {"a part of an info manual", "d.info-1", "d.info", &manual},
        {"the preferences", "tarvo.ini", "d.tvd", &guide},
    };
    std::vector<std::string> failures;
    for (const Place &p : places) {
        for (const Kind &k : kinds) {
            scenario::TempDir dir;
            if (p.bytes) dir.Write(p.open, *p.bytes);
            ASSERT_EQ(k.make(dir.File(p.file).c_str()), 0) << p.file;
            dir.Write("keys", kKeys);
            const RunResult r = RunViewer(dir, p.open, 10);
            if (r.iExit != 0 || r.strErr.find("Sanitizer") != std::string::npos ||
                r.strErr.find("runtime error") != std::string::npos)
                failures.push_back(std::string(p.name) + " as " + k.name + ": " +
                                   (r.fTimedOut ? std::string("no end within 10 s")
                                                : "exit " + std::to_string(r.iExit)) +
                                   "\n" + r.strErr.substr(0, 2000));
        }
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " runs failed; the first:\n"
                                  << failures.front();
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

// The files the viewer imports, damaged.

// A generated Markdown file: headings of every level and both kinds, paragraphs with
// emphasis, code and links to headings and by reference, nested lists, quotes, code blocks,
// HTML, rules and tables.
std::string MarkdownSample() {
    std::mt19937 rng(7);
    const char *const words[] = {"alpha", "*beta*", "**gamma**",  "`delta`", "quetzal",
                                 "river", "stone",  "lantern",    "e",       "an",
                                 "of",    "the",    "caf\xc3\xa9"};
    auto text = [&](int cWords) {
        std::string t;
        for (int i = 0; i < cWords; i++) t += (i ? " " : "") + std::string(words[rng() % 13]);
        return t;
    };
    std::string md = "Sweep title\n===========\n\n" + text(30) + "\n\n";
    for (int h = 0; h < 24; h++) {
        if (h % 5 == 4)
            md += "Heading " + std::to_string(h) + "\n--------------\n\n";
        else
            md += std::string(1 + h % 6, '#') + " Heading " + std::to_string(h) + "\n\n";
        md += text(20) + " [to " + std::to_string((h * 7 + 3) % 24) + "](#heading-" +
              std::to_string((h * 7 + 3) % 24) + ") and [the reference][r" + std::to_string(h) +
              "].\n" + text(15) + "\n\n";
        switch (h % 6) {
        case 0:
            md += "- " + text(4) + "\n- " + text(5) + "\n  1. " + text(3) + "\n  2. " + text(3) +
                  "\n     - " + text(2) + "\n\n";
            break;
        case 1: md += "> " + text(8) + "\n> > " + text(6) + "\n>\n> - " + text(3) + "\n\n"; break;
        case 2:
            md += "    indented code\n      " + text(3) + "\n\n```sh\nfenced " + text(4) +
                  "\n```\n\n";
            break;
        case 3:
            md += "| Left | Right |\n|:-----|------:|\n| " + text(2) + " | 10 |\n| b | " + text(1) +
                  " |\n\n";
            break;
        case 4: md += "<div>an HTML block</div>\n\n***\n\n"; break;
        default: md += "1) " + text(6) + "\n2) " + text(6) + "  \nhard break\\\nand on\n\n"; break;
        }
        md += "[r" + std::to_string(h) + "]: #heading-" + std::to_string(h) + " \"Title\"\n\n";
    }
    return md;
}

// A generated info manual: a Top node with a menu, chapters with menus of their sections,
// cross references, anchors and an index node.
infofix::Manual InfoSample() {
    infofix::Manual m;
    m.file = "d.info";
    m.preamble = "This is d.info, produced by makeinfo version 7.0 from d.texi.\n\n";
    std::string top = "\nSweep manual\n************\n\nThe top.\n\n* Menu:\n\n";
    const int cChapters = 6, cSections = 4;
    for (int c = 0; c < cChapters; c++) top += "* Chapter " + std::to_string(c) + "::  Its text.\n";
    top += "* Index::  Where words are.\n";
    m.nodes.push_back({"Top", "(dir)", top, {}});
    // The index marker holds NUL bytes: the string is given its length.
    std::string index =
        std::string("\nIndex\n*****\n\n") + std::string("\0\b[index\0\b]\n", 12) + "* Menu:\n\n";
    for (int c = 0; c < cChapters; c++) {
        std::string name = "Chapter " + std::to_string(c);
        std::string body = "\n" + std::to_string(c + 1) + " " + name + "\n**********\n\nText of " +
                           name + ", see *note the next: Chapter " +
                           std::to_string((c + 1) % cChapters) + ". and *note Spot " +
                           std::to_string(c) + "::.\n\n* Menu:\n\n";
        for (int k = 0; k < cSections; k++)
            body += "* Section " + std::to_string(c) + "." + std::to_string(k) + "::  Deeper.\n";
        m.nodes.push_back({name, "Top", body, {"Spot " + std::to_string(c)}});
        for (int k = 0; k < cSections; k++) {
            std::string sec = "Section " + std::to_string(c) + "." + std::to_string(k);
            m.nodes.push_back({sec,
                               name,
                               "\n" + sec + "\n=====\n\nWords of " + sec +
                                   "\twith a tab.\n"
                                   "     preformatted line\n\nBack to *note Top::.\n",
                               {}});
            index += "* " + sec + " entry:  " + sec + ".  (line 3)\n";
        }
    }
    m.nodes.push_back({"Index", "Top", index, {}});
    return m;
}

// Copies of a file cut at the given places and at random, and with random bits flipped.
void CutsAndFlips(const std::string &label, const std::string &bytes, const std::vector<size_t> &at,
                  int cRandomCuts, int cFlips, std::mt19937 &rng,
                  const std::function<void(std::string, std::string)> &add) {
    for (size_t a : at)
        if (a < bytes.size()) add(label + " cut at " + std::to_string(a), bytes.substr(0, a));
    for (int i = 0; i < cRandomCuts; i++) {
        size_t a = rng() % bytes.size();
        add(label + " cut at " + std::to_string(a), bytes.substr(0, a));
    }
    for (int i = 0; i < cFlips; i++) {
        std::string b = bytes;
        const size_t a = rng() % b.size();
        const int bit = static_cast<int>(rng() % 8);
        b[a] = static_cast<char>(b[a] ^ (1 << bit));
        add(label + " bit " + std::to_string(bit) + " of byte " + std::to_string(a) + " flipped",
            b);
    }
}

// Where the lines of the text begin (every one, or the first cFirst).
std::vector<size_t> LineStarts(const std::string &bytes, size_t cFirst) {
    std::vector<size_t> v;
    for (size_t i = 0; i < bytes.size() && v.size() < cFirst; i++)
        if (i == 0 || bytes[i - 1] == '\n') v.push_back(i);
    return v;
}

// Copies of an info file whose numbers after "\x7f" (tag table) or ": " at a line's start
// (indirect table) are changed: one off either way, far past the end, zero, and too long for
// any integer. Every number when fFull, else the first cNumbers.
std::vector<std::pair<std::string, std::string>> BumpedNumbers(const std::string &bytes,
                                                               size_t cNumbers) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t cDone = 0;
    for (size_t i = 0; i < bytes.size() && cDone < cNumbers; i++) {
        bool fTag = bytes[i] == '\x7f';
        bool fIndirect = bytes[i] == ':' && i + 1 < bytes.size() && bytes[i + 1] == ' ' &&
                         bytes.rfind("\x1f\nIndirect:\n", i) != std::string::npos &&
                         bytes.find("\x1f\nTag Table:", 0) > i;
        if (!fTag && !fIndirect) continue;
        size_t start = i + (fTag ? 1 : 2), end = start;
        while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') end++;
        if (end == start) continue;
        long long n = std::stoll(bytes.substr(start, end - start));
        cDone++;
        for (const std::string &strNew :
             {std::to_string(n + 1), std::to_string(n > 0 ? n - 1 : 0), std::to_string(n + 100000),
              std::string("0"), std::string("99999999999999999999999")}) {
            std::string b = bytes.substr(0, start) + strNew + bytes.substr(end);
            out.push_back({"number at " + std::to_string(start) + " made " + strNew, b});
        }
    }
    return out;
}

std::vector<Damaged> DamagedImports(bool fFull, uint32_t seed) {
    std::vector<Damaged> out;
    std::mt19937 rng(seed);
    const int cRandomCuts = fFull ? 1000 : 40, cFlips = fFull ? 2000 : 60;
    const size_t cLines = fFull ? SIZE_MAX : 30, cNumbers = fFull ? SIZE_MAX : 12;

    const std::string md = MarkdownSample();
    CutsAndFlips("Markdown", md, LineStarts(md, cLines), cRandomCuts, cFlips, rng,
                 [&](std::string name, std::string bytes) {
                     out.push_back({std::move(name), std::move(bytes), "d.md"});
                 });

    const infofix::Manual m = InfoSample();
    const std::string whole = infofix::Whole(m);
    std::vector<size_t> separators;
    for (size_t i = whole.find('\x1f'); i != std::string::npos; i = whole.find('\x1f', i + 1))
        for (int d = -2; d <= 2; d++) separators.push_back(i + d);
    if (!fFull) separators.resize(std::min<size_t>(separators.size(), 40));
    CutsAndFlips("info", whole, separators, cRandomCuts, cFlips, rng,
                 [&](std::string name, std::string bytes) {
                     out.push_back({std::move(name), std::move(bytes), "d.info"});
                 });
    for (auto &b : BumpedNumbers(whole, cNumbers))
        out.push_back({"info " + b.first, std::move(b.second), "d.info"});

    // Split into three parts: the main file damaged with the parts whole, and each part
    // damaged (or missing) with the main file whole.
    const std::vector<std::string> split = infofix::Split(m, {0, 9, 20});
    auto parts = [&](size_t iDamaged, const std::string *pBytes) {
        std::vector<std::pair<std::string, std::string>> v;
        for (size_t p = 1; p < split.size(); p++)
            if (p != iDamaged)
                v.push_back({"d.info-" + std::to_string(p), split[p]});
            else if (pBytes)
                v.push_back({"d.info-" + std::to_string(p), *pBytes});
        return v;
    };
    for (auto &b : BumpedNumbers(split[0], cNumbers * 2))
        out.push_back(
            {"split info, main file " + b.first, std::move(b.second), "d.info", parts(0, nullptr)});
    CutsAndFlips(
        "split info, main file", split[0], LineStarts(split[0], cLines), cRandomCuts / 4,
        cFlips / 4, rng, [&](std::string name, std::string bytes) {
            out.push_back({std::move(name), std::move(bytes), "d.info", parts(0, nullptr)});
        });
    for (size_t p = 1; p < split.size(); p++) {
        const std::string label = "split info, part " + std::to_string(p);
        out.push_back({label + " missing", split[0], "d.info", parts(p, nullptr)});
        CutsAndFlips(label, split[p], LineStarts(split[p], fFull ? SIZE_MAX : 6), cRandomCuts / 4,
                     cFlips / 4, rng, [&](std::string name, std::string bytes) {
                         out.push_back({std::move(name), split[0], "d.info", parts(p, &bytes)});
                     });
    }
    return out;
}

TEST(Sweep, DamagedMarkdownAndInfoFilesNeverCrashOrHang) {
    const char *pszFull = std::getenv("TARVO_SWEEP_FULL");
    const bool fFull = pszFull && std::string(pszFull) == "1";
    const uint32_t seed = 20270104;
    const std::vector<Damaged> copies = DamagedImports(fFull, seed);
    std::vector<std::string> failures = RunAll(copies);
    std::cout << copies.size() << " damaged imported files run, seed " << seed << "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << copies.size()
                                  << " runs failed; the first:\n"
                                  << failures.front();
}

// Markdown of the shapes that cost the importer most, large: emphasis nested a million and a
// half deep, a paragraph of many links to no heading (each becomes text with its address)
// followed by a long text, and one paragraph of 40 MB, which makes thousands of records.
// Each must end within the same bound as every other run; a reader whose cost grows with
// the square of such a shape takes minutes.
TEST(Sweep, CostlyMarkdownShapesEndWithinTheBound) {
    std::string links;
    for (int i = 0; i < 300000; i++) links += "[a](#nowhere) ";
    std::string words;
    for (int i = 0; i < 5000000; i++) words += "x ";
    std::string paragraph;
    for (int i = 0; i < 20000000; i++) paragraph += "x ";
    const std::vector<Damaged> shapes = {
        {"emphasis nested 1,500,000 deep",
         std::string(1500000, '*') + "a" + std::string(1500000, '*') + "\n", "d.md"},
        {"300,000 links to no heading and 10 MB of text in one paragraph", links + words + "\n",
         "d.md"},
        {"one paragraph of 40 MB", paragraph + "\n", "d.md"},
    };
    const std::vector<std::string> failures = RunAll(shapes);
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << shapes.size()
                                  << " runs failed; the first:\n"
                                  << failures.front();
}

// The samples are what the damage starts from: each imports whole, without a warning, with
// a heading for every Markdown heading and a section for every info node.
TEST(Sweep, TheImportSamplesImportWhole) {
    const infofix::Manual m = InfoSample();
    const std::vector<std::string> split = infofix::Split(m, {0, 9, 20});
    const std::vector<Damaged> whole = {
        {"whole Markdown", MarkdownSample(), "d.md"},
        {"whole info", infofix::Whole(m), "d.info"},
        {"split info",
         split[0],
         "d.info",
         {{"d.info-1", split[1]}, {"d.info-2", split[2]}, {"d.info-3", split[3]}}}};
    for (const Damaged &d : whole) {
        SCOPED_TRACE(d.name);
        scenario::TempDir dir;
        dir.Write(d.file, d.bytes);
        for (const auto &part : d.beside) dir.Write(part.first, part.second);
        imp::Document doc;
        imp::Report report;
        const bool fMarkdown = d.file == "d.md";
        ASSERT_TRUE(fMarkdown ? imp::ReadMarkdown(d.bytes, d.file, doc, report)
                              : imp::ReadInfoManual(dir.File(d.file), doc, report))
            << report.error;
        EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
        size_t cHeadings = 0;
        for (const imp::Section &sec : doc.sections)
            cHeadings += sec.title.rfind("Heading ", 0) == 0;
        if (fMarkdown)
            EXPECT_EQ(cHeadings, 24u);
        else
            EXPECT_EQ(doc.sections.size(), m.nodes.size());
        tvd::Digest digest;
        EXPECT_TRUE(imp::DigestFromDocument(doc, imp::Options{}, digest, report)) << report.error;
    }
    // The viewer opens them whole, by their names, with the parts beside the main file.
    const std::vector<std::string> failures = RunAll(whole);
    EXPECT_TRUE(failures.empty()) << failures.front();
}

}   // namespace
