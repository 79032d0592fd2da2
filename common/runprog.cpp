/*
 * Finds a program, starts it as a child and collects its output under a time and a size limit.
 * RunProgram ties the steps together: StartChild makes the pipes and spawns the child as
 * SetUpChild describes it, Drain reads until both pipes end or a limit is met, and RunProgram then
 * kills if needed, reaps and sorts the outcome. One Pipes object on RunProgram's stack owns the
 * descriptors throughout. FindProgramInPath and FormatterTimeoutMs stand apart and give values a
 * caller can put in a request.
 */
#include "runprog.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern char **environ;

std::string FindProgramInPath(const char *name, const char *pszPath) {
    if (!name || !*name) return std::string();
    if (strchr(name, '/')) return access(name, X_OK) == 0 ? std::string(name) : std::string();
    // The default list stands in for a null pszPath, not for an empty one: "" is a single empty
    // entry, which means the current directory.
    const std::string path = pszPath ? pszPath : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        const size_t end = path.find(':', start);
        // An empty directory of PATH is the current one.
        const std::string_view dir =
            std::string_view(path).substr(start, end == std::string::npos ? end : end - start);
        std::string candidate(dir.empty() ? std::string_view(".") : dir);
        candidate += '/';
        candidate += name;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        // The test comes after the entry is tried, so the last one, with no colon behind it, is
        // searched too. "/bin:" gives /bin and then an empty entry, since start may equal the
        // length of path.
        if (end == std::string::npos) return std::string();
        start = end + 1;
    }
}

int FormatterTimeoutMs(int msDefault) {
    const char *psz = getenv("TARVO_FORMAT_TIMEOUT_MS");
    if (!psz || !*psz) return msDefault;
    char *end = nullptr;
    const long ms = strtol(psz, &end, 10);
    // The whole string must be a number from 1 to 3599999; "500ms", "0" and a value too large for
    // a long all give msDefault.
    return (*end == '\0' && ms > 0 && ms < 3600000) ? (int)ms : msDefault;
}

namespace {

// The environment of the child: the viewer's own, with the request's settings in place of
// any of the same name.
std::vector<std::string> ChildEnvironment(const std::vector<std::string> &set) {
    std::vector<std::string> env;
    for (char **pp = environ; pp && *pp; ++pp) {
        const std::string_view entry(*pp);
        const std::string_view name = entry.substr(0, entry.find('='));
        bool fReplaced = false;
        for (const std::string &s : set)
            if (std::string_view(s).substr(0, s.find('=')) == name) fReplaced = true;
        if (!fReplaced) env.emplace_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

// The pointers lead into the strings themselves, so the vector passed in must outlive the result
// and stay unchanged. The closing null is the end mark that argv and envp need.
std::vector<char *> Pointers(std::vector<std::string> &strings) {
    std::vector<char *> p;
    for (std::string &s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// The monotonic clock is not moved by a change of the system time, so a deadline built on it
// holds.
long long NowMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// Owns both pipes and closes whatever is still open when it goes; -1 marks an end that is not
// open.
struct Pipes {
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    ~Pipes() {
        for (int fd : {out[0], out[1], err[0], err[1]})
            if (fd >= 0) close(fd);
    }
};

// The file actions and attributes of the child: standard input /dev/null, output and error
// into the pipes, the directory asked for, a process group of its own (so that a time limit
// ends the program's own children too), the default dispositions of the signals the viewer
// catches and no signal blocked. The first error of a call, or 0.
int SetUpChild(const RUNREQUEST &req, const Pipes &pipes, posix_spawn_file_actions_t *pfa,
               posix_spawnattr_t *pattr) {
    int rc = posix_spawn_file_actions_addopen(pfa, 0, "/dev/null", O_RDONLY, 0);
    // The copies made at 1 and 2 stay open across the exec, while the original ends, made with
    // O_CLOEXEC, close there.
    if (!rc) rc = posix_spawn_file_actions_adddup2(pfa, pipes.out[1], 1);
    if (!rc) rc = posix_spawn_file_actions_adddup2(pfa, pipes.err[1], 2);
    if (!rc && !req.strDirectory.empty())
        rc = posix_spawn_file_actions_addchdir_np(pfa, req.strDirectory.c_str());
    sigset_t def, none;
    sigemptyset(&def);
    sigemptyset(&none);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD, SIGWINCH, SIGTSTP})
        sigaddset(&def, sig);
    if (!rc) rc = posix_spawnattr_setsigdefault(pattr, &def);
    if (!rc) rc = posix_spawnattr_setsigmask(pattr, &none);
    // Group 0 means a new group whose id is the child's pid; RunProgram's kill(-pid) depends on
    // it.
    if (!rc) rc = posix_spawnattr_setpgroup(pattr, 0);
    if (!rc)
        rc = posix_spawnattr_setflags(
            pattr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    return rc;
}

bool StartChild(const RUNREQUEST &req, Pipes &pipes, pid_t *ppid, int *piErr) {
    if (pipe2(pipes.out, O_CLOEXEC) != 0 || pipe2(pipes.err, O_CLOEXEC) != 0) {
        *piErr = errno;
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawnattr_t attr;
    int rc = posix_spawn_file_actions_init(&fa);
    if (rc != 0) {
        *piErr = rc;
        return false;
    }
    rc = posix_spawnattr_init(&attr);
    if (rc == 0) {
        rc = SetUpChild(req, pipes, &fa, &attr);
        // Copies, because posix_spawn wants pointers to writable characters and the request is
        // const.
        std::vector<std::string> args = req.args;
        std::vector<std::string> env = ChildEnvironment(req.env);
        std::vector<char *> argv = Pointers(args), envp = Pointers(env);
        if (rc == 0) rc = posix_spawn(ppid, argv[0], &fa, &attr, argv.data(), envp.data());
        posix_spawnattr_destroy(&attr);
    }
    posix_spawn_file_actions_destroy(&fa);
    // The parent must give up its write ends: while it held them, the reads in Drain would never
    // meet the end of the pipes.
    close(pipes.out[1]);
    close(pipes.err[1]);
    // Marked closed so that the destructor does not close the same numbers again, which may by
    // then belong to other files.
    pipes.out[1] = pipes.err[1] = -1;
    if (rc != 0) *piErr = rc;
    return rc == 0;
}

// Reads both pipes until they close, the bound is passed or the time is up.
RUNFAULT Drain(const RUNREQUEST &req, Pipes &pipes, RUNRESULT *pres) {
    // One deadline for the whole run: output that keeps coming does not extend it.
    const long long deadline = NowMs() + req.msTimeout;
    bool fOut = true, fErr = true;
    char buf[65536];
    while (fOut || fErr) {
        const long long left = deadline - NowMs();
        if (left <= 0) return RUN_TIMED_OUT;
        struct pollfd pfd[2] = {{pipes.out[0], POLLIN, 0}, {pipes.err[0], POLLIN, 0}};
        // poll passes over a negative descriptor, so a pipe that has ended no longer wakes the
        // loop.
        if (!fOut) pfd[0].fd = -1;
        if (!fErr) pfd[1].fd = -1;
        const int n = poll(pfd, 2, (int)(left > 1000000 ? 1000000 : left));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return RUN_TIMED_OUT;
        for (int i = 0; i < 2; ++i) {
            // A hang-up is answered with a read as well, since bytes may still be in the pipe; the
            // end counts when read returns 0.
            if (pfd[i].fd < 0 || !(pfd[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t cb = read(pfd[i].fd, buf, sizeof buf);
            if (cb < 0 && errno == EINTR) continue;
            if (cb <= 0) {
                (i == 0 ? fOut : fErr) = false;
                continue;
            }
            if (i == 0) {
                // Output of exactly cbMaxOut bytes passes; the piece that would go beyond it is
                // not kept, though earlier ones stay in strOut.
                if (pres->strOut.size() + (size_t)cb > req.cbMaxOut) return RUN_TOO_LARGE;
                pres->strOut.append(buf, (size_t)cb);
            } else if (pres->strErr.size() < 4096) {
                pres->strErr.append(buf, (size_t)cb);
                // With 4000 bytes held and 500 read, the text is cut back to 4096. Later error
                // output is still read but dropped, so the child does not block on a full pipe.
                if (pres->strErr.size() > 4096) pres->strErr.resize(4096);
            }
        }
    }
    return RUN_OK;
}

}   // namespace

void RunProgram(const RUNREQUEST &req, RUNRESULT *pres) {
    *pres = RUNRESULT();
    Pipes pipes;
    pid_t pid = -1;
    // The empty list is tested first, because StartChild would otherwise spawn with a null path.
    if (req.args.empty() || !StartChild(req, pipes, &pid, &pres->iErr)) {
        if (req.args.empty()) pres->iErr = EINVAL;
        pres->fault = RUN_NOT_STARTED;
        return;
    }
    const RUNFAULT fault = Drain(req, pipes, pres);
    if (fault != RUN_OK) kill(-pid, SIGKILL);
    int status = 0;
    // The child is reaped after a kill too, or it would remain as a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pres->fault = fault;
    // A killed child would show SIGKILL in its status; returning here keeps the time or size limit
    // as the reported cause.
    if (fault != RUN_OK) return;
    if (WIFSIGNALED(status)) {
        pres->fault = RUN_SIGNALLED;
        pres->iSignal = WTERMSIG(status);
    } else {
        pres->iExit = WEXITSTATUS(status);
    }
}
