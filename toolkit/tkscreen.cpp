// The screen buffer and the output operations.
#include "tkscreen.h"

#include <cstring>

namespace {

// The screen while no instance runs: writes before RHPinit or after RHPterm land here.
TkCell aIdleCells[RSZ_ROWS_DEFAULT * RSZ_COLS_DEFAULT];
int16_t xPos = 0, yPos = 0;
uint8_t bAttr = 0x17;
bool fCursor = false;
int16_t xCursor = 0, yCursor = 0;
bool fMono = false;
uint32_t cBeeps = 0;

// The built-in colour set for a colour display: colour number -> attribute.
const uint8_t abColorSet[211] = {
    0x17, 0x70, 0x47, 0x0F, 0x7E, 0x1F, 0x6E, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x89,
    0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
    0x0B, 0x0C, 0x0D, 0x0E, 0x10, 0x12, 0x13, 0x14, 0x15, 0x16, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x20,
    0x21, 0x24, 0x25, 0x26, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0xA0, 0xA1, 0xA2, 0xA3,
    0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAC, 0xAD, 0x30, 0x31, 0x34, 0x35, 0x36, 0x38, 0x39, 0x3A,
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBC,
    0xBD, 0x40, 0x41, 0x42, 0x43, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0xC0, 0xC1, 0xC2, 0xC3,
    0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCE, 0xCF, 0x50, 0x51, 0x52, 0x53, 0x57, 0x58,
    0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0xD0, 0xD1, 0xD2, 0xD4, 0xD5, 0xD6, 0xD8, 0xD9, 0xDA,
    0xDB, 0xDE, 0xDF, 0x60, 0x61, 0x62, 0x63, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F, 0xE0,
    0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEC, 0xED, 0x71, 0x74, 0x75, 0x76, 0x78,
    0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7F, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9,
    0xFA, 0xFC, 0xFD,
};

// The monochrome set: normal, reverse, bright, underline, bright underline, bright reverse,
// and the blinking (on terminals: bright-background) reverse.
const uint8_t abMonoSet[7] = {0x07, 0x70, 0x0F, 0x01, 0x09, 0x7F, 0xF0};

// Scroll-bar characters: arrows, track and thumb.
const uint8_t chUp = 0x1E, chDown = 0x1F, chLeft = 0x11, chRight = 0x10;
const uint8_t chTrack = 0xB1, chThumb = 0xDB, chCorner = 0x20;

}   // namespace

TkScreen TkCells() {
    RHPS *prhps = TkInstance();
    if (prhps && prhps->pCells) return TkScreen{prhps->pCells, prhps->cCols, prhps->cRows};
    return TkScreen{aIdleCells, RSZ_COLS_DEFAULT, RSZ_ROWS_DEFAULT};
}

void TkScreenReset() {
    TkScreen screen = TkCells();
    for (size_t i = 0; i < (size_t)screen.cCols * (size_t)screen.cRows; i++)
        screen.pCells[i] = TkCell{' ', 0x07};
    xPos = yPos = 0;
    bAttr = RHPcolorattr(0);
    fCursor = false;
    xCursor = yCursor = 0;
}

void TkPutCell(int x, int y, uint8_t ch, uint8_t attr) {
    TkScreen screen = TkCells();
    if (!screen.Holds(x, y)) return;
    screen.At(x, y) = TkCell{ch, attr};
}

void TkFillRect(int x, int y, int w, int h, uint8_t ch, uint8_t attr) {
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) TkPutCell(x + c, y + r, ch, attr);
}

uint8_t RHPcolorattr(uint16_t usColor) {
    if (fMono) return usColor < sizeof abMonoSet ? abMonoSet[usColor] : abMonoSet[0];
    return usColor < sizeof abColorSet ? abColorSet[usColor] : abColorSet[0];
}

void RHPsetmonochrome(int16_t f) { fMono = f != 0; }
int16_t RHPgetmonochrome() { return fMono ? 1 : 0; }

uint8_t RHPreadcell(int16_t x, int16_t y, uint8_t *pbAttr) {
    TkScreen screen = TkCells();
    if (!screen.Holds(x, y)) {
        if (pbAttr) *pbAttr = 0;
        return 0;
    }
    if (pbAttr) *pbAttr = screen.At(x, y).attr;
    return screen.At(x, y).ch;
}

void RHPscreensize(HRHP, int16_t *pcCols, int16_t *pcRows) {
    TkScreen screen = TkCells();
    if (pcCols) *pcCols = screen.cCols;
    if (pcRows) *pcRows = screen.cRows;
}

void RHPsetpos(HRHP, int16_t x, int16_t y) {
    xPos = x;
    yPos = y;
}

void RHPsetcolor(HRHP, uint16_t usColor) { bAttr = RHPcolorattr(usColor); }

// Writing moves the position right; what falls outside the screen is not shown (no wrap).
void RHPwrite(HRHP, const char *pch, int16_t cch) {
    if (!pch) return;
    for (int16_t i = 0; i < cch; i++) TkPutCell(xPos++, yPos, (uint8_t)pch[i], bAttr);
}

void RHPwritech(HRHP, char ch) { TkPutCell(xPos++, yPos, (uint8_t)ch, bAttr); }

void RHPwriterep(HRHP, char ch, int16_t n) {
    for (int16_t i = 0; i < n; i++) TkPutCell(xPos++, yPos, (uint8_t)ch, bAttr);
}

void RHPscrollbar(HRHP, int16_t x, int16_t y, int16_t fVertical, int16_t cBefore, int16_t cThumb,
                  int16_t cAfter, int16_t fCorner, uint16_t usColor) {
    uint8_t attr = RHPcolorattr(usColor);
    int dx = fVertical ? 0 : 1, dy = fVertical ? 1 : 0;
    int i = 0;
    auto put = [&](uint8_t ch) {
        TkPutCell(x + dx * i, y + dy * i, ch, attr);
        i++;
    };
    put(fVertical ? chUp : chLeft);
    for (int16_t k = 0; k < cBefore; k++) put(chTrack);
    for (int16_t k = 0; k < cThumb; k++) put(chThumb);
    for (int16_t k = 0; k < cAfter; k++) put(chTrack);
    put(fVertical ? chDown : chRight);
    if (fCorner && !fVertical) put(chCorner);
}

// Drawing goes into the screen buffer alone. The terminal is written once per event: when the
// toolkit next waits for one (RHPgetkey, RHPpollkey), or at RHPflush, so that the blanking and
// redrawing a change takes never reach the terminal, only the cells that differ at the end.
void RHPupdate(HRHP) {}

void RHPflush(HRHP) {
    if (!TkInstance()) return;
    TkBackendInUse()->Show(TkCells(), fCursor, xCursor, yCursor);
}

void RHPhidecursor(HRHP) { fCursor = false; }

void RHPshowcursor(HRHP, int16_t x, int16_t y) {
    fCursor = true;
    xCursor = x;
    yCursor = y;
}

int16_t RHPcursor(int16_t *px, int16_t *py) {
    if (px) *px = xCursor;
    if (py) *py = yCursor;
    return fCursor ? 1 : 0;
}

void RHPclearmsg(HRHP) {}           // the toolkit shows no transient messages
void RHPfieldhelp(HRHP, P_FCB) {}   // fields carry no help text

void RHPsound(HRHP, int16_t iSound) {
    if (iSound != TKSOUND_ERROR) return;   // the error beep is the one sound
    cBeeps++;
    if (TkInstance()) TkBackendInUse()->Beep();
}

uint32_t RHPbeepcount() { return cBeeps; }
