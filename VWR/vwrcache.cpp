// The import cache.
#include "vwrcache.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <algorithm>

#include <exception>
#include <new>

#include "VWRHEADR.h"
#include "digestwriter.h"
#include "importdoc.h"
#include "pathsize.h"
#include "replacefile.h"

static const char szCacheSubdir[] = "tarvo";
static const char szCacheSuffix[] = ".tvd";
enum { CCH_HASH = 16 };

CACHEWHERE CacheWhereOfEnvironment() {
    CACHEWHERE where;
    where.pszCacheHome = getenv("XDG_CACHE_HOME");
    where.pszHome = getenv("HOME");
    if (!where.pszHome) {
        struct passwd *ppw = getpwuid(getuid());
        if (ppw) where.pszHome = ppw->pw_dir;
    }
    return where;
}

std::string CacheDirectory(const CACHEWHERE &where) {
    if (where.pszCacheHome && where.pszCacheHome[0] == '/')
        return std::string(where.pszCacheHome) + "/" + szCacheSubdir;
    if (where.pszHome && where.pszHome[0] == '/')
        return std::string(where.pszHome) + "/.cache/" + szCacheSubdir;
    return std::string();
}

// FNV-1a, 64 bits: a file name from a key, not a defence against anyone (the directory is the
// user's own).
static uint64_t Fnv1a(const void *pv, size_t cb, uint64_t h = 0xcbf29ce484222325ull) {
    const unsigned char *pb = static_cast<const unsigned char *>(pv);
    for (size_t i = 0; i < cb; i++) {
        h ^= pb[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

static std::string Hex(uint64_t h) {
    char sz[CCH_HASH + 1];
    snprintf(sz, sizeof sz, "%016llx", (unsigned long long)h);
    return sz;
}

// The real path of a file (no symbolic link, "." or ".." in it) and its state, in one walk
// of the path where /proc tells what an open file descriptor names; else through realpath.
static bool RealPathAndState(const char *pszPath, std::string *pstrReal, struct stat *pst) {
    int fd = open(pszPath, O_PATH | O_CLOEXEC);
    if (fd < 0) return false;
    bool fDone = false;
    if (fstat(fd, pst) == 0) {
        char szLink[32], szReal[CB_PATH];
        snprintf(szLink, sizeof szLink, "/proc/self/fd/%d", fd);
        ssize_t cch = readlink(szLink, szReal, sizeof szReal);
        // A file removed meanwhile reads as "... (deleted)"; then realpath says so.
        if (cch > 0 && cch < (ssize_t)sizeof szReal && szReal[0] == '/') {
            pstrReal->assign(szReal, (size_t)cch);
            fDone = pstrReal->size() < 10 ||
                    pstrReal->compare(pstrReal->size() - 10, 10, " (deleted)") != 0;
        }
    }
    int iErr = errno;
    close(fd);
    if (fDone) return true;
    char *pszReal = realpath(pszPath, nullptr);
    if (!pszReal) return false;
    pstrReal->assign(pszReal);
    free(pszReal);
    if (stat(pstrReal->c_str(), pst) == 0) return true;
    errno = iErr;
    return false;
}

// A split info manual keeps its nodes in x.info-1, x.info-2 ... (or .gz): their sizes and
// times join the state of the main file, so that a changed part is imported again. The parts
// are looked for by name, 1 upwards, up to the first number that has neither form, however
// many there are.
static uint64_t HashSplitParts(const std::string &strReal, uint64_t h) {
    std::string strStem = strReal;
    if (strStem.size() > 3 && strStem.compare(strStem.size() - 3, 3, ".gz") == 0)
        strStem.resize(strStem.size() - 3);
    if (strStem.size() < 5 || strStem.compare(strStem.size() - 5, 5, ".info") != 0) return h;
    for (int64_t i = 1;; i++) {
        std::string strPart = strStem + "-" + std::to_string(i);
        struct stat st;
        if (stat(strPart.c_str(), &st) != 0 && stat((strPart + ".gz").c_str(), &st) != 0) break;
        int64_t al[4] = {i, (int64_t)st.st_size, (int64_t)st.st_mtim.tv_sec,
                         (int64_t)st.st_mtim.tv_nsec};
        h = Fnv1a(al, sizeof al, h);
    }
    return h;
}

std::string CachePath(const std::string &strCacheDir, const char *pszSource, bool fStrict) {
    if (strCacheDir.empty() || !pszSource) {
        errno = EINVAL;
        return std::string();
    }
    std::string strReal;
    struct stat st;
    if (!RealPathAndState(pszSource, &strReal, &st)) return std::string();
    uint64_t hPath = Fnv1a(strReal.data(), strReal.size());
    // The state: each number in a fixed width, so that no two states give the same bytes.
    int64_t al[4] = {(int64_t)st.st_size, (int64_t)st.st_mtim.tv_sec, (int64_t)st.st_mtim.tv_nsec,
                     fStrict ? 1 : 0};
    uint64_t hState = Fnv1a(al, sizeof al);
    hState = HashSplitParts(strReal, hState);
    hState = Fnv1a(TARVO_VERSION, strlen(TARVO_VERSION), hState);
    return strCacheDir + "/" + Hex(hPath) + "-" + Hex(hState) + szCacheSuffix;
}

std::string SearchTextPath(const std::string &strCacheDir, int fd) {
    if (strCacheDir.empty() || fd < 0) return std::string();
    char szLink[32], szReal[CB_PATH];
    snprintf(szLink, sizeof szLink, "/proc/self/fd/%d", fd);
    ssize_t cch = readlink(szLink, szReal, sizeof szReal - 1);
    if (cch <= 0 || szReal[0] != '/') return std::string();
    szReal[cch] = '\0';
    // The name must still lead to the open file: a memory file's or a removed file's does not.
    struct stat stOpen, stNamed;
    if (fstat(fd, &stOpen) != 0 || stat(szReal, &stNamed) != 0 || stOpen.st_dev != stNamed.st_dev ||
        stOpen.st_ino != stNamed.st_ino || !S_ISREG(stOpen.st_mode))
        return std::string();
    return strCacheDir + "/search/" + Hex(Fnv1a(szReal, (size_t)cch)) + ".txt";
}

// Whether the cache directory may be used: a directory of this user that no one else can
// write. Anyone who can write it could put any digest (or a link to one) at the name that a
// source's import is looked for, and the viewer would show it as that source.
static bool PrivateDirectory(const struct stat &st) {
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

static bool PrivateDirectory(const std::string &strDir) {
    struct stat st;
    return stat(strDir.c_str(), &st) == 0 && PrivateDirectory(st);
}

// Makes the directory and the parents that are missing, each 0700. 0 or errno.
static int MakeDirectories(const std::string &strDir) {
    struct stat st;
    if (stat(strDir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    size_t iSlash = strDir.rfind('/');
    if (iSlash != std::string::npos && iSlash > 0) {
        int iErr = MakeDirectories(strDir.substr(0, iSlash));
        if (iErr) return iErr;
    }
    // Another run may make it at the same moment.
    if (mkdir(strDir.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    if (stat(strDir.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// Removes the digests of other states of the source whose name begins with the prefix
// "P-" that strName (the new digest) begins with.
static void RemoveOtherStates(const std::string &strDir, const std::string &strName) {
    DIR *pdir = opendir(strDir.c_str());
    if (!pdir) return;
    std::string strPrefix = strName.substr(0, CCH_HASH + 1);
    while (struct dirent *pde = readdir(pdir)) {
        std::string strOther = pde->d_name;
        if (strOther == strName || strOther.size() != strName.size() ||
            strOther.compare(0, strPrefix.size(), strPrefix) != 0 ||
            strOther.compare(strOther.size() - strlen(szCacheSuffix), std::string::npos,
                             szCacheSuffix) != 0)
            continue;
        unlink((strDir + "/" + strOther).c_str());   // gone already: another run took it
    }
    closedir(pdir);
}

int CacheStore(const std::string &strCachePath, const std::string &strBytes) {
    size_t iSlash = strCachePath.rfind('/');
    if (iSlash == std::string::npos || iSlash == 0) return EINVAL;
    std::string strDir = strCachePath.substr(0, iSlash);
    std::string strName = strCachePath.substr(iSlash + 1);
    int iErr = MakeDirectories(strDir);
    if (iErr) return iErr;
    if (!PrivateDirectory(strDir)) return EPERM;
    // The temporary name starts with a dot and never ends in ".tvd": no reader takes it for a
    // cached digest.
    std::string strTemp = strDir + "/." + strName + ".XXXXXX";
    int fd = mkostemp(&strTemp[0], O_CLOEXEC);
    if (fd < 0) return errno;
    iErr = WriteAllTo(fd, strBytes.data(), strBytes.size());
    // On the disk before the rename, so that a crash leaves the old name or the whole file.
    if (!iErr && fsync(fd) != 0) iErr = errno;
    if (close(fd) != 0 && !iErr) iErr = errno;
    if (!iErr && rename(strTemp.c_str(), strCachePath.c_str()) != 0) iErr = errno;
    if (iErr) {
        unlink(strTemp.c_str());
        return iErr;
    }
    RemoveOtherStates(strDir, strName);
    return 0;
}

FILE *MemoryFile(const std::string &strBytes) {
    int fd = MemoryFileOf("tarvo-import", strBytes);
    FILE *pf = nullptr;
    if (fd >= 0) {
        pf = fdopen(fd, "rb");
        if (!pf) {
            int iErr = errno;
            close(fd);
            errno = iErr;
        }
        return pf;
    }
    // Without memory files: an unnamed temporary file, removed when it is closed.
    pf = tmpfile();
    if (!pf) return nullptr;
    if (fwrite(strBytes.data(), 1, strBytes.size(), pf) != strBytes.size() || fflush(pf) != 0 ||
        fseek(pf, 0, SEEK_SET) != 0) {
        int iErr = errno;
        fclose(pf);
        errno = iErr;
        return nullptr;
    }
    return pf;
}

bool ImportToBytes(const char *pszSource, bool fStrict, std::string *pstrBytes,
                   std::string *pstrError) {
    return ImportToBytesUntil(pszSource, fStrict, {}, pstrBytes, pstrError);
}

bool ImportToBytesUntil(const char *pszSource, bool fStrict, const std::function<bool()> &stop,
                        std::string *pstrBytes, std::string *pstrError) {
    try {
        imp::Options options;
        options.strict = fStrict;
        options.stop = stop;
        tvd::Digest digest;
        imp::Report report;
        if (!imp::ImportFile(pszSource, options, digest, report)) {
            *pstrError = report.error;
            return false;
        }
        *pstrBytes = tvd::WriteDigest(digest);
        return true;
    } catch (const std::bad_alloc &) {
        *pstrError = "there is not enough memory to import it";
    } catch (const std::exception &e) {
        *pstrError = e.what();
    }
    return false;
}

// Whether the file begins with a digest header, read with one pread (the stream's position
// and buffer stay as they are). A header longer than the bytes read is left to the reader.
static bool BeginsWithDigestHeader(int fd) {
    char ab[4096];
    ssize_t cb = pread(fd, ab, sizeof ab, 0);
    if (cb <= 0) return false;
    FILE *pf = fmemopen(ab, (size_t)cb, "rb");
    if (!pf) return true;
    bool fHeader = ReadDigestHeader(pf) == 1;
    // Read to the end without a whole header: the header may go on past what was read.
    bool fCut = !fHeader && cb == (ssize_t)sizeof ab && feof(pf);
    fclose(pf);
    return fHeader || fCut;
}

// Whether the digest in the file is whole: it loads, and the record that lies last in its
// text area ends within the file. A file cut short anywhere fails one of the two. The file is
// left at its start.
static bool CachedDigestIsWhole(FILE *pf, hdinf **pphdinf) {
    hdinf *phdinf = LoadDigestQuietly(pf);
    if (!phdinf) return false;
    int64_t loffLast = -1;
    for (uint16_t i = 0; i < phdinf->uscEntries; i++)
        loffLast = std::max<int64_t>(loffLast, phdinf->phdinfi[i].loffText);
    for (int32_t i = 0; i < phdinf->lcIndexEntries; i++)
        loffLast = std::max<int64_t>(loffLast, phdinf->piin[i].loffText);
    bool fWhole = true;
    struct stat st;
    if (loffLast >= 0) {
        int64_t llRecord = (int64_t)phdinf->loffTextBase + loffLast;
        uint8_t ab[2];
        fWhole = pread(fileno(pf), ab, sizeof ab, (off_t)llRecord) == (ssize_t)sizeof ab &&
                 fstat(fileno(pf), &st) == 0 &&
                 llRecord + 4 + (int64_t)(ab[0] | ab[1] << 8) <= (int64_t)st.st_size;
    }
    fWhole = fseek(pf, 0, SEEK_SET) == 0 && fWhole;
    if (fWhole && pphdinf)
        *pphdinf = phdinf;
    else
        FreeDigest(phdinf);
    return fWhole;
}

// The cached digest, opened for reading at its start, when the cache directory is private
// (PrivateDirectory) and the entry a regular file of this user, not reached through a link,
// that holds a whole digest; else null. An entry of this user that is not whole (cut short,
// or made by something else) is removed: it is imported anew.
static FILE *OpenCached(const std::string &strCachePath, hdinf **pphdinf = nullptr) {
    size_t iSlash = strCachePath.rfind('/');
    if (iSlash == std::string::npos || !PrivateDirectory(strCachePath.substr(0, iSlash)))
        return nullptr;
    // Opened without waiting (a FIFO put there opens at once, and its pread fails); a regular
    // file reads the same with O_NONBLOCK. The header is checked with pread, which fails on a
    // directory or a FIFO; what is not a regular file the digest reader refuses in any case.
    int fd = open(strCachePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return nullptr;
    }
    FILE *pf = BeginsWithDigestHeader(fd) ? fdopen(fd, "rb") : nullptr;
    if (!pf) close(fd);
    if (pf && !CachedDigestIsWhole(pf, pphdinf)) {
        fclose(pf);
        pf = nullptr;
    }
    if (!pf) unlink(strCachePath.c_str());   // another run may have removed it first
    return pf;
}

FILE *OpenCachedDigest(const char *pszSource, bool fStrict, const CACHEWHERE &where,
                       hdinf **pphdinf) {
    if (pphdinf) *pphdinf = nullptr;
    std::string strDir = CacheDirectory(where);
    if (strDir.empty()) return nullptr;
    std::string strCachePath = CachePath(strDir, pszSource, fStrict);
    return strCachePath.empty() ? nullptr : OpenCached(strCachePath, pphdinf);
}

FILE *OpenImported(const char *pszSource, bool fStrict, const CACHEWHERE &where,
                   std::string *pstrError, int *piHow, const IMPORTFN &importer) {
    std::string strError;
    if (!pstrError) pstrError = &strError;
    pstrError->clear();
    int iHow = 0;
    if (!piHow) piHow = &iHow;
    *piHow = 0;
    std::string strDir = CacheDirectory(where);
    std::string strCachePath =
        strDir.empty() ? std::string() : CachePath(strDir, pszSource, fStrict);
    if (!strCachePath.empty()) {
        if (FILE *pf = OpenCached(strCachePath)) {
            *piHow = IMPORTED_CACHED;
            return pf;
        }
    }
    std::string strBytes;
    if (!importer(pszSource, fStrict, &strBytes, pstrError)) {
        if (pstrError->empty()) *pstrError = "the file could not be imported";
        return nullptr;
    }
    if (!strCachePath.empty() && CacheStore(strCachePath, strBytes) == 0) {
        if (FILE *pf = OpenCached(strCachePath)) {
            *piHow = IMPORTED_STORED;
            return pf;
        }
    }
    FILE *pf = MemoryFile(strBytes);
    if (!pf) {
        *pstrError = std::string("the imported digest can not be kept: ") + strerror(errno);
        return nullptr;
    }
    *piHow = IMPORTED_MEMORY;
    return pf;
}
