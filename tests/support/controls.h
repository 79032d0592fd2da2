// Checking that a message holds no control character raw: what a terminal would act on if
// the message were shown on it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace testsupport {

// The first control byte or character of str other than the line feed that ends a message
// line, described with its offset ("0x1B at 12", "U+009B at 30"); empty when there is none. A
// C0 byte or DEL, a C1 character in UTF-8 (0xC2 0x80 to 0xC2 0x9F) and a byte 0x80 to 0x9F
// outside a UTF-8 sequence (a C1 control to a terminal of 8-bit characters) count.
inline std::string FirstRawControl(const std::string &str) {
    char sz[40];
    size_t i = 0;
    while (i < str.size()) {
        const auto b = static_cast<uint8_t>(str[i]);
        size_t n = 0;   // the length its lead byte announces; 0: not a lead byte
        if (b < 0x80)
            n = 1;
        else if (b >= 0xC0 && b < 0xE0)
            n = 2;
        else if (b >= 0xE0 && b < 0xF0)
            n = 3;
        else if (b >= 0xF0 && b < 0xF8)
            n = 4;
        bool whole = n > 0 && i + n <= str.size();
        for (size_t k = 1; whole && k < n; k++)
            whole = (static_cast<uint8_t>(str[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            if (b >= 0x80 && b < 0xA0) {
                std::snprintf(sz, sizeof sz, "0x%02X at %zu", b, i);
                return sz;
            }
            i++;
            continue;
        }
        if ((b < 0x20 && b != '\n') || b == 0x7F) {
            std::snprintf(sz, sizeof sz, "0x%02X at %zu", b, i);
            return sz;
        }
        if (b == 0xC2 && static_cast<uint8_t>(str[i + 1]) < 0xA0) {
            std::snprintf(sz, sizeof sz, "U+%04X at %zu", static_cast<uint8_t>(str[i + 1]), i);
            return sz;
        }
        i += n;
    }
    return "";
}

}   // namespace testsupport
