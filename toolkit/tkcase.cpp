// The case table.
#include "tkcase.h"

namespace {

// Lower-case and upper-case members of the national pairs of code page 437.
struct Pair {
    unsigned char chLower, chUpper;
};
const Pair aPairs[] = {
    {0x84, 0x8E},   // a umlaut
    {0x82, 0x90},   // e acute
    {0x94, 0x99},   // o umlaut
    {0x81, 0x9A},   // u umlaut
    {0x86, 0x8F},   // a ring
    {0x91, 0x92},   // ae
    {0x87, 0x80},   // c cedilla
    {0xA4, 0xA5},   // n tilde
};

}   // namespace

int RHPisupper(unsigned char ch) {
    if (ch >= 'A' && ch <= 'Z') return 1;
    for (const Pair &p : aPairs)
        if (p.chUpper == ch) return 1;
    return 0;
}

unsigned char RHPtoupper(unsigned char ch) {
    if (ch >= 'a' && ch <= 'z') return (unsigned char)(ch - 'a' + 'A');
    for (const Pair &p : aPairs)
        if (p.chLower == ch) return p.chUpper;
    return ch;
}
