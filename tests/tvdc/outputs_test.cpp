// Where tvdc's outputs go: a regular file is replaced whole and keeps its mode, a file without
// write permission or the input itself is refused, a FIFO or a device is written in place and
// stays what it is, a symbolic link is written through and stays a link, and a failed write
// (a full device, the file size limit, a full standard output) is an exit status of 1.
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
#include <vector>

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

// ---------------------------------------------------------------------------------------------
// A regular file replaced: its mode, its write permission, the input, the file size limit.

// A source of some size (a few kilobytes of digest and text), the digest built from it, and a
// Markdown file, in dir: the inputs of the commands that write a file.
void MakeInputs(const scenario::TempDir &dir) {
    std::string source = "@title Out\n", markdown = "# Out\n\n";
    for (int i = 0; i < 40; i++) {
        const std::string n = std::to_string(i);
        source += "# Heading " + n + "\nThe text of heading " + n + ", to fill a line.\n";
        markdown += "## Heading " + n + "\n\nThe text of heading " + n + ", to fill a line.\n\n";
    }
    dir.Write("s.tvs", source);
    dir.Write("n.md", markdown);
    const scenario::Result r = Tvdc({"build", "s.tvs", "-o", "d.tvd"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
}

// Each command that writes a file, without its -o.
struct Writer {
    const char *name;
    std::vector<std::string> args;
};
const Writer kWriters[] = {
    {"build", {"build", "s.tvs"}},
    {"import", {"import", "n.md"}},
    {"text", {"text", "d.tvd"}},
    {"source", {"source", "d.tvd"}},
};

std::vector<std::string> WithOutput(const Writer &w, const std::string &output) {
    std::vector<std::string> args = w.args;
    args.push_back("-o");
    args.push_back(output);
    return args;
}

mode_t ModeOf(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

const char kOld[] = "the old contents";

TEST(ReplacedOutput, KeepsTheModeOfTheFileItReplaces) {
    for (const mode_t mode : {0600, 0640, 0604}) {
        for (const Writer &w : kWriters) {
            scenario::TempDir dir;
            MakeInputs(dir);
            dir.Write("out", kOld);
            ASSERT_EQ(chmod(dir.File("out").c_str(), mode), 0);
            const scenario::Result r = Tvdc(WithOutput(w, "out"), dir.Path());
            EXPECT_EQ(r.iExit, 0) << w.name << ": " << r.strErr;
            EXPECT_NE(ReadFile(dir.File("out")), kOld) << w.name;
            EXPECT_EQ(ModeOf(dir.File("out")), mode) << w.name << " " << std::oct << mode;
        }
    }
}

// A group other than the user's own stays the file's group, where the user may give it: root
// any group, another user one of their supplementary groups.
TEST(ReplacedOutput, KeepsTheGroupOfTheFileItReplaces) {
    gid_t other = getegid();
    if (geteuid() == 0) {
        other = getegid() == 1 ? 2 : 1;
    } else {
        gid_t groups[64];
        const int n = getgroups(64, groups);
        for (int i = 0; i < n; i++)
            if (groups[i] != getegid()) other = groups[i];
    }
    if (other == getegid()) GTEST_SKIP() << "no group but the user's own to give a file";
    for (const Writer &w : kWriters) {
        scenario::TempDir dir;
        MakeInputs(dir);
        dir.Write("out", kOld);
        ASSERT_EQ(chown(dir.File("out").c_str(), static_cast<uid_t>(-1), other), 0);
        ASSERT_EQ(chmod(dir.File("out").c_str(), 0640), 0);
        const scenario::Result r = Tvdc(WithOutput(w, "out"), dir.Path());
        EXPECT_EQ(r.iExit, 0) << w.name << ": " << r.strErr;
        struct stat st;
        ASSERT_EQ(lstat(dir.File("out").c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, other) << w.name;
        EXPECT_EQ(st.st_mode & 07777, 0640u) << w.name;
    }
}

// Whoever runs tvdc, root too: a file nobody may write is left as it is.
TEST(ReplacedOutput, AFileWithoutWritePermissionIsRefusedAndLeftWhole) {
    for (const mode_t mode : {0444, 0400}) {
        for (const Writer &w : kWriters) {
            scenario::TempDir dir;
            MakeInputs(dir);
            dir.Write("out", kOld);
            ASSERT_EQ(chmod(dir.File("out").c_str(), mode), 0);
            const std::vector<std::string> before = tvdctest::Listing(dir.Path());
            const scenario::Result r = Tvdc(WithOutput(w, "out"), dir.Path());
            EXPECT_EQ(r.iExit, 1) << w.name;
            EXPECT_NE(r.strErr.find(std::string("cannot write out: ") + std::strerror(EACCES)),
                      std::string::npos)
                << w.name << ": " << r.strErr;
            EXPECT_TRUE(ReadFile(dir.File("out")) == kOld) << w.name;
            EXPECT_EQ(ModeOf(dir.File("out")), mode) << w.name;
            EXPECT_EQ(tvdctest::Listing(dir.Path()), before) << w.name;
        }
    }
}

// The output is the file read, by whatever name: the default name of build and import, the
// same name, a hard link or a symbolic link to it. Refused, the input whole.
TEST(ReplacedOutput, TheInputFileItselfIsRefused) {
    struct Case {
        const char *what;
        std::vector<std::string> args;
        const char *input;
        const char *output;   // as the message names it
    } cases[] = {
        {"import of a Markdown file named .tvd", {"import", "notes.tvd"}, "notes.tvd", "notes.tvd"},
        {"build of a source named .tvd", {"build", "src.tvd"}, "src.tvd", "src.tvd"},
        {"build to its source", {"build", "s.tvs", "-o", "s.tvs"}, "s.tvs", "s.tvs"},
        {"build to a hard link", {"build", "s.tvs", "-o", "hard.tvs"}, "s.tvs", "hard.tvs"},
        {"build to a symbolic link", {"build", "s.tvs", "-o", "sym.tvs"}, "s.tvs", "sym.tvs"},
        {"import to a hard link", {"import", "n.md", "-o", "hard.md"}, "n.md", "hard.md"},
        {"text to its digest", {"text", "d.tvd", "-o", "d.tvd"}, "d.tvd", "d.tvd"},
        {"source to a link", {"source", "d.tvd", "-o", "sym.tvd"}, "d.tvd", "sym.tvd"},
    };
    for (const Case &c : cases) {
        scenario::TempDir dir;
        MakeInputs(dir);
        dir.Write("notes.tvd", "# Notes\n\nA Markdown file named as a digest.\n");
        dir.Write("src.tvd", "@title Source\n# A\ntext of A\n");
        ASSERT_EQ(link(dir.File("s.tvs").c_str(), dir.File("hard.tvs").c_str()), 0);
        ASSERT_EQ(link(dir.File("n.md").c_str(), dir.File("hard.md").c_str()), 0);
        ASSERT_EQ(symlink("s.tvs", dir.File("sym.tvs").c_str()), 0);
        ASSERT_EQ(symlink("d.tvd", dir.File("sym.tvd").c_str()), 0);
        const std::string input = ReadFile(dir.File(c.input));
        const std::vector<std::string> before = tvdctest::Listing(dir.Path());
        const scenario::Result r = Tvdc(c.args, dir.Path());
        EXPECT_EQ(r.iExit, 1) << c.what;
        EXPECT_NE(
            r.strErr.find(std::string("the output ") + c.output + " is the input file itself"),
            std::string::npos)
            << c.what << ": " << r.strErr;
        EXPECT_TRUE(ReadFile(dir.File(c.input)) == input) << c.what;
        EXPECT_EQ(tvdctest::Listing(dir.Path()), before) << c.what;
    }
}

// Past the file size limit (ulimit -f) the write fails with EFBIG: the temporary file is
// removed, the old file stays, and the exit status is 1 rather than the signal's.
TEST(ReplacedOutput, TheFileSizeLimitLeavesNoTemporaryFile) {
    for (const Writer &w : kWriters) {
        scenario::TempDir dir;
        MakeInputs(dir);
        dir.Write("out", kOld);
        const std::vector<std::string> before = tvdctest::Listing(dir.Path());
        // Room for the message on the standard error (a file too), not for the output.
        const scenario::Result r =
            scenario::RunProgram(TVDC_BIN, WithOutput(w, "out"), dir.Path(), {}, 60, {}, 400);
        EXPECT_EQ(r.iExit, 1) << w.name << ": " << r.strErr;
        EXPECT_NE(r.strErr.find(std::string("cannot write out: ") + std::strerror(EFBIG)),
                  std::string::npos)
            << w.name << ": " << r.strErr;
        EXPECT_TRUE(ReadFile(dir.File("out")) == kOld) << w.name;
        EXPECT_EQ(tvdctest::Listing(dir.Path()), before) << w.name;
    }
}

// A help that cannot be written is not an answer given: exit status 1, with the reason.
TEST(HelpOutput, AFullStandardOutputIsExitStatusOne) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    const std::vector<std::string> cases[] = {
        {"help"}, {"-h"}, {"--help"}, {"help", "build"}, {"html", "--help"}, {"import", "-h"},
    };
    scenario::TempDir dir;
    for (const std::vector<std::string> &args : cases) {
        std::string cmd = std::string("exec '") + TVDC_BIN + "'";
        for (const std::string &a : args) cmd += " " + a;
        const scenario::Result full =
            scenario::RunProgram("/bin/sh", {"-c", cmd + " >/dev/full"}, dir.Path());
        EXPECT_EQ(full.iExit, 1) << cmd;
        EXPECT_NE(full.strErr.find(std::string("cannot write the standard output: ") +
                                   std::strerror(ENOSPC)),
                  std::string::npos)
            << cmd << ": " << full.strErr;
        // With room to write, the same help is an answer.
        const scenario::Result room = scenario::RunProgram("/bin/sh", {"-c", cmd}, dir.Path());
        EXPECT_EQ(room.iExit, 0) << cmd;
        EXPECT_EQ(room.strOut.rfind("Usage: tvdc", 0), 0u) << cmd;
    }
}

}   // namespace
