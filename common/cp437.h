// Code page 437, in which digests store their texts, and UTF-8, in which terminals, sources and
// screen files speak.
#pragma once

#include <cstdint>
#include <string>

// The Unicode character of a code page 437 byte, with the control bytes 0x01 to 0x1F and 0x7F
// as their pictures. 0x00 gives U+0000, 0xFF the no-break space.
char32_t Cp437Unicode(uint8_t byte);
// Appends the UTF-8 form of ch.
void Utf8Append(std::string &out, char32_t ch);
