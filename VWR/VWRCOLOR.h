// The colour table of the screen elements, the preferences file that keeps it between runs,
// and the colouring of panel fields by kind.
#pragma once

#include <cstdint>

#include "toolkit.h"

enum {
    NUMCOLORS = 17,
    CLR_BORDERS = 0, CLR_TITLE, CLR_STATUS, CLR_MENUTEXT, CLR_MENUCURSOR, CLR_MENUMNEMONIC,
    CLR_CONTENTS, CLR_CONTENTSCURSOR, CLR_TEXT, CLR_LINKS, CLR_SELECTEDLINK, CLR_DIALOGS,
    CLR_PROMPTS, CLR_INPUTS, CLR_FOUNDCONTENTS, CLR_FOUNDTEXT, CLR_PUSHBUTTONS,
};
extern const char VWR_INI_FILENAME[];      // "tarvo.ini"
extern const uint16_t IniFileVersion;      // 3

uint8_t GetColor(int16_t i);
void SetColor(int16_t i, int32_t lValue);  // keeps the low 8 bits
void ResetColors();                        // back to the built-in defaults

// Reads "tarvo.ini" from the current directory. A missing or short file, or another
// version, keeps the defaults; the colour bytes that are present replace the leading entries.
void ReadPreferences();
// Writes the 19-byte file. Returns 0 when written; on failure shows the error panel and
// returns 1 (the colours stay in the table for the rest of the run).
int16_t WritePreferences();

void ApplyFieldColors(PCB *ppcb, FKA *pfka);

// The Colors dialog of the Options menu, and its chart of the colour numbers.
void ColorDialog();
void DrawColorChart();
