// A program run on a pseudo-terminal for the tests that watch what it sends to a terminal:
// started with a function that runs in the child (it sets the environment, then runs the
// program and never returns), fed bytes as keys, its output read as it comes.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

class PtyChild {
public:
    PtyChild() = default;
    ~PtyChild() { Stop(nullptr); }
    PtyChild(const PtyChild &) = delete;
    PtyChild &operator=(const PtyChild &) = delete;

    // Starts the child on a terminal of cCols by cRows; false (a failure added) when it cannot.
    bool Start(int cCols, int cRows, const std::function<void()> &runInChild);
    // The bytes, as typed; a failure is added when they cannot be written.
    void Send(const char *psz);
    // Reads what is there within ms into strOut; false when the program has closed the
    // terminal.
    bool ReadSome(int ms);
    // What was read up to strMark, taken from strOut with the mark (kept in what is given when
    // fWithMark); waits for it 50 ms at a time, cTries times at most (a generous bound for a
    // busy machine, not a timing). Empty, with a failure naming what, when it never comes.
    std::string TakeThrough(const std::string &strMark, bool fWithMark, int cTries,
                            const std::string &what);
    // Sends pszQuit (may be null), waits up to 5 s for the end, kills the child if it is still
    // running, and closes the terminal.
    void Stop(const char *pszQuit);

    pid_t pid = -1;
    int fd = -1;          // the terminal's controlling side
    std::string strOut;   // read and not yet taken
};
