// The command line of tvdc: usage errors give exit status 2, unreadable input 1, and every
// command has its help.
#include <gtest/gtest.h>

#include "VWRHEADR.h"
#include "tvdc_util.h"

namespace {

using tvdctest::Exists;
using tvdctest::ReadFile;
using tvdctest::Tvdc;

// One row of the usage table. The name becomes the suffix of the generated test, args goes to tvdc
// as it stands, and message need only occur somewhere in the error output, so a row may leave out
// a prefix.
struct BadUsage {
    const char *name;
    std::vector<std::string> args;
    const char *message;
};

// gtest takes the names as parameter names: they must be unique, not empty, and made of ASCII
// letters, digits or underscores. A new row needs nothing else; ValuesIn picks it up.
const BadUsage kBadUsages[] = {
    {"NoCommand", {}, "tvdc: missing command"},
    {"UnknownCommand", {"frob"}, "tvdc: unknown command 'frob'"},
    {"NoOperand", {"build"}, "tvdc build: missing file operand"},
    {"TwoOperands",
     {"check", "a.tvd", "b.tvd"},
     "tvdc check: one file only ('b.tvd' is one too many)"},
    {"UnknownOption", {"build", "-x", "a.tvs"}, "tvdc build: unknown option '-x'"},
    {"OptionOfAnotherCommand", {"check", "-o", "x", "a.tvd"}, "tvdc check: unknown option '-o'"},
    {"OutputWithoutName", {"source", "a.tvd", "-o"}, "tvdc source: option '-o' needs a file name"},
    {"StandardInputNeedsAnOutput", {"build", "-"}, "reading the standard input needs -o DIGEST"},
    {"HelpOfAnUnknownCommand", {"help", "frob"}, "tvdc: unknown command 'frob'"},
};

// gtest finds this overload by argument-dependent lookup and prints the row's name in failure
// messages instead of the bytes of the struct.
void PrintTo(const BadUsage &c, std::ostream *os) { *os << c.name; }

class Usage : public testing::TestWithParam<BadUsage> {};

TEST_P(Usage, IsExitStatusTwoWithAMessage) {
    scenario::TempDir dir;
    const scenario::Result r = Tvdc(GetParam().args, dir.Path());
    EXPECT_EQ(r.iExit, 2);
    EXPECT_NE(r.strErr.find(GetParam().message), std::string::npos) << r.strErr;
    EXPECT_EQ(r.strOut, "");
}

INSTANTIATE_TEST_SUITE_P(Commands, Usage, testing::ValuesIn(kBadUsages),
                         [](const testing::TestParamInfo<BadUsage> &i) { return i.param.name; });

TEST(Help, EveryCommandHasItsOwn) {
    for (const char *command : {"build", "source", "text", "check"}) {
        scenario::Result r = Tvdc({command, "--help"}, ".");
        EXPECT_EQ(r.iExit, 0) << command;
        // rfind from position 0 can match at the very start alone, so this asks that the help
        // begin with, for example, "Usage: tvdc build".
        EXPECT_EQ(r.strOut.rfind(std::string("Usage: tvdc ") + command, 0), 0u) << r.strOut;
        EXPECT_EQ(Tvdc({"help", command}, ".").strOut, r.strOut);
    }
    const scenario::Result r = Tvdc({"--help"}, ".");
    EXPECT_EQ(r.iExit, 0);
    // The blanks around the name keep a longer word or the middle of a sentence from counting: "
    // text " must stand there as a word after an indent.
    for (const char *command : {"build", "source", "text", "check"})
        EXPECT_NE(r.strOut.find(std::string("  ") + command + " "), std::string::npos) << r.strOut;
    // Adjacent literals are joined by the compiler, so TARVO_VERSION has to be a macro that
    // expands to a string literal.
    EXPECT_EQ(Tvdc({"--version"}, ".").strOut, "tvdc " TARVO_VERSION "\n");
}

// tvdc --version answers as tarvo --version does: "NAME VERSION" on the standard output, exit
// status 0, wherever it stands among the options, and exit status 1 when the answer cannot be
// written.
TEST(Version, AnswersAsTheViewerDoes) {
    struct Case {
        const char *what;
        std::vector<std::string> tarvo, tvdc;
    } const cases[] = {
        {"alone", {"--version"}, {"--version"}},
        {"after a name", {"a.tvd", "--version"}, {"build", "a.tvs", "--version"}},
        {"before a name", {"--version", "a.tvd"}, {"check", "--version", "a.tvd"}},
    };
    // Nothing is written here, so a.tvd and a.tvs do not exist: the rows that name them also show
    // that the version is answered without opening the file.
    scenario::TempDir dir;
    for (const Case &c : cases) {
        const scenario::Result viewer = scenario::RunProgram(TARVO_BIN, c.tarvo, dir.Path());
        const scenario::Result compiler = Tvdc(c.tvdc, dir.Path());
        EXPECT_EQ(viewer.strOut, "tarvo " TARVO_VERSION "\n") << c.what;
        EXPECT_EQ(compiler.strOut, "tvdc " TARVO_VERSION "\n") << c.what;
        EXPECT_EQ(compiler.iExit, viewer.iExit) << c.what;
        EXPECT_EQ(viewer.iExit, 0) << c.what;
        EXPECT_EQ(compiler.strErr, viewer.strErr) << c.what;
        EXPECT_EQ(viewer.strErr, "") << c.what;
    }
    for (const char *program : {TARVO_BIN, TVDC_BIN}) {
        // The shell takes the argument after the script as $0, and exec replaces the shell, so the
        // exit status is the program's own. Writes to /dev/full fail with "no space left"; with
        // buffered output that may show only when the buffer is flushed.
        const scenario::Result full = scenario::RunProgram(
            "/bin/sh", {"-c", "exec \"$0\" --version >/dev/full", program}, dir.Path());
        EXPECT_EQ(full.iExit, 1) << program << " with its output on a full disk";
    }
}

TEST(InputErrors, AMissingFileIsExitStatusOne) {
    scenario::TempDir dir;
    for (const char *command : {"build", "source", "text", "check"}) {
        const scenario::Result r = Tvdc({command, "none.tvx"}, dir.Path());
        EXPECT_EQ(r.iExit, 1) << command;
        // The two streams are joined because the test leaves open which of them carries the
        // message.
        EXPECT_NE((r.strErr + r.strOut).find("none.tvx"), std::string::npos) << command;
        EXPECT_NE((r.strErr + r.strOut).find("No such file"), std::string::npos) << command;
    }
}

TEST(Build, TheDigestIsNamedAfterTheSourceWithoutDashO) {
    scenario::TempDir dir;
    dir.Write("notes.v2.tvs", "@title Notes\n# A\ntext\n");
    const scenario::Result r = Tvdc({"build", "notes.v2.tvs"}, dir.Path());
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_TRUE(Exists(dir.File("notes.v2.tvd")));
    // To the standard output, the same bytes.
    const scenario::Result out = Tvdc({"build", "notes.v2.tvs", "-o", "-"}, dir.Path());
    EXPECT_EQ(out.iExit, 0);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two binary digests. It also
    // relies on two builds of one source giving equal bytes.
    EXPECT_TRUE(out.strOut == ReadFile(dir.File("notes.v2.tvd")));
}

TEST(Build, TheWrittenDigestLoadsInTheViewersReader) {
    scenario::TempDir dir;
    dir.Write("s.tvs", "@title T: x\n# A {#a}\nSee [here](#a).\n@keywords\nk -> a\n");
    ASSERT_EQ(Tvdc({"build", "s.tvs", "-o", "s.tvd"}, dir.Path()).iExit, 0);
    FILE *f = std::fopen(dir.File("s.tvd").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    hdinf *info = LoadDigest(f);
    ASSERT_NE(info, nullptr);
    // The entries are the title (0), the heading (1) and the paragraph (2).
    EXPECT_EQ(info->uscEntries, 3);
    EXPECT_EQ(info->lcLinks, 1);
    EXPECT_EQ(info->lcIndexEntries, 1);
    // EXPECT_EQ binds its arguments by reference, so the fields are first copied into plain ints.
    const lnkinfi link = info->plnkinfi[0];
    const int paragraph = link.iParagraph, offset = link.offLink, length = link.cbLink;
    EXPECT_EQ(paragraph, 2);
    // The paragraph is stored as "See here.", without brackets and target: the link starts after
    // "See " at 4 and covers the 4 letters of "here".
    EXPECT_EQ(offset, 4);
    EXPECT_EQ(length, 4);
    EXPECT_STREQ(link.szTargetId, "a");
    char text[255];
    EXPECT_EQ(ReadText(f, text, sizeof text, info, 0, 0, 0), 0);
    EXPECT_STREQ(text, "T: x");
    // The keyword names the identifier "a" in the source; the digest holds the number of the entry
    // that has it, heading 1.
    const int target = info->piin[0].iTargetHeading;
    EXPECT_EQ(target, 1);
    FreeDigest(info);
    std::fclose(f);
}

}   // namespace
