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

// Decodes the UTF-8 character that begins the cb bytes at pch (cb at least 1) and stores in
// *pcbUsed how many bytes it takes. A malformed sequence (a byte that cannot begin a
// character, a lead byte without all its continuation bytes, an overlong form, a surrogate, a
// value above U+10FFFF) gives U+FFFD and sets *pfMalformed (which may be null); it takes the
// lead byte and the continuation bytes that follow it, at most as many as the lead byte
// announces. The source reader of the compiler reports such a sequence as an error; the key
// script reader takes the U+FFFD.
char32_t Utf8Decode(const char *pch, size_t cb, size_t *pcbUsed, bool *pfMalformed);

// The code page 437 byte whose glyph is ch (U+263A gives 0x01, U+00E9 0x82, U+00A0 0xFF), or
// -1 when the code page has no such glyph. A character below U+0080 is its own byte.
int Cp437GlyphByte(char32_t ch);
// The byte a character of a digest source stands for: its glyph's byte as Cp437GlyphByte has
// it, or, for a few characters typed in place of a glyph of the code page (U+03B2 for 0xE1,
// U+2126 for 0xEA, U+2205 and U+03D5 for 0xED, U+2208 for 0xEE), that glyph's byte; -1 when
// the code page has neither.
int Cp437SourceByte(char32_t ch);
// The code page 437 byte that shows ch: its glyph where the code page has one, except that a
// no-break space gives a blank; otherwise a look-alike (curly quotes give straight ones, the
// dashes and the minus sign '-'), otherwise the base letter of an accented Latin letter
// outside the code page (U+0159 gives 'r'), otherwise '?'. U+0000 gives '?'.
uint8_t Cp437FromUnicode(char32_t ch);
// A UTF-8 text in code page 437, character by character as Cp437FromUnicode has them; a
// malformed sequence gives one '?'.
std::string Utf8ToCp437(const std::string &strUtf8);
// A code page 437 text as UTF-8, each byte as the screen shows it (control bytes as their
// pictures, 0x00 and 0xFF as a blank).
std::string Cp437ToDisplayUtf8(const std::string &bytes);
