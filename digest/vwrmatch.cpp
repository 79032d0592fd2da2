// The search matcher and the search over a digest's paragraphs.
#include "vwrmatch.h"

#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "VWRBTOC.h"
#include "check.h"
#include "memalloc.h"
#include "vwrdecode.h"
#include "vwrtarea.h"

// ---------------------------------------------------------------------------------------------
// The matcher. The pattern is folded once (a to z as A to Z when case does not matter; no other
// byte changes) and the text is compared through the same fold, so the text is never changed.
// The longest piece of the pattern without '?' is looked for first, by its first and last
// bytes sixteen places at a time, and each place where both agree is checked in full.

namespace {

struct srchpat {
    const uint8_t *pb;    // the folded pattern
    size_t cb;
    size_t offPiece;      // its longest run without '?'
    size_t cbPiece;
    bool fFoldText;       // the text's a to z are compared as A to Z
};

inline uint8_t FoldByte(uint8_t b) { return (uint8_t)(b - ((uint8_t)(b - 'a') < 26 ? 'a' - 'A' : 0)); }

// Folds the pattern into pbFolded (cb bytes) and finds its longest piece without '?'.
void PreparePattern(const char *pszSearch, size_t cb, bool fFold, bool fFoldText, uint8_t *pbFolded,
                    srchpat *pp) {
    for (size_t i = 0; i < cb; i++) {
        uint8_t b = (uint8_t)pszSearch[i];
        pbFolded[i] = fFold ? FoldByte(b) : b;
    }
    pp->pb = pbFolded;
    pp->cb = cb;
    pp->offPiece = 0;
    pp->cbPiece = 0;
    pp->fFoldText = fFoldText;
    for (size_t i = 0; i < cb;) {
        if (pbFolded[i] == '?') {
            i++;
            continue;
        }
        size_t j = i;
        while (j < cb && pbFolded[j] != '?') j++;
        if (j - i > pp->cbPiece) {
            pp->offPiece = i;
            pp->cbPiece = j - i;
        }
        i = j;
    }
}

// Whether the whole pattern agrees with the text at pb ('?' with any byte).
inline bool AgreesAt(const uint8_t *pb, const srchpat *pp) {
    const uint8_t *pbPat = pp->pb;
    if (pp->fFoldText) {
        for (size_t i = 0; i < pp->cb; i++)
            if (pbPat[i] != '?' && FoldByte(pb[i]) != pbPat[i]) return false;
    } else {
        for (size_t i = 0; i < pp->cb; i++)
            if (pbPat[i] != '?' && pb[i] != pbPat[i]) return false;
    }
    return true;
}

#ifdef __SSE2__
inline __m128i FoldVector(__m128i x) {
    // (x - 'a') below 26, as an unsigned byte: moved down by 128 for the signed compare.
    __m128i xShift = _mm_add_epi8(x, _mm_set1_epi8((char)(128 - 'a')));
    __m128i xLower = _mm_cmplt_epi8(xShift, _mm_set1_epi8((char)(-128 + 26)));
    return _mm_sub_epi8(x, _mm_and_si128(xLower, _mm_set1_epi8('a' - 'A')));
}
#endif

// The first place at which the pattern agrees with the cb bytes of text, or null. A pattern
// never reaches past the end of the text; an empty one agrees at once.
const uint8_t *FindPattern(const uint8_t *pbText, size_t cb, const srchpat *pp) {
    const size_t cbPat = pp->cb;
    if (cbPat == 0) return pbText;
    if (cbPat > cb) return nullptr;
    if (pp->cbPiece == 0) return pbText;   // only '?': the first place with room
    const size_t off = pp->offPiece, cbPiece = pp->cbPiece;
    const uint8_t bFirst = pp->pb[off], bLast = pp->pb[off + cbPiece - 1];
    // The piece's first byte at text position h, for h from off to hLast.
    size_t h = off;
    const size_t hLast = cb - cbPat + off;
#ifdef __SSE2__
    const __m128i xFirst = _mm_set1_epi8((char)bFirst), xLast = _mm_set1_epi8((char)bLast);
    // Sixteen places at a time while the loads stay inside the text: the last byte loaded is
    // h + 15 + cbPiece - 1 <= hLast + cbPiece - 1 < cb.
    while (h + 15 <= hLast) {
        __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pbText + h));
        __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pbText + h + cbPiece - 1));
        if (pp->fFoldText) {
            x0 = FoldVector(x0);
            x1 = FoldVector(x1);
        }
        unsigned uMask = (unsigned)_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(x0, xFirst), _mm_cmpeq_epi8(x1, xLast)));
        while (uMask) {
            size_t s = h + (size_t)__builtin_ctz(uMask) - off;
            if (AgreesAt(pbText + s, pp)) return pbText + s;
            uMask &= uMask - 1;
        }
        h += 16;
    }
#endif
    for (; h <= hLast; h++) {
        uint8_t b0 = pbText[h], b1 = pbText[h + cbPiece - 1];
        if (pp->fFoldText) {
            b0 = FoldByte(b0);
            b1 = FoldByte(b1);
        }
        if (b0 == bFirst && b1 == bLast && AgreesAt(pbText + h - off, pp)) return pbText + h - off;
    }
    return nullptr;
}

}  // namespace

char *MatchSearchString(char *pszText, const char *pszSearch, int16_t fCaseSensitive) {
    CHECK(pszText);
    CHECK(pszSearch);
    // A pattern that fits the search string buffer is folded on the stack: the formatter
    // calls this for every display line.
    uint8_t abPatternBuf[SEARCH_STRING_SIZE];
    size_t cbPattern = strlen(pszSearch);
    uint8_t *pbPattern = cbPattern < sizeof abPatternBuf
                             ? abPatternBuf
                             : static_cast<uint8_t *>(MemAlloc((uint32_t)cbPattern + 1, "search pattern"));
    srchpat pat;
    PreparePattern(pszSearch, cbPattern, !fCaseSensitive, !fCaseSensitive, pbPattern, &pat);
    const uint8_t *pbText = reinterpret_cast<const uint8_t *>(pszText);
    const uint8_t *pbHit = FindPattern(pbText, strlen(pszText), &pat);
    if (pbPattern != abPatternBuf) MemFree(pbPattern);
    return pbHit ? pszText + (pbHit - pbText) : nullptr;
}

void ClearFoundFlags(hdinf *phdinf) {
    if (!phdinf) return;
    for (uint16_t i = 0; i < phdinf->uscEntries; i++)
        phdinf->phdinfi[i].ulFlags &= ~(uint32_t)HDFLAG_FOUND;
}

// ---------------------------------------------------------------------------------------------
// The search over a digest. The paragraphs are cut into runs of consecutive entries whose
// records lie together in the file; workers take runs in turn, read their records through a
// window of their own onto the file and decode four at a time into buffers of their own,
// through the table that folds the text as the pattern is folded. Each worker notes which
// paragraphs hold a hit; the marks, the count and the first heading are then set in document
// order by the calling thread, as a search of one paragraph after the other sets them.

unsigned UsableCores() {
    unsigned cCores = 0;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) cCores = (unsigned)CPU_COUNT(&set);
    if (cCores == 0) cCores = std::thread::hardware_concurrency();
    return std::max(cCores, 1u);
}

int16_t SearchWorkerCount() {
    return (int16_t)std::min(UsableCores(), (unsigned)SEARCH_MAX_WORKERS);
}

namespace {

// The processors the workers other than the calling thread are held to: those the process
// may run on, without the one the calling thread is on now. Left alone, the scheduler first
// puts threads that are started and woken together on one processor and spreads them only
// milliseconds later, about the time the whole search takes. Gives their count.
int WorkerCpus(int aiCpu[CPU_SETSIZE]) {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    int iCaller = sched_getcpu();
    int c = 0;
    for (int i = 0; i < CPU_SETSIZE; i++)
        if (CPU_ISSET(i, &set) && i != iCaller) aiCpu[c++] = i;
    return c;
}

// Holds the calling thread to processor iCpu; -1, or a processor it may not have, leaves it
// where it may run.
void HoldToCpu(int iCpu) {
    if (iCpu < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(iCpu, &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
}

enum : uint32_t {
    CB_RUN_MIN = 64 * 1024,     // the text-area bytes of a run of paragraphs, at least
    CB_RUN_MAX = 1024 * 1024,   // and at most: each worker holds one run's window at a time
    RUNS_PER_WORKER = 6,        // so that a worker slowed by the machine's load holds no one up
    // A read window's buffer: at least a record of the longest kind with the page it starts
    // in, and a run's span with the part of a page before it.
    CB_RECORD_MAX = 4 + 65535,   // a text record: its two lengths and its coded bytes
    CB_WINDOW_MIN = CB_RECORD_MAX + 4096 + 4096,
    CB_PAGE_SLACK = 65536,
};

struct srchrun {
    int32_t liFirst, liEnd;   // the entries
    int64_t lStart;           // the file span its records are expected in
    int64_t cbSpan;
};

struct srchjob {
    hdinf *phdinf;
    int fd;
    const hdtable *ptable;
    const srchpat *ppat;
    uint16_t usWindowMode;
    const srchrun *arun;
    int32_t cRuns;
    uint8_t *pabHit;                 // per entry: the paragraph holds a hit
    std::atomic<int32_t> iNextRun;
    std::atomic<bool> fDamage;
    std::atomic<bool> fGo;           // the workers may start
};

enum { PENDING_MAX = 256 };   // records decoded in one go, four side by side

// Aligned so that the fields one worker writes share no cache line with the next worker's.
class alignas(128) SearchWorker {
public:
    SearchWorker(srchjob *pjob, char *pchBuffers, uint8_t *pbWindow, size_t cbWindow)
        : job_(*pjob), pchBuffers_(pchBuffers), pbWindow_(pbWindow), cbWindow_(cbWindow) {}

    // Runs on a thread of its own, held to processor iCpu (-1: any).
    void RunOn(int iCpu) {
        HoldToCpu(iCpu);
        Run();
    }

    void Run() {
        // The workers start together once all threads are there, so that starting a thread
        // (which maps its stack) does not wait for the reads of the workers started before.
        job_.fGo.wait(false);
        if (!TxWindowOpen(&win_, job_.fd, CB_RUN_MIN, job_.usWindowMode)) {
            // The file cannot be read at all: every paragraph is damaged, and none holds a hit.
            job_.fDamage = true;
            return;
        }
        if (pbWindow_) TxWindowGiveBuffer(&win_, pbWindow_, cbWindow_);
        for (int32_t iRun; (iRun = job_.iNextRun.fetch_add(1)) < job_.cRuns;) {
            const srchrun &run = job_.arun[iRun];
            // The run's records in one window where they lie together, as they do.
            if (run.cbSpan > 0) TxWindowBytes(&win_, run.lStart, (uint32_t)run.cbSpan);
            for (int32_t li = run.liFirst; li < run.liEnd; li++)
                if (job_.phdinf->phdinfi[li].bType == HDTYPE_PARAGRAPH) Take(li);
            Flush();
        }
        TxWindowClose(&win_);
    }

private:
    // Takes the record of paragraph li into the pending ones; a window that must move first
    // has the pending ones decoded while their bytes are still in it.
    void Take(int32_t li) {
        const hdinf *phdinf = job_.phdinf;
        int32_t loff = phdinf->phdinfi[li].loffText;
        int64_t lPos = (int64_t)phdinf->loffTextBase + loff;
        if (loff < 0) return Damage();
        if (!TxWindowHolds(&win_, lPos, 4)) Flush();
        const uint8_t *pb = TxWindowBytes(&win_, lPos, 4);
        if (!pb) return Damage();
        uint16_t cbCoded = (uint16_t)(pb[0] | pb[1] << 8);
        if (!TxWindowHolds(&win_, lPos + 4, cbCoded)) Flush();
        txrecord rec;
        if (!TxWindowRecord(&win_, phdinf, loff, &rec)) return Damage();
        if (rec.cbText >= SEARCH_BUFFER_SIZE) return Damage();
        // The record's bytes are asked into the cache now; they are decoded after the next
        // few hundred records have been taken.
        for (uint32_t off = 0; off < rec.cbCoded; off += 64) __builtin_prefetch(rec.pbCoded + off);
        arun_[cPending_] = {rec.pbCoded, rec.cbCoded, rec.cbText};
        aliPending_[cPending_++] = li;
        if (cPending_ == PENDING_MAX) Flush();
    }

    void Damage() { job_.fDamage.store(true, std::memory_order_relaxed); }

    // Tests the text of pending record iRun as soon as it is decoded.
    static void Decoded(void *pv, int32_t iRun, const char *pch, uint16_t cb) {
        SearchWorker *pw = static_cast<SearchWorker *>(pv);
        if (cb != pw->arun_[iRun].cbText) {
            pw->Damage();
            return;
        }
        // A NUL ends the text, as it ends the string the matcher is handed elsewhere. The text
        // is scanned whole first: with no NUL before the end of its first hit, that hit is the
        // first of the text up to its NUL too, and without a hit there is none before it.
        const uint8_t *pb = reinterpret_cast<const uint8_t *>(pch);
        const srchpat *ppat = pw->job_.ppat;
        const uint8_t *pbHit = FindPattern(pb, cb, ppat);
        if (pbHit && memchr(pb, 0, (size_t)(pbHit - pb) + ppat->cb))
            pbHit = FindPattern(pb, strnlen(pch, cb), ppat);
        if (pbHit) pw->job_.pabHit[pw->aliPending_[iRun]] = 1;
    }

    // Decodes the pending records and tests them.
    void Flush() {
        if (cPending_ == 0) return;
        char *apsz[DECODE_RUNS];
        for (int i = 0; i < DECODE_RUNS; i++) apsz[i] = pchBuffers_ + (size_t)i * SEARCH_BUFFER_SIZE;
        DecodeRunsWithTable(job_.ptable, arun_, cPending_, apsz, SEARCH_BUFFER_SIZE, Decoded, this);
        cPending_ = 0;
    }

    srchjob &job_;
    char *pchBuffers_;   // DECODE_RUNS buffers of SEARCH_BUFFER_SIZE bytes
    uint8_t *pbWindow_;  // the window's read buffer (TXWIN_READ), or null
    size_t cbWindow_;
    txwindow win_{};
    decrun arun_[PENDING_MAX];       // the pending records, as they lie in the window
    int32_t aliPending_[PENDING_MAX];  // and their paragraphs
    int32_t cPending_ = 0;
};

// Cuts the entries into runs whose paragraphs' records start within cbRun bytes of the run's
// first; a record that lies before the one ahead of it starts a run too.
std::vector<srchrun> CutRuns(const hdinf *phdinf, int64_t cbFile, int64_t cbRun) {
    std::vector<srchrun> aRuns;
    srchrun cur = {0, 0, -1, 0};
    int64_t lLast = -1;
    for (int32_t li = 0; li < phdinf->uscEntries; li++) {
        const hdinfi &e = phdinf->phdinfi[li];
        if (e.bType != HDTYPE_PARAGRAPH || e.loffText < 0) continue;
        int64_t lPos = (int64_t)phdinf->loffTextBase + e.loffText;
        if (cur.lStart < 0) {
            cur.lStart = lPos;
        } else if (lPos < lLast || lPos - cur.lStart >= cbRun) {
            cur.liEnd = li;
            cur.cbSpan = lPos > cur.lStart ? lPos - cur.lStart : 0;
            aRuns.push_back(cur);
            cur = {li, 0, lPos, 0};
        }
        lLast = lPos;
    }
    cur.liEnd = phdinf->uscEntries;
    // The last run's records end before the file does, and each within a record's largest
    // size of where it starts.
    cur.cbSpan = cur.lStart >= 0 && cbFile > cur.lStart
                     ? std::min<int64_t>(cbFile, lLast + CB_RECORD_MAX) - cur.lStart
                     : 0;
    aRuns.push_back(cur);
    for (srchrun &r : aRuns) r.cbSpan = std::min<int64_t>(r.cbSpan, 2 * (int64_t)CB_RUN_MAX);
    return aRuns;
}

}  // namespace

int32_t SearchDigestWith(FILE *fIn, hdinf *phdinf, const char *pszSearch, int16_t fCaseSensitive,
                         int32_t *pliFirstFound, int16_t cWorkers, uint16_t usWindowMode) {
    CHECK(fIn);
    CHECK(phdinf);
    CHECK(pszSearch);
    CHECK(cWorkers >= 1 && cWorkers <= SEARCH_MAX_WORKERS);
    if (pliFirstFound) *pliFirstFound = -1;
    if (pszSearch[0] == '\0') return 0;

    // The table folds the text as the pattern is folded; the text is then compared as it is.
    hdtable *ptabMade = nullptr;
    const hdtable *ptable = fCaseSensitive ? phdinf->ptabText : phdinf->ptabUpper;
    if (!ptable) {
        ptabMade = static_cast<hdtable *>(MemAlloc(sizeof(hdtable), "search table"));
        BuildDecodeTable(&phdinf->code, fCaseSensitive ? DECMAP_TEXT : DECMAP_UPPER, ptabMade);
        ptable = ptabMade;
    }
    size_t cbPattern = strlen(pszSearch);
    uint8_t *pbPattern = static_cast<uint8_t *>(MemAlloc((uint32_t)cbPattern + 1, "search pattern"));
    srchpat pat;
    PreparePattern(pszSearch, cbPattern, !fCaseSensitive, false, pbPattern, &pat);

    struct stat st;
    int fd = fileno(fIn);
    int64_t cbFile = fd >= 0 && fstat(fd, &st) == 0 ? (int64_t)st.st_size : 0;
    int64_t cbText = std::max<int64_t>(cbFile - phdinf->loffTextBase, 0);
    int64_t cbRun = std::clamp<int64_t>(cbText / (cWorkers * RUNS_PER_WORKER), CB_RUN_MIN, CB_RUN_MAX);
    std::vector<srchrun> aRuns = CutRuns(phdinf, cbFile, cbRun);
    cWorkers = (int16_t)std::min<size_t>((size_t)cWorkers, aRuns.size());

    uint8_t *pabHit = phdinf->uscEntries
                          ? static_cast<uint8_t *>(MemAlloc(phdinf->uscEntries, "search hits"))
                          : nullptr;
    // Each worker's decode buffers, and for reading the file its window's buffer, which holds
    // the span of any run: the reads then allocate nothing while the threads run.
    size_t cbWindow = 0;
    if (usWindowMode == TXWIN_READ) {
        cbWindow = CB_WINDOW_MIN;
        for (const srchrun &r : aRuns) cbWindow = std::max(cbWindow, (size_t)r.cbSpan + CB_PAGE_SLACK);
    }
    const size_t cbWorker = (size_t)DECODE_RUNS * SEARCH_BUFFER_SIZE + cbWindow;
    CHECK((uint64_t)cWorkers * cbWorker <= UINT32_MAX);
    char *pchBuffers = static_cast<char *>(MemAlloc((uint32_t)(cWorkers * cbWorker), "Search buffer"));
    srchjob job;
    job.phdinf = phdinf;
    job.fd = fd;
    job.ptable = ptable;
    job.ppat = &pat;
    job.usWindowMode = usWindowMode;
    job.arun = aRuns.data();
    job.cRuns = (int32_t)aRuns.size();
    job.pabHit = pabHit;
    job.iNextRun = 0;
    job.fDamage = false;
    job.fGo = false;
    {
        std::vector<SearchWorker> aWorkers;
        aWorkers.reserve((size_t)cWorkers);
        for (int16_t i = 0; i < cWorkers; i++) {
            char *pch = pchBuffers + (size_t)i * cbWorker;
            uint8_t *pbWindow = cbWindow ? reinterpret_cast<uint8_t *>(pch + (size_t)DECODE_RUNS * SEARCH_BUFFER_SIZE) : nullptr;
            aWorkers.emplace_back(&job, pch, pbWindow, cbWindow);
        }
        // The calling thread is the first worker. A thread that cannot be started leaves its
        // share to the others: the runs are taken in turn.
        std::vector<std::thread> aThreads;
        int aiCpu[CPU_SETSIZE];
        int cCpus = cWorkers > 1 ? WorkerCpus(aiCpu) : 0;
        for (int16_t i = 1; i < cWorkers; i++) {
            try {
                int iCpu = cCpus ? aiCpu[(i - 1) % cCpus] : -1;
                aThreads.emplace_back(&SearchWorker::RunOn, &aWorkers[(size_t)i], iCpu);
            } catch (const std::system_error &) {
                break;
            }
        }
        job.fGo = true;
        job.fGo.notify_all();
        aWorkers[0].Run();
        for (std::thread &t : aThreads) t.join();
    }
    MemFree(pchBuffers);
    MemFree(pbPattern);
    if (ptabMade) MemFree(ptabMade);
    if (job.fDamage) ReportTextDamage(phdinf);

    // In document order: the marks, the count, the first heading, and the headings above each
    // marked one opened (the chain of headings above is kept as the entries go by, so that
    // each heading is opened once, as RevealHeading would open it).
    int32_t lcHits = 0;
    int32_t liFirstFound = -1;
    int32_t liCurrentHeading = -1;
    bool fCurrentMarked = false;
    int32_t aliChain[256];   // the current heading and the ones above it, levels rising
    int cChain = 0;
    hdinfi *phdinfi = phdinf->phdinfi;
    for (int32_t li = 0; li < phdinf->uscEntries; li++) {
        hdinfi *pEntry = &phdinfi[li];
        pEntry->ulFlags &= ~(uint32_t)HDFLAG_FOUND;
        if (pEntry->bType == HDTYPE_HEADING) {
            liCurrentHeading = li;
            fCurrentMarked = false;
            while (cChain > 0 && phdinfi[aliChain[cChain - 1]].bLevel >= pEntry->bLevel) cChain--;
            aliChain[cChain++] = li;
        } else if (pEntry->bType == HDTYPE_PARAGRAPH && pabHit[li]) {
            lcHits++;
            if (liCurrentHeading >= 0 && !fCurrentMarked) {
                fCurrentMarked = true;
                if (liFirstFound < 0) liFirstFound = liCurrentHeading;
                phdinfi[liCurrentHeading].ulFlags |= HDFLAG_FOUND;
                for (int k = 0; k < cChain; k++) phdinfi[aliChain[k]].ulFlags &= ~(uint32_t)HDFLAG_COLLAPSED;
            }
        }
    }
    if (pabHit) MemFree(pabHit);
    if (pliFirstFound) *pliFirstFound = liFirstFound;
    return lcHits;
}

int32_t SearchDigest(FILE *fIn, hdinf *phdinf, const char *pszSearch, int16_t fCaseSensitive,
                     int32_t *pliFirstFound) {
    return SearchDigestWith(fIn, phdinf, pszSearch, fCaseSensitive, pliFirstFound,
                            SearchWorkerCount(), TXWIN_READ);
}
