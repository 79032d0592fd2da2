// Where tvdc's outputs go: a regular file is replaced whole, a FIFO or a device is written in
// place and stays what it is, a symbolic link is written through and stays a link, and a
// failed write is an exit status of 1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <string>

#include "tvdc_util.h"

namespace {

using tvdctest::ReadFile;
using tvdctest::Tvdc;

const char kSource[] = "@title Out\n# A\ntext of A\n";

bool IsFifo(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}
bool IsCharDevice(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}
bool IsLink(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Reads a FIFO to its end in the background, as a reader at the other end would.
std::future<std::string> ReadFifo(const std::string &path) {
    return std::async(std::launch::async, [path] {
        std::string data;
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0) return std::string("open failed");
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) data.append(buf, static_cast<size_t>(n));
        close(fd);
        return data;
    });
}

// The bytes `tvdc build` gives for kSource on the standard output.
std::string ExpectedDigest(const scenario::TempDir &dir) {
    const scenario::Result r = Tvdc({"build", "s.tvs", "-o", "-"}, dir.Path());
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    return r.strOut;
}

// Each way of naming a FIFO: itself, or a symbolic link to it.
class FifoOutput : public testing::TestWithParam<bool> {};

TEST_P(FifoOutput, IsWrittenInPlaceForItsReader) {
    const bool viaLink = GetParam();
    scenario::TempDir dir;
    dir.Write("s.tvs", kSource);
    const std::string want = ExpectedDigest(dir);
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    std::string named = "pipe";
    if (viaLink) {
        ASSERT_EQ(symlink("pipe", dir.File("link").c_str()), 0);
        named = "link";
    }
    // A hold on the FIFO itself, so that a reader left waiting can be let go even when the
    // name no longer leads to it.
    const int keeper = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(keeper, 0);
    std::future<std::string> reader = ReadFifo(fifo);
    const scenario::Result r = Tvdc({"build", "s.tvs", "-o", named}, dir.Path());
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    if (reader.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
        const std::string self = "/proc/self/fd/" + std::to_string(keeper);
        const int fd = open(self.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
    }
    close(keeper);
    EXPECT_TRUE(reader.get() == want);
    EXPECT_TRUE(IsFifo(fifo));
    if (viaLink) {
        EXPECT_TRUE(IsLink(dir.File("link")));
    }
    EXPECT_EQ(tvdctest::Listing(dir.Path()).size(), viaLink ? 3u : 2u);   // no temporary left
}

INSTANTIATE_TEST_SUITE_P(Names, FifoOutput, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &i) {
                             return i.param ? "ThroughALink" : "Directly";
                         });

TEST(DeviceOutput, ACharacterDeviceIsWrittenAndStaysADevice) {
    scenario::TempDir dir;
    dir.Write("s.tvs", kSource);
    // A null device of our own, so that nothing of the system's is at stake.
    const std::string dev = dir.File("null");
    if (mknod(dev.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "mknod is refused here (" << std::strerror(errno)
                     << "): the device case is not checked";
    ASSERT_EQ(symlink("null", dir.File("link").c_str()), 0);
    for (const char *named : {"null", "link"}) {
        const scenario::Result r = Tvdc({"build", "s.tvs", "-o", named}, dir.Path());
        EXPECT_EQ(r.iExit, 0) << named << ": " << r.strErr;
        EXPECT_TRUE(IsCharDevice(dev)) << named;
    }
    EXPECT_TRUE(IsLink(dir.File("link")));
    EXPECT_EQ(tvdctest::Listing(dir.Path()).size(), 3u);
}

// A "full" device of our own in dir (every write fails with ENOSPC); false where mknod is
// refused. The system's /dev/full is never named: a faulty writer could replace it.
bool MakeFullDevice(const scenario::TempDir &dir) {
    return mknod(dir.File("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

TEST(DeviceOutput, AFailedWriteIsExitStatusOne) {
    scenario::TempDir dir;
    dir.Write("s.tvs", kSource);
    if (!MakeFullDevice(dir))
        GTEST_SKIP() << "mknod is refused here (" << std::strerror(errno)
                     << "): a failing device is not checked";
    ASSERT_EQ(Tvdc({"build", "s.tvs", "-o", "s.tvd"}, dir.Path()).iExit, 0);
    for (const char *command : {"build", "text", "source"}) {
        const char *input = std::strcmp(command, "build") == 0 ? "s.tvs" : "s.tvd";
        const scenario::Result r = Tvdc({command, input, "-o", "full"}, dir.Path());
        EXPECT_EQ(r.iExit, 1) << command;
        EXPECT_NE(r.strErr.find("full"), std::string::npos) << r.strErr;
        EXPECT_NE(r.strErr.find(std::strerror(ENOSPC)), std::string::npos) << r.strErr;
        EXPECT_TRUE(IsCharDevice(dir.File("full"))) << command;
    }
}

TEST(LinkOutput, ARegularTargetIsReplacedAndTheLinkStays) {
    scenario::TempDir dir;
    dir.Write("s.tvs", kSource);
    const std::string want = ExpectedDigest(dir);
    dir.Write("old.tvd", "old contents");
    ASSERT_EQ(symlink("old.tvd", dir.File("link.tvd").c_str()), 0);
    const scenario::Result r = Tvdc({"build", "s.tvs", "-o", "link.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_TRUE(IsLink(dir.File("link.tvd")));
    EXPECT_TRUE(ReadFile(dir.File("old.tvd")) == want);
}

TEST(LinkOutput, ADanglingLinkGetsItsTargetMade) {
    scenario::TempDir dir;
    dir.Write("s.tvs", kSource);
    const std::string want = ExpectedDigest(dir);
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0700), 0);
    // A relative target is taken from the link's own directory.
    ASSERT_EQ(symlink("made.tvd", dir.File("sub/link.tvd").c_str()), 0);
    const scenario::Result r = Tvdc({"build", "s.tvs", "-o", "sub/link.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_TRUE(IsLink(dir.File("sub/link.tvd")));
    EXPECT_TRUE(ReadFile(dir.File("sub/made.tvd")) == want);
}

TEST(LinkOutput, ALinkLoopIsRefused) {
    scenario::TempDir dir;
    dir.Write("s.tvs", kSource);
    ASSERT_EQ(symlink("b", dir.File("a").c_str()), 0);
    ASSERT_EQ(symlink("a", dir.File("b").c_str()), 0);
    const scenario::Result r = Tvdc({"build", "s.tvs", "-o", "a"}, dir.Path());
    EXPECT_EQ(r.iExit, 1);
    EXPECT_NE(r.strErr.find(std::strerror(ELOOP)), std::string::npos) << r.strErr;
    EXPECT_TRUE(IsLink(dir.File("a")));
}

TEST(OtherOutputs, ASocketOrADirectoryIsRefusedAndKept) {
    scenario::TempDir dir;
    dir.Write("s.tvs", kSource);
    const std::string sock = dir.File("sock");
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(sock.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sock.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(mkdir(dir.File("d").c_str(), 0700), 0);
    for (const char *named : {"sock", "d"}) {
        const scenario::Result r = Tvdc({"build", "s.tvs", "-o", named}, dir.Path());
        EXPECT_EQ(r.iExit, 1) << named;
        EXPECT_NE(r.strErr.find(named), std::string::npos) << r.strErr;
    }
    struct stat st;
    ASSERT_EQ(lstat(sock.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    ASSERT_EQ(lstat(dir.File("d").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    close(fd);
}

TEST(CheckOutput, AFullStandardOutputIsExitStatusOne) {
    scenario::TempDir dir;
    dir.Write("s.tvs", kSource);
    ASSERT_EQ(Tvdc({"build", "s.tvs", "-o", "s.tvd"}, dir.Path()).iExit, 0);
    if (!MakeFullDevice(dir))
        GTEST_SKIP() << "mknod is refused here (" << std::strerror(errno)
                     << "): a full standard output is not checked";
    const std::string cmd = std::string("exec '") + TVDC_BIN + "' check s.tvd >full";
    const scenario::Result r = scenario::RunProgram("/bin/sh", {"-c", cmd}, dir.Path());
    EXPECT_EQ(r.iExit, 1);
    EXPECT_NE(r.strErr.find("cannot write the standard output"), std::string::npos) << r.strErr;
    // With room to write, the same check is sound.
    EXPECT_EQ(Tvdc({"check", "s.tvd"}, dir.Path()).iExit, 0);
}

}  // namespace
