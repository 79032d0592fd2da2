// Finding the guide when no digest is named.
#include "vwrguide.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "regfile.h"
#include "pathsize.h"

// Turns an override, the program's directory and a list of data directories into an ordered list
// of paths and returns the first that opens as a regular file. GuideWhereOfProgram gathers these
// inputs, GuidePlaces orders the paths and FindGuide probes them. An empty result means that none
// opened.
static const char szDefaultDataDirs[] = "/usr/local/share:/usr/share";
static const char szGuideName[] = "tarvo.tvd";

// A path joined to a directory with one separator between them.
static std::string Joined(const std::string &strDir, const char *pszRest) {
    if (strDir.empty() || strDir.back() == '/') return strDir + pszRest;
    return strDir + "/" + pszRest;
}

std::vector<std::string> GuidePlaces(const GUIDEWHERE &where) {
    std::vector<std::string> places;
    if (where.pszGuide) {
        // Set but empty, the override leaves no places at all; null goes on to the places below,
        // which also follow a non-empty override.
        if (!where.pszGuide[0]) return places;
        places.push_back(where.pszGuide);
    }
    if (!where.strProgramDir.empty()) {
        places.push_back(Joined(where.strProgramDir, szGuideName));
        places.push_back(Joined(where.strProgramDir, "../share/tarvo/tarvo.tvd"));
    }
    const char *pszDirs =
        where.pszDataDirs && where.pszDataDirs[0] ? where.pszDataDirs : szDefaultDataDirs;
    // Empty and relative entries are skipped: "/a::b:/c" gives /a/tarvo/tarvo.tvd, then
    // /c/tarvo/tarvo.tvd.
    for (const char *p = pszDirs;;) {
        const char *pEnd = strchr(p, ':');
        std::string strDir(p, pEnd ? (size_t)(pEnd - p) : strlen(p));
        if (!strDir.empty() && strDir[0] == '/')
            places.push_back(Joined(strDir, "tarvo/tarvo.tvd"));
        if (!pEnd) break;
        p = pEnd + 1;
    }
    return places;
}

// A regular file that can be read (a directory or a device named tarvo.tvd is no guide).
static bool IsReadableFile(const std::string &strPath) {
    REGFILEFAULT fault;
    int fd = OpenRegularFile(strPath.c_str(), &fault);
    if (fd < 0) return false;
    close(fd);
    return true;
}

std::string FindGuide(const GUIDEWHERE &where) {
    for (const std::string &strPlace : GuidePlaces(where))
        if (IsReadableFile(strPlace)) return strPlace;
    return std::string();
}

GUIDEWHERE GuideWhereOfProgram(const char *pszArgv0) {
    GUIDEWHERE where;
    where.pszGuide = getenv("TARVO_GUIDE");
    where.pszDataDirs = getenv("XDG_DATA_DIRS");
    std::string strProgram;
    char szExe[CB_PATH];
    ssize_t cch = readlink("/proc/self/exe", szExe, sizeof szExe - 1);
    // readlink neither terminates nor reports a cut path, so a result that fills the room given
    // counts as cut and is not used.
    if (cch > 0 && cch < (ssize_t)sizeof szExe - 1) {
        strProgram.assign(szExe, (size_t)cch);
    } else if (pszArgv0 && strchr(pszArgv0, '/')) {
        strProgram = pszArgv0;   // a program found through PATH has no directory to tell
    }
    size_t iSlash = strProgram.rfind('/');
    // The slash is kept so that a program in the root gives "/", not an empty directory, which
    // GuidePlaces would skip.
    if (iSlash != std::string::npos) where.strProgramDir = strProgram.substr(0, iSlash + 1);
    return where;
}
