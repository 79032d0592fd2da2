// Commands: what a key, a menu item, a button or a click does on a screen. Each of the three
// screens (the contents with a digest, the contents without one, the text) has one table of
// bindings; the table is the one place where a binding is made. The key hook looks an event up
// in the table of the screen that reads it and runs the command it finds (VWRKEYEX, through
// the table of commands in vwrcommands); what a command leaves to the loop of its screen
// (opening a heading, rebuilding the contents, moving in the text) it gives back as a VWRNEXT.
#pragma once

#include <cstdint>
#include <string>

#include "vwrctx.h"
#include "vwrkeytab.h"

// The commands.
enum : int16_t {
    CMD_NONE = 0,
    // The menu bar: a bar item's key or a press on the bar opens it at that item.
    CMD_MENU,
    // Either screen.
    CMD_EXIT,     // end the program
    CMD_HELP,     // General Help
    CMD_ABOUT,    // the About box
    CMD_COLORS,   // the Colors dialog
    CMD_SOUND,    // switch the error beep off or on
    CMD_PRINT,    // print the contents or the text shown
    CMD_REDRAW,   // draw the whole screen again on the terminal
    // The window that read the key (the contents, the text, the help): the moves of Down,
    // Up, PgDn, PgUp, Home and End.
    CMD_LINEDOWN,
    CMD_LINEUP,
    CMD_PAGEDOWN,
    CMD_PAGEUP,
    CMD_FIRSTLINE,
    CMD_LASTLINE,
    CMD_CLOSE,    // the help: close it, as Esc does
    CMD_ACCEPT,   // a dialog: take what its fields hold (its end keys but Esc)
    // The contents screen.
    CMD_OPEN,          // Open Digest
    CMD_DIRECTORY,     // Set File Directory
    CMD_KEYWORDS,      // the Keywords dialog
    CMD_SEARCH,        // the Search dialog
    CMD_SEARCHALL,     // Search all digests: the search across a directory (any screen)
    CMD_CLEARSEARCH,   // clear the search marks
    CMD_EXPANDALL,     // the Tree commands (EXPCOL_ ...)
    CMD_EXPANDSECTION,
    CMD_COLLAPSEALL,
    CMD_COLLAPSESECTION,
    CMD_OPENHEADING,     // open the heading of the cursor line
    CMD_TOGGLEHEADING,   // collapse or expand the heading whose triangle was clicked
    // The text screen.
    CMD_CONTENTS,   // back to the contents
    CMD_NEXTHEADING,
    CMD_PREVHEADING,
    CMD_NEXTFOUND,    // the next found text
    CMD_RETRACE,      // back along the last link followed, or to the contents
    CMD_FORWARD,      // forward again to the text left last by retracing
    CMD_FOLLOWLINK,   // follow the link clicked, or with a key the selected link
    CMD_NEXTLINK,     // select the next link, the first after the last
    CMD_PREVLINK,     // select the previous link, the last before the first
    CMD_NEXTTEXT,     // the next heading with a text in the order of the digest, any level
    CMD_PREVTEXT,     // the previous one
    CMD_READON,       // a page further; on the last page, the next heading with a text
    // Finding by name (vwrgoto, vwridx).
    CMD_GOTOHEADING,   // the Go to heading dialog (either screen)
    CMD_NEXTINDEX,     // the next keyword that matched the last filter (either screen)
    CMD_UP,            // the text of the heading above the one shown
    CMD_NEXTHIT,       // the next hit of the search, hit by hit (on the contents: the heading's
                       //   first)
    CMD_PREVHIT,       // the previous hit of the search
    CMD_APROPOS,       // Apropos: manual pages and info index entries that hold a word
    CMD_COUNT
};

// Commands for the text loop, carried out after its list window has ended
// (VWRNEXT::iTextCommand).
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
    TEXTCMD_GOTO = 13,          // o, i, `,`: the heading liLinkTarget (with paragraph
                                //   liParagraphToShow on top), as a link goes to it; one
                                //   without a text ends the screen with the cursor there
    TEXTCMD_UP = 14,            // u: the heading above the one shown
    TEXTCMD_OUTSIDE = 15,       // a link to another document was followed: it opens there
    TEXTCMD_NEXTHIT = 16,       // }: the next hit, in the text and then in the headings after it
    TEXTCMD_PREVHIT = 17,       // {: the previous hit
    TEXTCMD_COUNT
};

// What running a command came to, for the window that read the event.
enum : int16_t {
    CMDRES_DECLINED = 0,   // nothing to do here: the window handles the event as it would
    CMDRES_DONE = 1,       // done; the window does nothing more with the event
    CMDRES_LOOP = 2,       // the loop of the screen acts next: the window ends
    CMDRES_END = 3,        // the window ends as Esc ends it (the help's q)
};

// What a command gives back: what the window does with the event and, with CMDRES_LOOP, what
// the loop of the screen does next. The value goes from the command to the loop that runs the
// window (RunScreenWindow, VWRKEYEX); nothing of it stays in the context.
struct VWRNEXT {
    int16_t iResult = CMDRES_DECLINED;   // CMDRES_...
    // The contents loop:
    int32_t liHeadingToOpen = -1;     // open this heading, or -1
    int32_t liParagraphToShow = -1;   // its text opens with this paragraph on top, or -1
    int16_t fRebuildContents = 0;     // build the contents again (asked on the text:
                                      //   once the text screen ends)
    int32_t liRestoreHeading = -1;    // the cursor goes there after the rebuild, or -1
    int16_t fShelfShow = 0;           // show the result list of the search across a
                                      //   directory (once the text screen ends)
    int16_t fAproposShow = 0;         // show the list of Apropos (once the text screen ends)
    // The text loop:
    int16_t iTextCommand = TEXTCMD_CONTENTS;   // what it does next (TEXTCMD_...)
    int32_t liLinkTarget = -1;                 // TEXTCMD_FOLLOWLINK, TEXTCMD_GOTO: the heading
                                               //   it leads to (GOTO: liParagraphToShow too)
    std::string strDocument, strPlace;         // TEXTCMD_OUTSIDE: the other document, and the
                                               //   heading in it (OUTSIDEPLACE::strPlace)
    std::string strNote;                       // TEXTCMD_SHOWLINK: said on the status line
};
VWRNEXT NextDeclined();
VWRNEXT NextDone();
VWRNEXT NextEnd();
// The contents are built again, the cursor on liRestoreHeading (-1: where it was).
VWRNEXT NextRebuild(int32_t liRestoreHeading = -1);
// The contents loop opens heading h (with paragraph liParagraph on top, -1 none); a contents
// window without lines just ends, as Enter ends it there, and the contents are rebuilt.
VWRNEXT NextOpenHeading(const VWRCTX *pctx, int32_t h, int32_t liParagraph = -1);
// The text loop carries out iTextCommand (TEXTCMD_...).
VWRNEXT NextText(int16_t iTextCommand);

struct SLW;
// Where an event happened and what lies there, for the commands that act on it: the event a
// command is given.
struct VWRHIT {
    uint16_t usKey = 0;                // the key or mouse event, 0 none (a menu item)
    int16_t iLine = -1;                // the line of the window under the pointer, -1 none
    int16_t iColumn = -1;              // its column in that line
    unsigned char chUnder = 0;         // contents: the character there, 0 none
    int32_t liLink = -1;               // text: the number of the link there, -1 none
    const char *pszTarget = nullptr;   // text: its target identifier
    SLW *pslw = nullptr;               // the window that read the event, null: none (a
                                       //   menu item); the moving commands move it
};

// The commands of any window (vwrcmd): the moves of the window that read the event, the
// help's close, the redraw and the end of the program.
VWRNEXT CommandMove(VWRCTX *pctx, const VWRHIT *phit, int16_t iCommand);
VWRNEXT CommandLineDown(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandLineUp(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandPageDown(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandPageUp(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandFirstLine(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandLastLine(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandClose(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandAccept(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandRedraw(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandExit(VWRCTX *pctx, const VWRHIT *phit);

// What a binding binds.
enum : uint8_t {
    BIND_KEY = 1,      // a key code
    BIND_MOUSE,        // a left-button press in a region of the screen (REGION_...)
    BIND_BUTTON = 4,   // a button of the screen's button row (its place, NAVBTN_ order)
    BIND_MENUBAR,      // the menu bar itself: its items' keys and presses on it
};
// The regions of BIND_MOUSE.
enum : uint8_t {
    REGION_TRIANGLE = 1,   // contents: the triangle of a heading with sub-headings
    REGION_CURSORLINE,     // contents: the cursor's line
    REGION_LINK,           // text: a link
};

constexpr VWRBINDING BindKey(uint16_t usKey, int16_t iCommand) {
    return VWRBINDING{BIND_KEY, usKey, iCommand};
}
constexpr VWRBINDING BindMouse(uint8_t bRegion, int16_t iCommand) {
    return VWRBINDING{BIND_MOUSE, bRegion, iCommand};
}
constexpr VWRBINDING BindButton(uint8_t iButton, int16_t iCommand) {
    return VWRBINDING{BIND_BUTTON, iButton, iCommand};
}
constexpr VWRBINDING BindMenuBar() { return VWRBINDING{BIND_MENUBAR, 0, CMD_MENU}; }

// The General Help's list reads keys through a table of its own; it has no menu bar and no
// global keys. The global table holds the keys every screen with a menu bar shares; the
// close keys, those that close a message box (CMD_CLOSE). The dialog's keys end the field
// editing of a dialog (Esc CMD_CLOSE, the others CMD_ACCEPT); the work keys stop long work
// (an import, a print job, a search across files: CMD_CLOSE); the too-small dialog's are the
// keys that reach a dialog too large for the screen.
enum : int16_t {
    SCREEN_HELP = 10,
    SCREEN_GLOBAL = 11,
    SCREEN_CLOSEKEYS = 12,
    SCREEN_DIALOG = 13,
    SCREEN_WORK = 14,
    SCREEN_TOOSMALLDIALOG = 15,
};

// The table of a screen: SAB_CONTENTS, SAB_CONTENTSNOFILE or SAB_TEXT (the screens are the
// menu bar's variants), SCREEN_HELP, SCREEN_GLOBAL (the global table alone) or
// SCREEN_CLOSEKEYS. Any other
// value gives the contents table. The lookups below follow the chain of tables.
const VWRKEYTABLE *KeyTableOf(int16_t iScreen);
// The table of a screen as the run has it (KeyTableOf's screens): the bindings file's table in
// front of the built-in one, once SetKeyTables has set them up; the built-in one before that,
// and for the help and the message boxes, whose keys no file binds.
const VWRKEYTABLE *KeysInForce(const VWRCTX *pctx, int16_t iScreen);
// The built-in table of a bindings file's screen (KEYS_...).
const VWRKEYTABLE *BuiltInKeyTable(int16_t iKeys);
// The keys that end the program from the too-small notice: its own (q, Q), then those bound to
// the way out on the contents screens as in force (the global keys included), each once, at
// most RHP_QUITKEYS_MAX into ausKeys; gives their count.
int16_t SmallNoticeQuitKeys(const VWRCTX *pctx, uint16_t *ausKeys);
// The screen that reads keys now: the text screen while its window is active, else the
// contents, with or without a digest as the menu bar shows.
int16_t CurrentScreen(const VWRCTX *pctx);

// The command of the first binding in table order that pfnMatch accepts (given pv), or
// CMD_NONE: the one walk through a table, for the lookups below and the screen hook's.
int16_t FirstBinding(const VWRKEYTABLE *ptab, bool (*pfnMatch)(const VWRBINDING &b, void *pv),
                     void *pv);
// How a binding meets an event: it does (a key bound, the same key), it does not, or it does
// if the event opens the menu bar (BIND_MENUBAR) or falls in the binding's region (a left
// press, BIND_MOUSE), which the caller tells.
enum : uint8_t { MATCH_NO = 0, MATCH_YES, MATCH_MENUBAR, MATCH_REGION };
uint8_t BindingMatch(const VWRBINDING &b, const RHPEVENT *pev);
// A new screen size, not a key.
bool IsResizeEvent(const RHPEVENT *pev);
// The keys of the tables of dialogs: one that a dialog too large for the screen takes; one
// that stops long work; whether the key that ended a dialog's fields accepts them.
bool IsTooSmallDialogKey(uint16_t usKey);
bool IsWorkStopKey(uint16_t usKey);
bool DialogAccepts(uint16_t usEndKey);
// The command bound in the table, or CMD_NONE: to a key code; to button iButton.
int16_t CommandOfKey(const VWRKEYTABLE *ptab, uint16_t usKey);
int16_t CommandOfButton(const VWRKEYTABLE *ptab, uint8_t iButton);
// The first key bound to the command (the key a button sends) that no table before it binds
// to another command, or RK_NONE.
uint16_t KeyOfCommand(const VWRKEYTABLE *ptab, int16_t iCommand);

// Carries out a moving command (CMD_LINEDOWN ... CMD_LASTLINE) in the window as the window's
// own key for it would (Down, Up, PgDn, PgUp, Home, End: with their beeps at the limits);
// false for any other command.
bool MoveWindow(HRHP hRHP, SLW *pslw, int16_t iCommand);
