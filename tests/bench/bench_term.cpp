// Bytes written to the terminal: the viewer's terminal back end in a pseudo-terminal of 80 by
// 24 and of 200 by 60, under xterm-256color and tmux-256color, for start-up on the bundled
// guide (the contents drawn), one Down on the contents, a Down with the bar on the contents
// window's last row (a long list, so that the window scrolls), and one PgDn, one Down and one
// Up on a long text (PgDn first, from the text's top); against what less writes under the same
// terminal for its first screen, one PgDn, one Down and one Up on the guide's plain text. Each
// figure is a count of bytes read from the pseudo-terminal after the program has gone quiet;
// the ratios are printed beside them, with no pass mark. Without less, its figures and ratios
// are skipped.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef TARVO_PATH
#error "TARVO_PATH must name the viewer"
#endif

namespace {

const char *const pszTarvo = TARVO_PATH;
const char *const pszTvdc = TVDC_PATH;
const char *const pszGuide = GUIDE_PATH;
const char *const pszLess = "/usr/bin/less";

// Keys as the terminals send them with the keypad in application mode (both terminal
// descriptions give the same strings).
const char *const pszDown = "\033OB";
const char *const pszUp = "\033OA";
const char *const pszPgDn = "\033[6~";

// A program running on a pseudo-terminal.
struct PtyProgram {
    pid_t pid = -1;
    int fd = -1;
    std::string strOut;   // everything read since the last Take

    bool Start(const std::vector<std::string> &aArgs, const char *pszTerm, const char *pszDir,
               int cCols, int cRows) {
        struct winsize ws {};
        ws.ws_row = (unsigned short)cRows;
        ws.ws_col = (unsigned short)cCols;
        pid = forkpty(&fd, nullptr, nullptr, &ws);
        if (pid < 0) return false;
        if (pid == 0) {
            if (chdir(pszDir) != 0) _exit(127);
            setenv("TERM", pszTerm, 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            setenv("TARVO_GUIDE", "", 1);
            setenv("XDG_CONFIG_HOME", pszDir, 1);
            setenv("HOME", pszDir, 1);
            setenv("LESSHISTFILE", "-", 1);
            unsetenv("LESS");
            unsetenv("LESSOPEN");
            unsetenv("LESSCLOSE");
            unsetenv("PNLMONO");
            unsetenv("PNLCOLOR");
            unsetenv("PNLCOLOUR");
            std::vector<char *> argv;
            for (const std::string &s : aArgs) argv.push_back(const_cast<char *>(s.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return true;
    }

    // Reads until the program has written nothing for msQuiet (after its first byte, when
    // fFirst), or msMax has gone by; gives the count of bytes read.
    size_t ReadQuiet(int msQuiet = 400, int msMax = 15000) {
        size_t cb = 0;
        bool fAny = false;
        int msWaited = 0;
        char ab[65536];
        for (;;) {
            struct pollfd pfd {
                fd, POLLIN, 0
            };
            int msWait = fAny ? msQuiet : 100;
            int r = poll(&pfd, 1, msWait);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) {
                if (fAny) break;
                msWaited += msWait;
                if (msWaited >= msMax) break;
                continue;
            }
            ssize_t n = read(fd, ab, sizeof ab);
            if (n <= 0) break;   // the program ended (EIO on the master)
            cb += (size_t)n;
            strOut.append(ab, (size_t)n);
            fAny = true;
        }
        return cb;
    }

    bool Send(const char *psz) {
        size_t cch = strlen(psz);
        return write(fd, psz, cch) == (ssize_t)cch;
    }

    std::string Take() {
        std::string str;
        str.swap(strOut);
        return str;
    }

    void Stop(const char *pszQuitKeys) {
        if (pid <= 0) return;
        Send(pszQuitKeys);
        for (int i = 0; i < 50; i++) {
            ReadQuiet(50, 100);
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                break;
            }
        }
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        close(fd);
        fd = -1;
    }
};

// The actions measured, and the bytes for each (the contents ones for the viewer alone).
enum Action {
    ACT_STARTUP,
    ACT_DOWN,        // on the contents, the bar at the top
    ACT_DOWN_LAST,   // on the contents, the bar on the window's last row
    ACT_TEXT_DOWN,
    ACT_TEXT_UP,
    ACT_PGDN,
    ACT_COUNT
};
const char *const apszActions[ACT_COUNT] = {"startup",   "down",    "down_last_row",
                                            "text_down", "text_up", "text_pgdn"};

struct Figures {
    double acb[ACT_COUNT] = {};
    bool fOk = false;
    std::string strError;
};

// The headings of the long list: more than any window holds.
const int cListHeadings = 300;

// A scratch directory that holds the plain text and a Markdown file of many headings, and
// serves as the programs' home.
struct Scratch {
    char szDir[64];
    std::string strText, strTextMd, strList;
    Scratch() {
        snprintf(szDir, sizeof szDir, "/tmp/bench_term_XXXXXX");
        if (!mkdtemp(szDir)) szDir[0] = '\0';
        strText = std::string(szDir) + "/guide.txt";
        std::string strCmd =
            std::string("'") + pszTvdc + "' text '" + pszGuide + "' > '" + strText + "'";
        if (szDir[0] && system(strCmd.c_str()) != 0) strText.clear();
        strTextMd = strText.empty() ? std::string() : std::string(szDir) + "/text.md";
        strCmd = "{ printf '# A long text\\n\\n~~~~\\n'; cat '" + strText +
                 "'; printf '~~~~\\n'; } > '" + strTextMd + "'";
        if (!strTextMd.empty() && system(strCmd.c_str()) != 0) strTextMd.clear();
        strList = std::string(szDir) + "/list.md";
        FILE *pf = szDir[0] ? fopen(strList.c_str(), "w") : nullptr;
        if (!pf) {
            strList.clear();
            return;
        }
        for (int i = 1; i <= cListHeadings; i++)
            fprintf(pf, "# Section %03d\n\nParagraph %d of the text.\n\n", i, i);
        if (fclose(pf) != 0) strList.clear();
    }
    ~Scratch() {
        if (!szDir[0]) return;
        std::string strCmd = std::string("rm -rf '") + szDir + "'";
        if (system(strCmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", szDir);
    }
};

Scratch &TheScratch() {
    static Scratch scratch;
    return scratch;
}

// Start-up and one Down on the guide's contents.
bool MeasureGuide(Figures &fig, const char *pszTerm, int cCols, int cRows) {
    Scratch &s = TheScratch();
    PtyProgram prog;
    if (!prog.Start({pszTarvo, pszGuide}, pszTerm, s.szDir, cCols, cRows)) return false;
    fig.acb[ACT_STARTUP] = (double)prog.ReadQuiet();
    bool fContents = prog.Take().find("Welcome to TARVO") != std::string::npos;
    prog.Send(pszDown);
    fig.acb[ACT_DOWN] = (double)prog.ReadQuiet();
    prog.Stop("\033x");
    return fContents;
}

// One PgDn, one Down and one Up on the guide's plain text, which the viewer reads as one
// heading of a Markdown file with the text as its code block (its lines as they are).
bool MeasureText(Figures &fig, const char *pszTerm, int cCols, int cRows) {
    Scratch &s = TheScratch();
    if (s.strTextMd.empty()) return false;
    PtyProgram prog;
    if (!prog.Start({pszTarvo, s.strTextMd}, pszTerm, s.szDir, cCols, cRows)) return false;
    prog.ReadQuiet();
    prog.Take();
    prog.Send("\r");
    prog.ReadQuiet();
    bool fText = prog.Take().find("The TARVO Guide") != std::string::npos;
    // PgDn first, from the text as it was opened; Down and Up from there.
    prog.Send(pszPgDn);
    fig.acb[ACT_PGDN] = (double)prog.ReadQuiet();
    prog.Send(pszDown);
    fig.acb[ACT_TEXT_DOWN] = (double)prog.ReadQuiet();
    prog.Send(pszUp);
    fig.acb[ACT_TEXT_UP] = (double)prog.ReadQuiet();
    prog.Stop("\033x");
    return fText;
}

// A Down with the bar on the last row of the contents window, on a list longer than it: the
// bar is taken there by more Downs than the window has rows.
bool MeasureList(Figures &fig, const char *pszTerm, int cCols, int cRows) {
    Scratch &s = TheScratch();
    if (s.strList.empty()) return false;
    PtyProgram prog;
    if (!prog.Start({pszTarvo, s.strList}, pszTerm, s.szDir, cCols, cRows)) return false;
    prog.ReadQuiet();
    bool fShown = prog.Take().find("Section 001") != std::string::npos;
    for (int i = 0; i < cRows; i++) {
        prog.Send(pszDown);
        prog.ReadQuiet(100);
    }
    prog.Take();
    prog.Send(pszDown);
    fig.acb[ACT_DOWN_LAST] = (double)prog.ReadQuiet();
    prog.Stop("\033x");
    return fShown && fig.acb[ACT_DOWN_LAST] > 0;
}

Figures MeasureViewer(const char *pszTerm, int cCols, int cRows) {
    Figures fig;
    bool fGuide = MeasureGuide(fig, pszTerm, cCols, cRows);
    bool fText = MeasureText(fig, pszTerm, cCols, cRows);
    bool fList = MeasureList(fig, pszTerm, cCols, cRows);
    fig.fOk = fGuide && fText && fList;
    if (!fList) fig.strError = "the viewer did not show the long list";
    if (!fText) fig.strError = "the viewer did not show the long text";
    if (!fGuide) fig.strError = "the viewer did not show the guide's contents";
    return fig;
}

Figures MeasureLess(const char *pszTerm, int cCols, int cRows) {
    Figures fig;
    Scratch &s = TheScratch();
    if (access(pszLess, X_OK) != 0) {
        fig.strError = "less is not installed";
        return fig;
    }
    if (s.strText.empty()) {
        fig.strError = "no plain text of the guide";
        return fig;
    }
    PtyProgram prog;
    if (!prog.Start({pszLess, s.strText}, pszTerm, s.szDir, cCols, cRows)) {
        fig.strError = "forkpty failed";
        return fig;
    }
    fig.acb[ACT_STARTUP] = (double)prog.ReadQuiet();
    bool fShown = prog.Take().find("TARVO") != std::string::npos;
    prog.Send(pszPgDn);
    fig.acb[ACT_PGDN] = (double)prog.ReadQuiet();
    prog.Send(pszDown);
    fig.acb[ACT_TEXT_DOWN] = (double)prog.ReadQuiet();
    prog.Send(pszUp);
    fig.acb[ACT_TEXT_UP] = (double)prog.ReadQuiet();
    prog.Stop("q");
    fig.fOk = fShown;
    if (!fig.fOk) fig.strError = "less did not show the text";
    return fig;
}

const char *const apszTerms[2] = {"xterm-256color", "tmux-256color"};
const int acColsOfSize[2] = {80, 200}, acRowsOfSize[2] = {24, 60};

// The programs are run once for each terminal and size, and each action's benchmark reports
// its part.
struct Measures {
    Figures afigViewer[2][2], afigLess[2][2];   // [size][terminal]
};

const Measures &TheMeasures() {
    static Measures m = [] {
        Measures mm;
        for (int iSize = 0; iSize < 2; iSize++)
            for (int iTerm = 0; iTerm < 2; iTerm++) {
                const int cCols = acColsOfSize[iSize], cRows = acRowsOfSize[iSize];
                mm.afigViewer[iSize][iTerm] = MeasureViewer(apszTerms[iTerm], cCols, cRows);
                mm.afigLess[iSize][iTerm] = MeasureLess(apszTerms[iTerm], cCols, cRows);
            }
        return mm;
    }();
    return m;
}

// The viewer's bytes under both terminals and, for the actions less has, less's and the ratio.
void BM_TerminalBytes(benchmark::State &state) {
    const int iSize = (int)state.range(0), iAction = (int)state.range(1);
    for (auto _ : state) benchmark::DoNotOptimize(&TheMeasures());
    const Measures &m = TheMeasures();
    for (int iTerm = 0; iTerm < 2; iTerm++)
        if (!m.afigViewer[iSize][iTerm].fOk) {
            state.SkipWithError(m.afigViewer[iSize][iTerm].strError.c_str());
            return;
        }
    const bool fLessAction = iAction != ACT_DOWN && iAction != ACT_DOWN_LAST;
    std::string strLabel = apszActions[iAction];
    for (int iTerm = 0; iTerm < 2; iTerm++) {
        const char *pszTerm = iTerm ? "tmux" : "xterm";
        const Figures &figV = m.afigViewer[iSize][iTerm], &figL = m.afigLess[iSize][iTerm];
        double cbV = figV.acb[iAction];
        state.counters[std::string("viewer_") + pszTerm] = cbV;
        if (iAction == ACT_DOWN_LAST && figV.acb[ACT_TEXT_DOWN] > 0)
            state.counters[std::string(pszTerm) + "/text_down"] = cbV / figV.acb[ACT_TEXT_DOWN];
        if (!fLessAction) continue;
        if (!figL.fOk) {
            strLabel += std::string(" (no less figures: ") + figL.strError + ")";
            continue;
        }
        double cbL = figL.acb[iAction];
        state.counters[std::string("less_") + pszTerm] = cbL;
        state.counters[std::string(pszTerm) + "/less"] = cbL > 0 ? cbV / cbL : 0;
    }
    state.SetLabel(strLabel);
}

BENCHMARK(BM_TerminalBytes)
    ->ArgNames({"size_80x24_200x60", "action"})
    ->ArgsProduct({{0, 1},
                   {ACT_STARTUP, ACT_DOWN, ACT_DOWN_LAST, ACT_TEXT_DOWN, ACT_TEXT_UP, ACT_PGDN}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char **argv) {
    signal(SIGPIPE, SIG_IGN);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
