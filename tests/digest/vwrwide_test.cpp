// Wide body lines cut for paper: the pieces of a preformatted line wider than the text.
#include "vwrwide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One byte, so size() of a piece is also its width in columns.
const std::string kMark = "\xAF";   // the continuation mark, '»' in code page 437

std::vector<std::string> Pieces(const std::string &line, size_t cchWidth = 76) {
    std::vector<std::string> pieces;
    WrapWideLine(line.c_str(), cchWidth, &pieces);
    return pieces;
}

TEST(WrapWideLine, CutsALineWiderThanThePaperAndMarksEachFurtherPiece) {
    // With its leading blank, yy ends at column 61 and zz would end at 108, past 76, so the cut
    // falls on the blank between them and that blank is dropped.
    const std::string yy(60, 'y'), zz(46, 'z'), ww(200, 'w');
    // The description starts at column 32, counted from 0. The second piece puts the mark at 30
    // and a blank at 31, so its text lines up under the description.
    const std::string menu = " * Invoking::                   " + std::string(30, 'd') + " " +
                             std::string(30, 'e') + " last";
    struct Case {
        const char *name;
        std::string line;
        std::vector<std::string> pieces;
    } cases[] = {
        {"fits", " " + std::string(75, 'x'), {" " + std::string(75, 'x')}},
        {"breaks at the last blank in reach",
         " " + yy + " " + zz,
         {" " + yy, " " + kMark + " " + zz}},
        {"no blank: cut at the width",
         " " + ww,
         {" " + ww.substr(0, 75), " " + kMark + " " + ww.substr(75, 73),
          " " + kMark + " " + ww.substr(148)}},
        {"an indented line goes on two columns deeper",
         "     " + yy + " " + zz,
         {"     " + yy, "     " + kMark + " " + zz}},
        {"a menu line goes on under its description",
         menu,
         {" * Invoking::                   " + std::string(30, 'd'),
          std::string(30, ' ') + kMark + " " + std::string(30, 'e') + " last"}},
        {"a hang past half the width starts at column 3",
         std::string(50, ' ') + ww.substr(0, 40),
         {std::string(50, ' ') + ww.substr(0, 26), " " + kMark + " " + ww.substr(26, 14)}},
    };
    // In the uncut case the first piece takes 1 + 75 columns; a further piece spends 3 on blank,
    // mark and blank, leaving 73, so the third starts at 75 + 73 = 148.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> got = Pieces(c.line);
        EXPECT_EQ(got, c.pieces);
        // The limit repeats the default width of Pieces; change both together.
        for (const std::string &piece : got) EXPECT_LE(piece.size(), 76u) << piece;
    }
}

TEST(MenuDescriptionColumn, FindsTheDescriptionOfAMenuEntryOnly) {
    // Columns count from 0: 3 for the bullet, 12 for the name, 2 for the colons and 3 blanks give
    // 20.
    EXPECT_EQ(MenuDescriptionColumn(" * Invoking sed::   How to run it."), 20u);
    EXPECT_EQ(MenuDescriptionColumn(" * sed: (sed)Top.   The stream editor."), 20u);
    // 0 stands for no description column.
    EXPECT_EQ(MenuDescriptionColumn(" * Invoking sed::"), 0u);     // no description
    EXPECT_EQ(MenuDescriptionColumn(" *  bullet  point"), 0u);     // no colon
    EXPECT_EQ(MenuDescriptionColumn(" code:   not a menu"), 0u);   // no "* "
}

}   // namespace
