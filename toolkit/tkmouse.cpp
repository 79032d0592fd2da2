// Mouse reports as terminals send them.
#include "tkmouse.h"

namespace {

// The largest number kept from an SGR report: far beyond any screen, and no overflow.
const int N_SGR_MAX = 1000000;

// The meaning of a button code, the same in both forms: the low two bits name the button
// (3: none, which X10 uses for a release), 4, 8 and 16 are Shift, Alt and Ctrl, 32 movement,
// 64 the wheel (its buttons 4 to 7), 128 the buttons past the seventh.
void Classify(int iCode, bool fRelease, TkMouseReport *pr) {
    int iLow = iCode & 3;
    pr->kind = TkMouseReport::OTHER;
    pr->iButton = -1;
    if (iCode & 128) return;
    if (iCode & 64) {
        if (fRelease || (iCode & 32) || iLow > 1) return;   // a wheel has no release; sideways
        pr->kind = iLow == 0 ? TkMouseReport::WHEEL_UP : TkMouseReport::WHEEL_DOWN;
        return;
    }
    if (iCode & 32) {
        if (iLow == 3 || fRelease) return;   // movement with no button held
        pr->kind = TkMouseReport::DRAG;
        pr->iButton = iLow;
        return;
    }
    if (iLow == 3) {   // X10: some button went up
        pr->kind = TkMouseReport::RELEASE;
        return;
    }
    pr->kind = fRelease ? TkMouseReport::RELEASE : TkMouseReport::PRESS;
    pr->iButton = iLow;
}

}   // namespace

bool TkDecodeMouseReport(const std::string &str, TkMouseReport *pr) {
    *pr = TkMouseReport{};
    if (str.size() < 3 || str.compare(0, 2, "\033[") != 0) return false;
    if (str[2] == 'M') {
        if (str.size() != 6) return false;
        int iCode = (unsigned char)str[3] - 32;
        if (iCode < 0) return false;
        // A position byte below 33 names no cell: terminals send such bytes for a column or
        // row past the form's range.
        int x = (unsigned char)str[4] - 33, y = (unsigned char)str[5] - 33;
        Classify(iCode, false, pr);
        pr->x = x < 0 ? -1 : x;
        pr->y = y < 0 ? -1 : y;
        return true;
    }
    if (str[2] != '<') return false;
    int an[3] = {0, 0, 0};
    int iField = 0;
    bool fDigits = false;
    size_t i = 3;
    for (; i < str.size(); i++) {
        char ch = str[i];
        if (ch >= '0' && ch <= '9') {
            an[iField] = an[iField] * 10 + (ch - '0');
            if (an[iField] > N_SGR_MAX) an[iField] = N_SGR_MAX;
            fDigits = true;
        } else if (ch == ';' && fDigits && iField < 2) {
            iField++;
            fDigits = false;
        } else {
            break;
        }
    }
    if (iField != 2 || !fDigits || i + 1 != str.size() || (str[i] != 'M' && str[i] != 'm'))
        return false;
    Classify(an[0] > 255 ? 128 : an[0], str[i] == 'm', pr);   // past 255: no button known
    pr->x = an[1] >= 1 ? an[1] - 1 : -1;
    pr->y = an[2] >= 1 ? an[2] - 1 : -1;
    return true;
}
