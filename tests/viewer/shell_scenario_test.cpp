// The shell through the built program: the command line, start-up without and with a
// digest, the error panel, exhausted memory and the beep setting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "VWRHEADR.h"
#include "digestwriter.h"
#include "scenario.h"

namespace {

using scenario::Options;
using scenario::TempDir;

const char szFormatMessage1[] = "The digest is not in the correct format for this ";
const char szFormatMessage2[] = "version of Tarvo.";

tvd::Digest OneHeadingDigest() {
    tvd::Digest d;
    d.header = {"One heading"};
    d.entries.push_back(tvd::Title("Short"));
    d.entries.push_back(tvd::Heading(0, "Only heading", "only", 0));
    return d;
}

// Two names: the first is opened (the second waits in File > Open). An unknown option among
// names is refused with its own message before the terminal is touched, wherever it stands.
TEST(CommandLine, TwoNamesOpenTheFirstAndAnUnknownOptionKeepsItsMessage) {
    TempDir dir;
    tvd::Digest a = OneHeadingDigest(), b = OneHeadingDigest();
    a.entries[0] = tvd::Title("First named");
    b.entries[0] = tvd::Title("Second named");
    ASSERT_TRUE(tvd::WriteDigestFile(a, dir.File("a.tvd")));
    ASSERT_TRUE(tvd::WriteDigestFile(b, dir.File("b.tvd")));
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"a.tvd", "b.tvd"}, {"a.tvd", "--", "b.tvd"}}) {
        Options opt;
        opt.strDir = dir.Path();
        opt.args = args;
        auto r = scenario::Run("screen\nAlt-X\n", opt);
        EXPECT_EQ(r.iExit, 0) << r.strErr;
        ASSERT_GE(r.screens.size(), 1u);
        EXPECT_NE(r.screens[0].FindRow("CONTENTS - First named"), -1) << r.screens[0].Dump();
    }
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"a.tvd", "b.tvd", "-x"}, {"a.tvd", "-x", "b.tvd"}}) {
        auto r = scenario::RunProgram(TARVO_BIN, args, dir.Path());
        EXPECT_EQ(r.iExit, 1);
        EXPECT_EQ(r.strErr, "tarvo: unknown option -x; try --help\n");
        EXPECT_EQ(r.strOut, "");   // no screen set-up, no escape sequences
    }
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
    TempDir dir;
    auto help = scenario::RunProgram(TARVO_BIN, {"--help"}, dir.Path());
    EXPECT_EQ(help.iExit, 0);
    EXPECT_NE(help.strOut.find("--keys FILE"), std::string::npos);
    auto version = scenario::RunProgram(TARVO_BIN, {"--version"}, dir.Path());
    EXPECT_EQ(version.iExit, 0);
    EXPECT_EQ(version.strOut.rfind("tarvo ", 0), 0u);
}

TEST(CommandLine, UnknownKeyInScriptIsRefusedWithItsLine) {
    TempDir dir;
    Options opt;
    opt.strDir = dir.Path();
    auto r = scenario::Run("Down\nNoSuchKey\n", opt);
    EXPECT_EQ(r.iExit, 1);
    EXPECT_NE(r.strErr.find(":2"), std::string::npos) << r.strErr;
}

const char szNoDigestHint[] = "No digest open: Alt+F O to open one, F1 for help";

TEST(StartUp, WithoutDigestShowsTheEmptyFrameAndAHint) {
    TempDir dir;
    Options opt;
    opt.strDir = dir.Path();
    auto r = scenario::Run("screen\nAlt-X\n", opt);
    EXPECT_EQ(r.iExit, 0);
    ASSERT_FALSE(r.screens.empty());
    const auto &s = r.screens[0];
    EXPECT_EQ(s.Text(35, 0, 9), "[ TARVO ]");
    EXPECT_EQ(s.Text(1, 2, 78), std::string(78, ' '));   // empty title line
    // The status line says how to open a digest and how to get help, centred.
    EXPECT_EQ(s.Text(1, 23, 78), std::string(15, ' ') + szNoDigestHint + std::string(15, ' '));
    EXPECT_EQ(s.Attr(20, 23), s.Attr(1, 23));   // in the status line's colour
    for (int y = 3; y < 23; y++) EXPECT_EQ(s.Text(2, y, 76), std::string(76, ' ')) << y;
    EXPECT_EQ(s.Attr(1, 2), 0x70);   // the title line in the Title colour
}

TEST(StartUp, DefaultDigestIsFoundWhateverItsCase) {
    TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(OneHeadingDigest(), dir.File("TARVO.TVD")));
    Options opt;
    opt.strDir = dir.Path();
    auto r = scenario::Run("screen\nAlt-X\n", opt);
    ASSERT_FALSE(r.screens.empty());
    EXPECT_EQ(r.screens[0].Text(1, 2, 16), "CONTENTS - Short");
    EXPECT_EQ(r.screens[0].Text(2, 3, 14), "  Only heading");
    EXPECT_EQ(r.screens[0].Text(1, 23, 78),
              " Alt-X to Exit       +/- to Expand/Collapse Headings      Enter to Open Text  ");
}

TEST(StartUp, MissingDigestShowsTheSystemTextAndGoesOnWithoutDigest) {
    TempDir dir;
    Options opt;
    opt.strDir = dir.Path();
    opt.args = {"nosuch.tvd"};
    auto r = scenario::Run("screen\nEsc\nscreen\nAlt-X\n", opt);
    EXPECT_EQ(r.iExit, 0);
    ASSERT_GE(r.screens.size(), 2u);
    const auto &panel = r.screens[0];
    EXPECT_EQ(panel.Text(32, 5, 15), "[ TARVO Error ]");
    EXPECT_EQ(panel.Text(13, 7, 54), "Tarvo can not open the digest file nosuch.tvd: No     ");
    EXPECT_EQ(panel.Text(13, 8, 23), "such file or directory.");
    EXPECT_EQ(panel.cBeeps, 1u);
    // Closed with Esc: the screen under the panel is back, with no digest loaded.
    EXPECT_FALSE(r.screens[1].Contains("TARVO Error"));
    EXPECT_EQ(r.screens[1].Text(1, 2, 78), std::string(78, ' '));
}

TEST(StartUp, WrongFormatMessageIsWrappedOnTwoLines) {
    TempDir dir;
    tvd::Digest d = OneHeadingDigest();
    d.versionMajor = 2;
    ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File("old.tvd")));
    Options opt;
    opt.strDir = dir.Path();
    opt.args = {"old.tvd"};
    auto r = scenario::Run("screen\nEnter\nAlt-X\n", opt);
    ASSERT_FALSE(r.screens.empty());
    EXPECT_EQ(r.screens[0].Text(13, 7, 49), szFormatMessage1);
    EXPECT_EQ(r.screens[0].Text(13, 8, 17), szFormatMessage2);
    EXPECT_EQ(r.screens[0].Text(13, 9, 54), std::string(54, ' '));
}

TEST(ErrorPanel, ClosesOnEachClosingKeyAndOnCancel) {
    // The panel waits; every other key is dropped.
    for (const char *pszKey : {"Enter", "Esc", "F3", "KP-Enter", "rclick 40 12", "click 15 15"}) {
        TempDir dir;
        Options opt;
        opt.strDir = dir.Path();
        opt.args = {"nosuch.tvd"};
        auto r =
            scenario::Run(std::string("Down\n\"x\"\nscreen\n") + pszKey + "\nscreen\nAlt-X\n", opt);
        ASSERT_GE(r.screens.size(), 2u) << pszKey;
        EXPECT_TRUE(r.screens[0].Contains("TARVO Error")) << pszKey;
        EXPECT_FALSE(r.screens[1].Contains("TARVO Error")) << pszKey;
        EXPECT_EQ(r.iExit, 0) << pszKey;
    }
}

TEST(Sound, BeepIsSilentWithSoundOff) {
    TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(OneHeadingDigest(), dir.File("one.tvd")));
    Options opt;
    opt.strDir = dir.Path();
    opt.args = {"one.tvd"};
    // Up on the first line beeps; then Options > Sound off, and Up again is silent.
    auto r = scenario::Run("Up\nscreen\nAlt-O\n\"s\"\nUp\nUp\nscreen\n", opt);
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_EQ(r.screens[0].cBeeps, 1u);
    EXPECT_EQ(r.screens[1].cBeeps, 1u);
}

TEST(Memory, TooLittleAtStartEndsBeforeTheScreen) {
    TempDir dir;
    auto r = scenario::RunProgram(TARVO_BIN, {}, dir.Path(), {{"TARVO_MEMLIMIT", "100000"}});
    EXPECT_EQ(r.iExit, 1);
    EXPECT_EQ(r.strErr, "TARVO requires more memory than you have available\n");
    EXPECT_EQ(r.strOut, "");
}

TEST(Memory, ExhaustedLaterShowsThePanelAndEndsWithOne) {
    // A digest whose tables outgrow the budget once the screen is up.
    TempDir dir;
    tvd::Digest d = OneHeadingDigest();
    for (int i = 0; i < 20000; i++) d.entries.push_back(tvd::Heading(1, "h", "", 0));
    ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File("big.tvd")));
    Options opt;
    opt.strDir = dir.Path();
    opt.args = {"big.tvd"};
    opt.env = {{"TARVO_MEMLIMIT", "400000"}};
    auto r = scenario::Run("screen\nEnter\n", opt);
    EXPECT_EQ(r.iExit, 1);
    ASSERT_FALSE(r.screens.empty());
    // 54 characters ending in a full stop: broken at the last blank.
    EXPECT_EQ(r.screens[0].Text(13, 7, 45), "TARVO is unable to allocate enough memory to ");
    EXPECT_EQ(r.screens[0].Text(13, 8, 9), "continue.");
}

}   // namespace

namespace {

TEST(StartUp, LongNameIsTakenUnchangedAndAnEmptyNameOpensNothing) {
    TempDir dir;
    // A relative path of more than 260 characters, through nested directories.
    std::string path;
    for (int i = 0; i < 6; i++) {
        path += std::string(50, (char)('a' + i)) + "/";
        std::filesystem::create_directory(dir.File(path));
    }
    path += "deep.tvd";
    ASSERT_GT(path.size(), 260u);
    ASSERT_TRUE(tvd::WriteDigestFile(OneHeadingDigest(), dir.File(path)));
    Options opt;
    opt.strDir = dir.Path();
    opt.args = {path};
    auto r = scenario::Run("screen\nAlt-X\n", opt);
    ASSERT_FALSE(r.screens.empty());
    EXPECT_EQ(r.screens[0].Text(1, 2, 16), "CONTENTS - Short");

    opt.args = {""};
    auto empty = scenario::Run("screen\nEsc\nscreen\nAlt-X\n", opt);
    EXPECT_EQ(empty.iExit, 0);
    ASSERT_GE(empty.screens.size(), 2u);
    EXPECT_EQ(empty.screens[0].Text(13, 7, 37), "Tarvo can not open the digest file : ");
    EXPECT_EQ(empty.screens[1].Text(1, 2, 78), std::string(78, ' '));
}

}   // namespace

namespace {

// A damaged heading record: the digest opens with the damage message (not the format
// message), once, and the heading is named as damaged in the contents and in the title line
// of its text, whose paragraph still shows.
TEST(DamagedDigest, SaysWhatIsDamagedOnceAndKeepsTheDigestOpen) {
    TempDir dir;
    tvd::Digest d;
    d.header = {"Damaged"};
    d.entries = {tvd::Title("Hurt"), tvd::Heading(0, "Whole heading", "whole", HDFLAG_TEXT),
                 tvd::Paragraph("first text"), tvd::Heading(0, "Lost heading", "lost", HDFLAG_TEXT),
                 tvd::Paragraph("second text")};
    tvd::DigestLayout lay;
    std::string bytes = tvd::WriteDigest(d, &lay);
    // Entry 3's record position (bytes 6..9 of its 12) points before the text area.
    for (size_t k = 0; k < 4; k++) bytes[lay.entryTable + 12 * 3 + 6 + k] = '\xFF';
    {
        std::ofstream out(dir.File("hurt.tvd"), std::ios::binary);
        out << bytes;
    }
    Options opt;
    opt.strDir = dir.Path();
    opt.args = {"hurt.tvd"};
    auto r = scenario::Run("screen\nEnter\nscreen\nDown\nEnter\nscreen\nEsc\nscreen\nAlt-X\n", opt);
    ASSERT_GE(r.screens.size(), 4u);
    const std::string all = r.screens[0].Dump();
    EXPECT_NE(all.find("Part of this digest is damaged: some texts can not be"), std::string::npos)
        << all;
    EXPECT_EQ(all.find("not in the correct format"), std::string::npos) << all;
    EXPECT_TRUE(r.screens[1].Contains("  Whole heading")) << r.screens[1].Dump();
    EXPECT_TRUE(r.screens[1].Contains("  (damaged heading)")) << r.screens[1].Dump();
    EXPECT_TRUE(r.screens[2].Contains("(damaged heading)")) << r.screens[2].Dump();
    EXPECT_TRUE(r.screens[2].Contains("second text")) << r.screens[2].Dump();
    EXPECT_FALSE(r.screens[3].Contains("TARVO Error")) << "once per digest";
    EXPECT_EQ(r.screens[0].cBeeps, 1u);
}

}   // namespace
