// Wide body lines on paper: a line of a preformatted paragraph is kept whole on the screen
// (the text window scrolls sideways to it), but a printout or a plain-text dump has the
// text's width only. Such a line is cut into pieces of that width, each piece after the
// first opened by the continuation mark, so that a reader sees where the line goes on and
// that it is one line. The mark is code page 437's right guillemet (0xAF, U+00BB).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum : unsigned char { CH_CONTINUATION = 0xAF };   // '»' in code page 437
// The columns of a body line on paper: its leading blank and the text's 75 columns.
enum { CCH_WIDE_LINE_WIDTH = 76 };

// Appends to *pvPieces the pieces of pszLine (a body line, its leading blank included) at most
// cchWidth columns each (cchWidth at least 8): the line itself when it fits. Otherwise the
// line breaks at the last blank of the second half of each piece, else at the width; each
// further piece begins with blanks and the mark, and its text starts under the description of
// a menu line ("* Name::   Description", as makeinfo indents a menu entry's further lines),
// else two columns deeper than the line's own indentation (or at column 3 when that would
// leave less than half the width).
void WrapWideLine(const char *pszLine, size_t cchWidth, std::vector<std::string> *pvPieces);

// The column of the description of a menu line ("* Name::   Description", "* Name: (file)Node.
// Description"), its leading blank counted; 0 when pszLine is no such line.
size_t MenuDescriptionColumn(const char *pszLine);
