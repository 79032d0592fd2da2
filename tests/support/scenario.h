// Running the built viewer with a key script and reading the screens it wrote.
//
//   scenario::Result r = scenario::Run("Down 2\nscreen\nAlt-X\n", {.args = {"a.tvd"}, .strDir = dir});
//   EXPECT_EQ(r.iExit, 0);
//   EXPECT_EQ(r.Last().Text(35, 0, 9), "[ TARVO ]");
//   EXPECT_EQ(r.Last().Attr(1, 2), 0x70);
//
// Screen files hold one dump per `screen` line of the script and a final one ("end"); each
// dump is a header line "#screen N beeps=B cursor=X,Y|hidden [end]", ROWS rows of COLS cells
// as UTF-8 glyphs of code page 437, and ROWS rows of COLS attributes as two hex digits each.
// The size is the script's (80 by 25 unless Options says otherwise) and changes with its
// `resize` lines.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace scenario {

struct Screen {
    int iNumber = 0;
    uint32_t cBeeps = 0;
    bool fCursor = false;             // the cursor is shown ...
    int xCursor = -1, yCursor = -1;   // ... at this cell
    bool fEnd = false;                // the final dump
    std::string strHeader;
    int cCols = 0, cRows = 0;                      // the size of the dump
    std::vector<std::vector<std::string>> cells;   // [row][column]: the glyph as UTF-8
    std::vector<std::vector<uint8_t>> attrs;       // [row][column]: the PC attribute

    std::string Row(int y) const;                  // the glyphs of a row
    std::string Text(int x, int y, int n) const;   // n glyphs from (x, y), clipped to the row
    uint8_t Attr(int x, int y) const;              // 0 outside the screen
    int FindRow(const std::string &str) const;     // first row holding str, -1 when none
    bool Contains(const std::string &str) const { return FindRow(str) >= 0; }
    std::string Dump() const;   // the rows as text, for failure messages
};

// Parses a screen file whose first dump is cCols by cRows; a later dump may have another size
// (after a `resize`), which is told by where the next dump begins. False (with a message in
// *pstrError) when it is malformed.
bool ParseScreens(const std::string &strContent, std::vector<Screen> &screens,
                  std::string *pstrError, int cCols = 80, int cRows = 25);

struct Options {
    std::vector<std::string> args;   // after "--keys FILE --screen FILE"
    std::string strDir;              // working directory; empty: a fresh empty directory
    std::vector<std::pair<std::string, std::string>> env;   // added to the environment
    int secTimeout = 60;                                    // then the program is killed
    bool fScript = true;          // false: no --keys/--screen (the script is not used)
    int cCols = 80, cRows = 25;   // the screen size; another than 80x25 is given as --size
    // TARVO_GUIDE is set empty, so that no guide is looked for and a run without a digest
    // shows the screen without one. false: TARVO_GUIDE is taken out of the environment, and
    // the program looks for the guide as it does for a user. An entry in env wins over both.
    bool fNoGuide = true;
    long cbFileSizeLimit = -1;   // >= 0: the program runs under this file size limit
                                 //   (ulimit -f), so that writes fail with "File too large"
    // Given: the standard input is a pipe that carries these bytes and then ends (else it is
    // /dev/null).
    const std::string *pstrStdin = nullptr;
};

struct Result {
    int iExit = -1;   // exit code; 128 + n when ended by signal n; -1 timed out
    bool fTimedOut = false;
    std::string strOut, strErr;
    std::vector<Screen> screens;
    std::string strScreenError;   // why the screen file could not be read, if so
    // The final dump (the last one); a failed expectation and an empty screen when none.
    const Screen &Last() const;
};

// Runs build/tarvo with the script. Unless env says otherwise, XDG_CONFIG_HOME and
// XDG_CACHE_HOME name fresh directories that go with the run, so that a run never writes the
// preferences or the import cache of the user; NO_COLOR, PNLMONO, PNLCOLOR and PNLCOLOUR
// are unset.
Result Run(const std::string &strScript, const Options &opt = Options());

// Runs any program (absolute path) with arguments in a directory; stdin is /dev/null.
// XDG_CONFIG_HOME names a fresh directory that goes with the run; then the variables named in
// unset are taken out of the environment, and env is added.
Result RunProgram(const std::string &strProgram, const std::vector<std::string> &args,
                  const std::string &strDir,
                  const std::vector<std::pair<std::string, std::string>> &env = {},
                  int secTimeout = 60, const std::vector<std::string> &unset = {},
                  long cbFileSizeLimit = -1, const std::string *pstrStdin = nullptr);
// Runs another build of the viewer (an installed copy, say) with the script, as Run does.
Result RunViewer(const std::string &strProgram, const std::string &strScript,
                 const Options &opt = Options());

// A temporary directory, removed with everything in it at the end of the scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &Path() const { return strPath; }
    std::string File(const std::string &strName) const { return strPath + "/" + strName; }
    void Write(const std::string &strName, const std::string &strContent) const;

private:
    std::string strPath;
};

std::string ReadFile(const std::string &strPath);   // empty when it cannot be read
void WriteFile(const std::string &strPath, const std::string &strContent);

// Waits up to secLimit seconds for the child pid to end: its exit code, 128 + n when a signal
// n ended it; -1 when it was still running (it is then killed) or could not be waited for.
int WaitForExit(int pid, int secLimit);

// Sends each of SIGTERM, SIGHUP and SIGINT to a run of build/tarvo that is still working 300 ms
// after its start, and expects it to end by the signal within 10 s (SIGINT with 130). Each run
// is started as a shell starts a program (those signals at their defaults, none blocked) in
// strDir with args, TARVO_GUIDE empty, and its configuration and cache under strHome.
void ExpectEachSignalEndsAWorkingRun(const std::string &strDir, const std::string &strHome,
                                     const std::vector<std::string> &args);

// The title line's text (row 2, inside the frame), trailing blanks cut, without the place
// that the text screen shows at its right end ("line 12  40%").
std::string TitleText(const Screen &s);

// Code page 437 bytes as the screen shows them (UTF-8 glyphs), for comparing with Text().
std::string Glyphs(const std::string &strCp437);

}   // namespace scenario
