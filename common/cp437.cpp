#include "cp437.h"

namespace {

// The position is the byte value, so entries can't be moved or left out without changing both
// directions of the conversion.
const char32_t aCp437Unicode[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,   // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,   // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,   // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,   // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,   // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,   // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,   // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,   // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,   // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,   // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,   // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,   // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,   // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,   // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,   // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,   // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The base letter of each character from U+00C0 to U+024F, '?' where it has none (or is no
// letter). Only those outside code page 437 are looked up here.
const char szLatinBase[] =
    "AAAAAA?CEEEEIIIIDNOOOOO?OUUUUY??"   // U+00C0
    "aaaaaa?ceeeeiiiidnooooo?ouuuuy?y"   // U+00E0
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"   // U+0100
    "GgGgHhHhIiIiIiIiIi??JjKk?LlLlLlL"   // U+0120
    "lLlNnNnNn?NnOoOoOo??RrRrRrSsSsSs"   // U+0140
    "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs"   // U+0160
    "b??????????????????????I????????"   // U+0180
    "Oo?????????????Uu???????????????"   // U+01A0
    "?????????????AaIiOoUuUuUuUuUu?Aa"   // U+01C0
    "Aa????GgKkOoOo??j???Gg??NnAa????"   // U+01E0
    "AaAaEeEeIiIiOoOoRrRrUuUuSsTt??Hh"   // U+0200
    "??????AaEeOoOoOoOoYy????????????"   // U+0220
    "????????????????";                  // U+0240
constexpr char32_t chLatinBaseFirst = 0xC0;
// The literal's closing NUL is not counted: twelve rows of 32 and one of 16 make 400, which is
// 0x250 - 0xC0. A letter lost or added in a row would shift all later lookups, and the build stops
// here instead.
static_assert(sizeof szLatinBase - 1 == 0x250 - chLatinBaseFirst);

// Characters that text pasted from anywhere holds and code page 437 lacks, each shown by the
// byte that looks like it.
struct LookAlike {
    char32_t ch;
    uint8_t byte;
};
const LookAlike aLookAlikes[] = {
    {0x00A0, ' '},                                                   // no-break space
    {0x2007, ' '},  {0x2009, ' '},  {0x200A, ' '},  {0x202F, ' '},   // narrow and figure spaces
    {0x2018, '\''}, {0x2019, '\''}, {0x201A, '\''}, {0x201B, '\''}, {0x2032, '\''}, {0x201C, '"'},
    {0x201D, '"'},  {0x201E, '"'},  {0x201F, '"'},  {0x2033, '"'},  {0x2010, '-'},  {0x2011, '-'},
    {0x2012, '-'},  {0x2013, '-'},  {0x2014, '-'},  {0x2015, '-'},  {0x2212, '-'},  {0x00AD, '-'},
};

// Characters a digest source may write for a glyph of the code page: the Greek letters and
// signs that look like its 0xE1, 0xEA, 0xED and 0xEE.
const LookAlike aSourceAliases[] = {
    {0x03B2, 0xE1}, {0x2126, 0xEA}, {0x2205, 0xED}, {0x03D5, 0xED}, {0x2208, 0xEE},
};

// The usual stand-ins of characters the code page lacks, or shows only as the picture of a
// control byte (a printer given the digest's own bytes would act on 0x07, 0x1A or 0x1B):
// arrows and the signs of manuals, the legal signs, the ellipsis, the euro, the daggers.
struct StandIn {
    char32_t ch;
    const char *text;
};
const StandIn aStandIns[] = {
    {0x21D2, "=>"},  {0x21D0, "<="},  {0x21D4, "<=>"}, {0x2192, "->"},  {0x2190, "<-"},
    {0x22A3, "-|"},  {0x21A6, "|->"}, {0x00A9, "(C)"}, {0x00AE, "(R)"}, {0x2122, "(TM)"},
    {0x2026, "..."}, {0x20AC, "EUR"}, {0x2020, "+"},   {0x2021, "++"},  {0x2022, "\xF9"},
};

// The Greek letters with tonos (and dialytika), U+0386 to U+03CE: the code page's letter
// where it has one (alpha, epsilon, capital omega), else the Latin letter; 0 where none.
const uint8_t abGreekTonos[] = {
    'A', 0,   'E',  'I',  'I', 0,   'O', 0, 'Y', 0xEA, 'i', 0,     // U+0386
    0,   0,   0,    0,    0,   0,   0,   0, 0,   0,    0,   0,     // U+0392
    0,   0,   0,    0,    0,   0,   0,   0, 0,   0,    0,   0,     // U+039E
    'I', 'Y', 0xE0, 0xEE, 'i', 'i', 'y', 0, 0,   0,    0,   0,     // U+03AA
    0,   0,   0,    0,    0,   0,   0,   0, 0,   0,    0,   0,     // U+03B6
    0,   0,   0,    0,    0,   0,   0,   0, 'i', 'y',  'o', 'y',   // U+03C2
    'o',                                                           // U+03CE
};
constexpr char32_t chGreekTonosFirst = 0x0386;

// The letters of the code page that a base letter and a combining mark make.
struct Composition {
    char32_t base, mark;
    uint8_t byte;
};
const Composition aCompositions[] = {
    {'a', 0x300, 0x85}, {'e', 0x300, 0x8A}, {'i', 0x300, 0x8D}, {'o', 0x300, 0x95},
    {'u', 0x300, 0x97}, {'a', 0x301, 0xA0}, {'e', 0x301, 0x82}, {'E', 0x301, 0x90},
    {'i', 0x301, 0xA1}, {'o', 0x301, 0xA2}, {'u', 0x301, 0xA3}, {'a', 0x302, 0x83},
    {'e', 0x302, 0x88}, {'i', 0x302, 0x8C}, {'o', 0x302, 0x93}, {'u', 0x302, 0x96},
    {'n', 0x303, 0xA4}, {'N', 0x303, 0xA5}, {'a', 0x308, 0x84}, {'A', 0x308, 0x8E},
    {'e', 0x308, 0x89}, {'i', 0x308, 0x8B}, {'o', 0x308, 0x94}, {'O', 0x308, 0x99},
    {'u', 0x308, 0x81}, {'U', 0x308, 0x9A}, {'y', 0x308, 0x98}, {'a', 0x30A, 0x86},
    {'A', 0x30A, 0x8F}, {'c', 0x327, 0x87}, {'C', 0x327, 0x80},
};

}   // namespace

bool IsCombiningMark(char32_t ch) { return ch >= 0x300 && ch <= 0x36F; }

int Cp437ComposedByte(char32_t base, char32_t mark) {
    for (const Composition &c : aCompositions)
        if (c.base == base && c.mark == mark) return c.byte;
    return -1;
}

size_t Cp437ComposedPairAt(const char *pch, size_t cb, uint8_t *pbByte) {
    // Every base letter of the table is ASCII, and every mark takes two bytes (CC 80 to
    // CD AF): the first three bytes tell, as cheaply as a text of plain letters needs.
    const auto *pb = reinterpret_cast<const unsigned char *>(pch);
    if (cb < 3 || pb[0] >= 0x80 || (pb[1] != 0xCC && pb[1] != 0xCD)) return 0;
    size_t cbMark = 0;
    bool fMalformed = false;
    const char32_t mark = Utf8Decode(pch + 1, cb - 1, &cbMark, &fMalformed);
    if (fMalformed || !IsCombiningMark(mark)) return 0;
    const int b = Cp437ComposedByte(pb[0], mark);
    if (b < 0) return 0;
    *pbByte = static_cast<uint8_t>(b);
    return 1 + cbMark;
}

bool Cp437StandIn(char32_t ch, std::string *pstrOut) {
    for (const StandIn &s : aStandIns)
        if (s.ch == ch) {
            *pstrOut += s.text;
            return true;
        }
    for (const LookAlike &l : aLookAlikes)
        if (l.ch == ch) {
            *pstrOut += static_cast<char>(l.byte);
            return true;
        }
    if (ch >= chLatinBaseFirst && ch < chLatinBaseFirst + sizeof szLatinBase - 1 &&
        szLatinBase[ch - chLatinBaseFirst] != '?') {
        *pstrOut += szLatinBase[ch - chLatinBaseFirst];
        return true;
    }
    if (ch >= chGreekTonosFirst && ch < chGreekTonosFirst + sizeof abGreekTonos &&
        abGreekTonos[ch - chGreekTonosFirst] != 0) {
        *pstrOut += static_cast<char>(abGreekTonos[ch - chGreekTonosFirst]);
        return true;
    }
    return IsCombiningMark(ch);
}

int Cp437GlyphByte(char32_t ch) {
    // This also settles U+007F, which the table lacks because entry 0x7F holds U+2302; both
    // characters therefore give byte 0x7F.
    if (ch < 0x80) return static_cast<int>(ch);
    for (unsigned b = 1; b < 256; b++)
        if (aCp437Unicode[b] == ch) return static_cast<int>(b);
    return -1;
}

int Cp437SourceByte(char32_t ch) {
    const int b = Cp437GlyphByte(ch);
    if (b >= 0) return b;
    for (const LookAlike &l : aSourceAliases)
        if (l.ch == ch) return l.byte;
    return -1;
}

uint8_t Cp437FromUnicode(char32_t ch) {
    // Cp437GlyphByte would return 0 here and put a NUL into the text; with this test no input
    // gives a zero byte.
    if (ch == 0) return '?';
    // This search must come before the glyph search: the table has U+00A0 at 0xFF, and would give
    // that byte instead of a blank.
    for (const LookAlike &l : aLookAlikes)
        if (l.ch == ch) return l.byte;
    const int b = Cp437GlyphByte(ch);
    if (b >= 0) return static_cast<uint8_t>(b);
    // U+0159 has index 0x99, or 153, which is place 25 of the fifth row: 'r'. Letters the code
    // page has, such as U+00E9, were returned above and keep their accents.
    if (ch >= chLatinBaseFirst && ch < chLatinBaseFirst + sizeof szLatinBase - 1)
        return static_cast<uint8_t>(szLatinBase[ch - chLatinBaseFirst]);
    return '?';
}

std::string Utf8ToCp437(const std::string &strUtf8) {
    std::string out;
    size_t i = 0;
    while (i < strUtf8.size()) {
        size_t cbUsed = 0;
        bool fMalformed = false;
        uint8_t bComposed = 0;
        if (const size_t cbPair =
                Cp437ComposedPairAt(strUtf8.data() + i, strUtf8.size() - i, &bComposed)) {
            out += static_cast<char>(bComposed);
            i += cbPair;
            continue;
        }
        char32_t ch = Utf8Decode(strUtf8.data() + i, strUtf8.size() - i, &cbUsed, &fMalformed);
        uint8_t b = fMalformed ? '?' : Cp437FromUnicode(ch);
        // One character, one cell: a stand-in of one byte only (a Greek letter with tonos).
        if (std::string standIn; b == '?' && Cp437StandIn(ch, &standIn) && standIn.size() == 1)
            b = static_cast<uint8_t>(standIn[0]);
        out += static_cast<char>(b);
        i += cbUsed > 0 ? cbUsed : 1;
    }
    return out;
}

std::string Cp437ToDisplayUtf8(const std::string &bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        Utf8Append(out, b == 0xFF || b == 0x00 ? U' ' : aCp437Unicode[b]);
    }
    return out;
}

char32_t Cp437Unicode(uint8_t byte) { return aCp437Unicode[byte]; }

// The value is encoded without a range check, so ch must be a Unicode character: the bytes made
// from a surrogate would be malformed to Utf8Decode.
void Utf8Append(std::string &out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        // U+20A7 gives E2 82 A7: the top four bits, then two groups of six.
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

char32_t Utf8Decode(const char *pch, size_t cb, size_t *pcbUsed, bool *pfMalformed) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(pch);
    if (pfMalformed) *pfMalformed = false;
    char32_t wc;
    size_t cFollow;
    char32_t wcMin;   // the smallest value that needs this many bytes
    if (p[0] < 0x80) {
        *pcbUsed = 1;
        return p[0];
    } else if ((p[0] & 0xE0) == 0xC0) {
        wc = p[0] & 0x1F, cFollow = 1, wcMin = 0x80;
    } else if ((p[0] & 0xF0) == 0xE0) {
        wc = p[0] & 0x0F, cFollow = 2, wcMin = 0x800;
    } else if ((p[0] & 0xF8) == 0xF0) {
        wc = p[0] & 0x07, cFollow = 3, wcMin = 0x10000;
    } else {
        // A continuation byte, or 0xF8 to 0xFF: no character begins with it.
        *pcbUsed = 1;
        if (pfMalformed) *pfMalformed = true;
        return 0xFFFD;
    }
    size_t i = 1;
    for (; i <= cFollow && i < cb && (p[i] & 0xC0) == 0x80; i++) wc = (wc << 6) | (p[i] & 0x3F);
    *pcbUsed = i;
    if (i == cFollow + 1 && wc >= wcMin && wc <= 0x10FFFF && (wc < 0xD800 || wc > 0xDFFF))
        return wc;
    if (pfMalformed) *pfMalformed = true;
    return 0xFFFD;
}
