// Running the built viewer with a key script and reading its screen file.
#include "scenario.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <memory>
#include <thread>
#include <sstream>

#ifndef TARVO_BIN
#define TARVO_BIN "tarvo"
#endif

namespace scenario {

namespace {

// Splits a UTF-8 row into its characters.
std::vector<std::string> SplitGlyphs(const std::string &str) {
    std::vector<std::string> out;
    for (size_t i = 0; i < str.size();) {
        unsigned char c = (unsigned char)str[i];
        // The lead byte gives the length: 0xE2, which starts a box-drawing character, means 3
        // bytes. At the end of the row substr shortens a sequence that is cut off. The bytes after
        // the lead byte are not checked.
        size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        out.push_back(str.substr(i, n));
        i += n;
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Tells a bad digit from the value 0, which ParseDumpRows relies on to reject a row.
    return -1;
}

// Reads a line such as "#screen 3 beeps=1 cursor=10,5 end". The words after the number may come in
// any order, but an unknown one rejects the line. On false, s may already hold some of the values,
// so callers must not use it.
bool ParseHeader(const std::string &strLine, Screen &s) {
    std::istringstream is(strLine);
    std::string strTag, strWord;
    is >> strTag >> s.iNumber;
    if (strTag != "#screen" || !is) return false;
    while (is >> strWord) {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (strWord.rfind("beeps=", 0) == 0) {
            s.cBeeps = (uint32_t)strtoul(strWord.c_str() + 6, nullptr, 10);
        } else if (strWord == "cursor=hidden") {
            s.fCursor = false;
        } else if (strWord.rfind("cursor=", 0) == 0) {
            // Both coordinates are needed: "cursor=10" yields one number and makes the header
            // invalid.
            s.fCursor = sscanf(strWord.c_str() + 7, "%d,%d", &s.xCursor, &s.yCursor) == 2;
            if (!s.fCursor) return false;
        } else if (strWord == "end") {
            s.fEnd = true;
        } else {
            return false;
        }
    }
    return true;
}

// Indexed by the CP437 byte and giving its glyph in UTF-8. Bytes below 32 stand for their
// pictures, not for control codes (1 is the smiling face), and 0 and 255 are shown as blanks. The
// order of the entries is the mapping, so none may be moved or left out.
const char *apszCp437[256] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",  "►",  "◄", "↕",
    "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼", " ", "!", "\"", "#",  "$", "%",
    "&", "'", "(", ")", "*", "+", ",", "-", ".", "/", "0", "1", "2", "3", "4", "5",  "6",  "7", "8",
    "9", ":", ";", "<", "=", ">", "?", "@", "A", "B", "C", "D", "E", "F", "G", "H",  "I",  "J", "K",
    "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[",  "\\", "]", "^",
    "_", "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",  "o",  "p", "q",
    "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂", "Ç", "ü",  "é",  "â", "ä",
    "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ", "ô", "ö",  "ò",  "û", "ù",
    "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º",  "¿",  "⌐", "¬",
    "½", "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║",  "╗",  "╝", "╜",
    "╛", "┐", "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═",  "╬",  "╧", "╨",
    "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α",  "ß",  "Γ", "π",
    "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±", "≥", "≤",  "⌠",  "⌡", "÷",
    "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " ",
};

std::string MakeTempDir(const char *pszWhat) {
    std::string strTemplate =
        std::filesystem::temp_directory_path().string() + "/tarvo-" + pszWhat + "-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs a writable copy that ends in a null
    // character.
    std::vector<char> buf(strTemplate.begin(), strTemplate.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        ADD_FAILURE() << "mkdtemp: " << strerror(errno);
        return std::filesystem::temp_directory_path().string();
    }
    return std::string(buf.data());
}

}   // namespace

std::string Screen::Row(int y) const {
    if (y < 0 || y >= (int)cells.size()) return std::string();
    std::string str;
    for (const std::string &g : cells[y]) str += g;
    return str;
}

// Gives the cells x to x + n - 1 that exist. A negative x uses up part of n: Text(-2, y, 5) gives
// cells 0 to 2. Positions count characters, not bytes, as each cell holds a whole glyph.
std::string Screen::Text(int x, int y, int n) const {
    if (y < 0 || y >= (int)cells.size()) return std::string();
    std::string str;
    for (int i = x < 0 ? 0 : x; i < x + n && i < (int)cells[y].size(); i++) str += cells[y][i];
    return str;
}

uint8_t Screen::Attr(int x, int y) const {
    // Outside the screen the result is 0, which a caller can't tell from a cell whose attribute
    // really is 0.
    if (y < 0 || y >= (int)attrs.size() || x < 0 || x >= (int)attrs[y].size()) return 0;
    return attrs[y][x];
}

// Gives the topmost row that holds str, or -1. Each row is searched alone, so text that wraps onto
// the next row is not found.
int Screen::FindRow(const std::string &str) const {
    for (int y = 0; y < (int)cells.size(); y++)
        if (Row(y).find(str) != std::string::npos) return y;
    return -1;
}

std::string Screen::Dump() const {
    std::string str = strHeader + "\n";
    for (int y = 0; y < (int)cells.size(); y++) str += Row(y) + "\n";
    return str;
}

namespace {

// The glyph and attribute rows of one dump of cCols by cRows from lines[iFirst]; false with a
// message and the line at fault when they do not fit that size.
bool ParseDumpRows(const std::vector<std::string> &lines, size_t iFirst, int cCols, int cRows,
                   Screen &s, size_t *piBad, std::string *pstrMsg) {
    // ParseScreens may call this twice for the same Screen, the second time with another size, so
    // rows left by a failed try have to go first.
    s.cells.clear();
    s.attrs.clear();
    for (int r = 0; r < cRows; r++) {
        // There is no bounds check here: the caller must make sure that 2 * cRows lines follow
        // from iFirst, the glyph rows first and then as many attribute rows.
        std::vector<std::string> row = SplitGlyphs(lines[iFirst + r]);
        if ((int)row.size() != cCols) {
            *piBad = iFirst + r;
            *pstrMsg = "a row of " + std::to_string(row.size()) + " cells";
            return false;
        }
        s.cells.push_back(row);
    }
    for (int r = 0; r < cRows; r++) {
        const std::string &strHex = lines[iFirst + cRows + r];
        *piBad = iFirst + cRows + r;
        // Each cell has two hexadecimal digits, so 80 columns need 160 characters. The check also
        // keeps the indexing below within the string.
        if ((int)strHex.size() != 2 * cCols) {
            *pstrMsg = "an attribute row of the wrong length";
            return false;
        }
        std::vector<uint8_t> row;
        for (int c = 0; c < cCols; c++) {
            int hi = HexDigit(strHex[2 * c]), lo = HexDigit(strHex[2 * c + 1]);
            if (hi < 0 || lo < 0) {
                *pstrMsg = "not hexadecimal";
                return false;
            }
            // The first digit is the high half: "1F" becomes 1 * 16 + 15 = 31.
            row.push_back((uint8_t)(hi * 16 + lo));
        }
        s.attrs.push_back(row);
    }
    s.cCols = cCols;
    s.cRows = cRows;
    return true;
}

}   // namespace

// Takes the content one dump at a time: a header, then the glyph rows, then the attribute rows.
// cCols and cRows are the size expected first, and a dump of another size replaces it for those
// that follow. Screens are appended as they are read, so on false the earlier ones are still in
// the vector. Empty content is a success with no screens.
bool ParseScreens(const std::string &strContent, std::vector<Screen> &screens,
                  std::string *pstrError, int cCols, int cRows) {
    std::vector<std::string> lines;
    std::istringstream is(strContent);
    for (std::string strLine; std::getline(is, strLine);) lines.push_back(strLine);
    auto fail = [&](size_t iLine, const std::string &strMsg) {
        // Line indexes start at 0 and the message counts from 1, as an editor does.
        if (pstrError) *pstrError = "screen file line " + std::to_string(iLine + 1) + ": " + strMsg;
        return false;
    };
    auto isHeader = [&](size_t iLine) {
        // Parses into a throwaway Screen, so that looking ahead does not change the one being
        // filled.
        Screen sProbe;
        return ParseHeader(lines[iLine], sProbe);
    };
    for (size_t i = 0; i < lines.size();) {
        Screen s;
        s.strHeader = lines[i];
        if (!ParseHeader(lines[i], s)) return fail(i, "bad header '" + lines[i] + "'");
        // A dump of the size in effect fills the lines up to the next header or the end.
        size_t iNext = i + 1 + 2 * (size_t)cRows;
        // With 25 rows and a header at index 0, the next header must be at index 51 or the content
        // must end there. The length is tested first, so isHeader is never given an index past the
        // end.
        bool fFits = iNext <= lines.size() && (iNext == lines.size() || isHeader(iNext));
        size_t iBad = 0;
        std::string strMsg;
        if (!fFits || !ParseDumpRows(lines, i + 1, cCols, cRows, s, &iBad, &strMsg)) {
            // Another size: its rows run to the next header, its columns are the first row's.
            // When no size fits, the fault is told as the size in effect sees it.
            size_t iBadExpected = fFits ? iBad : i;
            std::string strExpected = fFits ? strMsg : "dump cut short";
            size_t j = i + 1;
            while (j < lines.size() && !(lines[j].rfind("#screen ", 0) == 0 && isHeader(j))) j++;
            // Glyph and attribute rows come in equal numbers, so the count must be even and not
            // zero: 60 lines mean 30 rows.
            size_t cLines = j - (i + 1);
            if (cLines == 0 || cLines % 2 != 0) return fail(iBadExpected, strExpected);
            int cRowsFound = (int)(cLines / 2);
            int cColsFound = (int)SplitGlyphs(lines[i + 1]).size();
            if (cColsFound == 0 ||
                !ParseDumpRows(lines, i + 1, cColsFound, cRowsFound, s, &iBad, &strMsg))
                return fail(iBadExpected, strExpected);
            // The size found stays in effect for the next dumps, and the step to the next header
            // below depends on it.
            cCols = cColsFound;
            cRows = cRowsFound;
        }
        screens.push_back(s);
        i += 1 + 2 * (size_t)cRows;
    }
    return true;
}

const Screen &Result::Last() const {
    // A static object keeps the returned reference valid. It has no rows, so a test that goes on
    // after the failure reads empty text rather than memory that is not there.
    static const Screen sEmpty;
    if (screens.empty()) {
        ADD_FAILURE() << "no screen was written" << (strScreenError.empty() ? "" : ": ")
                      << strScreenError << "\nexit " << iExit << "\nstderr: " << strErr;
        return sEmpty;
    }
    return screens.back();
}

// Forks, points the child's standard streams at files and a pipe or /dev/null, and polls until the
// child ends or the time is up. Output goes to files rather than pipes, so a child that writes a
// lot can't block while nobody reads.
Result RunProgram(const std::string &strProgram, const std::vector<std::string> &args,
                  const std::string &strDir,
                  const std::vector<std::pair<std::string, std::string>> &env, int secTimeout,
                  const std::vector<std::string> &unset, long cbFileSizeLimit,
                  const std::string *pstrStdin) {
    Result r;
    std::string strIo = MakeTempDir("io");
    std::string strOutFile = strIo + "/stdout", strErrFile = strIo + "/stderr";
    int afdIn[2] = {-1, -1};
    if (pstrStdin && pipe(afdIn) != 0) ADD_FAILURE() << "pipe: " << strerror(errno);
    pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << strerror(errno);
        return r;
    }
    if (pid == 0) {
        if (!strDir.empty() && chdir(strDir.c_str()) != 0) _exit(126);
        int fdIn = pstrStdin ? afdIn[0] : open("/dev/null", O_RDONLY);
        // The child must not keep the writing end, or it would never see the end of its own input.
        if (pstrStdin) close(afdIn[1]);
        int fdOut = open(strOutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int fdErr = open(strErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Exit status 126 means that the setup before the program failed, 127 that execv did.
        if (fdIn < 0 || fdOut < 0 || fdErr < 0) _exit(126);
        dup2(fdIn, 0);
        dup2(fdOut, 1);
        dup2(fdErr, 2);
        // A configuration of the run's own (none), unless the caller sets or unsets one: no
        // bindings file or preferences of the user change what the program does.
        setenv("XDG_CONFIG_HOME", (strIo + "/config").c_str(), 1);
        // Names are unset before env is applied, so a name in both lists ends up set. If env
        // repeats a name, the last value wins.
        for (const std::string &strName : unset) unsetenv(strName.c_str());
        for (const auto &kv : env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
        // A negative limit means none, while 0 is a real limit. It stays in force across execv and
        // also covers the files that take stdout and stderr.
        if (cbFileSizeLimit >= 0) {
            struct rlimit rl = {(rlim_t)cbFileSizeLimit, (rlim_t)cbFileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(126);
        }
        // The array borrows the characters of strProgram and args, which stay in place until execv
        // replaces the process.
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(strProgram.c_str()));
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        // execv does not search PATH, and after the chdir above a relative program name is looked
        // up from strDir.
        execv(strProgram.c_str(), argv.data());
        _exit(127);
    }
    // The input is written while the program runs; a program that stops reading ends the
    // writer with EPIPE, which the writer's blocked SIGPIPE keeps from ending the tests.
    std::thread writer;
    if (pstrStdin) {
        // With this copy of the reading end open, a writer facing a full pipe would wait forever
        // after the child's end instead of getting EPIPE.
        close(afdIn[0]);
        writer = std::thread([fd = afdIn[1], pstrStdin] {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &set, nullptr);
            size_t cbDone = 0;
            while (cbDone < pstrStdin->size()) {
                ssize_t n = write(fd, pstrStdin->data() + cbDone, pstrStdin->size() - cbDone);
                if (n <= 0) break;
                cbDone += (size_t)n;
            }
            // Closing the pipe is what gives the program its end of input.
            close(fd);
        });
    }
    int iStatus = 0;
    // One tick is a sleep of 10 ms, so 30 seconds make 3000 ticks. The time spent outside the
    // sleep is not counted, and the real limit is slightly longer.
    int cTicks = secTimeout * 100;
    for (;;) {
        pid_t w = waitpid(pid, &iStatus, WNOHANG);
        if (w == pid) break;
        if (w < 0 && errno != EINTR) break;
        if (--cTicks <= 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &iStatus, 0);
            r.fTimedOut = true;
            break;
        }
        usleep(10000);
    }
    // -1 stands for a timeout, and a death by signal is told as a shell would: SIGKILL, number 9,
    // gives 137.
    if (r.fTimedOut)
        r.iExit = -1;
    else if (WIFEXITED(iStatus))
        r.iExit = WEXITSTATUS(iStatus);
    else if (WIFSIGNALED(iStatus))
        r.iExit = 128 + WTERMSIG(iStatus);
    // The child has been reaped by now, so its reading end is closed and a blocked write returns.
    // pstrStdin must stay valid until this join, as the thread reads through the pointer.
    if (writer.joinable()) writer.join();
    r.strOut = ReadFile(strOutFile);
    r.strErr = ReadFile(strErrFile);
    std::error_code ec;
    std::filesystem::remove_all(strIo, ec);
    return r;
}

// The viewer started in strDir as ExpectEachSignalEndsAWorkingRun says; its pid, or -1.
static pid_t StartAsAShellWould(const std::string &strDir, const std::string &strHome,
                                const std::vector<std::string> &args) {
    pid_t pid = fork();
    // The parent leaves here with the child's pid, or with -1 when fork failed; the rest runs in
    // the child alone.
    if (pid != 0) return pid;
    // A test run in the background may have SIGINT ignored.
    for (int i : {SIGINT, SIGTERM, SIGHUP}) signal(i, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    // Blocked signals, like ignored ones, are inherited across execv, and a signal blocked in the
    // test process would never reach the viewer.
    sigprocmask(SIG_SETMASK, &set, nullptr);
    if (chdir(strDir.c_str()) != 0) _exit(126);
    setenv("TARVO_GUIDE", "", 1);
    setenv("XDG_CONFIG_HOME", (strHome + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (strHome + "/cache").c_str(), 1);
    std::vector<char *> argv = {const_cast<char *>("tarvo")};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(TARVO_BIN, argv.data());
    _exit(127);
}

void ExpectEachSignalEndsAWorkingRun(const std::string &strDir, const std::string &strHome,
                                     const std::vector<std::string> &args) {
    for (int iSig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(iSig);
        pid_t pid = StartAsAShellWould(strDir, strHome, args);
        // Must stop a pid of -1 here, because kill would take it to mean every process it may
        // signal.
        ASSERT_GE(pid, 0);
        usleep(300 * 1000);   // into the work
        int iStatus = 0;
        // 0 means that the child exists and has not ended, so the exit seen later can be put down
        // to the signal.
        ASSERT_EQ(waitpid(pid, &iStatus, WNOHANG), 0) << "the run ended before the signal";
        ASSERT_EQ(kill(pid, iSig), 0);
        const int iExit = WaitForExit(pid, 10);
        ASSERT_GE(iExit, 0) << "still running 10 s after the signal";
        // SIGTERM gives 143, SIGHUP 129 and SIGINT 130. WaitForExit reports a death by signal in
        // the same form, so the test accepts a program that exits with that status as well as one
        // the signal killed.
        EXPECT_EQ(iExit, iSig == SIGINT ? 130 : 128 + iSig);
    }
}

Result Run(const std::string &strScript, const Options &opt) {
    return RunViewer(TARVO_BIN, strScript, opt);
}

// Writes the key script to a file, runs the program with arguments naming that file and the screen
// file, then parses the screens into the result. Without fScript neither argument is passed and no
// screens are read.
Result RunViewer(const std::string &strProgram, const std::string &strScript, const Options &opt) {
    std::string strIo = MakeTempDir("script");
    std::string strKeys = strIo + "/keys", strScreen = strIo + "/screen";
    WriteFile(strKeys, strScript);
    // Owns the working directory when the caller names none; it lasts until this function returns,
    // so the files are there for the whole run.
    std::unique_ptr<TempDir> pDir;
    std::string strDir = opt.strDir;
    if (strDir.empty()) {
        pDir = std::make_unique<TempDir>();
        strDir = pDir->Path();
    }
    std::vector<std::string> args;
    if (opt.fScript) args = {"--keys", strKeys, "--screen", strScreen};
    // The size is passed only when it differs from 80 by 25.
    if (opt.fScript && (opt.cCols != 80 || opt.cRows != 25)) {
        args.push_back("--size");
        args.push_back(std::to_string(opt.cCols) + "x" + std::to_string(opt.cRows));
    }
    args.insert(args.end(), opt.args.begin(), opt.args.end());
    std::vector<std::pair<std::string, std::string>> env;
    if (opt.fNoGuide) env.emplace_back("TARVO_GUIDE", "");
    // The caller's variables come after the ones set here, and RunProgram applies them in order,
    // so the caller's value wins.
    env.insert(env.end(), opt.env.begin(), opt.env.end());
    bool fConfigGiven = false, fCacheGiven = false;
    for (const auto &kv : env) {
        fConfigGiven |= kv.first == "XDG_CONFIG_HOME";
        fCacheGiven |= kv.first == "XDG_CACHE_HOME";
    }
    if (!fConfigGiven) env.emplace_back("XDG_CONFIG_HOME", strIo + "/config");
    // Imported Markdown and info files are cached there: never in the user's own cache.
    if (!fCacheGiven) env.emplace_back("XDG_CACHE_HOME", strIo + "/cache");
    // Under a file size limit the screen file could not be written: it is a FIFO then, read
    // while the program runs (the limit holds for regular files only).
    std::string strScreenContent;
    std::atomic<bool> fEnded{false};
    std::thread reader;
    if (opt.fScript && opt.cbFileSizeLimit >= 0) {
        if (mkfifo(strScreen.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo: " << strerror(errno);
        reader = std::thread([&] {
            // Without O_NONBLOCK the open would wait for a writer, and a program that fails before
            // it opens the screen file would leave this thread stuck.
            int fd = open(strScreen.c_str(), O_RDONLY | O_NONBLOCK);
            if (fd < 0) return;
            char buf[65536];
            for (;;) {
                ssize_t n = read(fd, buf, sizeof buf);
                if (n > 0) {
                    strScreenContent.append(buf, (size_t)n);
                    continue;
                }
                // 0 before the program opens the FIFO and after it closes it.
                if (n == 0 && fEnded) break;
                usleep(2000);
            }
            close(fd);
        });
    }
    // The colour choices of the environment the tests run in are taken out: a run draws the
    // colour set unless env asks for another.
    Result r = RunProgram(strProgram, args, strDir, env, opt.secTimeout,
                          {"TARVO_GUIDE", "NO_COLOR", "PNLMONO", "PNLCOLOR", "PNLCOLOUR"},
                          opt.cbFileSizeLimit, opt.pstrStdin);
    if (reader.joinable()) {
        // Set only after RunProgram has returned, so the thread drains what is left in the FIFO
        // before a read of 0 ends it. strScreenContent may be used here only after the join.
        fEnded = true;
        reader.join();
    } else if (opt.fScript) {
        strScreenContent = ReadFile(strScreen);
    }
    if (opt.fScript) {
        // A parse error may leave the good dumps before it in the vector. They are dropped, so
        // that Last fails with strScreenError instead of giving an earlier screen.
        if (!ParseScreens(strScreenContent, r.screens, &r.strScreenError, opt.cCols, opt.cRows))
            r.screens.clear();
    }
    std::error_code ec;
    std::filesystem::remove_all(strIo, ec);
    return r;
}

TempDir::TempDir() : strPath(MakeTempDir("dir")) {}

TempDir::~TempDir() {
    // Taking an error code keeps remove_all from throwing out of the destructor when something
    // can't be deleted.
    std::error_code ec;
    std::filesystem::remove_all(strPath, ec);
}

void TempDir::Write(const std::string &strName, const std::string &strContent) const {
    WriteFile(File(strName), strContent);
}

std::string ReadFile(const std::string &strPath) {
    std::ifstream f(strPath, std::ios::binary);
    // A file that can't be opened gives the same empty string as an empty file, so a caller that
    // cares has to check for it separately.
    if (!f) return std::string();
    std::ostringstream os;
    os << f.rdbuf();
    return os.str();
}

void WriteFile(const std::string &strPath, const std::string &strContent) {
    std::ofstream f(strPath, std::ios::binary | std::ios::trunc);
    f << strContent;
    if (!f) ADD_FAILURE() << "cannot write " << strPath;
}

std::string Glyphs(const std::string &strCp437) {
    // The unsigned type matters: as a signed char, a byte such as 0xB3 would be a negative index
    // into the table.
    std::string str;
    for (unsigned char c : strCp437) str += apszCp437[c];
    return str;
}

std::string TitleText(const Screen &s) {
    std::string str = s.Text(1, 2, 78);
    // For an all-blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the title
    // becomes empty.
    str = str.substr(0, str.find_last_not_of(' ') + 1);
    // "line N  P%": the last two words, after two or more blanks.
    const size_t pct = str.size() && str.back() == '%' ? str.rfind(' ') : std::string::npos;
    const size_t line = pct == std::string::npos ? pct : str.rfind(" line ", pct);
    if (line != std::string::npos && line >= 1 && str.compare(line - 1, 2, "  ") == 0) {
        str.resize(line);
        str = str.substr(0, str.find_last_not_of(' ') + 1);
    }
    return str;
}

// Polls every 10 ms, so a limit of 10 s means 1000 tries. The result is the exit status, or 128
// plus the signal number. It is -1 when the time ran out, after the child has been killed and
// reaped, and also when waitpid fails.
int WaitForExit(int pid, int secLimit) {
    int iStatus = 0;
    pid_t w = 0;
    for (int i = 0; i < secLimit * 100 && (w = waitpid(pid, &iStatus, WNOHANG)) == 0; i++)
        usleep(10 * 1000);
    if (w == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &iStatus, 0);
        return -1;
    }
    if (w != pid) return -1;
    return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : 128 + WTERMSIG(iStatus);
}

}   // namespace scenario
