// Code page 437 glyphs: each of the 256 bytes as a Unicode character (control bytes as their
// pictures, so that no byte ever reaches a terminal raw), as UTF-8, as a plain ASCII stand-in,
// and back from Unicode to the byte.
#pragma once

#include <cstdint>
#include <string>

// The Unicode character shown for a CP437 byte.
char32_t TkGlyphUnicode(uint8_t ch);
// The UTF-8 form of that character, into pszOut (at least 5 bytes); returns its length.
int TkGlyphUtf8(uint8_t ch, char *pszOut);
// A printable ASCII character standing in for the byte where the terminal cannot show UTF-8.
char TkGlyphAscii(uint8_t ch);
// The CP437 byte of a Unicode character; -1 when code page 437 has none.
int TkGlyphFromUnicode(char32_t wc);
// Appends the UTF-8 form of wc to str.
void TkUtf8Append(std::string &str, char32_t wc);
