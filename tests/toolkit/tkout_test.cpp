// The terminal writer: its bytes, played on a small model of a terminal, make the terminal
// show exactly the frame, for terminals with and without back-colour erase, repeat, erase of
// characters and the held margin, with 16, 8 and no colours; and it sends only what changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#define NCURSES_WIDECHAR 1
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#else
#include <curses.h>
#include <term.h>
#endif

#include "tkglyph.h"
#include "tkout.h"
#include "xtermcaps.h"

namespace {

// A model of an ANSI terminal: the sequences the writer can be given (cursor moves, erases,
// repeat, colours, bold, reverse, automatic margins, a scrolling region that stays set from one
// frame to the next, line feeds and reverse ones at its edges, scrolls by n, lines inserted and
// deleted, moves up and down that stop at the region's edges), with or without back-colour
// erase and the held margin.
struct ModelTerm {
    struct Cell {
        char32_t wc = U' ';
        int fg = -1, bg = -1;
        bool fBold = false, fRev = false;
    };
    int cCols, cRows;
    bool fBce, fAm, fXenl;
    std::vector<Cell> aCells;
    int x = 0, y = 0;
    bool fHeld = false;       // the cursor at the margin, waiting for the next character
    bool fMargins = true;     // automatic margins on (?7h)
    bool fScrolled = false;   // a character written at the margin scrolled: never wanted
    int yTop = 0, yBot = 0;   // the scrolling region
    int cRegionScrolls = 0;   // scrolls of a region, lines inserted or deleted
    bool fCursorShown = true;
    Cell pen;   // the attributes in force (wc unused)
    char32_t wcLast = U' ';

    ModelTerm(int c, int r, bool bce, bool am, bool xenl)
        : cCols(c), cRows(r), fBce(bce), fAm(am), fXenl(xenl), aCells((size_t)c * r), yBot(r - 1) {}

    Cell &At(int cx, int cy) { return aCells[(size_t)cy * cCols + cx]; }

    Cell Blank() const {
        Cell c;
        if (fBce) {
            c.bg = pen.bg;
            c.fRev = false;
        }
        return c;
    }

    void Put(char32_t wc) {
        if (fHeld) {
            fHeld = false;
            x = 0;
            LineFeed(true);
        }
        Cell c = pen;
        c.wc = wc;
        At(x, y) = c;
        wcLast = wc;
        if (x + 1 < cCols) {
            x++;
        } else if (fAm && fMargins) {
            if (fXenl) {
                fHeld = true;
            } else {
                x = 0;
                LineFeed(true);
            }
        }
    }

    // Rows y0 to y1 moved up by n (down when n < 0), the rows that come in blank.
    void ScrollRows(int y0, int y1, int n) {
        cRegionScrolls++;
        std::vector<Cell> aOld(aCells);
        for (int r = y0; r <= y1; r++) {
            int ySrc = r + n;
            for (int cx = 0; cx < cCols; cx++)
                At(cx, r) = ySrc >= y0 && ySrc <= y1 ? aOld[(size_t)ySrc * cCols + cx] : Blank();
        }
    }

    // A line feed at the region's bottom scrolls the region (the region stays set from frame
    // to frame: a feed there is the writer's scroll, and one that should not scroll shows in
    // the cells); never wanted from a character written at the margin.
    void LineFeed(bool fFromWrap) {
        if (y == yBot) {
            if (fFromWrap) fScrolled = true;
            ScrollRows(yTop, yBot, 1);
        } else if (y + 1 < cRows) {
            y++;
        }
    }

    void Sgr(const std::vector<int> &aParams) {
        std::vector<int> a = aParams.empty() ? std::vector<int>{0} : aParams;
        for (int p : a) {
            if (p == 0)
                pen = Cell{};
            else if (p == 1)
                pen.fBold = true;
            else if (p == 7)
                pen.fRev = true;
            else if (p >= 30 && p <= 37)
                pen.fg = p - 30;
            else if (p == 39)
                pen.fg = -1;
            else if (p >= 40 && p <= 47)
                pen.bg = p - 40;
            else if (p == 49)
                pen.bg = -1;
            else if (p >= 90 && p <= 97)
                pen.fg = p - 90 + 8;
            else if (p >= 100 && p <= 107)
                pen.bg = p - 100 + 8;
            else
                ADD_FAILURE() << "rendition " << p << " not expected";
        }
    }

    void Play(const std::string &str) {
        size_t i = 0;
        while (i < str.size()) {
            unsigned char b = (unsigned char)str[i];
            if (b == '\033') {
                ASSERT_LT(i + 1, str.size());
                if (str[i + 1] == '(') {   // a character set: plain
                    i += 3;
                    continue;
                }
                if (str[i + 1] == 'M') {   // reverse line feed
                    fHeld = false;
                    if (y == yTop)
                        ScrollRows(yTop, yBot, -1);
                    else if (y > 0)
                        y--;
                    i += 2;
                    continue;
                }
                ASSERT_EQ(str[i + 1], '[') << "at " << i << " of " << str;
                size_t j = i + 2;
                bool fPrivate = j < str.size() && str[j] == '?';
                if (fPrivate) j++;
                std::vector<int> aParams;
                std::string strNum;
                while (j < str.size() && ((str[j] >= '0' && str[j] <= '9') || str[j] == ';')) {
                    if (str[j] == ';') {
                        aParams.push_back(strNum.empty() ? 0 : std::stoi(strNum));
                        strNum.clear();
                    } else {
                        strNum += str[j];
                    }
                    j++;
                }
                if (!strNum.empty()) aParams.push_back(std::stoi(strNum));
                ASSERT_LT(j, str.size());
                char f = str[j];
                int p1 = aParams.empty() ? 1 : aParams[0];
                if (fPrivate) {
                    for (int p : aParams) {
                        if (p == 25) fCursorShown = f == 'h';
                        if (p == 7) fMargins = f == 'h';
                    }
                } else {
                    Csi(f, aParams, p1);
                }
                i = j + 1;
                continue;
            }
            if (b == '\b') {
                // From the margin held, xterm goes back to the column before the last, tmux to
                // the last: never sent there.
                if (fHeld) ADD_FAILURE() << "a backspace from the margin held, at " << i;
                if (x > 0) x--;
                fHeld = false;
                i++;
                continue;
            }
            if (b == '\r') {
                x = 0;
                fHeld = false;
                i++;
                continue;
            }
            if (b == '\n') {
                fHeld = false;
                LineFeed(false);
                i++;
                continue;
            }
            ASSERT_GE(b, 0x20) << "a control byte " << (int)b << " sent";
            // UTF-8.
            char32_t wc = b;
            size_t n = 1;
            if (b >= 0xF0)
                wc = b & 7, n = 4;
            else if (b >= 0xE0)
                wc = b & 15, n = 3;
            else if (b >= 0xC0)
                wc = b & 31, n = 2;
            for (size_t k = 1; k < n; k++) wc = (wc << 6) | ((unsigned char)str[i + k] & 63);
            Put(wc);
            i += n;
        }
    }

    void Csi(char f, const std::vector<int> &a, int p1) {
        switch (f) {
        case 'H':
            y = (a.size() > 0 && a[0] ? a[0] : 1) - 1;
            x = (a.size() > 1 && a[1] ? a[1] : 1) - 1;
            fHeld = false;
            break;
        case 'G':
            x = p1 - 1;
            fHeld = false;
            break;
        case 'd':
            // xterm ends the held margin, tmux keeps it (a character then wraps): never sent.
            if (fHeld) ADD_FAILURE() << "a row address from the margin held";
            y = p1 - 1;
            fHeld = false;
            break;
        case 'C':
            x = x + p1 < cCols ? x + p1 : cCols - 1;
            fHeld = false;
            break;
        case 'A': {   // up, to the region's top from inside it, else to the screen's
            const int yMin = y < yTop ? 0 : yTop;
            y = y - p1 > yMin ? y - p1 : yMin;
            fHeld = false;
            break;
        }
        case 'B': {   // down, to the region's bottom from above it or inside it; both end the
                      // held margin on the last column
            const int yMax = y > yBot ? cRows - 1 : yBot;
            y = y + p1 < yMax ? y + p1 : yMax;
            fHeld = false;
            break;
        }
        case 'X':
            for (int k = 0; k < p1 && x + k < cCols; k++) At(x + k, y) = Blank();
            break;
        case 'K':
            for (int k = x; k < cCols; k++) At(k, y) = Blank();
            break;
        case 'J':
            ASSERT_EQ(p1, 2);
            for (Cell &c : aCells) c = Blank();
            break;
        case 'b':
            for (int k = 0; k < p1; k++) Put(wcLast);
            break;
        case 'r':
            yTop = (a.size() > 0 && a[0] ? a[0] : 1) - 1;
            yBot = (a.size() > 1 && a[1] ? a[1] : cRows) - 1;
            ASSERT_LT(yTop, yBot);
            ASSERT_LT(yBot, cRows);
            x = y = 0;
            fHeld = false;
            break;
        case 'S': ScrollRows(yTop, yBot, p1); break;
        case 'T': ScrollRows(yTop, yBot, -p1); break;
        case 'L':
        case 'M':
            // Inside the region only, from the cursor's row to the region's bottom.
            ASSERT_GE(y, yTop);
            ASSERT_LE(y, yBot);
            ScrollRows(y, yBot, f == 'M' ? p1 : -p1);
            x = 0;
            fHeld = false;
            break;
        case 'm': Sgr(a); break;
        default: ADD_FAILURE() << "sequence ending in " << f << " not expected";
        }
    }
};

struct CapsCase {
    const char *pszName;
    TkTermCaps caps;
};

// Terminal descriptions as terminfo has them for xterm and tmux, and variants.
TkTermCaps XtermCaps() {
    TkTermCaps c = XtermTermCaps();
    c.iColors = 16;
    return c;
}

// Scrolling as each kind has it: xterm and tmux every way, "no held margin" a region with
// line feeds by one, "bare" lines inserted and deleted by one, "8 colours" by n, "no colours"
// no way at all, "feeds by one" a region with line feeds by one and lines deleted and inserted
// by n (a scroll of many lines takes the lines).
std::vector<CapsCase> AllCaps() {
    std::vector<CapsCase> a;
    a.push_back({"xterm", XtermCaps()});
    TkTermCaps tmux = XtermCaps();   // no back-colour erase, no erase of characters, no repeat
    tmux.fBce = false;
    tmux.strEch.clear();
    tmux.strRep.clear();
    tmux.strHpa.clear();
    a.push_back({"tmux", tmux});
    TkTermCaps wrap = XtermCaps();   // the margin moves the cursor on at once
    wrap.fXenl = false;
    wrap.strIndn.clear();
    wrap.strRin.clear();
    wrap.strIl.clear();
    wrap.strDl.clear();
    wrap.strIl1.clear();
    wrap.strDl1.clear();
    a.push_back({"no held margin", wrap});
    TkTermCaps bare = wrap;   // ... and the margin cannot be held off; no row feed
    bare.strSmam.clear();
    bare.strRmam.clear();
    bare.strNextRow.clear();
    bare.strCuf.clear();
    bare.strVpa.clear();
    bare.strCub1.clear();
    bare.strCsr.clear();
    bare.strIl1 = "\033[L";
    bare.strDl1 = "\033[M";
    a.push_back({"bare", bare});
    TkTermCaps eight = XtermCaps();
    eight.strSetaf = "\033[3%p1%dm";
    eight.strSetab = "\033[4%p1%dm";
    eight.iColors = 8;
    eight.strCsr.clear();
    eight.strIl1.clear();
    eight.strDl1.clear();
    a.push_back({"8 colours", eight});
    TkTermCaps mono = tmux;
    mono.iColors = 0;
    for (std::string *pstr : {&mono.strCsr, &mono.strInd, &mono.strRi, &mono.strIndn, &mono.strRin,
                              &mono.strIl1, &mono.strDl1, &mono.strIl, &mono.strDl})
        pstr->clear();
    a.push_back({"no colours", mono});
    TkTermCaps monobce = XtermCaps();
    monobce.iColors = 0;
    a.push_back({"no colours, erases", monobce});
    TkTermCaps tmuxFills = tmux;   // tmux as the writer takes it: its erases fill in colour
    tmuxFills.fBce = true;
    a.push_back({"tmux, erases in colour", tmuxFills});
    TkTermCaps feedsByOne = XtermCaps();   // a region fed line by line; lines deleted by n
    feedsByOne.strIndn.clear();
    feedsByOne.strRin.clear();
    a.push_back({"feeds by one", feedsByOne});
    return a;
}

// What a cell must look like on the terminal.
ModelTerm::Cell Expected(const TkTermCaps &caps, const TkCell &c) {
    static const int aiPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int fg = c.attr & 15, bg = c.attr >> 4;
    ModelTerm::Cell e;
    e.wc = TkGlyphUnicode(c.ch);
    if (caps.iColors == 16) {
        e.fg = aiPc[fg & 7] + (fg & 8);
        e.bg = aiPc[bg & 7] + (bg & 8);
    } else if (caps.iColors == 8) {
        e.fg = aiPc[fg & 7];
        e.bg = aiPc[bg & 7];
        e.fBold = (fg & 8) || (fg & 7) == (bg & 7);
    } else {
        e.fRev = bg == 7 || bg >= 8;
        e.fBold = fg >= 8;
    }
    return e;
}

// Where the model shows the frame otherwise, the first such cell; "" when it shows it all.
std::string Difference(const TkTermCaps &caps, ModelTerm &term, const std::vector<TkCell> &aFrame,
                       bool fSkipLastCell) {
    for (int y = 0; y < term.cRows; y++)
        for (int x = 0; x < term.cCols; x++) {
            if (fSkipLastCell && y == term.cRows - 1 && x == term.cCols - 1) continue;
            ModelTerm::Cell e = Expected(caps, aFrame[(size_t)y * term.cCols + x]);
            ModelTerm::Cell &g = term.At(x, y);
            bool fOk = g.wc == e.wc && g.bg == e.bg && g.fRev == e.fRev;
            if (e.wc != U' ') fOk = fOk && g.fg == e.fg && g.fBold == e.fBold;
            if (!fOk)
                return "cell " + std::to_string(x) + "," + std::to_string(y) + ": shows " +
                       std::to_string((uint32_t)g.wc) + " fg " + std::to_string(g.fg) + " bg " +
                       std::to_string(g.bg) + ", wanted " + std::to_string((uint32_t)e.wc) +
                       " fg " + std::to_string(e.fg) + " bg " + std::to_string(e.bg);
        }
    return std::string();
}

// Frames as the viewer makes them: a frame, a title, text rows in one colour on blank rows of
// another, a bar of a third, a scroll bar; each next one differs in a few places.
struct Frames {
    int cCols, cRows;
    std::mt19937 rng;
    std::vector<TkCell> a;
    Frames(int c, int r, unsigned uSeed) : cCols(c), cRows(r), rng(uSeed), a((size_t)c * r) {
        for (int y = 0; y < r; y++)
            for (int x = 0; x < c; x++) {
                bool fEdge = x == 0 || y == 0 || x == c - 1 || y == r - 1;
                a[(size_t)y * c + x] =
                    fEdge ? TkCell{(uint8_t)(y == 0 || y == r - 1 ? 0xC4 : 0xB3), 0x70}
                          : TkCell{' ', 0xF1};
            }
        Edit(20);
    }
    int Pick(int n) { return (int)(rng() % (unsigned)n); }
    void Edit(int cEdits) {
        static const uint8_t abAttr[] = {0xF1, 0x1F, 0x70, 0x07, 0x4E, 0x8F, 0x00, 0x08, 0xF0};
        static const uint8_t abCh[] = {' ', 'a', 'Z', 0xC4, 0xB1, 0xDB, 0x1E, 0x00, 0xFF, '-'};
        for (int k = 0; k < cEdits; k++) {
            int y = Pick(cRows), x = Pick(cCols), n = 1 + Pick(cCols);
            uint8_t attr = abAttr[Pick(sizeof abAttr)];
            int iKind = Pick(4);
            for (int i = x; i < x + n && i < cCols; i++) {
                uint8_t ch = iKind == 0   ? ' '
                             : iKind == 1 ? abCh[Pick(sizeof abCh)]
                             : iKind == 2 ? (uint8_t)('a' + Pick(26))
                                          : abCh[k % sizeof abCh];
                a[(size_t)y * cCols + i] = TkCell{ch, attr};
            }
        }
    }
};

TEST(TerminalWriter, EveryFrameShowsExactlyOnEveryKindOfTerminal) {
    for (const CapsCase &cc : AllCaps()) {
        SCOPED_TRACE(cc.pszName);
        const TkTermCaps &caps = cc.caps;
        // Without a held margin or a way to hold it off, the last cell cannot be written.
        bool fSkipLast = caps.fAm && !caps.fXenl && caps.strRmam.empty();
        for (unsigned uSeed = 1; uSeed <= 6; uSeed++) {
            int cCols = 40 + (int)uSeed * 7, cRows = 10 + (int)uSeed;
            Frames frames(cCols, cRows, uSeed);
            ModelTerm term(cCols, cRows, caps.fBce, caps.fAm, caps.fXenl);
            TkWriter writer;
            for (int iFrame = 0; iFrame < 25; iFrame++) {
                bool fCursor = iFrame % 3 == 1;
                int xCursor = iFrame % cCols, yCursor = iFrame % cRows;
                std::string out = writer.Frame(caps, frames.a.data(), cCols, cCols, cRows,
                                               iFrame == 12, fCursor, xCursor, yCursor);
                term.Play(out);
                ASSERT_FALSE(term.fScrolled) << "seed " << uSeed << " frame " << iFrame;
                std::string strDiff = Difference(caps, term, frames.a, fSkipLast);
                ASSERT_EQ(strDiff, "") << "seed " << uSeed << " frame " << iFrame;
                EXPECT_EQ(term.fCursorShown, fCursor);
                if (fCursor) {
                    EXPECT_EQ(term.x, xCursor);
                    EXPECT_EQ(term.y, yCursor);
                }
                frames.Edit(1 + iFrame % 5);
            }
        }
    }
}

TEST(TerminalWriter, AnUnchangedFrameSendsNothing) {
    for (const CapsCase &cc : AllCaps()) {
        SCOPED_TRACE(cc.pszName);
        Frames frames(80, 24, 7);
        TkWriter writer;
        writer.Frame(cc.caps, frames.a.data(), 80, 80, 24, false, false, 0, 0);
        EXPECT_EQ(writer.Frame(cc.caps, frames.a.data(), 80, 80, 24, false, false, 0, 0), "");
    }
}

// A change of one cell sends that cell, its attributes and a move: a few bytes, whatever the
// blanking and drawing behind it.
TEST(TerminalWriter, OneChangedCellIsAFewBytes) {
    TkTermCaps caps = XtermCaps();
    Frames frames(80, 24, 3);
    TkWriter writer;
    writer.Frame(caps, frames.a.data(), 80, 80, 24, false, false, 0, 0);
    frames.a[10 * 80 + 40] = TkCell{'Q', 0x4E};
    std::string out = writer.Frame(caps, frames.a.data(), 80, 80, 24, false, false, 0, 0);
    EXPECT_NE(out.find('Q'), std::string::npos);
    EXPECT_LE(out.size(), 20u) << out;
}

// The blanks of a frame on a terminal without back-colour erase are characters; with it, an
// erase. Either way the model shows them in their colour (checked above); here the bytes.
TEST(TerminalWriter, ColouredBlanksAreErasedOnlyWhereTheTerminalErasesInColour) {
    std::vector<TkCell> a(80 * 24, TkCell{' ', 0x1F});
    TkTermCaps xterm = XtermCaps();
    TkTermCaps tmux = AllCaps()[1].caps;
    TkWriter wx, wt;
    std::string strX = wx.Frame(xterm, a.data(), 80, 80, 24, true, false, 0, 0);
    std::string strT = wt.Frame(tmux, a.data(), 80, 80, 24, true, false, 0, 0);
    EXPECT_LT(strX.size(), 40u) << "one erase in the colour: " << strX;
    EXPECT_GE(strT.size(), 80u * 24u - 1) << "every blank a character";
}

// A line of one character is one character and a repeat where the terminal repeats, when
// the character is one byte. A glyph of several UTF-8 bytes (box lines, shades, blocks) is
// never repeated: tmux, which claims the repeat, repeats only ASCII characters. Without
// UTF-8 the box lines are ASCII stand-ins, which repeat.
TEST(TerminalWriter, ARunOfOneCharacterIsRepeatedOnlyWhenItIsOneByte) {
    struct Case {
        uint8_t ch;
        bool fUtf8;
        bool fRepeated;
    } aCases[] = {
        {'-', true, true},   {'x', true, true},   {0xC4, true, false}, {0xCD, true, false},
        {0xB1, true, false}, {0xDB, true, false}, {0xC4, false, true},
    };
    for (const Case &k : aCases) {
        SCOPED_TRACE("glyph " + std::to_string(k.ch) + (k.fUtf8 ? " in UTF-8" : " in ASCII"));
        TkTermCaps caps = XtermCaps();
        caps.fUtf8 = k.fUtf8;
        std::vector<TkCell> a(80 * 24, TkCell{' ', 0x07});
        for (int x = 0; x < 80; x++) a[x] = TkCell{k.ch, 0x70};
        TkWriter writer;
        std::string out = writer.Frame(caps, a.data(), 80, 80, 24, true, false, 0, 0);
        // The repeats in the bytes: ESC [ count b.
        std::vector<std::string> aRepeats;
        for (size_t off = out.find("\033["); off != std::string::npos;
             off = out.find("\033[", off + 1)) {
            size_t i = off + 2;
            while (i < out.size() && out[i] >= '0' && out[i] <= '9') i++;
            if (i < out.size() && out[i] == 'b') aRepeats.push_back(out.substr(off + 1, i - off));
        }
        if (k.fRepeated) {
            ASSERT_EQ(aRepeats.size(), 1u) << out;
            EXPECT_EQ(aRepeats[0], "[78b");
            EXPECT_LT(out.size(), 60u) << out;
        } else {
            EXPECT_TRUE(aRepeats.empty()) << out;
        }
        if (!k.fUtf8) continue;   // the model shows the glyphs, not their stand-ins
        ModelTerm term(80, 24, caps.fBce, caps.fAm, caps.fXenl);
        term.Play(out);
        EXPECT_EQ(Difference(caps, term, a, false), "");
    }
}

// The attribute sequences (ESC [ ... m) in the bytes.
size_t SgrCount(const std::string &str) {
    size_t c = 0;
    for (size_t off = str.find("\033["); off != std::string::npos;
         off = str.find("\033[", off + 1)) {
        size_t i = off + 2;
        while (i < str.size() && ((str[i] >= '0' && str[i] <= '9') || str[i] == ';')) i++;
        if (i < str.size() && str[i] == 'm') c++;
    }
    return c;
}

// A screen as the viewer's contents: a frame of one colour whose sides hold characters on
// every row, a body of another with a word on every row, a bar of a third, a letter of a
// fourth in the top row.
std::vector<TkCell> ContentsScreen(int cCols, int cRows) {
    std::vector<TkCell> a((size_t)cCols * cRows, TkCell{' ', 0xF1});
    auto put = [&](int x, int y, const char *psz, uint8_t attr) {
        for (; *psz && x < cCols; psz++, x++)
            a[(size_t)y * cCols + x] = TkCell{(uint8_t)*psz, attr};
    };
    for (int y = 0; y < cRows; y++) {
        bool fEdge = y == 0 || y == cRows - 1;
        for (int x = 0; x < cCols; x++)
            if (fEdge || x < 2 || x >= cCols - 3)
                a[(size_t)y * cCols + x] = TkCell{(uint8_t)(fEdge ? 0xC4 : ' '), 0x70};
        if (fEdge) continue;
        a[(size_t)y * cCols] = a[(size_t)y * cCols + cCols - 1] = TkCell{0xB3, 0x70};
        a[(size_t)y * cCols + cCols - 3] = TkCell{0xB1, 0x70};
        put(2 + (y % 3) * 2, y, y == 3 ? "Chosen heading" : "A heading", y == 3 ? 0x1F : 0xF1);
        if (y == 3)
            for (int x = 16; x < cCols - 3; x++) a[(size_t)y * cCols + x] = TkCell{' ', 0x1F};
    }
    put(3, 1, "F", 0xFC);
    return a;
}

// Rows that each hold three colours go out colour by colour: one attribute change per colour,
// not two or three per row, and the terminal shows the screen exactly.
TEST(TerminalWriter, RowsOfSeveralColoursGoOutColourByColour) {
    for (const CapsCase &cc : AllCaps()) {
        SCOPED_TRACE(cc.pszName);
        bool fSkipLast = cc.caps.fAm && !cc.caps.fXenl && cc.caps.strRmam.empty();
        std::vector<TkCell> a = ContentsScreen(80, 24);
        ModelTerm term(80, 24, cc.caps.fBce, cc.caps.fAm, cc.caps.fXenl);
        TkWriter writer;
        std::string out = writer.Frame(cc.caps, a.data(), 80, 80, 24, true, false, 0, 0);
        term.Play(out);
        EXPECT_EQ(Difference(cc.caps, term, a, fSkipLast), "");
        EXPECT_LE(SgrCount(out), 6u) << out;
        // And so do changes on many rows.
        for (int y = 2; y < 22; y++) a[(size_t)y * 80 + 10] = TkCell{'x', 0xF1};
        for (int y = 2; y < 22; y++) a[(size_t)y * 80 + 77] = TkCell{0xDB, 0x70};
        out = writer.Frame(cc.caps, a.data(), 80, 80, 24, false, false, 0, 0);
        term.Play(out);
        EXPECT_EQ(Difference(cc.caps, term, a, fSkipLast), "");
        EXPECT_LE(SgrCount(out), 3u) << out;
    }
}

// Blanks to be written as characters take the colours of the word after them: one attribute
// change for the row, not one for the blanks and one for the word.
TEST(TerminalWriter, BlanksBeforeAWordTakeItsColours) {
    TkTermCaps tmux = AllCaps()[1].caps;
    std::vector<TkCell> a(40 * 10, TkCell{' ', 0x07});
    const char *psz = "   Word";
    for (int x = 0; psz[x]; x++) a[(size_t)2 * 40 + 5 + x] = TkCell{(uint8_t)psz[x], 0x1F};
    TkWriter writer;
    ModelTerm term(40, 10, false, true, true);
    std::string out = writer.Frame(tmux, a.data(), 40, 40, 10, true, false, 0, 0);
    term.Play(out);
    EXPECT_EQ(Difference(tmux, term, a, false), "");
    EXPECT_NE(out.find("\033[97;44m   Word"), std::string::npos) << out;
}

// A reset of the attributes (bold taken away) and the colours after it are one sequence; the
// character-set part of the reset is sent until the standard set is known to be in force.
TEST(TerminalWriter, AResetAndTheColoursAfterItAreOneSequence) {
    TkTermCaps eight = AllCaps()[4].caps;
    std::vector<TkCell> a(40 * 10, TkCell{' ', 0x07});
    for (int x = 0; x < 6; x++)
        a[(size_t)x * 40 + 3] = TkCell{(uint8_t)('a' + x), (uint8_t)(x % 2 ? 0x12 : 0x1E)};
    for (bool fPlain : {false, true}) {
        SCOPED_TRACE(fPlain ? "known plain" : "state unknown");
        TkWriter writer;
        ModelTerm term(40, 10, true, true, true);
        if (fPlain) {
            writer.AssumePlain();
            term.fCursorShown = false;
        }
        std::string out = writer.Frame(eight, a.data(), 40, 40, 10, true, false, 0, 0);
        term.Play(out);
        EXPECT_EQ(Difference(eight, term, a, false), "");
        EXPECT_EQ(out.find("\033[m\033["), std::string::npos) << out;
        EXPECT_NE(out.find("\033[0;"), std::string::npos) << out;
        EXPECT_EQ(out.find("\033(B") != std::string::npos, !fPlain) << out;
    }
}

// After AssumePlain the writer sends no reset and no cursor hiding of its own before the
// first frame, and the frame shows exactly on a terminal in that state.
TEST(TerminalWriter, ATerminalLeftPlainIsNotResetAgain) {
    TkTermCaps caps = XtermCaps();
    Frames frames(80, 24, 9);
    TkWriter writer;
    writer.AssumePlain();
    ModelTerm term(80, 24, true, true, true);
    term.fCursorShown = false;
    std::string out = writer.Frame(caps, frames.a.data(), 80, 80, 24, true, false, 0, 0);
    term.Play(out);
    EXPECT_EQ(Difference(caps, term, frames.a, false), "");
    EXPECT_FALSE(term.fCursorShown);
    EXPECT_EQ(out.find(caps.strSgr0), std::string::npos) << out;
    EXPECT_EQ(out.find(caps.strCivis), std::string::npos) << out;
}

// After Leave the attributes are plain and the cursor where the terminal library expects it.
TEST(TerminalWriter, LeaveResetsTheAttributesAndPutsTheCursorAtTheRowStart) {
    TkTermCaps caps = XtermCaps();
    Frames frames(80, 24, 5);
    ModelTerm term(80, 24, true, true, true);
    TkWriter writer;
    term.Play(writer.Frame(caps, frames.a.data(), 80, 80, 24, false, true, 5, 5));
    term.Play(writer.Leave(caps, 23));
    EXPECT_EQ(term.x, 0);
    EXPECT_EQ(term.y, 23);
    EXPECT_EQ(term.pen.fg, -1);
    EXPECT_EQ(term.pen.bg, -1);
    EXPECT_FALSE(term.fCursorShown);
    // What the terminal shows stays known: the next frame sends nothing more.
    EXPECT_EQ(writer.Frame(caps, frames.a.data(), 80, 80, 24, false, false, 0, 0), "");
}

// FNV-1a over bytes, continued from h.
uint64_t Fnv1a(uint64_t h, const std::string &str) {
    for (unsigned char b : str) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

// The writer's bytes for a run of frames stay exactly what they were when recorded: for each
// kind of terminal (and one without UTF-8) and each seed, the 25 frames of the run above, a
// whole redraw among them, then leaving, and the contents screen with changes on many rows.
// Each entry is the count of bytes and their FNV-1a hash, each frame's bytes closed by a 0.
TEST(TerminalWriter, TheBytesOfEveryFrameAreTheRecordedOnes) {
    struct Recorded {
        const char *pszCaps;
        unsigned uSeed;   // 0: the contents screen
        size_t cb;
        uint64_t uHash;
    };
    static const Recorded aRecorded[] = {
        {"xterm", 0, 1597, 0x038f71da18b3b64full},
        {"xterm", 1, 3453, 0x42caa7e4821b9841ull},
        {"xterm", 2, 3440, 0xfeea08b032be6910ull},
        {"xterm", 3, 3780, 0xe711e960595e3b04ull},
        {"xterm", 4, 4528, 0xeb510824c6b96f49ull},
        {"xterm", 5, 4984, 0xbe389af0126088e4ull},
        {"xterm", 6, 6004, 0x37b4a95107e1ef55ull},
        {"tmux", 0, 3030, 0x6cbd5f4c563652caull},
        {"tmux", 1, 4331, 0xcc88719dc2e2201bull},
        {"tmux", 2, 4599, 0x6b274734bb34b7a8ull},
        {"tmux", 3, 5184, 0x2123d640278fc00cull},
        {"tmux", 4, 6191, 0xa3ea7ee41d207a41ull},
        {"tmux", 5, 6781, 0xe338c3d2033a1e29ull},
        {"tmux", 6, 7995, 0x9bf53c5716f4c287ull},
        {"no held margin", 0, 1561, 0x9c1119cb96668b4cull},
        {"no held margin", 1, 3470, 0x8d07bc9d63de1f56ull},
        {"no held margin", 2, 3429, 0xa6c2000f7084a444ull},
        {"no held margin", 3, 3781, 0x1498c1f2eb31b619ull},
        {"no held margin", 4, 4505, 0x931d2c4c588bad0eull},
        {"no held margin", 5, 4990, 0x2398b3273222bad8ull},
        {"no held margin", 6, 5993, 0xfb749cd95eebcb7cull},
        {"bare", 0, 1664, 0xe5287a2208722e1eull},
        {"bare", 1, 3472, 0xdd63ba7b38879235ull},
        {"bare", 2, 3492, 0xcb0a5b428fc7f863ull},
        {"bare", 3, 3839, 0x7b44c53adc532a58ull},
        {"bare", 4, 4582, 0x71a372b7cf024302ull},
        {"bare", 5, 5023, 0xcbc0e341642f0892ull},
        {"bare", 6, 6038, 0xaf0b03c306e5cf70ull},
        {"8 colours", 0, 1574, 0x142e4f0fcd9874aaull},
        {"8 colours", 1, 3343, 0xa889611d275614edull},
        {"8 colours", 2, 3339, 0x72eec1b9fd60fa4cull},
        {"8 colours", 3, 3671, 0x8830cde75dbbdc9aull},
        {"8 colours", 4, 4360, 0xc407c1ab5df3b938ull},
        {"8 colours", 5, 4846, 0xdc1c0fbb3591c691ull},
        {"8 colours", 6, 5913, 0x39c173b0f6d83a15ull},
        {"no colours", 0, 2752, 0xef635af3d876e870ull},
        {"no colours", 1, 3584, 0x71e9bfe8848dc87eull},
        {"no colours", 2, 3709, 0x02d71c9265b9e186ull},
        {"no colours", 3, 4322, 0xc4698e623a9f7a62ull},
        {"no colours", 4, 5261, 0x2d78b652800fc0b5ull},
        {"no colours", 5, 5807, 0x7438b115713acaf4ull},
        {"no colours", 6, 6983, 0x9d5e15bb148d0a18ull},
        {"no colours, erases", 0, 1536, 0xae4f76993713d22dull},
        {"no colours, erases", 1, 3073, 0x7b09ad4b6b06de82ull},
        {"no colours, erases", 2, 3056, 0x34a19a48cef999d0ull},
        {"no colours, erases", 3, 3478, 0x32ffd26e424ec544ull},
        {"no colours, erases", 4, 4091, 0xc3b1415f7d3d78a8ull},
        {"no colours, erases", 5, 4643, 0x1a5305b3efd9015bull},
        {"no colours, erases", 6, 5747, 0xd93bc49d17f5b478ull},
        {"tmux, erases in colour", 0, 1653, 0xbc73ee2297bbacecull},
        {"tmux, erases in colour", 1, 3782, 0x44e235280c4c56e2ull},
        {"tmux, erases in colour", 2, 3838, 0xb1171f0e0b4dd693ull},
        {"tmux, erases in colour", 3, 4063, 0xad2e9ca74c28fc4bull},
        {"tmux, erases in colour", 4, 4778, 0xd6938ca429477bffull},
        {"tmux, erases in colour", 5, 5472, 0x25b1eeb82c65348dull},
        {"tmux, erases in colour", 6, 6230, 0x50cba149e2822cf2ull},
        {"feeds by one", 0, 1597, 0x038f71da18b3b64full},
        {"feeds by one", 1, 3453, 0x42caa7e4821b9841ull},
        {"feeds by one", 2, 3440, 0xfeea08b032be6910ull},
        {"feeds by one", 3, 3780, 0xe711e960595e3b04ull},
        {"feeds by one", 4, 4528, 0xeb510824c6b96f49ull},
        {"feeds by one", 5, 4984, 0xbe389af0126088e4ull},
        {"feeds by one", 6, 6004, 0x37b4a95107e1ef55ull},
        {"xterm, ASCII", 0, 959, 0x3076ffb2677f4733ull},
        {"xterm, ASCII", 1, 2595, 0x75648c34dc63d0f3ull},
        {"xterm, ASCII", 2, 2831, 0xf73cbd1bb32f18d7ull},
        {"xterm, ASCII", 3, 2947, 0xe569623221cd204cull},
        {"xterm, ASCII", 4, 3214, 0x2778a60a441bffa1ull},
        {"xterm, ASCII", 5, 3515, 0xf3e43c17eb7a6873ull},
        {"xterm, ASCII", 6, 3881, 0xfc3921e6417d7c8dull},
    };
    std::vector<CapsCase> aCaps = AllCaps();
    CapsCase ascii{"xterm, ASCII", XtermCaps()};
    ascii.caps.fUtf8 = false;
    aCaps.push_back(ascii);
    auto bytesOf = [](const TkTermCaps &caps, unsigned uSeed, size_t *pcb) {
        uint64_t h = 14695981039346656037ull;
        *pcb = 0;
        auto take = [&](const std::string &str) {
            h = Fnv1a(Fnv1a(h, str), std::string(1, '\0'));
            *pcb += str.size();
        };
        TkWriter writer;
        if (uSeed == 0) {
            std::vector<TkCell> a = ContentsScreen(80, 24);
            take(writer.Frame(caps, a.data(), 80, 80, 24, true, false, 0, 0));
            for (int y = 2; y < 22; y++) a[(size_t)y * 80 + 10] = TkCell{'x', 0xF1};
            for (int y = 2; y < 22; y++) a[(size_t)y * 80 + 77] = TkCell{0xDB, 0x70};
            take(writer.Frame(caps, a.data(), 80, 80, 24, false, true, 79, 23));
            return h;
        }
        int cCols = 40 + (int)uSeed * 7, cRows = 10 + (int)uSeed;
        Frames frames(cCols, cRows, uSeed);
        for (int iFrame = 0; iFrame < 25; iFrame++) {
            take(writer.Frame(caps, frames.a.data(), cCols, cCols, cRows, iFrame == 12,
                              iFrame % 3 == 1, iFrame % cCols, iFrame % cRows));
            frames.Edit(1 + iFrame % 5);
        }
        take(writer.Leave(caps, cRows - 1));
        return h;
    };
    size_t iRecorded = 0;
    for (const CapsCase &cc : aCaps)
        for (unsigned uSeed = 0; uSeed <= 6; uSeed++) {
            size_t cb = 0;
            uint64_t uHash = bytesOf(cc.caps, uSeed, &cb);
            char szGot[128];
            snprintf(szGot, sizeof szGot, "{\"%s\", %u, %zu, 0x%016llxull},", cc.pszName, uSeed, cb,
                     (unsigned long long)uHash);
            ASSERT_LT(iRecorded, sizeof aRecorded / sizeof aRecorded[0])
                << "not recorded: " << szGot;
            const Recorded &r = aRecorded[iRecorded++];
            ASSERT_STREQ(r.pszCaps, cc.pszName);
            ASSERT_EQ(r.uSeed, uSeed);
            EXPECT_EQ(r.cb, cb) << szGot;
            EXPECT_EQ(r.uHash, uHash) << szGot;
        }
    EXPECT_EQ(iRecorded, sizeof aRecorded / sizeof aRecorded[0]);
}

// A list window over a screen, as the viewer scrolls it: the window (columns x0 to x1, rows y0
// to y1) shows lines of a document from line iTop, with a scroll bar in its last column, and
// a bar on one line at times; around it, rows that each differ, so that a scroll of whole
// rows disturbs them and they must be written again.
struct ListScreen {
    int cCols, cRows, x0, x1, y0, y1;
    std::mt19937 rng;
    std::vector<std::vector<TkCell>> aLines;
    std::vector<TkCell> a;
    ListScreen(int c, int r, int wx0, int wx1, int wy0, int wy1, unsigned uSeed)
        : cCols(c), cRows(r), x0(wx0), x1(wx1), y0(wy0), y1(wy1), rng(uSeed), a((size_t)c * r) {
        static const uint8_t abAttr[] = {0x1F, 0x1F, 0x1F, 0x1E, 0x07, 0xF1};
        const int cWidth = x1 - x0;   // the text's columns, the scroll bar's beside them
        for (int i = 0; i < 120; i++) {
            std::vector<TkCell> line((size_t)cWidth, TkCell{' ', 0x1F});
            int cch = (int)(rng() % 4) == 0 ? 0 : (int)(rng() % (unsigned)cWidth);
            uint8_t attr = 0x1F;
            for (int x = 0; x < cch; x++) {
                if (rng() % 6 == 0) attr = abAttr[rng() % sizeof abAttr];
                line[(size_t)x] = TkCell{(uint8_t)(rng() % 5 ? 'a' + rng() % 26 : ' '), attr};
            }
            aLines.push_back(line);
        }
        for (int y = 0; y < r; y++)
            for (int x = 0; x < c; x++)
                a[(size_t)y * c + x] =
                    TkCell{(uint8_t)('A' + (x * 7 + y * 3) % 26), (uint8_t)(y % 3 == 0   ? 0x70
                                                                            : y % 3 == 1 ? 0x30
                                                                                         : 0x4E)};
    }
    void Draw(int iTop, int iBar) {
        const int cHeight = y1 - y0 + 1, cLines = (int)aLines.size();
        const int yThumb = y0 + iTop * (cHeight - 1) / (cLines - cHeight);
        for (int y = y0; y <= y1; y++) {
            const std::vector<TkCell> &line = aLines[(size_t)(iTop + y - y0)];
            for (int x = x0; x < x1; x++) {
                TkCell c = line[(size_t)(x - x0)];
                if (iTop + y - y0 == iBar) c.attr = 0x4E;
                a[(size_t)y * cCols + x] = c;
            }
            a[(size_t)y * cCols + x1] = TkCell{(uint8_t)(y == yThumb ? 0xDB : 0xB1), 0x13};
        }
    }
};

// Where each kind of terminal scrolls a window: the window spans the screen, or sits at its
// left or right edge or in its middle; its rows take the top, the bottom or the middle.
struct Placement {
    const char *pszName;
    int x0, x1, y0, y1;   // for a screen of 50 by 16; the scroll bar in column x1
};
const Placement aPlacements[] = {
    {"whole width, middle rows", 0, 49, 3, 13},
    {"whole width, top rows", 0, 49, 0, 9},
    {"whole width, bottom rows", 0, 49, 6, 15},
    {"whole screen", 0, 49, 0, 15},
    {"left edge", 0, 24, 2, 14},
    {"right edge", 25, 49, 1, 15},
    {"middle", 10, 39, 4, 12},
};

// Frames that scroll a window by 1 to its height less one, up and down, with a bar moving and
// some of them with a change elsewhere: after each the terminal shows exactly the frame and
// nothing scrolled the screen itself. The region a scroll sets stays set between frames: the
// frames in the middle of the run scroll another window (another region), some frames are
// drawn whole, and the writer leaves now and then as it does for the terminal library, a
// shell or the end of the program; after leaving, the region is the whole screen. Where the
// window spans the screen, the terminal's scrolling is used (a terminal without any way to
// scroll never scrolls).
TEST(TerminalWriter, ScrolledWindowsShowExactlyOnEveryKindOfTerminal) {
    const int cCols = 50, cRows = 16;
    const size_t cPlacements = sizeof aPlacements / sizeof aPlacements[0];
    for (const CapsCase &cc : AllCaps()) {
        const TkTermCaps &caps = cc.caps;
        const bool fCanScroll = !caps.strCsr.empty() || !caps.strIl1.empty() || !caps.strIl.empty();
        bool fSkipLast = caps.fAm && !caps.fXenl && caps.strRmam.empty();
        for (size_t iPl = 0; iPl < cPlacements; iPl++) {
            const Placement &pl = aPlacements[iPl], &plOther = aPlacements[(iPl + 1) % cPlacements];
            SCOPED_TRACE(std::string(cc.pszName) + ", " + pl.pszName + ", then " + plOther.pszName);
            ListScreen screenOwn(cCols, cRows, pl.x0, pl.x1, pl.y0, pl.y1, 11);
            ListScreen screenOther(cCols, cRows, plOther.x0, plOther.x1, plOther.y0, plOther.y1,
                                   12);
            ModelTerm term(cCols, cRows, caps.fBce, caps.fAm, caps.fXenl);
            TkWriter writer;
            int iTop = 40, cScrolledFrames = 0;
            for (int iFrame = 0; iFrame < 90; iFrame++) {
                const bool fOther = iFrame >= 40 && iFrame < 55;
                ListScreen &screen = fOther ? screenOther : screenOwn;
                const Placement &plNow = fOther ? plOther : pl;
                const int cHeight = plNow.y1 - plNow.y0 + 1;
                const int iTopMost = (int)screen.aLines.size() - cHeight;
                int n = 1 + (int)(screen.rng() % (unsigned)(cHeight - 1));
                if (screen.rng() % 2) n = -n;
                if (iFrame % 9 == 4) n = 0;   // the bar alone moves, the region kept
                iTop = std::max(0, std::min(iTopMost, iTop + n));
                screen.Draw(iTop, iTop + (int)(screen.rng() % (unsigned)cHeight));
                if (iFrame % 7 == 3)
                    screen.a[(size_t)(iFrame % cRows) * cCols + 5] = TkCell{'#', 0x0E};
                int cBefore = term.cRegionScrolls;
                std::string out = writer.Frame(caps, screen.a.data(), cCols, cCols, cRows,
                                               iFrame == 0 || iFrame % 23 == 22, false, 0, 0);
                term.Play(out);
                if (term.cRegionScrolls > cBefore) cScrolledFrames++;
                ASSERT_FALSE(term.fScrolled) << "frame " << iFrame;
                ASSERT_EQ(Difference(caps, term, screen.a, fSkipLast), "") << "frame " << iFrame;
                if (iFrame % 23 == 22) {   // drawn whole: the region set back first
                    ASSERT_EQ(term.yTop, 0) << "frame " << iFrame;
                    ASSERT_EQ(term.yBot, cRows - 1) << "frame " << iFrame;
                }
                if (iFrame % 13 == 6 || iFrame == 89) {
                    term.Play(writer.Leave(caps, cRows - 1));
                    ASSERT_EQ(term.yTop, 0) << "frame " << iFrame;
                    ASSERT_EQ(term.yBot, cRows - 1) << "frame " << iFrame;
                    ASSERT_EQ(Difference(caps, term, screen.a, fSkipLast), "")
                        << "frame " << iFrame;
                }
            }
            if (!fCanScroll) {
                EXPECT_EQ(cScrolledFrames, 0);
            } else if (pl.x0 == 0 && pl.x1 == cCols - 1) {
                EXPECT_GT(cScrolledFrames, 10);
            }
        }
    }
}

// With a region kept from a scroll, a move along a column by a count of rows (shorter than the
// row's address) is used only where it reaches its row: such a move stops at the region's
// edge when it starts inside the region, or above it going down. The cells are in two
// colours, so that the second colour's cell is reached from the first's along the column.
TEST(TerminalWriter, AMoveAlongAColumnReachesItsRowPastTheRegionsEdge) {
    const int cCols = 50, cRows = 16;
    struct Case {
        const char *pszName;
        int y0, y1;            // the window, whose rows scroll
        int yFirst, ySecond;   // the cells of the first colour's pass and the second's
    } aCases[] = {
        {"up from inside the region", 10, 14, 11, 9},
        {"down from above the region", 2, 7, 1, 9},
        {"down from inside the region", 2, 7, 3, 10},
    };
    const TkTermCaps caps = XtermCaps();
    for (const Case &k : aCases) {
        SCOPED_TRACE(k.pszName);
        ListScreen screen(cCols, cRows, 0, cCols - 1, k.y0, k.y1, 4);
        ModelTerm term(cCols, cRows, caps.fBce, caps.fAm, caps.fXenl);
        TkWriter writer;
        screen.Draw(40, -1);
        term.Play(writer.Frame(caps, screen.a.data(), cCols, cCols, cRows, true, false, 0, 0));
        screen.Draw(41, -1);
        term.Play(writer.Frame(caps, screen.a.data(), cCols, cCols, cRows, false, false, 0, 0));
        // The region kept: the window's rows that scrolled, which need not be all of them.
        ASSERT_GE(term.yTop, k.y0);
        ASSERT_EQ(term.yBot, k.y1);
        screen.a[0] = TkCell{'Q', 0x4E};
        screen.a[(size_t)k.yFirst * cCols + 30] = TkCell{'R', 0x4E};
        screen.a[(size_t)k.ySecond * cCols + 30] = TkCell{'S', 0x2F};
        std::string out =
            writer.Frame(caps, screen.a.data(), cCols, cCols, cRows, false, false, 0, 0);
        term.Play(out);
        EXPECT_EQ(Difference(caps, term, screen.a, false), "") << out;
    }
}

// A scroll is sent only where it is shorter: from the same state, the bytes of a frame are
// never more than those of a writer on the same terminal without any way to scroll.
TEST(TerminalWriter, AScrollIsNeverLongerThanWritingTheRows) {
    const int cCols = 50, cRows = 16;
    for (const CapsCase &cc : AllCaps()) {
        TkTermCaps plain = cc.caps;
        for (std::string *pstr :
             {&plain.strCsr, &plain.strInd, &plain.strRi, &plain.strIndn, &plain.strRin,
              &plain.strIl1, &plain.strDl1, &plain.strIl, &plain.strDl})
            pstr->clear();
        for (const Placement &pl : aPlacements) {
            SCOPED_TRACE(std::string(cc.pszName) + ", " + pl.pszName);
            const int cHeight = pl.y1 - pl.y0 + 1;
            for (int n = -(cHeight - 1); n < cHeight; n++) {
                if (n == 0) continue;
                ListScreen screen(cCols, cRows, pl.x0, pl.x1, pl.y0, pl.y1, 5);
                TkWriter wScrolls, wWrites;
                screen.Draw(40, 42);
                std::string strFirst = wScrolls.Frame(cc.caps, screen.a.data(), cCols, cCols, cRows,
                                                      true, false, 0, 0);
                ASSERT_EQ(strFirst, wWrites.Frame(plain, screen.a.data(), cCols, cCols, cRows, true,
                                                  false, 0, 0));
                screen.Draw(40 + n, 42);
                size_t cbScrolls =
                    wScrolls
                        .Frame(cc.caps, screen.a.data(), cCols, cCols, cRows, false, false, 0, 0)
                        .size();
                size_t cbWrites =
                    wWrites.Frame(plain, screen.a.data(), cCols, cCols, cRows, false, false, 0, 0)
                        .size();
                EXPECT_LE(cbScrolls, cbWrites) << "by " << n;
            }
        }
    }
}

// A text window of the whole width of 200 by 60 scrolled by one line down and back up: the
// terminal scrolls, and the bytes are the line that came in and the scroll bar, a small part
// of what writing the rows takes (on xterm the line's blanks come with the scroll, in the
// colour set before it; tmux has no back-colour erase, and its blanks are written).
TEST(TerminalWriter, AWindowScrolledByOneLineSendsTheLineThatCameIn) {
    const int cCols = 200, cRows = 60;
    struct Case {
        const char *pszCaps;
        size_t cbMost;
    } aCases[] = {{"xterm", 300}, {"tmux", 450}, {"8 colours", 300}, {"bare", 300}};
    for (const Case &k : aCases) {
        SCOPED_TRACE(k.pszCaps);
        TkTermCaps caps, plain;
        for (const CapsCase &cc : AllCaps())
            if (std::string(cc.pszName) == k.pszCaps) caps = cc.caps;
        plain = caps;
        plain.strCsr = plain.strIl1 = plain.strIl = "";
        ListScreen screen(cCols, cRows, 1, cCols - 2, 3, cRows - 3, 3);
        for (int y = 0; y < cRows; y++) {   // a frame around the window
            screen.a[(size_t)y * cCols] = TkCell{0xB3, 0x70};
            screen.a[(size_t)y * cCols + cCols - 1] = TkCell{0xB3, 0x70};
        }
        for (int x = 0; x < cCols; x++)
            for (int y : {0, 1, 2, cRows - 2, cRows - 1})
                screen.a[(size_t)y * cCols + x] = TkCell{0xC4, 0x70};
        ModelTerm term(cCols, cRows, caps.fBce, caps.fAm, caps.fXenl);
        TkWriter writer, wPlain;
        screen.Draw(20, -1);
        term.Play(writer.Frame(caps, screen.a.data(), cCols, cCols, cRows, true, false, 0, 0));
        wPlain.Frame(plain, screen.a.data(), cCols, cCols, cRows, true, false, 0, 0);
        for (int iTop : {21, 20}) {
            SCOPED_TRACE(iTop == 21 ? "down" : "up");
            screen.Draw(iTop, -1);
            int cBefore = term.cRegionScrolls;
            std::string out =
                writer.Frame(caps, screen.a.data(), cCols, cCols, cRows, false, false, 0, 0);
            term.Play(out);
            bool fSkipLast = caps.fAm && !caps.fXenl && caps.strRmam.empty();
            EXPECT_EQ(Difference(caps, term, screen.a, fSkipLast), "");
            EXPECT_GT(term.cRegionScrolls, cBefore);
            EXPECT_LE(out.size(), k.cbMost) << out;
            size_t cbPlain =
                wPlain.Frame(plain, screen.a.data(), cCols, cCols, cRows, false, false, 0, 0)
                    .size();
            EXPECT_LT(out.size() * 5, cbPlain);
        }
    }
}

// On a terminal with more rows than the frame, the region is set back to all of them on
// leaving, and the rows below the frame stay as they were.
TEST(TerminalWriter, ARegionIsSetBackToTheWholeTerminal) {
    const int cCols = 50, cRows = 16;
    TkTermCaps caps = XtermCaps();
    caps.cRowsTerminal = cRows + 4;
    for (bool fLines : {false, true}) {
        SCOPED_TRACE(fLines ? "lines deleted and inserted" : "a region");
        if (fLines) caps.strCsr.clear();
        ListScreen screen(cCols, cRows, 0, cCols - 1, 2, cRows - 1, 9);
        ModelTerm term(cCols, cRows + 4, caps.fBce, caps.fAm, caps.fXenl);
        TkWriter writer;
        screen.Draw(10, -1);
        term.Play(writer.Frame(caps, screen.a.data(), cCols, cCols, cRows, false, false, 0, 0));
        for (int x = 0; x < cCols; x++) term.At(x, cRows + 1).wc = U'z';
        screen.Draw(13, -1);
        term.Play(writer.Frame(caps, screen.a.data(), cCols, cCols, cRows, false, false, 0, 0));
        EXPECT_GT(term.cRegionScrolls, 0);
        term.Play(writer.Leave(caps, cRows - 1));
        EXPECT_EQ(term.yTop, 0);
        EXPECT_EQ(term.yBot, cRows + 3);
        for (int x = 0; x < cCols; x++) ASSERT_EQ(term.At(x, cRows + 1).wc, U'z') << x;
        for (int y = 0; y < cRows; y++)
            for (int x = 0; x < cCols; x++) {
                ModelTerm::Cell e = Expected(caps, screen.a[(size_t)y * cCols + x]);
                ASSERT_EQ(term.At(x, y).wc, e.wc) << x << "," << y;
                ASSERT_EQ(term.At(x, y).bg, e.bg) << x << "," << y;
            }
    }
}
}   // namespace

namespace {

// Which terminals erase in the background colour in force: those whose description says so
// (bce), and tmux, whose descriptions do not, under its own names and under screen's when
// it runs inside tmux (GNU screen, which also calls itself screen, fills only when told to).
TEST(TerminalWriter, TheCapsEraseInColourWhereTheTerminalDoes) {
    struct Case {
        const char *pszTerm, *pszTmux;
        bool fFills;
    } aCases[] = {
        {"xterm-256color", nullptr, true}, {"tmux-256color", nullptr, true},
        {"tmux", nullptr, true},           {"screen", "/tmp/tmux-0/default,1,0", true},
        {"screen", nullptr, false},        {"screen-256color", "", false},
        {"vt100", nullptr, false},         {"vt100", "/tmp/tmux-0/default,1,0", false},
    };
    const char *pszTermWas = getenv("TERM"), *pszTmuxWas = getenv("TMUX");
    const std::string strTermWas = pszTermWas ? pszTermWas : "";
    const std::string strTmuxWas = pszTmuxWas ? pszTmuxWas : "";
    for (const Case &k : aCases) {
        SCOPED_TRACE(std::string(k.pszTerm) + (k.pszTmux ? " in tmux" : ""));
        int iErr = 0;
        if (setupterm(k.pszTerm, STDOUT_FILENO, &iErr) != OK) {
            ADD_FAILURE() << "no terminal description " << k.pszTerm;
            continue;
        }
        setenv("TERM", k.pszTerm, 1);
        if (k.pszTmux)
            setenv("TMUX", k.pszTmux, 1);
        else
            unsetenv("TMUX");
        EXPECT_EQ(TkCapsFromTerminfo(16, true, STDOUT_FILENO).fBce, k.fFills);
        EXPECT_EQ(TkErasesInColour(k.pszTerm, k.pszTmux), k.fFills && k.pszTerm[0] != 'x');
        del_curterm(cur_term);
    }
    if (pszTermWas)
        setenv("TERM", strTermWas.c_str(), 1);
    else
        unsetenv("TERM");
    if (pszTmuxWas)
        setenv("TMUX", strTmuxWas.c_str(), 1);
    else
        unsetenv("TMUX");
}

}   // namespace

namespace {

// Cells changed down one column (a scroll bar's) are reached along the column: to the row
// with the cursor's column kept, one column back after the cell just written, where the
// terminal has both; at the last column, where the cursor waits at the margin, by an absolute
// move. Either way the model shows the frame.
TEST(TerminalWriter, CellsDownOneColumnAreReachedAlongIt) {
    struct Case {
        const char *pszCaps;
        int x;
        size_t cbMost;   // (0: only shown exactly)
    } aCases[] = {{"xterm", 77, 27}, {"tmux", 77, 32}, {"bare", 77, 0}, {"xterm", 79, 0}};
    for (const Case &k : aCases) {
        SCOPED_TRACE(std::string(k.pszCaps) + ", column " + std::to_string(k.x));
        TkTermCaps caps;
        for (const CapsCase &cc : AllCaps())
            if (std::string(cc.pszName) == k.pszCaps) caps = cc.caps;
        std::vector<TkCell> a(80 * 24, TkCell{' ', 0x07});
        ModelTerm term(80, 24, caps.fBce, caps.fAm, caps.fXenl);
        TkWriter writer;
        term.Play(writer.Frame(caps, a.data(), 80, 80, 24, true, false, 0, 0));
        for (int y : {2, 5, 8, 11}) a[(size_t)y * 80 + k.x] = TkCell{'#', 0x07};
        std::string out = writer.Frame(caps, a.data(), 80, 80, 24, false, false, 0, 0);
        term.Play(out);
        EXPECT_EQ(Difference(caps, term, a, false), "");
        if (k.cbMost) {
            EXPECT_LE(out.size(), k.cbMost) << out;
        }
    }
}

}   // namespace

namespace {

// A bar's blanks in the middle of a row, on a terminal that fills erases in colour but has no
// erase of n characters (tmux): an erase to the end of the row, then the few cells after the
// blanks written again; the model shows the row exactly. Where the cells after them are many,
// or the blanks would not be erased in their colour, they stay characters.
TEST(TerminalWriter, BlanksBeforeAFewCellsAreErasedToTheRowEnd) {
    struct Case {
        const char *pszCaps;
        int cTail;       // the cells after the blanks
        size_t cbMost;   // the bar's row, moved to and written (0: more than the blanks)
    } aCases[] = {
        {"tmux, erases in colour", 2, 40}, {"tmux, erases in colour", 30, 0}, {"tmux", 2, 0}};
    for (const Case &k : aCases) {
        SCOPED_TRACE(std::string(k.pszCaps) + ", " + std::to_string(k.cTail) + " after");
        TkTermCaps caps;
        for (const CapsCase &cc : AllCaps())
            if (std::string(cc.pszName) == k.pszCaps) caps = cc.caps;
        std::vector<TkCell> a = ContentsScreen(80, 24);
        ModelTerm term(80, 24, caps.fBce, caps.fAm, caps.fXenl);
        TkWriter writer;
        term.Play(writer.Frame(caps, a.data(), 80, 80, 24, true, false, 0, 0));
        const int xTail = 80 - k.cTail;
        for (int x = 2; x < 80; x++)
            a[6 * 80 + x] = x < xTail ? TkCell{' ', 0x1F} : TkCell{(uint8_t)('a' + x % 26), 0x70};
        std::string out = writer.Frame(caps, a.data(), 80, 80, 24, false, false, 0, 0);
        term.Play(out);
        EXPECT_EQ(Difference(caps, term, a, false), "");
        if (k.cbMost) {
            EXPECT_LE(out.size(), k.cbMost) << out;
        } else {
            EXPECT_GE(out.size(), (size_t)(xTail - 2)) << out;
        }
    }
}

}   // namespace
