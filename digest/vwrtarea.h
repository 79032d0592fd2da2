// Windows onto a digest file, for readers that go through many text records in file order
// (the search): the bytes of a span of the file are read with one pread into the window's
// buffer, and the window moves on by reading the next span. The bytes are a copy, so a file
// that shrinks or changes meanwhile cannot take them away: what can no longer be read is
// missing, as a damaged record is. A pointer into a window stays valid until the window moves
// or is closed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "VWRHEADR.h"

struct txwindow {
    int fd;
    int64_t cbFile;
    uint32_t cbWindow;       // the bytes a window takes at least, where the file has them
    const uint8_t *pbData;   // the window's bytes: file positions lStart to lStart + cbData
    int64_t lStart;
    size_t cbData;
    uint8_t *pbBuffer;   // the read buffer, kept for the next window
    size_t cbBuffer;
    bool fGivenBuffer;   // the buffer is the caller's (TxWindowGiveBuffer)
    uint64_t cbRead;     // the bytes read since the window was opened
    uint32_t cReads;     // and the reads that took them
};

// Opens a window on the file fd, which is not closed by the window; the size of the file is
// taken now, and nothing past it is read. False when the size of the file cannot be told.
bool TxWindowOpen(txwindow *pw, int fd, uint32_t cbWindow);
// The cb bytes at file position lPos, or null when they are not all in the file or cannot be
// read (the file is shorter now than it was at the opening, say). The window moves to start
// at lPos when they are not in it.
const uint8_t *TxWindowBytes(txwindow *pw, int64_t lPos, uint32_t cb);
// Whether the cb bytes at lPos are in the window now (so that taking them keeps the window).
bool TxWindowHolds(const txwindow *pw, int64_t lPos, uint32_t cb);
// Gives the window a buffer of cb bytes to read into (the caller's: the window does not free
// it), so that moving the window allocates nothing. A span larger than the buffer still gets
// a buffer of the window's own.
void TxWindowGiveBuffer(txwindow *pw, uint8_t *pb, size_t cb);
// Drops the window's bytes and its buffer.
void TxWindowClose(txwindow *pw);

// A text record as it lies in a window: its coded bytes and the length of its text.
struct txrecord {
    const uint8_t *pbCoded;
    uint16_t cbCoded;
    uint16_t cbText;
};
// The text record at text-area position loffRecord of phdinf. False when it is not all in the
// file (a negative position included): the record is damaged.
bool TxWindowRecord(txwindow *pw, const hdinf *phdinf, int32_t loffRecord, txrecord *prec);
