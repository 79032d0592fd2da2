// A program run on a pseudo-terminal.
#include "ptychild.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool PtyChild::Start(int cCols, int cRows, const std::function<void()> &runInChild) {
    struct winsize ws {};
    ws.ws_row = (unsigned short)cRows;
    ws.ws_col = (unsigned short)cCols;
    // Empties the stdio buffers before the fork; the child would otherwise hold a copy and could
    // write the same text again.
    fflush(nullptr);
    pid = forkpty(&fd, nullptr, nullptr, &ws);
    if (pid < 0) {
        ADD_FAILURE() << "forkpty: " << strerror(errno);
        return false;
    }
    if (pid == 0) {
        runInChild();
        _exit(127);
    }
    return true;
}

void PtyChild::Send(const char *psz) {
    ASSERT_EQ(write(fd, psz, strlen(psz)), (ssize_t)strlen(psz));
}

bool PtyChild::ReadSome(int ms) {
    struct pollfd pfd {
        fd, POLLIN, 0
    };
    // Silence within ms also gives true: the terminal is still open, there is just nothing to read
    // yet.
    if (poll(&pfd, 1, ms) <= 0) return true;
    char ab[65536];
    ssize_t cb = read(fd, ab, sizeof ab);
    if (cb <= 0) return false;
    strOut.append(ab, (size_t)cb);
    return true;
}

std::string PtyChild::TakeThrough(const std::string &strMark, bool fWithMark, int cTries,
                                  const std::string &what) {
    for (int i = 0; i < cTries; i++) {
        size_t off = strOut.find(strMark);
        if (off != std::string::npos) {
            std::string str = strOut.substr(0, fWithMark ? off + strMark.size() : off);
            // The mark is erased even when it is not returned, so the next call searches only what
            // came after it.
            strOut.erase(0, off + strMark.size());
            return str;
        }
        if (!ReadSome(50)) break;
    }
    ADD_FAILURE() << what << "; got: " << strOut;
    return std::string();
}

void PtyChild::Stop(const char *pszQuit) {
    // Lets the destructor run after an explicit Stop, which leaves pid at -1.
    if (pid <= 0) return;
    if (pszQuit) Send(pszQuit);
    int iStatus = 0;
    // Reading between the checks keeps the child from blocking on a full terminal buffer while it
    // shuts down.
    for (int i = 0; i < 100 && waitpid(pid, &iStatus, WNOHANG) != pid; i++) ReadSome(50);
    // If the loop has already reaped the child, this gives -1 rather than 0 and nothing is killed.
    if (waitpid(pid, &iStatus, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &iStatus, 0);
    }
    close(fd);
    pid = -1;
    fd = -1;
}
