// Reading the files the programs open by name: regular files only, up to a bound.
#include "regfile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

size_t RegFileReadLimit() {
    const char *psz = getenv("TARVO_READLIMIT");
    if (!psz || !*psz) return CB_REGFILE_READ_LIMIT;
    char *pszEnd = nullptr;
    errno = 0;
    unsigned long long ull = strtoull(psz, &pszEnd, 10);
    // Only a smaller bound is taken: the setting narrows what is read, never widens it.
    if (errno != 0 || *pszEnd != '\0' || psz[0] == '-' || ull >= CB_REGFILE_READ_LIMIT)
        return CB_REGFILE_READ_LIMIT;
    return (size_t)ull;
}

static void SetSystemFault(REGFILEFAULT *pfault, int iErr) {
    pfault->iKind = REGFILE_SYSTEM;
    pfault->iErr = iErr ? iErr : EIO;
}

// The kind of fault of a file that is not regular, from its mode.
static int NotRegularKind(mode_t mode) {
    return S_ISDIR(mode) ? REGFILE_DIRECTORY : REGFILE_NOT_REGULAR;
}

int OpenRegularFile(const char *pszPath, REGFILEFAULT *pfault) {
    *pfault = REGFILEFAULT{};
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, and a device
    // may wait for its line. A regular file opens and reads the same with it.
    int fd = open(pszPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        SetSystemFault(pfault, errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        SetSystemFault(pfault, errno);
    } else if (!S_ISREG(st.st_mode)) {
        pfault->iKind = NotRegularKind(st.st_mode);
    } else {
        // The descriptor may become a stream; it reads as any file opened for reading does.
        int fl = fcntl(fd, F_GETFL);
        if (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) SetSystemFault(pfault, errno);
    }
    if (pfault->iKind != REGFILE_OK) {
        close(fd);
        return -1;
    }
    return fd;
}

bool ReadToEnd(int fd, size_t cbLimit, std::string *pstr, REGFILEFAULT *pfault) {
    *pfault = REGFILEFAULT{};
    pfault->fOpened = true;
    pstr->clear();
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if ((uint64_t)st.st_size > cbLimit) {
            pfault->iKind = REGFILE_TOO_LARGE;
            pfault->cbLimit = cbLimit;
            return false;
        }
        pstr->reserve((size_t)st.st_size);
    }
    char ab[65536];
    for (;;) {
        ssize_t n = read(fd, ab, sizeof ab);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetSystemFault(pfault, errno);
            break;
        }
        if (n == 0) return true;
        if ((size_t)n > cbLimit - pstr->size()) {
            pfault->iKind = REGFILE_TOO_LARGE;
            pfault->cbLimit = cbLimit;
            break;
        }
        pstr->append(ab, (size_t)n);
    }
    pstr->clear();
    return false;
}

bool ReadRegularFile(const char *pszPath, size_t cbLimit, std::string *pstr, REGFILEFAULT *pfault) {
    pstr->clear();
    int fd = OpenRegularFile(pszPath, pfault);
    if (fd < 0) return false;
    bool fOk = ReadToEnd(fd, cbLimit, pstr, pfault);
    close(fd);
    return fOk;
}

bool ReadFileOrPipe(const char *pszPath, size_t cbLimit, std::string *pstr, REGFILEFAULT *pfault) {
    *pfault = REGFILEFAULT{};
    pstr->clear();
    int fd = open(pszPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        SetSystemFault(pfault, errno);
        return false;
    }
    struct stat st;
    bool fOk = false;
    if (fstat(fd, &st) != 0) {
        SetSystemFault(pfault, errno);
    } else if (S_ISREG(st.st_mode)) {
        fOk = ReadToEnd(fd, cbLimit, pstr, pfault);
    } else if (!S_ISFIFO(st.st_mode)) {
        pfault->iKind = NotRegularKind(st.st_mode);
    } else {
        // A pipe, opened without waiting for its writer: a read now would give an end before
        // any writer came. poll waits for the writer's first bytes or its close (a FIFO that
        // has had no writer since the open reports neither); from then on reads wait as they
        // do on standard input. The descriptor stays open throughout, so that what a writer
        // leaves in the pipe is kept for it.
        struct pollfd pfd = {fd, POLLIN, 0};
        int n;
        while ((n = poll(&pfd, 1, -1)) < 0 && errno == EINTR) {
        }
        int fl = n < 0 ? -1 : fcntl(fd, F_GETFL);
        if (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0)
            SetSystemFault(pfault, errno);
        else
            fOk = ReadToEnd(fd, cbLimit, pstr, pfault);
    }
    close(fd);
    return fOk;
}

std::string RegFileLimitText(size_t cbLimit) {
    if (cbLimit >= (size_t(1) << 20) && cbLimit % (size_t(1) << 20) == 0)
        return std::to_string(cbLimit >> 20) + " MB";
    return std::to_string(cbLimit) + (cbLimit == 1 ? " byte" : " bytes");
}

std::string RegFileReason(const REGFILEFAULT &fault) {
    switch (fault.iKind) {
    case REGFILE_OK: return std::string();
    case REGFILE_DIRECTORY: return "it is a directory";
    case REGFILE_NOT_REGULAR: return "it is not a regular file";
    case REGFILE_TOO_LARGE: return "it is larger than " + RegFileLimitText(fault.cbLimit);
    default: return strerror(fault.iErr ? fault.iErr : EIO);
    }
}

bool IsReadableRegularFile(const std::string &strPath) {
    struct stat st;
    return stat(strPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(strPath.c_str(), R_OK) == 0;
}
