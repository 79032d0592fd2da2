// The parts of Open Digest and File Directory that need no screen: the display lines, the
// description line of a digest, path forms and the change of directory.
#include "vwropen.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs_fixture.h"
#include "digestwriter.h"
#include "memalloc.h"

namespace {

std::string Cwd() {
    char sz[4096];
    return getcwd(sz, sizeof sz) ? sz : "";
}

// A fresh directory for each test, made current; the old one is restored afterwards.
class DirTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = Cwd();
        std::string tmpl = ::testing::TempDir() + "openXXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        ASSERT_EQ(chdir(buf.data()), 0);
        dir_ = Cwd();   // without symbolic links, as getcwd gives it later
    }
    void TearDown() override {
        EXPECT_EQ(chdir(old_.c_str()), 0);
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    static void Digest(const std::string &name, const std::string &firstLine, uint16_t major = 1,
                       uint16_t minor = 0) {
        tvd::Digest d;
        d.header = {firstLine, "second header line"};
        d.versionMajor = major;
        d.versionMinor = minor;
        d.entries = {tvd::Title("T"), tvd::Heading(0, "H", "h")};
        ASSERT_TRUE(tvd::WriteDigestFile(d, name));
    }
    std::string old_, dir_;
};

TEST(BuildOpenLine, PadsNamesToTheLongestPlusThree) {
    struct Case {
        const char *name;
        size_t longest;
        const char *expect;
    } cases[] = {
        {"A.TVD", 12, "A.TVD          First"},
        {"LONGNAME.TVD", 12, "LONGNAME.TVD   First"},
        {"X.TVD", 5, "X.TVD   First"},
    };
    for (const Case &c : cases) {
        char *psz = BuildOpenLine(c.name, c.longest, "First");
        EXPECT_STREQ(psz, c.expect) << c.name;
        MemFree(psz);
    }
}

using DescriptionTest = DirTest;

TEST_F(DescriptionTest, FirstLineOfADigest) {
    struct Case {
        const char *label;
        std::string line;
        std::string expect;
    } cases[] = {
        {"short", "A digest about trees", "A digest about trees"},
        {"198", std::string(198, 'a'), std::string(198, 'a')},
        // At most 199 characters are read and the last one read is dropped.
        {"199", std::string(199, 'b'), std::string(198, 'b')},
        {"250", std::string(250, 'c'), std::string(198, 'c')},
        // A line written with a carriage return before its line feed.
        {"crlf", "Made on DOS\r", "Made on DOS"},
    };
    char sz[CB_DIGEST_HEADER];
    for (const Case &c : cases) {
        Digest("d.tvd", c.line);
        EXPECT_EQ(ReadDigestDescription("d.tvd", sz), 1) << c.label;
        EXPECT_EQ(std::string(sz), c.expect) << c.label;
    }
}

TEST_F(DescriptionTest, FilesThatAreNotDigestsOfASupportedVersion) {
    Digest("old.tvd", "Version 0.3", 0, 3);
    Digest("v2.tvd", "Version 2.0", 2, 0);
    Digest("nofirst.tvd", "");
    std::ofstream("text.tvd") << "just some text\nwithout a form feed line\n";
    std::ofstream("empty.tvd");
    char sz[CB_DIGEST_HEADER];
    EXPECT_EQ(ReadDigestDescription("old.tvd", sz), 1);
    EXPECT_STREQ(sz, "Version 0.3");
    for (const char *name : {"v2.tvd", "nofirst.tvd", "text.tvd", "empty.tvd", "missing.tvd"}) {
        EXPECT_EQ(ReadDigestDescription(name, sz), 0) << name;
        EXPECT_STREQ(sz, "") << name;
    }
}

TEST(AppendPathSeparator, AddsOneUnlessPresent) {
    struct Case {
        const char *in, *out;
    } cases[] = {{"", "/"},
                 {"DIGESTS", "DIGESTS/"},
                 {"DIGESTS/", "DIGESTS/"},
                 {"C:\\DIGESTS\\", "C:\\DIGESTS\\"},
                 {"/", "/"}};
    for (const Case &c : cases) {
        char sz[CB_DRIVE_PATH];
        snprintf(sz, sizeof sz, "%s", c.in);
        EXPECT_EQ(AppendPathSeparator(sz, sizeof sz), 0) << c.in;
        EXPECT_STREQ(sz, c.out) << c.in;
    }
    char szFull[4] = "abc";
    EXPECT_EQ(AppendPathSeparator(szFull, sizeof szFull), 1);
    EXPECT_STREQ(szFull, "abc");
}

TEST(LocalPath, BackslashesBecomeSlashesAndDrivesAreRefused) {
    struct Case {
        const char *in;
        int16_t result;
        const char *out;
    } cases[] = {{"a\\b\\c.txt", 0, "a/b/c.txt"}, {"/tmp/x", 0, "/tmp/x"}, {"C:", 1, ""},
                 {"c:\\out.txt", 1, ""},          {"z:/x", 1, ""},         {"1:/x", 0, "1:/x"}};
    for (const Case &c : cases) {
        char sz[CB_DRIVE_PATH];
        EXPECT_EQ(LocalPath(c.in, sz, sizeof sz), c.result) << c.in;
        EXPECT_STREQ(sz, c.out) << c.in;
    }
    char szSmall[4];
    EXPECT_EQ(LocalPath("abcd", szSmall, sizeof szSmall), 1);
}

// "~" alone or before the first separator is the home directory, as in a shell: $HOME, else
// the password database's; "~user" and a "~" further on are names as typed.
TEST(LocalPath, ATildeAtTheStartIsTheHomeDirectory) {
    const char *pszSaved = getenv("HOME");
    std::string strSaved = pszSaved ? pszSaved : "";
    struct Case {
        const char *home;   // null: HOME unset
        const char *in;
        std::string out;
    } cases[] = {
        {"/h/me", "~", "/h/me"},
        {"/h/me", "~/", "/h/me/"},
        {"/h/me/", "~/d/x.tvd", "/h/me/d/x.tvd"},
        {"/h/me", "~\\d", "/h/me/d"},
        {"/", "~/x", "/x"},
        {"/h/me", "~other/x", "~other/x"},
        {"/h/me", "a/~/x", "a/~/x"},
        {"/h/me", "~~", "~~"},
    };
    for (const Case &c : cases) {
        setenv("HOME", c.home, 1);
        char sz[CB_DRIVE_PATH];
        EXPECT_EQ(LocalPath(c.in, sz, sizeof sz), 0) << c.in;
        EXPECT_EQ(std::string(sz), c.out) << c.in;
    }
    // Without HOME: the password database's home.
    unsetenv("HOME");
    struct passwd *ppw = getpwuid(getuid());
    if (ppw && ppw->pw_dir && ppw->pw_dir[0]) {
        char sz[CB_DRIVE_PATH];
        EXPECT_EQ(LocalPath("~/x", sz, sizeof sz), 0);
        EXPECT_EQ(std::string(sz),
                  std::string(ppw->pw_dir) + (strcmp(ppw->pw_dir, "/") ? "/x" : "x"));
    }
    // A home that makes the path too long for the buffer: refused whole.
    setenv("HOME", std::string(300, 'h').insert(0, "/").c_str(), 1);
    char sz[CB_DRIVE_PATH];
    EXPECT_EQ(LocalPath("~/x", sz, sizeof sz), 1);
    EXPECT_STREQ(sz, "");
    if (pszSaved)
        setenv("HOME", strSaved.c_str(), 1);
    else
        unsetenv("HOME");
}

using ChangeDrivePathTest = DirTest;

TEST_F(ChangeDrivePathTest, EntersTheDirectoryPart) {
    ASSERT_EQ(mkdir("DIGESTS", 0755), 0);
    ASSERT_EQ(mkdir("DIGESTS/SUB", 0755), 0);
    struct Case {
        std::string path;
        int16_t result;
        std::string cwd;   // relative to the test directory; "/" is the root
    } cases[] = {
        {"DIGESTS/", 0, "/DIGESTS"},
        {"DIGESTS\\", 0, "/DIGESTS"},
        {"DIGESTS\\SUB\\", 0, "/DIGESTS/SUB"},
        {"DIGESTS/name.tvd", 0, "/DIGESTS"},   // a name after the last separator is not used
        {"", 1, ""},                           // no directory part at all
        {"DIGESTS", 1, ""},
        {"NOSUCH/", 1, ""},
        {"C:\\", 1, ""},   // there are no drive letters
        {"c:DIGESTS\\", 1, ""},
        {"/", 0, "ROOT"},
        {"\\", 0, "ROOT"},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        EXPECT_EQ(ChangeDrivePath(c.path.c_str()), c.result) << c.path;
        std::string expect = c.cwd == "ROOT" ? "/" : dir_ + c.cwd;
        EXPECT_EQ(Cwd(), expect) << c.path;
    }
    // An absolute path with the separator the Directory command appends.
    ASSERT_EQ(chdir("/"), 0);
    std::string abs = dir_ + "/DIGESTS/";
    EXPECT_EQ(ChangeDrivePath(abs.c_str()), 0);
    EXPECT_EQ(Cwd(), dir_ + "/DIGESTS");
}

TEST_F(ChangeDrivePathTest, EmptyEntryGoesToTheRoot) {
    // What the Directory command does with an empty entry.
    char sz[CB_DRIVE_PATH] = "";
    ASSERT_EQ(AppendPathSeparator(sz, sizeof sz), 0);
    EXPECT_EQ(ChangeDrivePath(sz), 0);
    EXPECT_EQ(Cwd(), "/");
}

// ---------------------------------------------------------------------------------------------
// The dialogs in the running program (File > Open, File > Directory).

using dialogs::InDir;
using dialogs::SmallDigest;
using dialogs::WriteDigest;

const char kOpen[] = "Alt-F\n\"O\"\n";
const char kDirectory[] = "Alt-F\n\"D\"\n";

// The rows of the list area OPNLIST (column 7, rows 5 to 15, 65 wide).
std::vector<std::string> ListRows(const scenario::Screen &s) {
    std::vector<std::string> rows;
    for (int y = 5; y <= 15; y++) rows.push_back(s.Text(7, y, 65));
    return rows;
}
std::string Padded(const std::string &str) { return str + std::string(65 - str.size(), ' '); }

TEST(OpenDigestDialog, ListsDigestsWithPaddedNamesAndLeavesOthersOut) {
    scenario::TempDir dir;
    WriteDigest(dir, "A.TVD", SmallDigest("First digest"));
    WriteDigest(dir, "LONGNAME.TVD", SmallDigest("Second digest"));
    WriteDigest(dir, "lower.tvd", SmallDigest(std::string(230, 'x')));
    WriteDigest(dir, "NEWER.TVD", [] {
        auto d = SmallDigest("Version 2 digest");
        d.versionMajor = 2;
        return d;
    }());
    dir.Write("JUNK.TVD", "not a digest at all\n");
    dir.Write("NOTES.TXT", "First line\n");
    auto r = scenario::Run(std::string(kOpen) + "screen\nEsc\nAlt-X\n", InDir(dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    const scenario::Screen &s = r.screens[0];
    EXPECT_EQ(s.Text(32, 4, 15), "[ Open Digest ]") << s.Dump();
    std::vector<std::string> rows = ListRows(s);
    std::vector<std::string> listed(rows.begin(), rows.begin() + 3);
    std::sort(listed.begin(), listed.end());
    // The longest name is LONGNAME.TVD (12): names are padded to 15 columns. The 198
    // characters of the long first line go past the list's width.
    EXPECT_EQ(listed, (std::vector<std::string>{Padded("A.TVD          First digest"),
                                                Padded("LONGNAME.TVD   Second digest"),
                                                "lower.tvd      " + std::string(50, 'x')}))
        << s.Dump();
    for (size_t i = 3; i < rows.size() - 1; i++) EXPECT_EQ(rows[i], std::string(65, ' ')) << i;
    // Wider lines than the list: a horizontal scroll bar on its last row.
    EXPECT_NE(s.Text(7, 15, 65), std::string(65, ' '));
    EXPECT_EQ(s.Text(8, 17, 6), "[Open]");
}

// Endless or huge input is decided at once: a device, a FIFO and a sparse file of 10 GB with
// no header are not digests, and a directory cannot be opened as one. The program goes on.
TEST(OpenDigestFile, EndlessOrHugeInputIsRefusedAtOnce) {
    scenario::TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("pipe.tvd").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.File("adir").c_str(), 0755), 0);
    {
        std::ofstream(dir.File("sparse.tvd"));
        ASSERT_EQ(truncate(dir.File("sparse.tvd").c_str(), 10LL << 30), 0);
    }
    const std::string format = "The digest is not in the correct format for this version of Tarvo.";
    struct Case {
        const char *name;
        std::string message;
    } cases[] = {
        {"/dev/zero", format},
        {"pipe.tvd", format},
        {"sparse.tvd", format},
        {"adir", "Tarvo can not open the digest file adir: Is a directory."},
    };
    for (const Case &c : cases) {
        scenario::Options opt = InDir(dir.Path(), {}, {c.name});
        opt.secTimeout = 30;
        auto r = scenario::Run("screen\nEsc\nscreen\nAlt-X\n", opt);
        ASSERT_FALSE(r.fTimedOut) << c.name;
        ASSERT_EQ(r.iExit, 0) << c.name << r.strErr;
        ASSERT_GE(r.screens.size(), 2u) << c.name;
        EXPECT_TRUE(dialogs::ShowsError(r.screens[0], c.message)) << c.name;
        EXPECT_FALSE(r.screens[1].Contains("[ TARVO Error ]")) << c.name;
    }
}

// A FIFO among the names is left out of the list, not waited on.
TEST(OpenDigestDialog, AFifoAmongTheNamesIsNotWaitedOn) {
    scenario::TempDir dir;
    WriteDigest(dir, "A.TVD", SmallDigest("First digest"));
    ASSERT_EQ(mkfifo(dir.File("pipe.tvd").c_str(), 0600), 0);
    scenario::Options opt = InDir(dir.Path());
    opt.secTimeout = 30;
    auto r = scenario::Run(std::string(kOpen) + "screen\nEsc\nAlt-X\n", opt);
    ASSERT_FALSE(r.fTimedOut);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    std::vector<std::string> rows = ListRows(r.screens[0]);
    EXPECT_EQ(rows[0], Padded("A.TVD   First digest")) << r.screens[0].Dump();
    EXPECT_FALSE(r.screens[0].Contains("pipe.tvd"));
}

// UTF-8 names are shown a character to a cell, in code page 437 where it has the glyph, as the
// base letter otherwise, '?' when neither; the file opened is the name as stored.
TEST(OpenDigestDialog, Utf8NamesAreShownByCharacterAndOpenedAsStored) {
    scenario::TempDir dir;
    WriteDigest(dir, "caf\xC3\xA9 digest.tvd", SmallDigest("Cafe", "Cafe Title"));
    WriteDigest(dir, "\xC5\x99\xE2\x82\xAC.tvd", SmallDigest("Other", "Other Title"));
    auto r = scenario::Run(std::string(kOpen) + "screen\nEnd\nEnter\nAlt-X\n", InDir(dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    std::vector<std::string> rows = ListRows(r.screens[0]);
    std::vector<std::string> listed(rows.begin(), rows.begin() + 2);
    std::sort(listed.begin(), listed.end());
    // "café digest.tvd" is 15 characters: names are padded to 18 columns.
    EXPECT_EQ(listed,
              (std::vector<std::string>{scenario::Glyphs(Padded("caf\x82 digest.tvd   Cafe")),
                                        Padded("r?.tvd            Other")}))
        << r.screens[0].Dump();
    // The last line is chosen and opened by its stored name, whichever it is.
    const std::string last = rows[1];
    const std::string title =
        last.rfind("caf", 0) == 0 ? "CONTENTS - Cafe Title" : "CONTENTS - Other Title";
    EXPECT_NE(r.Last().FindRow(title), -1) << r.Last().Dump();
}

TEST(OpenDigestDialog, ChoosingADigestLoadsIt) {
    scenario::TempDir dir;
    WriteDigest(dir, "A.TVD", SmallDigest("First", "Alpha Title"));
    scenario::TempDir other;
    WriteDigest(other, "B.TVD", SmallDigest("Second", "Beta Title"));
    // B.TVD, named on the command line, is the first line; A.TVD of the directory follows.
    auto r = scenario::Run(std::string(kOpen) + "Down\nEnter\nAlt-X\n",
                           InDir(dir.Path(), {}, {other.File("B.TVD")}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_NE(r.Last().FindRow("CONTENTS - Alpha Title"), -1) << r.Last().Dump();
}

// Several digests on the command line: the first is opened; Open lists those that are digests
// in the order given, each file once, above the directory's digests that were not named. A
// name keeps leading to its file after File Directory has changed the directory.
TEST(OpenDigestDialog, DigestsNamedOnTheCommandLineComeFirstInTheirOrder) {
    scenario::TempDir dir;
    WriteDigest(dir, "A.TVD", SmallDigest("First", "Alpha Title"));
    WriteDigest(dir, "B.TVD", SmallDigest("Second", "Beta Title"));
    WriteDigest(dir, "C.TVD", SmallDigest("Third", "Gamma Title"));
    dir.Write("JUNK.TVD", "not a digest at all\n");
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
    WriteDigest(dir, "sub/Z.TVD", SmallDigest("Other", "Zeta Title"));
    WriteDigest(dir, "sub/Y.TVD", SmallDigest("Beside", "Ypsilon Title"));
    const std::vector<std::string> args = {"C.TVD",    "sub/Z.TVD", "missing.tvd", "",
                                           "JUNK.TVD", "A.TVD",     "./C.TVD",     "sub/../A.TVD"};
    auto r = scenario::Run("screen\n" + std::string(kOpen) + "screen\nEsc\n" + kDirectory +
                               "\"sub\"\nKP-Enter\n" + kOpen +
                               "screen\nDown 2\nEnter\nscreen\n"
                               "Alt-X\n",
                           InDir(dir.Path(), {}, args));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 5u);
    EXPECT_NE(r.screens[0].FindRow("CONTENTS - Gamma Title"), -1) << r.screens[0].Dump();
    // The longest name is sub/Z.TVD (9): names are padded to 12 columns.
    std::vector<std::string> rows = ListRows(r.screens[1]);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 5),
              (std::vector<std::string>{Padded("C.TVD       Third"), Padded("sub/Z.TVD   Other"),
                                        Padded("A.TVD       First"), Padded("B.TVD       Second"),
                                        Padded("")}))
        << r.screens[1].Dump();
    // In sub: the named digests, then Y.TVD; Z.TVD is the named sub/Z.TVD.
    rows = ListRows(r.screens[2]);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4),
              (std::vector<std::string>{Padded("C.TVD       Third"), Padded("sub/Z.TVD   Other"),
                                        Padded("A.TVD       First"), Padded("Y.TVD       Beside")}))
        << r.screens[2].Dump();
    EXPECT_NE(r.screens[3].FindRow("CONTENTS - Alpha Title"), -1) << r.screens[3].Dump();
}

// A path typed in the Directory, Search all digests and Print dialogs may begin with "~",
// the home directory (HOME, here a directory of the test).
TEST(HomeDirectory, TheDialogsTakeATildeForTheHomeDirectory) {
    scenario::TempDir dir, home;
    WriteDigest(dir, "A.TVD", SmallDigest("Here", "Alpha Title"));
    ASSERT_EQ(mkdir(home.File("sub").c_str(), 0755), 0);
    WriteDigest(home, "sub/H.TVD", SmallDigest("At home", "Home Title"));
    struct Case {
        const char *what;
        std::string keys;
        std::string shown;     // on the screen at the end ("" none)
        std::string printed;   // a file made at home ("" none)
    } cases[] = {
        {"Directory ~/sub",
         std::string(kDirectory) + "\"~/sub\"\nKP-Enter\n" + kOpen + "screen\nEsc\nAlt-X\n",
         "H.TVD", ""},
        {"Directory ~",
         std::string(kDirectory) + "\"~\"\nKP-Enter\n" + kDirectory + "screen\nEsc\nAlt-X\n",
         home.Path(), ""},
        {"Search all digests in ~/sub",
         "Alt-G\n\"chapter\"\nDown\nDown\nDown\n\"~/sub\"\nKP-Enter\nscreen\nEsc\nAlt-X\n", "H.TVD",
         ""},
        {"Print to ~/out.txt", "Alt-F\n\"P\"\n\"~/out.txt\"\nKP-Enter\nscreen\nAlt-X\n", "",
         "out.txt"},
    };
    for (const Case &c : cases) {
        auto r = scenario::Run("nomouse\n" + c.keys,
                               InDir(dir.Path(), {{"HOME", home.Path()}}, {"A.TVD"}));
        ASSERT_EQ(r.iExit, 0) << c.what << r.strErr;
        ASSERT_FALSE(r.screens.empty()) << c.what;
        const scenario::Screen &s = r.screens[0];
        EXPECT_FALSE(s.Contains("[ TARVO Error ]")) << c.what << s.Dump();
        if (!c.shown.empty()) {
            EXPECT_TRUE(s.Contains(c.shown)) << c.what << s.Dump();
        }
        if (!c.printed.empty()) {
            std::string strOut = scenario::ReadFile(home.File(c.printed));
            EXPECT_NE(strOut.find("Chapter Two"), std::string::npos) << c.what;
            unlink(home.File(c.printed).c_str());
        }
    }
}

TEST(OpenDigestDialog, CancelKeepsTheDigest) {
    scenario::TempDir dir;
    WriteDigest(dir, "A.TVD", SmallDigest("First", "Alpha Title"));
    WriteDigest(dir, "B.TVD", SmallDigest("Second", "Beta Title"));
    auto r = scenario::Run(std::string(kOpen) + "Esc\nAlt-X\n", InDir(dir.Path(), {}, {"B.TVD"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_NE(r.Last().FindRow("CONTENTS - Beta Title"), -1) << r.Last().Dump();
    EXPECT_EQ(r.Last().FindRow("Open Digest"), -1);
}

TEST(OpenDigestDialog, NoDigestGivesTheMessage) {
    scenario::TempDir dir;
    dir.Write("NOTES.TXT", "plain text\n");
    auto r = scenario::Run(std::string(kOpen) + "screen\nEsc\nscreen\nAlt-X\n", InDir(dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 2u);
    const scenario::Screen &s = r.screens[0];
    EXPECT_TRUE(dialogs::ShowsError(s, szNoDigestsMessage));
    EXPECT_EQ(strlen(szNoDigestsMessage), 148u);
    EXPECT_EQ(s.Text(13, 9, 49), "choice to specify a directory containing digests.");
    EXPECT_GE(s.cBeeps, 1u);
    EXPECT_FALSE(s.Contains("Open Digest"));
    EXPECT_FALSE(r.screens[1].Contains("Tarvo is unable"));
}

// Files that are not digests are left out; when none is left, the list is empty.
// A digest named on the command line is listed in a directory without digests, and the
// message is not given.
TEST(OpenDigestDialog, ANamedDigestIsListedWhereTheDirectoryHasNone) {
    scenario::TempDir dir, other;
    WriteDigest(other, "B.TVD", SmallDigest("Second", "Beta Title"));
    auto r = scenario::Run(std::string(kOpen) + "screen\nEsc\nAlt-X\n",
                           InDir(dir.Path(), {}, {other.File("B.TVD")}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    const std::string name = other.File("B.TVD");
    EXPECT_EQ(ListRows(r.screens[0])[0], Padded(name + "   Second").substr(0, 65))
        << r.screens[0].Dump();
    EXPECT_FALSE(r.screens[0].Contains("Tarvo is unable"));
}

TEST(OpenDigestDialog, OnlyNonDigestsGivesAnEmptyList) {
    scenario::TempDir dir;
    dir.Write("ONE.TVD", "plain text\n");
    dir.Write("TWO.TVD", "");
    auto r = scenario::Run(std::string(kOpen) + "screen\nEnter\nAlt-X\n", InDir(dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    const scenario::Screen &s = r.screens[0];
    EXPECT_TRUE(s.Contains("[ Open Digest ]")) << s.Dump();
    for (const std::string &row : ListRows(s)) EXPECT_EQ(row, std::string(65, ' '));
    EXPECT_FALSE(r.Last().Contains("Open Digest"));
}

TEST(OpenDigestDialog, MoreThanAThousandFilesAreAllListed) {
    scenario::TempDir dir;
    std::vector<std::string> order;
    for (int i = 0; i < 1201; i++) {
        char szName[32];
        snprintf(szName, sizeof szName, "D%04d.TVD", i);
        WriteDigest(dir, szName,
                    SmallDigest(std::string("Digest ") + szName, std::string("Title ") + szName));
        order.push_back(szName);
    }
    // End puts the bar on the last name, in name order; Enter opens it.
    auto r = scenario::Run(std::string(kOpen) + "End\nscreen\nEnter\nscreen\nAlt-X\n",
                           InDir(dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_EQ(r.screens.size(), 3u);
    const scenario::Screen &s = r.screens[0];
    EXPECT_EQ(s.Text(7, 15, 9), order[1200]) << s.Dump();
    EXPECT_EQ(s.Text(7, 14, 9), order[1199]);
    EXPECT_TRUE(r.screens[1].Contains("CONTENTS - Title D1200.TVD")) << r.screens[1].Dump();
}

// The entry of the Set File Directory dialog, as the screen shows it.
std::string DirEntry(const scenario::Screen &s) {
    std::string str = s.Text(8, 7, 63);
    return str.substr(0, str.find_last_not_of(' ') + 1);
}

TEST(FileDirectoryDialog, ShowsTheCurrentDirectoryAndChangesIt) {
    scenario::TempDir dir;
    ASSERT_EQ(mkdir(dir.File("SUB").c_str(), 0755), 0);
    WriteDigest(dir, "SUB/INSIDE.TVD", SmallDigest("Inside the subdirectory"));
    struct Case {
        const char *label;
        std::string typed;   // the script lines typing the entry
        std::string after;   // the entry the dialog shows when opened again
    } cases[] = {
        {"relative", "\"SUB\"\n", dir.Path() + "/SUB"},
        {"backslash", "\"SUB\\\\\"\n", dir.Path() + "/SUB"},
        {"absolute", "\"" + dir.Path() + "/SUB/\"\n", dir.Path() + "/SUB"},
        {"empty_is_root", "Backspace 300\n", "/"},
        {"unchanged", "", dir.Path()},
    };
    for (const Case &c : cases) {
        auto r = scenario::Run(std::string(kDirectory) + "screen\n" + c.typed + "KP-Enter\n" +
                                   kDirectory + "screen\nEsc\nAlt-X\n",
                               InDir(dir.Path()));
        ASSERT_EQ(r.iExit, 0) << c.label << r.strErr;
        ASSERT_GE(r.screens.size(), 2u);
        EXPECT_TRUE(r.screens[0].Contains("[ Set File Directory ]")) << r.screens[0].Dump();
        EXPECT_TRUE(
            r.screens[0].Contains("Specify the drive and path where *.TVD files are located."));
        EXPECT_EQ(DirEntry(r.screens[0]), dir.Path()) << c.label;
        EXPECT_EQ(DirEntry(r.screens[1]), c.after) << c.label << "\n" << r.screens[1].Dump();
    }
}

TEST(FileDirectoryDialog, NextOpenListsTheNewDirectory) {
    scenario::TempDir dir;
    ASSERT_EQ(mkdir(dir.File("SUB").c_str(), 0755), 0);
    WriteDigest(dir, "SUB/INSIDE.TVD", SmallDigest("Inside the subdirectory"));
    auto r = scenario::Run(
        std::string(kDirectory) + "\"SUB\"\nKP-Enter\n" + kOpen + "screen\nEsc\nAlt-X\n",
        InDir(dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_EQ(ListRows(r.screens[0])[0], Padded("INSIDE.TVD   Inside the subdirectory"))
        << r.screens[0].Dump();
}

TEST(FileDirectoryDialog, ADirectoryThatCannotBeEnteredGivesTheMessage) {
    for (const char *pszEntry : {"NOSUCH", "C:", "C:\\\\DIGESTS"}) {
        scenario::TempDir dir;
        auto r =
            scenario::Run(std::string(kDirectory) + "\"" + pszEntry +
                              "\"\nKP-Enter\nscreen\nEsc\n" + kDirectory + "screen\nEsc\nAlt-X\n",
                          InDir(dir.Path()));
        ASSERT_EQ(r.iExit, 0) << pszEntry << r.strErr;
        ASSERT_GE(r.screens.size(), 2u);
        EXPECT_TRUE(dialogs::ShowsError(r.screens[0],
                                        "Tarvo is unable to switch to the specified drive/path."))
            << pszEntry;
        // The directory stays what it was.
        EXPECT_EQ(DirEntry(r.screens[1]), dir.Path()) << pszEntry;
    }
}

TEST(FileDirectoryDialog, CancelChangesNothing) {
    scenario::TempDir dir;
    auto r = scenario::Run(
        std::string(kDirectory) + "\"/\"\nEsc\n" + kDirectory + "screen\nEsc\nAlt-X\n",
        InDir(dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_EQ(DirEntry(r.screens[0]), dir.Path());
}

// The entry holds paths wider than its 63 columns; a current directory too long for the
// entry is shown as ".", which stays where it is.
TEST(FileDirectoryDialog, LongCurrentDirectories) {
    scenario::TempDir dir;
    std::string strMedium = dir.Path(), strLong;
    while (strMedium.size() < 100) strMedium += "/" + std::string(20, 'm');
    strLong = strMedium;
    while (strLong.size() < 300) strLong += "/" + std::string(40, 'l');
    ASSERT_EQ(system(("mkdir -p '" + strLong + "'").c_str()), 0);
    struct Case {
        const char *label;
        std::string cwd, shown;
    } cases[] = {
        // Being edited, the entry is scrolled to its end, where the cursor stands.
        {"medium", strMedium, strMedium.substr(strMedium.size() - 62)},
        {"long", strLong, "."},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(tvd::WriteDigestFile(SmallDigest("Here it is"), c.cwd + "/HERE.TVD"));
        auto r = scenario::Run(std::string(kDirectory) + "screen\nKP-Enter\n" + kDirectory +
                                   "screen\nEsc\n" + kOpen + "screen\nEsc\nAlt-X\n",
                               InDir(c.cwd));
        ASSERT_EQ(r.iExit, 0) << c.label << r.strErr;
        ASSERT_GE(r.screens.size(), 3u);
        EXPECT_EQ(DirEntry(r.screens[0]), c.shown) << c.label;
        EXPECT_EQ(DirEntry(r.screens[1]), c.shown) << c.label;
        EXPECT_EQ(ListRows(r.screens[2])[0], Padded("HERE.TVD   Here it is"))
            << c.label << r.screens[2].Dump();
    }
}

}   // namespace
