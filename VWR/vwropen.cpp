// The Open Digest dialog, the Set File Directory dialog and the change of directory.
#include "vwropen.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>
#include <vector>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PPSTRING.h"
#include "RHPSLW.h"
#include "VWRDLG.h"
#include "vwrcmd.h"
#include "VWRHEADR.h"
#include "VWRMENU.h"
#include "check.h"
#include "cp437.h"
#include "importdoc.h"
#include "memalloc.h"
#include "pathsize.h"
#include "outlinks.h"
#include "vwrcache.h"
#include "vwrerror.h"
#include "vwrmanpage.h"
#include "vwrsource.h"

const char szNoDigestsMessage[] =
    "Tarvo is unable to find any digests in the current directory.  You may use the File "
    "Directory menu choice to specify a directory containing digests.";
const char szChangeDirMessage[] = "Tarvo is unable to switch to the specified drive/path.";

// What the list shows: digests, and the Markdown files (plain or compressed), info manuals
// and manual pages the viewer imports (the further parts of a split manual are read through
// its main file, not listed; a name ending in a section is listed only when it holds a page).
static const char *const apszListPatterns[] = {
    "*.tvd", "*.md", "*.markdown", "*.info", "*.info.gz", "*.md.gz", "*.markdown.gz",
    "*.0*",  "*.1*", "*.2*",       "*.3*",   "*.4*",      "*.5*",    "*.6*",
    "*.7*",  "*.8*", "*.9*",       "*.n",    "*.n.gz",    "*.l",     "*.l.gz"};

static bool IsSeparator(char ch) { return ch == '/' || ch == '\\'; }

static bool NamesDrive(const char *psz) {
    return ((psz[0] >= 'A' && psz[0] <= 'Z') || (psz[0] >= 'a' && psz[0] <= 'z')) && psz[1] == ':';
}

// The home directory: $HOME, or the password database's when HOME is unset or empty; null
// when neither names one.
static const char *HomeDirectory() {
    const char *pszHome = getenv("HOME");
    if (pszHome && pszHome[0]) return pszHome;
    struct passwd *ppw = getpwuid(getuid());
    return ppw && ppw->pw_dir && ppw->pw_dir[0] ? ppw->pw_dir : nullptr;
}

int16_t LocalPath(const char *pszPath, char *pszOut, size_t cbOut) {
    CHECK(pszPath && pszOut && cbOut > 0);
    pszOut[0] = '\0';
    size_t cch = strlen(pszPath);
    if (NamesDrive(pszPath) || cch >= cbOut) return 1;
    std::string strLocal(pszPath);
    std::replace(strLocal.begin(), strLocal.end(), '\\', '/');
    // "~" and "~/..." stand for the home directory, as in a shell.
    const char *pszHome = strLocal[0] == '~' && (strLocal.size() == 1 || strLocal[1] == '/')
                              ? HomeDirectory()
                              : nullptr;
    if (pszHome) {
        std::string strHome = pszHome;
        if (strLocal.size() > 1)
            while (strHome.size() > 1 && strHome.back() == '/') strHome.pop_back();
        if (strHome == "/" && strLocal.size() > 1) strHome.clear();
        strLocal.replace(0, 1, strHome);
    }
    if (strLocal.size() >= cbOut) return 1;
    memcpy(pszOut, strLocal.c_str(), strLocal.size() + 1);
    return 0;
}

int16_t AppendPathSeparator(char *pszPath, size_t cbPath) {
    CHECK(pszPath && cbPath > 0);
    size_t cch = strlen(pszPath);
    if (cch > 0 && IsSeparator(pszPath[cch - 1])) return 0;
    if (cch + 2 > cbPath) return 1;
    pszPath[cch] = '/';
    pszPath[cch + 1] = '\0';
    return 0;
}

int16_t ChangeDrivePath(const char *pszPath) {
    CHECK(pszPath);
    char szDir[CB_DRIVE_PATH];
    if (LocalPath(pszPath, szDir, sizeof szDir) != 0) return 1;
    // The directory part runs to the last separator; a name after it is not used.
    char *pszLastSep = strrchr(szDir, '/');
    if (!pszLastSep) return 1;
    pszLastSep[1] = '\0';
    size_t cch = strlen(szDir);
    if (cch > 1) szDir[cch - 1] = '\0';
    return chdir(szDir) == 0 ? 0 : 1;
}

int16_t FileDirectoryDialog(VWRCTX *pctx, char *pszBuf, int16_t cbBuf) {
    CHECK(pctx);
    CHECK(pszBuf && cbBuf > 0);
    HRHP hRHP = pctx->hRHP;
    VWRPDIR &dir = pctx->layout.dir;
    PCB &pVWRPDIR = dir.pcb;
    FCB &fDIRNAME = dir.fDIRNAME;
    DialogOpen(pctx, &pVWRPDIR, &dir.fDIRBRDR, &dir.fkaDir);
    // The entry holds as much as the caller's buffer; the field scrolls when a path is wider
    // than its 63 columns. A current directory that cannot be read or does not fit is shown
    // as ".", which stays where it is when accepted.
    char szInputDrivePath[CB_DRIVE_PATH];
    if (!getcwd(szInputDrivePath, sizeof szInputDrivePath) ||
        strlen(szInputDrivePath) >= (size_t)fDIRNAME.cbBuf)
        strcpy(szInputDrivePath, ".");
    // clang-format off
    CHECK_MSG(pafps(&fDIRNAME, szInputDrivePath) == 0, "! pafps (&fDIRNAME, szInputDrivePath)");
    CHECK_MSG(papd(&pVWRPDIR, FNOVER, LDOIN + LNOLEV) == 0, "! papd(&pVWRPDIR,FNOVER,LDOIN+LNOLEV)");
    // clang-format on
    uint16_t usKey = RHPpaproc(hRHP, &pVWRPDIR, PAPROC_EDIT);
    int16_t iResult = 1;
    if (DialogAccepts(usKey)) {
        GetFieldString(hRHP, &fDIRNAME, pszBuf, cbBuf);
        iResult = 0;
    }
    DialogClose(pctx, &dir.fkaDir, &dir.fDIRBRDR);
    return iResult;
}

int16_t DirectoryCommand(VWRCTX *pctx) {
    char szPath[CB_DRIVE_PATH];
    if (FileDirectoryDialog(pctx, szPath, sizeof szPath) != 0) return 1;
    if (AppendPathSeparator(szPath, sizeof szPath) != 0 || ChangeDrivePath(szPath) != 0) {
        ShowError(pctx, szChangeDirMessage);
        return 2;
    }
    return 0;
}

// The can-not-open message with the system's text for the failure. Only its first lines fit
// the error panel, so a very long name is cut in the message, never in the file name used.
void ReportOpenFailure(VWRCTX *pctx, const char *pszInFileName, int iErr) {
    char szMsg[512];
    snprintf(szMsg, sizeof szMsg, "Tarvo can not open the digest file %s: %s.", pszInFileName,
             strerror(iErr));
    CHECK(szMsg[0]);
    ShowError(pctx, szMsg);
}

// The importer's message in the error panel.
static void ReportImportFailure(VWRCTX *pctx, const char *pszInFileName,
                                const std::string &strError) {
    std::string strMsg = std::string("Tarvo can not import the file ") + pszInFileName + ": " +
                         Utf8ToCp437(strError);
    if (strMsg.back() != '.') strMsg += '.';
    // Only the panel's first lines are shown; the message is cut well past them.
    if (strMsg.size() > 1000) strMsg.resize(1000);
    ShowError(pctx, strMsg.c_str());
}

bool ImportsAsSource(const char *pszFileName, bool fSource) {
    CHECK(pszFileName);
    struct stat st;
    if (stat(pszFileName, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // A page compressed in a way the importer does not read is refused by it, with the name
    // of the compression.
    if (imp::OtherCompressionOfName(pszFileName)) return true;
    switch (imp::DetectSourceKind(pszFileName)) {
    case imp::SourceKind::Digest: return false;
    case imp::SourceKind::Info:
    case imp::SourceKind::ManPage: return true;
    default: return fSource || SourceKindOfName(pszFileName) != SRCNAME_NONE;
    }
}

static bool IsDigestName(const char *pszName) {
    size_t cch = strlen(pszName);
    return cch >= 4 && strcasecmp(pszName + cch - 4, ".tvd") == 0;
}

FILE *OpenInputFile(const char *pszInFileName, bool fSource, bool fStrict,
                    std::string *pstrImportError, const std::function<bool()> &stop,
                    hdinf **pphdinf) {
    if (pphdinf) *pphdinf = nullptr;
    CHECK(pszInFileName && pstrImportError);
    pstrImportError->clear();
    CACHEWHERE where = CacheWhereOfEnvironment();
    // A Markdown or info file opened before and unchanged since has its digest in the cache:
    // only a file that was imported has one there, so what the file holds need not be told
    // again, and the second open costs what opening the digest costs.
    bool fSourceName = fSource || SourceKindOfName(pszInFileName) != SRCNAME_NONE;
    if (fSourceName)
        if (FILE *pf = OpenCachedDigest(pszInFileName, fStrict, where, pphdinf)) return pf;
    // A .tvd file is read as a digest, as it always was, and refused as one.
    if (!fSourceName && IsDigestName(pszInFileName)) return OpenDigestFileForReading(pszInFileName);
    if (!ImportsAsSource(pszInFileName, fSource)) return OpenDigestFileForReading(pszInFileName);
    FILE *pf = stop ? OpenImported(pszInFileName, fStrict, where, pstrImportError, nullptr,
                                   [&stop](const char *pszSource, bool fStrictImport,
                                           std::string *pstrBytes, std::string *pstrError) {
                                       return ImportToBytesUntil(pszSource, fStrictImport, stop,
                                                                 pstrBytes, pstrError);
                                   })
                    : OpenImported(pszInFileName, fStrict, where, pstrImportError);
    if (!pf && pstrImportError->empty()) *pstrImportError = "the file could not be imported";
    return pf;
}

// TARVO_WORK_DELAY=MS: each step of loading or importing first waits MS milliseconds, cut
// short by a signal, so that a test can catch the work in its middle.
static void WorkDelay() {
    const char *psz = getenv("TARVO_WORK_DELAY");
    if (!psz || !*psz) return;
    long ms = strtol(psz, nullptr, 10);
    if (ms <= 0) return;
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);   // a signal ends the wait: the step acts on it next
}

// A step of loading a digest: a signal that came ends the program here.
static void LoadStep(void *) {
    WorkDelay();
    RHPactonsignal();
}

enum { IMPORT_STEPS_PER_KEY_LOOK = 64 };   // the import looks for Esc every so many steps

// A step of an import: a signal ends the program; every few steps the keyboard is looked at,
// and Esc stops the import. Another key stays to be read after the import (a key read ahead
// is not lost), though an Esc behind it is not seen then.
static bool ImportStopAsked(VWRCTX *pctx, uint32_t *pcSteps) {
    WorkDelay();
    RHPactonsignal();
    if (++*pcSteps % IMPORT_STEPS_PER_KEY_LOOK != 0) return false;
    uint16_t usKey = RHPpollkey(pctx->hRHP, 0);
    if (IsWorkStopKey(usKey)) return true;
    if (usKey != RK_NONE) RHPungetkey(pctx->hRHP, usKey);
    return false;
}

int16_t OpenDigestFile(VWRCTX *pctx, const char *pszInFileName, bool fSource) {
    CHECK(pszInFileName && pszInFileName[0]);
    FILE *&fIn = pctx->fIn;
    hdinf *&phdinf = pctx->phdinf;
    if (fIn) {
        CHECK(fclose(fIn) == 0);
        FreeDigest(phdinf);
        fIn = nullptr;
        phdinf = nullptr;
    }
    std::string strImportError;
    uint32_t cImportSteps = 0;
    RHPsignalkeys(1);   // Ctrl+C is heard between the steps of the import and the load
    // A cached digest is loaded once, when the cache tells that it is whole.
    hdinf *phdinfCached = nullptr;
    fIn = OpenInputFile(
        pszInFileName, fSource, pctx->fStrictImport != 0, &strImportError,
        [pctx, &cImportSteps] { return ImportStopAsked(pctx, &cImportSteps); }, &phdinfCached);
    if (!fIn) {
        RHPsignalkeys(0);
        if (!strImportError.empty())
            ReportImportFailure(pctx, pszInFileName, strImportError);
        else
            ReportOpenFailure(pctx, pszInFileName, errno);
        SetMenuBar(pctx, SAB_CONTENTSNOFILE);
        return 1;
    }
    phdinf = phdinfCached ? phdinfCached : LoadDigest(fIn, LoadStep, nullptr);
    RHPsignalkeys(0);
    pctx->strDocumentPath.clear();
    pctx->outsideTargets.clear();
    if (phdinf) {
        pctx->strDocumentPath = pszInFileName;
        pctx->outsideTargets = ReadOutsideTargets(fileno(fIn));
        SetMenuBar(pctx, SAB_CONTENTS);
        pctx->slwContents.iCurLine = 0;
        return 0;
    }
    CHECK(fclose(fIn) == 0);
    fIn = nullptr;
    SetMenuBar(pctx, SAB_CONTENTSNOFILE);
    return 1;
}

static int16_t ReadOpenDigestDescription(FILE *pf, char *pszLine);

int16_t ReadDigestDescription(const char *pszFileName, char *pszLine) {
    CHECK(pszFileName && pszLine);
    pszLine[0] = '\0';
    // Only a regular file is read: a FIFO or a device among the names would block the list or
    // never end.
    struct stat st;
    if (stat(pszFileName, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    FILE *pf = OpenDigestFileForReading(pszFileName);
    if (!pf) return 0;
    int16_t fDigest = ReadOpenDigestDescription(pf, pszLine);
    CHECK(fclose(pf) == 0);
    return fDigest;
}

// ReadDigestDescription of a file opened at its start.
static int16_t ReadOpenDigestDescription(FILE *pf, char *pszLine) {
    int16_t fDigest = 0;
    if (fgets(pszLine, CB_DIGEST_HEADER, pf)) {
        size_t cch = strlen(pszLine);
        // The last character read is the line end, or the 199th character of a longer line.
        bool fLineEnd = cch > 0 && pszLine[cch - 1] == '\n';
        if (cch > 0) pszLine[--cch] = '\0';
        // A digest written on DOS ends its lines with a carriage return as well.
        if (fLineEnd && cch > 0 && pszLine[cch - 1] == '\r') pszLine[--cch] = '\0';
        fDigest = cch > 0 && ReadDigestHeader(pf) ? 1 : 0;
    }
    if (!fDigest) pszLine[0] = '\0';
    return fDigest;
}

char *BuildOpenLine(const char *pszName, size_t cchLongestName, const char *pszDescription) {
    CHECK(pszName && pszDescription);
    size_t cchName = strlen(pszName);
    size_t cchPadded = (cchName > cchLongestName ? cchName : cchLongestName) + OPEN_NAME_GAP;
    size_t cchDescription = strlen(pszDescription);
    char *pszLine = (char *)MemAlloc((uint32_t)(cchPadded + cchDescription + 1),
                                     "vwropen ppszListLines [liFileItem]");
    memcpy(pszLine, pszName, cchName);
    memset(pszLine + cchName, ' ', cchPadded - cchName);
    memcpy(pszLine + cchPadded, pszDescription, cchDescription + 1);
    return pszLine;
}

// Name order as the directory listing has it: letter case ignored, then the bytes.
static bool NameBefore(const char *pszA, const char *pszB) {
    int i = strcasecmp(pszA, pszB);
    return i != 0 ? i < 0 : strcmp(pszA, pszB) < 0;
}

int16_t ListOpenNames(char **ppszNames, int16_t cMax) {
    CHECK(ppszNames && cMax > 0);
    std::vector<char *> names;
    char **ppszOne = (char **)MemAlloc((uint32_t)cMax * sizeof(char *), "ListOpenNames ppszOne");
    for (const char *pszPattern : apszListPatterns) {
        int16_t c = RHPdirlist(pszPattern, ppszOne, cMax);
        CHECK(c >= 0);
        names.insert(names.end(), ppszOne, ppszOne + c);
    }
    MemFree(ppszOne);
    std::sort(names.begin(), names.end(), NameBefore);
    int16_t cNames = 0;
    for (size_t i = 0; i < names.size(); i++) {
        // The patterns share no name; the first cMax in name order are kept.
        if (cNames < cMax && (cNames == 0 || strcmp(ppszNames[cNames - 1], names[i]) != 0))
            ppszNames[cNames++] = names[i];
        else
            MemFree(names[i]);
    }
    return cNames;
}

void ReadSourceDescription(const char *pszFileName, bool fStrict, char *pszLine,
                           const std::string *pstrTitle) {
    CHECK(pszFileName && pszLine);
    pszLine[0] = '\0';
    // The cached digest as an open would take it (a cache that others can write is not used).
    if (FILE *pf = OpenCachedDigest(pszFileName, fStrict, CacheWhereOfEnvironment())) {
        int16_t fDigest = ReadOpenDigestDescription(pf, pszLine);
        CHECK(fclose(pf) == 0);
        if (fDigest) return;
    }
    int iKind = SourceKindOfName(pszFileName);
    std::string strTitle = pstrTitle                   ? *pstrTitle
                           : iKind == SRCNAME_MARKDOWN ? MarkdownTitle(pszFileName)
                           : iKind == SRCNAME_INFO     ? InfoManualTitle(pszFileName)
                           : iKind == SRCNAME_MANPAGE  ? ManPageTitle(pszFileName)
                                                       : std::string();
    std::string strLine = Utf8ToCp437(strTitle);
    if (strLine.empty()) {
        // Without a title the import names the digest after the file.
        std::string strName = pszFileName;
        size_t iSlash = strName.rfind('/');
        if (iSlash != std::string::npos) strName.erase(0, iSlash + 1);
        for (const char *pszSuffix :
             {".info.gz", ".info", ".markdown.gz", ".md.gz", ".markdown", ".md"}) {
            size_t cch = strlen(pszSuffix);
            if (strName.size() > cch &&
                strcasecmp(strName.c_str() + strName.size() - cch, pszSuffix) == 0) {
                strName.erase(strName.size() - cch);
                break;
            }
        }
        strLine = Utf8ToCp437(strName);
    }
    // Control bytes would show as pictures in the list; a title is one line of text.
    for (char &ch : strLine)
        if ((unsigned char)ch < 0x20) ch = ' ';
    if (strLine.size() > CB_DIGEST_HEADER - 1) strLine.resize(CB_DIGEST_HEADER - 1);
    memcpy(pszLine, strLine.c_str(), strLine.size() + 1);
}

// A copy of the string in a block of the run's memory.
static char *CopyString(const std::string &str, const char *pszTag) {
    char *psz = (char *)MemAlloc((uint32_t)(str.size() + 1), pszTag);
    memcpy(psz, str.c_str(), str.size() + 1);
    return psz;
}

void SetNamedDigests(VWRCTX *pctx, const char *const *ppszNames, int32_t lcNames) {
    CHECK(pctx && pctx->cNamedDigests == 0 && !pctx->ppszNamedDigests);
    CHECK(lcNames == 0 || ppszNames);
    int16_t cNames = 0;
    for (int32_t i = 0; i < lcNames && cNames < MAX_OPEN_FILES; i++)
        if (ppszNames[i] && ppszNames[i][0]) cNames++;
    if (cNames == 0) return;
    pctx->ppszNamedDigests =
        (char **)MemAlloc((uint32_t)cNames * sizeof(char *), "vwropen ppszNamedDigests");
    pctx->ppszNamedPaths =
        (char **)MemAlloc((uint32_t)cNames * sizeof(char *), "vwropen ppszNamedPaths");
    // A relative name is taken from the directory the run starts in; where that cannot be
    // told, the name stays as it is.
    char szCwd[CB_PATH];
    bool fCwd = getcwd(szCwd, sizeof szCwd) != nullptr;
    for (int32_t i = 0; i < lcNames && pctx->cNamedDigests < cNames; i++) {
        const char *pszName = ppszNames[i];
        if (!pszName || !pszName[0]) continue;
        std::string strPath = pszName;
        if (pszName[0] != '/' && fCwd) strPath = std::string(szCwd) + "/" + pszName;
        pctx->ppszNamedDigests[pctx->cNamedDigests] = CopyString(pszName, "vwropen named digest");
        pctx->ppszNamedPaths[pctx->cNamedDigests] = CopyString(strPath, "vwropen named path");
        pctx->cNamedDigests++;
    }
}

// One line of the Open Digest list: the name shown, the name opened, the description.
struct OPENITEM {
    std::string strShown;
    const char *pszOpen;
    char szDescription[CB_DIGEST_HEADER];
};

// The file behind a name, to list each file once; false when it cannot be told.
static bool FileIdentity(const char *pszName, std::pair<dev_t, ino_t> *pid) {
    struct stat st;
    if (stat(pszName, &st) != 0) return false;
    *pid = {st.st_dev, st.st_ino};
    return true;
}

// The description line of a file of the list: a digest's own (false when it is no digest of
// a version the viewer reads), a Markdown file's or info manual's title (always listed).
static bool ReadListDescription(const char *pszName, bool fStrict, char *pszLine) {
    const int iKind = SourceKindOfName(pszName);
    if (iKind == SRCNAME_NONE) return ReadDigestDescription(pszName, pszLine) != 0;
    if (iKind != SRCNAME_MANPAGE) {
        ReadSourceDescription(pszName, fStrict, pszLine);
        return true;
    }
    // A name such as x.1 is listed only when its first roff lines make it a manual page; the
    // title that tells so is the one shown.
    const std::string strTitle = ManPageTitle(pszName);
    if (strTitle.empty()) return false;
    ReadSourceDescription(pszName, fStrict, pszLine, &strTitle);
    return true;
}

// The dialog's list as it is gathered: its items, the files already listed (by identity, so
// that a digest named on the command line is not listed twice) and the longest name shown.
struct OPENLIST {
    std::vector<OPENITEM> items;
    std::vector<std::pair<dev_t, ino_t>> named;
    size_t cchLongestName = 0;
};

// The digests named on the command line, each file once, those that can be described.
static void AddNamedDigests(VWRCTX *pctx, OPENLIST *plist) {
    for (int16_t i = 0; i < pctx->cNamedDigests; i++) {
        const char *pszPath = pctx->ppszNamedPaths[i];
        std::pair<dev_t, ino_t> id;
        if (!FileIdentity(pszPath, &id) ||
            std::find(plist->named.begin(), plist->named.end(), id) != plist->named.end())
            continue;
        OPENITEM item;
        if (!ReadListDescription(pszPath, pctx->fStrictImport != 0, item.szDescription)) continue;
        plist->named.push_back(id);
        item.strShown = Utf8ToCp437(pctx->ppszNamedDigests[i]);
        item.pszOpen = pszPath;
        plist->cchLongestName = std::max(plist->cchLongestName, item.strShown.size());
        plist->items.push_back(std::move(item));
    }
}

// The directory's files after them, but for those named already. Every directory name counts
// toward the longest name, also one that is then passed over, so the padding is that of the
// whole directory.
static void AddDirectoryFiles(VWRCTX *pctx, char **ppszFileLines, int16_t cFiles, OPENLIST *plist) {
    std::vector<std::string> shownNames((size_t)cFiles);
    for (int16_t i = 0; i < cFiles; i++) {
        shownNames[(size_t)i] = Utf8ToCp437(ppszFileLines[i]);
        plist->cchLongestName = std::max(plist->cchLongestName, shownNames[(size_t)i].size());
    }
    // The list ends where a list window's lines do, the names from the command line first.
    for (int16_t liFileItem = 0; liFileItem < cFiles && plist->items.size() < MAX_OPEN_FILES;
         liFileItem++) {
        const char *pszName = ppszFileLines[liFileItem];
        std::pair<dev_t, ino_t> id;
        if (!plist->named.empty() && FileIdentity(pszName, &id) &&
            std::find(plist->named.begin(), plist->named.end(), id) != plist->named.end())
            continue;
        OPENITEM item;
        if (!ReadListDescription(pszName, pctx->fStrictImport != 0, item.szDescription)) continue;
        item.strShown = shownNames[(size_t)liFileItem];
        item.pszOpen = pszName;
        plist->items.push_back(std::move(item));
    }
}

// The list's lines, each name padded to the longest; the longest line in *pcchLongestLine.
static char **BuildOpenLines(const OPENLIST &list, size_t *pcchLongestLine) {
    int16_t cListLines = (int16_t)list.items.size();
    char **ppszListLines =
        (char **)MemAlloc((uint32_t)(cListLines > 0 ? cListLines : 1) * sizeof(char *),
                          "FileOpenDialog ppszListLines");
    *pcchLongestLine = 0;
    for (int16_t i = 0; i < cListLines; i++) {
        const OPENITEM &item = list.items[(size_t)i];
        ppszListLines[i] =
            BuildOpenLine(item.strShown.c_str(), list.cchLongestName, item.szDescription);
        *pcchLongestLine = std::max(*pcchLongestLine, strlen(ppszListLines[i]));
    }
    return ppszListLines;
}

static void FreeLines(char **ppszLines, int16_t cLines) {
    for (int16_t i = 0; i < cLines; i++) {
        CHECK(ppszLines[i]);
        MemFree(ppszLines[i]);
    }
}

int16_t OpenDigestDialog(VWRCTX *pctx, char *pszFileName, size_t cbFileName) {
    CHECK(pctx);
    CHECK(pszFileName && cbFileName > 0);
    pszFileName[0] = '\0';
    char **ppszFileLines =
        (char **)MemAlloc(MAX_OPEN_FILES * sizeof(char *), "FileOpenDialog ppszFileLines");
    int16_t cFiles = ListOpenNames(ppszFileLines, MAX_OPEN_FILES);
    CHECK(cFiles >= 0);

    // Names are stored as the system has them (UTF-8) and shown in the code page of the
    // screen, a character to a cell; the name opened is the one stored. The names padded
    // to the longest are those of the directory's files listed and the digests listed from
    // the command line.
    OPENLIST list;
    AddNamedDigests(pctx, &list);
    if (cFiles == 0 && list.items.empty()) {
        ShowError(pctx, szNoDigestsMessage);
        MemFree(ppszFileLines);
        return -1;
    }
    AddDirectoryFiles(pctx, ppszFileLines, cFiles, &list);

    int16_t cListLines = (int16_t)list.items.size();
    size_t cchLongestLine = 0;
    char **ppszListLines = BuildOpenLines(list, &cchLongestLine);

    VWRPOPEN &open = pctx->layout.open;
    PCB &pVWRPOPEN = open.pcb;
    DialogOpen(pctx, &pVWRPOPEN, &open.fOPNBRDR, &open.fkaOpen);
    DialogMarkList(pctx);
    // clang-format off
    CHECK_MSG(papd(&pVWRPOPEN, FNOVER, LDOIN + LNOLEV) == 0, "! papd(&pVWRPOPEN,FNOVER,LDOIN+LNOLEV)");
    // clang-format on

    SLW slwFileOpen;
    int16_t iResult = RunDialogList(pctx, &slwFileOpen, &open.fOPNLIST, ppszListLines, cListLines,
                                    cchLongestLine, 0);
    if (iResult > 0 && iResult <= cListLines) {
        const char *pszChosen = list.items[(size_t)(iResult - 1)].pszOpen;
        // A name that does not fit the caller's buffer is not taken: a cut name would open
        // another file.
        if (strlen(pszChosen) < cbFileName) strcpy(pszFileName, pszChosen);
    }

    FreeLines(ppszFileLines, cFiles);
    FreeLines(ppszListLines, cListLines);
    DialogClose(pctx, &open.fkaOpen, &open.fOPNBRDR);
    MemFree(ppszFileLines);
    MemFree(ppszListLines);
    return 0;
}
