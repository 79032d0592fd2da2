// The search across a directory and its result list.
#include "vwrshelf.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PPSTRING.h"
#include "VWRBTOC.h"
#include "VWRDLG.h"
#include "vwrcmd.h"
#include "VWRHEADR.h"
#include "VWRSRCH.h"
#include "check.h"
#include "cp437.h"
#include "memalloc.h"
#include "pathsize.h"
#include "vwrerror.h"
#include "vwrmatch.h"
#include "vwropen.h"
#include "vwrsource.h"
#include "vwrtarea.h"
#include "workpool.h"

static const char szDigestSuffix[] = ".tvd";

// Name order as the Open Digest list has it: letter case ignored, then the bytes.
static bool NameBefore(const SHELFFILE &a, const SHELFFILE &b) {
    int i = strcasecmp(a.strName.c_str(), b.strName.c_str());
    return i != 0 ? i < 0 : a.strName < b.strName;
}

// A digest, a Markdown file or the main file of an info manual, by its name.
static bool IsShelfName(const char *pszName) {
    size_t cch = strlen(pszName), cchSuffix = sizeof szDigestSuffix - 1;
    if (cch >= cchSuffix && strcasecmp(pszName + cch - cchSuffix, szDigestSuffix) == 0) return true;
    return SourceKindOfName(pszName) != SRCNAME_NONE;
}

static int64_t MtimeNs(const struct stat &st) {
    return (int64_t)st.st_mtim.tv_sec * 1000000000 + (int64_t)st.st_mtim.tv_nsec;
}

std::vector<SHELFFILE> ListShelfFiles(const std::string &strDir, int *piErr) {
    if (piErr) *piErr = 0;
    std::vector<SHELFFILE> files;
    std::string strPrefix = strDir.empty() ? "./" : strDir;
    if (strPrefix.back() != '/') strPrefix += '/';
    DIR *pdir = opendir(strPrefix.c_str());
    if (!pdir) {
        if (piErr) *piErr = errno;
        return files;
    }
    while (struct dirent *pde = readdir(pdir)) {
        const char *pszName = pde->d_name;
        if (!strcmp(pszName, ".") || !strcmp(pszName, "..") || !IsShelfName(pszName)) continue;
        SHELFFILE file;
        file.strName = pszName;
        file.strPath = strPrefix + pszName;
        // Only regular files: a FIFO or a device would block the search or never end.
        struct stat st;
        if (stat(file.strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        file.llSize = (int64_t)st.st_size;
        file.llMtimeNs = MtimeNs(st);
        files.push_back(std::move(file));
    }
    closedir(pdir);
    std::sort(files.begin(), files.end(), NameBefore);
    return files;
}

static bool StopAsked(const std::atomic<int> *piStop) { return piStop && piStop->load() != 0; }

// Opens and loads a file for its search; false when it is passed over or a stop came first
// (*pfound says which, and nothing stays open).
static bool OpenShelfFile(const SHELFFILE &file, bool fStrictImport, const std::atomic<int> *piStop,
                          SHELFFOUND *pfound, FILE **ppf, hdinf **pphdinf) {
    *pfound = SHELFFOUND{};
    if (StopAsked(piStop)) {
        pfound->fStopped = 1;
        return false;
    }
    std::string strImportError;
    FILE *pf = nullptr;
    hdinf *phdinf = nullptr;   // the load that told a cached digest whole, when it was one
    if (getenv("HOME")) {
        pf =
            OpenInputFile(file.strPath.c_str(), false, fStrictImport, &strImportError, {}, &phdinf);
    } else {
        // The cache is then found through the password database, whose lookup is not made
        // for several threads at once.
        static std::mutex mtxPasswd;
        std::lock_guard<std::mutex> lock(mtxPasswd);
        pf =
            OpenInputFile(file.strPath.c_str(), false, fStrictImport, &strImportError, {}, &phdinf);
    }
    if (!pf) {
        pfound->fPassedOver = 1;
        pfound->strNote = "passed over: " + (strImportError.empty() ? std::string(strerror(errno))
                                                                    : Utf8ToCp437(strImportError));
        return false;
    }
    if (!phdinf) phdinf = LoadDigest(pf);
    if (!phdinf) {
        CHECK(fclose(pf) == 0);
        pfound->fPassedOver = 1;
        pfound->strNote = "passed over: not a digest in the correct format";
        return false;
    }
    *ppf = pf;
    *pphdinf = phdinf;
    return true;
}

// The result of a file whose search has ended (lcHits SEARCH_STOPPED: stopped): the headings
// marked, in document order, with their text. The file is closed.
static void EndShelfFile(FILE *pf, hdinf *phdinf, int32_t lcHits, SHELFFOUND *pfound) {
    if (lcHits == SEARCH_STOPPED) {
        pfound->fStopped = 1;
    } else {
        char szHeading[HEADING_TEXT_SIZE];
        for (int32_t li = 0; li < phdinf->uscEntries; li++) {
            const hdinfi &e = phdinf->phdinfi[li];
            if (e.bType != HDTYPE_HEADING || !(e.ulFlags & HDFLAG_FOUND)) continue;
            bool fRead = ReadText(pf, szHeading, sizeof szHeading, phdinf, li, 0, RTOPT_CUT) == 0;
            pfound->hits.push_back(SHELFHIT{li, fRead ? szHeading : szDamagedHeading});
        }
        // The reader has met a damaged record (it reports one per digest): what it could read
        // was searched.
        if (phdinf->fDamageShown)
            pfound->strNote = "part of this digest is damaged: some texts could not be searched";
    }
    FreeDigest(phdinf);
    CHECK(fclose(pf) == 0);
}

void SearchShelfFile(const SHELFFILE &file, const char *pszSearch, int16_t fCaseSensitive,
                     SHELFFOUND *pfound, int16_t cWorkers, bool fStrictImport,
                     const std::atomic<int> *piStop) {
    CHECK(pszSearch && pfound);
    FILE *pf = nullptr;
    hdinf *phdinf = nullptr;
    if (!OpenShelfFile(file, fStrictImport, piStop, pfound, &pf, &phdinf)) return;
    int32_t lcHits =
        SearchDigestWith(pf, phdinf, pszSearch, fCaseSensitive, nullptr, cWorkers, piStop);
    EndShelfFile(pf, phdinf, lcHits, pfound);
}

// The reader's messages while files are searched on other threads: the notes of the results
// tell what was wrong, and the screen belongs to the calling thread.
static void SilentDigestError(void *, const char *) {}

int ShelfWorkers(const std::vector<SHELFFILE> &files) {
    int64_t cbFiles = 0;
    for (const SHELFFILE &f : files) cbFiles += f.llSize;
    // Files that are small together are searched on the calling thread alone, as a small
    // digest is.
    return SearchWorkersFor(cbFiles);
}

// A file whose runs the workers take: opened by the worker that took the file, ended by the
// one that finishes its last run.
struct SHELFJOB {
    size_t iFile;
    FILE *pf;
    hdinf *phdinf;
    srchjob *pjob;
    int cTakers = 0;   // workers between choosing it and the end of their run (the lock's)
};

// What the workers of one shelf search share. The files are taken in order, one by a worker
// at a time; a file's runs are taken by any worker, those of the first file first, so that a
// large file among small ones has every worker; the calling thread (worker 0) hands the
// results on in the order of the files between its runs.
struct SHELFRUN {
    const std::vector<SHELFFILE> &files;
    const char *pszSearch;
    int16_t fCaseSensitive;
    std::vector<SHELFFOUND> *presults;
    int16_t cWorkers;   // the runs of each file are cut for them
    bool fStrictImport;
    const std::atomic<int> *piStop;
    const SHELFAFTER *pfnAfter;
    std::mutex mtx;                   // guards what follows
    std::condition_variable cv;       // a file's runs are there, a file is done, or a loader gone
    size_t iNext = 0;                 // the next file no worker has taken
    bool fStop = false;               // no file is taken any more
    int cLoading = 0;                 // workers opening a file
    std::vector<SHELFJOB *> active;   // files whose runs are taken, in the order they came
    std::vector<char> afDone;
    size_t cHanded = 0;   // results handed to pfnAfter (by worker 0)
    size_t cKept = 0;     // set when the search stops

    SHELFRUN(const std::vector<SHELFFILE> &filesIn, const char *pszSearchIn,
             int16_t fCaseSensitiveIn, std::vector<SHELFFOUND> *presultsIn, int16_t cWorkersIn,
             bool fStrictImportIn, const std::atomic<int> *piStopIn, const SHELFAFTER *pfnIn)
        : files(filesIn),
          pszSearch(pszSearchIn),
          fCaseSensitive(fCaseSensitiveIn),
          presults(presultsIn),
          cWorkers(cWorkersIn),
          fStrictImport(fStrictImportIn),
          piStop(piStopIn),
          pfnAfter(pfnIn),
          afDone(filesIn.size(), 0),
          cKept(filesIn.size()) {}
};

// The file's search has ended: its result is made and it is done.
// It is no longer among the active ones.
static void EndShelfJob(SHELFRUN *prun, SHELFJOB *pj) {
    int32_t lcHits = SearchJobEnd(pj->pjob, nullptr);
    EndShelfFile(pj->pf, pj->phdinf, lcHits, &(*prun->presults)[pj->iFile]);
    {
        std::lock_guard<std::mutex> lock(prun->mtx);
        prun->afDone[pj->iFile] = 1;
    }
    prun->cv.notify_all();
    delete pj;
}

// Opens file i and puts its runs out for the workers; a file passed over is done at once.
static void StartShelfFile(SHELFRUN *prun, size_t i) {
    SHELFFOUND *pfound = &(*prun->presults)[i];
    FILE *pf = nullptr;
    hdinf *phdinf = nullptr;
    SHELFJOB *pj = nullptr;
    if (OpenShelfFile(prun->files[i], prun->fStrictImport, prun->piStop, pfound, &pf, &phdinf)) {
        srchjob *pjob = SearchJobBegin(pf, phdinf, prun->pszSearch, prun->fCaseSensitive,
                                       prun->cWorkers, prun->piStop);
        // An expression that does not compile (the dialog has refused it already) finds
        // nothing in any file.
        if (pjob)
            pj = new SHELFJOB{i, pf, phdinf, pjob};
        else
            EndShelfFile(pf, phdinf, 0, pfound);
    }
    bool fRuns = pj && SearchJobRuns(pj->pjob) > 0;
    {
        std::lock_guard<std::mutex> lock(prun->mtx);
        prun->cLoading--;
        if (fRuns) prun->active.push_back(pj);
        if (!pj) prun->afDone[i] = 1;
    }
    prun->cv.notify_all();
    if (pj && !fRuns) EndShelfJob(prun, pj);
}

// A worker has run (or found no run left in) the job it chose: the last worker out of a job
// whose runs are all taken ends it.
static void LeaveShelfJob(SHELFRUN *prun, SHELFJOB *pj) {
    {
        std::lock_guard<std::mutex> lock(prun->mtx);
        if (--pj->cTakers > 0 || SearchJobRunsLeft(pj->pjob)) return;
        prun->active.erase(std::find(prun->active.begin(), prun->active.end(), pj));
    }
    EndShelfJob(prun, pj);
}

// Worker 0 hands on the results done, in the order of the files, until one is not done yet
// or the search stops; pfnAfter runs without the lock.
static void HandOnResults(SHELFRUN *prun) {
    for (;;) {
        size_t i;
        {
            std::lock_guard<std::mutex> lock(prun->mtx);
            if (prun->fStop || prun->cHanded >= prun->files.size()) return;
            i = prun->cHanded;
            if (!prun->afDone[i]) return;
        }
        size_t cKept = 0;
        bool fStop = false;
        if ((*prun->presults)[i].fStopped) {
            fStop = true;
            cKept = i;
        } else if (StopAsked(prun->piStop) || (*prun->pfnAfter && !(*prun->pfnAfter)(i))) {
            fStop = true;
            cKept = i + 1;
        }
        std::lock_guard<std::mutex> lock(prun->mtx);
        prun->cHanded = i + 1;
        if (fStop) {
            prun->fStop = true;
            prun->cKept = cKept;
        }
    }
}

// What a worker does next, under the lock: a run of the first file with runs left, a file to
// open (*piFile), or nothing more (false). It waits while others may still bring work, and
// worker 0 also while results are to be handed on.
static bool NextShelfWork(SHELFRUN *prun, int iWorker, std::unique_lock<std::mutex> &lock,
                          SHELFJOB **ppj, size_t *piFile) {
    for (;;) {
        *ppj = nullptr;
        for (SHELFJOB *pj : prun->active)
            if (SearchJobRunsLeft(pj->pjob) && (!*ppj || pj->iFile < (*ppj)->iFile)) *ppj = pj;
        if (*ppj) {
            (*ppj)->cTakers++;
            return true;
        }
        if (!prun->fStop && StopAsked(prun->piStop)) prun->fStop = true;
        if (!prun->fStop && prun->iNext < prun->files.size()) {
            *piFile = prun->iNext++;
            prun->cLoading++;
            return true;
        }
        bool fInFlight = prun->cLoading > 0 || !prun->active.empty();
        if (iWorker == 0) {
            bool fToHand = !prun->fStop && prun->cHanded < prun->files.size();
            if (fToHand && prun->afDone[prun->cHanded]) return true;   // hand it on
            if (!fToHand && !fInFlight) return false;
        } else if (prun->cLoading == 0) {
            return false;
        }
        prun->cv.wait(lock);
    }
}

static void ShelfWorker(void *pv, int iWorker) {
    SHELFRUN *prun = static_cast<SHELFRUN *>(pv);
    srchbufs bufs;
    for (;;) {
        if (iWorker == 0) HandOnResults(prun);
        SHELFJOB *pj = nullptr;
        size_t iFile = SIZE_MAX;
        {
            std::unique_lock<std::mutex> lock(prun->mtx);
            if (!NextShelfWork(prun, iWorker, lock, &pj, &iFile)) break;
        }
        if (pj) {
            SearchJobTakeRun(pj->pjob, &bufs, nullptr);
            LeaveShelfJob(prun, pj);
        } else if (iFile != SIZE_MAX) {
            StartShelfFile(prun, iFile);
        }
    }
    SearchBuffersFree(&bufs);
}

size_t SearchShelf(const std::vector<SHELFFILE> &files, const char *pszSearch,
                   int16_t fCaseSensitive, std::vector<SHELFFOUND> *presults,
                   const SHELFAFTER &pfnAfter, int cWorkers, bool fStrictImport,
                   const std::atomic<int> *piStop) {
    CHECK(pszSearch && presults);
    size_t cFiles = files.size();
    presults->assign(cFiles, SHELFFOUND{});
    if (cFiles == 0) return 0;
    if (cWorkers <= 0) cWorkers = ShelfWorkers(files);
    cWorkers = std::clamp(cWorkers, 1, (int)SEARCH_MAX_WORKERS);

    void *pvHandler = nullptr;
    PFN_DIGESTERROR pfnHandler = GetDigestErrorHandler(&pvHandler);
    SetDigestErrorHandler(SilentDigestError, nullptr);
    SHELFRUN run(files, pszSearch, fCaseSensitive, presults, (int16_t)cWorkers, fStrictImport,
                 piStop, &pfnAfter);
    WorkPoolRun(cWorkers, ShelfWorker, &run);
    SetDigestErrorHandler(pfnHandler, pvHandler);
    // A file not handed on before the end (a stop) is not kept.
    size_t cKept = std::min(run.cKept, run.cHanded);
    presults->resize(cKept);
    return cKept;
}

static const char *Plural(int32_t lc) { return lc == 1 ? "" : "s"; }

void BuildShelfLines(SHELF *pshelf, const std::vector<SHELFFOUND> &results) {
    CHECK(pshelf && results.size() <= pshelf->files.size());
    pshelf->lines.clear();
    pshelf->lcHeadings = 0;
    pshelf->lcFilesWithHits = 0;
    for (size_t i = 0; i < results.size(); i++) {
        const SHELFFOUND &found = results[i];
        std::string strName = Utf8ToCp437(pshelf->files[i].strName) + ": ";
        if (!found.strNote.empty() && pshelf->lines.size() < MAX_SHELF_LINES)
            pshelf->lines.push_back(SHELFLINE{strName + "(" + found.strNote + ")", (int32_t)i, -1});
        bool fHit = false;
        for (const SHELFHIT &hit : found.hits) {
            if (pshelf->lines.size() >= MAX_SHELF_LINES) break;
            pshelf->lines.push_back(SHELFLINE{strName + hit.strHeading, (int32_t)i, hit.liHeading});
            pshelf->lcHeadings++;
            fHit = true;
        }
        if (fHit) pshelf->lcFilesWithHits++;
    }
    int32_t lcFiles = (int32_t)pshelf->files.size();
    int32_t lcSearched = (int32_t)results.size();
    if (lcSearched < lcFiles)
        snprintf(pshelf->szTitle, sizeof pshelf->szTitle,
                 "[ %d heading%s in %d file%s: stopped after %d of %d files ]",
                 (int)pshelf->lcHeadings, Plural(pshelf->lcHeadings), (int)pshelf->lcFilesWithHits,
                 Plural(pshelf->lcFilesWithHits), (int)lcSearched, (int)lcFiles);
    else
        snprintf(pshelf->szTitle, sizeof pshelf->szTitle, "[ %d heading%s in %d of %d file%s ]",
                 (int)pshelf->lcHeadings, Plural(pshelf->lcHeadings), (int)pshelf->lcFilesWithHits,
                 (int)lcFiles, Plural(lcFiles));
}

void ShelfClear(VWRCTX *pctx) {
    CHECK(pctx);
    pctx->shelf = SHELF{};
}

// ---------------------------------------------------------------------------------------------
// The dialog and the search with its progress.

// The line of the file searched now (SHELF::liSearching).
static void DrawProgressLine(VWRCTX *pctx) {
    const std::vector<SHELFFILE> &files = pctx->shelf.files;
    size_t iFile = (size_t)pctx->shelf.liSearching;
    CHECK(iFile < files.size());
    char szLine[SHELF_PROGRESS_CHARS + 1];
    std::string strName = Utf8ToCp437(files[iFile].strName);
    snprintf(szLine, sizeof szLine, "Searching %d of %d: %s", (int)(iFile + 1), (int)files.size(),
             strName.c_str());
    // clang-format off
    CHECK_MSG(pafps(&pctx->layout.shelf.fSHLPROG, szLine) == 0, "! pafps (&fSHLPROG, szLine)");
    CHECK_MSG(pafd(&pctx->layout.shelf.fSHLPROG, DEFAULT) == 0, "! pafd (&fSHLPROG, DEFAULT)");
    // clang-format on
}

static void DrawProgress(VWRCTX *pctx) {
    HRHP hRHP = pctx->hRHP;
    VWRPSHLF &shl = pctx->layout.shelf;
    // clang-format off
    CHECK_MSG(RHPafd(hRHP, &shl.fSHLWAIT, FOVER) == 0, "! RHPafd (hRHP, &fSHLWAIT, FOVER)");
    CHECK_MSG(RHPafd(hRHP, &shl.fSHLHINT, DEFAULT) == 0, "! RHPafd (hRHP, &fSHLHINT, DEFAULT)");
    // clang-format on
    if (pctx->shelf.liSearching >= 0) DrawProgressLine(pctx);
}

static void RemoveProgress(VWRCTX *pctx) {
    VWRPSHLF &shl = pctx->layout.shelf;
    // clang-format off
    CHECK_MSG(pafuf(&shl.fSHLPROG, DEFAULT) == 0, "! pafuf (&fSHLPROG, DEFAULT)");
    CHECK_MSG(pafuf(&shl.fSHLHINT, DEFAULT) == 0, "! pafuf (&fSHLHINT, DEFAULT)");
    CHECK_MSG(pafuf(&shl.fSHLWAIT, DEFAULT) == 0, "! pafuf (&fSHLWAIT, DEFAULT)");
    // clang-format on
}

// Esc stops the search. Another key waits for the list (the keys typed ahead are the list's:
// Enter chooses there); a change of size has been laid out by the key hook already.
static bool GoOn(VWRCTX *pctx) {
    RHPEVENT ev = RHPkeyevent(RHPpollkey(pctx->hRHP, 0));
    if (IsWorkStopKey(ev.usKey)) return false;
    if (ev.usKey != RK_NONE && !IsResizeEvent(&ev)) RHPungetkey(pctx->hRHP, ev.usKey);
    return true;
}

// Searches the files of the list with the progress shown; the results of the files searched
// go into the list. False when a signal stopped it (the program is to end by it).
static bool RunShelfSearch(VWRCTX *pctx) {
    SHELF &shelf = pctx->shelf;
    VWRPSHLF &shl = pctx->layout.shelf;
    shl.fSHLWAIT.bColor = GetColor(pctx, CLR_DIALOGS);
    shl.fSHLPROG.bColor = GetColor(pctx, CLR_PROMPTS);
    shl.fSHLHINT.bColor = GetColor(pctx, CLR_PROMPTS);
    shelf.liSearching = 0;
    DialogSetDraw(pctx, DrawProgress);
    DrawProgress(pctx);
    RHPflush(pctx->hRHP);
    std::vector<SHELFFOUND> results;
    auto after = [&](size_t iDone) {
        if (!GoOn(pctx)) return false;
        if (iDone + 1 < shelf.files.size()) {
            shelf.liSearching = (int32_t)iDone + 1;
            DrawProgressLine(pctx);
            RHPflush(pctx->hRHP);
        }
        return true;
    };
    const std::atomic<int> *piSignal = RHPsignalword();
    const int16_t fsMatch = (int16_t)((shelf.szCaseSensitive[0] == 'Y' ? SEARCH_CASE : 0) |
                                      (shelf.szRegex[0] == 'Y' ? SEARCH_REGEX : 0));
    SearchShelf(shelf.files, shelf.szSearch, fsMatch, &results, after, 0, pctx->fStrictImport != 0,
                piSignal);
    DialogSetDraw(pctx, nullptr);
    shelf.liSearching = -1;
    RemoveProgress(pctx);
    shelf.fStopped = results.size() < shelf.files.size() ? 1 : 0;
    BuildShelfLines(&shelf, results);
    return piSignal->load() == 0;
}

// The directory entry in local form ("\" as "/"); empty stands for the current directory.
// False for a drive letter or an entry too long.
static bool ShelfDirectory(const char *pszEntry, std::string *pstrDir) {
    char szDir[CB_SHELF_DIR];
    if (LocalPath(pszEntry, szDir, sizeof szDir) != 0) return false;
    *pstrDir = szDir[0] ? szDir : ".";
    return true;
}

static void ReportDirectory(VWRCTX *pctx, const char *pszMessage, const std::string &strDir,
                            int iErr) {
    char szMsg[512];
    if (iErr)
        snprintf(szMsg, sizeof szMsg, "%s %s: %s.", pszMessage, strDir.c_str(), strerror(iErr));
    else
        snprintf(szMsg, sizeof szMsg, "%s %s.", pszMessage, strDir.c_str());
    ShowError(pctx, szMsg);
}

// Runs the dialog's fields until they are accepted with a string that may be searched for, or
// cancelled: false then. An expression that does not compile is reported, and the dialog goes
// on with what was typed.
static bool TakeShelfFields(VWRCTX *pctx, char *pszString, char *pszCase, char *pszRegex,
                            char *pszDirEntry) {
    HRHP hRHP = pctx->hRHP;
    VWRPSHLF &shl = pctx->layout.shelf;
    for (;;) {
        if (!DialogAccepts(RHPpaproc(hRHP, &shl.pcb, PAPROC_EDIT))) return false;
        // Trailing blanks go, leading ones stay part of the string.
        GetFieldString(hRHP, &shl.fSHLSTRNG, pszString, SEARCH_STRING_SIZE);
        GetFieldString(hRHP, &shl.fSHLDIR, pszDirEntry, CB_SHELF_DIR);
        // clang-format off
        CHECK_MSG(RHPafgs(hRHP, &shl.fSHLCASE, pszCase, 2) == 0, "! RHPafgs (hRHP, &fSHLCASE, pszCase, 2)");
        CHECK_MSG(RHPafgs(hRHP, &shl.fSHLREGX, pszRegex, 2) == 0, "! RHPafgs (hRHP, &fSHLREGX, pszRegex, 2)");
        // clang-format on
        int16_t fsMatch = (int16_t)((pszCase[0] == 'Y' ? SEARCH_CASE : 0) |
                                    (pszRegex[0] == 'Y' ? SEARCH_REGEX : 0));
        if (SearchStringAccepted(pctx, pszString, fsMatch)) return true;
    }
}

int16_t ShelfSearchCommand(VWRCTX *pctx, int16_t *pfShowList) {
    CHECK(pctx);
    if (pfShowList) *pfShowList = 0;
    VWRPSHLF &shl = pctx->layout.shelf;
    DialogOpen(pctx, &shl.pcb, &shl.fSHLBRDR, &shl.fkaShelf);
    // The current directory, as File > Open lists it; one that cannot be told or does not fit
    // the entry is shown as ".", which stays where it is.
    char szCwd[CB_PATH];
    if (!getcwd(szCwd, sizeof szCwd) || strlen(szCwd) >= (size_t)shl.fSHLDIR.cbBuf)
        strcpy(szCwd, ".");
    // clang-format off
    CHECK_MSG(pafps(&shl.fSHLSTRNG, pctx->szSearch) == 0, "! pafps (&fSHLSTRNG, szSearch)");
    CHECK_MSG(pafps(&shl.fSHLCASE, pctx->szCaseSensitive) == 0, "! pafps (&fSHLCASE, szCaseSensitive)");
    CHECK_MSG(pafps(&shl.fSHLREGX, pctx->szRegex) == 0, "! pafps (&fSHLREGX, szRegex)");
    CHECK_MSG(pafps(&shl.fSHLDIR, szCwd) == 0, "! pafps (&fSHLDIR, szCwd)");
    CHECK_MSG(papd(&shl.pcb, FNOVER, LDOIN) == 0, "! papd(&pVWRPSHLF,FNOVER,LDOIN)");
    // clang-format on
    char szString[SEARCH_STRING_SIZE], szCase[2], szRegex[2], szDirEntry[CB_SHELF_DIR];
    if (!TakeShelfFields(pctx, szString, szCase, szRegex, szDirEntry)) {
        DialogClose(pctx, &shl.fkaShelf, &shl.fSHLBRDR);
        return 0;
    }
    SetCaseOption(pctx, szCase);
    SetRegexOption(pctx, szRegex);
    // An empty string searches for nothing: the list and the marks stay as they are.
    if (szString[0] == '\0') {
        DialogClose(pctx, &shl.fkaShelf, &shl.fSHLBRDR);
        ErrorBeep(pctx);
        return 0;
    }
    SetSearchString(pctx, szString);
    std::string strDir;
    int iErr = 0;
    std::vector<SHELFFILE> files;
    bool fDir = ShelfDirectory(szDirEntry, &strDir);
    if (fDir) files = ListShelfFiles(strDir, &iErr);
    if (!fDir || iErr != 0 || files.empty()) {
        DialogClose(pctx, &shl.fkaShelf, &shl.fSHLBRDR);
        if (!fDir)
            ShowError(pctx, szChangeDirMessage);
        else if (iErr != 0)
            ReportDirectory(pctx, "Tarvo is unable to read the directory", strDir, iErr);
        else
            ReportDirectory(pctx, "Tarvo is unable to find any digests in the directory", strDir,
                            0);
        return 0;
    }

    ShelfClear(pctx);
    SHELF &shelf = pctx->shelf;
    shelf.files = std::move(files);
    memcpy(shelf.szSearch, pctx->szSearch, sizeof shelf.szSearch);
    memcpy(shelf.szCaseSensitive, pctx->szCaseSensitive, sizeof shelf.szCaseSensitive);
    memcpy(shelf.szRegex, pctx->szRegex, sizeof shelf.szRegex);
    if (!RunShelfSearch(pctx)) {
        // A signal: nothing more is shown, the next key wait ends the program.
        DialogClose(pctx, &shl.fkaShelf, &shl.fSHLBRDR);
        return 0;
    }
    shelf.fCurrent = 1;

    // The loaded digest's marks follow the search string, as after a search of it.
    if (pctx->fIn && pctx->phdinf) SearchLoadedDigest(pctx, pctx->fIn, pctx->phdinf, nullptr);
    // "Nothing found" is a box of the dialog: shown while it is still open.
    if (shelf.lines.empty()) ShowNothingFound(pctx);
    DialogClose(pctx, &shl.fkaShelf, &shl.fSHLBRDR);
    if (pfShowList) *pfShowList = shelf.lines.empty() ? 0 : 1;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The result list and opening a heading from it.

int32_t ShelfListDialog(VWRCTX *pctx) {
    CHECK(pctx);
    SHELF &shelf = pctx->shelf;
    if (!shelf.fCurrent || shelf.lines.empty()) return -1;
    VWRPSHLF &shl = pctx->layout.shelf;
    return RunResultList(pctx, {&shl.pcbList, &shl.fSHRBRDR, &shl.fkaList, &shl.fSHRLIST},
                         shelf.szTitle, shelf.lines, &shelf.liCursor);
}

int32_t ShelfOpenLine(VWRCTX *pctx, int32_t liLine) {
    CHECK(pctx);
    SHELF &shelf = pctx->shelf;
    CHECK(liLine >= 0 && (size_t)liLine < shelf.lines.size());
    const SHELFLINE &line = shelf.lines[(size_t)liLine];
    if (line.liHeading < 0) {
        ErrorBeep(pctx);
        return -1;
    }
    const SHELFFILE &file = shelf.files[(size_t)line.iFile];
    // The entry numbers of the list are those of the file as it was searched.
    struct stat st;
    if (stat(file.strPath.c_str(), &st) != 0 || (int64_t)st.st_size != file.llSize ||
        MtimeNs(st) != file.llMtimeNs) {
        std::string strMsg = "The file " + Utf8ToCp437(file.strName) +
                             " has changed since the search. Search again to open it.";
        ShowError(pctx, strMsg.c_str());
        return -1;
    }
    if (shelf.iLoadedFile != line.iFile || !pctx->phdinf) {
        shelf.iLoadedFile = -1;
        if (OpenDigestFile(pctx, file.strPath.c_str()) != 0) return -1;
        shelf.iLoadedFile = line.iFile;
    }
    hdinf *phdinf = pctx->phdinf;
    if (line.liHeading >= phdinf->uscEntries ||
        phdinf->phdinfi[line.liHeading].bType != HDTYPE_HEADING) {
        ErrorBeep(pctx);
        return -1;
    }
    SetSearchString(pctx, shelf.szSearch);
    SetCaseOption(pctx, shelf.szCaseSensitive);
    SetRegexOption(pctx, shelf.szRegex);
    SearchLoadedDigest(pctx, pctx->fIn, phdinf, nullptr);
    return line.liHeading;
}

VWRNEXT CommandSearchAll(VWRCTX *pctx, const VWRHIT *) {
    int16_t fShowList = 0;
    if (ShelfSearchCommand(pctx, &fShowList) == 0) return NextDone();
    if (CurrentScreen(pctx) == SAB_TEXT) {
        VWRNEXT next = NextText(fShowList ? TEXTCMD_CONTENTS : TEXTCMD_KEEPPLACE);
        if (fShowList)
            next.fShelfShow = 1;
        else
            next.fRebuildContents = 1;
        return next;
    }
    VWRNEXT next = NextRebuild();
    next.fShelfShow = fShowList;
    return next;
}
