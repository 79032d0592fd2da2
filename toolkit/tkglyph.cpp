// Code page 437 to Unicode and back, and the ASCII stand-ins.
#include "tkglyph.h"

#include "cp437.h"

namespace {

// ASCII stand-ins for 0x00..0x1F, 0x7F and 0x80..0xFF.
const char szLow[] = " @@3444*o0o??99*><|!PS_|^v><L-^v";
const char szHigh[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPf";    // 80..9F
const char szAccents[] = "aiounNao?--24!<>";                 // A0..AF
const char szGreek[] = "aBGpSsmtPOOd8pen=+><()/=o..Vn2# ";   // E0..FF
static_assert(sizeof szLow == 33 && sizeof szHigh == 33 && sizeof szAccents == 17 &&
                  sizeof szGreek == 33,
              "one stand-in per byte");

}   // namespace

// Bytes 0x00 and 0xFF are shown as blanks.
char32_t TkGlyphUnicode(uint8_t ch) { return ch == 0x00 || ch == 0xFF ? U' ' : Cp437Unicode(ch); }

int TkGlyphUtf8(uint8_t ch, char *pszOut) {
    std::string str;
    Utf8Append(str, TkGlyphUnicode(ch));
    for (size_t i = 0; i < str.size(); i++) pszOut[i] = str[i];
    pszOut[str.size()] = '\0';
    return (int)str.size();
}

char TkGlyphAscii(uint8_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return (char)ch;
    if (ch < 0x20) return szLow[ch];
    if (ch == 0x7F) return '^';
    if (ch < 0xA0) return szHigh[ch - 0x80];
    if (ch < 0xB0) return szAccents[ch - 0xA0];
    switch (ch) {
    // The shades (a scroll bar's track) and the blocks (its thumb) must differ, or the
    // thumb cannot be told from the track.
    case 0xB0:
    case 0xB1:
    case 0xB2: return ':';
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF: return '#';
    case 0xB3:
    case 0xBA: return '|';
    case 0xC4:
    case 0xCD: return '-';
    case 0xFE: return '#';
    case 0xF8: return 'o';
    case 0xF9:
    case 0xFA: return '.';
    case 0xFF: return ' ';
    default: break;
    }
    if (ch < 0xE0) return '+';   // the other box-drawing corners, tees and crosses
    return szGreek[ch - 0xE0];
}

int TkGlyphFromUnicode(char32_t wc) {
    if (wc >= 0x20 && wc < 0x7F) return (int)wc;
    if (wc == 0x00A0) return 0xFF;   // no-break space
    for (int i = 1; i < 256; i++)
        if (i != 0x20 && i != 0xFF && Cp437Unicode((uint8_t)i) == wc) return i;
    return -1;
}

void TkUtf8Append(std::string &str, char32_t wc) { Utf8Append(str, wc); }
