// Windows onto a digest file: mapped spans, or spans read with pread.
#include "vwrtarea.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "check.h"
#include "memalloc.h"

static size_t PageSize() {
    long l = sysconf(_SC_PAGESIZE);
    return l > 0 ? (size_t)l : 4096;
}

bool TxWindowOpen(txwindow *pw, int fd, uint32_t cbWindow, uint16_t usMode) {
    CHECK(pw);
    CHECK(usMode == TXWIN_MAP || usMode == TXWIN_READ);
    memset(pw, 0, sizeof *pw);
    pw->fd = -1;
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 0) return false;
    size_t cbPage = PageSize();
    size_t cb = ((size_t)(cbWindow ? cbWindow : 1) + cbPage - 1) / cbPage * cbPage;
    pw->fd = fd;
    pw->cbFile = st.st_size;
    pw->cbWindow = cb > UINT32_MAX ? UINT32_MAX : (uint32_t)cb;
    pw->usMode = usMode;
    return true;
}

static void DropWindow(txwindow *pw) {
    if (pw->pvMap) CHECK(munmap(pw->pvMap, pw->cbMap) == 0);
    pw->pvMap = nullptr;
    pw->cbMap = 0;
    pw->pbData = nullptr;
    pw->cbData = 0;
    pw->lStart = 0;
}

void TxWindowClose(txwindow *pw) {
    CHECK(pw);
    DropWindow(pw);
    if (pw->pbBuffer) MemFree(pw->pbBuffer);
    pw->pbBuffer = nullptr;
    pw->cbBuffer = 0;
}

bool TxWindowHolds(const txwindow *pw, int64_t lPos, uint32_t cb) {
    return pw->pbData && lPos >= pw->lStart && lPos - pw->lStart + (int64_t)cb <= (int64_t)pw->cbData;
}

// Reads cb bytes at lStart into the buffer, which grows to hold them.
static bool ReadSpan(txwindow *pw, int64_t lStart, size_t cb) {
    if (pw->cbBuffer < cb) {
        if (pw->pbBuffer) MemFree(pw->pbBuffer);
        CHECK(cb <= UINT32_MAX);
        pw->pbBuffer = static_cast<uint8_t *>(MemAlloc((uint32_t)cb, "text area window"));
        pw->cbBuffer = cb;
    }
    size_t cbDone = 0;
    while (cbDone < cb) {
        ssize_t n = pread(pw->fd, pw->pbBuffer + cbDone, cb - cbDone, (off_t)(lStart + (int64_t)cbDone));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;   // an error, or the file is shorter than it was
        cbDone += (size_t)n;
    }
    pw->pbData = pw->pbBuffer;
    pw->lStart = lStart;
    pw->cbData = cb;
    return true;
}

const uint8_t *TxWindowBytes(txwindow *pw, int64_t lPos, uint32_t cb) {
    CHECK(pw);
    if (lPos < 0 || lPos > pw->cbFile || (int64_t)cb > pw->cbFile - lPos) return nullptr;
    if (TxWindowHolds(pw, lPos, cb)) return pw->pbData + (lPos - pw->lStart);
    DropWindow(pw);
    if (pw->fd < 0) return nullptr;
    // The window starts at the page that holds lPos and takes cbWindow bytes, or the bytes
    // asked for when they reach further, within the file.
    int64_t lStart = lPos / (int64_t)PageSize() * (int64_t)PageSize();
    int64_t cbSpan = std::max<int64_t>((int64_t)pw->cbWindow, lPos + cb - lStart);
    cbSpan = std::min<int64_t>(cbSpan, pw->cbFile - lStart);
    if (cbSpan == 0) {
        // Nothing asked for at the end of the file: an empty window there.
        static const uint8_t bNone = 0;
        return &bNone;
    }
    if (pw->usMode == TXWIN_MAP) {
        // The pages are taken in at once: the reader goes through the window from its start.
        void *pv = mmap(nullptr, (size_t)cbSpan, PROT_READ, MAP_PRIVATE | MAP_POPULATE, pw->fd,
                        (off_t)lStart);
        if (pv != MAP_FAILED) {
            pw->pvMap = pv;
            pw->cbMap = (size_t)cbSpan;
            pw->pbData = static_cast<const uint8_t *>(pv);
            pw->lStart = lStart;
            pw->cbData = (size_t)cbSpan;
            return pw->pbData + (lPos - lStart);
        }
        pw->usMode = TXWIN_READ;
    }
    if (!ReadSpan(pw, lStart, (size_t)cbSpan)) {
        DropWindow(pw);
        return nullptr;
    }
    return pw->pbData + (lPos - lStart);
}

bool TxWindowRecord(txwindow *pw, const hdinf *phdinf, int32_t loffRecord, txrecord *prec) {
    CHECK(pw && phdinf && prec);
    if (loffRecord < 0) return false;
    int64_t lPos = (int64_t)phdinf->loffTextBase + loffRecord;
    const uint8_t *pb = TxWindowBytes(pw, lPos, 4);
    if (!pb) return false;
    prec->cbCoded = (uint16_t)(pb[0] | pb[1] << 8);
    prec->cbText = (uint16_t)(pb[2] | pb[3] << 8);
    prec->pbCoded = TxWindowBytes(pw, lPos + 4, prec->cbCoded);
    return prec->pbCoded != nullptr;
}
