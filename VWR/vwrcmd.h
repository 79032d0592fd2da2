// Commands: what a key, a menu item, a button or a click does on a screen. Each of the three
// screens (the contents with a digest, the contents without one, the text) has one table of
// bindings; the table is the one place where a binding is made. The key hook looks an event up
// in the table of the screen that reads it and runs the command it finds (VWRKEYEX); the
// commands that belong to the loops of the screens (opening a heading, rebuilding the contents,
// moving in the text) are left to them.
#pragma once

#include <cstdint>

#include "vwrctx.h"

// The commands.
enum : int16_t {
    CMD_NONE = 0,
    // The menu bar: a bar item's key or a press on the bar opens it at that item.
    CMD_MENU,
    // Either screen.
    CMD_EXIT,             // end the program
    CMD_HELP,             // General Help
    CMD_ABOUT,            // the About box
    CMD_COLORS,           // the Colors dialog
    CMD_SOUND,            // switch the error beep off or on
    CMD_PRINT,            // print the contents or the text shown
    CMD_REDRAW,           // draw the whole screen again on the terminal
    // The window that read the key (the contents, the text, the help): the moves of Down,
    // Up, PgDn, PgUp, Home and End.
    CMD_LINEDOWN,
    CMD_LINEUP,
    CMD_PAGEDOWN,
    CMD_PAGEUP,
    CMD_FIRSTLINE,
    CMD_LASTLINE,
    CMD_CLOSE,            // the help: close it, as Esc does
    // The contents screen.
    CMD_OPEN,             // Open Digest
    CMD_DIRECTORY,        // Set File Directory
    CMD_KEYWORDS,         // the Keywords dialog
    CMD_SEARCH,           // the Search dialog
    CMD_SEARCHALL,        // Search all digests: the search across a directory (any screen)
    CMD_CLEARSEARCH,      // clear the search marks
    CMD_EXPANDALL,        // the Tree commands (EXPCOL_ ...)
    CMD_EXPANDSECTION,
    CMD_COLLAPSEALL,
    CMD_COLLAPSESECTION,
    CMD_OPENHEADING,      // open the heading of the cursor line
    CMD_TOGGLEHEADING,    // collapse or expand the heading whose triangle was clicked
    // The text screen.
    CMD_CONTENTS,         // back to the contents
    CMD_NEXTHEADING,
    CMD_PREVHEADING,
    CMD_NEXTFOUND,        // the next found text
    CMD_RETRACE,          // back along the last link followed, or to the contents
    CMD_FORWARD,          // forward again to the text left last by retracing
    CMD_FOLLOWLINK,       // follow the link clicked, or with a key the selected link
    CMD_NEXTLINK,         // select the next link, the first after the last
    CMD_PREVLINK,         // select the previous link, the last before the first
    CMD_NEXTTEXT,         // the next heading with a text in the order of the digest, any level
    CMD_PREVTEXT,         // the previous one
    CMD_READON,           // a page further; on the last page, the next heading with a text
    CMD_COUNT
};

// Commands for the text loop, carried out after its list window has ended
// (VWRCTX::iTextCommand).
enum : int16_t {
    TEXTCMD_CONTENTS = 0,       // back to the contents (T, Navigate > Table of Contents; also:
                                //   no command given)
    TEXTCMD_NEXTHEADING = 1,    // N
    TEXTCMD_PREVHEADING = 2,    // P
    TEXTCMD_FOLLOWLINK = 3,     // Enter on the selected link, a click on a link
    TEXTCMD_RETRACE = 4,        // Esc, right button, Alt+Left, l
    TEXTCMD_MENUCONTENTS = 5,   // back to the contents, as TEXTCMD_CONTENTS
    TEXTCMD_SHOWLINK = 6,       // Tab, Shift+Tab moved the selected link
    TEXTCMD_NEXTFOUND = 7,      // F
    TEXTCMD_NEXTTEXT = 8,       // ], Space on the last page
    TEXTCMD_PREVTEXT = 9,       // [
    TEXTCMD_SEARCHHIT = 10,     // a search from the text found something: show the first hit
                                //   at or below the top line, or the next heading with one
    TEXTCMD_KEEPPLACE = 11,     // a search from the text found nothing (or was emptied): the
                                //   text again, with its marks as they are now, in its place
    TEXTCMD_FORWARD = 12,       // Alt+Right, L: forward again along the texts retraced
};
// Sets the command that the text loop carries out next (TEXTCMD_...).
void SetTextCommand(VWRCTX *pctx, int16_t iCommand);

// What a binding binds.
enum : uint8_t {
    BIND_KEY = 1,         // a key code
    BIND_MOUSE,           // a left-button press in a region of the screen (REGION_...)
    BIND_MENU,            // an item of a pull-down of the screen's menu bar
    BIND_BUTTON,          // a button of the screen's button row (its place, NAVBTN_ order)
    BIND_MENUBAR,         // the menu bar itself: its items' keys and presses on it
};
// The regions of BIND_MOUSE.
enum : uint8_t {
    REGION_TRIANGLE = 1,  // contents: the triangle of a heading with sub-headings
    REGION_CURSORLINE,    // contents: the cursor's line
    REGION_LINK,          // text: a link
};

struct VWRBINDING {
    uint8_t bKind;        // BIND_...
    uint16_t usCode;      // the key, the region, the bar item (from 1) or the button (from 0)
    uint8_t bPullItem;    // BIND_MENU: the item of the bar item's pull-down, from 1
    int16_t iCommand;     // CMD_...
};
constexpr VWRBINDING BindKey(uint16_t usKey, int16_t iCommand) {
    return VWRBINDING{BIND_KEY, usKey, 0, iCommand};
}
constexpr VWRBINDING BindMouse(uint8_t bRegion, int16_t iCommand) {
    return VWRBINDING{BIND_MOUSE, bRegion, 0, iCommand};
}
constexpr VWRBINDING BindMenu(uint8_t bBarItem, uint8_t bPullItem, int16_t iCommand) {
    return VWRBINDING{BIND_MENU, bBarItem, bPullItem, iCommand};
}
constexpr VWRBINDING BindButton(uint8_t iButton, int16_t iCommand) {
    return VWRBINDING{BIND_BUTTON, iButton, 0, iCommand};
}
constexpr VWRBINDING BindMenuBar() { return VWRBINDING{BIND_MENUBAR, 0, 0, CMD_MENU}; }

struct VWRKEYTABLE {
    const char *pszName;
    const VWRBINDING *abind;
    int16_t cBindings;
};

// The General Help's list reads keys through a table of its own; it has no menu bar.
enum : int16_t { SCREEN_HELP = 10 };

// The table of a screen: SAB_CONTENTS, SAB_CONTENTSNOFILE or SAB_TEXT (the screens are the
// menu bar's variants), or SCREEN_HELP. Any other value gives the contents table.
const VWRKEYTABLE *KeyTableOf(int16_t iScreen);
// The screen that reads keys now: the text screen while its window is active, else the
// contents, with or without a digest as the menu bar shows.
int16_t CurrentScreen(const VWRCTX *pctx);

// The command bound in the table, or CMD_NONE: to a key code; to item bPullItem of bar item
// bBarItem; to button iButton.
int16_t CommandOfKey(const VWRKEYTABLE *ptab, uint16_t usKey);
int16_t CommandOfMenuItem(const VWRKEYTABLE *ptab, uint8_t bBarItem, uint8_t bPullItem);
int16_t CommandOfButton(const VWRKEYTABLE *ptab, uint8_t iButton);
// The first key bound to the command (the key a button sends), or RK_NONE.
uint16_t KeyOfCommand(const VWRKEYTABLE *ptab, int16_t iCommand);

struct SLW;
// Carries out a moving command (CMD_LINEDOWN ... CMD_LASTLINE) in the window as the window's
// own key for it would (Down, Up, PgDn, PgUp, Home, End: with their beeps at the limits);
// false for any other command.
bool MoveWindow(HRHP hRHP, SLW *pslw, int16_t iCommand);
