// Bytes written to the terminal: the viewer's terminal back end in a pseudo-terminal of 80 by
// 24, for start-up on the bundled guide (the contents drawn), one Down on the contents and one
// PgDn on a long text, against what less writes for its first screen, one Down and one PgDn on
// the guide's plain text, and the viewer under tmux-256color against itself under
// xterm-256color. Each figure is a count of bytes read from the pseudo-terminal after the
// program has gone quiet; the ratios are printed beside them, with no pass mark.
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

// Keys as the terminals send them with the keypad in application mode (both terminal
// descriptions give the same strings).
const char *const pszDown = "\033OB";
const char *const pszPgDn = "\033[6~";
// The guide's longest text: the bar is moved down until its heading is drawn in the bar's
// colours (the Down that reaches the line writes its characters again), at most this often.
const char *const pszLongHeading = "Quick keys";
const int cDownsMax = 80;

// A program running on a pseudo-terminal of 80 by 24.
struct PtyProgram {
    pid_t pid = -1;
    int fd = -1;
    std::string strOut;   // everything read since the last Take

    bool Start(const std::vector<std::string> &aArgs, const char *pszTerm, const char *pszDir) {
        struct winsize ws {};
        ws.ws_row = 24;
        ws.ws_col = 80;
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

// Bytes for each of the three actions.
struct Figures {
    double cbStartup = 0, cbDown = 0, cbPgDn = 0;
    bool fOk = false;
    std::string strError;
};

// A scratch directory that holds the plain text and serves as the programs' home.
struct Scratch {
    char szDir[64];
    std::string strText;
    Scratch() {
        snprintf(szDir, sizeof szDir, "/tmp/bench_term_XXXXXX");
        if (!mkdtemp(szDir)) szDir[0] = '\0';
        strText = std::string(szDir) + "/guide.txt";
        std::string strCmd =
            std::string("'") + pszTvdc + "' text '" + pszGuide + "' > '" + strText + "'";
        if (szDir[0] && system(strCmd.c_str()) != 0) strText.clear();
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

Figures MeasureViewer(const char *pszTerm) {
    Figures fig;
    Scratch &s = TheScratch();
    PtyProgram prog;
    if (!prog.Start({pszTarvo, pszGuide}, pszTerm, s.szDir)) {
        fig.strError = "forkpty failed";
        return fig;
    }
    fig.cbStartup = (double)prog.ReadQuiet();
    bool fContents = prog.Take().find("Welcome to TARVO") != std::string::npos;
    prog.Send(pszDown);
    fig.cbDown = (double)prog.ReadQuiet();
    bool fOnLong = prog.Take().find(pszLongHeading) != std::string::npos;
    for (int i = 1; i < cDownsMax && !fOnLong; i++) {
        prog.Send(pszDown);
        prog.ReadQuiet(100);
        fOnLong = prog.Take().find(pszLongHeading) != std::string::npos;
    }
    prog.Send("\r");
    prog.ReadQuiet();
    bool fText = prog.Take().find("On either screen:") != std::string::npos;
    prog.Send(pszPgDn);
    fig.cbPgDn = (double)prog.ReadQuiet();
    prog.Stop("\033x");
    fig.fOk = fContents && fText;
    if (!fig.fOk) fig.strError = "the viewer did not show the contents and the long text";
    return fig;
}

Figures MeasureLess() {
    Figures fig;
    Scratch &s = TheScratch();
    if (s.strText.empty()) {
        fig.strError = "no plain text of the guide";
        return fig;
    }
    PtyProgram prog;
    if (!prog.Start({"/usr/bin/less", s.strText}, "xterm-256color", s.szDir)) {
        fig.strError = "forkpty failed";
        return fig;
    }
    fig.cbStartup = (double)prog.ReadQuiet();
    bool fShown = prog.Take().find("TARVO") != std::string::npos;
    prog.Send(pszDown);
    fig.cbDown = (double)prog.ReadQuiet();
    prog.Send(pszPgDn);
    fig.cbPgDn = (double)prog.ReadQuiet();
    prog.Stop("q");
    fig.fOk = fShown;
    if (!fig.fOk) fig.strError = "less did not show the text";
    return fig;
}

enum Action { ACT_STARTUP, ACT_DOWN, ACT_PGDN };

double Of(const Figures &fig, int iAction) {
    return iAction == ACT_STARTUP ? fig.cbStartup : iAction == ACT_DOWN ? fig.cbDown : fig.cbPgDn;
}

// The three programs are run once, and each action's benchmark reports its part.
struct Measures {
    Figures figXterm, figTmux, figLess;
};

const Measures &TheMeasures() {
    static Measures m = [] {
        Measures mm;
        mm.figXterm = MeasureViewer("xterm-256color");
        mm.figTmux = MeasureViewer("tmux-256color");
        mm.figLess = MeasureLess();
        return mm;
    }();
    return m;
}

void BM_TerminalBytes(benchmark::State &state) {
    int iAction = (int)state.range(0);
    for (auto _ : state) benchmark::DoNotOptimize(&TheMeasures());
    const Measures &m = TheMeasures();
    for (const Figures *p : {&m.figXterm, &m.figTmux, &m.figLess})
        if (!p->fOk) {
            state.SkipWithError(p->strError.c_str());
            return;
        }
    double cbX = Of(m.figXterm, iAction), cbT = Of(m.figTmux, iAction),
           cbL = Of(m.figLess, iAction);
    state.counters["viewer_xterm"] = cbX;
    state.counters["viewer_tmux"] = cbT;
    state.counters["less_xterm"] = cbL;
    state.counters["xterm/less"] = cbL > 0 ? cbX / cbL : 0;
    state.counters["tmux/xterm"] = cbX > 0 ? cbT / cbX : 0;
}

BENCHMARK(BM_TerminalBytes)
    ->ArgName("startup0_down1_pgdn2")
    ->Arg(ACT_STARTUP)
    ->Arg(ACT_DOWN)
    ->Arg(ACT_PGDN)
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
