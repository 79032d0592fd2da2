// The generated digests of the benchmarks: headings with paragraphs of English-like text, a
// rare word in a few paragraphs, written with the digest writer. The same text is kept as
// plain text (the paragraphs one after the other, each ended by a line feed), for the tools a
// user would use instead.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "VWRHEADR.h"
#include "digestwriter.h"

namespace bench {

inline const char *const apszWords[] = {
    "the",         "of",           "and",       "to",        "a",         "in",        "is",
    "for",         "that",         "with",      "on",        "as",        "it",        "be",
    "by",          "this",         "are",       "or",        "from",      "at",        "an",
    "which",       "can",          "when",      "you",       "your",      "each",      "not",
    "all",         "its",          "memory",    "disk",      "drive",     "printer",   "screen",
    "keyboard",    "file",         "directory", "program",   "command",   "menu",      "window",
    "text",        "heading",      "digest",    "service",   "modem",     "port",      "network",
    "server",      "message",      "option",    "setting",   "display",   "character", "line",
    "page",        "table",        "contents",  "index",     "search",    "string",    "record",
    "field",       "buffer",       "system",    "software",  "hardware",  "version",   "user",
    "press",       "select",       "choose",    "enter",     "open",      "close",     "save",
    "print",       "copy",         "delete",    "move",      "change",    "install",   "configure",
    "connect",     "transfer",     "download",  "upload",    "account",   "password",  "address",
    "mail",        "forum",        "library",   "archive",   "before",    "after",     "during",
    "between",     "without",      "through",   "first",     "second",    "next",      "previous",
    "last",        "new",          "large",     "small",     "quick",     "slow",      "default",
    "current",     "colour",       "sound",     "mouse",     "button",    "cursor",    "highlight",
    "information", "instructions", "available", "necessary", "following", "described", "RAM",
    "DOS",         "BIOS",         "LPT1",      "COM2",
};

// The words searched for: one in about one paragraph in 400 (in both cases), and one in most.
inline const char szRareWord[] = "quetzal";
inline const char szCommonWord[] = "memory";

inline std::string MakeParagraph(std::mt19937 &rng, size_t cch) {
    const size_t cWords = sizeof apszWords / sizeof apszWords[0];
    std::uniform_int_distribution<int> pct(0, 99);
    std::string text;
    bool fStart = true;
    while (text.size() + 20 < cch) {
        std::string w = apszWords[rng() % cWords];
        if (pct(rng) < 3) w = std::to_string(rng() % 10000);
        if (fStart && w[0] >= 'a' && w[0] <= 'z') w[0] = (char)(w[0] - 'a' + 'A');
        text += w;
        fStart = false;
        int p = pct(rng);
        if (p < 8) {
            text += ". ";
            fStart = true;
            if (pct(rng) < 10) text.back() = '\n';
        } else if (p < 14) {
            text += ", ";
        } else if (p < 15) {
            text += ": ";
        } else {
            text += ' ';
        }
    }
    if (rng() % 400 == 0) text += rng() % 2 ? " Quetzal" : " quetzal";
    text += " end of topic.";
    return text;
}

struct Generated {
    tvd::Digest digest;
    std::string plain;   // the paragraphs' text, each ended by a line feed
    size_t cbText = 0;   // bytes of paragraph text
    size_t cParagraphs = 0;
    size_t iLargestParagraphs = 0;
};

// A digest of cbWanted bytes of paragraph text or a little more. Every heading is at level 0
// and shown, so that contents line i is heading i; the first heading holds the largest text,
// cLargest paragraphs of about 9000 characters.
inline Generated MakeDigest(size_t cbWanted, uint32_t ulSeed, int cLargest = 0) {
    std::mt19937 rng(ulSeed);
    Generated g;
    g.digest.header = {"Benchmark digest"};
    g.digest.entries.push_back(tvd::Title("Benchmark"));
    int iHeading = 0;
    auto add = [&](const std::string &text) {
        g.cbText += text.size();
        g.cParagraphs++;
        g.plain += text;
        g.plain += '\n';
        g.digest.entries.push_back(tvd::Paragraph(text));
    };
    if (cLargest > 0) {
        g.digest.entries.push_back(tvd::Heading(0, "The largest text", "largest", HDFLAG_TEXT));
        iHeading++;
        for (int k = 0; k < cLargest; k++) add(MakeParagraph(rng, 9000));
    }
    while (g.cbText < cbWanted) {
        iHeading++;
        g.digest.entries.push_back(tvd::Heading(0, "Topic " + std::to_string(iHeading),
                                                "t" + std::to_string(iHeading), HDFLAG_TEXT));
        for (int k = 1 + (int)(rng() % 8); k > 0; k--) add(MakeParagraph(rng, 100 + rng() % 2600));
    }
    return g;
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The benchmark programs' own helper, run as PROGRAM --spawn OUT CPUS PROGRAM ARGS...: runs PROGRAM with its output in OUT (CPUS "all" or a
// list such as "0,1"), and prints its seconds, its peak resident KB and its exit status.
inline int SpawnMode(int argc, char **argv) {
    if (argc < 5) return 2;
    const char *pszOut = argv[2], *pszCpus = argv[3];
    if (strcmp(pszCpus, "all") != 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (const char *p = pszCpus; *p;) {
            CPU_SET(atoi(p), &set);
            p = strchr(p, ',');
            if (!p) break;
            p++;
        }
        if (sched_setaffinity(0, sizeof set, &set) != 0) return 2;
    }
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        int fdOut = open(pszOut, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int fdNull = open("/dev/null", O_RDWR);
        if (fdOut < 0 || fdNull < 0) _exit(127);
        dup2(fdNull, 0);
        dup2(fdOut, 1);
        dup2(fdNull, 2);
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    int status = 0;
    struct rusage ru;
    if (wait4(pid, &status, 0, &ru) != pid) return 2;
    double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    printf("%.9f %ld %d\n", sec, ru.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128);
    return 0;
}

}   // namespace bench
