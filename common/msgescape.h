// Text from outside (a file name, a line of a source, a heading of an imported document) as it
// may stand in a message on a terminal: no byte of it can start a control sequence.
//
// The one scheme of every message:
//   - a control byte of one byte (C0, DEL) is written as a backslash escape: ESC as \e, every
//     other one as \xHH (\x07, \x7F);
//   - a C1 control character (U+0080 to U+009F), which UTF-8 writes in two bytes, is written
//     as its code point, U+009B;
//   - a byte 0x80 to 0x9F that is no part of a well-formed UTF-8 character, which a terminal
//     of 8-bit characters takes as a C1 control, is written as \xHH (\x9B).
// Everything else is kept as it is, well-formed UTF-8 and other bytes alike; a backslash is not
// doubled, so the escapes are for reading, not for taking back.
#pragma once

#include <string>

// True for a control character: C0 (U+0000 to U+001F), DEL and C1 (U+0080 to U+009F).
bool IsControlChar(char32_t ch);

// The text with its control characters written as above.
std::string EscapeForMessage(const std::string &strText);
