// Code page 437 and UTF-8.
#include "cp437.h"

#include <array>

namespace tvdc {
namespace {

// Converts between code page 437 bytes and Unicode through the shared table, with a short alias
// list that serves just the direction towards bytes.
struct Alias {
    char32_t ch;
    uint8_t byte;
};
const Alias kAliases[] = {
    {0x03B2, 0xE1}, {0x2126, 0xEA}, {0x2205, 0xED}, {0x03D5, 0xED}, {0x2208, 0xEE},
};

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) { return Cp437Unicode(byte); }

int UnicodeToCp437(char32_t ch) {
    if (ch < 0x80) return static_cast<int>(ch);
    // Characters below 0x80 have returned above, so what can match here is a control picture or a
    // byte from 0x80 up.
    for (int b = 0x01; b < 0x100; ++b)
        if ((b < 0x20 || b >= 0x7F) && Cp437Unicode((uint8_t)b) == ch) return b;
    for (const Alias &a : kAliases)
        if (a.ch == ch) return a.byte;
    return -1;
}

std::string Cp437ToDisplayUtf8(const std::string &bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        // Byte 0x00 becomes a blank so that no NUL gets into the output.
        AppendUtf8(out, b == 0xFF || b == 0x00 ? U' ' : Cp437Unicode((uint8_t)b));
    }
    return out;
}

}  // namespace tvdc
