// The script back end.
//
// A keys file holds one event per line; see the script syntax in the README. The screen
// file receives a dump for every `screen` line and a final one, marked "end", when the
// program ends the toolkit, when the script runs out, or when the program stops on a fatal
// error. The screen is 80 by 25 unless RHPusescript is given another size; a `resize` line
// changes it as a terminal's resize does, and each dump has the size of its moment. Mouse
// lines are checked against the size in effect where they stand.
#include "tkscript.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cp437.h"
#include "msgescape.h"
#include "regfile.h"
#include "tkcore.h"
#include "tkglyph.h"
#include "tkscreen.h"

namespace {

// A key's script name and its code. TkKeyCodeOfName puts both this name and the one it looks up
// through Lower, so the spelling here need not be in lower case.
struct KeyName {
    const char *pszName;
    uint16_t usCode;
};

const KeyName aKeyNames[] = {
    {"Enter", RK_ENTER},
    {"Esc", RK_ESC},
    {"Backspace", RK_BACKSPACE},
    {"Left", RK_LEFT},
    {"Right", RK_RIGHT},
    {"Up", RK_UP},
    {"Down", RK_DOWN},
    {"End", RK_END},
    {"Ins", RK_INS},
    {"Del", RK_DEL},
    {"PgDn", RK_PGDN},
    {"PgUp", RK_PGUP},
    {"Tab", RK_TAB},
    {"Home", RK_HOME},
    {"Ctrl-Ins", RK_CTRL_INS},
    {"Ctrl-PgDn", RK_CTRL_INS},
    {"Ctrl-Del", RK_CTRL_DEL},
    {"Ctrl-PgUp", RK_CTRL_DEL},
    {"Alt-Left", RK_ALT_LEFT},
    {"Alt-Right", RK_ALT_RIGHT},
    {"Shift-F7", RK_SHIFT_F7},
    {"Shift-F8", RK_SHIFT_F8},
    {"Ctrl-Home", RK_CTRL_HOME},
    {"Ctrl-End", RK_CTRL_END},
    {"Ctrl-Left", RK_CTRL_LEFT},
    {"Ctrl-Right", RK_CTRL_RIGHT},
    {"Shift-F3", RK_SHIFT_F3},
    {"Shift-F6", RK_SHIFT_F6},
    {"KP-Enter", RK_KP_ENTER},
    {"Shift-Tab", RK_SHIFT_TAB},
    {"Ctrl-S", RK_CTRL_S},
    {"Ctrl-L", RK_CTRL_L},
    {"Ctrl-R", RK_CTRL_R},
    {"Ctrl-U", RK_CTRL_U},
    {"Ctrl-D", RK_CTRL_D},
    {"Space", RK_CHAR(' ')},
};

// Folds ASCII letters only and turns '+' into '-', so "Alt+X" and "alt-x" compare equal. Both
// command words and key names go through it.
std::string Lower(std::string str) {
    for (char &c : str) {
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        if (c == '+') c = '-';
    }
    return str;
}

// Takes a decimal number that fills the whole string and lies within lMin to lMax; *pl is written
// only on success. For example "12a" fails because strtol stops at the 'a'.
bool ParseNumber(const std::string &str, long lMin, long lMax, long *pl) {
    if (str.empty()) return false;
    char *pEnd = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would make a
    // good number fail.
    errno = 0;
    long l = strtol(str.c_str(), &pEnd, 10);
    if (errno || *pEnd || l < lMin || l > lMax) return false;
    *pl = l;
    return true;
}

// The text between the quotes, each character as a key; false with a message on error.
bool ParseText(const std::string &strLine, size_t iQuote, std::vector<TkScriptEvent> &events,
               std::string &strMsg) {
    std::vector<uint8_t> ach;
    size_t i = iQuote + 1;
    bool fClosed = false;
    while (i < strLine.size()) {
        char c = strLine[i];
        if (c == '"') {
            fClosed = true;
            i++;
            break;
        }
        if (c == '\\') {
            if (i + 1 >= strLine.size()) break;
            char e = strLine[i + 1];
            if (e == '"' || e == '\\') {
                ach.push_back((uint8_t)e);
                i += 2;
            } else if (e == 'x' && i + 3 < strLine.size() &&
                       isxdigit((unsigned char)strLine[i + 2]) &&
                       isxdigit((unsigned char)strLine[i + 3])) {
                ach.push_back((uint8_t)strtol(strLine.substr(i + 2, 2).c_str(), nullptr, 16));
                i += 4;
            } else {
                strMsg = "unknown escape '\\" + std::string(1, e) + "' in text";
                return false;
            }
            continue;
        }
        const char *pStart = strLine.c_str() + i;
        size_t cbChar = 0;
        char32_t wc = Utf8Decode(pStart, strLine.size() - i, &cbChar, nullptr);   // bad: U+FFFD
        i += cbChar;
        int ch = TkGlyphFromUnicode(wc);
        if (ch < 0) {
            strMsg = "character '" + std::string(pStart, cbChar) + "' has no code page 437 form";
            return false;
        }
        ach.push_back((uint8_t)ch);
    }
    if (!fClosed) {
        strMsg = "text without its closing quote";
        return false;
    }
    if (!TkLineWords(strLine.substr(i)).empty()) {
        strMsg = "unexpected words after the text";
        return false;
    }
    for (uint8_t ch : ach)
        events.push_back(TkScriptEvent{TkScriptEvent::KEY, RK_CHAR(ch), 0, 0, 0});
    return true;
}

// A mouse line ("click 3 4", "wheelup 10 5 3"): PARSED_NOT when the word is no mouse command,
// else its events or PARSED_BAD with the message.
enum { PARSED_OK, PARSED_BAD, PARSED_NOT };
static int ParseMouseLine(const std::vector<std::string> &w, const std::string &strCmd,
                          std::vector<TkScriptEvent> &events, const TkSize &size,
                          std::string &strMsg) {
    struct Mouse {
        const char *pszCmd;
        uint16_t usPress;
        bool fRelease;
    };
    static const Mouse aMouse[] = {
        {"click", RK_MOUSE_LEFT, true},       {"press", RK_MOUSE_LEFT, false},
        {"release", RK_MOUSE_RELEASE, false}, {"drag", RK_MOUSE_DRAG, false},
        {"repeat", RK_MOUSE_REPEAT, false},   {"rclick", RK_MOUSE_RIGHT, true},
        {"rpress", RK_MOUSE_RIGHT, false},    {"middle", RK_MOUSE_MIDDLE, true},
        {"wheelup", RK_WHEEL_UP, false},      {"wheeldown", RK_WHEEL_DOWN, false},
    };
    for (const Mouse &m : aMouse) {
        if (strCmd != m.pszCmd) continue;
        long l1, l2, lCount = 1;
        bool fCounted =
            m.usPress == RK_MOUSE_REPEAT || m.usPress == RK_WHEEL_UP || m.usPress == RK_WHEEL_DOWN;
        bool fCountOk = fCounted && w.size() == 4;
        if ((w.size() != 3 && !fCountOk) || !ParseNumber(w[1], 0, size.cCols - 1, &l1) ||
            !ParseNumber(w[2], 0, size.cRows - 1, &l2) ||
            (fCountOk && !ParseNumber(w[3], 1, 10000, &lCount))) {
            strMsg = std::string("'") + m.pszCmd + "' needs a column 0-" +
                     std::to_string(size.cCols - 1) + " and a row 0-" +
                     std::to_string(size.cRows - 1);
            if (fCounted) strMsg += " (and a count)";
            return PARSED_BAD;
        }
        for (long i = 0; i < lCount; i++) {
            events.push_back(
                TkScriptEvent{TkScriptEvent::MOUSE, m.usPress, (int16_t)l1, (int16_t)l2, 0});
            if (m.fRelease)
                events.push_back(TkScriptEvent{TkScriptEvent::MOUSE, RK_MOUSE_RELEASE, (int16_t)l1,
                                               (int16_t)l2, 0});
        }
        return PARSED_OK;
    }
    return PARSED_NOT;
}

// The lines that steer the run rather than send an event of the terminal's: wait, screen,
// resize, nomouse. PARSED_NOT for any other word.
static int ParseRunLine(const std::vector<std::string> &w, const std::string &strCmd,
                        std::vector<TkScriptEvent> &events, bool &fNoMouse, TkSize &size,
                        std::string &strMsg) {
    long l1, l2;
    if (strCmd == "wait") {
        if (w.size() != 2 || !ParseNumber(w[1], 0, 8640000, &l1)) {
            strMsg = "'wait' needs a number of hundredths of a second";
            return PARSED_BAD;
        }
        events.push_back(TkScriptEvent{TkScriptEvent::WAIT, 0, 0, 0, (uint32_t)l1});
        return PARSED_OK;
    }
    if (strCmd == "screen" || strCmd == "nomouse") {
        if (w.size() != 1) {
            strMsg = "'" + strCmd + "' takes nothing after it";
            return PARSED_BAD;
        }
        if (strCmd == "screen")
            events.push_back(TkScriptEvent{TkScriptEvent::DUMP, 0, 0, 0, 0});
        else
            fNoMouse = true;
        return PARSED_OK;
    }
    if (strCmd == "resize") {
        if (w.size() != 3 || !ParseNumber(w[1], RSZ_COLS_MIN, RSZ_COLS_MAX, &l1) ||
            !ParseNumber(w[2], RSZ_ROWS_MIN, RSZ_ROWS_MAX, &l2)) {
            strMsg = "'resize' needs a width " + std::to_string(RSZ_COLS_MIN) + "-" +
                     std::to_string(RSZ_COLS_MAX) + " and a height " +
                     std::to_string(RSZ_ROWS_MIN) + "-" + std::to_string(RSZ_ROWS_MAX);
            return PARSED_BAD;
        }
        size = TkSize{(int16_t)l1, (int16_t)l2};
        events.push_back(
            TkScriptEvent{TkScriptEvent::RESIZE, RK_RESIZE, (int16_t)l1, (int16_t)l2, 0});
        return PARSED_OK;
    }
    return PARSED_NOT;
}

// A key by its name or as "code N", with a count. Mouse and resize codes come only with their
// position or size, from the lines above.
static bool ParseKeyLine(const std::vector<std::string> &w, const std::string &strCmd,
                         std::vector<TkScriptEvent> &events, std::string &strMsg) {
    long lCode, lCount = 1;
    size_t iCount = 1;
    if (strCmd == "code") {
        if (w.size() < 2 || !ParseNumber(w[1], 0, 65535, &lCode)) {
            strMsg = "'code' needs a key code 0-65535";
            return false;
        }
        iCount = 2;
    } else {
        lCode = TkKeyCodeOfName(w[0]);
        if (lCode < 0) {
            strMsg = "unknown key '" + w[0] + "'";
            return false;
        }
    }
    if (w.size() > iCount + 1 ||
        (w.size() == iCount + 1 && !ParseNumber(w[iCount], 1, 10000, &lCount))) {
        strMsg = "a key may be followed only by a count from 1 to 10000";
        return false;
    }
    if ((lCode >= RK_MOUSE_REPEAT && lCode <= RK_MOUSE_RELEASE) || lCode == RK_WHEEL_UP ||
        lCode == RK_WHEEL_DOWN) {
        strMsg = "mouse events need 'click', 'press' ... with a position";
        return false;
    }
    if (lCode == RK_RESIZE) {
        strMsg = "the resize key comes with a new size: 'resize' with a width and a height";
        return false;
    }
    for (long i = 0; i < lCount; i++)
        events.push_back(TkScriptEvent{TkScriptEvent::KEY, (uint16_t)lCode, 0, 0, 0});
    return true;
}

bool ParseLine(const std::string &strLine, std::vector<TkScriptEvent> &events, bool &fNoMouse,
               TkSize &size, std::string &strMsg) {
    size_t iFirst = strLine.find_first_not_of(" \t\r");
    if (iFirst == std::string::npos || strLine[iFirst] == '#') return true;
    if (strLine[iFirst] == '"') return ParseText(strLine, iFirst, events, strMsg);
    std::vector<std::string> w = TkLineWords(strLine);
    std::string strCmd = Lower(w[0]);
    int iParsed = ParseMouseLine(w, strCmd, events, size, strMsg);
    if (iParsed == PARSED_NOT) iParsed = ParseRunLine(w, strCmd, events, fNoMouse, size, strMsg);
    if (iParsed != PARSED_NOT) return iParsed == PARSED_OK;
    return ParseKeyLine(w, strCmd, events, strMsg);
}

// ---------------------------------------------------------------------------------------------
// The back end.

class ScriptBackend : public TkBackend {
public:
    std::vector<TkScriptEvent> events;
    size_t iNext = 0;
    bool fNoMouse = false;
    FILE *fScreen = nullptr;
    std::string strScreenFile;   // its name, for the message when a write fails
    int iScreenErr = 0;          // the errno of the first write of it that failed, or 0
    int cDumps = 0;
    bool fFinalWritten = false;
    // The dump's bytes, with room for a dump of the screen made whenever the screen takes a
    // size: the final dump is written when memory has run out too.
    std::string strDump;
    uint32_t ulClock = 0;
    PFN_SCRIPTEND pfnEnd = nullptr;
    TkSize sizeStart{RSZ_COLS_DEFAULT, RSZ_ROWS_DEFAULT};    // the screen the program starts on
    TkSize sizeParsed{RSZ_COLS_DEFAULT, RSZ_ROWS_DEFAULT};   // after the events read so far

    void Reset() {
        events.clear();
        iNext = 0;
        fNoMouse = false;
        if (fScreen) fclose(fScreen);
        fScreen = nullptr;
        strScreenFile.clear();
        iScreenErr = 0;
        cDumps = 0;
        fFinalWritten = false;
        ulClock = 0;
        sizeStart = sizeParsed = TkSize{RSZ_COLS_DEFAULT, RSZ_ROWS_DEFAULT};
    }

    void WriteDump(bool fEnd) {
        cDumps++;
        if (!fScreen) return;
        int16_t x, y;
        bool fCursor = RHPcursor(&x, &y) != 0;
        TkFormatDumpInto(strDump, cDumps, RHPbeepcount(), fCursor, x, y, fEnd);
        if (fwrite(strDump.data(), 1, strDump.size(), fScreen) != strDump.size() ||
            fflush(fScreen) != 0)
            ScreenFileFailed(errno);
    }

    // A screen file that cannot be written is said once and written no further; the run goes
    // on to its end, which then is a failure.
    void ScreenFileFailed(int iErr) {
        if (fScreen) fclose(fScreen);
        fScreen = nullptr;
        if (iScreenErr != 0) return;
        iScreenErr = iErr != 0 ? iErr : EIO;
        fprintf(stderr, "%s: cannot write the screen file: %s\n",
                EscapeForMessage(strScreenFile).c_str(), strerror(iScreenErr));
    }

    void WriteFinal() {
        if (fFinalWritten) return;
        fFinalWritten = true;
        WriteDump(true);
        // A full disk may show only when the file is closed.
        if (fScreen) {
            FILE *f = fScreen;
            fScreen = nullptr;
            if (fclose(f) != 0) ScreenFileFailed(errno);
        }
    }

    void ReserveDump(int cCols, int cRows) { strDump.reserve(TkDumpSize(cCols, cRows)); }

    bool Open() override {
        fFinalWritten = false;
        ReserveDump(sizeStart.cCols, sizeStart.cRows);
        return true;
    }
    void Close() override { WriteFinal(); }
    void Restore() override { WriteFinal(); }
    void Size(int16_t *pcCols, int16_t *pcRows) override {
        *pcCols = sizeStart.cCols;
        *pcRows = sizeStart.cRows;
    }
    void Show(const TkScreen &, bool, int, int) override {}
    bool HasMouse() override { return !fNoMouse; }
    void Beep() override {}

    TkEvent Next(uint32_t *pulTime) override {
        for (;;) {
            if (iNext >= events.size()) {
                *pulTime = ulClock;
                uint16_t usKey = pfnEnd ? pfnEnd(TkInstance()) : DefaultEnd();
                return TkEvent{usKey, 0, 0, 0};
            }
            const TkScriptEvent &ev = events[iNext++];
            switch (ev.kind) {
            case TkScriptEvent::WAIT: ulClock += ev.ulWait; break;
            case TkScriptEvent::DUMP: WriteDump(false); break;
            case TkScriptEvent::KEY: *pulTime = ulClock; return TkEvent{ev.usKey, 0, 0, 0};
            case TkScriptEvent::MOUSE: *pulTime = ulClock; return TkEvent{ev.usKey, ev.x, ev.y, 1};
            case TkScriptEvent::RESIZE:
                ReserveDump(ev.x, ev.y);
                *pulTime = ulClock;
                return TkEvent{RK_RESIZE, ev.x, ev.y, 0};
            }
        }
    }

    // A script's events come in their order: only a key that is next counts.
    bool KeyReady(int) override {
        // A wait or dump standing before the key makes the answer false, and nothing is consumed.
        // The time to wait is ignored.
        return iNext < events.size() && events[iNext].kind == TkScriptEvent::KEY;
    }

    uint16_t DefaultEnd() {
        // The script has run out: the final screen, the terminal state given back, exit 0 (1
        // when the screen file could not be written).
        RHPemergencyrestore();
        exit(iScreenErr != 0 ? 1 : 0);
    }
};

ScriptBackend beScript;

}   // namespace

std::vector<std::string> TkLineWords(const std::string &strLine) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < strLine.size()) {
        while (i < strLine.size() && (strLine[i] == ' ' || strLine[i] == '\t')) i++;
        if (i >= strLine.size() || strLine[i] == '#') break;
        size_t j = i;
        while (j < strLine.size() && strLine[j] != ' ' && strLine[j] != '\t') j++;
        words.push_back(strLine.substr(i, j - i));
        i = j;
    }
    return words;
}

// Tries the table first, then F1 to F12, then Alt with a letter or digit. The result is an int so
// that -1 cannot be confused with a 16-bit code.
int TkKeyCodeOfName(const std::string &strName) {
    std::string str = Lower(strName);
    for (const KeyName &k : aKeyNames)
        if (str == Lower(k.pszName)) return k.usCode;
    if (str.size() >= 2 && str[0] == 'f') {
        long l;
        // "F12" gives RK_F1 + 11. A leading zero, as in "F01", is refused.
        if (ParseNumber(str.substr(1), 1, 12, &l) && str[1] != '0' && str[1] != '+')
            return RK_F1 + (int)l - 1;
    }
    // Exactly one character may follow "alt-": "Alt+C" gives RK_ALT_A + 2. This relies on
    // consecutive codes for the letters and for 1 to 9; 0 has a code of its own.
    if (str.size() == 5 && str.compare(0, 4, "alt-") == 0) {
        char c = str[4];
        if (c >= 'a' && c <= 'z') return RK_ALT_A + (c - 'a');
        if (c >= '1' && c <= '9') return RK_ALT_1 + (c - '1');
        if (c == '0') return RK_ALT_0;
    }
    return -1;
}

std::string TkKeyNameOfCode(uint16_t usCode) {
    // The first name of a code in the table is its name (Ctrl-Ins before Ctrl-PgDn).
    for (const KeyName &k : aKeyNames)
        if (k.usCode == usCode) return k.pszName;
    if (usCode >= RK_F1 && usCode <= RK_F12) return "F" + std::to_string(usCode - RK_F1 + 1);
    if (usCode >= RK_ALT_A && usCode <= RK_ALT_Z)
        return std::string("Alt-") + (char)('A' + (usCode - RK_ALT_A));
    if (usCode >= RK_ALT_1 && usCode < RK_ALT_0)
        return std::string("Alt-") + (char)('1' + (usCode - RK_ALT_1));
    if (usCode == RK_ALT_0) return "Alt-0";
    unsigned ch = usCode >> 8;
    if ((usCode & 0xFF) == 0 && ch > ' ' && ch < 0x7F) return std::string(1, (char)ch);
    return "";
}

bool TkParseSize(const char *pszSize, TkSize *psize) {
    if (!pszSize) return false;
    std::string str = pszSize;
    size_t iX = str.find_first_of("xX");
    long lCols, lRows;
    // strtol would accept a sign or leading blanks, so each number must begin with a digit:
    // "120x40" passes, "120x+40" and "120x" do not. *psize is left alone on failure.
    if (iX == std::string::npos || !isdigit((unsigned char)str[0]) || iX + 1 >= str.size() ||
        !isdigit((unsigned char)str[iX + 1]) ||
        !ParseNumber(str.substr(0, iX), RSZ_COLS_MIN, RSZ_COLS_MAX, &lCols) ||
        !ParseNumber(str.substr(iX + 1), RSZ_ROWS_MIN, RSZ_ROWS_MAX, &lRows))
        return false;
    *psize = TkSize{(int16_t)lCols, (int16_t)lRows};
    return true;
}

bool TkParseScript(const char *pszText, const char *pszSource, std::vector<TkScriptEvent> &events,
                   bool &fNoMouse, std::string &strError, TkSize *psize) {
    std::vector<TkScriptEvent> parsed;
    TkSize size = psize ? *psize : TkSize{RSZ_COLS_DEFAULT, RSZ_ROWS_DEFAULT};
    const char *p = pszText;
    int iLine = 0;
    while (*p) {
        const char *pEnd = strchr(p, '\n');
        size_t cch = pEnd ? (size_t)(pEnd - p) : strlen(p);
        std::string strLine(p, cch);
        if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
        iLine++;
        std::string strMsg;
        if (!ParseLine(strLine, parsed, fNoMouse, size, strMsg)) {
            // The line is the user's text: its control characters are shown, never sent.
            strError = EscapeForMessage(std::string(pszSource) + ":" + std::to_string(iLine) +
                                        ": " + strMsg);
            return false;
        }
        p += cch;
        if (*p == '\n') p++;
    }
    events.insert(events.end(), parsed.begin(), parsed.end());
    if (psize) *psize = size;
    return true;
}

size_t TkDumpSize(int cCols, int cRows) {
    // The heading line; per row three bytes a character (every glyph lies in the Basic
    // Multilingual Plane), two an attribute, and the line ends.
    return 96 + (size_t)cRows * ((size_t)cCols * 5 + 2);
}

void TkFormatDumpInto(std::string &str, int iNumber, uint32_t cBeeps, bool fCursor, int x, int y,
                      bool fEnd) {
    char szHead[96];
    char szCursor[32] = "hidden";
    if (fCursor) snprintf(szCursor, sizeof szCursor, "%d,%d", x, y);
    snprintf(szHead, sizeof szHead, "#screen %d beeps=%u cursor=%s%s\n", iNumber, (unsigned)cBeeps,
             szCursor, fEnd ? " end" : "");
    str.assign(szHead);
    TkScreen screen = TkCells();
    for (int r = 0; r < screen.cRows; r++) {
        for (int c = 0; c < screen.cCols; c++)
            TkUtf8Append(str, TkGlyphUnicode(screen.At(c, r).ch));
        str += '\n';
    }
    static const char szHex[] = "0123456789ABCDEF";
    for (int r = 0; r < screen.cRows; r++) {
        for (int c = 0; c < screen.cCols; c++) {
            str += szHex[screen.At(c, r).attr >> 4];
            str += szHex[screen.At(c, r).attr & 15];
        }
        str += '\n';
    }
}

std::string TkFormatDump(int iNumber, uint32_t cBeeps, bool fCursor, int x, int y, bool fEnd) {
    std::string str;
    TkFormatDumpInto(str, iNumber, cBeeps, fCursor, x, y, fEnd);
    return str;
}

int RHPusescript(const char *pszKeysFile, const char *pszScreenFile, const char *pszSize) {
    beScript.Reset();
    if (pszSize) {
        if (!TkParseSize(pszSize, &beScript.sizeStart)) {
            fprintf(stderr, "%s: --size %s: the screen size is WxH, from %dx%d to %dx%d\n",
                    program_invocation_short_name, pszSize, RSZ_COLS_MIN, RSZ_ROWS_MIN,
                    RSZ_COLS_MAX, RSZ_ROWS_MAX);
            beScript.Reset();
            return 1;
        }
        beScript.sizeParsed = beScript.sizeStart;
    }
    if (pszKeysFile) {
        // A script may come through a pipe (a FIFO, /dev/stdin): it is read to its end, within
        // the bound of any file read whole. A device or a directory is refused.
        std::string strText;
        REGFILEFAULT fault;
        if (!ReadFileOrPipe(pszKeysFile, RegFileReadLimit(), &strText, &fault)) {
            fprintf(stderr, "%s: cannot read the script: %s\n", pszKeysFile,
                    RegFileReason(fault).c_str());
            return 1;
        }
        if (strText.find('\0') != std::string::npos) {
            fprintf(stderr, "%s: the script holds a NUL byte\n", pszKeysFile);
            return 1;
        }
        std::string strError;
        if (!TkParseScript(strText.c_str(), pszKeysFile, beScript.events, beScript.fNoMouse,
                           strError, &beScript.sizeParsed)) {
            fprintf(stderr, "%s\n", strError.c_str());
            beScript.Reset();
            return 1;
        }
    }
    if (pszScreenFile) {
        beScript.fScreen = fopen(pszScreenFile, "w");
        if (!beScript.fScreen) {
            fprintf(stderr, "%s: cannot write the screen file: %s\n",
                    EscapeForMessage(pszScreenFile).c_str(), strerror(errno));
            beScript.Reset();
            return 1;
        }
        beScript.strScreenFile = pszScreenFile;
    }
    TkSelectBackend(&beScript);
    return 0;
}

// Appends events behind those still waiting. Errors are reported with "<feed>" as the source, as
// in "<feed>:2: ..."; null returns 1 without a message.
int RHPscriptfeed(const char *pszEvents) {
    if (!pszEvents) return 1;
    std::string strError;
    if (!TkParseScript(pszEvents, "<feed>", beScript.events, beScript.fNoMouse, strError,
                       &beScript.sizeParsed)) {
        fprintf(stderr, "%s\n", strError.c_str());
        return 1;
    }
    return 0;
}

void RHPsetscriptend(PFN_SCRIPTEND pfn) { beScript.pfnEnd = pfn; }

bool RHPscreenfilefailed() { return beScript.iScreenErr != 0; }

// Counts single events, waits and dumps included, not lines: "Down 3" counts as three and a click
// as two.
int RHPscriptpending() { return (int)(beScript.events.size() - beScript.iNext); }
