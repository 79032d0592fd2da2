// The search text of a digest: the file of its paragraphs' plain texts.
#include "srchtext.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "check.h"

namespace {

const char achMagic[8] = {'T', 'V', 'D', 'S', 'R', 'C', 'H', 'T'};
enum : uint32_t { SEARCH_TEXT_VERSION = 1 };
const char szTextSuffix[] = ".txt";

// The header as it lies at the start of the file.
struct srchtexthead {
    char achMagic[8];
    uint32_t ulVersion;
    uint32_t ulIndexEntries;
    srchtextid id;
};
static_assert(sizeof(srchtextid) == 48 && sizeof(srchtexthead) == 64);
static_assert(sizeof(srchtextent) == 16);

bool SameIdentity(const srchtextid &a, const srchtextid &b) {
    return a.ullDev == b.ullDev && a.ullIno == b.ullIno && a.llSize == b.llSize &&
           a.llMtimeNs == b.llMtimeNs && a.llTextBase == b.llTextBase &&
           a.ulEntries == b.ulEntries && a.ulParagraphs == b.ulParagraphs;
}

// Reads cb bytes at off whole; false when the file holds fewer or the read fails.
bool ReadAllAt(int fd, void *pv, size_t cb, int64_t off) {
    char *pch = static_cast<char *>(pv);
    while (cb > 0) {
        ssize_t cbRead = pread(fd, pch, cb, (off_t)off);
        if (cbRead < 0 && errno == EINTR) continue;
        if (cbRead <= 0) return false;
        pch += cbRead;
        cb -= (size_t)cbRead;
        off += cbRead;
    }
    return true;
}

bool WriteAllAt(int fd, const void *pv, size_t cb, int64_t off) {
    const char *pch = static_cast<const char *>(pv);
    while (cb > 0) {
        ssize_t cbDone = pwrite(fd, pch, cb, (off_t)off);
        if (cbDone < 0 && errno == EINTR) continue;
        if (cbDone <= 0) return false;
        pch += cbDone;
        cb -= (size_t)cbDone;
        off += cbDone;
    }
    return true;
}

std::string DirectoryOf(const std::string &strPath) {
    size_t iSlash = strPath.rfind('/');
    if (iSlash == std::string::npos) return ".";
    return iSlash == 0 ? "/" : strPath.substr(0, iSlash);
}

// A directory of this user that no one else can write: anyone who could write it could put
// a text there that a search would take for the digest's.
bool PrivateDirectory(const std::string &strDir) {
    struct stat st;
    return stat(strDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Makes the directory and the parents that are missing, each 0700; true when it is there.
bool MakeDirectories(const std::string &strDir) {
    struct stat st;
    if (stat(strDir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (errno != ENOENT) return false;
    size_t iSlash = strDir.rfind('/');
    if (iSlash != std::string::npos && iSlash > 0 && !MakeDirectories(strDir.substr(0, iSlash)))
        return false;
    // Another run may make it at the same moment.
    if (mkdir(strDir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return stat(strDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether every entry of the index holds for the digest: a paragraph's entry, a text shorter
// than cbTextLimit, within the file past the index, offsets rising with no two texts
// overlapping, and each paragraph of the digest there once.
bool IndexHolds(const srchtextin &in, const hdinf *phdinf, uint32_t cbTextLimit, int64_t offTexts) {
    std::vector<uint8_t> afSeen(phdinf->uscEntries, 0);
    int64_t offEnd = offTexts;
    for (const srchtextent &e : in.aent) {
        if (e.li < 0 || e.li >= phdinf->uscEntries) return false;
        if (phdinf->phdinfi[e.li].bType != HDTYPE_PARAGRAPH || afSeen[(size_t)e.li]) return false;
        if (e.cb >= cbTextLimit || e.off < offEnd || e.off > in.cbFile - (int64_t)e.cb)
            return false;
        afSeen[(size_t)e.li] = 1;
        offEnd = e.off + e.cb;
    }
    return true;
}

}   // namespace

bool SearchTextIdentity(int fd, const hdinf *phdinf, srchtextid *pid) {
    CHECK(phdinf && pid);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return false;
    *pid = srchtextid{};
    pid->ullDev = (uint64_t)st.st_dev;
    pid->ullIno = (uint64_t)st.st_ino;
    pid->llSize = (int64_t)st.st_size;
    pid->llMtimeNs = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    pid->llTextBase = phdinf->loffTextBase;
    pid->ulEntries = phdinf->uscEntries;
    for (uint16_t li = 0; li < phdinf->uscEntries; li++)
        pid->ulParagraphs += phdinf->phdinfi[li].bType == HDTYPE_PARAGRAPH;
    return true;
}

bool SearchTextOpen(const char *pszPath, const srchtextid &id, const hdinf *phdinf,
                    uint32_t cbTextLimit, srchtextin *pin) {
    CHECK(pszPath && phdinf && pin);
    *pin = srchtextin{};
    if (!PrivateDirectory(DirectoryOf(pszPath))) return false;
    // Opened without waiting: whatever stands there and is not a regular file is refused
    // before a byte is read.
    int fd = open(pszPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st;
    srchtexthead head;
    bool fGood = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                 ReadAllAt(fd, &head, sizeof head, 0) &&
                 memcmp(head.achMagic, achMagic, sizeof achMagic) == 0 &&
                 head.ulVersion == SEARCH_TEXT_VERSION && SameIdentity(head.id, id) &&
                 head.ulIndexEntries == id.ulParagraphs;
    const int64_t offTexts = (int64_t)sizeof head + (int64_t)id.ulParagraphs * 16;
    fGood = fGood && offTexts <= (int64_t)st.st_size;
    if (fGood) {
        pin->cbFile = (int64_t)st.st_size;
        pin->aent.resize(id.ulParagraphs);
        fGood = ReadAllAt(fd, pin->aent.data(), pin->aent.size() * sizeof(srchtextent),
                          (int64_t)sizeof head) &&
                IndexHolds(*pin, phdinf, cbTextLimit, offTexts);
    }
    if (!fGood) {
        close(fd);
        *pin = srchtextin{};
        return false;
    }
    pin->fd = fd;
    for (const srchtextent &e : pin->aent) pin->cbTexts += e.cb;
    return true;
}

void SearchTextClose(srchtextin *pin) {
    CHECK(pin);
    if (pin->fd >= 0) close(pin->fd);
    *pin = srchtextin{};
}

bool SearchTextCreate(const char *pszPath, const srchtextid &id, int32_t cParagraphs,
                      srchtextout *pout) {
    CHECK(pszPath && pout);
    CHECK(cParagraphs >= 0);
    std::string strDir = DirectoryOf(pszPath);
    if (!MakeDirectories(strDir) || !PrivateDirectory(strDir)) return false;
    // The temporary name starts with a dot and does not end in the texts' suffix: no reader
    // takes it for a search text, and the removal of old ones passes it by.
    const char *pszName = strrchr(pszPath, '/');
    pszName = pszName ? pszName + 1 : pszPath;
    std::string strTemp = strDir + "/." + pszName + ".XXXXXX";
    int fd = mkostemp(&strTemp[0], O_CLOEXEC);   // 0600
    if (fd < 0) return false;
    pout->fd = fd;
    pout->strPath = pszPath;
    pout->strTemp = strTemp;
    pout->id = id;
    pout->offTexts = (int64_t)sizeof(srchtexthead) + (int64_t)cParagraphs * 16;
    pout->offNext.store(pout->offTexts);
    pout->fFailed.store(false);
    pout->aent.assign((size_t)cParagraphs, srchtextent{-1, 0, 0});
    return true;
}

int64_t SearchTextAppend(srchtextout *pout, const void *pb, size_t cb) {
    int64_t off = pout->offNext.fetch_add((int64_t)cb);
    if (!WriteAllAt(pout->fd, pb, cb, off)) pout->fFailed.store(true);
    return off;
}

namespace {

// Removes the oldest search texts of the directory (other than strKeep) until the others and
// cbNew bytes more take no more than CB_SEARCH_TEXT_DIR_MAX; false when even all removed would
// not make room.
bool MakeRoom(const std::string &strDir, const std::string &strKeep, int64_t cbNew) {
    struct other {
        int64_t llMtimeNs;
        int64_t cb;
        std::string strName;
    };
    std::vector<other> aOthers;
    int64_t cbAll = 0;
    if (DIR *pdir = opendir(strDir.c_str())) {
        const size_t cchSuffix = strlen(szTextSuffix);
        while (struct dirent *pde = readdir(pdir)) {
            std::string strName = pde->d_name;
            if (strName == strKeep || strName[0] == '.' || strName.size() <= cchSuffix ||
                strName.compare(strName.size() - cchSuffix, cchSuffix, szTextSuffix) != 0)
                continue;
            struct stat st;
            if (fstatat(dirfd(pdir), strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            int64_t llMtime = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
            aOthers.push_back({llMtime, (int64_t)st.st_size, strName});
            cbAll += (int64_t)st.st_size;
        }
        closedir(pdir);
    }
    if (cbNew > CB_SEARCH_TEXT_DIR_MAX) return false;
    std::sort(aOthers.begin(), aOthers.end(),
              [](const other &a, const other &b) { return a.llMtimeNs < b.llMtimeNs; });
    for (const other &o : aOthers) {
        if (cbAll + cbNew <= CB_SEARCH_TEXT_DIR_MAX) break;
        // Gone already: another run took it.
        unlink((strDir + "/" + o.strName).c_str());
        cbAll -= o.cb;
    }
    return true;
}

// The header and the index, sorted by offset, at the start of the file.
bool WriteHeaderAndIndex(srchtextout *pout) {
    // An empty text may start where another starts: it goes first, so that no text starts
    // inside another.
    std::sort(pout->aent.begin(), pout->aent.end(), [](const srchtextent &a, const srchtextent &b) {
        return a.off != b.off ? a.off < b.off : a.cb < b.cb;
    });
    srchtexthead head{};
    memcpy(head.achMagic, achMagic, sizeof achMagic);
    head.ulVersion = SEARCH_TEXT_VERSION;
    head.ulIndexEntries = (uint32_t)pout->aent.size();
    head.id = pout->id;
    return WriteAllAt(pout->fd, pout->aent.data(), pout->aent.size() * sizeof(srchtextent),
                      (int64_t)sizeof head) &&
           WriteAllAt(pout->fd, &head, sizeof head, 0);
}

}   // namespace

bool SearchTextFinish(srchtextout *pout, bool fKeep) {
    CHECK(pout);
    if (pout->fd < 0) return false;
    bool fStored = fKeep && !pout->fFailed.load();
    // Every paragraph has its text: a worker that left one out did not finish its run.
    for (size_t i = 0; fStored && i < pout->aent.size(); i++) fStored = pout->aent[i].li >= 0;
    fStored = fStored && WriteHeaderAndIndex(pout);
    // On the disk before the rename, so that a crash leaves no name on a file not whole.
    fStored = fStored && fsync(pout->fd) == 0;
    fStored = close(pout->fd) == 0 && fStored;
    pout->fd = -1;
    std::string strDir = DirectoryOf(pout->strPath);
    const char *pszName = strrchr(pout->strPath.c_str(), '/');
    pszName = pszName ? pszName + 1 : pout->strPath.c_str();
    fStored = fStored && MakeRoom(strDir, pszName, pout->offNext.load()) &&
              rename(pout->strTemp.c_str(), pout->strPath.c_str()) == 0;
    if (!fStored) unlink(pout->strTemp.c_str());
    pout->aent.clear();
    pout->aent.shrink_to_fit();
    return fStored;
}
