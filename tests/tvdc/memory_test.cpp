// tvdc when memory runs out and on input too large to read: "tvdc: out of memory" or the
// source's own refusal, exit status 1, and no digest (nor a temporary file) written.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "digestrules.h"
#include "outfile.h"
#include "tvdc_util.h"
#include "sanitizer.h"

namespace {

using tvdctest::Listing;

// tvdc run by the shell, with the shell's words after the program (quoted by the caller),
// under an address-space limit in KiB (0: none).
[[maybe_unused]] scenario::Result TvdcBySh(const std::string &dir, const std::string &words,
                                           long cKiB = 0) {
    std::string cmd;
    if (cKiB > 0) cmd = "ulimit -v " + std::to_string(cKiB) + " && ";
    cmd += std::string("exec '") + TVDC_BIN + "' " + words;
    return scenario::RunProgram("/bin/sh", {"-c", cmd}, dir);
}

// Only the files the test made are left in the directory.
void ExpectOnly(const scenario::TempDir &dir, const std::vector<std::string> &names,
                const std::string &what) {
    EXPECT_EQ(Listing(dir.Path()), names) << what;
}

// Markdown of many headings, each with a paragraph, a code span and a link: an import whose
// tables take far more memory than the limits below leave.
[[maybe_unused]] std::string LargeMarkdown() {
    std::string str;
    for (int i = 0; i < 120000; i++)
        str += "# Heading " + std::to_string(i) + "\n\nText " + std::to_string(i) + " with `c" +
               std::to_string(i) + "` and a [link](#heading-" + std::to_string((i + 1) % 1000) +
               ").\n\n";
    return str;
}

TEST(TvdcMemory, ExhaustedMemoryIsOutOfMemoryAndExitOneAtEveryLimit) {
#ifdef TARVO_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limits leave";
#else
    scenario::TempDir dir;
    dir.Write("big.md", LargeMarkdown());
    // Every limit at which tvdc starts at all (the loader maps the libraries first), up to
    // the first at which the import has the memory it needs.
    int cRuns = 0;
    bool fDone = false;
    for (long cKiB = 20000; cKiB <= 400000 && !fDone; cKiB += 10000) {
        if (TvdcBySh(dir.Path(), "--version", cKiB).iExit != 0) continue;
        SCOPED_TRACE("ulimit -v " + std::to_string(cKiB));
        const scenario::Result r = TvdcBySh(dir.Path(), "import big.md -o big.tvd", cKiB);
        if (r.iExit == 0) {
            fDone = true;
            std::remove(dir.File("big.tvd").c_str());
            continue;
        }
        cRuns++;
        EXPECT_EQ(r.iExit, 1) << r.strErr;
        // md4c reports its own failure, which the import names; every other allocation ends
        // with tvdc's message.
        const bool fOurs = r.strErr.size() >= 20 &&
                           r.strErr.compare(r.strErr.size() - 20, 20, "tvdc: out of memory\n") == 0;
        const bool fParser =
            r.strErr.find("could not be parsed (out of memory)") != std::string::npos;
        EXPECT_TRUE(fOurs || fParser) << r.strErr;
        ExpectOnly(dir, {"big.md"}, "import");
    }
    EXPECT_TRUE(fDone) << "the import never had the memory it needs";
    EXPECT_GE(cRuns, 3) << "tvdc ran out of memory under too few limits to tell";
    // A source read from an endless pipe runs out of memory before the bound is reached.
    const scenario::Result r = TvdcBySh(dir.Path(), "build - -o out.tvd < /dev/zero", 200000);
    EXPECT_EQ(r.iExit, 1);
    EXPECT_EQ(r.strErr, "tvdc: out of memory\n");
    ExpectOnly(dir, {"big.md"}, "build from a pipe");
#endif
}

TEST(TvdcMemory, BuildRefusesASourceLargerThanTheImportBound) {
    scenario::TempDir dir;
    // A regular file is refused by its size, before a byte is read (a sparse file of 300 MB
    // costs no disk); a pipe is read as far as the bound, one byte past it refused.
    ASSERT_EQ(
        scenario::RunProgram("/bin/sh", {"-c", "truncate -s 300M huge.tvs"}, dir.Path()).iExit, 0);
    const std::string tvdc = std::string("'") + TVDC_BIN + "'";
    struct Case {
        const char *pszWhat;
        std::string cmd, shown;
    } aCases[] = {
        {"regular file", "exec " + tvdc + " build huge.tvs -o out.tvd", "huge.tvs"},
        // 256 MiB and one byte.
        {"pipe", "head -c 268435457 huge.tvs | " + tvdc + " build - -o out.tvd", "<stdin>"},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pszWhat);
        const scenario::Result r = scenario::RunProgram("/bin/sh", {"-c", c.cmd}, dir.Path());
        EXPECT_EQ(r.iExit, 1);
        EXPECT_EQ(r.strErr, c.shown + ": error: it is larger than 256 MB\n");
        ExpectOnly(dir, {"huge.tvs"}, c.pszWhat);
    }
    // A source from a pipe within the bound is read to its end and built.
    dir.Write("small.tvs", "@title Small\n# One\nA text.\n");
    const std::string cmd = "cat small.tvs | " + tvdc + " build - -o small.tvd";
    const scenario::Result r = scenario::RunProgram("/bin/sh", {"-c", cmd}, dir.Path());
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_TRUE(tvdctest::Exists(dir.File("small.tvd")));
}

// The bound itself, on a pipe as the standard input: exactly kMaxSourceBytes is read whole,
// one byte more is refused.
TEST(TvdcMemory, StandardInputIsReadToTheBoundAndNoFurther) {
    void (*pfnPipe)(int) = signal(SIGPIPE, SIG_IGN);   // the writer may outlive the reading
    for (size_t cb : {tvdc::kMaxSourceBytes, tvdc::kMaxSourceBytes + 1}) {
        SCOPED_TRACE(cb);
        int afd[2];
        ASSERT_EQ(pipe(afd), 0);
        std::thread writer([fd = afd[1], cb] {
            static const char abZero[65536] = {};
            for (size_t done = 0; done < cb;) {
                size_t n = cb - done < sizeof abZero ? cb - done : sizeof abZero;
                ssize_t w = write(fd, abZero, n);
                if (w <= 0) break;
                done += (size_t)w;
            }
            close(fd);
        });
        const int fdSaved = dup(STDIN_FILENO);
        ASSERT_GE(fdSaved, 0);
        dup2(afd[0], STDIN_FILENO);
        close(afd[0]);
        clearerr(stdin);
        std::string data, error;
        const bool ok = tvdc::ReadInput("-", data, error);
        dup2(fdSaved, STDIN_FILENO);   // the pipe's last reader closed: the writer ends
        close(fdSaved);
        clearerr(stdin);
        writer.join();
        if (cb == tvdc::kMaxSourceBytes) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(data.size(), cb);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, "it is larger than 256 MB");
        }
    }
    signal(SIGPIPE, pfnPipe);
}

}   // namespace
