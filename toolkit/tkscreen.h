// The screen buffer (the running instance's, of its size; 80 by 25 blanks while none runs),
// the output position and colour, the cursor, and the colour sets that turn colour numbers
// into PC attributes.
#pragma once

#include "tkcore.h"

void TkScreenReset();   // blanks in attribute 0x07, cursor hidden
TkScreen TkCells();
void TkPutCell(int x, int y, uint8_t ch, uint8_t attr);   // clipped to the screen
void TkFillRect(int x, int y, int w, int h, uint8_t ch, uint8_t attr);
