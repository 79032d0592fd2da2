// The directory listing.
//
// The pattern may carry a directory part ("digests/*.tvd", "digests\*.tvd"); the names come
// without it, sorted by name with letter case ignored (a directory's own order is hash order
// on Linux, which nobody can search by eye). Only ordinary files count (a symbolic link
// counts as what it points at), "." and ".." never.
#include "tkdir.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "tkcore.h"

namespace {

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

// Name order: letter case ignored; names that differ only in case keep a fixed order.
bool NameBefore(const std::string &a, const std::string &b) {
    int i = strcasecmp(a.c_str(), b.c_str());
    return i != 0 ? i < 0 : a < b;
}

}   // namespace

bool TkMatchPattern(const char *pszPattern, const char *pszName) {
    const char *p = pszPattern, *n = pszName;
    const char *pStar = nullptr, *nStar = nullptr;
    while (*n) {
        if (*p == '*') {
            pStar = ++p;
            nStar = n;
        } else if (*p && (*p == '?' || Fold(*p) == Fold(*n))) {
            p++;
            n++;
        } else if (pStar) {
            p = pStar;
            n = ++nStar;
        } else {
            return false;
        }
    }
    while (*p == '*') p++;
    return *p == '\0';
}

int16_t RHPdirlist(const char *pszPattern, char **ppszNames, int16_t cMax) {
    if (!pszPattern || strlen(pszPattern) > 120) return -2;
    if (!ppszNames || cMax <= 0) return 0;
    std::string strPattern(pszPattern);
    for (char &c : strPattern)
        if (c == '\\') c = '/';
    std::string strDir = ".";
    size_t iSlash = strPattern.rfind('/');
    if (iSlash != std::string::npos) {
        strDir = iSlash == 0 ? "/" : strPattern.substr(0, iSlash);
        strPattern = strPattern.substr(iSlash + 1);
    }
    DIR *pdir = opendir(strDir.c_str());
    if (!pdir) return 0;
    // Every match first, so that the names kept when there are more than cMax are the first
    // ones in name order.
    std::vector<std::string> names;
    while (struct dirent *pde = readdir(pdir)) {
        const char *pszName = pde->d_name;
        if (!strcmp(pszName, ".") || !strcmp(pszName, "..")) continue;
        if (!TkMatchPattern(strPattern.c_str(), pszName)) continue;
        std::string strPath = strDir + "/" + pszName;
        struct stat st;
        if (stat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.emplace_back(pszName);
    }
    closedir(pdir);
    std::sort(names.begin(), names.end(), NameBefore);
    int16_t c = 0;
    for (const std::string &name : names) {
        if (c >= cMax) break;
        size_t cb = name.size() + 1;
        char *psz = cb < 65535 ? (char *)TkAlloc((uint16_t)cb, 1) : nullptr;
        if (!psz) {
            for (int16_t i = 0; i < c; i++) {
                TkFree(ppszNames[i]);
                ppszNames[i] = nullptr;
            }
            return -1;
        }
        memcpy(psz, name.c_str(), cb);
        ppszNames[c++] = psz;
    }
    return c;
}
