// The search matcher and the search over a digest's paragraphs.
#include "vwrmatch.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SEARCH_HAS_AVX2_PATH 1
#include <immintrin.h>
#endif

#include "VWRBTOC.h"
#include "check.h"
#include "memalloc.h"
#include "srchtext.h"
#include "vwrdecode.h"
#include "vwrregex.h"
#include "vwrtarea.h"
#include "workpool.h"

// ---------------------------------------------------------------------------------------------
// The matcher. The pattern is folded once (a to z as A to Z when case does not matter; no other
// byte changes) and the text is compared through the same fold, so the text is never changed.
// The longest piece of the pattern without '?' is looked for first, by its first and last
// bytes sixteen places at a time (thirty-two where the processor has the vectors for it), and
// each place where both agree is checked in full.

namespace {

struct srchpat {
    const uint8_t *pb;   // the folded pattern
    size_t cb;
    size_t offPiece;   // its longest run without '?'
    size_t cbPiece;
    bool fFoldText;   // the text's a to z are compared as A to Z
    // A regular expression in place of the pattern (null: the pattern); the text it is given
    // is folded as the pattern is.
    const srchexpr *pexpr;
};

inline uint8_t FoldByte(uint8_t b) {
    return (uint8_t)(b - ((uint8_t)(b - 'a') < 26 ? 'a' - 'A' : 0));
}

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
    pp->pexpr = nullptr;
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

// The places from h to hLast (of the piece's first byte) that FindPattern has not yet looked
// at: sixteen at a time, then one by one.
const uint8_t *FindPatternFrom(const uint8_t *pbText, size_t h, size_t hLast, const srchpat *pp) {
    const size_t off = pp->offPiece, cbPiece = pp->cbPiece;
    const uint8_t bFirst = pp->pb[off], bLast = pp->pb[off + cbPiece - 1];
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

#ifdef SEARCH_HAS_AVX2_PATH
__attribute__((target("avx2"))) inline __m256i FoldVector32(__m256i y) {
    // (y - 'a') below 26, as an unsigned byte: moved down by 128 for the signed compare.
    __m256i yShift = _mm256_add_epi8(y, _mm256_set1_epi8((char)(128 - 'a')));
    __m256i yLower = _mm256_cmpgt_epi8(_mm256_set1_epi8((char)(-128 + 26)), yShift);
    return _mm256_sub_epi8(y, _mm256_and_si256(yLower, _mm256_set1_epi8('a' - 'A')));
}

// The same on processors with 32-byte vectors: thirty-two places at a time, then the rest as
// above. Asked for once, from what the processor says it has.
__attribute__((target("avx2"))) const uint8_t *FindPatternAvx2(const uint8_t *pbText, size_t h,
                                                               size_t hLast, const srchpat *pp) {
    const size_t off = pp->offPiece, cbPiece = pp->cbPiece;
    const __m256i yFirst = _mm256_set1_epi8((char)pp->pb[off]);
    const __m256i yLast = _mm256_set1_epi8((char)pp->pb[off + cbPiece - 1]);
    // The last byte loaded is h + 31 + cbPiece - 1 <= hLast + cbPiece - 1 < cb.
    while (h + 31 <= hLast) {
        __m256i y0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pbText + h));
        __m256i y1 =
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pbText + h + cbPiece - 1));
        if (pp->fFoldText) {
            y0 = FoldVector32(y0);
            y1 = FoldVector32(y1);
        }
        unsigned uMask = (unsigned)_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(y0, yFirst), _mm256_cmpeq_epi8(y1, yLast)));
        for (; uMask; uMask &= uMask - 1) {
            size_t s = h + (size_t)__builtin_ctz(uMask) - off;
            if (AgreesAt(pbText + s, pp)) return pbText + s;
        }
        h += 32;
    }
    return FindPatternFrom(pbText, h, hLast, pp);
}

const bool fHasAvx2 = __builtin_cpu_supports("avx2");
#endif

// The first place at which the pattern agrees with the cb bytes of text, or null. A pattern
// never reaches past the end of the text; an empty one agrees at once. The pattern's longest
// piece without '?' is looked for by its first and last bytes, many places at a time, and
// each place where both agree is checked in full.
const uint8_t *FindPattern(const uint8_t *pbText, size_t cb, const srchpat *pp) {
    const size_t cbPat = pp->cb;
    if (cbPat == 0) return pbText;
    if (cbPat > cb) return nullptr;
    if (pp->cbPiece == 0) return pbText;   // only '?': the first place with room
    // The piece's first byte at text position h, for h from off to hLast.
    const size_t off = pp->offPiece;
    const size_t hLast = cb - cbPat + off;
#ifdef SEARCH_HAS_AVX2_PATH
    if (fHasAvx2) return FindPatternAvx2(pbText, off, hLast, pp);
#endif
    return FindPatternFrom(pbText, off, hLast, pp);
}

// The hits in the cb bytes of text up to its first NUL, which ends the text as it ends the
// string the matcher is handed elsewhere: every match of the pattern, overlapping ones too, as
// the text's lines mark them; for an expression its matches, one after the other. At most
// UINT16_MAX are counted (a paragraph the search reads holds fewer characters).
uint16_t CountHits(const uint8_t *pb, size_t cb, const srchpat *pp) {
    if (pp->pexpr) {
        // Most paragraphs fail the expression's prefilter, which a text without a NUL fails as
        // well as one with it: they are not scanned for a NUL.
        if (!ExpressionMayMatch(pp->pexpr, reinterpret_cast<const char *>(pb), cb, true)) return 0;
        size_t cbText = strnlen(reinterpret_cast<const char *>(pb), cb);
        // The text comes folded as the expression wants it, and it has passed the prefilter:
        // the part before a NUL goes to RE2 without a second one.
        int32_t cHits = ExpressionMatches(pp->pexpr, reinterpret_cast<const char *>(pb), cbText,
                                          nullptr, nullptr);
        return (uint16_t)std::min<int32_t>(cHits, UINT16_MAX);
    }
    // The text is scanned whole first: most paragraphs hold no hit, and without one there is
    // none before a NUL either.
    const uint8_t *pbHit = FindPattern(pb, cb, pp);
    if (!pbHit) return 0;
    // The hits are counted on from the first one, within the text before its first NUL: a
    // first hit that reaches past it has no hit after it that does not.
    cb = strnlen(reinterpret_cast<const char *>(pb), cb);
    uint32_t cHits = 0;
    while (pbHit && (size_t)(pbHit - pb) + pp->cb <= cb && cHits < UINT16_MAX) {
        cHits++;
        size_t offNext = (size_t)(pbHit - pb) + 1;
        pbHit = FindPattern(pb + offNext, cb - offNext, pp);
    }
    return (uint16_t)cHits;
}

}   // namespace

char *MatchSearchString(char *pszText, const char *pszSearch, int16_t fCaseSensitive) {
    CHECK(pszText);
    CHECK(pszSearch);
    // A pattern that fits the search string buffer is folded on the stack: the formatter
    // calls this for every display line.
    uint8_t abPatternBuf[SEARCH_STRING_SIZE];
    size_t cbPattern = strlen(pszSearch);
    uint8_t *pbPattern =
        cbPattern < sizeof abPatternBuf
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

int16_t SearchWorkerCount() { return (int16_t)std::min(WorkPoolSize(), (int)SEARCH_MAX_WORKERS); }

int16_t SearchWorkersFor(int64_t cbText) {
    return cbText < CB_SEARCH_ALONE ? 1 : SearchWorkerCount();
}

namespace {

enum : uint32_t {
    CB_RUN_MIN = 64 * 1024,     // the text-area bytes of a run of paragraphs, at least
    CB_RUN_MAX = 1024 * 1024,   // and at most: each worker holds one run's window at a time
    RUNS_PER_WORKER = 6,        // so that a worker slowed by the machine's load holds no one up
    // The plain-text bytes of a run of the search text at most: its window then stays in the
    // processor's cache between the read and the match, and few of its pages are touched anew.
    CB_TEXT_RUN_MAX = 256 * 1024,
    // A text record of the longest kind: its two lengths and its coded bytes.
    CB_RECORD_MAX = 4 + 65535,
};

// A paragraph's record, by where it lies in the file.
struct srchrec {
    int64_t lPos;
    int32_t li;
};

struct srchrun {
    int32_t iFirst, iEnd;   // its records, in file order
    int64_t lStart;         // the file span they start in
    int64_t cbSpan;
};

}   // namespace

// A search of one digest: its records in file order cut into runs, which workers take in turn.
struct srchjob {
    hdinf *phdinf;
    int fd;
    const hdtable *ptable;
    hdtable *ptabMade;   // the table made for this search (freed with it), or null
    uint8_t *pbPattern;
    srchpat pat;
    const srchpat *ppat;
    std::vector<srchrec> aRecs;
    std::vector<srchrun> aRuns;
    const srchrec *arec;
    const srchrun *arun;
    int32_t cRuns;
    size_t cbSpanMax;                 // a window that holds any run's span and any record
    uint16_t *pausHits;               // per entry: the hits the paragraph holds
    srchexpr *pexpr;                  // the compiled expression of a regular-expression search
    const std::atomic<int> *piStop;   // non-zero: stop at the next record; may be null
    std::atomic<int32_t> iNextRun{0};
    std::atomic<int32_t> cRunsDone{0};
    std::atomic<bool> fDamage{false};
    std::atomic<bool> fStopped{false};
    std::atomic<uint64_t> cbRead{0};   // what the workers' windows read
    std::atomic<uint32_t> cReads{0};
    // The search text: read in place of the records (its runs are then cut over its index),
    // or written as the records are decoded (with the plain table, the text then folded for
    // the match where the pattern is). Null when neither.
    srchtextin *ptextIn = nullptr;
    srchtextout *ptextOut = nullptr;
    // The pattern a plain text is matched with (the search text's, or one decoded for it):
    // the text compared through the fold where the pattern is folded, or for an expression
    // (which wants its text folded) a folded copy of the text matched (fFoldCopy).
    srchpat patPlain;
    const srchpat *ppatPlain = nullptr;
    bool fFoldCopy = false;
    std::atomic<bool> fTextUnread{false};   // a span of the search text could not be read
};

namespace {

enum { PENDING_MAX = 256 };   // records decoded in one go, four side by side
// The texts a worker gathers for the search text before it writes them out with one pwrite.
enum : uint32_t { CB_TEXT_BLOCK = 256 * 1024 };
static_assert((uint32_t)CB_TEXT_BLOCK >= (uint32_t)SEARCH_BUFFER_SIZE);

// Copies the cb bytes of a plain text folded as the table of a search without case decodes
// (a to z as A to Z, no other byte changes) into the fold buffer after the decode buffers at
// pchDecode, and gives that copy.
const uint8_t *FoldCopy(const uint8_t *pb, size_t cb, char *pchDecode) {
    uint8_t *pbFold =
        reinterpret_cast<uint8_t *>(pchDecode) + (size_t)DECODE_RUNS * SEARCH_BUFFER_SIZE;
    size_t i = 0;
#ifdef __SSE2__
    for (; i + 16 <= cb; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pb + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(pbFold + i), FoldVector(x));
    }
#endif
    for (; i < cb; i++) pbFold[i] = FoldByte(pb[i]);
    return pbFold;
}

// Aligned so that the fields one worker writes share no cache line with the next worker's.
class alignas(128) SearchWorker {
public:
    SearchWorker(srchjob *pjob, srchbufs *pbufs)
        : job_(*pjob),
          pchBuffers_(pbufs->pchDecode),
          pbWindow_(pbufs->pbWindow),
          cbWindow_(pbufs->cbWindow),
          pbBlock_(pbufs->pbBlock),
          paiBlock_(&pbufs->aiBlock) {}

    // Searches the records of one run, read through a window of this worker's own.
    void SearchRun(const srchrun &run) {
        // A window reads what it is asked for and no more: a record that reaches past its
        // run's span is read alone, so that no part of the file is read more than twice.
        if (!TxWindowOpen(&win_, job_.fd, 0)) {
            // The file cannot be read at all: the run's paragraphs are damaged, none has a hit.
            job_.fDamage = true;
            return;
        }
        TxWindowGiveBuffer(&win_, pbWindow_, cbWindow_);
        // The run's records in one window, as they lie together in the file.
        if (run.cbSpan > 0) TxWindowBytes(&win_, run.lStart, (uint32_t)run.cbSpan);
        for (int32_t i = run.iFirst; i < run.iEnd && !Stopped(); i++) Take(i);
        Flush();
        if (job_.ptextOut) WriteBlock();
        job_.cbRead.fetch_add(win_.cbRead);
        job_.cReads.fetch_add(win_.cReads);
        TxWindowClose(&win_);
    }

private:
    // Whether a stop has been asked for; the others are told at once.
    bool Stopped() {
        if (job_.fStopped.load(std::memory_order_relaxed)) return true;
        if (!job_.piStop || job_.piStop->load(std::memory_order_relaxed) == 0) return false;
        job_.fStopped.store(true, std::memory_order_relaxed);
        return true;
    }

    // Takes the record of a paragraph into the pending ones; a window that must move first
    // has the pending ones decoded while their bytes are still in it.
    void Take(int32_t iRec) {
        int64_t lPos = job_.arec[iRec].lPos;
        if (!TxWindowHolds(&win_, lPos, 4)) {
            Flush();
            if (!TxWindowBytes(&win_, lPos, 4)) return Damage();
        }
        const uint8_t *pb = win_.pbData + (lPos - win_.lStart);
        uint32_t cbRecord = 4 + (uint32_t)(pb[0] | pb[1] << 8);
        if (!TxWindowHolds(&win_, lPos, cbRecord)) {
            // The record whole, its lengths again with it.
            Flush();
            if (!TxWindowBytes(&win_, lPos, cbRecord)) return Damage();
        }
        txrecord rec;
        if (!TxWindowRecord(&win_, job_.phdinf, (int32_t)(lPos - job_.phdinf->loffTextBase), &rec))
            return Damage();
        if (rec.cbText >= SEARCH_BUFFER_SIZE) return Damage();
        // The record's bytes are asked into the cache now; they are decoded after the next
        // few hundred records have been taken.
        for (uint32_t off = 0; off < rec.cbCoded; off += 64) __builtin_prefetch(rec.pbCoded + off);
        arun_[cPending_] = {rec.pbCoded, rec.cbCoded, rec.cbText};
        aiPending_[cPending_++] = iRec;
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
        const uint8_t *pb = reinterpret_cast<const uint8_t *>(pch);
        const int32_t iRec = pw->aiPending_[iRun];
        if (pw->job_.ptextOut) {
            pw->KeepText(iRec, pb, cb);
            if (pw->job_.fFoldCopy) pb = FoldCopy(pb, cb, pw->pchBuffers_);
        }
        uint16_t cHits = CountHits(pb, cb, pw->job_.ptextOut ? pw->job_.ppatPlain : pw->job_.ppat);
        if (cHits) pw->job_.pausHits[pw->job_.arec[iRec].li] = cHits;
    }

    // Adds the text of record iRec to the block that goes to the search text.
    void KeepText(int32_t iRec, const uint8_t *pb, uint16_t cb) {
        if (cbBlock_ + cb > CB_TEXT_BLOCK) WriteBlock();
        memcpy(pbBlock_ + cbBlock_, pb, cb);
        job_.ptextOut->aent[(size_t)iRec] = {job_.arec[iRec].li, cb, (int64_t)cbBlock_};
        paiBlock_->push_back(iRec);
        cbBlock_ += cb;
    }

    // Writes the block to the search text, and gives its texts their offsets in the file.
    void WriteBlock() {
        if (paiBlock_->empty()) return;
        int64_t off = SearchTextAppend(job_.ptextOut, pbBlock_, cbBlock_);
        for (int32_t iRec : *paiBlock_) job_.ptextOut->aent[(size_t)iRec].off += off;
        paiBlock_->clear();
        cbBlock_ = 0;
    }

    // Decodes the pending records and tests them.
    void Flush() {
        if (cPending_ == 0) return;
        char *apsz[DECODE_RUNS];
        for (int i = 0; i < DECODE_RUNS; i++)
            apsz[i] = pchBuffers_ + (size_t)i * SEARCH_BUFFER_SIZE;
        DecodeRunsWithTable(job_.ptable, arun_, cPending_, apsz, SEARCH_BUFFER_SIZE, Decoded, this);
        cPending_ = 0;
    }

    srchjob &job_;
    char *pchBuffers_;    // DECODE_RUNS buffers of SEARCH_BUFFER_SIZE bytes
    uint8_t *pbWindow_;   // the window's read buffer
    size_t cbWindow_;
    txwindow win_{};
    uint8_t *pbBlock_;                 // CB_TEXT_BLOCK bytes: texts for the search text
    std::vector<int32_t> *paiBlock_;   // and their records
    size_t cbBlock_ = 0;
    decrun arun_[PENDING_MAX];         // the pending records, as they lie in the window
    int32_t aiPending_[PENDING_MAX];   // and their places in the records in file order
    int32_t cPending_ = 0;
};

// Searches a run of the search text: its span read with one pread into the worker's window,
// each paragraph's text matched there (through a folded copy where the pattern is folded).
// A span that cannot be read is noted: the search is then made again by decoding.
void SearchTextRun(srchjob &job, const srchbufs *pbufs, const srchrun &run) {
    const srchtextin &in = *job.ptextIn;
    uint8_t *pbSpan = pbufs->pbWindow;
    size_t cbDone = 0;
    while (cbDone < (size_t)run.cbSpan) {
        ssize_t cb = pread(in.fd, pbSpan + cbDone, (size_t)run.cbSpan - cbDone,
                           (off_t)(run.lStart + (int64_t)cbDone));
        if (cb < 0 && errno == EINTR) continue;
        if (cb <= 0) {
            job.fTextUnread.store(true);
            return;
        }
        cbDone += (size_t)cb;
    }
    job.cbRead.fetch_add(cbDone);
    job.cReads.fetch_add(1);
    for (int32_t i = run.iFirst; i < run.iEnd; i++) {
        if (job.fStopped.load(std::memory_order_relaxed)) return;
        if (job.piStop && job.piStop->load(std::memory_order_relaxed) != 0) {
            job.fStopped.store(true);
            return;
        }
        const srchtextent &e = in.aent[(size_t)i];
        const uint8_t *pb = pbSpan + (e.off - run.lStart);
        if (job.fFoldCopy) pb = FoldCopy(pb, e.cb, pbufs->pchDecode);
        uint16_t cHits = CountHits(pb, e.cb, job.ppatPlain);
        if (cHits) job.pausHits[e.li] = cHits;
    }
}

// The records of the paragraphs in file order (entry order where they start at one place: a
// record shared by several entries). A paragraph whose position is negative is left out and
// *pfDamage set.
std::vector<srchrec> RecordsInFileOrder(const hdinf *phdinf, bool *pfDamage) {
    std::vector<srchrec> arec;
    arec.reserve(phdinf->uscEntries);
    for (int32_t li = 0; li < phdinf->uscEntries; li++) {
        const hdinfi &e = phdinf->phdinfi[li];
        if (e.bType != HDTYPE_PARAGRAPH) continue;
        if (e.loffText < 0) {
            *pfDamage = true;
            continue;
        }
        arec.push_back(srchrec{(int64_t)phdinf->loffTextBase + e.loffText, li});
    }
    std::stable_sort(arec.begin(), arec.end(),
                     [](const srchrec &a, const srchrec &b) { return a.lPos < b.lPos; });
    return arec;
}

// Cuts the records, in file order, into runs that start within cbRun bytes of the run's first.
// A run's span reaches to where the next run starts, so that the spans read each byte once
// whatever the order of the entries; the last run's reaches a record's largest size past its
// last record, within the file.
std::vector<srchrun> CutRuns(const std::vector<srchrec> &arec, int64_t cbFile, int64_t cbRun) {
    std::vector<srchrun> aRuns;
    if (arec.empty()) return aRuns;
    srchrun cur = {0, 0, arec[0].lPos, 0};
    for (int32_t i = 1; i < (int32_t)arec.size(); i++) {
        int64_t lPos = arec[(size_t)i].lPos;
        if (lPos - cur.lStart < cbRun) continue;
        cur.iEnd = i;
        cur.cbSpan = lPos - cur.lStart;
        aRuns.push_back(cur);
        cur = {i, 0, lPos, 0};
    }
    cur.iEnd = (int32_t)arec.size();
    int64_t lLast = arec.back().lPos;
    cur.cbSpan =
        cbFile > cur.lStart ? std::min<int64_t>(cbFile, lLast + CB_RECORD_MAX) - cur.lStart : 0;
    aRuns.push_back(cur);
    // A gap of other records after a run's paragraphs is not read with them.
    for (srchrun &r : aRuns) r.cbSpan = std::min<int64_t>(r.cbSpan, 2 * (int64_t)CB_RUN_MAX);
    return aRuns;
}

// The table that decodes the text folded as the pattern is folded (the text is then compared
// as it is): the digest's own where it has one, else one made here, which *pptabMade gives
// back for the caller to free.
const hdtable *SearchTable(hdinf *phdinf, bool fCaseSensitive, hdtable **pptabMade) {
    const hdtable *ptable = fCaseSensitive ? phdinf->ptabText : phdinf->ptabUpper;
    if (ptable) return ptable;
    hdtable *ptabMade = static_cast<hdtable *>(MemAlloc(sizeof(hdtable), "search table"));
    BuildDecodeTable(&phdinf->code, fCaseSensitive ? DECMAP_TEXT : DECMAP_UPPER, ptabMade);
    *pptabMade = ptabMade;
    return ptabMade;
}

// The pattern of a search and what it holds: the folded string, the compiled expression and
// the decoding table made for it (the text decoded folded as the pattern is).
struct srchsetup {
    srchpat pat;
    uint8_t *pbPattern;
    srchexpr *pexpr;
    hdtable *ptabMade;
    const hdtable *ptable;
};

// Sets up the pattern of pszSearch as fsMatch says, with the table that decodes the text as
// it is shown where fPlainTable (whatever the case option); false for an expression that does
// not compile (nothing is held then).
bool SetUpPattern(hdinf *phdinf, const char *pszSearch, int16_t fsMatch, bool fPlainTable,
                  srchsetup *ps) {
    const bool fCaseSensitive = (fsMatch & SEARCH_CASE) != 0;
    ps->pexpr = nullptr;
    if (fsMatch & SEARCH_REGEX) {
        ps->pexpr = CompileSearchExpression(pszSearch, fCaseSensitive, nullptr);
        if (!ps->pexpr) return false;
    }
    ps->ptabMade = nullptr;
    ps->ptable = SearchTable(phdinf, fCaseSensitive || fPlainTable, &ps->ptabMade);
    size_t cbPattern = strlen(pszSearch);
    ps->pbPattern = static_cast<uint8_t *>(MemAlloc((uint32_t)cbPattern + 1, "search pattern"));
    PreparePattern(pszSearch, cbPattern, !fCaseSensitive, false, ps->pbPattern, &ps->pat);
    ps->pat.pexpr = ps->pexpr;
    return true;
}

// Sets the marks of a finished search and gives the count of paragraphs found, with the
// first marked heading in *pliFirstFound (-1 when none), the hits and the headings marked in
// *pstats.
int32_t MarkFoundHeadings(hdinf *phdinf, const uint16_t *pausHits, int32_t *pliFirstFound,
                          srchstats *pstats) {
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
        } else if (pEntry->bType == HDTYPE_PARAGRAPH && pausHits[li]) {
            lcHits++;
            pstats->lcMatches += pausHits[li];
            if (liCurrentHeading >= 0 && !fCurrentMarked) {
                fCurrentMarked = true;
                pstats->lcHeadings++;
                if (liFirstFound < 0) liFirstFound = liCurrentHeading;
                phdinfi[liCurrentHeading].ulFlags |= HDFLAG_FOUND;
                for (int k = 0; k < cChain; k++)
                    phdinfi[aliChain[k]].ulFlags &= ~(uint32_t)HDFLAG_COLLAPSED;
            }
        }
    }
    *pliFirstFound = liFirstFound;
    return lcHits;
}

}   // namespace

void SearchBuffersFit(srchbufs *pbufs, size_t cbWindow) {
    CHECK(pbufs);
    if (!pbufs->pchDecode)
        pbufs->pchDecode = static_cast<char *>(
            MemAllocUnfilled((uint32_t)(DECODE_RUNS + 1) * SEARCH_BUFFER_SIZE, "Search buffer"));
    if (pbufs->cbWindow >= cbWindow) return;
    CHECK(cbWindow <= UINT32_MAX);
    if (pbufs->pbWindow) MemFree(pbufs->pbWindow);
    pbufs->pbWindow = static_cast<uint8_t *>(MemAllocUnfilled((uint32_t)cbWindow, "search window"));
    pbufs->cbWindow = cbWindow;
}

void SearchBuffersFree(srchbufs *pbufs) {
    CHECK(pbufs);
    if (pbufs->pchDecode) MemFree(pbufs->pchDecode);
    if (pbufs->pbWindow) MemFree(pbufs->pbWindow);
    if (pbufs->pbBlock) MemFree(pbufs->pbBlock);
    *pbufs = srchbufs{};
}

namespace {

// The search text's paragraphs, by rising offset, cut into runs of about cbRun bytes of text;
// a run's span reaches from its first text to the end of its last.
std::vector<srchrun> CutTextRuns(const srchtextin &in, int64_t cbRun) {
    std::vector<srchrun> aRuns;
    const int32_t cEntries = (int32_t)in.aent.size();
    for (int32_t i = 0; i < cEntries;) {
        srchrun cur = {i, i, in.aent[(size_t)i].off, 0};
        int64_t lEnd = cur.lStart;
        do {
            const srchtextent &e = in.aent[(size_t)i];
            lEnd = e.off + e.cb;
            i++;
        } while (i < cEntries &&
                 in.aent[(size_t)i].off + in.aent[(size_t)i].cb - cur.lStart <= cbRun);
        cur.iEnd = i;
        cur.cbSpan = lEnd - cur.lStart;
        aRuns.push_back(cur);
    }
    return aRuns;
}

// The search text of the job's digest at pszTextPath begun for writing (not when the search is
// to stop already or a paragraph is damaged, as then it would not be kept, nor when the file
// cannot be told).
void CreateSearchText(srchjob &job, const char *pszTextPath) {
    srchtextid id;
    if (!SearchTextIdentity(job.fd, job.phdinf, &id)) return;
    if (job.fStopped || job.fDamage) return;
    job.ptextOut = new srchtextout;
    if (SearchTextCreate(pszTextPath, id, (int32_t)job.aRecs.size(), job.ptextOut)) return;
    delete job.ptextOut;
    job.ptextOut = nullptr;
}

// The search text of the job's digest at pszTextPath opened for reading, when it may be used.
void OpenSearchTextToRead(srchjob &job, const char *pszTextPath) {
    srchtextid id;
    if (!SearchTextIdentity(job.fd, job.phdinf, &id)) return;
    job.ptextIn = new srchtextin;
    if (SearchTextOpen(pszTextPath, id, job.phdinf, SEARCH_BUFFER_SIZE, job.ptextIn)) return;
    delete job.ptextIn;
    job.ptextIn = nullptr;
}

// Ends the job's search text: a text read is closed, one written is kept only when the search
// ran to its end over records that were all whole. Gives what became of it.
int16_t EndSearchText(srchjob &job) {
    int16_t iText = SEARCH_TEXT_UNUSED;
    if (job.ptextIn) {
        if (!job.fTextUnread) iText = SEARCH_TEXT_READ;
        SearchTextClose(job.ptextIn);
        delete job.ptextIn;
        job.ptextIn = nullptr;
    }
    if (job.ptextOut) {
        if (SearchTextFinish(job.ptextOut, !job.fStopped && !job.fDamage))
            iText = SEARCH_TEXT_STORED;
        delete job.ptextOut;
        job.ptextOut = nullptr;
    }
    return iText;
}

// SearchJobBegin with the search text at pszTextPath (may be null): read where fMayRead and it
// may be used, else written.
srchjob *BeginSearch(FILE *fIn, hdinf *phdinf, const char *pszSearch, int16_t fsMatch,
                     int16_t cWorkers, const std::atomic<int> *piStop, const char *pszTextPath,
                     bool fMayRead) {
    CHECK(fIn);
    CHECK(phdinf);
    CHECK(pszSearch && pszSearch[0]);
    CHECK(cWorkers >= 1 && cWorkers <= SEARCH_MAX_WORKERS);
    srchjob *pjob = new srchjob;
    srchjob &job = *pjob;
    job.phdinf = phdinf;
    struct stat st;
    job.fd = fileno(fIn);
    int64_t cbFile = job.fd >= 0 && fstat(job.fd, &st) == 0 ? (int64_t)st.st_size : 0;
    int64_t cbText = std::max<int64_t>(cbFile - phdinf->loffTextBase, 0);
    job.piStop = piStop;
    // Asked to stop before it began: no run is taken.
    if (piStop && piStop->load() != 0) job.fStopped = true;
    // A search text that may be read holds every paragraph: the records are not needed then.
    if (pszTextPath && fMayRead) OpenSearchTextToRead(job, pszTextPath);
    if (!job.ptextIn) {
        bool fNegative = false;
        job.aRecs = RecordsInFileOrder(phdinf, &fNegative);
        job.fDamage = fNegative;
        if (pszTextPath) CreateSearchText(job, pszTextPath);
    }
    srchsetup setup;
    if (!SetUpPattern(phdinf, pszSearch, fsMatch, job.ptextOut != nullptr, &setup)) {
        EndSearchText(job);
        delete pjob;
        return nullptr;
    }
    job.ptabMade = setup.ptabMade;
    job.ptable = setup.ptable;
    job.pbPattern = setup.pbPattern;
    job.pexpr = setup.pexpr;
    job.pat = setup.pat;
    job.ppat = &job.pat;
    job.patPlain = job.pat;
    job.ppatPlain = &job.patPlain;
    if (!(fsMatch & SEARCH_CASE)) {
        if (job.pexpr)
            job.fFoldCopy = true;
        else
            job.patPlain.fFoldText = true;
    }
    if (job.ptextIn) cbText = job.ptextIn->cbTexts;
    int64_t cbRun =
        std::clamp<int64_t>(cbText / (cWorkers * RUNS_PER_WORKER), CB_RUN_MIN, CB_RUN_MAX);
    if (!job.fStopped)
        job.aRuns = job.ptextIn
                        ? CutTextRuns(*job.ptextIn, std::min<int64_t>(cbRun, CB_TEXT_RUN_MAX))
                        : CutRuns(job.aRecs, cbFile, cbRun);
    job.arec = job.aRecs.data();
    job.arun = job.aRuns.data();
    job.cRuns = (int32_t)job.aRuns.size();
    job.cbSpanMax = CB_RECORD_MAX;
    for (const srchrun &r : job.aRuns) job.cbSpanMax = std::max(job.cbSpanMax, (size_t)r.cbSpan);
    job.pausHits = phdinf->uscEntries
                       ? static_cast<uint16_t *>(MemAlloc(
                             (uint32_t)phdinf->uscEntries * sizeof(uint16_t), "search hits"))
                       : nullptr;
    return pjob;
}

}   // namespace

srchjob *SearchJobBegin(FILE *fIn, hdinf *phdinf, const char *pszSearch, int16_t fsMatch,
                        int16_t cWorkers, const std::atomic<int> *piStop, const char *pszTextPath) {
    return BeginSearch(fIn, phdinf, pszSearch, fsMatch, cWorkers, piStop, pszTextPath, false);
}

namespace {

// Gives the worker's buffers a block for the texts that go to the search text.
void FitTextBlock(srchbufs *pbufs) {
    if (pbufs->pbBlock) return;
    pbufs->pbBlock = static_cast<uint8_t *>(MemAllocUnfilled(CB_TEXT_BLOCK, "search text block"));
    pbufs->aiBlock.reserve(1024);
}

void FreeJob(srchjob *pjob) {
    EndSearchText(*pjob);
    if (pjob->pausHits) MemFree(pjob->pausHits);
    MemFree(pjob->pbPattern);
    FreeSearchExpression(pjob->pexpr);
    if (pjob->ptabMade) MemFree(pjob->ptabMade);
    delete pjob;
}

}   // namespace

int32_t SearchJobRuns(const srchjob *pjob) { return pjob->cRuns; }

bool SearchJobRunsLeft(const srchjob *pjob) {
    return pjob->iNextRun.load(std::memory_order_relaxed) < pjob->cRuns;
}

bool SearchJobTakeRun(srchjob *pjob, srchbufs *pbufs, bool *pfLast) {
    if (pfLast) *pfLast = false;
    int32_t iRun = pjob->iNextRun.fetch_add(1);
    if (iRun >= pjob->cRuns) return false;
    // A run taken once the search has stopped counts as done unread.
    if (!pjob->fStopped.load(std::memory_order_relaxed)) {
        SearchBuffersFit(pbufs, pjob->cbSpanMax);
        if (pjob->ptextIn) {
            SearchTextRun(*pjob, pbufs, pjob->arun[iRun]);
        } else {
            if (pjob->ptextOut) FitTextBlock(pbufs);
            SearchWorker(pjob, pbufs).SearchRun(pjob->arun[iRun]);
        }
    }
    bool fLast = pjob->cRunsDone.fetch_add(1) + 1 == pjob->cRuns;
    if (pfLast) *pfLast = fLast;
    return true;
}

int32_t SearchJobEnd(srchjob *pjob, int32_t *pliFirstFound, srchstats *pstats) {
    CHECK(pjob);
    srchjob &job = *pjob;
    if (pliFirstFound) *pliFirstFound = -1;
    if (pstats) {
        pstats->cbRead = job.cbRead;
        pstats->cReads = job.cReads;
    }
    int32_t lcHits = SEARCH_STOPPED;
    const int16_t iText = EndSearchText(job);
    if (pstats) pstats->iSearchText = iText;
    // Stopped before the end: the marks stay as they were.
    if (!job.fStopped) {
        if (job.fDamage) ReportTextDamage(job.phdinf);
        int32_t liFirstFound = -1;
        srchstats found{};
        lcHits = MarkFoundHeadings(job.phdinf, job.pausHits, &liFirstFound, &found);
        if (pliFirstFound) *pliFirstFound = liFirstFound;
        if (pstats) {
            pstats->lcMatches = found.lcMatches;
            pstats->lcHeadings = found.lcHeadings;
        }
    }
    FreeJob(pjob);
    return lcHits;
}

namespace {

// One search's workers: each takes runs of the job until none is left.
struct srchcall {
    srchjob *pjob;
    srchbufs *abufs;   // one per worker
};

void SearchCallWorker(void *pv, int iWorker) {
    srchcall *pcall = static_cast<srchcall *>(pv);
    while (SearchJobTakeRun(pcall->pjob, &pcall->abufs[iWorker], nullptr)) {
    }
}

}   // namespace

namespace {

// The workers' buffers, kept from one search to the next: allocating a window for each worker
// (zero-filled, and from memory a freed window left) and freeing it again cost a warm search
// of 24 MB of text more than its reading (0.6 of 1.7 ms on eight workers). They stay as large
// as the runs asked for, up to CB_KEPT_WINDOW_MAX; a larger window is freed after its search.
// A search that finds them taken (one on another thread at the same time) has its own.
enum : size_t { CB_KEPT_WINDOW_MAX = 1024 * 1024 };

struct keptbufs {
    srchbufs abufs[SEARCH_MAX_WORKERS] = {};
    std::atomic<bool> fTaken{false};
    ~keptbufs() {
        for (srchbufs &b : abufs) SearchBuffersFree(&b);
    }
};
keptbufs g_kept;

// The buffers of one search: the kept ones when they are free, else its own.
class KeptBuffers {
public:
    KeptBuffers() : fKept_(!g_kept.fTaken.exchange(true)), abufs(fKept_ ? g_kept.abufs : own_) {}
    ~KeptBuffers() {
        for (int i = 0; i < SEARCH_MAX_WORKERS; i++)
            if (!fKept_ || abufs[i].cbWindow > CB_KEPT_WINDOW_MAX) SearchBuffersFree(&abufs[i]);
        if (fKept_) g_kept.fTaken.store(false);
    }
    KeptBuffers(const KeptBuffers &) = delete;
    KeptBuffers &operator=(const KeptBuffers &) = delete;

private:
    bool fKept_;
    srchbufs own_[SEARCH_MAX_WORKERS] = {};

public:
    srchbufs *const abufs;
};

}   // namespace

int32_t SearchDigestWith(FILE *fIn, hdinf *phdinf, const char *pszSearch, int16_t fsMatch,
                         int32_t *pliFirstFound, int16_t cWorkers, const std::atomic<int> *piStop,
                         srchstats *pstats, const char *pszTextPath) {
    CHECK(fIn);
    CHECK(phdinf);
    CHECK(pszSearch);
    CHECK(cWorkers >= 1 && cWorkers <= SEARCH_MAX_WORKERS);
    if (pliFirstFound) *pliFirstFound = -1;
    if (pstats) *pstats = srchstats{};
    if (pszSearch[0] == '\0') return 0;
    if (piStop && piStop->load() != 0) return SEARCH_STOPPED;
    // A search text that fails to read part way (cut short since it was checked) gives no
    // result: the records are then decoded, and the text written anew.
    for (bool fMayRead : {true, false}) {
        srchjob *pjob =
            BeginSearch(fIn, phdinf, pszSearch, fsMatch, cWorkers, piStop, pszTextPath, fMayRead);
        if (!pjob) return SEARCH_BAD_EXPRESSION;
        int16_t cJobWorkers = (int16_t)std::clamp<int32_t>(SearchJobRuns(pjob), 1, cWorkers);
        // Each worker's decode buffers and a window that holds the span of any run and any
        // record, had before the workers start: the reads then allocate nothing while they
        // run.
        KeptBuffers kept;
        srchbufs *abufs = kept.abufs;
        for (int16_t i = 0; i < cJobWorkers; i++) {
            SearchBuffersFit(&abufs[i], pjob->cbSpanMax);
            if (pjob->ptextOut) FitTextBlock(&abufs[i]);
        }
        srchcall call = {pjob, abufs};
        // The calling thread is the first worker; the pool's threads are the others.
        WorkPoolRun(cJobWorkers, SearchCallWorker, &call);
        if (!pjob->fTextUnread || !fMayRead) return SearchJobEnd(pjob, pliFirstFound, pstats);
        FreeJob(pjob);
    }
    return SEARCH_STOPPED;   // not reached: the second pass reads no search text
}

int32_t SearchDigest(FILE *fIn, hdinf *phdinf, const char *pszSearch, int16_t fsMatch,
                     int32_t *pliFirstFound, const std::atomic<int> *piStop, srchstats *pstats,
                     const char *pszTextPath) {
    CHECK(fIn);
    CHECK(phdinf);
    // A small text is searched on the calling thread alone: waking workers would cost more
    // than they give. Below CB_SEARCH_TEXT_MIN its records decode about as fast as their
    // plain text reads.
    struct stat st;
    int fd = fileno(fIn);
    int64_t cbFile = fd >= 0 && fstat(fd, &st) == 0 ? (int64_t)st.st_size : 0;
    int64_t cbText = std::max<int64_t>(cbFile - phdinf->loffTextBase, 0);
    if (cbText < CB_SEARCH_TEXT_MIN) pszTextPath = nullptr;
    return SearchDigestWith(fIn, phdinf, pszSearch, fsMatch, pliFirstFound,
                            SearchWorkersFor(cbText), piStop, pstats, pszTextPath);
}
