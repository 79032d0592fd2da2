// Code page 437 and UTF-8: the digest stores every text as code page 437 bytes, sources and
// plain-text output are UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "../../common/cp437.h"

namespace tvdc {

// The Unicode character of a code page 437 byte, with the control bytes 0x01 to 0x1F and 0x7F
// as the pictures the screen shows for them. 0x00 gives U+0000, 0xFF the no-break space.
char32_t Cp437ToUnicode(uint8_t byte);
// The byte of a Unicode character, or -1 when code page 437 has none. Plain ASCII characters,
// the pictures of the control bytes, and a few look-alikes (U+03B2 for 0xE1, U+2126 for 0xEA,
// U+2205 and U+03D5 for 0xED, U+2208 for 0xEE) are accepted.
int UnicodeToCp437(char32_t ch);

// Appends the UTF-8 form of ch. (UTF-8 is decoded with Utf8Decode of the common library.)
inline void AppendUtf8(std::string &out, char32_t ch) { Utf8Append(out, ch); }

// A code page 437 text as UTF-8, each byte as the screen shows it (control bytes as their
// pictures, 0xFF as a blank).
std::string Cp437ToDisplayUtf8(const std::string &bytes);

}  // namespace tvdc
