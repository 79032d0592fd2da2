// The text screen: the title line, and the command that the keys and menus give the text
// loop while its list window runs.
#pragma once

#include <cstdint>

// Commands for the text loop, carried out after its list window has ended.
enum : int16_t {
    TEXTCMD_CONTENTS = 0,       // back to the contents (T; also: no command given)
    TEXTCMD_NEXTHEADING = 1,    // N
    TEXTCMD_PREVHEADING = 2,    // P
    TEXTCMD_FOLLOWLINK = 3,     // Enter on the selected link, a click on a link
    TEXTCMD_RETRACE = 4,        // Esc, right button
    TEXTCMD_MENUCONTENTS = 5,   // Navigate > Table of Contents
    TEXTCMD_SHOWLINK = 6,       // Tab, Shift+Tab moved the selected link
    TEXTCMD_NEXTFOUND = 7,      // F
};

void SetTextCommand(int16_t iCommand);
int16_t GetTextCommand();

// Puts at most the first (width of TITLE1 - 1) characters of psz into the title line.
void SetTitleLine(const char *psz);
