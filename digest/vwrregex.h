// Regular expressions of the search: RE2's syntax, compiled once per search and matched within
// a paragraph. The expression and the text are code-page-437 bytes, read one byte as one
// character (RE2's Latin-1 mode), so that every byte of a text can be matched as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A compiled expression; opaque outside vwrregex.cpp.
struct srchexpr;

// Compiles pszExpr. Without case sensitivity (fCaseSensitive 0) the letters a to z and A to Z
// compare as one and no other character folds: the expression is then matched against the text
// with its a to z read as A to Z, its own letters outside escapes, flags and names taken as the
// text is (so `\d` stays `\d`). An expression that does not compile gives null, and RE2's
// reason in *pstrError (may be null).
srchexpr *CompileSearchExpression(const char *pszExpr, int16_t fCaseSensitive,
                                  std::string *pstrError);
void FreeSearchExpression(srchexpr *pexpr);

// Whether the text must come with its a to z read as A to Z (the expression was compiled
// without case sensitivity).
bool ExpressionFoldsText(const srchexpr *pexpr);

// The matches of length above 0 in the cb bytes at pch, leftmost first and none overlapping
// the one before; a match of length 0 is passed over and not counted. fTextFolded: a to z of
// the text already read as A to Z, as the search reads a paragraph without case sensitivity
// (otherwise a folded copy is matched). pfnHit (may be null) is given each match's offset and
// length; it returns false to stop. Gives the number of matches passed to it.
typedef bool (*PFN_EXPRHIT)(void *pvContext, size_t off, size_t cb);
int32_t ExpressionHits(const srchexpr *pexpr, const char *pch, size_t cb, bool fTextFolded,
                       PFN_EXPRHIT pfnHit, void *pvContext);

// ExpressionHits on a text already read as the expression reads it (folded when it folds) and
// already past the prefilter (ExpressionMayMatch, or a text that holds what passed it).
int32_t ExpressionMatches(const srchexpr *pexpr, const char *pch, size_t cb, PFN_EXPRHIT pfnHit,
                          void *pvContext);

// Whether the cb bytes at pch may hold a match: false only where the text lacks the literal
// text that every match holds (RE2's prefilter atoms, looked for with memmem), so that RE2
// need not run; true for every text when the expression has no such literal (`\d+`).
// fTextFolded as for ExpressionHits, which asks this first.
bool ExpressionMayMatch(const srchexpr *pexpr, const char *pch, size_t cb, bool fTextFolded);

// The expression as it is compiled without case sensitivity, for text whose a to z are read as
// A to Z: a letter a to z outside a character class is its capital, a class gets the capitals of
// the small letters it holds, and escapes, flags, group names and repetitions are kept. The
// expression must be one that compiles.
std::string FoldExpressionForUpperText(const char *pszExpr);
