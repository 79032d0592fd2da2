// The print job (pages, headers, form feeds, line forms), the port-or-file rule and the
// destinations of the ports.
#include "VWRPRINT.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "VWR.h"
#include "VWRCOLOR.h"
#include "dialogs_fixture.h"
#include "toolkit.h"

namespace {

std::string Job(const std::vector<std::string> &lines, int32_t lpp, int16_t fFF,
                const char *pszTitle = "My Title", int *piErr = nullptr) {
    std::vector<const char *> ptrs;
    for (const auto &s : lines) ptrs.push_back(s.c_str());
    FILE *pf = tmpfile();
    EXPECT_NE(pf, nullptr);
    int iErr = WritePrintJob(pf, ptrs.data(), (int16_t)ptrs.size(), lpp, fFF, pszTitle, 0);
    if (piErr) *piErr = iErr;
    EXPECT_EQ(iErr, 0);
    rewind(pf);
    std::string out;
    for (int ch; (ch = getc(pf)) != EOF;) out.push_back((char)ch);
    fclose(pf);
    return out;
}

std::vector<std::string> Numbered(int c) {
    std::vector<std::string> v;
    for (int i = 1; i <= c; i++) v.push_back("line " + std::to_string(i));
    return v;
}

// The output cut at its form feeds, each page split into its lines.
std::vector<std::vector<std::string>> Pages(const std::string &out) {
    std::vector<std::vector<std::string>> pages;
    size_t iStart = 0;
    for (;;) {
        size_t iFF = out.find('\f', iStart);
        std::string page =
            out.substr(iStart, iFF == std::string::npos ? std::string::npos : iFF - iStart);
        std::vector<std::string> lines;
        size_t i = 0;
        while (i < page.size()) {
            size_t j = page.find('\n', i);
            if (j == std::string::npos) {
                lines.push_back(page.substr(i));
                break;
            }
            lines.push_back(page.substr(i, j - i));
            i = j + 1;
        }
        pages.push_back(lines);
        if (iFF == std::string::npos) break;
        iStart = iFF + 1;
    }
    return pages;
}

// The lines of a page as printed: 3 empty lines, the title, 2 notices, 2 empty lines, then
// the given body lines.
void ExpectPage(const std::vector<std::string> &page, const std::string &title, int iFirst,
                int iLast) {
    ASSERT_EQ(page.size(), (size_t)(8 + iLast - iFirst + 1)) << "page from line " << iFirst;
    EXPECT_EQ(page[0], "");
    EXPECT_EQ(page[1], "");
    EXPECT_EQ(page[2], "");
    EXPECT_EQ(page[3], title);
    EXPECT_FALSE(page[4].empty());
    EXPECT_FALSE(page[5].empty());
    EXPECT_EQ(page[6], "");
    EXPECT_EQ(page[7], "");
    for (int i = iFirst; i <= iLast; i++)
        EXPECT_EQ(page[8 + i - iFirst], "line " + std::to_string(i));
}

TEST(WritePrintJob, HundredTwentyLinesOnPagesOfFiftyNine) {
    for (int16_t fFF : {0, 1}) {
        std::string out = Job(Numbered(120), 59, fFF);
        auto pages = Pages(out);
        // Form feeds come before the second and third headers, and after the last line
        // only with the option.
        ASSERT_EQ(pages.size(), fFF ? 4u : 3u);
        ExpectPage(pages[0], "My Title", 1, 51);
        ExpectPage(pages[1], "My Title", 52, 102);
        ExpectPage(pages[2], "My Title", 103, 120);
        if (fFF) {
            EXPECT_EQ(out.back(), '\f');
            EXPECT_TRUE(pages[3].empty());
        } else {
            EXPECT_EQ(out.substr(out.size() - 9), "line 120\n");
        }
    }
}

TEST(WritePrintJob, PageLengths) {
    struct Case {
        int32_t lpp;
        int cLines;
        std::vector<std::pair<int, int>> pages;
    } cases[] = {
        {59, 51, {{1, 51}}},
        {59, 52, {{1, 51}, {52, 52}}},
        {10, 5, {{1, 2}, {3, 4}, {5, 5}}},
        // Eight or fewer lines per page: one printed line on each page.
        {8, 3, {{1, 1}, {2, 2}, {3, 3}}},
        {0, 2, {{1, 1}, {2, 2}}},
        {-5, 2, {{1, 1}, {2, 2}}},
        // Only the low 16 bits of the page length count.
        {65536 + 10, 5, {{1, 2}, {3, 4}, {5, 5}}},
        // A page length above the first page's starting count still opens the first page.
        {1000, 3, {{1, 3}}},
    };
    for (const Case &c : cases) {
        auto pages = Pages(Job(Numbered(c.cLines), c.lpp, 0));
        ASSERT_EQ(pages.size(), c.pages.size()) << "lpp " << c.lpp;
        for (size_t i = 0; i < pages.size(); i++)
            ExpectPage(pages[i], "My Title", c.pages[i].first, c.pages[i].second);
    }
}

TEST(WritePrintJob, TitleFallsBackToCorvaneDigest) {
    for (const char *pszTitle : {(const char *)"", (const char *)nullptr}) {
        auto pages = Pages(Job({"x"}, 59, 0, pszTitle));
        ASSERT_GE(pages[0].size(), 4u);
        EXPECT_EQ(pages[0][3], "Corvane Digest");
    }
}

TEST(WritePrintJob, LineForms) {
    const std::string s300(300, 'z');
    struct Case {
        const char *label;
        std::string in, out;
    } cases[] = {
        {"collapsed", " \x1F Chapter", " + Chapter"},
        {"expanded", " \x1E Chapter", " - Chapter"},
        // Only the first of each triangle is turned.
        {"twice", "\x1F\x1F\x1E\x1E", "+\x1F-\x1E"},
        {"text", " A body line", " A body line"},
        {"cut", s300, s300.substr(0, 249)},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        auto pages = Pages(Job({c.in}, 59, 0));
        ASSERT_EQ(pages[0].size(), 9u) << c.label;
        EXPECT_EQ(pages[0][8], c.out) << c.label;
    }
}

// A text's preformatted line wider than the paper goes on in further lines that the mark
// opens, and each piece counts as a line of its page; the contents' lines are cut as before.
TEST(WritePrintJob, AWideTextLineIsPrintedInMarkedPiecesThatFillThePages) {
    const std::string yy(60, 'y'), ww(200, 'w');
    const std::string wide = " " + yy + " " + std::string(46, 'z'), widest = " " + ww;
    const char *lines[] = {" first", wide.c_str(), widest.c_str()};
    for (int16_t fUtf8 : {0, 1}) {
        SCOPED_TRACE(fUtf8 ? "UTF-8" : "code page 437");
        const std::string mark = fUtf8 ? "\u00BB" : "\xAF";
        FILE *pf = tmpfile();
        ASSERT_NE(pf, nullptr);
        // Ten lines a page: eight of the header, two printed.
        ASSERT_EQ(WritePrintJob(pf, lines, 3, 10, 0, "T", fUtf8, 1), 0);
        rewind(pf);
        std::string out;
        for (int ch; (ch = getc(pf)) != EOF;) out.push_back((char)ch);
        fclose(pf);
        auto pages = Pages(out);
        ASSERT_EQ(pages.size(), 3u) << out;
        std::vector<std::string> printed;
        for (const auto &page : pages)
            for (size_t i = 8; i < page.size(); i++) printed.push_back(page[i]);
        EXPECT_EQ(printed, (std::vector<std::string>{
                               " first", " " + yy, " " + mark + " " + std::string(46, 'z'),
                               " " + ww.substr(0, 75), " " + mark + " " + ww.substr(75, 73),
                               " " + mark + " " + ww.substr(148)}));
    }
    // Without the wrapping (the contents), a line is cut at 249 characters as it always was.
    auto pages = Pages(Job({widest + widest}, 59, 0));
    ASSERT_EQ(pages[0].size(), 9u);
    EXPECT_EQ(pages[0][8], (widest + widest).substr(0, 249));
}

TEST(WritePrintJob, FullDeviceReportsTheFailure) {
    if (!dialogs::HaveFullDevice()) GTEST_SKIP() << "no /dev/full device";
    FILE *pf = fopen("/dev/full", "w");
    ASSERT_NE(pf, nullptr);
    std::vector<std::string> lines = Numbered(10);
    std::vector<const char *> ptrs;
    for (const auto &s : lines) ptrs.push_back(s.c_str());
    EXPECT_EQ(WritePrintJob(pf, ptrs.data(), (int16_t)ptrs.size(), 59, 0, "T", 0), ENOSPC);
    fclose(pf);
}

TEST(ClassifyPrinterDevice, PortsAndFiles) {
    struct Case {
        const char *name;
        int16_t kind;
    } cases[] = {{"LPT1", PRTDEV_PORT0},    {"lpt1", PRTDEV_PORT0},    {"Prn", PRTDEV_PORT0},
                 {"PRN", PRTDEV_PORT0},     {"LPT2", PRTDEV_PORT1},    {"lPt2", PRTDEV_PORT1},
                 {"LPT3", PRTDEV_FILE},     {"COM1", PRTDEV_FILE},     {"C:\\LPT1", PRTDEV_FILE},
                 {"out/LPT1", PRTDEV_FILE}, {"LPT1.txt", PRTDEV_FILE}, {"", PRTDEV_FILE}};
    for (const Case &c : cases) EXPECT_EQ(ClassifyPrinterDevice(c.name), c.kind) << c.name;
}

// The environment of the port destinations, put back after each test. PATH is narrowed to
// a directory of the test's own, so that the system's lp does not decide the outcome.
class PortDestinationTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *psz : kVars) {
            const char *pszOld = getenv(psz);
            saved_.push_back(pszOld ? std::make_pair(true, std::string(pszOld))
                                    : std::make_pair(false, std::string()));
            unsetenv(psz);
        }
        std::string tmpl = ::testing::TempDir() + "prtXXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        bin_ = buf.data();
        setenv("PATH", bin_.c_str(), 1);
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(kVars); i++) {
            if (saved_[i].first)
                setenv(kVars[i], saved_[i].second.c_str(), 1);
            else
                unsetenv(kVars[i]);
        }
        std::string cmd = "rm -rf '" + bin_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    void Program(const std::string &name) {
        std::string path = bin_ + "/" + name;
        std::ofstream(path) << "#!/bin/sh\ncat >/dev/null\n";
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }
    static constexpr const char *kVars[] = {"TARVO_PRN", "TARVO_LPT1", "TARVO_LPT2", "PATH"};
    std::vector<std::pair<bool, std::string>> saved_;
    std::string bin_;
};

TEST_F(PortDestinationTest, NoSettingAndNoLpMeansNotReady) {
    PRTDEST dest;
    for (const char *psz : {"PRN", "LPT1", "LPT2"})
        EXPECT_EQ(FindPortDestination(psz, &dest), PRTDEST_NONE) << psz;
}

TEST_F(PortDestinationTest, LpIsTheDefaultOfTheFirstPortOnly) {
    Program("lp");
    PRTDEST dest;
    for (const char *psz : {"PRN", "lpt1"}) {
        EXPECT_EQ(FindPortDestination(psz, &dest), PRTDEST_COMMAND) << psz;
        EXPECT_STREQ(dest.szTarget, "lp");
    }
    EXPECT_EQ(FindPortDestination("LPT2", &dest), PRTDEST_NONE);
}

TEST_F(PortDestinationTest, SettingsFromTheEnvironment) {
    Program("myprint");
    std::string exe = bin_ + "/myprint";
    struct Case {
        const char *var, *value, *device;
        int16_t kind;
        const char *target;
    } cases[] = {
        {"TARVO_LPT1", "myprint -d office", "LPT1", PRTDEST_COMMAND, "myprint -d office"},
        {"TARVO_LPT1", "  myprint", "LPT1", PRTDEST_COMMAND, "myprint"},
        {"TARVO_LPT1", "nosuchprogram -x", "LPT1", PRTDEST_NONE, ""},
        {"TARVO_LPT2", "/dev/null", "LPT2", PRTDEST_DEVICE, "/dev/null"},
        {"TARVO_LPT2", "/nonexistent/lp0", "LPT2", PRTDEST_NONE, ""},
        // A path to a program runs it; its file is never written over.
        {"TARVO_LPT2", exe.c_str(), "LPT2", PRTDEST_COMMAND, exe.c_str()},
        {"TARVO_PRN", "/dev/null", "prn", PRTDEST_DEVICE, "/dev/null"},
        // PRN without a setting of its own prints where LPT1 does.
        {"TARVO_LPT1", "/dev/null", "PRN", PRTDEST_DEVICE, "/dev/null"},
        // A name that is not a port has no destination.
        {"TARVO_LPT1", "/dev/null", "LPT3", PRTDEST_NONE, ""},
    };
    for (const Case &c : cases) {
        for (const char *psz : {"TARVO_PRN", "TARVO_LPT1", "TARVO_LPT2"}) unsetenv(psz);
        setenv(c.var, c.value, 1);
        PRTDEST dest;
        EXPECT_EQ(FindPortDestination(c.device, &dest), c.kind) << c.var << "=" << c.value;
        EXPECT_STREQ(dest.szTarget, c.target) << c.var << "=" << c.value;
    }
}

// A setting whose program or file is not there is told apart from a printer that is not
// ready: the destination is none, with the setting as the command not found.
TEST_F(PortDestinationTest, ASettingThatNamesNothingIsACommandNotFound) {
    struct Case {
        const char *value;
        const char *notFound;
    } cases[] = {
        {"/nonexistent/cmd", "/nonexistent/cmd"},
        {"nosuchprogram -x", "nosuchprogram -x"},
        {"  nosuchprogram", "nosuchprogram"},
        {"/dev/null/x", "/dev/null/x"},
    };
    for (const Case &c : cases) {
        setenv("TARVO_LPT1", c.value, 1);
        PRTDEST dest;
        EXPECT_EQ(FindPortDestination("LPT1", &dest), PRTDEST_NONE) << c.value;
        EXPECT_STREQ(dest.szNotFound, c.notFound) << c.value;
    }
    // No setting and no lp: only not ready.
    unsetenv("TARVO_LPT1");
    PRTDEST dest;
    EXPECT_EQ(FindPortDestination("LPT1", &dest), PRTDEST_NONE);
    EXPECT_STREQ(dest.szNotFound, "");
}

TEST(PrintSettings, StartValues) {
    VWRCTX ctx;
    VwrContextInit(&ctx);
    EXPECT_STREQ(ctx.szPrinterDevice, "LPT1");
    EXPECT_EQ(ctx.lLinesPerPage, 59);
    EXPECT_STREQ(ctx.szFormFeedOption, "N");
}

// ---------------------------------------------------------------------------------------------
// The Print dialog in the running program (File > Print, on the contents screen).

using dialogs::InDir;
using dialogs::SmallDigest;
using dialogs::WriteDigest;

const char kPrint[] = "Alt-F\n\"P\"\n";

// The environment of a run: no port settings of the user's, and a PATH without lp.
std::vector<std::pair<std::string, std::string>> PortEnv(
    std::vector<std::pair<std::string, std::string>> extra = {}) {
    std::vector<std::pair<std::string, std::string>> env = {
        {"TARVO_PRN", ""}, {"TARVO_LPT1", ""}, {"TARVO_LPT2", ""}, {"PATH", "/nonexistent"}};
    for (auto &kv : extra) {
        for (auto &e : env)
            if (e.first == kv.first) e.second = kv.second;
        if (kv.first.rfind("TARVO_", 0) != 0 && kv.first != "PATH") env.push_back(kv);
    }
    return env;
}

// What the contents screen of SmallDigest prints, header included.
std::string ExpectedContents(const std::string &title = "My Title") {
    return "\n\n\n" + title + "\n";
}

TEST(PrintLines, DialogShowsTheSettingsOfTheRun) {
    scenario::TempDir dir;
    WriteDigest(dir, "P.TVD", SmallDigest("Print"));
    // Print once to a file with other settings, then open the dialog again.
    auto r = scenario::Run(std::string(kPrint) +
                               "screen\n\"out.txt\"\nTab\n\"20\"\nTab\n\"y\"\nKP-Enter\n" + kPrint +
                               "screen\nEsc\nAlt-X\n",
                           InDir(dir.Path(), PortEnv(), {"P.TVD"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 2u);
    const scenario::Screen &first = r.screens[0];
    EXPECT_TRUE(first.Contains("Specify printer device, or to copy the text to")) << first.Dump();
    EXPECT_TRUE(first.Contains("(PRN, LPT1, LPT2, or a filename)"));
    EXPECT_EQ(first.Text(34, 9, 4), "LPT1");
    EXPECT_EQ(first.Text(52, 12, 2), "59");
    EXPECT_EQ(first.Text(55, 14, 1), "N");
    const scenario::Screen &second = r.screens[1];
    EXPECT_EQ(second.Text(34, 9, 7), "out.txt") << second.Dump();
    EXPECT_EQ(second.Text(52, 12, 2), "20");
    EXPECT_EQ(second.Text(55, 14, 1), "Y");
    std::string out = scenario::ReadFile(dir.File("out.txt"));
    EXPECT_EQ(out.rfind(ExpectedContents(), 0), 0u) << out;
    EXPECT_NE(out.find("\n+ Chapter One\n"), std::string::npos) << out;   // collapsed
    EXPECT_EQ(out.back(), '\f');
}

// Keys typed while the job runs are read after it as they were typed: the Enter after the
// print's own opens the heading under the bar, whether the job goes to a file or a command.
TEST(PrintLines, EnterTypedAheadOpensTheHeadingAfterThePrint) {
    struct Case {
        const char *what;
        std::string device;
        std::vector<std::pair<std::string, std::string>> env;
        const char *printed;
    } cases[] = {
        {"a file", "o8", {}, "o8"},
        {"a print command", "LPT1", {{"TARVO_LPT1", "/bin/sh -c '/bin/cat > job.txt'"}}, "job.txt"},
    };
    for (const Case &c : cases) {
        scenario::TempDir dir;
        WriteDigest(dir, "P.TVD", SmallDigest("Print"));
        std::string strKeys = "Down\nAlt-F\n\"p\"\n";
        if (c.device != "LPT1") strKeys += "\"" + c.device + "\"\n";
        strKeys += "Tab\n\"8\"\nEnter\nEnter\nscreen\nAlt-X\n";
        auto r = scenario::Run(strKeys, InDir(dir.Path(), PortEnv(c.env), {"P.TVD"}));
        ASSERT_EQ(r.iExit, 0) << c.what << r.strErr;
        ASSERT_FALSE(r.screens.empty()) << c.what;
        const scenario::Screen &s = r.screens[0];
        EXPECT_TRUE(s.Contains("Text of chapter two.")) << c.what << s.Dump();
        EXPECT_FALSE(s.Contains("Tarvo can not print")) << c.what << s.Dump();
        EXPECT_NE(scenario::ReadFile(dir.File(c.printed)).find("Chapter Two"), std::string::npos)
            << c.what;
    }
}

// A character that the lines-per-page or the form-feed field refuses beeps, and is dropped.
TEST(PrintLines, RefusedCharactersInTheNumberFieldsBeep) {
    scenario::TempDir dir;
    WriteDigest(dir, "P.TVD", SmallDigest("Print"));
    struct Case {
        const char *pszTyped;   // into the lines-per-page field
        const char *pszShown;   // that field afterwards
        uint32_t cBeeps;
    } aCases[] = {
        {"4-x", "4   ", 2},     // a minus sign and a letter
        {"12345", "234 ", 1},   // a fifth digit (four are kept; the field scrolls to its cursor)
        {"60", "60  ", 0},
    };
    for (const Case &c : aCases) {
        auto r = scenario::Run(std::string(kPrint) + "Tab\nscreen\n\"" + c.pszTyped +
                                   "\"\nscreen\nTab\n\"q\"\nscreen\nEsc\nAlt-X\n",
                               InDir(dir.Path(), PortEnv(), {"P.TVD"}));
        ASSERT_EQ(r.iExit, 0) << r.strErr;
        ASSERT_GE(r.screens.size(), 3u);
        const uint32_t cStart = r.screens[0].cBeeps;
        EXPECT_EQ(r.screens[1].cBeeps, cStart + c.cBeeps) << c.pszTyped;
        EXPECT_EQ(r.screens[1].Text(52, 12, 4), c.pszShown) << c.pszTyped;
        // The form-feed field takes Y or N only.
        EXPECT_EQ(r.screens[2].cBeeps, cStart + c.cBeeps + 1) << c.pszTyped;
        EXPECT_EQ(r.screens[2].Text(55, 14, 1), "N");
    }
}

TEST(PrintLines, PrintingToAFileReplacesIt) {
    scenario::TempDir dir;
    WriteDigest(dir, "P.TVD", SmallDigest("Print"));
    dir.Write("old.txt", std::string(5000, 'o'));
    auto r = scenario::Run(std::string(kPrint) + "\"old.txt\"\nKP-Enter\nAlt-X\n",
                           InDir(dir.Path(), PortEnv(), {"P.TVD"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    std::string out = scenario::ReadFile(dir.File("old.txt"));
    EXPECT_EQ(out.find('o' + std::string(4, 'o')), std::string::npos) << out;
    EXPECT_EQ(out.rfind(ExpectedContents(), 0), 0u) << out;
    // The contents shown: both chapters, Chapter One collapsed; no form feed with "N".
    EXPECT_NE(out.find("\n+ Chapter One\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Chapter Two\n"), std::string::npos) << out;
    EXPECT_EQ(out.find('\f'), std::string::npos);
    EXPECT_FALSE(r.Last().Contains("Tarvo can not print")) << r.Last().Dump();
}

TEST(PrintLines, PortsAndTheirDestinations) {
    struct Case {
        const char *label;
        std::string device;
        std::vector<std::pair<std::string, std::string>> env;
        std::string message;   // shown in the error panel; empty: none
        std::string outFile;   // written by the job; empty: nothing to check
    } cases[] = {
        {"lpt2_no_destination", "LPT2", {}, "The printer is not ready.", ""},
        {"lpt1_no_lp", "lpt1", {}, "The printer is not ready.", ""},
        {"prn_no_lp", "Prn", {}, "The printer is not ready.", ""},
        {"lpt2_device", "LPT2", {{"TARVO_LPT2", "@/dev.out"}}, "", "dev.out"},
        {"full_device",
         "LPT2",
         {{"TARVO_LPT2", "/dev/full"}},
         "Tarvo can not print to LPT2: No space left on device.",
         ""},
        // A print command gets the job on its standard input, without a shell.
        {"command", "LPT1", {{"TARVO_LPT1", "/usr/bin/tee @/cmd.out"}}, "", "cmd.out"},
        {"prn_uses_lpt1", "PRN", {{"TARVO_LPT1", "/usr/bin/tee @/cmd.out"}}, "", "cmd.out"},
        {"command_fails",
         "LPT1",
         {{"TARVO_LPT1", "/bin/false"}},
         "Tarvo can not print to LPT1: the print command ended with status 1.",
         ""},
        // LPT3 and COM1 are files like any other name.
        {"lpt3_is_a_file", "LPT3", {}, "", "LPT3"},
        {"com1_is_a_file", "COM1", {}, "", "COM1"},
        {"path", "sub\\\\x.txt", {}, "", "sub/x.txt"},
        // An output that cannot be opened prints nothing and says why.
        {"missing_directory",
         "nosuchdir/x.txt",
         {},
         "Tarvo can not print to nosuchdir/x.txt: No such file or directory.",
         ""},
        {"directory", "sub", {}, "Tarvo can not print to sub: Is a directory.", ""},
        {"drive_letter",
         "C:x.txt",
         {},
         "Tarvo can not print to C:x.txt: No such file or directory.",
         ""},
        {"tilde_only_at_the_start",
         "nosuch~/x.txt",
         {},
         "Tarvo can not print to nosuch~/x.txt: No such file or directory.",
         ""},
        // A setting that names no program or file says so.
        {"command_not_found",
         "LPT1",
         {{"TARVO_LPT1", "/nonexistent/cmd"}},
         "The print command was not found: /nonexistent/cmd.",
         ""},
        {"command_not_on_the_path",
         "LPT2",
         {{"TARVO_LPT2", "nosuchprogram -x"}},
         "The print command was not found: nosuchprogram -x.",
         ""},
        {"read_only", "ro.txt", {}, "Tarvo can not print to ro.txt: Permission denied.", ""},
        // A failed command is reported by its status, however far it read.
        {"command_fails_unread",
         "LPT1",
         {{"TARVO_LPT1", "/bin/sh -c 'exit 3'"}},
         "Tarvo can not print to LPT1: the print command ended with status 3.",
         ""},
        // Words as a shell splits them: a quoted blank stays in its word.
        {"quoted_argument", "LPT1", {{"TARVO_LPT1", "/usr/bin/tee '@/a b.out'"}}, "", "a b.out"},
        {"escaped_blank", "LPT1", {{"TARVO_LPT1", "/usr/bin/tee @/c\\ d.out"}}, "", "c d.out"},
        // Esc while a command runs ends it.
        {"cancelled", "LPT1", {{"TARVO_LPT1", "/bin/sleep 1000"}}, "Printing cancelled.", ""},
    };
    for (Case &c : cases) {
        bool fNeedsFull = false;
        for (const auto &kv : c.env) fNeedsFull |= kv.second == "/dev/full";
        if (fNeedsFull && !dialogs::HaveFullDevice()) continue;   // no such device here
        scenario::TempDir dir;
        WriteDigest(dir, "P.TVD", SmallDigest("Print"));
        ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
        dir.Write("dev.out", "");   // a device destination must exist
        for (auto &kv : c.env) {
            size_t i = kv.second.find('@');
            if (i != std::string::npos) kv.second.replace(i, 1, dir.Path());
        }
        dir.Write("ro.txt", "keep");
        ASSERT_EQ(chmod(dir.File("ro.txt").c_str(), 0444), 0);
        std::string strCancel = std::string(c.label) == "cancelled" ? "Esc\n" : "";
        auto r = scenario::Run(std::string(kPrint) + "\"" + c.device + "\"\nKP-Enter\n" +
                                   strCancel + "screen\nEsc\nscreen\nAlt-X\n",
                               InDir(dir.Path(), PortEnv(c.env), {"P.TVD"}));
        ASSERT_EQ(r.iExit, 0) << c.label << r.strErr;
        ASSERT_GE(r.screens.size(), 2u);
        const scenario::Screen &s = r.screens[0];
        if (c.message.empty()) {
            EXPECT_FALSE(s.Contains("[ TARVO Error ]")) << c.label << "\n" << s.Dump();
        } else {
            EXPECT_TRUE(dialogs::ShowsError(s, c.message)) << c.label;
            EXPECT_GE(s.cBeeps, 1u);
        }
        if (!c.outFile.empty()) {
            std::string out = scenario::ReadFile(dir.File(c.outFile));
            EXPECT_EQ(out.rfind(ExpectedContents(), 0), 0u) << c.label << ": " << out;
            EXPECT_NE(out.find("Chapter Two\n"), std::string::npos) << c.label;
        }
        EXPECT_FALSE(r.screens[1].Contains("Printer device:")) << c.label;
        EXPECT_EQ(scenario::ReadFile(dir.File("ro.txt")), "keep") << c.label;
    }
}

TEST(PrintLines, CancelPrintsNothing) {
    scenario::TempDir dir;
    WriteDigest(dir, "P.TVD", SmallDigest("Print"));
    auto r =
        scenario::Run(std::string(kPrint) + "\"out.txt\"\nEsc\n" + kPrint + "screen\nEsc\nAlt-X\n",
                      InDir(dir.Path(), PortEnv(), {"P.TVD"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    struct stat st;
    EXPECT_NE(stat(dir.File("out.txt").c_str(), &st), 0);
    // Cancelling keeps the settings as they were.
    EXPECT_EQ(r.screens[0].Text(34, 9, 5), "LPT1 ") << r.screens[0].Dump();
}

// The "Printing..." box while a job runs. The job goes to a named pipe (LPT2's device), which
// a second thread of the viewer's process opens: once the first byte arrives the box has been
// drawn, and the job cannot end before the thread drains the pipe, because it is far larger
// than the pipe holds. The thread writes down the box as the screen buffer holds it (the
// frame's top-left corner and the middle line: glyph byte and attribute), then drains.
void RecordPrintingBox(const std::string &fifo, const std::string &result) {
    int fd = open(fifo.c_str(), O_RDONLY);
    if (fd < 0) return;
    fcntl(fd, F_SETPIPE_SZ, 4096);
    char ch;
    if (read(fd, &ch, 1) == 1) {
        std::ofstream out(result);
        uint8_t a = 0;
        uint8_t chCorner = RHPreadcell(21, 7, &a);
        out << (int)chCorner << " " << (int)a;
        std::string text;
        for (int16_t x = 36; x < 47; x++) text += (char)RHPreadcell(x, 9, &a);
        out << " " << (int)a << "\n" << text << "\n";
    }
    char buf[4096];
    while (read(fd, buf, sizeof buf) > 0) {
    }
    close(fd);
}

[[noreturn]] void PrintWhileRecording(const std::string &dir) {
    if (chdir(dir.c_str()) != 0) _exit(2);
    setenv("TARVO_LPT2", (dir + "/lpt2").c_str(), 1);
    std::thread(RecordPrintingBox, dir + "/lpt2", dir + "/box.txt").detach();
    std::string keys = dir + "/keys", screen = dir + "/screen";
    std::vector<std::string> args = {"tarvo", "--keys", keys, "--screen", screen, "B.TVD"};
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    exit(VwrMain((int)args.size(), argv.data()));
}

TEST(PrintLinesDeathTest, PrintingBoxShowsInTheBordersColour) {
    scenario::TempDir dir;
    tvd::Digest d;
    d.header = {"Many headings"};
    d.entries.push_back(tvd::Title("Many"));
    for (int i = 0; i < 600; i++)
        d.entries.push_back(tvd::Heading(0, "Heading " + std::to_string(i) + std::string(60, 'x'),
                                         "h" + std::to_string(i)));
    WriteDigest(dir, "B.TVD", d);
    ASSERT_EQ(mkfifo(dir.File("lpt2").c_str(), 0600), 0);
    // One printed line per page: every line brings a header with it.
    dir.Write("keys", std::string(kPrint) + "\"LPT2\"\nTab\n\"9\"\nKP-Enter\nAlt-X\n");
    EXPECT_EXIT(PrintWhileRecording(dir.Path()), ::testing::ExitedWithCode(0), "");
    std::ifstream in(dir.File("box.txt"));
    int chCorner = 0, attrFrame = 0, attrText = 0;
    ASSERT_TRUE(in >> chCorner >> attrFrame >> attrText) << "the box was not recorded";
    std::string text;
    in.ignore();
    std::getline(in, text);
    EXPECT_EQ(chCorner, 0xDA);
    EXPECT_EQ(text, "Printing...");
    // A bordered field other than the dialog's own box: the Borders colour, not Dialog boxes.
    VWRCTX ctx;
    VwrContextInit(&ctx);
    ASSERT_NE(RHPcolorattr(GetColor(&ctx, CLR_BORDERS)), RHPcolorattr(GetColor(&ctx, CLR_DIALOGS)));
    EXPECT_EQ(attrFrame, RHPcolorattr(GetColor(&ctx, CLR_BORDERS)));
    EXPECT_EQ(attrText, RHPcolorattr(GetColor(&ctx, CLR_BORDERS)));
}

}   // namespace

namespace {

TEST(SplitPrintCommand, WordsAsAShellSplitsThem) {
    struct Case {
        const char *in;
        std::vector<std::string> words;   // empty: refused
    } cases[] = {
        {"lp -d office", {"lp", "-d", "office"}},
        {"  tee\t'a b'  ", {"tee", "a b"}},
        {"tee \"x \\\"y\\\" \\n\"", {"tee", "x \"y\" \\n"}},
        {"tee a\\ b c", {"tee", "a b", "c"}},
        {"tee ''", {"tee", ""}},
        {"tee $HOME ~ *", {"tee", "$HOME", "~", "*"}},
        {"tee 'open", {}},
        {"tee x\\", {}},
    };
    for (const Case &c : cases) {
        char szWords[260];
        char *apsz[33];
        int16_t n = SplitPrintCommand(c.in, szWords, sizeof szWords, apsz, 32);
        if (c.words.empty()) {
            EXPECT_EQ(n, -1) << c.in;
            continue;
        }
        ASSERT_EQ(n, (int16_t)c.words.size()) << c.in;
        for (size_t i = 0; i < c.words.size(); i++) EXPECT_EQ(apsz[i], c.words[i]) << c.in;
        EXPECT_EQ(apsz[n], nullptr);
    }
}

TEST(WritePrintJob, Utf8PagesShowTheGlyphs) {
    std::vector<const char *> lines = {"\x1F Esc\x1B[2J osc\x9D c1\x9B \x82t\xE9", "\x01\x7F"};
    FILE *pf = tmpfile();
    ASSERT_NE(pf, nullptr);
    ASSERT_EQ(WritePrintJob(pf, lines.data(), 2, 59, 1, "T\x82", 1), 0);
    rewind(pf);
    std::string out;
    for (int ch; (ch = getc(pf)) != EOF;) out.push_back((char)ch);
    fclose(pf);
    // No byte of the digest that a terminal or printer acts on reaches the page.
    EXPECT_EQ(out.find('\x1B'), std::string::npos);
    EXPECT_NE(out.find("\nT\xC3\xA9\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n+ Esc\xE2\x86\x90[2J osc\xC2\xA5 c1\xC2\xA2 \xC3\xA9t\xCE\x98\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\n\xE2\x98\xBA\xE2\x8C\x82\n"), std::string::npos) << out;
    EXPECT_EQ(out.back(), '\f');
}

TEST(PrintLines, NamesLongerThan259AreRefusedWhole) {
    scenario::TempDir dir;
    WriteDigest(dir, "P.TVD", SmallDigest("Print"));
    ASSERT_EQ(mkdir(dir.File("a_rather_long_directory_name_for_printing_tests").c_str(), 0755), 0);
    const std::string longName = "a_rather_long_directory_name_for_printing_tests/output_file.txt";
    const std::string tooLong(260, 'n');
    auto r = scenario::Run(std::string(kPrint) + "\"" + longName + "\"\nKP-Enter\nscreen\n" +
                               kPrint + "End\nBackspace\n" + std::string(20, ' ') + "\"" + tooLong +
                               "\"\nKP-Enter\nscreen\nEsc\nAlt-X\n",
                           InDir(dir.Path(), PortEnv(), {"P.TVD"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    std::string out = scenario::ReadFile(dir.File(longName));
    EXPECT_EQ(out.rfind(ExpectedContents(), 0), 0u) << out;
    struct stat st;
    EXPECT_NE(stat(dir.File("a_rather_long_directory_name_for_").c_str(), &st), 0);
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_FALSE(r.screens[0].Contains("[ TARVO Error ]")) << r.screens[0].Dump();
    EXPECT_TRUE(dialogs::ShowsError(r.screens[1],
                                    "Tarvo can not print to a name longer than 259 characters."))
        << r.screens[1].Dump();
    EXPECT_NE(stat(dir.File(std::string(259, 'n')).c_str(), &st), 0);
}

TEST(PrintLines, FilesThroughARenameLinksToTheirTargetRawOnRequest) {
    scenario::TempDir dir;
    WriteDigest(dir, "P.TVD", SmallDigest("Print"));
    dir.Write("target.txt", "old");
    ASSERT_EQ(chmod(dir.File("target.txt").c_str(), 0640), 0);
    ASSERT_EQ(symlink("target.txt", dir.File("link.txt").c_str()), 0);
    auto r = scenario::Run(std::string(kPrint) + "\"link.txt\"\nKP-Enter\nAlt-X\n",
                           InDir(dir.Path(), PortEnv({{"TARVO_PRINT_RAW", "1"}}), {"P.TVD"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    struct stat st;
    ASSERT_EQ(lstat(dir.File("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(dir.File("target.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    std::string out = scenario::ReadFile(dir.File("target.txt"));
    // Raw: the triangle is the digest's byte turned to '+', nothing in UTF-8.
    EXPECT_NE(out.find("\n+ Chapter One\n"), std::string::npos) << out;
    // No temporary is left beside it.
    DIR *pdir = opendir(dir.Path().c_str());
    ASSERT_NE(pdir, nullptr);
    for (dirent *pde; (pde = readdir(pdir)) != nullptr;)
        EXPECT_EQ(std::string(pde->d_name).find(".txt."), std::string::npos) << pde->d_name;
    closedir(pdir);
}

}   // namespace
