// The bindings file: keys the user binds to commands, screen by screen, read at start-up from
// $XDG_CONFIG_HOME/tarvo/bindings (~/.config/tarvo/bindings). One binding a line:
//
//   text      d       page-down      # the key d moves a page down on the text screen
//   global    F10     exit
//   unbind    text    q              # q does nothing on the text screen
//
// The screens are contents, no-digest (the contents screen before a digest is open), text and
// global (every screen with a menu bar, after the screen's own keys); a key is a key name of
// the key scripts or one printable character; a command is a name of tarvo --commands that the
// screen has (global: that every screen has). A binding of the file wins over the built-in
// one of that key on that screen; of two lines for one key on one screen the later one holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vwrctx.h"

enum { CB_BINDINGS_LIMIT = 64 * 1024 };   // a bindings file larger than this is refused

// One line of the file, read.
struct BINDLINE {
    int16_t iKeys = -1;   // the screen, KEYS_...
    uint16_t usKey = 0;
    int16_t iCommand = 0;   // CMD_...; CMD_NONE for unbind
};
// The line as a binding: 1 with *pline set, 0 for a blank line or a comment, -1 with the
// reason in *pstrWhy ("unknown key 'Ctrl-Q'").
int ParseBindingLine(const std::string &strLine, BINDLINE *pline, std::string *pstrWhy);

// Applies the text of a bindings file to the context's tables and sets them up
// (SetKeyTables). The lines that cannot be read are passed over; *pbad receives one entry for
// each, "line N: reason", in file order.
void ApplyBindingsText(VWRCTX *pctx, const std::string &strText, std::vector<std::string> *pbad);

// Chains the context's tables (VWRKEYS, which this module alone writes): each screen's
// bindings from the file (abindUser, which must not change afterwards) before its built-in
// ones, then the file's global ones, then the built-in global ones; and gives the toolkit the
// keys of the too-small notice and the keys that end a dialog's fields.
void SetKeyTables(VWRCTX *pctx);

// Where the bindings file is: false when there is no home to find it in.
bool BindingsPath(std::string *pstrPath);

// Reads the bindings file, when there is one, into the context's tables, and sets them up
// in any case. A file that cannot be read (not a regular file, larger than 64 KB) is refused
// and lines that cannot be read are passed over: the message goes to pfnReport (given pv),
// one for the whole file.
void ReadBindings(VWRCTX *pctx, void (*pfnReport)(void *pv, const char *pszMessage), void *pv);

// Every key binding in force, one a line: the screen, the key's name and the command's name,
// in table order, each key once for each screen (the one that holds); then the help's and the
// message boxes' keys, which no file binds.
std::string KeysTableText(const VWRCTX *pctx);

// The file's bindings in force, for the end of the General Help: one line for each, the screen,
// the key and the command ("(unbound)" for unbind), screen by screen in file order; none
// without a bindings file.
std::vector<std::string> UserBindingLines(const VWRCTX *pctx);
