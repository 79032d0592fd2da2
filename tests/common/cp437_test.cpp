// The one UTF-8 decoder: what each sequence gives, how many bytes it takes, and which
// sequences are malformed (an error for the source reader, U+FFFD for the key script).
#include "cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecodeCase {
    const char *name;
    std::string bytes;   // the decoder may read all of them
    char32_t ch;
    size_t cbUsed;
    bool malformed;
};

const DecodeCase kCases[] = {
    {"ASCII", "A", U'A', 1, false},
    {"NUL", std::string(1, '\0'), 0, 1, false},
    {"two bytes", "\xC3\x84", 0xC4, 2, false},
    {"three bytes", "\xE2\x96\xB2x", 0x25B2, 3, false},
    {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4, false},
    {"the highest value", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, false},
    {"U+FFFD itself", "\xEF\xBF\xBD", 0xFFFD, 3, false},
    {"a continuation byte alone",
     "\x80"
     "A",
     0xFFFD, 1, true},
    {"a byte no character begins with", "\xFF", 0xFFFD, 1, true},
    {"0xF8", "\xF8\x88\x80\x80\x80", 0xFFFD, 1, true},
    {"overlong two bytes", "\xC1\x81", 0xFFFD, 2, true},
    {"overlong NUL", "\xC0\x80", 0xFFFD, 2, true},
    {"overlong three bytes", "\xE0\x81\x81", 0xFFFD, 3, true},
    {"overlong four bytes", "\xF0\x80\x81\x81", 0xFFFD, 4, true},
    {"a surrogate", "\xED\xA0\x80", 0xFFFD, 3, true},
    {"above U+10FFFF", "\xF4\x90\x80\x80", 0xFFFD, 4, true},
    {"a missing continuation byte",
     "\xE2\x96"
     "A",
     0xFFFD, 2, true},
    {"no continuation byte",
     "\xC3"
     "A",
     0xFFFD, 1, true},
    {"cut by the end", "\xE2\x96", 0xFFFD, 2, true},
};

void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }

class Utf8DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecodeTest, GivesTheCharacterAndItsLength) {
    const DecodeCase &c = GetParam();
    size_t cbUsed = 99;
    bool malformed = !c.malformed;
    EXPECT_EQ(Utf8Decode(c.bytes.data(), c.bytes.size(), &cbUsed, &malformed), c.ch);
    EXPECT_EQ(cbUsed, c.cbUsed);
    EXPECT_EQ(malformed, c.malformed);
    // The flag may be left out; the result is the same.
    cbUsed = 99;
    EXPECT_EQ(Utf8Decode(c.bytes.data(), c.bytes.size(), &cbUsed, nullptr), c.ch);
    EXPECT_EQ(cbUsed, c.cbUsed);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Utf8DecodeTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DecodeCase> &i) {
                             std::string name;
                             for (char ch : std::string(i.param.name))
                                 name += isalnum((unsigned char)ch) ? ch : '_';
                             return name;
                         });

TEST(Utf8Decode, ReadsNoByteBeyondTheCount) {
    // A lead byte of three whose continuation bytes lie past the count is cut by the end.
    const char ab[] = "\xE2\x96\xB2";
    size_t cbUsed = 0;
    bool malformed = false;
    EXPECT_EQ(Utf8Decode(ab, 1, &cbUsed, &malformed), 0xFFFDu);
    EXPECT_EQ(cbUsed, 1u);
    EXPECT_TRUE(malformed);
    EXPECT_EQ(Utf8Decode(ab, 3, &cbUsed, &malformed), 0x25B2u);
    EXPECT_FALSE(malformed);
}

// From UTF-8 to code page 437, as the Open list shows file names, a character to a cell: the
// code page's glyph, a letter and its combining mark composed, else the base letter or a
// stand-in of one byte, else '?'.
TEST(Utf8ToCp437, GlyphThenBaseLetterThenQuestionMark) {
    struct Case {
        const char *name;
        std::string utf8, cp437;
    } cases[] = {
        {"ascii", "plain name.tvd", "plain name.tvd"},
        {"accent_in_the_code_page", "caf\xC3\xA9", "caf\x82"},
        {"sharp_s_and_greek", "\xC3\x9F\xCE\xA9", "\xE1\xEA"},
        {"pictures_of_control_bytes", "\xE2\x98\xBA\xE2\x99\xAA", "\x01\x0D"},
        {"box_drawing", "\xE2\x94\x8C\xE2\x94\x80", "\xDA\xC4"},
        {"accent_outside_the_code_page", "\xC5\x99\xC4\x8D\xC5\x81\xC8\x9B", "rcLt"},
        {"no_base_letter_and_no_stand_in_of_one_byte", "\xE2\x82\xAC\xE6\x97\xA5\xC2\xA9", "???"},
        {"letter_and_mark_composed", "Jose\xCC\x81 A\xCC\x8A", "Jos\x82 \x8F"},
        {"mark_without_a_letter_of_the_page", "r\xCC\x8C", "r?"},
        {"greek_with_tonos", "\xCE\xAC\xCF\x8C\xCE\x8F", "\xE0o\xEA"},
        {"malformed",
         "a\xFF"
         "b\xC3",
         "a?b?"},
        {"control_bytes_stay", "a\x01\x7F", "a\x01\x7F"},
        {"curly_quotes_straight",
         "\xE2\x80\x98"
         "a\xE2\x80\x99\xE2\x80\x9C"
         "b\xE2\x80\x9D\xE2\x80\x9E",
         "'a'\"b\"\""},
        {"dashes_and_minus", "\xE2\x80\x90\xE2\x80\x93\xE2\x80\x94\xE2\x80\x95\xE2\x88\x92",
         "-----"},
        {"no_break_space_is_a_blank",
         "a\xC2\xA0"
         "b",
         "a b"},
    };
    for (const Case &c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.name;
    // Every glyph of the code page maps back to its byte.
    for (unsigned b = 1; b < 256; b++) {
        if (b == 0xFF) continue;   // the no-break space; 0x20 is the space
        EXPECT_EQ(Cp437FromUnicode(Cp437Unicode(static_cast<uint8_t>(b))), b) << b;
    }
    EXPECT_EQ(Cp437FromUnicode(0), '?');
}

// The glyph lookup alone: the code page's own characters, nothing transliterated.
TEST(Cp437GlyphByte, OnlyTheCodePagesOwnGlyphs) {
    EXPECT_EQ(Cp437GlyphByte(U'A'), 'A');
    EXPECT_EQ(Cp437GlyphByte(0x00E9), 0x82);
    EXPECT_EQ(Cp437GlyphByte(0x263A), 0x01);
    EXPECT_EQ(Cp437GlyphByte(0x2302), 0x7F);
    EXPECT_EQ(Cp437GlyphByte(0x00A0), 0xFF);
    EXPECT_EQ(Cp437GlyphByte(0x2014), -1);
    EXPECT_EQ(Cp437GlyphByte(0x0159), -1);
}

// What a digest source's character is stored as: the glyph's byte, or the byte of the glyph a
// few Greek letters and signs stand in for; a dash or an accented letter outside the code page
// is not accepted (the source reader reports it), unlike Cp437FromUnicode's look-alikes.
TEST(Cp437SourceByte, GlyphsAndTheGreekStandIns) {
    const struct {
        char32_t ch;
        int byte;
    } kCases[] = {
        {U'A', 'A'},    {0x0000, 0x00}, {0x263A, 0x01}, {0x2302, 0x7F}, {0x00E9, 0x82},
        {0x00DF, 0xE1}, {0x03B2, 0xE1}, {0x03A9, 0xEA}, {0x2126, 0xEA}, {0x03C6, 0xED},
        {0x2205, 0xED}, {0x03D5, 0xED}, {0x03B5, 0xEE}, {0x2208, 0xEE}, {0x00A0, 0xFF},
        {0x2014, -1},   {0x2019, -1},   {0x0159, -1},   {0x1F600, -1},
    };
    for (const auto &c : kCases)
        EXPECT_EQ(Cp437SourceByte(c.ch), c.byte) << std::hex << static_cast<uint32_t>(c.ch);
    // Every byte's own glyph gives that byte back.
    for (unsigned b = 1; b < 256; b++)
        EXPECT_EQ(Cp437SourceByte(Cp437Unicode(static_cast<uint8_t>(b))), static_cast<int>(b)) << b;
}

// A text as the screen shows it: control bytes as their pictures, NUL and 0xFF as blanks.
TEST(Cp437ToDisplayUtf8, EachByteAsTheScreenShowsIt) {
    EXPECT_EQ(Cp437ToDisplayUtf8(""), "");
    EXPECT_EQ(Cp437ToDisplayUtf8("a b"), "a b");
    EXPECT_EQ(Cp437ToDisplayUtf8(std::string("\x01\x1E\x7F", 3)), "\u263A\u25B2\u2302");
    EXPECT_EQ(Cp437ToDisplayUtf8(std::string("x\0y\xFF"
                                             "z",
                                             5)),
              "x y z");
    EXPECT_EQ(Cp437ToDisplayUtf8("\x82\xE1\xDB"), "\u00E9\u00DF\u2588");
}

}   // namespace
