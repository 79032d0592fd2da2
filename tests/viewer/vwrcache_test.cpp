// The import cache: where it lives, what its names are keyed by, a hit, a miss after the
// source changes, a cache that cannot be written, and writers at the same time.
#include "vwrcache.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "VWRHEADR.h"
#include "dialogs_fixture.h"
#include "digestwriter.h"
#include "scenario.h"

namespace {

using scenario::TempDir;

TEST(CacheDirectory, XdgCacheHomeWhenAbsoluteElseHome) {
    struct Case {
        const char *cacheHome, *home;
        std::string dir;
    } cases[] = {
        {"/c", "/h", "/c/tarvo"},
        {nullptr, "/h", "/h/.cache/tarvo"},
        {"", "/h", "/h/.cache/tarvo"},
        {"relative/cache", "/h", "/h/.cache/tarvo"},   // not absolute: ignored
        {nullptr, "relative", ""},
        {nullptr, nullptr, ""},
    };
    for (const Case &c : cases) {
        CACHEWHERE where;
        where.pszCacheHome = c.cacheHome;
        where.pszHome = c.home;
        EXPECT_EQ(CacheDirectory(where), c.dir) << (c.cacheHome ? c.cacheHome : "(unset)");
    }
}

void SetMtime(const std::string &strPath, time_t sec, long nsec) {
    struct timespec ats[2] = {{sec, nsec}, {sec, nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, strPath.c_str(), ats, 0), 0);
}

TEST(CachePath, KeyedByRealPathSizeMtimeAndStrictness) {
    TempDir dir;
    dir.Write("a.md", "# A\n");
    SetMtime(dir.File("a.md"), 1700000000, 5);
    const std::string strCache = "/cache/tarvo";
    std::string strBase = CachePath(strCache, dir.File("a.md").c_str(), false);
    ASSERT_FALSE(strBase.empty());
    EXPECT_EQ(strBase.compare(0, strCache.size() + 1, strCache + "/"), 0) << strBase;
    EXPECT_EQ(strBase.size(), strCache.size() + 1 + 16 + 1 + 16 + 4) << strBase;
    EXPECT_EQ(strBase.substr(strBase.size() - 4), ".tvd");
    EXPECT_EQ(CachePath(strCache, dir.File("a.md").c_str(), false), strBase);

    // The same file through a symbolic link and through "..": the same name.
    ASSERT_EQ(symlink(dir.File("a.md").c_str(), dir.File("link.md").c_str()), 0);
    EXPECT_EQ(CachePath(strCache, dir.File("link.md").c_str(), false), strBase);
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
    EXPECT_EQ(CachePath(strCache, dir.File("sub/../a.md").c_str(), false), strBase);

    // The same path prefix (the source), another state.
    auto samePathOtherState = [&](const std::string &strOther, const char *what) {
        EXPECT_NE(strOther, strBase) << what;
        EXPECT_EQ(strOther.substr(0, strCache.size() + 18), strBase.substr(0, strCache.size() + 18))
            << what;
    };
    samePathOtherState(CachePath(strCache, dir.File("a.md").c_str(), true), "strict");
    SetMtime(dir.File("a.md"), 1700000000, 6);
    samePathOtherState(CachePath(strCache, dir.File("a.md").c_str(), false), "nanoseconds");
    SetMtime(dir.File("a.md"), 1700000000, 5);
    EXPECT_EQ(CachePath(strCache, dir.File("a.md").c_str(), false), strBase);
    dir.Write("a.md", "# B\n");   // same size
    SetMtime(dir.File("a.md"), 1700000000, 5);
    EXPECT_EQ(CachePath(strCache, dir.File("a.md").c_str(), false), strBase);
    dir.Write("a.md", "# Bigger\n");
    SetMtime(dir.File("a.md"), 1700000000, 5);
    samePathOtherState(CachePath(strCache, dir.File("a.md").c_str(), false), "size");

    // Another file of the same content: another path prefix.
    dir.Write("b.md", "# Bigger\n");
    SetMtime(dir.File("b.md"), 1700000000, 5);
    std::string strB = CachePath(strCache, dir.File("b.md").c_str(), false);
    EXPECT_NE(strB.substr(0, strCache.size() + 18), strBase.substr(0, strCache.size() + 18));

    // A split manual: a part that changes, appears or goes changes the name; the main
    // file's path prefix stays.
    dir.Write("m.info", "main");
    dir.Write("m.info-1", "part one");
    dir.Write("m.info-2.gz", "part two");
    for (const char *name : {"m.info", "m.info-1", "m.info-2.gz"})
        SetMtime(dir.File(name), 1700000000, 5);
    const std::string strSplit = CachePath(strCache, dir.File("m.info").c_str(), false);
    ASSERT_FALSE(strSplit.empty());
    dir.Write("m.info-2.gz", "part two, longer");
    SetMtime(dir.File("m.info-2.gz"), 1700000000, 5);
    const std::string strPartChanged = CachePath(strCache, dir.File("m.info").c_str(), false);
    EXPECT_NE(strPartChanged, strSplit);
    EXPECT_EQ(strPartChanged.substr(0, strCache.size() + 18),
              strSplit.substr(0, strCache.size() + 18));
    dir.Write("m.info-3", "part three");
    EXPECT_NE(CachePath(strCache, dir.File("m.info").c_str(), false), strPartChanged);
    ASSERT_EQ(unlink(dir.File("m.info-3").c_str()), 0);
    EXPECT_EQ(CachePath(strCache, dir.File("m.info").c_str(), false), strPartChanged);

    EXPECT_EQ(CachePath(strCache, dir.File("missing.md").c_str(), false), "");
    EXPECT_EQ(CachePath("", dir.File("a.md").c_str(), false), "");
}

// An importer that makes a small digest titled after the source's first line, and counts how
// often it ran.
struct CountingImporter {
    int cCalls = 0;
    std::string strFail;   // non-empty: the import fails with this message
    IMPORTFN Fn() {
        return [this](const char *pszSource, bool, std::string *pstrBytes, std::string *pstrError) {
            cCalls++;
            if (!strFail.empty()) {
                *pstrError = strFail;
                return false;
            }
            std::string strText = scenario::ReadFile(pszSource);
            std::string strTitle = strText.substr(0, strText.find('\n'));
            *pstrBytes = tvd::WriteDigest(dialogs::SmallDigest(strTitle, strTitle));
            return true;
        };
    }
};

// The description line of the digest in the file, read back through the viewer's reader.
std::string DescriptionOf(FILE *pf) {
    char sz[256] = "";
    if (!fgets(sz, sizeof sz, pf)) return "";
    std::string str = sz;
    if (!str.empty() && str.back() == '\n') str.pop_back();
    return str;
}

std::vector<std::string> Names(const std::string &strDir) {
    std::vector<std::string> names;
    DIR *pdir = opendir(strDir.c_str());
    if (!pdir) return names;
    while (struct dirent *pde = readdir(pdir))
        if (pde->d_name[0] != '.' || (pde->d_name[1] && strcmp(pde->d_name, "..") != 0))
            names.push_back(pde->d_name);
    closedir(pdir);
    return names;
}

TEST(OpenImported, AHitAndAMissAfterTheSourceChanges) {
    TempDir dir;
    dir.Write("doc.md", "First\n");
    CACHEWHERE where;
    std::string strHome = dir.File("home");
    where.pszHome = strHome.c_str();   // no XDG_CACHE_HOME: ~/.cache/tarvo
    CountingImporter imp;
    std::string strError;
    int iHow = 0;

    FILE *pf = OpenImported(dir.File("doc.md").c_str(), false, where, &strError, &iHow, imp.Fn());
    ASSERT_NE(pf, nullptr) << strError;
    EXPECT_EQ(iHow, IMPORTED_STORED);
    EXPECT_EQ(DescriptionOf(pf), "First");
    fclose(pf);
    EXPECT_EQ(imp.cCalls, 1);
    // Made for the cache: the directories are the user's alone.
    for (const char *psz : {"home/.cache", "home/.cache/tarvo"}) {
        struct stat st;
        ASSERT_EQ(stat(dir.File(psz).c_str(), &st), 0) << psz;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << psz;
    }
    std::vector<std::string> names = Names(dir.File("home/.cache/tarvo"));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(dir.File("home/.cache/tarvo/") + names[0],
              CachePath(CacheDirectory(where), dir.File("doc.md").c_str(), false));

    // The second open reads the cache; the importer does not run.
    pf = OpenImported(dir.File("doc.md").c_str(), false, where, &strError, &iHow, imp.Fn());
    ASSERT_NE(pf, nullptr) << strError;
    EXPECT_EQ(iHow, IMPORTED_CACHED);
    hdinf *phdinf = LoadDigest(pf);
    ASSERT_NE(phdinf, nullptr);
    EXPECT_EQ(phdinf->uscEntries, 6);
    FreeDigest(phdinf);
    fclose(pf);
    EXPECT_EQ(imp.cCalls, 1);

    // A change of the size, then of the modification time alone: imported anew, and the
    // digest of the old state is gone.
    dir.Write("doc.md", "Second, longer\n");
    pf = OpenImported(dir.File("doc.md").c_str(), false, where, &strError, &iHow, imp.Fn());
    ASSERT_NE(pf, nullptr) << strError;
    EXPECT_EQ(iHow, IMPORTED_STORED);
    EXPECT_EQ(DescriptionOf(pf), "Second, longer");
    fclose(pf);
    dir.Write("doc.md", "Third, same size\n");
    SetMtime(dir.File("doc.md"), 1600000000, 0);
    pf = OpenImported(dir.File("doc.md").c_str(), false, where, &strError, &iHow, imp.Fn());
    ASSERT_NE(pf, nullptr) << strError;
    EXPECT_EQ(iHow, IMPORTED_STORED);
    EXPECT_EQ(DescriptionOf(pf), "Third, same size");
    fclose(pf);
    EXPECT_EQ(imp.cCalls, 3);
    EXPECT_EQ(Names(dir.File("home/.cache/tarvo")).size(), 1u);

    // A strict open is another state of its own.
    pf = OpenImported(dir.File("doc.md").c_str(), true, where, &strError, &iHow, imp.Fn());
    ASSERT_NE(pf, nullptr);
    EXPECT_EQ(iHow, IMPORTED_STORED);
    fclose(pf);
    EXPECT_EQ(imp.cCalls, 4);
}

TEST(OpenImported, XdgCacheHomeAndADamagedCacheFile) {
    TempDir dir;
    dir.Write("doc.md", "Title\n");
    CACHEWHERE where;
    std::string strCacheHome = dir.File("xdg");
    std::string strHome = dir.File("home");
    where.pszCacheHome = strCacheHome.c_str();
    where.pszHome = strHome.c_str();
    CountingImporter imp;
    std::string strError;
    int iHow = 0;
    FILE *pf = OpenImported(dir.File("doc.md").c_str(), false, where, &strError, &iHow, imp.Fn());
    ASSERT_NE(pf, nullptr) << strError;
    fclose(pf);
    std::string strCached = CachePath(dir.File("xdg/tarvo"), dir.File("doc.md").c_str(), false);
    EXPECT_FALSE(scenario::ReadFile(strCached).empty());
    struct stat st;
    EXPECT_NE(stat(dir.File("home").c_str(), &st), 0);   // HOME is not touched

    // A cached file cut to nothing, or holding something else, is imported again.
    for (const std::string &strBad : {std::string(), std::string("not a digest\n")}) {
        scenario::WriteFile(strCached, strBad);
        pf = OpenImported(dir.File("doc.md").c_str(), false, where, &strError, &iHow, imp.Fn());
        ASSERT_NE(pf, nullptr) << strError;
        EXPECT_EQ(iHow, IMPORTED_STORED);
        EXPECT_EQ(DescriptionOf(pf), "Title");
        fclose(pf);
    }
    EXPECT_EQ(imp.cCalls, 3);
}

TEST(OpenImported, AnUnwritableCacheKeepsTheImportInMemory) {
    TempDir dir;
    dir.Write("doc.md", "In memory\n");
    // A regular file where the cache's directory would be: nothing can be made below it,
    // whoever runs the test.
    dir.Write("plainfile", "x");
    CACHEWHERE where;
    std::string strCacheHome = dir.File("plainfile");
    where.pszCacheHome = strCacheHome.c_str();
    CountingImporter imp;
    std::string strError;
    int iHow = 0;
    for (int i = 0; i < 2; i++) {
        FILE *pf =
            OpenImported(dir.File("doc.md").c_str(), false, where, &strError, &iHow, imp.Fn());
        ASSERT_NE(pf, nullptr) << strError;
        EXPECT_EQ(iHow, IMPORTED_MEMORY);
        // The digest reader takes it as it takes any digest file.
        hdinf *phdinf = LoadDigest(pf);
        ASSERT_NE(phdinf, nullptr);
        EXPECT_EQ(phdinf->uscEntries, 6);
        FreeDigest(phdinf);
        fclose(pf);
    }
    EXPECT_EQ(imp.cCalls, 2);   // nothing was kept between the opens
    EXPECT_EQ(scenario::ReadFile(dir.File("plainfile")), "x");
    EXPECT_EQ(Names(dir.Path()).size(), 2u);   // doc.md and plainfile, nothing else

    // No cache directory at all (no home): in memory too.
    CACHEWHERE none;
    FILE *pf = OpenImported(dir.File("doc.md").c_str(), false, none, &strError, &iHow, imp.Fn());
    ASSERT_NE(pf, nullptr) << strError;
    EXPECT_EQ(iHow, IMPORTED_MEMORY);
    fclose(pf);

    // A directory the user may not write (root may write anywhere: then it is stored).
    ASSERT_EQ(mkdir(dir.File("ro").c_str(), 0500), 0);
    std::string strRo = dir.File("ro");
    where.pszCacheHome = strRo.c_str();
    pf = OpenImported(dir.File("doc.md").c_str(), false, where, &strError, &iHow, imp.Fn());
    ASSERT_NE(pf, nullptr) << strError;
    EXPECT_EQ(iHow, geteuid() == 0 ? IMPORTED_STORED : IMPORTED_MEMORY);
    fclose(pf);
    chmod(dir.File("ro").c_str(), 0700);
}

// Whatever lies in the cache that this user did not put there, or that does not load, is
// not shown for the source: the source is imported again, and the cache is used only when it
// is the user's alone.
TEST(OpenImported, WhatOthersCouldPutThereOrACutEntryIsNotShown) {
    const std::string strPlanted = tvd::WriteDigest(dialogs::SmallDigest("Planted", "Planted"));
    struct Case {
        const char *what;
        mode_t modeDir;   // the cache directory's mode
        bool fLink;       // the entry is a link to a digest elsewhere
        long cbCut;       // >= 0: the entry is the source's digest cut to this size
        int iHow;         // how OpenImported then finds the digest
    } cases[] = {
        {"a directory anyone can write", 0777, false, -1, IMPORTED_MEMORY},
        {"a directory its group can write", 0770, false, -1, IMPORTED_MEMORY},
        {"an entry that is a link", 0700, true, -1, IMPORTED_STORED},
        {"an entry cut in its tables", 0700, false, 300, IMPORTED_STORED},
        {"an entry cut in its last record", 0700, false, 0, IMPORTED_STORED},
    };
    for (const Case &c : cases) {
        TempDir dir;
        dir.Write("doc.md", "Real\n");
        std::string strCacheHome = dir.File("xdg");
        CACHEWHERE where;
        where.pszCacheHome = strCacheHome.c_str();
        const std::string strCacheDir = dir.File("xdg/tarvo");
        ASSERT_EQ(mkdir(strCacheHome.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(strCacheDir.c_str(), 0700), 0);
        ASSERT_EQ(chmod(strCacheDir.c_str(), c.modeDir), 0);   // whatever the umask
        const std::string strEntry = CachePath(strCacheDir, dir.File("doc.md").c_str(), false);
        std::string strBytes = strPlanted;
        if (c.cbCut >= 0) {
            strBytes = tvd::WriteDigest(dialogs::SmallDigest("Real", "Real"));
            ASSERT_GT(strBytes.size(), 300u);
            strBytes.resize(c.cbCut > 0 ? (size_t)c.cbCut : strBytes.size() - 1);
        }
        if (c.fLink) {
            dir.Write("planted.tvd", strPlanted);
            ASSERT_EQ(symlink(dir.File("planted.tvd").c_str(), strEntry.c_str()), 0);
        } else {
            scenario::WriteFile(strEntry, strBytes);
        }
        CountingImporter imp;
        std::string strError;
        int iHow = 0;
        FILE *pf =
            OpenImported(dir.File("doc.md").c_str(), false, where, &strError, &iHow, imp.Fn());
        ASSERT_NE(pf, nullptr) << c.what << ": " << strError;
        EXPECT_EQ(iHow, c.iHow) << c.what;
        EXPECT_EQ(DescriptionOf(pf), "Real") << c.what;
        fclose(pf);
        EXPECT_EQ(imp.cCalls, 1) << c.what;
        EXPECT_EQ(OpenCachedDigest(dir.File("doc.md").c_str(), false, where) != nullptr,
                  c.iHow == IMPORTED_STORED)
            << c.what << ": the cache is used again only where it may be";
        // The load that told the entry whole is handed over with it, and only then.
        hdinf *phdinfHanded = reinterpret_cast<hdinf *>(&where);   // must be set either way
        FILE *pfHanded = OpenCachedDigest(dir.File("doc.md").c_str(), false, where, &phdinfHanded);
        EXPECT_EQ(pfHanded != nullptr, phdinfHanded != nullptr) << c.what;
        if (phdinfHanded) {
            EXPECT_EQ(phdinfHanded->uscEntries, 6u) << c.what;
            FreeDigest(phdinfHanded);
        }
        if (pfHanded) fclose(pfHanded);
        struct stat st;
        if (c.iHow == IMPORTED_MEMORY) {
            // Nothing written into a directory others can write, nothing taken from it.
            EXPECT_EQ(scenario::ReadFile(strEntry), strPlanted) << c.what;
            EXPECT_EQ(Names(strCacheDir).size(), 1u) << c.what;
        } else {
            ASSERT_EQ(lstat(strEntry.c_str(), &st), 0) << c.what;
            EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what << ": the import took the entry's place";
            FILE *pfStored = fopen(strEntry.c_str(), "rb");
            ASSERT_NE(pfStored, nullptr);
            hdinf *phdinf = LoadDigest(pfStored);
            EXPECT_NE(phdinf, nullptr) << c.what;
            if (phdinf) FreeDigest(phdinf);
            fclose(pfStored);
        }
        if (c.fLink) {
            EXPECT_EQ(scenario::ReadFile(dir.File("planted.tvd")), strPlanted);
        }
    }
}

TEST(OpenImported, AnEntryOfAnotherUserIsNotShown) {
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root; this runs as uid " << geteuid();
    TempDir dir;
    dir.Write("doc.md", "Real\n");
    std::string strCacheHome = dir.File("xdg");
    CACHEWHERE where;
    where.pszCacheHome = strCacheHome.c_str();
    const std::string strEntry =
        CachePath(dir.File("xdg/tarvo"), dir.File("doc.md").c_str(), false);
    ASSERT_EQ(CacheStore(strEntry, tvd::WriteDigest(dialogs::SmallDigest("Planted", "Planted"))),
              0);
    const uid_t uidNobody = 65534;
    ASSERT_EQ(chown(strEntry.c_str(), uidNobody, uidNobody), 0) << strerror(errno);
    EXPECT_EQ(OpenCachedDigest(dir.File("doc.md").c_str(), false, where), nullptr);
    CountingImporter imp;
    std::string strError;
    int iHow = 0;
    FILE *pf = OpenImported(dir.File("doc.md").c_str(), false, where, &strError, &iHow, imp.Fn());
    ASSERT_NE(pf, nullptr) << strError;
    EXPECT_EQ(iHow, IMPORTED_STORED);
    EXPECT_EQ(DescriptionOf(pf), "Real");
    fclose(pf);
    struct stat st;
    ASSERT_EQ(stat(strEntry.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, geteuid());
}

// A manual split into more than a thousand parts: a change in any part changes the name.
TEST(CachePath, EveryPartOfASplitManualIsInTheKey) {
    TempDir dir;
    const int cParts = 1003;
    dir.Write("big.info", "main");
    for (int i = 1; i <= cParts; i++) {
        std::string strName = "big.info-" + std::to_string(i);
        dir.Write(strName, "part");
        SetMtime(dir.File(strName), 1700000000, 5);
    }
    SetMtime(dir.File("big.info"), 1700000000, 5);
    const std::string strCache = "/cache/tarvo";
    const std::string strBase = CachePath(strCache, dir.File("big.info").c_str(), false);
    ASSERT_FALSE(strBase.empty());
    for (int iPart : {999, 1000, 1003}) {
        std::string strName = "big.info-" + std::to_string(iPart);
        dir.Write(strName, "part, changed");
        SetMtime(dir.File(strName), 1700000000, 5);
        EXPECT_NE(CachePath(strCache, dir.File("big.info").c_str(), false), strBase) << strName;
        dir.Write(strName, "part");
        SetMtime(dir.File(strName), 1700000000, 5);
        EXPECT_EQ(CachePath(strCache, dir.File("big.info").c_str(), false), strBase) << strName;
    }
    dir.Write("big.info-" + std::to_string(cParts + 1), "one more");
    EXPECT_NE(CachePath(strCache, dir.File("big.info").c_str(), false), strBase);
}

TEST(OpenImported, AFailedImportGivesTheImportersMessageAndStoresNothing) {
    TempDir dir;
    dir.Write("bad.md", "x\n");
    CACHEWHERE where;
    std::string strCacheHome = dir.File("xdg");
    where.pszCacheHome = strCacheHome.c_str();
    CountingImporter imp;
    imp.strFail = "bad.md: invalid UTF-8 at line 1";
    std::string strError;
    int iHow = -1;
    EXPECT_EQ(OpenImported(dir.File("bad.md").c_str(), true, where, &strError, &iHow, imp.Fn()),
              nullptr);
    EXPECT_EQ(strError, imp.strFail);
    EXPECT_EQ(iHow, 0);
    EXPECT_TRUE(Names(dir.File("xdg/tarvo")).empty());
}

TEST(CacheStore, WritersAtTheSameTimeLeaveAWholeFile) {
    TempDir dir;
    std::string strPath = dir.File("cache/tarvo/0123456789abcdef-0123456789abcdef.tvd");
    const int cWriters = 6, cRounds = 8;
    const size_t cb = 3 * 1024 * 1024;
    std::vector<pid_t> pids;
    for (int i = 0; i < cWriters; i++) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string strBytes(cb, (char)('A' + i));
            int iFailed = 0;
            for (int r = 0; r < cRounds; r++) iFailed |= CacheStore(strPath, strBytes);
            _exit(iFailed ? 1 : 0);
        }
        pids.push_back(pid);
    }
    // A reader meanwhile sees a whole file of one writer, or none yet.
    for (int i = 0; i < 40; i++) {
        std::string str = scenario::ReadFile(strPath);
        if (str.empty()) continue;
        ASSERT_EQ(str.size(), cb);
        ASSERT_EQ(str.find_first_not_of(str[0]), std::string::npos);
    }
    for (pid_t pid : pids) {
        int iStatus = 0;
        ASSERT_EQ(waitpid(pid, &iStatus, 0), pid);
        EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0);
    }
    std::string str = scenario::ReadFile(strPath);
    ASSERT_EQ(str.size(), cb);
    EXPECT_GE(str[0], 'A');
    EXPECT_LT(str[0], 'A' + cWriters);
    EXPECT_EQ(str.find_first_not_of(str[0]), std::string::npos);
    // No temporary file is left behind.
    std::vector<std::string> names = Names(dir.File("cache/tarvo"));
    EXPECT_EQ(names, std::vector<std::string>{"0123456789abcdef-0123456789abcdef.tvd"});
}

TEST(CacheStore, ReplacesTheOtherStatesOfTheSameSourceOnly) {
    TempDir dir;
    std::string strDir = dir.File("c");
    ASSERT_EQ(CacheStore(strDir + "/1111111111111111-aaaaaaaaaaaaaaaa.tvd", "old"), 0);
    ASSERT_EQ(CacheStore(strDir + "/2222222222222222-aaaaaaaaaaaaaaaa.tvd", "other source"), 0);
    scenario::WriteFile(strDir + "/1111111111111111-notes.txt", "not a cached digest");
    ASSERT_EQ(CacheStore(strDir + "/1111111111111111-bbbbbbbbbbbbbbbb.tvd", "new"), 0);
    std::vector<std::string> names = Names(strDir);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"1111111111111111-bbbbbbbbbbbbbbbb.tvd",
                                               "1111111111111111-notes.txt",
                                               "2222222222222222-aaaaaaaaaaaaaaaa.tvd"}));
    // A place where the directory cannot be: the errno, and nothing written.
    EXPECT_EQ(CacheStore(strDir + "/1111111111111111-bbbbbbbbbbbbbbbb.tvd/x/y.tvd", "z"), ENOTDIR);
}

}   // namespace
