// Code page 437 and UTF-8.
#include "cp437.h"

#include <array>

#include "cp437.h"

namespace tvdc {
namespace {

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
    for (int b = 0x01; b < 0x100; ++b)
        if ((b < 0x20 || b >= 0x7F) && Cp437Unicode((uint8_t)b) == ch) return b;
    for (const Alias &a : kAliases)
        if (a.ch == ch) return a.byte;
    return -1;
}

bool DecodeUtf8(const std::string &s, size_t &pos, char32_t &ch) {
    const auto lead = static_cast<uint8_t>(s[pos]);
    int extra;
    char32_t min;
    if (lead < 0x80) {
        ch = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, min = 0x80, ch = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, min = 0x800, ch = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, min = 0x10000, ch = lead & 0x07;
    } else {
        ++pos;
        return false;
    }
    if (pos + extra >= s.size()) {
        ++pos;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<uint8_t>(s[pos + k]);
        if ((c & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        ch = (ch << 6) | (c & 0x3F);
    }
    if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
        ++pos;
        return false;
    }
    pos += extra + 1;
    return true;
}

std::string Cp437ToDisplayUtf8(const std::string &bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        AppendUtf8(out, b == 0xFF || b == 0x00 ? U' ' : Cp437Unicode((uint8_t)b));
    }
    return out;
}

}  // namespace tvdc
