// The terminal back end on ncursesw.
//
// The screen is the terminal's size, up to the toolkit's largest (a larger terminal shows it
// at its top-left corner, with blanks beside and below). On a resize (curses' KEY_RESIZE)
// the new size goes to the toolkit as an RK_RESIZE event; the buffer takes it, and the next
// update, of the new size, is drawn whole, once. A terminal below the smallest size shows
// only the notice "TARVO needs a terminal of at least 40 by 10; this one is WxH. Enlarge it,
// or press q to quit.", wrapped to its width; there q, Alt+X and F3 end the program with exit
// code 0, Ctrl+C with 130, and every other key is held back until the terminal has been made
// large enough, when the screen comes back.
//
// The terminal runs raw (no flow control, so Ctrl+S is a key; no signal keys): Ctrl+C
// arrives as a byte, and ends the program like SIGINT does: the terminal is restored and the
// exit code is 130. SIGTERM, SIGHUP and SIGQUIT restore the terminal and then end the program
// by the signal itself. The signal handler only records the signal: restoring the terminal
// takes curses and stdio, which a handler may not call, so the key wait acts on the record.
// The handler is installed without SA_RESTART, so a wait in progress is cut short; a wait
// never lasts longer than MS_SIGNAL_POLL either, so a signal that comes just before a wait
// begins is still seen. Long work that reads no key acts on the record between its steps
// (RHPactonsignal), and while it runs the terminal's signal characters are on (SignalKeys),
// so that Ctrl+C typed then is SIGINT rather than a byte the work would not read.
//
// Keys: curses decodes the terminal's sequences; an Escape followed within a twentieth of a
// second by a letter or digit is that Alt combination, and Escape alone answers after that
// twentieth. Shift+F3, F6, F7 and F8 are the terminal's F13 to F24 (xterm, tmux) or F11 to
// F20 (Linux console, whose Shift+F1 is F11). Mouse: button-event tracking (press, release,
// movement with a button held); a held button repeats after 25 hundredths, then every 5. The
// reports are asked for in the SGR form, which names any column (the X10 form stops at 223),
// and read here in both forms, since a terminal that does not know SGR reports sends X10 ones
// (curses reads only the one form its terminal description names). The Linux console, whose
// mouse may come through gpm, is left to curses.
#include "tkterm.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#define NCURSES_WIDECHAR 1
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#else
#include <curses.h>
#include <term.h>
#endif

#include "tkglyph.h"
#include "tkinit.h"
#include "tkmouse.h"
#include "tkout.h"

namespace {

const int REPEAT_FIRST = 25, REPEAT_NEXT = 5;   // hundredths of a second
const int MS_SIGNAL_POLL = 200;                 // longest key wait between signal checks
const int MS_REPORT_BYTE = 50;                  // longest wait for the next byte of a report
const int CCH_SGR_REPORT_MAX = 24;              // the most bytes after an SGR report's start

// The signal received and not yet acted on; 0 none.
volatile sig_atomic_t iPendingSignal = 0;

// The same signal for work on other threads (RHPsignalword); lock-free, so the handler may set it.
std::atomic<int> iSignalWord{0};
static_assert(std::atomic<int>::is_always_lock_free);

void RecordSignal(int iSig) {
    iPendingSignal = iSig;
    iSignalWord.store(iSig, std::memory_order_relaxed);
}

// A stop asked for from outside (SIGTSTP), and a continue after any stop (SIGCONT).
volatile sig_atomic_t fPendingSuspend = 0;
volatile sig_atomic_t fPendingContinue = 0;

void RecordSuspend(int) { fPendingSuspend = 1; }
void RecordContinue(int) { fPendingContinue = 1; }

void InstallSignalHandler(int iSig, void (*pfnHandler)(int)) {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = pfnHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;   // no SA_RESTART: a blocked read returns, and the wait sees the record
    sigaction(iSig, &sa, nullptr);
}

const int aiEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

enum ColorMode { CM_NONE, CM_8, CM_16 };

class TermBackend : public TkBackend {
public:
    bool fOpen = false;
    bool fUtf8 = false;
    bool fMouse = false;
    bool fMouseModeSet = false;   // button-event tracking has been asked for
    // The mouse reports are read here (every terminal but the Linux console), not by curses;
    // curses gives the start of each form as the key code beside it (-1: that form unread).
    bool fOwnMouse = false;
    int iKeyX10 = -1, iKeySgr = -1;
    bool fSmall = false;
    bool fLinuxConsole = false;
    ColorMode cm = CM_NONE;
    SCREEN *pscr = nullptr;
    // The toolkit's screen as the back end has it: what it asked for last, cRowsBuf rows of
    // cColsBuf cells each. The writer keeps what the terminal shows.
    TkCell *pWanted = nullptr;
    int cColsBuf = 0, cRowsBuf = 0;
    TkWriter writer;
    TkTermCaps caps;
    // The row of the first column where curses last left the cursor: curses takes the
    // terminal over from there (a notice, a resize, a suspend, the end).
    int yCurses = 0;
    bool fResizeSeen = false;   // a resize came behind an Escape: taken at the next wait
    bool fSignalKeys = false;   // the terminal's Ctrl+C and Ctrl+Z raise their signals
    bool fFullRedraw = true;
    bool fCursorWanted = false;
    int xCursor = 0, yCursor = 0;
    struct timespec tsStart {};
    // Mouse state for repeats and drags.
    bool fHeld = false;
    bool fReleasePending = false;   // a click came as one event: its release is still due
    int xLast = 0, yLast = 0;
    uint32_t ulNextRepeat = 0;
    int mbHeld = 0;   // buttons held (1 left, 2 middle, 4 right)
    // Extended key codes of the terminal, found by their terminfo names.
    struct Ext {
        const char *pszName;
        uint16_t usKey;
        int iCode;
    };
    Ext aExt[10] = {
        {"kLFT5", RK_CTRL_LEFT, -1}, {"kRIT5", RK_CTRL_RIGHT, -1}, {"kHOM5", RK_CTRL_HOME, -1},
        {"kEND5", RK_CTRL_END, -1},  {"kIC5", RK_CTRL_INS, -1},    {"kNXT5", RK_CTRL_INS, -1},
        {"kDC5", RK_CTRL_DEL, -1},   {"kPRV5", RK_CTRL_DEL, -1},   {"kLFT3", RK_ALT_LEFT, -1},
        {"kRIT3", RK_ALT_RIGHT, -1},
    };

    uint32_t Clock() {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        int64_t ll =
            (int64_t)(ts.tv_sec - tsStart.tv_sec) * 100 + (ts.tv_nsec - tsStart.tv_nsec) / 10000000;
        return (uint32_t)ll;
    }

    // Ends the program for a recorded signal, from the normal flow: the terminal is
    // restored first; SIGINT gives 130 as Ctrl+C does, the others end the program by the
    // signal itself (128 + its number to the shell).
    // Ends with the status of an interrupt once the terminal is restored. A search's workers may
    // still be running on other threads: the output is flushed, and the program ends at once
    // rather than through exit(), whose destructors of static objects would race them.
    [[noreturn]] static void EndInterrupted() {
        fflush(nullptr);
        _exit(130);
    }

    [[noreturn]] void EndBySignal(int iSig) {
        RHPemergencyrestore();
        if (iSig == SIGINT) EndInterrupted();
        InstallSignalHandler(iSig, SIG_DFL);
        raise(iSig);
        _exit(128 + iSig);
    }

    void ActOnSignal() override {
        int iSig = iPendingSignal;
        if (iSig) EndBySignal(iSig);
        if (fPendingSuspend) Suspend();
        if (fPendingContinue) {
            fPendingContinue = 0;
            Resume();   // stopped from outside (SIGSTOP): the modes may have been reset
        }
    }

    // The writer's state handed over to curses (or to a shell): its scrolling region set back
    // to all the rows the terminal has now, which a resize may have changed, its colours and
    // cursor put back where curses expects them.
    void LeaveWriter() {
        caps.cRowsTerminal = LINES;
        Emit(writer.Leave(caps, yCurses));
    }

    // Gives the terminal back as it was before the screen: the writer's colours and cursor
    // put back where curses expects them, mouse reports off, the cursor shown, curses ended.
    void LeaveCurses() {
        LeaveWriter();
        if (fMouse) {
            fputs(fOwnMouse ? "\033[?1002l\033[?1006l" : "\033[?1002l", stdout);
            fflush(stdout);
        }
        curs_set(1);
        endwin();
    }

    // Ctrl+Z or SIGTSTP: the terminal is given back as on exit, the program stops as a shell
    // job, and on fg every mode comes back and the screen is drawn again.
    void Suspend() {
        fPendingSuspend = 0;
        if (!fOpen) return;
        LeaveCurses();
        fflush(stdout);
        InstallSignalHandler(SIGTSTP, SIG_DFL);
        raise(SIGTSTP);   // stopped here until the shell continues the job
        InstallSignalHandler(SIGTSTP, RecordSuspend);
        fPendingContinue = 0;
        Resume();
    }

    // The terminal's signal characters on or off, the rest of its modes as curses set them.
    static void ApplySignalKeys(bool fOn) {
        struct termios tio;
        if (tcgetattr(STDIN_FILENO, &tio) != 0) return;
        if (fOn)
            tio.c_lflag |= ISIG;
        else
            tio.c_lflag &= ~(tcflag_t)ISIG;
        tcsetattr(STDIN_FILENO, TCSANOW, &tio);
    }

    void SignalKeys(bool fOn) override {
        if (fOn == fSignalKeys) return;
        fSignalKeys = fOn;
        if (fOpen) ApplySignalKeys(fOn);
    }

    // Puts the program's own terminal modes back (raw input, keypad, mouse, no cursor) and
    // draws the whole screen again.
    void Resume() {
        if (!fOpen) return;
        reset_prog_mode();
        raw();
        if (fSignalKeys) ApplySignalKeys(true);
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        curs_set(0);
        StartMouse();
        caps = TkCapsFromTerminfo(caps.iColors, fUtf8, STDOUT_FILENO);
        // Stopped from outside, the program could not set its scrolling region back first.
        LeaveWriter();
        CursesRefresh(true);
        fFullRedraw = true;
        CheckSize();
    }

    std::string strReason;   // why the last Open failed

    const char *FailureReason() override { return strReason.empty() ? nullptr : strReason.c_str(); }

    // Whether a full screen can be run here, told before anything is written to the terminal;
    // otherwise strReason says why, in words the user can act on.
    bool TerminalUsable() {
        strReason.clear();
        const char *pszHint = "; set TERM, for example TERM=xterm-256color";
        if (!isatty(STDOUT_FILENO)) {
            strReason =
                "the standard output is not a terminal; run it in a terminal, or play a "
                "key script with --keys FILE --screen FILE";
            return false;
        }
        if (!isatty(STDIN_FILENO)) {
            strReason =
                "the standard input is not a terminal; run it in a terminal, or play a "
                "key script with --keys FILE --screen FILE";
            return false;
        }
        const char *pszTerm = getenv("TERM");
        if (!pszTerm || !*pszTerm) {
            strReason = std::string("TERM is not set, so the terminal type is unknown") + pszHint;
            return false;
        }
        std::string strTerm = pszTerm;
        if (strTerm == "dumb" || strTerm == "unknown") {
            strReason = "the terminal type \"" + strTerm + "\" cannot show a full screen" + pszHint;
            return false;
        }
        int iErr = 0;
        if (setupterm(pszTerm, STDOUT_FILENO, &iErr) != OK) {
            strReason = iErr == -1 ? "no terminal descriptions (terminfo) are installed"
                                   : "the terminal type \"" + strTerm + "\" is unknown" + pszHint;
            return false;
        }
        // A terminal without cursor addressing, or a hard-copy one, cannot hold a screen.
        const char *pszCup = tigetstr("cup");
        bool fUsable = pszCup && pszCup != (char *)-1 && tigetflag("hc") <= 0;
        del_curterm(cur_term);
        if (!fUsable) {
            strReason = "the terminal type \"" + strTerm + "\" cannot show a full screen" + pszHint;
            return false;
        }
        return true;
    }

    bool Open() override {
        if (fOpen) return true;
        setlocale(LC_ALL, "");
        setlocale(LC_NUMERIC, "C");   // the program's own number formats stay plain
        const char *pszCodeset = nl_langinfo(CODESET);
        fUtf8 = pszCodeset && (!strcmp(pszCodeset, "UTF-8") || !strcmp(pszCodeset, "utf8"));
        if (!TerminalUsable()) return false;
        const char *pszTerm = getenv("TERM");
        fLinuxConsole = pszTerm && !strncmp(pszTerm, "linux", 5);
        pscr = newterm(nullptr, stdout, stdin);
        if (!pscr) {
            strReason = "the terminal cannot be set up";
            return false;
        }
        set_term(pscr);
        clock_gettime(CLOCK_MONOTONIC, &tsStart);
        raw();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        keypad(stdscr, TRUE);
        meta(stdscr, TRUE);
        set_escdelay(50);
        curs_set(0);
        cm = CM_NONE;
        if (has_colors() && start_color() == OK) {
            if (COLORS >= 16 && COLOR_PAIRS >= 257)
                cm = CM_16;
            else if (COLORS >= 8 && COLOR_PAIRS >= 64)
                cm = CM_8;
            // The cells are written by the back end's own writer; what curses draws (the
            // too-small notice, the blank screen it leaves after a resize) is in the
            // terminal's own colours, which clear with one erase on every terminal.
            use_default_colors();
        }
        caps = TkCapsFromTerminfo(cm == CM_16 ? 16 : cm == CM_8 ? 8 : 0, fUtf8, STDOUT_FILENO);
        if (cm != CM_NONE && (caps.strSetaf.empty() || caps.strSetab.empty())) caps.iColors = 0;
        writer.Forget();
        for (Ext &e : aExt) {
            const char *psz = tigetstr(e.pszName);
            e.iCode = (psz && psz != (char *)-1) ? key_defined(psz) : -1;
        }
        fOwnMouse = !fLinuxConsole && TerminalReportsMouse() && BindMouseReports();
        StartMouse();
        CursesRefresh(true);
        fHeld = false;
        mbHeld = 0;
        fOpen = true;
        for (int iSig : aiEndingSignals) InstallSignalHandler(iSig, RecordSignal);
        InstallSignalHandler(SIGTSTP, RecordSuspend);
        InstallSignalHandler(SIGCONT, RecordContinue);
        fFullRedraw = true;
        CheckSize();
        return true;
    }

    // Mouse reporting: button events, and movement only while a button is held (curses would
    // ask for every movement, which takes the terminal's own selection and wheel scrolling
    // away). Where the reports are read here curses is asked for nothing.
    void StartMouse() {
        if (fOwnMouse) {
            fMouse = true;
        } else {
            mmask_t mmOld;
            fMouse = mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, &mmOld) != 0;
            if (fMouse) mouseinterval(0);
        }
        fMouseModeSet = false;   // set after the next screen update (SetMouseMode)
    }

    // The terminal reports the mouse in the xterm way: its description names the report's
    // start, or it is an xterm (the terminal library's own rule).
    static bool TerminalReportsMouse() {
        const char *psz = tigetstr("kmous");
        if (psz && psz != (char *)-1 && *psz) return true;
        const char *pszTerm = termname();
        return pszTerm && strstr(pszTerm, "xterm");
    }

    // The start of each report form made a key of its own, whose rest is read here; a start
    // that the description gives to another key keeps it. False when SGR reports cannot be
    // read so: curses reads the mouse then.
    bool BindMouseReports() {
        int iNext = KEY_MAX + 1;
        auto bind = [&](const char *pszStart) {
            int iOld = key_defined(pszStart);
            if (iOld != 0 && iOld != KEY_MOUSE) return -1;
            for (; iNext < KEY_MAX + 4096; iNext++) {
                char *pszBound = keybound(iNext, 0);
                if (pszBound) {
                    free(pszBound);
                    continue;
                }
                if (define_key(pszStart, iNext) != OK) return -1;
                return iNext++;
            }
            return -1;
        };
        iKeySgr = bind("\033[<");
        if (iKeySgr < 0) return false;
        iKeyX10 = bind("\033[M");
        return true;
    }

    // Button-event tracking in place of the mode curses chose, sent once curses has written
    // its own mouse set-up (with the first refresh after StartMouse), so that it comes last.
    // Where the reports are read here they are asked for in the SGR form first, so that none
    // comes in the other form once the terminal knows it.
    void SetMouseMode() {
        if (!fMouse || fMouseModeSet) return;
        Emit(fOwnMouse ? "\033[?1006h\033[?1002h" : "\033[?1003l\033[?1002h");
        fMouseModeSet = true;
    }

    // Writes the bytes to the terminal whole (curses has flushed its own by then).
    static void Emit(const std::string &str) {
        size_t off = 0;
        while (off < str.size()) {
            ssize_t cb = write(STDOUT_FILENO, str.data() + off, str.size() - off);
            if (cb < 0 && errno == EINTR) continue;
            if (cb <= 0) return;   // the terminal is gone: nothing more can be shown
            off += (size_t)cb;
        }
    }

    // Lets curses write what it has to (its set-up, a resume, the blank screen after a
    // resize) with the cursor left at the start of the bottom row, where it will next look
    // for it; what it shows then is not known to the writer. fClear clears the screen.
    void CursesRefresh(bool fClear) {
        if (fClear) {
            erase();
            clearok(curscr, TRUE);
        }
        move(LINES - 1, 0);
        refresh();
        yCurses = LINES - 1;
        // Curses ends its update with the attributes normal, and its cursor is kept hidden.
        writer.Forget();
        writer.AssumePlain();
        SetMouseMode();
    }

    void Close() override {
        Restore();
        TkFree(pWanted);
        pWanted = nullptr;
        cColsBuf = cRowsBuf = 0;
    }

    // The buffers for a screen of the size; false when there is no memory (the old ones stay).
    bool Reshape(int cCols, int cRows) {
        if (pWanted && cCols == cColsBuf && cRows == cRowsBuf) return true;
        size_t cbRow = (size_t)cCols * sizeof(TkCell);
        if (cCols < 1 || cRows < 1 || cRows > UINT16_MAX || cbRow > UINT16_MAX) return false;
        TkCell *pw = (TkCell *)TkAlloc((uint16_t)cRows, (uint16_t)cbRow);
        if (!pw) return false;
        TkFree(pWanted);
        pWanted = pw;
        cColsBuf = cCols;
        cRowsBuf = cRows;
        fFullRedraw = true;
        return true;
    }

    void Restore() override {
        if (!fOpen) return;
        fOpen = false;
        fSignalKeys = false;
        LeaveCurses();
        delscreen(pscr);
        pscr = nullptr;
        fflush(stdout);
    }

    static bool TooSmall() { return COLS < RSZ_COLS_MIN || LINES < RSZ_ROWS_MIN; }

    // The terminal as it is now: the notice when it is too small, else the screen drawn whole.
    void CheckSize() {
        fSmall = TooSmall();
        if (fSmall) {
            LeaveWriter();
            erase();
            attrset(A_NORMAL);
            std::vector<std::string> aLines = TkWrapText(TkSmallNotice(COLS, LINES), COLS);
            for (size_t i = 0; i < aLines.size() && (int)i < LINES; i++)
                mvaddnstr((int)i, 0, aLines[i].c_str(), COLS);
            curs_set(0);
            clearok(curscr, TRUE);
            CursesRefresh(false);
        } else {
            fFullRedraw = true;
            Draw();
        }
    }

    // A resize reported by curses. A usable terminal of another size than the toolkit's
    // screen gives the event that hands the size on (the screen is drawn whole with the next
    // update, of the new size); otherwise the terminal is drawn again as it stands.
    bool TakeResize(TkEvent *pev) {
        fSmall = TooSmall();
        if (!fSmall) {
            int cCols = TkClampCols(COLS), cRows = TkClampRows(LINES);
            if (cCols != cColsBuf || cRows != cRowsBuf) {
                fFullRedraw = true;
                *pev = TkEvent{RK_RESIZE, (int16_t)cCols, (int16_t)cRows, 0};
                return true;
            }
        }
        CheckSize();
        return false;
    }

    void Size(int16_t *pcCols, int16_t *pcRows) override {
        if (!fOpen || TooSmall()) return;   // nothing to offer: the toolkit keeps its size
        *pcCols = (int16_t)TkClampCols(COLS);
        *pcRows = (int16_t)TkClampRows(LINES);
    }

    void Draw() {
        if (!fOpen || fSmall || !pWanted) return;
        // Curses has a screen of its own to write first after a resize (its windows were
        // resized and are due to be refreshed): it goes out now, blank, not after the frame.
        if (is_wintouched(stdscr)) {
            LeaveWriter();
            CursesRefresh(true);
            fFullRedraw = true;
        }
        // The toolkit's screen is drawn as far as the terminal holds it: it can be ahead of
        // the toolkit by a resize not yet taken.
        int cCols = cColsBuf < COLS ? cColsBuf : COLS, cRows = cRowsBuf < LINES ? cRowsBuf : LINES;
        bool fCursor = fCursorWanted && xCursor < cCols && yCursor < cRows;
        caps.cRowsTerminal = LINES;   // a scrolling region is set back to all of them
        Emit(writer.Frame(caps, pWanted, cColsBuf, cCols, cRows, fFullRedraw, fCursor, xCursor,
                          yCursor));
        fFullRedraw = false;
    }

    void Show(const TkScreen &screen, bool fCursor, int x, int y) override {
        // Without memory for a screen of the new size the terminal keeps what it shows.
        if (!Reshape(screen.cCols, screen.cRows)) return;
        memcpy(pWanted, screen.pCells, (size_t)cColsBuf * (size_t)cRowsBuf * sizeof(TkCell));
        fCursorWanted = fCursor && screen.Holds(x, y);
        xCursor = x;
        yCursor = y;
        Draw();
    }

    bool HasMouse() override { return fMouse; }

    void Redraw() override {
        if (!fOpen) return;
        writer.Forget();
        fFullRedraw = true;
        if (TooSmall()) CheckSize();
    }
    void Beep() override {
        if (fOpen) beep();
    }

    [[noreturn]] void CtrlC() {
        RHPemergencyrestore();
        EndInterrupted();
    }

    uint16_t MapKeyCode(int k) {
        switch (k) {
        case KEY_UP: return RK_UP;
        case KEY_DOWN: return RK_DOWN;
        case KEY_LEFT: return RK_LEFT;
        case KEY_RIGHT: return RK_RIGHT;
        case KEY_HOME:
        case KEY_A1:
        case KEY_FIND: return RK_HOME;
        case KEY_END:
        case KEY_C1:
        case KEY_SELECT: return RK_END;
        case KEY_PPAGE:
        case KEY_A3: return RK_PGUP;
        case KEY_NPAGE:
        case KEY_C3: return RK_PGDN;
        case KEY_IC: return RK_INS;
        case KEY_DC: return RK_DEL;
        case KEY_BACKSPACE: return RK_BACKSPACE;
        case KEY_ENTER: return RK_KP_ENTER;
        case KEY_BTAB: return RK_SHIFT_TAB;
        default: break;
        }
        if (k >= KEY_F(1) && k <= KEY_F(12)) return (uint16_t)(RK_F1 + (k - KEY_F(1)));
        // Shifted function keys.
        int iShift = fLinuxConsole ? k - KEY_F(10) : k - KEY_F(12);            // 1 = Shift+F1
        if (fLinuxConsole && (k == KEY_F(11) || k == KEY_F(12))) iShift = 0;   // plain F11/F12
        switch (iShift) {
        case 3: return RK_SHIFT_F3;
        case 6: return RK_SHIFT_F6;
        case 7: return RK_SHIFT_F7;
        case 8: return RK_SHIFT_F8;
        default: break;
        }
        for (const Ext &e : aExt)
            if (e.iCode > 0 && e.iCode == k) return e.usKey;
        return RK_NONE;
    }

    uint16_t MapChar(wint_t wc) {
        switch (wc) {
        case '\r':
        case '\n': return RK_ENTER;
        case '\t': return RK_TAB;
        case 127:
        case 8: return RK_BACKSPACE;
        case 19: return RK_CTRL_S;
        case 12: return RK_CTRL_L;
        case 18: return RK_CTRL_R;
        case 21: return RK_CTRL_U;
        case 4: return RK_CTRL_D;
        default: break;
        }
        if (wc < 32) return RK_NONE;
        int ch = TkGlyphFromUnicode((char32_t)wc);   // characters outside code page 437: 0
        return ch > 0 ? RK_CHAR((unsigned char)ch) : (uint16_t)RK_NONE;
    }

    uint16_t AltOf(wint_t wc) {
        if (wc >= 'a' && wc <= 'z') return (uint16_t)(RK_ALT_A + (wc - 'a'));
        if (wc >= 'A' && wc <= 'Z') return (uint16_t)(RK_ALT_A + (wc - 'A'));
        if (wc >= '1' && wc <= '9') return (uint16_t)(RK_ALT_1 + (wc - '1'));
        if (wc == '0') return RK_ALT_0;
        return RK_NONE;
    }

    // A character or key read ahead goes back to the input, to be read next.
    static void Unget(int r, wint_t wc) {
        if (r == OK)
            unget_wch((wchar_t)wc);
        else if (r == KEY_CODE_YES)
            ungetch((int)wc);
    }

    // Escape Escape was read in one burst: Escape and a cursor key that the terminal
    // description does not name (Escape [ C from a terminal in normal cursor mode) are Alt
    // with that arrow; anything else is Escape, and what followed it is read again.
    uint16_t EscEsc() {
        timeout(0);
        wint_t wc3 = 0, wc4 = 0;
        int r3 = get_wch(&wc3);
        if (r3 == OK && (wc3 == '[' || wc3 == 'O')) {
            int r4 = get_wch(&wc4);
            if (r4 == OK && wc4 == 'C') return RK_ALT_RIGHT;
            if (r4 == OK && wc4 == 'D') return RK_ALT_LEFT;
            Unget(r4, wc4);   // the queue is read from its head: the later one goes first
        }
        Unget(r3, wc3);
        return RK_ESC;
    }

    // Escape O was read: the rest of a keypad or cursor key sequence that the terminal
    // description does not name (tmux sends keypad Enter as Escape O M), or Alt+O.
    uint16_t Ss3() {
        timeout(50);
        wint_t wc = 0;
        int r = get_wch(&wc);
        if (r == ERR) return RK_ALT_A + ('O' - 'A');
        if (r != OK) return RK_NONE;
        switch (wc) {
        case 'M': return RK_KP_ENTER;
        case 'A': return RK_UP;
        case 'B': return RK_DOWN;
        case 'C': return RK_RIGHT;
        case 'D': return RK_LEFT;
        case 'H': return RK_HOME;
        case 'F': return RK_END;
        case 'P':
        case 'Q':
        case 'R':
        case 'S': return (uint16_t)(RK_F1 + (wc - 'P'));
        default: break;
        }
        if (wc >= 'j' && wc <= 'y') return RK_CHAR((unsigned char)"*+,-./0123456789"[wc - 'j']);
        return RK_NONE;
    }

    // The rest of a mouse report whose start (iKey) curses has read: the report whole in
    // *pstr, false when what follows is not one.
    bool ReadMouseReport(int iKey, std::string *pstr) {
        bool fSgr = iKey == iKeySgr;
        *pstr = fSgr ? "\033[<" : "\033[M";
        timeout(MS_REPORT_BYTE);
        for (int i = 0; i < (fSgr ? CCH_SGR_REPORT_MAX : 3); i++) {
            int c = getch();
            if (c == ERR) return false;
            if (c >= KEY_MIN) {
                // A byte that the description makes a key of (127 for Backspace), in an X10
                // position.
                if (c == KEY_RESIZE) fResizeSeen = true;
                char *pszBound = keybound(c, 0);
                bool fOneByte = pszBound && pszBound[0] && !pszBound[1];
                if (fOneByte) c = (unsigned char)pszBound[0];
                free(pszBound);
                if (!fOneByte) return false;
            }
            *pstr += (char)c;
            if (fSgr && (c == 'M' || c == 'm')) return true;
            if (fSgr && !(c >= '0' && c <= '9') && c != ';') return false;
        }
        return !fSgr;
    }

    // A button went down, mbHeld saying which are down now: the press of the button held, the
    // hold's repeats timed from now. fReleaseFollows: the release came in the same report (a
    // click), and is delivered after the press.
    uint16_t Pressed(bool fReleaseFollows) {
        fHeld = true;
        ulNextRepeat = Clock() + REPEAT_FIRST;
        fReleasePending = fReleaseFollows;
        if (mbHeld == 1) return RK_MOUSE_LEFT;
        if (mbHeld == 4) return RK_MOUSE_RIGHT;
        return RK_MOUSE_MIDDLE;   // the middle button, or two buttons at once
    }

    // A mouse report read here; false when it gives no event.
    bool MouseReport(int iKey, TkEvent *pev) {
        std::string str;
        TkMouseReport rep;
        if (!ReadMouseReport(iKey, &str) || !TkDecodeMouseReport(str, &rep)) return false;
        int x = rep.x, y = rep.y;
        const int aiHeldBit[3] = {1, 2, 4};   // left, middle, right
        uint16_t usKey = RK_NONE;
        switch (rep.kind) {
        case TkMouseReport::WHEEL_UP:
        case TkMouseReport::WHEEL_DOWN:
            if (x < 0 || y < 0 || x >= cColsBuf || y >= cRowsBuf) return false;
            *pev = TkEvent{
                (uint16_t)(rep.kind == TkMouseReport::WHEEL_UP ? RK_WHEEL_UP : RK_WHEEL_DOWN),
                (int16_t)x, (int16_t)y, 1};
            return true;
        case TkMouseReport::PRESS:
            mbHeld |= aiHeldBit[rep.iButton];
            usKey = Pressed(false);
            break;
        case TkMouseReport::RELEASE:
            // An X10 release names no button: all are up.
            mbHeld = rep.iButton < 0 ? 0 : mbHeld & ~aiHeldBit[rep.iButton];
            usKey = RK_MOUSE_RELEASE;
            fHeld = mbHeld != 0;
            break;
        case TkMouseReport::DRAG:
            if (!fHeld || (x == xLast && y == yLast)) return false;
            usKey = RK_MOUSE_DRAG;
            break;
        default: return false;
        }
        return MouseAt(usKey, x, y, pev);
    }

    // The event of a mouse report at (x, y), which is remembered for the repeats and drags
    // that follow; false when it gives none.
    bool MouseAt(uint16_t usKey, int x, int y, TkEvent *pev) {
        xLast = x;
        yLast = y;
        if (x < 0 || y < 0 || x >= cColsBuf || y >= cRowsBuf) {
            // Outside the screen: a release still ends the hold, nothing else counts.
            if (usKey != RK_MOUSE_RELEASE || cColsBuf < 1 || cRowsBuf < 1) return false;
            x = x < 0 ? 0 : (x >= cColsBuf ? cColsBuf - 1 : x);
            y = y < 0 ? 0 : (y >= cRowsBuf ? cRowsBuf - 1 : y);
        }
        *pev = TkEvent{usKey, (int16_t)x, (int16_t)y, 1};
        return true;
    }

    bool IsReportStart(int iKey) const {
        return fOwnMouse && iKey > 0 && (iKey == iKeySgr || iKey == iKeyX10);
    }

    // A mouse report read by curses; false when it gives no event.
    bool Mouse(TkEvent *pev) {
        MEVENT me;
        if (getmouse(&me) != OK) return false;
        int x = me.x, y = me.y;
        mmask_t b = me.bstate;
        uint16_t usKey = RK_NONE;
        // A press and its release read together reach us as one click (ncurses merges them
        // even with no click interval): it is delivered as the press, the release follows.
        const mmask_t mmClick1 = BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON1_TRIPLE_CLICKED;
        const mmask_t mmClick2 = BUTTON2_CLICKED | BUTTON2_DOUBLE_CLICKED | BUTTON2_TRIPLE_CLICKED;
        const mmask_t mmClick3 = BUTTON3_CLICKED | BUTTON3_DOUBLE_CLICKED | BUTTON3_TRIPLE_CLICKED;
        // The wheel: buttons 4 and 5, which are pressed and never held.
        if (b & (BUTTON4_PRESSED | BUTTON5_PRESSED)) {
            if (x < 0 || y < 0 || x >= cColsBuf || y >= cRowsBuf) return false;
            *pev = TkEvent{(uint16_t)((b & BUTTON4_PRESSED) ? RK_WHEEL_UP : RK_WHEEL_DOWN),
                           (int16_t)x, (int16_t)y, 1};
            return true;
        }
        bool fClick = (b & (mmClick1 | mmClick2 | mmClick3)) &&
                      !(b & (BUTTON1_PRESSED | BUTTON2_PRESSED | BUTTON3_PRESSED));
        if (fClick || (b & (BUTTON1_PRESSED | BUTTON2_PRESSED | BUTTON3_PRESSED))) {
            if (b & (BUTTON1_PRESSED | mmClick1)) mbHeld |= 1;
            if (b & (BUTTON2_PRESSED | mmClick2)) mbHeld |= 2;
            if (b & (BUTTON3_PRESSED | mmClick3)) mbHeld |= 4;
            usKey = Pressed(fClick);
        } else if (b & (BUTTON1_RELEASED | BUTTON2_RELEASED | BUTTON3_RELEASED)) {
            if (b & BUTTON1_RELEASED) mbHeld &= ~1;
            if (b & BUTTON2_RELEASED) mbHeld &= ~2;
            if (b & BUTTON3_RELEASED) mbHeld &= ~4;
            usKey = RK_MOUSE_RELEASE;
            fHeld = mbHeld != 0;
        } else if (b & REPORT_MOUSE_POSITION) {
            if (!fHeld || (x == xLast && y == yLast)) return false;
            usKey = RK_MOUSE_DRAG;
        } else {
            return false;
        }
        return MouseAt(usKey, x, y, pev);
    }

    bool KeyReady(int ms) override {
        ActOnSignal();
        timeout(ms);
        wint_t wc = 0;
        int r = get_wch(&wc);
        if (r == ERR) {
            ActOnSignal();   // a signal that cut the wait short
            return false;
        }
        if (r == KEY_CODE_YES && wc == KEY_MOUSE) {
            MEVENT me;
            (void)getmouse(&me);
            return false;
        }
        if (r == KEY_CODE_YES && IsReportStart((int)wc)) {
            std::string str;
            (void)ReadMouseReport((int)wc, &str);
            return false;
        }
        if (r == KEY_CODE_YES) {
            ungetch((int)wc);
            return wc != KEY_RESIZE;
        }
        unget_wch((wchar_t)wc);
        return true;
    }

    // A click that came as one event has its release still due: the buttons are let go, and
    // the release is given when the screen can show it. True with the release in *pev.
    bool TakePendingRelease(TkEvent *pev, uint32_t *pulTime) {
        if (!fReleasePending) return false;
        fReleasePending = false;
        mbHeld = 0;
        fHeld = false;
        *pulTime = Clock();
        if (fSmall) return false;
        *pev = TkEvent{RK_MOUSE_RELEASE, (int16_t)xLast, (int16_t)yLast, 1};
        return true;
    }

    // How long to wait for input: the signal poll, or less while a held button is due to
    // repeat.
    int InputTimeout() {
        int msTimeout = MS_SIGNAL_POLL;
        if (fHeld && !fSmall) {
            uint32_t ulNow = Clock();
            msTimeout = ulNextRepeat > ulNow ? (int)(ulNextRepeat - ulNow) * 10 : 0;
            if (msTimeout > MS_SIGNAL_POLL) msTimeout = MS_SIGNAL_POLL;
        }
        return msTimeout;
    }

    // A wait that ended with no input: a held button repeats when its time has come. True
    // with the repeat in *pev.
    bool TakeRepeat(TkEvent *pev) {
        if (!fHeld || fSmall || Clock() < ulNextRepeat) return false;
        ulNextRepeat += REPEAT_NEXT;
        if (ulNextRepeat < Clock()) ulNextRepeat = Clock() + REPEAT_NEXT;
        *pev = TkEvent{RK_MOUSE_REPEAT, (int16_t)xLast, (int16_t)yLast, 1};
        return true;
    }

    // The key an Escape begins. Curses has already waited its escape delay (50 ms) for what
    // follows the Escape: a character that came within it is here now and makes an Alt
    // combination; nothing here means Escape alone.
    uint16_t AfterEscape() {
        timeout(0);
        wint_t wc2 = 0;
        int r2 = get_wch(&wc2);
        if (r2 == ERR) return RK_ESC;
        if (r2 == OK && wc2 == 3) {
            CtrlC();
            return RK_NONE;
        }
        if (r2 == OK && wc2 == 27) return EscEsc();
        if (r2 == OK && wc2 == 'O') return Ss3();
        if (r2 == OK) return AltOf(wc2);
        if (wc2 == KEY_LEFT) return RK_ALT_LEFT;
        if (wc2 == KEY_RIGHT) return RK_ALT_RIGHT;
        if (wc2 == KEY_RESIZE) {
            fResizeSeen = true;
            return RK_ESC;
        }
        return RK_NONE;
    }

    // The event of what curses read: a mouse event, a key code, an Escape sequence or a
    // character. False when it is nothing to give (a mouse event passed over).
    bool DecodeInput(int r, wint_t wc, TkEvent *pev) {
        *pev = TkEvent{RK_NONE, 0, 0, 0};
        if (r == KEY_CODE_YES && wc == KEY_MOUSE) return Mouse(pev);
        if (r == KEY_CODE_YES && IsReportStart((int)wc)) return MouseReport((int)wc, pev);
        if (r == KEY_CODE_YES)
            pev->usKey = MapKeyCode((int)wc);
        else if (wc == 27)
            pev->usKey = AfterEscape();
        else
            pev->usKey = MapChar(wc);
        return true;
    }

    // While the screen is too small nothing can be seen: the keys the application gave as
    // its way out end the program, the rest are held back.
    static void QuitWhileSmall(uint16_t usKey) {
        if (TkIsQuitKey(TkInstance(), usKey)) TkQuit(0);
    }

    TkEvent Next(uint32_t *pulTime) override {
        TkEvent ev{};
        if (TakePendingRelease(&ev, pulTime)) return ev;
        for (;;) {
            ActOnSignal();
            if (fResizeSeen) {
                fResizeSeen = false;
                if (TakeResize(&ev)) {
                    *pulTime = Clock();
                    return ev;
                }
            }
            timeout(InputTimeout());
            wint_t wc = 0;
            int r = get_wch(&wc);
            *pulTime = Clock();
            ActOnSignal();
            if (r == ERR) {
                if (TakeRepeat(&ev)) return ev;
                continue;   // interrupted or timed out early
            }
            if (r == OK && wc == 3) CtrlC();
            if (r == OK && wc == 26) {   // Ctrl+Z
                Suspend();
                continue;
            }
            if (r == KEY_CODE_YES && wc == KEY_RESIZE) {
                if (TakeResize(&ev)) return ev;
                continue;
            }
            if (!DecodeInput(r, wc, &ev)) continue;
            *pulTime = Clock();
            if (fSmall) {
                QuitWhileSmall(ev.usKey);
                continue;
            }
            return ev;
        }
    }
};

TermBackend beTerm;

}   // namespace

std::string TkSmallNotice(int cCols, int cRows) {
    return "TARVO needs a terminal of at least " + std::to_string(RSZ_COLS_MIN) + " by " +
           std::to_string(RSZ_ROWS_MIN) + "; this one is " + std::to_string(cCols) + "x" +
           std::to_string(cRows) + ". Enlarge it, or press q to quit.";
}

std::vector<std::string> TkWrapText(const std::string &str, int cWidth) {
    if (cWidth < 1) cWidth = 1;
    std::vector<std::string> aLines;
    std::string strLine;
    size_t i = 0;
    while (i < str.size()) {
        while (i < str.size() && str[i] == ' ') i++;
        size_t j = str.find(' ', i);
        if (j == std::string::npos) j = str.size();
        if (i >= j) break;
        std::string strWord = str.substr(i, j - i);
        i = j;
        if (!strLine.empty() && strLine.size() + 1 + strWord.size() <= (size_t)cWidth) {
            strLine += ' ';
            strLine += strWord;
            continue;
        }
        if (!strLine.empty()) aLines.push_back(strLine);
        // A word longer than the width is cut into pieces of the width.
        while (strWord.size() > (size_t)cWidth) {
            aLines.push_back(strWord.substr(0, cWidth));
            strWord.erase(0, cWidth);
        }
        strLine = strWord;
    }
    if (!strLine.empty()) aLines.push_back(strLine);
    return aLines;
}

TkBackend *TkTerminalBackend() { return &beTerm; }

const std::atomic<int> *RHPsignalword() { return &iSignalWord; }
