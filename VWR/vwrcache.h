// The import cache: a Markdown file or an info manual opened in the viewer is imported once,
// and its digest is kept under $XDG_CACHE_HOME/tarvo/ (~/.cache/tarvo/ by default), so that
// opening it again reads the digest as fast as any .tvd file.
//
// A cached digest is named after the source's real path and its state: the size, the
// modification time, whether the import was strict, and the viewer's version (an import made
// by another version may differ). So a source that changes gets a new name, and the digest of
// its old state is removed when the new one is stored. A digest is written to a temporary file
// in the cache directory and renamed into place: readers and concurrent writers only ever see
// a whole file. When the cache cannot be written, the digest is kept in memory for the run.
// The cache is used only when its directory is the user's and no one else can write it, and
// a cached digest only when it is a regular file of the user (not a link) that loads whole:
// what anyone else could have put there is never shown as the source, and a digest that is
// not whole is removed and imported anew.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "VWRHEADR.h"

struct CACHEWHERE {
    const char *pszCacheHome = nullptr;   // $XDG_CACHE_HOME; nullptr when unset
    const char *pszHome = nullptr;        // $HOME; nullptr when unset
};

// The environment of this run, with the password database's home when HOME is unset.
CACHEWHERE CacheWhereOfEnvironment();

// The cache directory: $XDG_CACHE_HOME/tarvo when that is an absolute path (a relative one is
// ignored), else HOME/.cache/tarvo when HOME is absolute; empty when neither is.
std::string CacheDirectory(const CACHEWHERE &where);

// The path of the cached digest of pszSource in strCacheDir: strCacheDir/P-S.tvd, P sixteen
// hexadecimal digits of a hash of the source's real path, S of its size, modification time
// (and those of the parts of a split info manual),
// fStrict and the viewer's version. Empty (errno set) when the source cannot be found.
std::string CachePath(const std::string &strCacheDir, const char *pszSource, bool fStrict);

// The path of the search text (digest/srchtext.h) of the digest file open as fd:
// strCacheDir/search/P.txt, P sixteen hexadecimal digits of a hash of the file's real path.
// Empty when the cache directory is empty or the digest has no name that leads to the same
// file (one kept in memory, one removed or replaced since it was opened).
std::string SearchTextPath(const std::string &strCacheDir, int fd);

// Stores the digest's bytes as strCachePath: the directory is made (0700, with the parents
// that are missing), the bytes go to a new temporary file beside it, which is renamed over
// strCachePath; then the digests of other states of the same source are removed. 0 when
// stored, else the errno of the step that failed (nothing is left behind then); EPERM when
// the directory is not the user's alone.
int CacheStore(const std::string &strCachePath, const std::string &strBytes);

// A file in memory holding the bytes, opened for reading at its start: a regular file as the
// digest reader wants one, which no directory names and which goes with the run. Null (errno
// set) when none can be made.
FILE *MemoryFile(const std::string &strBytes);

// How OpenImported found the digest.
enum { IMPORTED_CACHED = 1, IMPORTED_STORED = 2, IMPORTED_MEMORY = 3 };

// Makes the digest of a Markdown or info file: the bytes of the digest file, or false with a
// message in *pstrError.
using IMPORTFN = std::function<bool(const char *pszSource, bool fStrict, std::string *pstrBytes,
                                    std::string *pstrError)>;
// The importer of the viewer (import/importdoc.h), its digest written out as file bytes.
bool ImportToBytes(const char *pszSource, bool fStrict, std::string *pstrBytes,
                   std::string *pstrError);
// The same with a stop check the importer asks between its steps (imp::Options::stop).
bool ImportToBytesUntil(const char *pszSource, bool fStrict, const std::function<bool()> &stop,
                        std::string *pstrBytes, std::string *pstrError);

// The cached digest of the source as it is now, opened for reading at its start, when the
// cache holds a whole one that may be used (see above); else null. Telling that it is whole
// loads it: with pphdinf given, *pphdinf receives that load (the caller frees it), so that
// the digest is not loaded twice.
FILE *OpenCachedDigest(const char *pszSource, bool fStrict, const CACHEWHERE &where,
                       hdinf **pphdinf = nullptr);

// Opens the digest of the source for reading, positioned at its start: the cached one when it
// is there and may be used (OpenCachedDigest), otherwise a new import stored in the cache, otherwise
// (the cache cannot be written) the import in memory. *piHow (which may be null) tells which.
// Null when the source cannot be read or imported, with the reason in *pstrError.
FILE *OpenImported(const char *pszSource, bool fStrict, const CACHEWHERE &where,
                   std::string *pstrError, int *piHow = nullptr,
                   const IMPORTFN &importer = ImportToBytes);
