// Colours, glyphs, the case table, output operations and the screen dump.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scenario.h"
#include "tkfixture.h"
#include "tkglyph.h"
#include "tkscript.h"

namespace {

// Checks the conversions of colour numbers, letters and bytes, and then what the output calls
// leave in the screen cells, the cursor, the beep count and the dump. The table tests need no
// toolkit instance; the output tests write through one and read the cells back, and the dump tests
// pass the produced text through the scenario parser. The colour set and the beep count are
// reached without a handle, so they are not tied to one instance. Tests therefore select the set
// they need and compare beep counts by difference.
struct ColorCase {
    uint16_t usColor;
    uint8_t bAttr;
};

// An attribute holds the background in its high half and the foreground in its low half: colour 5
// gives 0x1F, bright white on blue. Numbers run up to 210, and larger ones fall back to colour 0.
TEST(ColorSet, ColourNumbersGiveTheirAttributes) {
    const ColorCase aCases[] = {
        {0, 0x17},
        {1, 0x70},
        {2, 0x47},
        {5, 0x1F},
        {7, 0x80},
        {15, 0x89},
        {16, 0x8A},
        {22, 0x01},
        {28, 0x07},
        {36, 0x10},
        {47, 0x1E},
        {48, 0x90},
        {62, 0x9F},
        {63, 0x20},
        {87, 0xAD},
        {88, 0x30},
        {112, 0xBD},
        {123, 0x4F},
        {136, 0xCE},
        {143, 0x58},
        {160, 0xDB},
        {175, 0xE0},
        {187, 0x71},
        {199, 0xF1},
        {207, 0xF9},
        {208, 0xFA},
        {209, 0xFC},
        {210, 0xFD},
        // outside the set: colour 0
        {211, 0x17},
        {255, 0x17},
        {1000, 0x17},
        {65535, 0x17},
    };
    // The expected values hold for the colour set only, so it is selected first, whatever was
    // chosen before.
    RHPsetmonochrome(0);
    for (const ColorCase &c : aCases)
        EXPECT_EQ(RHPcolorattr(c.usColor), c.bAttr) << "colour " << c.usColor;
}

TEST(ColorSet, MonochromeSetHasSevenEntries) {
    RHPsetmonochrome(1);
    // The entries are 0..6. Numbers 7 and 199 lie beyond them and give the attribute of colour 0,
    // here 0x07.
    const ColorCase aCases[] = {{0, 0x07}, {1, 0x70}, {2, 0x0F},  {3, 0x01},
                                {6, 0xF0}, {7, 0x07}, {199, 0x07}};
    for (const ColorCase &c : aCases)
        EXPECT_EQ(RHPcolorattr(c.usColor), c.bAttr) << "colour " << c.usColor;
    // Going back must restore the colour values in full; it also leaves the colour set in place
    // for what runs afterwards.
    RHPsetmonochrome(0);
    EXPECT_EQ(RHPcolorattr(1), 0x70);
    EXPECT_EQ(RHPcolorattr(199), 0xF1);
}

TEST(CaseTable, UpperAndLowerPairs) {
    struct Pair {
        unsigned char chLower, chUpper;
    };
    // Besides plain letters the pairs hold code page 437 letters, such as 0x84 and 0x8E for
    // a-umlaut, whose codes are not a fixed distance apart.
    const Pair aPairs[] = {{'a', 'A'},   {'m', 'M'},   {'z', 'Z'},   {0x84, 0x8E},
                           {0x82, 0x90}, {0x94, 0x99}, {0x81, 0x9A}, {0x86, 0x8F},
                           {0x91, 0x92}, {0x87, 0x80}, {0xA4, 0xA5}};
    for (const Pair &p : aPairs) {
        EXPECT_EQ(RHPtoupper(p.chLower), p.chUpper) << (int)p.chLower;
        // An upper-case letter must come through unchanged, so converting twice does no harm.
        EXPECT_EQ(RHPtoupper(p.chUpper), p.chUpper) << (int)p.chUpper;
        EXPECT_TRUE(RHPisupper(p.chUpper)) << (int)p.chUpper;
        EXPECT_FALSE(RHPisupper(p.chLower)) << (int)p.chLower;
    }
    // Letters without a pair in the table, digits and signs stay as they are.
    for (unsigned char ch :
         {'0', '@', '[', '`', '{', (char)0x83, (char)0x9B, (char)0xE1, (char)0xFF}) {
        // The list elements are plain char and may be negative; held in an unsigned char, 0x83 is
        // 0x83 again.
        EXPECT_EQ(RHPtoupper(ch), ch) << (int)ch;
        EXPECT_FALSE(RHPisupper(ch)) << (int)ch;
    }
}

TEST(Glyphs, MapCodePage437) {
    struct Case {
        uint8_t ch;
        const char *pszUtf8;
        char chAscii;
    };
    const Case aCases[] = {
        {0x1E, "▲", '^'}, {0x1F, "▼", 'v'}, {0x10, "►", '>'}, {0x11, "◄", '<'}, {0xC4, "─", '-'},
        {0xB3, "│", '|'}, {0xDA, "┌", '+'}, {0xBF, "┐", '+'}, {0xC0, "└", '+'}, {0xD9, "┘", '+'},
        {0xB0, "░", ':'}, {0xB1, "▒", ':'}, {0xDB, "█", '#'}, {0x84, "ä", 'a'}, {0x8E, "Ä", 'A'},
        {0xE1, "ß", 'B'}, {0x00, " ", ' '}, {0x41, "A", 'A'}, {0x07, "•", '*'}, {0x1B, "←", '<'},
        {0x7F, "⌂", '^'}, {0xFF, " ", ' '},
    };
    for (const Case &c : aCases) {
        // UTF-8 needs at most four bytes for a character, so eight hold it with its terminator.
        char sz[8];
        TkGlyphUtf8(c.ch, sz);
        EXPECT_STREQ(sz, c.pszUtf8) << (int)c.ch;
        EXPECT_EQ(TkGlyphAscii(c.ch), c.chAscii) << (int)c.ch;
    }
}

TEST(Glyphs, EveryByteIsPrintableAndComesBack) {
    for (int ch = 0; ch < 256; ch++) {
        char32_t wc = TkGlyphUnicode((uint8_t)ch);
        // No control character ever reaches a terminal.
        EXPECT_TRUE(wc >= 0x20 && !(wc >= 0x7F && wc < 0xA0)) << ch;
        char chAscii = TkGlyphAscii((uint8_t)ch);
        EXPECT_TRUE(chAscii >= 0x20 && chAscii < 0x7F) << ch;
        // Byte 0x00 is shown as a blank, which already belongs to 0x20, so it cannot be told apart
        // on the way back; 0xFF is left out as well. The other 254 bytes must each have a
        // character of their own.
        if (ch != 0 && ch != 0xFF) {
            EXPECT_EQ(TkGlyphFromUnicode(wc), ch) << ch;
        }
    }
    // The euro sign is not in code page 437; -1 lies outside the byte range and so cannot be
    // mistaken for a glyph.
    EXPECT_EQ(TkGlyphFromUnicode(U'€'), -1);
}

class OutputTest : public ToolkitTest {};

TEST_F(OutputTest, WriteUsesPositionAndColourAndClipsAtTheEdge) {
    // Only columns 76..79 are left in the row, so "abcd" is written and "ef" is dropped.
    RHPsetpos(h, 76, 3);
    RHPsetcolor(h, 5);
    RHPwrite(h, "abcdef", 6);
    EXPECT_EQ(Cells(76, 3, 4), "abcd");
    EXPECT_EQ(Attr(77, 3), 0x1F);
    EXPECT_EQ(Cells(0, 4, 2), "  ");   // nothing wrapped onto the next row
    RHPsetpos(h, 10, 5);
    RHPsetcolor(h, 999);   // outside the set: colour 0
    RHPwritech(h, 'x');
    // Writing moves the position on: 'x' goes to column 10 and the three dashes follow at 11..13
    // without another RHPsetpos.
    RHPwriterep(h, '-', 3);
    EXPECT_EQ(Cells(10, 5, 5), "x--- ");
    EXPECT_EQ(Attr(13, 5), 0x17);
    // Starting two columns left of the screen loses "12", and "34" lands at columns 0 and 1.
    RHPsetpos(h, -2, 6);
    RHPwrite(h, "1234", 4);
    EXPECT_EQ(Cells(0, 6, 3), "34 ");
}

// The three numbers after the direction are the track cells before the thumb, the thumb and the
// track cells after it. With 2, 3 and 1 plus two arrows the upright bar takes 8 cells, rows 2..9.
// The next argument asks for the corner cell, the last is the colour.
TEST_F(OutputTest, ScrollBarsDrawArrowsTrackAndThumb) {
    RHPscrollbar(h, 70, 2, 1, 2, 3, 1, 0, 1);
    std::string strBar;
    for (int y = 2; y < 10; y++) strBar += (char)RHPreadcell(70, (int16_t)y, nullptr);
    EXPECT_EQ(strBar, "\x1E\xB1\xB1\xDB\xDB\xDB\xB1\x1F");
    EXPECT_EQ(Attr(70, 5), 0x70);
    EXPECT_EQ(RHPreadcell(70, 10, nullptr), ' ');
    RHPscrollbar(h, 10, 20, 0, 0, 2, 0, 1, 5);
    EXPECT_EQ(Cells(10, 20, 6), "\x11\xDB\xDB\x10  ");
    // The lying bar has no track, only two thumb cells between its arrows, so it ends at column 13
    // and the corner is column 14.
    EXPECT_EQ(Attr(14, 20), 0x1F);   // the corner cell, in the bar's colour
    RHPscrollbar(h, 30, 21, 0, 0, 2, 0, 0, 5);
    EXPECT_EQ(Attr(34, 21), 0x07);   // no corner
}

TEST_F(OutputTest, CursorAndBeepsAreKept) {
    int16_t x, y;
    RHPshowcursor(h, 12, 7);
    EXPECT_EQ(RHPcursor(&x, &y), 1);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 7);
    RHPhidecursor(h);
    EXPECT_EQ(RHPcursor(&x, &y), 0);
    // The count may already be above zero from earlier sounds, so only the increase is checked.
    uint32_t c = RHPbeepcount();
    RHPsound(h, 6);
    RHPsound(h, 1);   // only sound 6 is the beep
    RHPsound(h, 6);
    EXPECT_EQ(RHPbeepcount(), c + 2);
}

TEST_F(OutputTest, DumpHasHeaderRowsAndAttributesThatParseBack) {
    RHPsetpos(h, 0, 0);
    RHPsetcolor(h, 5);
    RHPwrite(h, "\x1E\xC4Hi\x84", 5);
    RHPsound(h, 6);
    uint32_t cBeeps = RHPbeepcount();
    std::string str = TkFormatDump(3, cBeeps, true, 4, 9, false);
    std::vector<scenario::Screen> screens;
    std::string strError;
    ASSERT_TRUE(scenario::ParseScreens(str, screens, &strError)) << strError;
    ASSERT_EQ(screens.size(), 1u);
    const scenario::Screen &s = screens[0];
    EXPECT_EQ(s.strHeader, "#screen 3 beeps=" + std::to_string(cBeeps) + " cursor=4,9");
    // Text counts cells, not bytes: these six cells take 11 bytes in UTF-8.
    EXPECT_EQ(s.Text(0, 0, 6), "▲─Hiä ");
    EXPECT_EQ(s.Attr(2, 0), 0x1F);
    EXPECT_EQ(s.Attr(5, 0), 0x07);
    EXPECT_TRUE(s.fCursor);
    EXPECT_EQ(s.xCursor, 4);
    EXPECT_FALSE(s.fEnd);
    // A dump is one header line, 25 rows of text and 25 rows of attributes: 1 + 25 + 25 = 51
    // lines.
    EXPECT_EQ(std::count(str.begin(), str.end(), '\n'), 51);
    std::string strEnd = TkFormatDump(4, 0, false, 0, 0, true);
    EXPECT_EQ(strEnd.substr(0, strEnd.find('\n')), "#screen 4 beeps=0 cursor=hidden end");
}

// A `screen` line is carried out when the program asks for its next key, so it shows what the
// previous key caused: the first dump holds "a", the second "b". The end of the script brings
// RK_ESC, which ends the loop, and the last dump is marked as the end.
TEST(ScreenFile, ScriptScreenLinesAndFinalDumpAreWritten) {
    scenario::TempDir dir;
    dir.Write("keys", "\"a\"\nscreen\n\"b\"\nscreen\n");
    // The script and the screen file must be named before RHPinit starts the instance that uses
    // them.
    ASSERT_EQ(RHPusescript(dir.File("keys").c_str(), dir.File("screen").c_str()), 0);
    RHPsetscriptend(EndWithEsc);
    HRHP h = RHPinit(0, nullptr);
    for (uint16_t usKey; (usKey = RHPgetkey(h)) != RK_ESC;) {
        RHPsetpos(h, 0, 0);
        // For a typed character the key code carries the character in its high byte.
        RHPwritech(h, (char)(usKey >> 8));
        RHPsound(h, 6);
    }
    // The file is read only after the instance is closed, when the final dump is in it.
    RHPterm(h);
    RHPsetscriptend(nullptr);
    std::vector<scenario::Screen> screens;
    std::string strError;
    ASSERT_TRUE(scenario::ParseScreens(scenario::ReadFile(dir.File("screen")), screens, &strError))
        << strError;
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[0].Text(0, 0, 1), "a");
    EXPECT_EQ(screens[1].Text(0, 0, 1), "b");
    EXPECT_EQ(screens[1].cBeeps - screens[0].cBeeps, 1u);
    EXPECT_FALSE(screens[1].fEnd);
    EXPECT_TRUE(screens[2].fEnd);
    EXPECT_EQ(screens[2].iNumber, 3);
}

}   // namespace

namespace {

TEST(ColorSet, EnvironmentChoosesTheSetAtInitialisation) {
    // PNLMONO set (even empty) or NO_COLOR set and not empty ask for the monochrome set;
    // PNLCOLOUR asks for colour and wins over both.
    struct Case {
        const char *pszMono, *pszNoColor, *pszColor;
        int16_t fMono;
    } aCases[] = {
        {nullptr, nullptr, nullptr, 0}, {"1", nullptr, nullptr, 1}, {"1", nullptr, "1", 0},
        {nullptr, nullptr, "1", 0},     {nullptr, "1", nullptr, 1}, {nullptr, "yes", nullptr, 1},
        {nullptr, "", nullptr, 0},      {nullptr, "1", "1", 0},     {"", "", nullptr, 1},
    };
    // A null value removes the variable while "" sets it to nothing. The two must stay distinct:
    // an empty PNLMONO still asks for monochrome, an empty NO_COLOR does not.
    auto Put = [](const char *pszName, const char *pszValue) {
        if (pszValue)
            setenv(pszName, pszValue, 1);
        else
            unsetenv(pszName);
    };
    for (const Case &c : aCases) {
        Put("PNLMONO", c.pszMono);
        Put("NO_COLOR", c.pszNoColor);
        Put("PNLCOLOUR", c.pszColor);
        ASSERT_EQ(RHPusescript(nullptr, nullptr), 0);
        // The variables are looked at during initialisation, so each case sets them first and
        // starts an instance of its own.
        HRHP h = RHPinit(0, nullptr);
        EXPECT_EQ(RHPgetmonochrome(), c.fMono)
            << "PNLMONO=" << (c.pszMono ? c.pszMono : "(unset)")
            << " NO_COLOR=" << (c.pszNoColor ? c.pszNoColor : "(unset)")
            << " PNLCOLOUR=" << (c.pszColor ? c.pszColor : "(unset)");
        // Colour 199 tells the sets apart: 0xF1 in colour, but beyond the seven monochrome entries
        // and so 0x07 there.
        EXPECT_EQ(RHPcolorattr(199), c.fMono ? 0x07 : 0xF1);
        RHPterm(h);
    }
    // The environment belongs to the whole process; left set, these would steer the instances that
    // later tests start.
    unsetenv("PNLMONO");
    unsetenv("NO_COLOR");
    unsetenv("PNLCOLOUR");
}

}   // namespace
