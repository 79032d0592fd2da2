// The script back end: events from a keys file (or from strings fed in-process), screens
// written to a screen file as text and attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One parsed script line's effect. A RESIZE gives the new size as x columns by y rows.
struct TkScriptEvent {
    enum Kind : uint8_t { KEY, MOUSE, WAIT, DUMP, RESIZE } kind;
    uint16_t usKey;
    int16_t x, y;
    uint32_t ulWait;
};

struct TkSize {
    int16_t cCols, cRows;
};

// Parses script text; on an error writes "SOURCE:LINE: message" into strError and returns
// false. fNoMouse is set when the text holds the `nomouse` directive. Mouse positions are
// checked against the screen size in effect at their line: *psize at the start (null: 80 by
// 25), changed by `resize` lines; *psize gets the size at the end of a text that parses.
bool TkParseScript(const char *pszText, const char *pszSource, std::vector<TkScriptEvent> &events,
                   bool &fNoMouse, std::string &strError, TkSize *psize = nullptr);
// A screen size as "WxH" (for example "120x40"); false when it is not one, or is outside the
// sizes the toolkit takes.
bool TkParseSize(const char *pszSize, TkSize *psize);
// The code of a key name ("Ctrl-Home", "alt+x", "F12"); -1 when unknown.
int TkKeyCodeOfName(const std::string &strName);
// The name of a key code, as TkKeyCodeOfName takes it back ("Ctrl-Home", "Alt-X", "F12"); a
// printable character of ASCII is itself ("d"); "" for a code without a name (a mouse event).
std::string TkKeyNameOfCode(uint16_t usCode);
// The words of a line of a key script or of a bindings file: separated by blanks and tabs, up
// to a '#' that starts a comment.
std::vector<std::string> TkLineWords(const std::string &strLine);
// One dump as it is written to the screen file.
std::string TkFormatDump(int iNumber, uint32_t cBeeps, bool fCursor, int x, int y, bool fEnd);
// The same into str, which allocates nothing when str has room for TkDumpSize of the screen:
// the screen file's last dump is written when memory has run out.
void TkFormatDumpInto(std::string &str, int iNumber, uint32_t cBeeps, bool fCursor, int x, int y,
                      bool fEnd);
size_t TkDumpSize(int cCols, int cRows);
