// Mouse reports as terminals send them: the SGR form (ESC [ < button ; column ; row, then M
// for a press or m for a release), whose numbers have no limit, and the older X10 form
// (ESC [ M and three bytes, each a number plus 32), which cannot name a column or row past
// 223. A terminal asked for SGR reports that does not know them goes on sending X10 ones, so
// both are read.
#pragma once

#include <string>

struct TkMouseReport {
    enum Kind {
        PRESS,     // a button went down
        RELEASE,   // a button went up (iButton -1: an X10 release, which names none)
        DRAG,      // the pointer moved with a button held
        WHEEL_UP,
        WHEEL_DOWN,
        OTHER,   // anything else (movement without a button, a sideways wheel, buttons
                 // past the fifth): no event
    };
    Kind kind = OTHER;
    int iButton = -1;     // 0 left, 1 middle, 2 right
    int x = -1, y = -1;   // the cell, from 0; -1 where the report names none on the screen
};

// The report in str, from its ESC [ M or ESC [ < to its end; false when str is not exactly
// one whole report of either form.
bool TkDecodeMouseReport(const std::string &str, TkMouseReport *pr);
