// Windows onto a digest file: spans read with pread.
#include "vwrtarea.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "check.h"
#include "memalloc.h"

bool TxWindowOpen(txwindow *pw, int fd, uint32_t cbWindow) {
    CHECK(pw);
    memset(pw, 0, sizeof *pw);
    pw->fd = -1;
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 0) return false;
    pw->fd = fd;
    pw->cbFile = st.st_size;
    pw->cbWindow = cbWindow;
    return true;
}

static void DropWindow(txwindow *pw) {
    pw->pbData = nullptr;
    pw->cbData = 0;
    pw->lStart = 0;
}

static void FreeBuffer(txwindow *pw) {
    if (pw->pbBuffer && !pw->fGivenBuffer) MemFree(pw->pbBuffer);
    pw->pbBuffer = nullptr;
    pw->cbBuffer = 0;
    pw->fGivenBuffer = false;
}

void TxWindowGiveBuffer(txwindow *pw, uint8_t *pb, size_t cb) {
    CHECK(pw && pb);
    DropWindow(pw);
    FreeBuffer(pw);
    pw->pbBuffer = pb;
    pw->cbBuffer = cb;
    pw->fGivenBuffer = true;
}

void TxWindowClose(txwindow *pw) {
    CHECK(pw);
    DropWindow(pw);
    FreeBuffer(pw);
}

bool TxWindowHolds(const txwindow *pw, int64_t lPos, uint32_t cb) {
    return pw->pbData && lPos >= pw->lStart &&
           lPos - pw->lStart + (int64_t)cb <= (int64_t)pw->cbData;
}

// Reads cb bytes at lStart into the buffer, which grows to hold them. False when they cannot
// all be read: an error, or the file is shorter than it was.
static bool ReadSpan(txwindow *pw, int64_t lStart, size_t cb) {
    if (pw->cbBuffer < cb) {
        FreeBuffer(pw);
        CHECK(cb <= UINT32_MAX);
        pw->pbBuffer = static_cast<uint8_t *>(MemAlloc((uint32_t)cb, "text area window"));
        pw->cbBuffer = cb;
    }
    size_t cbDone = 0;
    while (cbDone < cb) {
        ssize_t n =
            pread(pw->fd, pw->pbBuffer + cbDone, cb - cbDone, (off_t)(lStart + (int64_t)cbDone));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        pw->cbRead += (uint64_t)n;
        pw->cReads++;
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
    // The window starts at lPos and takes cbWindow bytes, or the bytes asked for when they
    // reach further, within the file.
    int64_t cbSpan = std::max<int64_t>((int64_t)pw->cbWindow, (int64_t)cb);
    cbSpan = std::min<int64_t>(cbSpan, pw->cbFile - lPos);
    if (cbSpan == 0) {
        // Nothing asked for at the end of the file: an empty window there.
        static const uint8_t bNone = 0;
        return &bNone;
    }
    if (!ReadSpan(pw, lPos, (size_t)cbSpan)) {
        DropWindow(pw);
        return nullptr;
    }
    return pw->pbData;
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
