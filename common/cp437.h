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
// Whether ch is a combining diacritical mark (U+0300 to U+036F), which writes an accent over
// the character before it.
bool IsCombiningMark(char32_t ch);
// The code page 437 byte of the letter that base followed by the combining mark makes, where
// the code page has it (e + U+0301 gives 0x82, the byte of é), or -1.
int Cp437ComposedByte(char32_t base, char32_t mark);
// The bytes that a base character and a combining mark at the start of the cb bytes at pch
// take when the code page has the letter they make (its byte in *pbByte), or 0.
size_t Cp437ComposedPairAt(const char *pch, size_t cb, uint8_t *pbByte);
// What stands for ch where the code page cannot show it as it is, appended to *pstrOut: from
// the table of the usual stand-ins ("=>" for U+21D2, "->" for U+2192, "(C)" for U+00A9,
// "..." for U+2026, "EUR" for U+20AC, 0xF9 for the bullet U+2022 ...), a look-alike (curly
// quotes give straight ones, dashes '-', the narrow spaces a blank), the base letter of an
// accented Latin letter (U+0159 gives 'r', U+017F long s 's'), the code page's letter or the
// Latin letter for a Greek letter with tonos (U+03AC gives 0xE0, U+03CC 'o'), or nothing for
// a combining mark that composes with no letter of the code page (the letter before it
// stays as it is). False, with nothing appended, when the table has none: '?' then stands
// for it.
bool Cp437StandIn(char32_t ch, std::string *pstrOut);
// A UTF-8 text in code page 437, one byte for each character shown (as the Open Digest list
// shows names, a character to a cell): a base letter and a combining mark composed where the
// code page has their letter, else the character as Cp437FromUnicode has it, a stand-in of
// one byte where that gives '?' (U+03AC gives 0xE0); a malformed sequence gives one '?'.
std::string Utf8ToCp437(const std::string &strUtf8);
// A code page 437 text as UTF-8, each byte as the screen shows it (control bytes as their
// pictures, 0x00 and 0xFF as a blank).
std::string Cp437ToDisplayUtf8(const std::string &bytes);
