/*
 * Decides whether descriptor 0 carries the document, and if so turns its bytes into a digest the
 * rest of the program can open by path. The steps run in a fixed order: input is drained,
 * imported, stored in a memory file, and then descriptor 0 is replaced by the terminal. Replacing
 * it sooner would lose the unread input. Each failure prints its own message and gives exit code
 * 1.
 */
#include "vwrstdin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "importdoc.h"
#include "regfile.h"
#include "replacefile.h"

bool StandardInputIsTheDocument(bool fDashNamed, bool fNameGiven, bool fKeyScript) {
    if (fDashNamed) return true;
    if (fNameGiven || fKeyScript) return false;
    struct stat st;
    // A terminal is a character device, so starting with no name at a prompt gives false, as does
    // a failed fstat.
    return fstat(STDIN_FILENO, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode));
}

// The whole standard input; false when it cannot be read or is larger than the bound.
static bool ReadAllInput(std::string *pstr) {
    const size_t cbLimit = RegFileReadLimit();
    char ab[65536];
    for (;;) {
        const ssize_t cb = read(STDIN_FILENO, ab, sizeof ab);
        if (cb < 0 && errno == EINTR) continue;
        if (cb < 0) {
            fprintf(stderr, "tarvo: cannot read the standard input: %s\n", strerror(errno));
            return false;
        }
        if (cb == 0) return true;
        // Tested before the append, so the string never exceeds the limit; input of exactly
        // cbLimit bytes still passes.
        if (pstr->size() + (size_t)cb > cbLimit) {
            fprintf(stderr, "tarvo: the standard input is larger than %s\n",
                    RegFileLimitText(cbLimit).c_str());
            return false;
        }
        pstr->append(ab, (size_t)cb);
    }
}

// The digest's bytes in a memory file, named by its /proc path.
static bool KeepInMemory(const std::string &strBytes, std::string *pstrPath) {
    const int fd = MemoryFileOf("tarvo-stdin", strBytes);
    if (fd < 0) return false;
    *pstrPath = "/proc/self/fd/" + std::to_string(fd);
    // The descriptor stays open on purpose: the path names it by number and would stop working
    // once it was closed.
    return true;
}

int TakeStandardInput(bool fStrict, bool fKeyScript, std::string *pstrPath) {
    std::string strInput;
    if (!ReadAllInput(&strInput)) return 1;
    imp::Options options;
    options.strict = fStrict;
    imp::Report report;
    std::string strDigest;
    bool fMade = false;
    try {
        fMade = imp::DigestOfPipedBytes(strInput, options, strDigest, report);
    } catch (const std::bad_alloc &) {
        // fMade is still false here, so the check below prints this text.
        report.error = "there is not enough memory to read it";
    }
    if (!fMade) {
        fprintf(stderr, "tarvo: standard input: %s\n", report.error.c_str());
        return 1;
    }
    if (!KeepInMemory(strDigest, pstrPath)) {
        fprintf(stderr, "tarvo: cannot keep the standard input: %s\n", strerror(errno));
        return 1;
    }
    if (fKeyScript) return -1;
    // The keys come from the terminal the pipe's reader sits at.
    const int fdTty = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (fdTty < 0) {
        fprintf(stderr, "tarvo: no terminal to read keys from: /dev/tty: %s\n", strerror(errno));
        return 1;
    }
    if (dup2(fdTty, STDIN_FILENO) < 0) {
        fprintf(stderr, "tarvo: cannot read keys from the terminal: %s\n", strerror(errno));
        close(fdTty);
        return 1;
    }
    close(fdTty);
    return -1;
}
