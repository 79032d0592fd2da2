// A small program on the panel toolkit for the terminal tests: it draws a framed box and
// writes every key code it reads, with the mouse position for mouse events, one per line,
// and the screen size with the number of resize keys it has read. Alt+X ends it with exit
// code 0; the key 'c' makes an internal check fail (exit code 3).
#include <cstdio>
#include <cstring>

#include "toolkit.h"

static FCB fBox = {"KEYBOX", 1, 1,       78, 23, 0, FK_BOX,  1, "[ KEYS ]",
                   nullptr,  0, nullptr, 0,  0,  0, nullptr, 0, nullptr};
static FCB fHelp = {"KEYHELP", 1, 1,       78, 1, 1, FK_OUTPUT, 1, "Alt+X ends, c fails a check",
                    nullptr,   0, nullptr, 0,  0, 0, nullptr,   0, nullptr};
static FCB *apfcb[] = {&fBox, &fHelp};
static PCB pcbKeys = {"KEYS", apfcb, 2};

int main() {
    HRHP hRHP = RHPinit(RHPOPT_CELLMAP, nullptr);
    CHECK(papd(&pcbKeys, DEFAULT, LDOBOTH | LNOLEV) == 0);
    // A colour sample: colour 5 is bright white on blue; then the code page 437 arrows.
    RHPsetpos(hRHP, 2, 23);
    RHPsetcolor(hRHP, 5);
    RHPwrite(hRHP, "sample\x1E\x1F\x10\x11", 10);
    int cKeys = 0, cResizes = 0;
    // The size as the toolkit gives it, and how many resize keys have come.
    auto showSize = [&]() {
        int16_t cCols = 0, cRows = 0;
        RHPscreensize(hRHP, &cCols, &cRows);
        char sz[40];
        snprintf(sz, sizeof sz, "size=%dx%d resizes=%-4d", cCols, cRows, cResizes);
        RHPsetpos(hRHP, 2, 2);
        RHPsetcolor(hRHP, 1);
        RHPwrite(hRHP, sz, (int16_t)strlen(sz));
    };
    showSize();
    for (;;) {
        uint16_t usKey = RHPgetkey(hRHP);
        if (usKey == RK_CHAR('c')) CHECK(usKey == 0);
        char sz[80];
        int16_t x, y;
        RHPmousepos(hRHP, &x, &y);
        bool fMouse = (usKey >= RK_MOUSE_REPEAT && usKey <= RK_MOUSE_RELEASE) ||
                      usKey == RK_WHEEL_UP || usKey == RK_WHEEL_DOWN;
        int cch = fMouse ? snprintf(sz, sizeof sz, "key=%u x=%d y=%d", usKey, x, y)
                         : snprintf(sz, sizeof sz, "key=%u", usKey);
        snprintf(sz + cch, sizeof sz - cch, "%*s", 30 - cch, "");
        RHPsetpos(hRHP, 2, (int16_t)(3 + cKeys % 20));
        RHPsetcolor(hRHP, 1);
        RHPwrite(hRHP, sz, (int16_t)strlen(sz));
        RHPsetpos(hRHP, 40, 3);
        snprintf(sz, sizeof sz, "last=%-6u count=%-5d", usKey, cKeys + 1);
        RHPwrite(hRHP, sz, (int16_t)strlen(sz));
        cKeys++;
        if (usKey == RK_RESIZE) cResizes++;
        showSize();
        if (usKey == RK_ALT_X) break;
    }
    RHPterm(hRHP);
    return 0;
}
