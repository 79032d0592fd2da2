// The colour table, the preferences file "tarvo.ini" and the colouring of fields by kind.
#include "VWRCOLOR.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "VWRDLG.h"
#include "dialogs_fixture.h"

namespace {

const std::array<uint8_t, NUMCOLORS> kDefaults = {1,   1, 1,   199, 5,   209, 199, 5, 199,
                                                  209, 5, 199, 199, 199, 123, 123, 62};

std::array<uint8_t, NUMCOLORS> Table(const VWRCTX *pctx) {
    std::array<uint8_t, NUMCOLORS> a{};
    for (int16_t i = 0; i < NUMCOLORS; i++) a[i] = GetColor(pctx, i);
    return a;
}

// Each test runs in a directory of its own, where "tarvo.ini" is read and written, with a
// context of its own whose colour table starts at the built-in defaults. XDG_CONFIG_HOME names
// "config" there, where the file goes when the directory has none.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char *pszConfig = getenv("XDG_CONFIG_HOME");
        fHadConfig_ = pszConfig != nullptr;
        if (pszConfig) oldConfig_ = pszConfig;
        VwrContextInit(&ctx_);
        char szOld[4096];
        ASSERT_NE(getcwd(szOld, sizeof szOld), nullptr);
        old_ = szOld;
        std::string tmpl = ::testing::TempDir() + "prefsXXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        dir_ = buf.data();
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        xdg_ = dir_ + "/config/tarvo/tarvo.ini";
        setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    }
    void TearDown() override {
        if (fHadConfig_)
            setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(chdir(old_.c_str()), 0);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static void WriteIni(const std::string &bytes) {
        std::ofstream(VWR_INI_FILENAME, std::ios::binary) << bytes;
    }
    static std::string ReadIni(const std::string &path = VWR_INI_FILENAME) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool IsLink(const std::string &path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    std::string old_, dir_, xdg_;
    std::string oldConfig_;
    bool fHadConfig_ = false;
    VWRCTX ctx_;
};

TEST_F(PreferencesTest, NoFileKeepsTheDefaults) {
    ReadPreferences(&ctx_);
    EXPECT_EQ(Table(&ctx_), kDefaults);
}

struct IniCase {
    const char *name;
    std::string bytes;
    std::vector<uint8_t> expectLeading;   // entries 0.. that the file replaces
};

class IniContentTest : public PreferencesTest, public ::testing::WithParamInterface<IniCase> {};

TEST_P(IniContentTest, ReplacesOnlyTheEntriesItHolds) {
    WriteIni(GetParam().bytes);
    ReadPreferences(&ctx_);
    std::array<uint8_t, NUMCOLORS> expect = kDefaults;
    for (size_t i = 0; i < GetParam().expectLeading.size(); i++)
        expect[i] = GetParam().expectLeading[i];
    EXPECT_EQ(Table(&ctx_), expect);
}

std::string V(uint8_t lo, uint8_t hi, std::vector<uint8_t> colours) {
    std::string s{(char)lo, (char)hi};
    for (uint8_t b : colours) s.push_back((char)b);
    return s;
}
const std::vector<uint8_t> k17 = {10, 11, 12, 13, 14, 15, 16, 17, 18,
                                  19, 20, 21, 22, 23, 24, 25, 26};

INSTANTIATE_TEST_SUITE_P(
    Files, IniContentTest,
    ::testing::Values(
        IniCase{"version2_ignored", V(2, 0, k17), {}},
        IniCase{"version3_big_endian_ignored", V(0, 3, k17), {}},
        IniCase{"version3_five_bytes", V(3, 0, {40, 41, 42, 43, 44}), {40, 41, 42, 43, 44}},
        IniCase{"version3_full", V(3, 0, k17), k17},
        // Bytes past the 17 entries are not read.
        IniCase{"version3_longer", V(3, 0, k17) + "\x63\x63\x63", k17},
        // A file that ends before or right after the version word keeps the defaults.
        IniCase{"empty_file", "", {}}, IniCase{"one_byte", std::string(1, '\x03'), {}},
        IniCase{"version3_no_colours", V(3, 0, {}), {}}),
    [](const ::testing::TestParamInfo<IniCase> &info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, WriteGivesNineteenBytesThatReadBack) {
    SetColor(&ctx_, CLR_BORDERS, 77);
    SetColor(&ctx_, CLR_PUSHBUTTONS, 300);   // stored as its low 8 bits: 44
    ASSERT_EQ(WritePreferences(&ctx_), 0);
    // No tarvo.ini here: it goes to the XDG place, whose directories are made.
    EXPECT_EQ(std::string(ctx_.szPrefsPath), xdg_);
    struct stat st;
    EXPECT_NE(stat(VWR_INI_FILENAME, &st), 0);
    std::string bytes = ReadIni(xdg_);
    ASSERT_EQ(bytes.size(), 19u);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 0);
    std::array<uint8_t, NUMCOLORS> expect = kDefaults;
    expect[CLR_BORDERS] = 77;
    expect[CLR_PUSHBUTTONS] = 44;
    for (int i = 0; i < NUMCOLORS; i++) EXPECT_EQ((uint8_t)bytes[2 + i], expect[i]) << i;

    memcpy(ctx_.abColors, abBuiltInColors, sizeof ctx_.abColors);   // back to the built-in table
    EXPECT_EQ(Table(&ctx_), kDefaults);
    ReadPreferences(&ctx_);
    EXPECT_EQ(Table(&ctx_), expect);
}

// The file is replaced through a new one: the new one gets the mode of the old, so that
// colours kept private stay private.
TEST_F(PreferencesTest, WriteKeepsTheModeOfTheFileItReplaces) {
    for (const mode_t mode : {0600, 0640, 0604}) {
        WriteIni(std::string(19, '\x01'));
        ASSERT_EQ(chmod(VWR_INI_FILENAME, mode), 0);
        ReadPreferences(&ctx_);
        SetColor(&ctx_, CLR_BORDERS, 77);
        ASSERT_EQ(WritePreferences(&ctx_), 0);
        EXPECT_EQ((uint8_t)ReadIni()[2 + CLR_BORDERS], 77) << std::oct << mode;
        struct stat st;
        ASSERT_EQ(stat(VWR_INI_FILENAME, &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    }
}

TEST_F(PreferencesTest, WriteReplacesALongerFile) {
    WriteIni(std::string(40, 'x'));
    ReadPreferences(&ctx_);
    ASSERT_EQ(WritePreferences(&ctx_), 0);
    EXPECT_EQ(ReadIni().size(), 19u);
}

// The place is chosen once, at start-up: a file of the current directory by its absolute name,
// else the XDG place; a later change of directory does not move it.
TEST_F(PreferencesTest, TheFileReadIsTheFileWrittenAfterAChangeOfDirectory) {
    WriteIni(V(3, 0, {40}));
    ReadPreferences(&ctx_);
    EXPECT_EQ(std::string(ctx_.szPrefsPath), dir_ + "/tarvo.ini");
    ASSERT_EQ(mkdir("elsewhere", 0755), 0);
    ASSERT_EQ(chdir("elsewhere"), 0);
    SetColor(&ctx_, CLR_TITLE, 99);
    ASSERT_EQ(WritePreferences(&ctx_), 0);
    EXPECT_EQ((uint8_t)ReadIni(dir_ + "/tarvo.ini")[2 + CLR_TITLE], 99);
    struct stat st;
    EXPECT_NE(stat(VWR_INI_FILENAME, &st), 0);   // none in the new directory
    EXPECT_NE(stat(xdg_.c_str(), &st), 0);       // nor in the XDG place
    ASSERT_EQ(chdir(dir_.c_str()), 0);
}

TEST_F(PreferencesTest, TheXdgFileIsReadWhenTheDirectoryHasNone) {
    ASSERT_EQ(mkdir("config", 0755), 0);
    ASSERT_EQ(mkdir("config/tarvo", 0755), 0);
    std::ofstream(xdg_, std::ios::binary) << V(3, 0, {41, 42});
    ReadPreferences(&ctx_);
    EXPECT_EQ(GetColor(&ctx_, CLR_BORDERS), 41);
    EXPECT_EQ(GetColor(&ctx_, CLR_TITLE), 42);
    // XDG_CONFIG_HOME unset: ~/.config; a relative one is not taken either.
    setenv("HOME", dir_.c_str(), 1);
    for (const char *pszConfig : {(const char *)nullptr, "relative/config"}) {
        if (pszConfig)
            setenv("XDG_CONFIG_HOME", pszConfig, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        ChoosePreferencesPath(&ctx_);
        EXPECT_EQ(std::string(ctx_.szPrefsPath), dir_ + "/.config/tarvo/tarvo.ini")
            << (pszConfig ? pszConfig : "unset");
    }
}

// A tarvo.ini that is a link, live or dangling, is replaced by the file written: what it
// points at is never written or made.
TEST_F(PreferencesTest, ALinkIsReplacedNeverWrittenThrough) {
    for (bool fDangling : {false, true}) {
        SCOPED_TRACE(fDangling ? "dangling" : "live");
        ASSERT_EQ(mkdir("shared", 0755), 0);
        const std::string target = dir_ + "/shared/victim";
        if (!fDangling) std::ofstream(target, std::ios::binary) << "precious";
        ASSERT_EQ(symlink(target.c_str(), VWR_INI_FILENAME), 0);
        ReadPreferences(&ctx_);
        EXPECT_EQ(std::string(ctx_.szPrefsPath), dir_ + "/tarvo.ini");
        ASSERT_EQ(WritePreferences(&ctx_), 0);
        EXPECT_FALSE(IsLink(VWR_INI_FILENAME));
        EXPECT_EQ(ReadIni().size(), 19u);
        struct stat st;
        if (fDangling) {
            EXPECT_NE(stat(target.c_str(), &st), 0) << "the link's target was made";
        } else {
            EXPECT_EQ(ReadIni(target), "precious");
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_ + "/shared", ec);
        remove(VWR_INI_FILENAME);
    }
}

TEST(SetColor, IndexOutsideTheTableIsFatal) {
    VWRCTX ctx;
    VwrContextInit(&ctx);
    EXPECT_EXIT(SetColor(&ctx, NUMCOLORS, 1), ::testing::ExitedWithCode(3), "Assertion failed");
    EXPECT_EXIT(SetColor(&ctx, -1, 1), ::testing::ExitedWithCode(3), "Assertion failed");
}

TEST(ApplyFieldColors, ColoursEachFieldByItsKind) {
    VWRCTX ctx;
    VwrContextInit(&ctx);
    SetColor(&ctx, CLR_BORDERS, 101);
    SetColor(&ctx, CLR_DIALOGS, 111);
    SetColor(&ctx, CLR_PROMPTS, 112);
    SetColor(&ctx, CLR_INPUTS, 113);
    SetColor(&ctx, CLR_PUSHBUTTONS, 116);
    FCB box = {.bKind = FK_BOX, .bColor = 7, .pszText = "title"};
    FCB label = {.bKind = FK_LABEL, .bColor = 7, .pszText = "Label:"};
    FCB output = {.bKind = FK_OUTPUT, .bColor = 7};
    FCB text = {.bKind = FK_TEXTIN, .bColor = 7};
    FCB num = {.bKind = FK_NUMIN, .bColor = 7};
    FCB chr = {.bKind = FK_CHARIN, .bColor = 7};
    FCB button = {.bKind = FK_BUTTON, .bColor = 7, .pszText = "[Ok]"};
    FCB boxedButton = {.bKind = FK_BOX, .bColor = 7, .pszText = "[ Search ]"};
    FCB list = {.bKind = FK_LIST, .bColor = 7};
    FCB row = {.bKind = FK_BUTTONROW, .bColor = 7};
    FCB *apfcb[] = {&box, &label, &output, &text, &num, &chr, &button, &boxedButton, &list, &row};
    PCB pcb = {"TEST", apfcb, (int16_t)std::size(apfcb)};
    FKA fka = {.pfcbRow = &row};
    ApplyFieldColors(&ctx, &pcb, &fka);
    EXPECT_EQ(box.bColor, 101);
    EXPECT_EQ(label.bColor, 112);
    EXPECT_EQ(output.bColor, 112);
    EXPECT_EQ(text.bColor, 113);
    EXPECT_EQ(num.bColor, 113);
    EXPECT_EQ(chr.bColor, 113);
    EXPECT_EQ(button.bColor, 116);
    EXPECT_EQ(boxedButton.bColor, 116);   // a text beginning with "[" makes it a button
    EXPECT_EQ(list.bColor, 7);            // list areas take their colour from their owner
    EXPECT_EQ(row.bColor, 111);
    ApplyFieldColors(&ctx, nullptr, nullptr);   // both may be absent
}

// ---------------------------------------------------------------------------------------------
// The Colors dialog in the running program (Options > Colors).

const char kOpenColors[] = "Alt-O\n\"C\"\n";

using dialogs::InDir;

TEST(ColorDialog, ChartSamplesAtTheirCellsInTheirColours) {
    scenario::TempDir dir;
    auto r = scenario::Run(std::string(kOpenColors) + "screen\nEsc\nAlt-X\n", InDir(dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    const scenario::Screen &s = r.screens[0];
    struct Sample {
        int n, x, y;
        uint8_t attr;
    } samples[] = {
        {0, 4, 2, 0x17},
        {12, 8, 2, 0x85},
        {11, 4, 13, 0x84},
        {199, 68, 9, 0xF1},
        {210, 72, 8, 0xFD},
        // Outside the colour set: drawn in colour 0.
        {211, 72, 9, 0x17},
    };
    for (const Sample &smp : samples) {
        char sz[4];
        snprintf(sz, sizeof sz, "%03d", smp.n);
        EXPECT_EQ(s.Text(smp.x, smp.y, 3), sz) << smp.n << "\n" << s.Dump();
        for (int dx = 0; dx < 3; dx++) EXPECT_EQ(s.Attr(smp.x + dx, smp.y), smp.attr) << smp.n;
    }
    // The chart ends with 211; the cell below it is empty.
    EXPECT_EQ(s.Text(72, 10, 3), "   ");
    EXPECT_NE(s.FindRow("Menu mnemonic:  209"), -1) << s.Dump();
    EXPECT_NE(s.FindRow("Note: Color changes will take effect when you next start the program"),
              -1);
    // Cancelled: no file.
    struct stat st;
    EXPECT_NE(stat(dir.File(VWR_INI_FILENAME).c_str(), &st), 0);
}

TEST(ColorDialog, AcceptingWritesTheFile) {
    struct Case {
        const char *label;
        std::string keys;   // typed in the dialog before it is accepted
        std::vector<std::pair<int, uint8_t>> changed;
    } cases[] = {
        {"unchanged", "", {}},
        // The first field is Borders; Tab goes down the first column to Status.
        {"borders", "\"77\"\n", {{CLR_BORDERS, 77}}},
        {"status_low_bits", "Tab 2\n\"300\"\n", {{CLR_STATUS, 44}}},
        {"pushbuttons", "Ctrl-End\n\"9\"\n", {{CLR_PUSHBUTTONS, 9}}},
    };
    for (const Case &c : cases) {
        // With no tarvo.ini in the directory, the file goes to $XDG_CONFIG_HOME/tarvo, made.
        scenario::TempDir dir;
        auto r = scenario::Run(std::string(kOpenColors) + c.keys + "KP-Enter\nAlt-X\n",
                               InDir(dir.Path(), {{"XDG_CONFIG_HOME", dir.File("cfg")}}));
        ASSERT_EQ(r.iExit, 0) << c.label << r.strErr;
        struct stat st;
        EXPECT_NE(stat(dir.File(VWR_INI_FILENAME).c_str(), &st), 0) << c.label;
        std::string bytes = scenario::ReadFile(dir.File("cfg/tarvo/tarvo.ini"));
        ASSERT_EQ(bytes.size(), 19u) << c.label;
        std::array<uint8_t, NUMCOLORS> expect = kDefaults;
        for (auto [i, v] : c.changed) expect[i] = v;
        EXPECT_EQ(bytes.substr(0, 2), std::string("\x03\x00", 2)) << c.label;
        for (int i = 0; i < NUMCOLORS; i++)
            EXPECT_EQ((uint8_t)bytes[2 + i], expect[i]) << c.label << " " << i;
    }
}

TEST(ColorDialog, ColoursReadAtStartUp) {
    scenario::TempDir dir;
    dir.Write(VWR_INI_FILENAME, std::string("\x03\x00\x7B\x29", 4));   // borders 123, title 41
    auto r = scenario::Run("Alt-X\n", InDir(dir.Path()));
    ASSERT_EQ(r.iExit, 0);
    EXPECT_EQ(r.Last().Attr(0, 0), 0x4F);   // the frame in colour 123
}

TEST(ColorDialog, FailedWriteIsReportedAndKeepsTheOldFile) {
    struct Case {
        const char *label;
        bool fDirectory;   // "tarvo.ini" is a directory: it cannot be replaced
        const char *reason;
        mode_t mode;   // of the old file; 0: a file size limit of 0 instead
    } cases[] = {
        {"cannot_replace", true, "Is a directory.", 0},
        // Under a file size limit of 0 (ulimit -f 0) no byte can be written.
        {"file_size_limit", false, "File too large.", 0},
        // A file nobody may write is not replaced, whoever runs the viewer.
        {"read_only", false, "Permission denied.", 0444},
    };
    const std::string oldIni("\x03\x00\x7B\x29", 4);
    for (const Case &c : cases) {
        scenario::TempDir dir;
        std::string ini = dir.File(VWR_INI_FILENAME);
        if (c.fDirectory)
            ASSERT_EQ(mkdir(ini.c_str(), 0755), 0);
        else
            dir.Write(VWR_INI_FILENAME, oldIni);
        if (c.mode != 0) {
            ASSERT_EQ(chmod(ini.c_str(), c.mode), 0);
        }
        scenario::Options opt = InDir(dir.Path());
        if (!c.fDirectory && c.mode == 0) opt.cbFileSizeLimit = 0;
        // A directory is refused at start-up too (that message is closed first).
        auto r = scenario::Run(std::string(c.fDirectory ? "Esc\n" : "") + kOpenColors +
                                   "\"77\"\nKP-Enter\nscreen\nEsc\nscreen\nAlt-X\n",
                               opt);
        ASSERT_EQ(r.iExit, 0) << c.label << r.strErr;
        ASSERT_GE(r.screens.size(), 2u);
        const scenario::Screen &s = r.screens[0];
        std::string msg =
            std::string("Tarvo can not write the preferences file tarvo.ini: ") + c.reason;
        EXPECT_TRUE(dialogs::ShowsError(s, msg)) << c.label << "\n" << s.Dump();
        EXPECT_GE(s.cBeeps, 1u);
        // The program goes on: the error panel and the dialog are gone.
        EXPECT_FALSE(r.screens[1].Contains("[ TARVO Error ]")) << r.screens[1].Dump();
        EXPECT_EQ(r.screens[1].FindRow("Borders:"), -1) << r.screens[1].Dump();
        if (!c.fDirectory) {
            EXPECT_EQ(scenario::ReadFile(ini), oldIni) << c.label;
        }
        // No temporary file is left beside it.
        int cEntries = 0;
        for (const auto &e : std::filesystem::directory_iterator(dir.Path())) {
            (void)e;
            cEntries++;
        }
        EXPECT_EQ(cEntries, 1) << c.label;
    }
}

}   // namespace
