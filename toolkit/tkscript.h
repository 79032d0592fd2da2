// The script back end: events from a keys file (or from strings fed in-process), screens
// written to a screen file as text and attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One parsed script line's effect.
struct TkScriptEvent {
    enum Kind : uint8_t { KEY, MOUSE, WAIT, DUMP } kind;
    uint16_t usKey;
    int16_t x, y;
    uint32_t ulWait;
};

// Parses script text; on an error writes "SOURCE:LINE: message" into strError and returns
// false. fNoMouse is set when the text holds the `nomouse` directive.
bool TkParseScript(const char *pszText, const char *pszSource, std::vector<TkScriptEvent> &events,
                   bool &fNoMouse, std::string &strError);
// The code of a key name ("Ctrl-Home", "alt+x", "F12"); -1 when unknown.
int TkKeyCodeOfName(const std::string &strName);
// One dump as it is written to the screen file.
std::string TkFormatDump(int iNumber, uint32_t cBeeps, bool fCursor, int x, int y, bool fEnd);
