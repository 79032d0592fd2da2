// Windows onto a digest file, for readers that go through many text records in file order
// (the search): the bytes of a span of the file are mapped, or read with one pread where
// mapping fails, and the window moves on by dropping the old span (its pages no longer count
// to the process) and taking the next. A pointer into a window stays valid until the window
// moves or is closed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "VWRHEADR.h"

enum : uint16_t { TXWIN_MAP = 0, TXWIN_READ = 1 };   // how a window takes its bytes

struct txwindow {
    int fd;
    int64_t cbFile;
    uint32_t cbWindow;       // the bytes a window takes at least, where the file has them
    uint16_t usMode;         // TXWIN_MAP until a mapping fails, then TXWIN_READ
    const uint8_t *pbData;   // the window's bytes: file positions lStart to lStart + cbData
    int64_t lStart;
    size_t cbData;
    void *pvMap;             // the mapping, or null
    size_t cbMap;
    uint8_t *pbBuffer;       // the read buffer (TXWIN_READ), kept for the next window
    size_t cbBuffer;
};

// Opens a window on the file fd, which is not closed by the window. cbWindow is rounded up to
// the page size. False when the size of the file cannot be told.
bool TxWindowOpen(txwindow *pw, int fd, uint32_t cbWindow, uint16_t usMode);
// The cb bytes at file position lPos, or null when they are not all in the file or cannot be
// read. The window moves when they are not in it.
const uint8_t *TxWindowBytes(txwindow *pw, int64_t lPos, uint32_t cb);
// Whether the cb bytes at lPos are in the window now (so that taking them keeps the window).
bool TxWindowHolds(const txwindow *pw, int64_t lPos, uint32_t cb);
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
