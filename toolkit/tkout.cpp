// The terminal writer.
#include "tkout.h"

#include <termios.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#define NCURSES_WIDECHAR 1
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#else
#include <curses.h>
#include <term.h>
#endif

#include "tkglyph.h"

namespace {

// PC colour index -> the terminal's colour number (black, blue, green, cyan, red, magenta,
// brown, white in the PC's order).
const int aiPcToTerm[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The longest run of unchanged cells written again instead of moving over them.
const int CCH_THROUGH_MAX = 8;

// An erase to the end of a row is used for blanks before at most this many other cells, which
// it makes blank too and which are written again; and the bytes of a move back to them and a
// change of attributes, counted beside their glyphs.
const int CCH_ERASE_TAIL_MAX = 16;
const size_t CB_ERASE_TAIL_EXTRA = 12;

// The distances of a scroll looked at closely in a frame: those with the most rows that match.
const size_t CSCROLL_CANDIDATES = 4;

// The room the writer keeps for a frame: bytes per cell (a move, a change of attributes and
// a glyph), and bytes beside the cells (the clear, the cursor, leaving).
const size_t CB_CELL_RESERVED = 24;
const size_t CB_FRAME_RESERVED = 256;

std::string Param1(const std::string &str, int i) {
    if (str.empty()) return std::string();
    const char *psz = tiparm(str.c_str(), i);
    return psz ? std::string(psz) : std::string();
}

std::string Param2(const std::string &str, int i, int j) {
    if (str.empty()) return std::string();
    const char *psz = tiparm(str.c_str(), i, j);
    return psz ? std::string(psz) : std::string();
}

// A select-graphic-rendition sequence (ESC [ params m) with parameters.
bool IsSgr(const std::string &str) {
    if (str.size() < 4 || str[0] != '\033' || str[1] != '[' || str.back() != 'm') return false;
    for (size_t i = 2; i + 1 < str.size(); i++)
        if (!((str[i] >= '0' && str[i] <= '9') || str[i] == ';')) return false;
    return true;
}

// Appends the parameters of a select-graphic-rendition sequence.
void AppendSgrParams(const std::string &strSgr, std::string &out) {
    out.append(strSgr, 2, strSgr.size() - 3);
}

// Appends attribute changes: as one sequence where each of them is a plain rendition
// sequence. The bytes go straight to out, so that no string is made on the way.
void AppendMerged(const std::string *aParts, size_t cParts, std::string &out) {
    bool fPlain = cParts >= 2;
    for (size_t i = 0; i < cParts; i++)
        if (!IsSgr(aParts[i])) fPlain = false;
    if (!fPlain) {
        for (size_t i = 0; i < cParts; i++) out += aParts[i];
        return;
    }
    out += "\033[";
    for (size_t i = 0; i < cParts; i++) {
        if (i) out += ';';
        AppendSgrParams(aParts[i], out);
    }
    out += 'm';
}

// Appends the reset of the attributes followed by the changes, as short as the reset allows:
// where it is a plain rendition reset (ESC [ m or ESC [ 0 m) with only character-set resets
// (ESC ( B, SI) beside it, the changes join the reset's sequence, and the character-set resets
// are left out when the standard set is known to be in force already.
void AppendResetThen(const std::string &strSgr0, const std::string *aParts, size_t cParts,
                     bool fCharsetPlain, std::string &out) {
    auto plain = [&] {
        out += strSgr0;
        AppendMerged(aParts, cParts, out);
    };
    size_t cchReset = 3, off = strSgr0.find("\033[m");
    if (off == std::string::npos) {
        off = strSgr0.find("\033[0m");
        cchReset = 4;
    }
    if (off == std::string::npos) return plain();
    auto charsetOnly = [&](size_t i, size_t iEnd) {
        while (i < iEnd) {
            if (strSgr0.compare(i, 3, "\033(B") == 0)
                i += 3;
            else if (strSgr0[i] == '\017')
                i++;
            else
                return false;
        }
        return true;
    };
    if (!charsetOnly(0, off) || !charsetOnly(off + cchReset, strSgr0.size())) return plain();
    for (size_t i = 0; i < cParts; i++)
        if (!IsSgr(aParts[i])) return plain();
    if (!fCharsetPlain) out.append(strSgr0, 0, off);
    out += "\033[";
    if (cParts) out += '0';
    for (size_t i = 0; i < cParts; i++) {
        out += ';';
        AppendSgrParams(aParts[i], out);
    }
    out += 'm';
    if (!fCharsetPlain) out.append(strSgr0, off + cchReset, std::string::npos);
}

// A string without its padding marks ($<5>, $<2*/>): they ask for delays that only slow
// serial terminals need, and that only tputs understands.
std::string Unpadded(const char *psz) {
    std::string str;
    for (const char *p = psz; *p; p++) {
        if (p[0] == '$' && p[1] == '<') {
            const char *q = p + 2;
            while (*q && ((*q >= '0' && *q <= '9') || *q == '.' || *q == '*' || *q == '/')) q++;
            if (*q == '>') {
                p = q;
                continue;
            }
        }
        str += *p;
    }
    return str;
}

std::string Str(const char *pszName) {
    const char *psz = tigetstr(pszName);
    return (psz && psz != (const char *)-1) ? Unpadded(psz) : std::string();
}

}   // namespace

// tmux fills what it erases (a line, the screen, the rows a scroll brings in) with the
// background in force, as xterm does, since its version 2.4 (2017); its descriptions (tmux,
// tmux-256color, and screen, which it also sets) do not claim it all the same. The same name
// of screen from GNU screen fills only where its own bce option is on, which it is not by
// default: screen* counts only inside tmux (TMUX set).
bool TkErasesInColour(const char *pszTerm, const char *pszTmux) {
    if (!pszTerm) return false;
    if (strncmp(pszTerm, "tmux", 4) == 0) return true;
    return strncmp(pszTerm, "screen", 6) == 0 && pszTmux && *pszTmux;
}

TkTermCaps TkCapsFromTerminfo(int iColors, bool fUtf8, int fd) {
    TkTermCaps caps;
    caps.strCup = Str("cup");
    caps.strHpa = Str("hpa");
    caps.strCuf = Str("cuf");
    caps.strCr = Str("cr");
    caps.strEch = Str("ech");
    caps.strRep = Str("rep");
    caps.strEl = Str("el");
    caps.strClear = Str("clear");
    caps.strVpa = Str("vpa");
    caps.strCud = Str("cud");
    caps.strCuu = Str("cuu");
    caps.strCub1 = Str("cub1");
    caps.strSgr0 = Str("sgr0");
    caps.strSetaf = Str("setaf");
    caps.strSetab = Str("setab");
    caps.strBold = Str("bold");
    caps.strRev = Str("rev");
    caps.strCivis = Str("civis");
    caps.strCnorm = Str("cnorm");
    caps.strSmam = Str("smam");
    caps.strRmam = Str("rmam");
    caps.strCsr = Str("csr");
    caps.strInd = Str("ind");
    caps.strRi = Str("ri");
    caps.strIndn = Str("indn");
    caps.strRin = Str("rin");
    caps.strIl1 = Str("il1");
    caps.strDl1 = Str("dl1");
    caps.strIl = Str("il");
    caps.strDl = Str("dl");
    caps.fBce = tigetflag("bce") > 0 || TkErasesInColour(getenv("TERM"), getenv("TMUX"));
    caps.fAm = tigetflag("am") > 0;
    caps.fXenl = tigetflag("xenl") > 0;
    caps.iColors = iColors;
    caps.fUtf8 = fUtf8;
    // A line feed that only moves down, and a return, as the driver passes them on.
    struct termios t;
    if (Str("cud1") == "\n" && caps.strCr == "\r" && tcgetattr(fd, &t) == 0) {
        tcflag_t ulOdd = OCRNL | ONOCR | ONLRET;
#ifdef OLCUC
        ulOdd |= OLCUC;
#endif
        if (!(t.c_oflag & OPOST))
            caps.strNextRow = "\r\n";
        else if (!(t.c_oflag & ulOdd))
            caps.strNextRow = (t.c_oflag & ONLCR) ? "\n" : "\r\n";
    }
    return caps;
}

void TkWriter::Forget() {
    afKnown.assign(afKnown.size(), 0);
    xCur = yCur = -1;
    fSgrKnown = false;
    fCursorKnown = false;
    fCharsetPlain = false;
}

void TkWriter::AssumePlain() {
    sgr = Rendition{};
    fSgrKnown = true;
    fCharsetPlain = true;
    fCursorShown = false;
    fCursorKnown = true;
}

// The renditions of the attributes and the blanks among the characters, for the terminal.
void TkWriter::MakeLooks(const TkTermCaps &caps) {
    looks.iColors = -1;
    for (int i = 0; i < 256; i++) {
        looks.aRendition[i] = RenditionOf(caps, (uint8_t)i);
        looks.afBlank[i] = Blank(caps, (uint8_t)i);
    }
    looks.iColors = caps.iColors;
    looks.fUtf8 = caps.fUtf8;
}

TkWriter::Rendition TkWriter::RenditionOf(const TkTermCaps &caps, uint8_t bAttr) const {
    if (looks.iColors == caps.iColors) return looks.aRendition[bAttr];
    int fg = bAttr & 15, bg = bAttr >> 4;
    Rendition r;
    switch (caps.iColors) {
    case 16:
        r.fg = aiPcToTerm[fg & 7] + (fg & 8);
        r.bg = aiPcToTerm[bg & 7] + (bg & 8);
        break;
    case 8:
        // Bright foregrounds become bold; a foreground that would vanish into the background
        // is made bold too.
        r.fg = aiPcToTerm[fg & 7];
        r.bg = aiPcToTerm[bg & 7];
        r.fBold = (fg & 8) || (fg & 7) == (bg & 7);
        break;
    default:
        // Light backgrounds are shown reversed, bright foregrounds bold.
        r.fRev = bg == 7 || bg >= 8;
        r.fBold = fg >= 8;
        break;
    }
    return r;
}

bool TkWriter::Blank(const TkTermCaps &caps, uint8_t ch) const {
    if (looks.iColors == caps.iColors && looks.fUtf8 == caps.fUtf8) return looks.afBlank[ch];
    return caps.fUtf8 ? TkGlyphUnicode(ch) == U' ' : TkGlyphAscii(ch) == ' ';
}

// Two cells look the same: the same character in the same rendition, or blanks on the same
// background (a blank shows no foreground).
bool TkWriter::Alike(const TkTermCaps &caps, const TkCell &a, const TkCell &b) const {
    Rendition ra = RenditionOf(caps, a.attr), rb = RenditionOf(caps, b.attr);
    if (Blank(caps, a.ch) && Blank(caps, b.ch)) return ra.bg == rb.bg && ra.fRev == rb.fRev;
    return a.ch == b.ch && ra == rb;
}

// An erase can make a blank of this attribute: a blank in the terminal's own colours (none
// set, not reversed) on every terminal, with or without back-colour erase, since the blank's
// attributes are set before the erase and leave no background in force; with back-colour
// erase a blank of any background colour too.
bool TkWriter::Erasable(const TkTermCaps &caps, uint8_t bAttr) const {
    const Rendition r = RenditionOf(caps, bAttr);
    if (r.bg < 0 && !r.fRev) return true;
    return caps.iColors > 0 && caps.fBce;
}

// The cell shows as it should in the rendition: a blank needs only its background.
bool TkWriter::Fits(const TkTermCaps &caps, const TkCell &c, const Rendition &r) const {
    Rendition rc = RenditionOf(caps, c.attr);
    if (Blank(caps, c.ch)) return rc.bg == r.bg && rc.fRev == r.fRev;
    return rc == r;
}

// The attributes in force show the cell as it should be.
bool TkWriter::SgrFits(const TkTermCaps &caps, const TkCell &c) const {
    return fSgrKnown && Fits(caps, c, sgr);
}

// The attributes in force made exactly t, in one sequence.
void TkWriter::SetRendition(const TkTermCaps &caps, Rendition t, std::string &out) {
    if (fSgrKnown && sgr == t) return;
    bool fReset = !fSgrKnown || (sgr.fBold && !t.fBold) || (sgr.fRev && !t.fRev) ||
                  (sgr.fg >= 0 && t.fg < 0) || (sgr.bg >= 0 && t.bg < 0);
    Rendition from = fReset ? Rendition{} : sgr;
    std::string aParts[4];
    size_t cParts = 0;
    if (t.fBold && !from.fBold) aParts[cParts++] = caps.strBold;
    if (t.fRev && !from.fRev) aParts[cParts++] = caps.strRev;
    if (t.fg >= 0 && t.fg != from.fg) aParts[cParts++] = Param1(caps.strSetaf, t.fg);
    if (t.bg >= 0 && t.bg != from.bg) aParts[cParts++] = Param1(caps.strSetab, t.bg);
    if (fReset) {
        AppendResetThen(caps.strSgr0, aParts, cParts, fCharsetPlain, out);
        fCharsetPlain = true;
    } else {
        AppendMerged(aParts, cParts, out);
    }
    sgr = t;
    fSgrKnown = true;
}

// The attributes for the cell. A blank shows only its background: it takes the foreground of
// *prBlank where that has the same background (the character written after the blanks), and
// otherwise keeps the foreground and boldness in force.
void TkWriter::SetSgr(const TkTermCaps &caps, const TkCell &c, const Rendition *prBlank,
                      std::string &out) {
    if (SgrFits(caps, c)) return;
    Rendition t = RenditionOf(caps, c.attr);
    if (Blank(caps, c.ch)) {
        if (prBlank && prBlank->bg == t.bg && prBlank->fRev == t.fRev) {
            t = *prBlank;
        } else if (fSgrKnown) {
            t.fg = sgr.fg;
            t.fBold = sgr.fBold;
        }
    }
    SetRendition(caps, t, out);
}

std::string TkWriter::Glyph(const TkTermCaps &caps, uint8_t ch) const {
    if (!caps.fUtf8) return std::string(1, TkGlyphAscii(ch));
    char sz[8];
    int cb = TkGlyphUtf8(ch, sz);
    return std::string(sz, (size_t)cb);
}

// The cells from the cursor to column x of row y written again, when the terminal shows them
// already, in the attributes in force, and they are shorter than cbBest bytes; else nothing.
// Measured first: the glyphs are put together only when they are shorter, which keeps the
// string within its own room.
std::string TkWriter::ThroughBytes(const TkTermCaps &caps, const TkCell *pRow, int x, int y,
                                   size_t cbBest) const {
    size_t cb = 0;
    for (int i = xCur; i < x; i++) {
        size_t k = (size_t)y * (size_t)cColsShown + (size_t)i;
        if (!afKnown[k] || !Alike(caps, aShown[k], pRow[i]) || !SgrFits(caps, pRow[i]))
            return std::string();
        cb += Glyph(caps, pRow[i].ch).size();
    }
    if (cb >= cbBest) return std::string();
    std::string str;
    for (int i = xCur; i < x; i++) str += Glyph(caps, pRow[i].ch);
    return str;
}

// The shortest way from the cursor to (x, y): an absolute move, a move along the row or to
// the next one, or the unchanged cells in between written again.
std::string TkWriter::MoveBytes(const TkTermCaps &caps, const TkCell *pRow, int x, int y) const {
    if (xCur == x && yCur == y) return std::string();
    std::string strBest = Param2(caps.strCup, y, x);
    auto offer = [&](const std::string &str) {
        if (!str.empty() && str.size() < strBest.size()) strBest = str;
    };
    auto along = [&](int xFrom) {   // from column xFrom of row y to x, forward
        if (x == xFrom) return std::string();
        return Param1(caps.strCuf, x - xFrom);
    };
    if (yCur == y && xCur >= 0) {
        if (xCur < cColsShown && x > xCur) {
            offer(along(xCur));
            if (x - xCur <= CCH_THROUGH_MAX) offer(ThroughBytes(caps, pRow, x, y, strBest.size()));
        }
        offer(Param1(caps.strHpa, x));
        if (!caps.strCr.empty() && (x == 0 || !caps.strCuf.empty())) offer(caps.strCr + along(0));
    }
    // Along the column: to another row in the same column, or in the one before it (the
    // cell just written); never from the margin held, where going back is not one column.
    if (yCur >= 0 && xCur >= 0 && xCur < cColsShown) {
        const bool fBack = x == xCur - 1 && !caps.strCub1.empty();
        if (yCur != y && (x == xCur || fBack)) {
            const std::string strDown = ColumnMove(caps, y);
            if (!strDown.empty()) offer(x == xCur ? strDown : strDown + caps.strCub1);
        }
        if (yCur == y && fBack) offer(caps.strCub1);
    }
    // From the margin held, by rows alone: a move up or down by rows ends the held state with
    // the cursor on the last column (xterm and tmux alike), where the row's address alone
    // leaves tmux holding it, and one column back from the margin held goes to the last column
    // in tmux but the one before it in xterm.
    if (yCur >= 0 && xCur == cColsShown && yCur != y && x >= cColsShown - 2) {
        const std::string strBy = RowsMove(caps, y);
        const bool fBack = x == cColsShown - 2;
        if (!strBy.empty() && (!fBack || !caps.strCub1.empty()))
            offer(fBack ? strBy + caps.strCub1 : strBy);
    }
    // To the next row's start by a line feed: never from a row where it would scroll.
    if (yCur >= 0 && xCur >= 0 && y == yCur + 1 && !FeedScrolls(yCur) && !caps.strNextRow.empty()) {
        if (x == 0) offer(caps.strNextRow);
        std::string strAlong = along(0), strHpa = Param1(caps.strHpa, x);
        if (x > 0 && !strAlong.empty()) offer(caps.strNextRow + strAlong);
        if (x > 0 && !strHpa.empty()) offer(caps.strNextRow + strHpa);
    }
    return strBest;
}

// From the cursor's row to row y in the same column: the row's address or a move down or up by
// the rows between, whichever is shorter. A move by rows stops at the edge of the scrolling
// region it starts in (or, from above the region, at its bottom, from below it at its top): it
// is used only where it reaches y. Empty when the terminal has neither.
std::string TkWriter::ColumnMove(const TkTermCaps &caps, int y) const {
    std::string strBest = Param1(caps.strVpa, y);
    // The count is shorter than the row's number only where it has fewer digits (both are
    // decimal where a terminal has both): the move by rows is not worked out otherwise, which
    // keeps the search for the shortest move as cheap as it was.
    auto digits = [](int i) { return i < 10 ? 1 : i < 100 ? 2 : i < 1000 ? 3 : 4; };
    if (!strBest.empty() && digits(y > yCur ? y - yCur : yCur - y) >= digits(y + 1)) return strBest;
    const std::string strBy = RowsMove(caps, y);
    if (!strBy.empty() && (strBest.empty() || strBy.size() < strBest.size())) strBest = strBy;
    return strBest;
}

// From the cursor's row to row y by a move down or up by the rows between, where that move
// reaches y; empty otherwise, or where the terminal has no such move.
std::string TkWriter::RowsMove(const TkTermCaps &caps, int y) const {
    if (y > yCur && (yRegionBot < 0 || y <= yRegionBot || yCur > yRegionBot))
        return Param1(caps.strCud, y - yCur);
    if (y < yCur && (yRegionTop < 0 || y >= yRegionTop || yCur < yRegionTop))
        return Param1(caps.strCuu, yCur - y);
    return std::string();
}

void TkWriter::MoveTo(const TkTermCaps &caps, const TkCell *pRow, int x, int y, std::string &out) {
    out += MoveBytes(caps, pRow, x, y);
    xCur = x;
    yCur = y;
}

// The cursor after cCells characters from it (never past the last column).
void TkWriter::Advance(const TkTermCaps &caps, int cCells) {
    xCur += cCells;
    if (xCur < cColsShown) return;
    if (!caps.fAm) {
        xCur = cColsShown - 1;
    } else if (caps.fXenl) {
        xCur = cColsShown;   // held at the margin until the next character
    } else if (!FeedScrolls(yCur)) {
        xCur = 0;
        yCur++;
    } else {
        xCur = yCur = -1;
    }
}

// Room for the frames of a screen of cCols by cRows cells in the writer and in the writer of
// the pass colour by colour: the bytes of every cell written with a change of attributes of
// its own, the passes' tables (a pass for each of the 256 attributes at most, and the one of a
// pass over every cell), and the plan of a row (a run for each of its cells at most, with
// their bytes). The terminal library keeps what it has worked out of each string
// with parameters, and a buffer as long as its longest expansion: each string is expanded
// once here, with the largest parameters a frame gives it.
void TkWriter::Reserve(const TkTermCaps &caps, int cCols, int cRows) {
    const size_t cCells = (size_t)cCols * (size_t)cRows;
    const int iMost = RSZ_COLS_MAX > RSZ_ROWS_MAX ? RSZ_COLS_MAX : RSZ_ROWS_MAX;
    Param2(caps.strCup, iMost, iMost);
    Param2(caps.strCsr, iMost, iMost);
    for (const std::string *pstr :
         {&caps.strHpa, &caps.strVpa, &caps.strCud, &caps.strCuu, &caps.strCuf, &caps.strEch,
          &caps.strIndn, &caps.strRin, &caps.strIl, &caps.strDl})
        Param1(*pstr, iMost);
    Param1(caps.strSetaf, 255);
    Param1(caps.strSetab, 255);
    Param2(caps.strRep, 'x', iMost);
    if (caps.strRep.size() > 5) Param2(caps.strRep.substr(5), 0, iMost);
    const size_t cbFrame = cCells * CB_CELL_RESERVED + CB_FRAME_RESERVED;
    if (!buf.pByColour) buf.pByColour = std::make_unique<TkWriter>();
    if (!buf.pScrolled) buf.pScrolled = std::make_unique<TkWriter>();
    TkWriter &wScrolled = *buf.pScrolled;
    if (!wScrolled.buf.pByColour) wScrolled.buf.pByColour = std::make_unique<TkWriter>();
    TkWriter *apWriters[] = {this, buf.pByColour.get(), &wScrolled, wScrolled.buf.pByColour.get()};
    for (TkWriter *pw : apWriters) {
        Buffers *pb = &pw->buf;
        pb->strCells.reserve(cbFrame);
        pb->aiPass.reserve(cCells);
        pb->aPasses.reserve(257);
        pb->aRuns.reserve((size_t)cCols);
        pb->strRunBytes.reserve((size_t)cCols * CB_CELL_RESERVED);
        if (pw != this) {
            pw->aShown.reserve(cCells);
            pw->afKnown.reserve(cCells);
        }
    }
    buf.strOut.reserve(cbFrame);
    buf.strLeave.reserve(CB_FRAME_RESERVED);
    // A scroll: the region and the moves, an attribute change, and a line feed (two bytes at
    // most) for each row.
    wScrolled.buf.strScroll.reserve(CB_FRAME_RESERVED + 2 * (size_t)cRows);
    for (std::vector<uint64_t> *pah : {&buf.ahFrame, &buf.ahShown}) pah->reserve((size_t)cRows);
    buf.afRowKnown.reserve((size_t)cRows);
    buf.acDiffer.reserve((size_t)cRows);
    buf.acRight.reserve((size_t)cRows + 1);
    buf.aCandidates.reserve(CSCROLL_CANDIDATES);
}

// The cell at k of what the terminal shows is not known to look like c.
bool TkWriter::Differs(const TkTermCaps &caps, const TkCell &c, size_t k) const {
    return !afKnown[k] || !Alike(caps, aShown[k], c);
}

// The number of the pass of rendition r, a new pass when none has it yet.
int TkWriter::PassOf(const Rendition &r) {
    std::vector<Rendition> &aPasses = buf.aPasses;
    for (size_t i = 0; i < aPasses.size(); i++)
        if (aPasses[i] == r) return (int)i;
    aPasses.push_back(r);
    return (int)aPasses.size() - 1;
}

// The end of the stretch of one background that starts at x0 of the row.
int TkWriter::StretchEnd(const TkTermCaps &caps, const TkCell *pRow, int x0) const {
    Rendition r0 = RenditionOf(caps, pRow[x0].attr);
    int x1 = x0 + 1;
    for (; x1 < cColsShown; x1++) {
        Rendition r1 = RenditionOf(caps, pRow[x1].attr);
        if (r1.bg != r0.bg || r1.fRev != r0.fRev) break;
    }
    return x1;
}

// The passes of the blanks to write in the stretch x0 to x1 of row y: each goes with the
// character before it there, or else the first one after it, else the first pass with its
// background, else a pass of its own.
void TkWriter::AssignStretch(const TkTermCaps &caps, const TkCell *pRow, int y, int x0, int x1) {
    int *piRow = buf.aiPass.data() + (size_t)y * (size_t)cColsShown;
    const std::vector<Rendition> &aPasses = buf.aPasses;
    int iBefore = -1, iAfter = -1;
    for (int x = x0; x < x1 && iAfter < 0; x++)
        if (!Blank(caps, pRow[x].ch)) iAfter = PassOf(RenditionOf(caps, pRow[x].attr));
    for (int x = x0; x < x1; x++) {
        const TkCell &c = pRow[x];
        if (!Blank(caps, c.ch)) {
            iBefore = PassOf(RenditionOf(caps, c.attr));
            continue;
        }
        if (!Differs(caps, c, (size_t)y * (size_t)cColsShown + (size_t)x)) continue;
        int iPass = iBefore >= 0 ? iBefore : iAfter;
        for (size_t i = 0; i < aPasses.size() && iPass < 0; i++)
            if (Fits(caps, c, aPasses[i])) iPass = (int)i;
        if (iPass < 0) iPass = PassOf(RenditionOf(caps, c.attr));
        piRow[x] = iPass;
    }
}

// The renditions of the characters to write, in the order they first appear (buf.aPasses),
// and the pass of each cell to write (buf.aiPass, -1 none): a character's rendition; for a
// blank, that of the character before it on the row with the same background (so the blanks
// after a word go with the word), else of the one after it, else the first with its
// background, else its own.
void TkWriter::AssignPasses(const TkTermCaps &caps, const TkCell *pCells, int cStride) {
    const int cCols = cColsShown, cRows = cRowsShown;
    buf.aiPass.assign((size_t)cCols * (size_t)cRows, -1);
    for (int y = 0; y < cRows; y++) {
        const TkCell *pRow = pCells + (size_t)y * (size_t)cStride;
        for (int x = 0; x < cCols; x++) {
            size_t k = (size_t)y * (size_t)cCols + (size_t)x;
            if (!Blank(caps, pRow[x].ch) && Differs(caps, pRow[x], k))
                buf.aiPass[k] = PassOf(RenditionOf(caps, pRow[x].attr));
        }
    }
    for (int y = 0; y < cRows; y++) {
        const TkCell *pRow = pCells + (size_t)y * (size_t)cStride;
        for (int x0 = 0; x0 < cCols;) {
            int x1 = StretchEnd(caps, pRow, x0);
            AssignStretch(caps, pRow, y, x0, x1);
            x0 = x1;
        }
    }
}

// A run of blanks from x that an erase can make: an erase to the end of the row or of n
// characters, where that is shorter than the blanks. False when no erase is shorter.
bool TkWriter::PlanErase(const TkTermCaps &caps, const TkCell *pRow, int x, int y, bool fEveryCell,
                         Run &run) {
    const TkCell &c = pRow[x];
    if (!Blank(caps, c.ch) || !Erasable(caps, c.attr)) return false;
    const int cCols = cColsShown;
    int n = 1;
    while (x + n < cCols && Blank(caps, pRow[x + n].ch) && Alike(caps, pRow[x + n], c)) n++;
    if (x + n == cCols && !caps.strEl.empty() && n > (int)caps.strEl.size()) {
        run = Run{x, n, RUN_ERASE, buf.strRunBytes.size()};
        buf.strRunBytes += caps.strEl;
        return true;
    }
    std::string strEch = Param1(caps.strEch, n);
    if (strEch.empty() || (int)strEch.size() + 5 >= n)
        return fEveryCell && PlanEraseBeyond(caps, pRow, x, n, y, run);
    run = Run{x, n, RUN_ERASE, buf.strRunBytes.size()};
    buf.strRunBytes += strEch;
    return true;
}

// n blanks from x made by an erase to the end of the row, where the terminal has no shorter
// erase of n characters (tmux has none) and the cells after them are few: those cells are
// then known as the erase leaves them, so that the later runs of the row write them again.
// Only in the pass over every cell, which writes every cell of the row after this run; never
// on the last row where its last cell cannot be written.
bool TkWriter::PlanEraseBeyond(const TkTermCaps &caps, const TkCell *pRow, int x, int n, int y,
                               Run &run) {
    const int cCols = cColsShown, xTail = x + n;
    if (caps.strEl.empty() || cCols - xTail > CCH_ERASE_TAIL_MAX) return false;
    if (FeedScrolls(y) && caps.fAm && !caps.fXenl) return false;
    const TkCell cFill{' ', pRow[x].attr};
    // The tail's glyphs written again, a move back to them and a change of attributes.
    size_t cbTail = CB_ERASE_TAIL_EXTRA;
    for (int i = xTail; i < cCols; i++)
        if (!Alike(caps, pRow[i], cFill)) cbTail += Glyph(caps, pRow[i].ch).size();
    if ((size_t)n <= caps.strEl.size() + cbTail) return false;
    run = Run{x, n, RUN_ERASE, buf.strRunBytes.size()};
    buf.strRunBytes += caps.strEl;
    const size_t kRow = (size_t)y * (size_t)cCols;
    for (int i = xTail; i < cCols; i++) {
        aShown[kRow + (size_t)i] = cFill;
        afKnown[kRow + (size_t)i] = 1;
    }
    return true;
}

// A run of one character from x, repeated by the terminal (never into the last column, so
// that no repeat wraps), where that is shorter. Only a one-byte glyph: terminals that claim
// the repeat (tmux among them) repeat only an ASCII character, and a box line of UTF-8 glyphs
// would come out short, with every later cell of its row misplaced.
bool TkWriter::PlanRepeat(const TkTermCaps &caps, const TkCell *pRow, int x, Run &run) {
    const TkCell &c = pRow[x];
    if (caps.strRep.empty()) return false;
    std::string strGlyph = Glyph(caps, c.ch);
    if (strGlyph.size() != 1) return false;
    int n = 1;
    while (x + n < cColsShown - 1 && Alike(caps, pRow[x + n], c) && pRow[x + n].ch == c.ch) n++;
    if (n < 2) return false;
    std::string strRep;
    if (caps.strRep.compare(0, 5, "%p1%c") == 0)
        strRep = strGlyph + Param2(caps.strRep.substr(5), 0, n);
    else
        strRep = Param2(caps.strRep, (unsigned char)strGlyph[0], n);
    if (strRep.empty() || strRep.size() >= strGlyph.size() * (size_t)n) return false;
    run = Run{x, n, RUN_REPEAT, buf.strRunBytes.size()};
    buf.strRunBytes += strRep;
    return true;
}

// How the cell at x of row y goes out, with the cells after it that go with it. False when
// it cannot be written: the last cell of the frame's bottom row or of the scrolling region's,
// which would scroll them, where the margin cannot be held off.
bool TkWriter::PlanRun(const TkTermCaps &caps, const TkCell *pRow, int x, int y, bool fEveryCell,
                       Run &run) {
    if (PlanErase(caps, pRow, x, y, fEveryCell, run) || PlanRepeat(caps, pRow, x, run)) return true;
    std::string &strBytes = buf.strRunBytes;
    bool fLastCell = FeedScrolls(y) && x == cColsShown - 1;
    if (fLastCell && caps.fAm && !caps.fXenl) {
        if (caps.strRmam.empty() || caps.strSmam.empty()) return false;
        run = Run{x, 1, RUN_MARGIN_OFF, strBytes.size()};
        strBytes += caps.strRmam;
        strBytes += Glyph(caps, pRow[x].ch);
        strBytes += caps.strSmam;
        return true;
    }
    run = Run{x, 1, RUN_GLYPH, strBytes.size()};
    strBytes += Glyph(caps, pRow[x].ch);
    return true;
}

// The runs of row y to write in pass iPass (-1: the pass over every cell), in buf.aRuns, their
// bytes in buf.strRunBytes. The cells the terminal shows already are passed over.
void TkWriter::PlanRow(const TkTermCaps &caps, const TkCell *pRow, int y, int iPass) {
    buf.aRuns.clear();
    buf.strRunBytes.clear();
    const size_t kRow = (size_t)y * (size_t)cColsShown;
    const int *piPass = iPass >= 0 ? buf.aiPass.data() + kRow : nullptr;
    for (int x = 0; x < cColsShown;) {
        // The pass first: a cell of another pass needs no look at what the terminal shows.
        if ((piPass && piPass[x] != iPass) || !Differs(caps, pRow[x], kRow + (size_t)x)) {
            x++;
            continue;
        }
        Run run;
        if (!PlanRun(caps, pRow, x, y, iPass < 0, run)) {
            x++;
            continue;
        }
        run.cbBytes = buf.strRunBytes.size() - run.offBytes;
        buf.aRuns.push_back(run);
        x += run.n;
    }
}

// The attributes for the cell at x of the row: the pass's own (*prPass), or in a pass over
// every cell (prPass null) the cell's, a blank taking the foreground of the character after it.
void TkWriter::RunSgr(const TkTermCaps &caps, const TkCell *pRow, int x, const Rendition *prPass,
                      std::string &out) {
    const TkCell &c = pRow[x];
    if (SgrFits(caps, c)) return;
    if (prPass) return SetRendition(caps, *prPass, out);
    if (!Blank(caps, c.ch)) return SetSgr(caps, c, nullptr, out);
    Rendition rc = RenditionOf(caps, c.attr), rNext;
    const Rendition *prNext = nullptr;
    for (int i = x + 1; i < cColsShown; i++) {
        Rendition ri = RenditionOf(caps, pRow[i].attr);
        if (ri.bg != rc.bg || ri.fRev != rc.fRev) break;
        if (Blank(caps, pRow[i].ch)) continue;
        rNext = ri;
        prNext = &rNext;
        break;
    }
    SetSgr(caps, c, prNext, out);
}

// The bytes of the runs planned for row y: for each the move, the attributes and its own
// bytes; the cells it covers are then known, and the cursor where the run leaves it.
void TkWriter::EmitRow(const TkTermCaps &caps, const TkCell *pRow, int y, const Rendition *prPass) {
    std::string &out = buf.strCells;
    TkCell *pShown = aShown.data() + (size_t)y * (size_t)cColsShown;
    uint8_t *pfKnown = afKnown.data() + (size_t)y * (size_t)cColsShown;
    for (const Run &run : buf.aRuns) {
        MoveTo(caps, pRow, run.x, y, out);
        RunSgr(caps, pRow, run.x, prPass, out);
        out.append(buf.strRunBytes, run.offBytes, run.cbBytes);
        for (int i = run.x; i < run.x + run.n; i++) {
            pShown[i] = pRow[i];
            pfKnown[i] = 1;
        }
        if (run.kind == RUN_MARGIN_OFF)
            xCur = yCur = -1;
        else if (run.kind != RUN_ERASE)
            Advance(caps, run.n);
    }
}

// The bytes that bring the cells that differ to the terminal, row by row, or (fByColour) one
// rendition after the other, each in the order of the screen, in buf.strCells. Each row of a
// pass is planned, then written, before the next: a pass writes on what the earlier ones
// left known.
void TkWriter::Cells(const TkTermCaps &caps, const TkCell *pCells, int cStride, bool fByColour) {
    buf.strCells.clear();
    buf.aPasses.clear();
    if (fByColour)
        AssignPasses(caps, pCells, cStride);
    else
        buf.aPasses.push_back(Rendition{});   // one pass over every cell
    for (size_t iPass = 0; iPass < buf.aPasses.size(); iPass++) {
        const Rendition rPass = buf.aPasses[iPass];
        for (int y = 0; y < cRowsShown; y++) {
            const TkCell *pRow = pCells + (size_t)y * (size_t)cStride;
            PlanRow(caps, pRow, y, fByColour ? (int)iPass : -1);
            EmitRow(caps, pRow, y, fByColour ? &rPass : nullptr);
        }
    }
}

// The changed cells row by row, and colour by colour; the shorter is kept, and its bytes
// given. The pass colour by colour starts from a copy of the state, which takes the place of
// this writer's state when it wins (the buffers stay where they are).
const std::string &TkWriter::Body(const TkTermCaps &caps, const TkCell *pCells, int cStride) {
    TkWriter &wByColour = *buf.pByColour;
    wByColour = *this;
    Cells(caps, pCells, cStride, false);
    wByColour.Cells(caps, pCells, cStride, true);
    if (wByColour.buf.strCells.size() < buf.strCells.size()) {
        std::swap(*this, wByColour);
        return wByColour.buf.strCells;
    }
    return buf.strCells;
}

// A hash of a row's cells as they are (character and attribute): rows that hash alike are
// taken to look alike. Blanks that look alike in other attributes hash apart, which only
// loses a scroll, never shows a wrong cell: what a scroll brings is compared cell by cell.
uint64_t TkWriter::RowHash(const TkTermCaps &, const TkCell *pRow) const {
    uint64_t h = 14695981039346656037ull;
    for (int x = 0; x < cColsShown; x++)
        h = (h ^ ((uint64_t)pRow[x].ch << 8 | pRow[x].attr)) * 1099511628211ull;
    return h;
}

// The cells of row y of the frame that differ from row ySrc of what the terminal shows.
int TkWriter::RowDiffers(const TkTermCaps &caps, const TkCell *pRow, int ySrc) const {
    const size_t kSrc = (size_t)ySrc * (size_t)cColsShown;
    // Most rows are shown as they are: the same bytes, every cell known.
    if (memcmp(pRow, aShown.data() + kSrc, (size_t)cColsShown * sizeof(TkCell)) == 0 &&
        !memchr(afKnown.data() + kSrc, 0, (size_t)cColsShown))
        return 0;
    int c = 0;
    for (int x = 0; x < cColsShown; x++) c += Differs(caps, pRow[x], kSrc + (size_t)x) ? 1 : 0;
    return c;
}

// The hashes of the frame's rows and of the rows shown, which rows are wholly known, the cells
// of each row that differ from the row shown there (buf.acDiffer), and the cells shown right
// in the rows before each that a scroll bringing the rows in would lose (buf.acRight[y], for
// y rows).
void TkWriter::HashRows(const TkTermCaps &caps, const TkCell *pCells, int cStride) {
    const int cRows = cRowsShown;
    buf.ahFrame.resize((size_t)cRows);
    buf.ahShown.resize((size_t)cRows);
    buf.afRowKnown.resize((size_t)cRows);
    buf.acDiffer.resize((size_t)cRows);
    buf.acRight.resize((size_t)cRows + 1);
    buf.acRight[0] = 0;
    const bool fFills = caps.iColors > 0 ? caps.fBce : true;
    for (int y = 0; y < cRows; y++) {
        const size_t k = (size_t)y * (size_t)cColsShown;
        const TkCell *pRow = pCells + (size_t)y * (size_t)cStride;
        buf.ahFrame[(size_t)y] = RowHash(caps, pRow);
        buf.ahShown[(size_t)y] = RowHash(caps, aShown.data() + k);
        buf.afRowKnown[(size_t)y] = !memchr(afKnown.data() + k, 0, (size_t)cColsShown);
        const int cDiffer = RowDiffers(caps, pRow, y);
        buf.acDiffer[(size_t)y] = cDiffer;
        // Where an erase fills in colour, the blanks shown right come back with the scroll
        // (its rows brought in are filled): only the characters shown right are lost.
        int cRight = cColsShown - cDiffer;
        if (fFills)
            for (int x = 0; x < cColsShown; x++)
                if (Blank(caps, pRow[x].ch) && !Differs(caps, pRow[x], k + (size_t)x)) cRight--;
        buf.acRight[(size_t)y + 1] = buf.acRight[(size_t)y] + cRight;
    }
}

// The distances worth a closer look: for each distance n and each way, the frame's rows y
// that are the rows shown at y + n (up) or y - n (down) and not those shown at y; the ones
// with the most such rows, in buf.aCandidates.
void TkWriter::ScrollCandidates() {
    const int cRows = cRowsShown;
    buf.aCandidates.clear();
    int acBest[CSCROLL_CANDIDATES] = {};
    for (int n = 1; n < cRows; n++)
        for (int iWay : {1, -1}) {
            const int yFirst = iWay > 0 ? 0 : n, yLast = iWay > 0 ? cRows - 1 - n : cRows - 1;
            int cTaken = 0;
            for (int y = yFirst; y <= yLast; y++) {
                const size_t ySrc = (size_t)(y + iWay * n);
                if (buf.afRowKnown[ySrc] && buf.ahShown[ySrc] == buf.ahFrame[(size_t)y] &&
                    buf.acDiffer[(size_t)y] > 0)
                    cTaken++;
            }
            if (cTaken == 0) continue;
            size_t i = buf.aCandidates.size();
            if (i < CSCROLL_CANDIDATES) {
                buf.aCandidates.push_back(iWay * n);
            } else {
                i = 0;
                for (size_t j = 1; j < CSCROLL_CANDIDATES; j++)
                    if (acBest[j] < acBest[i]) i = j;
                if (acBest[i] >= cTaken) continue;
                buf.aCandidates[i] = iWay * n;
            }
            acBest[i] = cTaken;
        }
}

// The band of rows whose scroll saves the most cells from being written: for each distance
// worth a look, the frame's rows y taken from the rows shown at y + n (up) or y - n (down); a
// row gains the cells that differ from the row shown there less those that differ from the row
// it is taken from, and the rows the scroll brings in lose the cells they showed right. The
// best run of rows is found in one pass for each distance. False when no band gains a cell.
// A band found is only tried: the bytes decide whether it is scrolled.
bool TkWriter::FindScroll(const TkTermCaps &caps, const TkCell *pCells, int cStride, Scroll &sc) {
    const int cRows = cRowsShown;
    if (cRows < 2) return false;
    HashRows(caps, pCells, cStride);
    ScrollCandidates();
    const std::vector<int> &acRight = buf.acRight;
    int iBest = 0, iBestSum = 0;
    Scroll scBySum;
    for (int iShift : buf.aCandidates) {
        const int n = iShift > 0 ? iShift : -iShift, iWay = iShift > 0 ? 1 : -1;
        const int yFirst = iWay > 0 ? 0 : n, yLast = iWay > 0 ? cRows - 1 - n : cRows - 1;
        int iSum = 0, yStart = yFirst;
        for (int y = yFirst; y <= yLast; y++) {
            if (iSum <= 0) {
                iSum = 0;
                yStart = y;
            }
            const TkCell *pRow = pCells + (size_t)y * (size_t)cStride;
            iSum += buf.acDiffer[(size_t)y] - RowDiffers(caps, pRow, y + iWay * n);
            const Scroll scHere = iWay > 0 ? Scroll{yStart, y + n, n} : Scroll{yStart - n, y, -n};
            if (iSum > iBestSum && y - yStart + 1 >= n) {   // as many rows kept as brought in
                iBestSum = iSum;
                scBySum = scHere;
            }
            if (iSum <= iBest) continue;
            // The rows brought in: below the band scrolled up, above it scrolled down.
            const int yIn = iWay > 0 ? y + 1 : yStart - n;
            const int iScore = iSum - (acRight[(size_t)(yIn + n)] - acRight[(size_t)yIn]);
            if (iScore <= iBest) continue;
            iBest = iScore;
            sc = scHere;
        }
    }
    // Cells are not bytes: rows brought in that showed nearly right may cost few bytes to write
    // again, so the band that gains the most before them is tried too, when none gains after
    // them and it keeps as many rows as it brings in; the bytes decide.
    if (iBest <= 0 && iBestSum > 0) sc = scBySum;
    return iBest > 0 || iBestSum > 0;
}

// The bytes of a scroll, the shorter of a scrolling region with line feeds at its bottom or
// reverse ones at its top, and lines deleted and inserted (the rows below the band put back in
// place); false when the terminal has neither. The region stays set after the scroll; it is set
// only where it is not already (kept from a scroll of the same rows, or the whole terminal),
// and set back to the whole terminal before lines are deleted and inserted, which act inside
// it. After line feeds by one the cursor is at the start of the row fed, where they leave it;
// otherwise it is unknown. Each piece is measured first and appended straight to out: no
// string is made on the way.
bool TkWriter::ScrollBytes(const TkTermCaps &caps, const Scroll &sc, std::string &out) {
    const int cRowsTerm = caps.cRowsTerminal > cRowsShown ? caps.cRowsTerminal : cRowsShown;
    const int n = sc.n > 0 ? sc.n : -sc.n;
    // n times the one-line string or the string with the count, whichever is shorter (ones:
    // the one-line string): its size (0: neither), and its bytes appended when fEmit.
    auto ones = [&](const std::string &str1, const std::string &strN) {
        const size_t cbN = Param1(strN, n).size();
        return !str1.empty() && (cbN == 0 || str1.size() * (size_t)n < cbN);
    };
    auto times = [&](const std::string &str1, const std::string &strN, bool fEmit, std::string &o) {
        const bool fOnes = ones(str1, strN);
        if (fEmit && fOnes)
            for (int i = 0; i < n; i++) o += str1;
        else if (fEmit)
            o += Param1(strN, n);
        return fOnes ? str1.size() * (size_t)n : Param1(strN, n).size();
    };
    const std::string &strFeed1 = sc.n > 0 ? caps.strInd : caps.strRi;
    const std::string &strFeedN = sc.n > 0 ? caps.strIndn : caps.strRin;
    const int yFeed = sc.n > 0 ? sc.yBot : sc.yTop;
    const bool fWholeTerm = sc.yTop == 0 && sc.yBot == cRowsTerm - 1;
    const bool fSet = fWholeTerm ? yRegionBot >= 0 : yRegionTop != sc.yTop || yRegionBot != sc.yBot;
    const size_t cbReset = yRegionBot >= 0 ? Param2(caps.strCsr, 0, cRowsTerm - 1).size() : 0;
    std::string strNone;
    size_t cbRegion = 0;
    const size_t cbFeeds = times(strFeed1, strFeedN, false, strNone);
    const size_t cbSet = fSet ? Param2(caps.strCsr, sc.yTop, sc.yBot).size() : 0;
    const std::string strFeedMove = fSet ? Param2(caps.strCup, yFeed, 0) : FeedMove(caps, yFeed);
    if (!caps.strCsr.empty() && cbFeeds > 0) cbRegion = cbSet + strFeedMove.size() + cbFeeds;
    const bool fBelow = sc.yBot < cRowsTerm - 1;   // rows below the band to put back
    const int yCut = sc.yBot - n + 1;
    const size_t cbDel = times(caps.strDl1, caps.strDl, false, strNone),
                 cbIns = times(caps.strIl1, caps.strIl, false, strNone);
    size_t cbLines = 0;
    if (cbDel > 0 && cbIns > 0)
        cbLines = cbReset + Param2(caps.strCup, sc.yTop, 0).size() + cbDel + cbIns +
                  (fBelow ? Param2(caps.strCup, yCut, 0).size() : 0);
    if (cbRegion == 0 && cbLines == 0) return false;
    if (cbRegion > 0 && (cbLines == 0 || cbRegion <= cbLines)) {
        if (fSet) out += Param2(caps.strCsr, sc.yTop, sc.yBot);
        out += strFeedMove;
        times(strFeed1, strFeedN, true, out);
        yRegionTop = fWholeTerm ? -1 : sc.yTop;
        yRegionBot = fWholeTerm ? -1 : sc.yBot;
        const bool fKnown = ones(strFeed1, strFeedN);
        xCur = fKnown ? 0 : -1;
        yCur = fKnown ? yFeed : -1;
        return true;
    }
    ResetRegion(caps, out);
    // Up: the top rows deleted, blank rows inserted under the band; down: the bottom rows of
    // the band deleted, blank rows inserted at its top.
    if (sc.n < 0 && fBelow) {
        out += Param2(caps.strCup, yCut, 0);
        times(caps.strDl1, caps.strDl, true, out);
    }
    out += Param2(caps.strCup, sc.yTop, 0);
    times(sc.n > 0 ? caps.strDl1 : caps.strIl1, sc.n > 0 ? caps.strDl : caps.strIl, true, out);
    if (sc.n > 0 && fBelow) {
        out += Param2(caps.strCup, yCut, 0);
        times(caps.strIl1, caps.strIl, true, out);
    }
    xCur = yCur = -1;
    return true;
}

// The cursor from where it is to the start of row yFeed, in the region already set: nothing
// when it is there, a return on that row, the row's address from the first column, or an
// absolute move.
std::string TkWriter::FeedMove(const TkTermCaps &caps, int yFeed) const {
    if (yCur == yFeed && xCur == 0) return std::string();
    std::string strBest = Param2(caps.strCup, yFeed, 0);
    if (yCur == yFeed && xCur >= 0 && !caps.strCr.empty() && caps.strCr.size() < strBest.size())
        strBest = caps.strCr;
    if (yCur >= 0 && xCur == 0) {
        const std::string str = ColumnMove(caps, yFeed);
        if (!str.empty() && str.size() < strBest.size()) strBest = str;
    }
    return strBest;
}

// The scrolling region set back to all the terminal's rows, when another is set; the cursor is
// unknown after.
void TkWriter::ResetRegion(const TkTermCaps &caps, std::string &out) {
    if (yRegionBot < 0) return;
    const int cRowsTerm = caps.cRowsTerminal > cRowsShown ? caps.cRowsTerminal : cRowsShown;
    out += Param2(caps.strCsr, 0, cRowsTerm - 1);
    yRegionTop = yRegionBot = -1;
    xCur = yCur = -1;
}

// The scroll's bytes, and what the terminal shows after it: the rows moved, and those brought
// in blank. Where an erase makes blanks in colour, the attributes are first set to the blanks
// most of the rows brought in have, so that those are shown already; elsewhere the rows brought
// in are unknown (a terminal without back-colour erase may still fill them in the colour in
// force). False, with the state unchanged but for the attributes, when the terminal cannot
// scroll so.
bool TkWriter::ScrollRows(const TkTermCaps &caps, const TkCell *pCells, int cStride,
                          const Scroll &sc, std::string &out) {
    const int n = sc.n > 0 ? sc.n : -sc.n, cCols = cColsShown;
    const int yIn = sc.n > 0 ? sc.yBot - n + 1 : sc.yTop;
    int acLook[256] = {}, iFill = -1;
    for (int y = yIn; y < yIn + n; y++)
        for (int x = 0; x < cCols; x++) {
            const TkCell &c = pCells[(size_t)y * (size_t)cStride + (size_t)x];
            if (!Blank(caps, c.ch) || !Erasable(caps, c.attr)) continue;
            if (++acLook[c.attr] > (iFill < 0 ? 0 : acLook[iFill])) iFill = c.attr;
        }
    const TkCell cFill{' ', (uint8_t)(iFill < 0 ? 0x07 : iFill)};
    if (iFill >= 0) SetSgr(caps, cFill, nullptr, out);
    if (!ScrollBytes(caps, sc, out)) return false;
    const size_t cbRow = (size_t)cCols * sizeof(TkCell);
    auto moveRow = [&](int yTo, int yFrom) {
        memmove(aShown.data() + (size_t)yTo * (size_t)cCols,
                aShown.data() + (size_t)yFrom * (size_t)cCols, cbRow);
        memmove(afKnown.data() + (size_t)yTo * (size_t)cCols,
                afKnown.data() + (size_t)yFrom * (size_t)cCols, (size_t)cCols);
    };
    if (sc.n > 0)
        for (int y = sc.yTop; y + n <= sc.yBot; y++) moveRow(y, y + n);
    else
        for (int y = sc.yBot; y - n >= sc.yTop; y--) moveRow(y, y - n);
    for (int y = yIn; y < yIn + n; y++)
        for (int x = 0; x < cCols; x++) {
            const size_t k = (size_t)y * (size_t)cCols + (size_t)x;
            aShown[k] = cFill;
            afKnown[k] = iFill >= 0 && SgrFits(caps, cFill);
        }
    return true;
}

// The frame's cells after a scroll, when the scroll and the cells then to write are fewer
// bytes than the cells without it: the bytes appended to out and the scrolled state taken;
// false, with nothing appended and the state as it was, otherwise.
bool TkWriter::FrameScrolled(const TkTermCaps &caps, const TkCell *pCells, int cStride,
                             std::string &out) {
    Scroll sc;
    if (!FindScroll(caps, pCells, cStride, sc)) return false;
    TkWriter &wScrolled = *buf.pScrolled;
    std::string &strScroll = wScrolled.buf.strScroll;
    strScroll.clear();
    wScrolled = *this;
    if (!wScrolled.ScrollRows(caps, pCells, cStride, sc, strScroll)) return false;
    const std::string &strAfter = wScrolled.Body(caps, pCells, cStride);
    const std::string &strPlain = Body(caps, pCells, cStride);
    if (strScroll.size() + strAfter.size() >= strPlain.size()) {
        out += strPlain;
        return true;
    }
    out += strScroll;
    out += strAfter;
    std::swap(*this, wScrolled);
    return true;
}

const std::string &TkWriter::Frame(const TkTermCaps &caps, const TkCell *pCells, int cStride,
                                   int cCols, int cRows, bool fWhole, bool fCursor, int xCursor,
                                   int yCursor) {
    std::string &out = buf.strOut;
    out.clear();
    if (cCols < 1 || cRows < 1) return out;
    if (looks.iColors != caps.iColors || looks.fUtf8 != caps.fUtf8) MakeLooks(caps);
    size_t cCells = (size_t)cCols * (size_t)cRows;
    bool fAnyKnown = false;
    if (cCols != cColsShown || cRows != cRowsShown || !buf.pByColour) {
        aShown.assign(cCells, TkCell{' ', 0x07});
        afKnown.assign(cCells, 0);
        cColsShown = cCols;
        cRowsShown = cRows;
        Reserve(caps, cCols, cRows);
    } else {
        for (uint8_t f : afKnown)
            if (f) {
                fAnyKnown = true;
                break;
            }
    }
    if (fWhole || !fAnyKnown) {
        // The screen cleared first, in the background most of its blanks have where an erase
        // can make them, so that those blanks need not be sent.
        int acLook[256] = {};
        int iBest = -1;
        for (int y = 0; y < cRows; y++)
            for (int x = 0; x < cCols; x++) {
                const TkCell &c = pCells[(size_t)y * (size_t)cStride + (size_t)x];
                if (!Blank(caps, c.ch) || !Erasable(caps, c.attr)) continue;
                if (++acLook[c.attr] > (iBest < 0 ? 0 : acLook[iBest])) iBest = c.attr;
            }
        afKnown.assign(cCells, 0);
        ResetRegion(caps, out);
        xCur = yCur = -1;
        if (iBest < 0 && caps.iColors == 0) iBest = 0x07;   // the terminal's own blank
        if (!caps.strClear.empty()) {
            TkCell cBlank{' ', (uint8_t)(iBest < 0 ? 0x07 : iBest)};
            if (iBest >= 0)
                SetSgr(caps, cBlank, nullptr, out);
            else
                SetRendition(caps, Rendition{}, out);
            out += caps.strClear;
            xCur = yCur = 0;
            if (iBest >= 0) {
                aShown.assign(cCells, cBlank);
                afKnown.assign(cCells, 1);
            }
        }
    }
    // The rows scrolled by the terminal where that is shorter, else the cells as they are.
    if (fWhole || !fAnyKnown || !FrameScrolled(caps, pCells, cStride, out))
        out += Body(caps, pCells, cStride);
    if (fCursor && xCursor >= 0 && yCursor >= 0 && xCursor < cCols && yCursor < cRows) {
        MoveTo(caps, pCells + (size_t)yCursor * (size_t)cStride, xCursor, yCursor, out);
        if (!fCursorKnown || !fCursorShown) out += caps.strCnorm;
        fCursorShown = true;
    } else {
        if (!fCursorKnown || fCursorShown) out += caps.strCivis;
        fCursorShown = false;
    }
    fCursorKnown = true;
    return out;
}

const std::string &TkWriter::Leave(const TkTermCaps &caps, int yRest) {
    std::string &out = buf.strLeave;
    out.clear();
    ResetRegion(caps, out);
    if (!fSgrKnown || !(sgr == Rendition{})) out += caps.strSgr0;
    sgr = Rendition{};
    fSgrKnown = true;
    if (!fCursorKnown || fCursorShown) out += caps.strCivis;
    fCursorShown = false;
    fCursorKnown = true;
    out += Param2(caps.strCup, yRest < 0 ? 0 : yRest, 0);
    xCur = 0;
    yCur = yRest < 0 ? 0 : yRest;
    return out;
}
