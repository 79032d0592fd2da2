// The terminal writer: the bytes that take a terminal from what it shows to the cells of a
// frame, in the terminal's own control strings. Only the cells that differ are sent; a run of
// one character goes out as one character and a repeat where the terminal can repeat and the
// character is one byte (an ASCII one: not every terminal repeats more), blanks as an erase
// where the terminal erases in the background colour (back-colour erase) or the blanks are in
// the terminal's own colours, and as characters otherwise (a terminal without back-colour
// erase erases only to its own colours; tmux fills in colour though its description does not
// say so, and counts as one that does); the cursor takes the shortest of the moves the
// terminal has.
// The cells go out row by row, or colour by colour (all the cells of one rendition, then the
// next, in the order the renditions first appear), whichever is shorter: a screen whose rows
// each hold several colours costs one change of attributes per colour instead of several per
// row. A change of attributes is one sequence, a reset included.
// Where a band of rows shows what the terminal shows already, moved up or down by fewer rows
// than the band has (a list window scrolled), the rows are scrolled by the terminal (a
// scrolling region, or lines deleted and inserted) when that and the cells then still to write
// are fewer bytes than writing the cells: a scroll moves whole rows, and what it moves beside
// the window is written again like any other cell that differs. The band is found from the
// rows alone (a hash of each row, then the cells each shift would save), so the caller says
// nothing of its windows. A scrolling region stays set after its scroll, so that the next
// scroll of the same rows needs only its line feeds; the cells then written keep clear of
// what would scroll it (a line feed at its bottom, a character that wraps there), and it is
// set back to the whole terminal before a whole redraw and on leaving.
// The writer is pure: it keeps what it has sent, and the back end writes the bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tkcore.h"

// What the writer may send. The strings are terminfo's (parameterised ones are expanded with
// tiparm), empty where the terminal has none.
struct TkTermCaps {
    std::string strCup, strHpa, strCuf, strCr, strEch, strRep, strEl, strClear;
    // To a row in the same column, down or up by n rows in the same column, and one column
    // back.
    std::string strVpa, strCud, strCuu, strCub1;
    std::string strSgr0, strSetaf, strSetab, strBold, strRev, strCivis, strCnorm;
    std::string strSmam, strRmam;
    // Scrolling: the region (its rows) and the line feed and reverse one at its edges, by one
    // or by n; or lines inserted and deleted, by one or by n.
    std::string strCsr, strInd, strRi, strIndn, strRin, strIl1, strDl1, strIl, strDl;
    // The terminal's rows, when it has more than the frames (0: as many): a scrolling region is
    // set back to all of them.
    int cRowsTerminal = 0;
    bool fBce = false;    // an erase fills with the background colour in force
    bool fAm = false;     // writing the last column moves the cursor on ...
    bool fXenl = false;   // ... only with the next character
    // The bytes that move the cursor to the first column of the next row ("\r\n", or "\n"
    // where the terminal driver adds the return); empty when there are none.
    std::string strNextRow;
    int iColors = 16;    // 16 colours, 8 with bold for the bright ones, or 0: reverse and bold
    bool fUtf8 = true;   // glyphs as UTF-8; otherwise ASCII stand-ins
};

// The terminal's own strings, from the description set up for it (setupterm or newterm);
// strNextRow from the terminal driver's output settings of fd; fBce also where the terminal
// named by TERM erases in colour without saying so (TkErasesInColour).
TkTermCaps TkCapsFromTerminfo(int iColors, bool fUtf8, int fd);
// The terminal of that name (TERM), with the TMUX variable as given (null: unset), fills
// erased cells with the background in force though its description has no bce.
bool TkErasesInColour(const char *pszTerm, const char *pszTmux);

class TkWriter {
public:
    // Nothing is known of what the terminal shows, its attributes or its cursor: the next
    // frame is drawn whole.
    void Forget();
    // The terminal as its library leaves it after an update of its own: the attributes
    // normal (the terminal's own colours, the standard character set) and the cursor hidden.
    // What it shows and where its cursor is stay unknown.
    void AssumePlain();
    // The bytes for a frame of cCols by cRows cells (row y at pCells + y * cStride); the
    // screen is drawn whole when fWhole, or when nothing is known, or the size changed.
    // The bytes stay in the writer until its next frame. The writer's buffers are made for
    // the size when it changes: another frame of that size allocates nothing, so that the
    // out-of-memory message can be drawn when no memory is left.
    const std::string &Frame(const TkTermCaps &caps, const TkCell *pCells, int cStride, int cCols,
                             int cRows, bool fWhole, bool fCursor, int xCursor, int yCursor);
    // The scrolling region back to the whole terminal, the attributes back to normal, the cursor
    // hidden, and the cursor at the start of row yRest: the state in which another writer (the
    // terminal library, a shell) takes over. What the terminal shows stays known. The bytes stay in the writer until it leaves again; they
    // need no memory beyond the writer's own.
    const std::string &Leave(const TkTermCaps &caps, int yRest);

private:
    struct Rendition {
        int fg = -1, bg = -1;   // terminal colour numbers, -1 the terminal's own
        bool fBold = false, fRev = false;
        bool operator==(const Rendition &r) const {
            return fg == r.fg && bg == r.bg && fBold == r.fBold && fRev == r.fRev;
        }
    };
    // How a run of cells goes out, and so where it leaves the cursor.
    enum RunKind : uint8_t {
        RUN_ERASE,        // blanks made by an erase: the cursor stays
        RUN_REPEAT,       // one character and the terminal's repeat
        RUN_GLYPH,        // one character
        RUN_MARGIN_OFF,   // the bottom right cell, with the margin held off: the cursor unknown
    };
    // A run of cells of one row that goes out in one piece: n cells from column x, its bytes
    // (beside the move and the attributes) at offBytes of the planned row's bytes.
    struct Run {
        int x = 0, n = 0;
        RunKind kind = RUN_GLYPH;
        size_t offBytes = 0, cbBytes = 0;
    };
    // The renditions of the 256 attributes and which characters are blanks, for the colours
    // and glyphs of the terminal of the frame: worked out once, then looked up for each cell.
    struct Looks {
        int iColors = -1;   // -1: none worked out yet
        bool fUtf8 = false;
        Rendition aRendition[256];
        bool afBlank[256] = {};
    };
    Looks looks;
    std::vector<TkCell> aShown;
    std::vector<uint8_t> afKnown;
    int cColsShown = 0, cRowsShown = 0;
    int xCur = -1, yCur = -1;   // -1: unknown; xCur == cColsShown: held at the margin
    bool fSgrKnown = false;
    Rendition sgr;
    bool fCursorShown = false;
    bool fCursorKnown = false;

    bool fCharsetPlain = false;   // the standard character set is known to be in force
    // The scrolling region left set (its top and bottom rows), -1 when it is the whole terminal.
    // Only the writer sets one: what it knows of it outlasts Forget.
    int yRegionTop = -1, yRegionBot = -1;

    // The writer's own buffers, kept from frame to frame. A copy of the writer's state takes
    // none of them (the pass colour by colour works on a copy of the state).
    struct Buffers {
        std::string strOut, strCells, strLeave;
        std::vector<Rendition> aPasses;
        std::vector<int> aiPass;
        std::vector<Run> aRuns;                   // the runs of the row being written
        std::string strRunBytes;                  // their bytes
        std::unique_ptr<TkWriter> pByColour;      // the writer of the pass colour by colour
        std::unique_ptr<TkWriter> pScrolled;      // the writer of the frame after a scroll
        std::string strScroll;                    // the bytes of the scroll
        std::vector<uint64_t> ahFrame, ahShown;   // the rows' hashes, of the frame and shown
        std::vector<uint8_t> afRowKnown;          // every cell of the row shown is known
        std::vector<int> acDiffer;                // cells of each row to write, unscrolled
        std::vector<int> acRight;                 // cells shown right in the rows up to y
        std::vector<int> aCandidates;             // the distances looked at (< 0: down)
        Buffers() = default;
        Buffers(const Buffers &) {}
        Buffers &operator=(const Buffers &) { return *this; }
    };
    Buffers buf;

    // Rows yTop to yBot (inclusive) scrolled by n: up (their content moves up) when n > 0.
    struct Scroll {
        int yTop = 0, yBot = 0, n = 0;
    };

    void MakeLooks(const TkTermCaps &caps);
    Rendition RenditionOf(const TkTermCaps &caps, uint8_t bAttr) const;
    bool Blank(const TkTermCaps &caps, uint8_t ch) const;
    bool Alike(const TkTermCaps &caps, const TkCell &a, const TkCell &b) const;
    bool Erasable(const TkTermCaps &caps, uint8_t bAttr) const;
    bool Fits(const TkTermCaps &caps, const TkCell &c, const Rendition &r) const;
    bool SgrFits(const TkTermCaps &caps, const TkCell &c) const;
    void SetRendition(const TkTermCaps &caps, Rendition t, std::string &out);
    void SetSgr(const TkTermCaps &caps, const TkCell &c, const Rendition *prBlank,
                std::string &out);
    void Reserve(const TkTermCaps &caps, int cCols, int cRows);
    const std::string &Body(const TkTermCaps &caps, const TkCell *pCells, int cStride);
    // Scrolling: the band of rows to scroll, its bytes, and what the terminal shows after it.
    uint64_t RowHash(const TkTermCaps &caps, const TkCell *pRow) const;
    int RowDiffers(const TkTermCaps &caps, const TkCell *pRow, int ySrc) const;
    void HashRows(const TkTermCaps &caps, const TkCell *pCells, int cStride);
    void ScrollCandidates();
    bool FindScroll(const TkTermCaps &caps, const TkCell *pCells, int cStride, Scroll &sc);
    bool ScrollBytes(const TkTermCaps &caps, const Scroll &sc, std::string &out);
    std::string FeedMove(const TkTermCaps &caps, int yFeed) const;
    bool ScrollRows(const TkTermCaps &caps, const TkCell *pCells, int cStride, const Scroll &sc,
                    std::string &out);
    void ResetRegion(const TkTermCaps &caps, std::string &out);
    // A line feed on row y scrolls the terminal (the bottom of the region set, or of the frame).
    bool FeedScrolls(int y) const { return y == cRowsShown - 1 || y == yRegionBot; }
    bool FrameScrolled(const TkTermCaps &caps, const TkCell *pCells, int cStride, std::string &out);
    // The planner: which cells each pass writes, and how each run of a row goes out.
    bool Differs(const TkTermCaps &caps, const TkCell &c, size_t k) const;
    int PassOf(const Rendition &r);
    int StretchEnd(const TkTermCaps &caps, const TkCell *pRow, int x0) const;
    void AssignStretch(const TkTermCaps &caps, const TkCell *pRow, int y, int x0, int x1);
    void AssignPasses(const TkTermCaps &caps, const TkCell *pCells, int cStride);
    bool PlanErase(const TkTermCaps &caps, const TkCell *pRow, int x, int y, bool fEveryCell,
                   Run &run);
    bool PlanEraseBeyond(const TkTermCaps &caps, const TkCell *pRow, int x, int n, int y, Run &run);
    bool PlanRepeat(const TkTermCaps &caps, const TkCell *pRow, int x, Run &run);
    bool PlanRun(const TkTermCaps &caps, const TkCell *pRow, int x, int y, bool fEveryCell,
                 Run &run);
    void PlanRow(const TkTermCaps &caps, const TkCell *pRow, int y, int iPass);
    // The emitter: the moves, the attributes and the bytes of the runs planned.
    void RunSgr(const TkTermCaps &caps, const TkCell *pRow, int x, const Rendition *prPass,
                std::string &out);
    void EmitRow(const TkTermCaps &caps, const TkCell *pRow, int y, const Rendition *prPass);
    void Cells(const TkTermCaps &caps, const TkCell *pCells, int cStride, bool fByColour);
    std::string Glyph(const TkTermCaps &caps, uint8_t ch) const;
    std::string ThroughBytes(const TkTermCaps &caps, const TkCell *pRow, int x, int y,
                             size_t cbBest) const;
    std::string MoveBytes(const TkTermCaps &caps, const TkCell *pRow, int x, int y) const;
    std::string ColumnMove(const TkTermCaps &caps, int y) const;
    std::string RowsMove(const TkTermCaps &caps, int y) const;
    void MoveTo(const TkTermCaps &caps, const TkCell *pRow, int x, int y, std::string &out);
    void Advance(const TkTermCaps &caps, int cCells);
};
