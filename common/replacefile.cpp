// Writing a file whole through a temporary file and a rename.
#include "replacefile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int WriteAllTo(int fd, const void *pvBytes, size_t cb) {
    const char *pb = static_cast<const char *>(pvBytes);
    while (cb > 0) {
        ssize_t n = write(fd, pb, cb);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0 ? EIO : errno;
        pb += n;
        cb -= (size_t)n;
    }
    return 0;
}

// The mode (and group) the new file gets, from what stands at pszPath now. 0, or the errno
// that refuses the replacement.
static int ModeOfReplaced(const char *pszPath, mode_t *pmode, gid_t *pgid, bool *pfKeepGroup) {
    *pfKeepGroup = false;
    struct stat st;
    if (lstat(pszPath, &st) == 0 && S_ISREG(st.st_mode)) {
        // A file nobody may write is not replaced, even by root, whom access() lets through.
        if ((st.st_mode & 0222) == 0) return EACCES;
        if (access(pszPath, W_OK) != 0) return errno;
        *pmode = st.st_mode & 07777;
        *pgid = st.st_gid;
        *pfKeepGroup = true;
        return 0;
    }
    const mode_t mask = umask(0);
    umask(mask);
    *pmode = 0666 & ~mask;
    return 0;
}

int ReplaceWholeFile(const char *pszPath, const void *pb, size_t cb) {
    mode_t mode = 0;
    gid_t gid = 0;
    bool fKeepGroup = false;
    int iErr = ModeOfReplaced(pszPath, &mode, &gid, &fKeepGroup);
    if (iErr != 0) return iErr;
    std::string strTemp = std::string(pszPath) + ".XXXXXX";
    const int fd = mkostemp(strTemp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    // The group first: a change of group may clear the set-group-ID bit that fchmod sets.
    if (fKeepGroup && fchown(fd, (uid_t)-1, gid) != 0) {
        // A group the user is not in cannot be given (EPERM): the file keeps the user's own.
    }
    if (fchmod(fd, mode) != 0) iErr = errno;
    if (iErr == 0) iErr = WriteAllTo(fd, pb, cb);
    // A full disk may show only when the file is closed.
    if (close(fd) != 0 && iErr == 0) iErr = errno;
    if (iErr == 0 && rename(strTemp.c_str(), pszPath) != 0) iErr = errno;
    if (iErr != 0) unlink(strTemp.c_str());
    return iErr;
}

int MemoryFileOf(const char *pszName, const std::string &strBytes) {
    const int fd = memfd_create(pszName, MFD_CLOEXEC);
    if (fd < 0) return -1;
    int iErr = WriteAllTo(fd, strBytes.data(), strBytes.size());
    if (!iErr && lseek(fd, 0, SEEK_SET) != 0) iErr = errno;
    if (!iErr) return fd;
    close(fd);
    errno = iErr;
    return -1;
}
