// Text from outside made safe to quote in a message.
#include "msgescape.h"

#include <cstdint>
#include <cstdio>

#include "cp437.h"

bool IsControlChar(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }

static void AppendByteEscape(std::string &str, uint8_t b) {
    if (b == 0x1B) {
        str += "\\e";
        return;
    }
    char sz[8];
    // One byte gives exactly four characters, so 0x07 becomes \x07 and 0x7F becomes \x7F; with the
    // terminator that fits in sz.
    snprintf(sz, sizeof sz, "\\x%02X", b);
    str += sz;
}

std::string EscapeForMessage(const std::string &strText) {
    std::string str;
    // A starting size, not a bound: escapes make the text longer, ESC growing from one byte to two
    // and 0x07 to four.
    str.reserve(strText.size());
    size_t i = 0;
    while (i < strText.size()) {
        const uint8_t b = (uint8_t)strText[i];
        if (b < 0x80) {
            if (IsControlChar(b))
                AppendByteEscape(str, b);
            else
                str += (char)b;
            i++;
            continue;
        }
        size_t cb = 0;
        bool fMalformed = false;
        const char32_t ch = Utf8Decode(strText.data() + i, strText.size() - i, &cb, &fMalformed);
        // A length of zero would leave i where it is and the loop would never end, so at least one
        // byte is consumed.
        if (cb == 0) cb = 1;
        if (fMalformed) {
            // Byte by byte: only those a terminal could read as C1 are escaped.
            for (size_t k = i; k < i + cb; k++) {
                const uint8_t bk = (uint8_t)strText[k];
                // In a malformed run 0x9B comes out as \x9B, while 0xE9 is copied unchanged.
                if (bk >= 0x80 && bk < 0xA0)
                    AppendByteEscape(str, bk);
                else
                    str += (char)bk;
            }
        } else if (IsControlChar(ch)) {
            char sz[12];
            snprintf(sz, sizeof sz, "U+%04X", (unsigned)ch);
            str += sz;
        } else {
            str.append(strText, i, cb);
        }
        i += cb;
    }
    return str;
}
