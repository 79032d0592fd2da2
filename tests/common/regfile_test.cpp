// The reader of files opened by name: what it refuses before reading, the bound, pipes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "regfile.h"
#include "scenario.h"

namespace {

// Each kind of file the whole-file reader meets: what it gives, or why not.
TEST(ReadRegularFile, RefusesWhatIsNoRegularFileBeforeReadingAndKeepsTheBound) {
    scenario::TempDir dir;
    dir.Write("ten", "0123456789");
    dir.Write("empty", "");
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.File("dir").c_str(), 0700), 0);
    ASSERT_EQ(symlink("/dev/null", dir.File("null").c_str()), 0);
    struct Case {
        const char *name;
        size_t cbLimit;
        int iKind;
        const char *reason;   // RegFileReason, or the bytes read when iKind is REGFILE_OK
    } cases[] = {
        {"ten", 10, REGFILE_OK, "0123456789"},
        {"empty", 0, REGFILE_OK, ""},
        {"ten", 9, REGFILE_TOO_LARGE, "it is larger than 9 bytes"},
        {"fifo", 100, REGFILE_NOT_REGULAR, "it is not a regular file"},
        {"null", 100, REGFILE_NOT_REGULAR, "it is not a regular file"},
        {"dir", 100, REGFILE_DIRECTORY, "it is a directory"},
        {"missing", 100, REGFILE_SYSTEM, "No such file or directory"},
    };
    for (const Case &c : cases) {
        std::string str = "left over";
        REGFILEFAULT fault;
        const bool fOk = ReadRegularFile(dir.File(c.name).c_str(), c.cbLimit, &str, &fault);
        EXPECT_EQ(fOk, c.iKind == REGFILE_OK) << c.name;
        EXPECT_EQ(fault.iKind, c.iKind) << c.name;
        if (fOk) {
            EXPECT_EQ(str, c.reason) << c.name;
        } else {
            EXPECT_EQ(RegFileReason(fault), c.reason) << c.name;
            EXPECT_EQ(str, "") << c.name;
        }
    }
}

// A pipe is read to its end, and an endless one stops at the bound.
TEST(ReadToEnd, APipeIsReadToItsEndWithinTheBound) {
    // The writer meets a closed pipe when the reader stops at its bound.
    signal(SIGPIPE, SIG_IGN);
    for (size_t cbWritten : {size_t(0), size_t(100000), size_t(300000)}) {
        int afd[2];
        ASSERT_EQ(pipe(afd), 0);
        std::thread writer([&] {
            std::string s(cbWritten, 'x');
            size_t cb = 0;
            while (cb < s.size()) {
                ssize_t n = write(afd[1], s.data() + cb, s.size() - cb);
                if (n <= 0) break;   // the reader stopped at its bound
                cb += (size_t)n;
            }
            close(afd[1]);
        });
        std::string str;
        REGFILEFAULT fault;
        const bool fOk = ReadToEnd(afd[0], 200000, &str, &fault);
        close(afd[0]);
        writer.join();
        EXPECT_EQ(fOk, cbWritten <= 200000) << cbWritten;
        EXPECT_EQ(str.size(), fOk ? cbWritten : 0) << cbWritten;
        if (!fOk) {
            EXPECT_EQ(RegFileReason(fault), "it is larger than 200000 bytes");
        }
    }
    // An endless device, as standard input can be.
    int fd = open("/dev/zero", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string str;
    REGFILEFAULT fault;
    EXPECT_FALSE(ReadToEnd(fd, 1 << 20, &str, &fault));
    close(fd);
    EXPECT_EQ(RegFileReason(fault), "it is larger than 1 MB");
}

// The key script's reader: a regular file, a FIFO whose writer comes after the open, and
// refusals of a device and a directory.
TEST(ReadFileOrPipe, TakesARegularFileOrAFifoAndRefusesTheRest) {
    scenario::TempDir dir;
    dir.Write("keys", "Down\n");
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.File("dir").c_str(), 0700), 0);
    std::string str;
    REGFILEFAULT fault;
    EXPECT_TRUE(ReadFileOrPipe(dir.File("keys").c_str(), 100, &str, &fault));
    EXPECT_EQ(str, "Down\n");
    EXPECT_FALSE(ReadFileOrPipe(dir.File("keys").c_str(), 4, &str, &fault));
    EXPECT_EQ(fault.iKind, REGFILE_TOO_LARGE);
    // A writer that opens the FIFO a little after the reader: the reader waits for it and
    // reads what it writes, not an end before it came.
    std::thread writer([&] {
        usleep(100000);
        int fd = open(dir.File("fifo").c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            EXPECT_EQ(write(fd, "Up\n", 3), 3);
            close(fd);
        }
    });
    EXPECT_TRUE(ReadFileOrPipe(dir.File("fifo").c_str(), 100, &str, &fault))
        << RegFileReason(fault);
    writer.join();
    EXPECT_EQ(str, "Up\n");
    // A writer that has written and gone before the reader opens (another reader kept the
    // pipe open meanwhile): what it left is read, and its end, without waiting for another.
    int fdOther = open(dir.File("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fdOther, 0);
    int fdWriter = open(dir.File("fifo").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fdWriter, 0);
    ASSERT_EQ(write(fdWriter, "Left\n", 5), 5);
    close(fdWriter);
    EXPECT_TRUE(ReadFileOrPipe(dir.File("fifo").c_str(), 100, &str, &fault))
        << RegFileReason(fault);
    EXPECT_EQ(str, "Left\n");
    close(fdOther);
    EXPECT_FALSE(ReadFileOrPipe("/dev/zero", 100, &str, &fault));
    EXPECT_EQ(RegFileReason(fault), "it is not a regular file");
    EXPECT_FALSE(ReadFileOrPipe(dir.File("dir").c_str(), 100, &str, &fault));
    EXPECT_EQ(RegFileReason(fault), "it is a directory");
}

// The bound is 256 MB; TARVO_READLIMIT narrows it and never widens it.
TEST(RegFileReadLimit, IsNarrowedByTheEnvironmentOnly) {
    const size_t cb256 = size_t(256) << 20;
    struct Case {
        const char *value;   // nullptr: unset
        size_t cb;
    } cases[] = {
        {nullptr, cb256}, {"", cb256},   {"4096", 4096},          {"0", 0},
        {"12x", cb256},   {"-1", cb256}, {"999999999999", cb256},
    };
    for (const Case &c : cases) {
        if (c.value)
            setenv("TARVO_READLIMIT", c.value, 1);
        else
            unsetenv("TARVO_READLIMIT");
        EXPECT_EQ(RegFileReadLimit(), c.cb) << (c.value ? c.value : "unset");
    }
    unsetenv("TARVO_READLIMIT");
    EXPECT_EQ(RegFileLimitText(cb256), "256 MB");
    EXPECT_EQ(RegFileLimitText(4096), "4096 bytes");
}

}   // namespace
