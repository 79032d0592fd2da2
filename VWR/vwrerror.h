// The error panel: every error message of the program is shown here.
#pragma once

#include <cstdint>

#include "vwrctx.h"

// Shows the message in the error panel with the error beep and waits until the user closes
// it (Enter, Esc, F3, keypad Enter, the right button or [Cancel]). Returns 0.
int16_t ShowError(VWRCTX *pctx, const char *pszMessage);

// The wrapping of a message into at most cLines lines of at most cchWidth characters. Each
// line keeps the blank at which it was broken; a word longer than a line is cut at the line's
// width. Writes the lines (NUL-terminated, cchWidth + 1 bytes apart) into pszLines and returns
// how many it filled.
int16_t WrapMessage(const char *pszMessage, int16_t cchWidth, int16_t cLines, char *pszLines);
