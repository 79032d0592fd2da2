// The panel toolkit: a cell screen as large as the terminal (80x25 in a key script unless it
// asks for another size), panels made of field tables, field editing, keys and mouse,
// colours, sound, function-key button rows and the directory listing.
//
// Everything the viewer and the list window know of the screen goes through this header.
// Behind it sit two back ends: the terminal (ncursesw) and the script back end, which reads
// keys from a file and writes the screen buffer to a file.
//
// Results: operations named pa... and RHPa... return 0 when done; RHPnfpl/RHPnfgl return
// PPERR_NF_OK (0). Coordinates are screen positions, columns 0 .. cols-1 and rows 0 .. rows-1
// of the current screen size (RHPscreensize).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "../common/check.h"

// ---------------------------------------------------------------------------------------------
// Key codes (16-bit). A character without a code of its own arrives as character * 256.
// The names carry the RK_ prefix because curses owns KEY_*.
enum : uint16_t {
    RK_NONE = 0,
    RK_ENTER = 1,
    RK_ESC = 2,
    RK_BACKSPACE = 3,
    RK_LEFT = 4,
    RK_RIGHT = 5,
    RK_UP = 6,
    RK_DOWN = 7,
    RK_END = 8,
    RK_INS = 9,
    RK_DEL = 10,
    RK_PGDN = 11,
    RK_PGUP = 12,
    RK_TAB = 13,
    RK_FIELDHELP = 14,
    RK_HOME = 15,
    RK_F1 = 16,
    RK_F2,
    RK_F3,
    RK_F4,
    RK_F5,
    RK_F6,
    RK_F7,
    RK_F8,
    RK_F9,
    RK_F10,
    RK_F11,
    RK_F12 = 27,
    RK_CTRL_INS = 188,   // also Ctrl-PgDn
    RK_CTRL_DEL = 189,   // also Ctrl-PgUp
    RK_ALT_LEFT = 190,
    RK_ALT_RIGHT = 191,
    RK_SHIFT_F7 = 192,
    RK_SHIFT_F8 = 193,
    RK_CTRL_HOME = 194,
    RK_CTRL_END = 195,
    RK_CTRL_LEFT = 196,
    RK_CTRL_RIGHT = 197,
    RK_SHIFT_F3 = 198,
    RK_SHIFT_F6 = 199,
    RK_KP_ENTER = 200,
    RK_ALT_A = 201,   // Alt-A .. Alt-Z = 201 .. 226
    RK_ALT_C = 203,
    RK_ALT_E = 205,
    RK_ALT_G = 207,
    RK_ALT_S = 219,
    RK_ALT_X = 224,
    RK_ALT_Z = 226,
    RK_ALT_1 = 227,   // Alt-1 .. Alt-9 = 227 .. 235, Alt-0 = 236
    RK_ALT_0 = 236,
    RK_SHIFT_TAB = 237,
    RK_CTRL_S = 239,
    RK_CTRL_L = 240,
    RK_CTRL_R = 241,
    RK_CTRL_U = 242,
    RK_CTRL_D = 243,
    RK_RESIZE = 246,   // the screen has taken a new size (RHPscreensize): lay it out again
    RK_WHEEL_UP = 247,
    RK_WHEEL_DOWN = 248,   // mouse wheel, with the pointer's position
    RK_MOUSE_REPEAT = 249,
    RK_MOUSE_DRAG = 250,
    RK_MOUSE_LEFT = 251,
    RK_MOUSE_RIGHT = 252,
    RK_MOUSE_MIDDLE = 253,
    RK_MOUSE_RELEASE = 254,
};
// The code of a plain character key ('t' -> 0x7400).
constexpr uint16_t RK_CHAR(unsigned char ch) { return (uint16_t)(ch << 8); }

// ---------------------------------------------------------------------------------------------
// Fields and panels. Panels are static tables of field records; the definition part of a
// field is written by its owner, the run-time part belongs to the toolkit.

enum : uint8_t {
    FK_BOX = 1,     // framed box: x,y,sl,h give its inside, the frame is drawn around it,
                    //   pszText is the border title, centred in the top edge
    FK_OUTPUT,      // output field: h lines of sl characters
    FK_TEXTIN,      // text input: sl cells on screen, cbBuf bytes of buffer (NUL included)
    FK_NUMIN,       // numeric input (unsigned decimal), sl cells, cbBuf bytes
    FK_CHARIN,      // one-character input; pszAccept lists the accepted characters ("YN"),
                    //   lower case typed is taken as upper case
    FK_BUTTON,      // pushbutton, pszText such as "[Ok]"
    FK_BUTTONROW,   // background of a row of buttons
    FK_LIST,        // list area for a list window: one buffer line of one byte
    FK_LABEL,       // protected text
};

// bFlags1
enum : uint8_t { FF1_MOVEONLY = 0x20 };   // list area: a press on another line only moves

struct FieldRt;   // the toolkit's run-time state of a field
struct FCB {
    // -- definition, written in the panel tables --
    const char *pszName = nullptr;
    int16_t x = 0, y = 0;            // screen column and row (a box: its inside)
    int16_t sl = 0, h = 0;           // width (characters) and height (lines)
    int16_t level = 0;               // display group
    uint8_t bKind = 0;               // FK_...
    uint8_t bColor = 0;              // colour number (see RHPcolorattr); changed at run time too
    const char *pszText = nullptr;   // initial text of line 0, border title, label or button text
    const char *const *ppszLines =
        nullptr;                        // initial lines of a multi-line field (pull-downs), or null
    int16_t cbBuf = 0;                  // input fields: buffer size in bytes, NUL included
    const char *pszAccept = nullptr;    // FK_CHARIN: accepted characters
    uint8_t bFlags1 = 0, bFlags2 = 0;   // FF1_... ; bFlags2 bit 0x08: buffer lines one longer
    char chFill = 0;                    // fill character; 0 means blank
    FCB *const *apfcbPull = nullptr;    // menu bar items: the pull-down of each item, in order
    int16_t cPull = 0;
    // -- run time, owned by the toolkit (zero in the tables) --
    FieldRt *rt = nullptr;
};
typedef FCB *P_FCB;

struct PCB {
    const char *pszName;
    FCB *const *apfcb;   // the fields in order
    int16_t cFields;
};
typedef PCB *P_PCB;

// Field information for a list window: the field resolved to screen terms.
struct FINFO {
    int16_t x, y, w, h;
    char chFill;
    uint8_t bColor;   // colour number
    uint8_t bFlags1, bFlags2;
    int16_t level;
    char *pBuf;       // the field's own buffer lines
    int16_t cbLine;   // bytes per buffer line, NUL included
    int16_t cBufLines;
};

// ---------------------------------------------------------------------------------------------
// Option values.
enum : uint16_t {
    DEFAULT = 0,
    LNOLEV = 1,
    LDOIN = 2,
    LDONOIN = 4,
    LDOBOTH = 6,     // papd / papp: which fields
    FOVER = 0x10,    // RHPafd: save what the field covers
    FNOVER = 0x20,   // papd: do not save what is covered
};
enum : int32_t {
    PPERR_NF_OK = 0,
    PPERR_NF_INVALID = 1,   // RHPnfgl: the field holds something other than a number
    PPERR_NF_RANGE = 2,     // the value does not fit the field or a 32-bit number
};
// Failure results of the pa... and RHPa... operations (0 is done).
enum : int {
    PAERR_ARG = 1,      // null field or panel, line number outside the field
    PAERR_MEMORY = 2,   // the allocation hook gave no block
    PAERR_SLOTS = 3,    // every saved-screen slot is in use
    PAERR_NOINIT = 4,   // no toolkit instance
};

enum : uint16_t { RHPOPT_CELLMAP = 0x10 };         // init option: record field per cell
enum : uint16_t { RHPOPTWORD_DEFAULT = 0x0FFF };   // the option word RHPinit sets
enum : int16_t {
    RHP_SAVESLOTS = 50,      // saved-screen slots from RHPinit
    RHPLEVEL_ALL = 999,      // the upper bound of the level range from RHPinit: every level
    RHP_QUITKEYS_MAX = 32,   // the keys RHPsetquitkeys keeps at most
    RHP_ENDKEYS_MAX = 16,    // the keys RHPsetendkeys keeps at most
};

// Screen sizes: the smallest screen the toolkit runs, the largest it takes (a larger terminal
// shows it at its top-left corner), and the size of a key script's screen unless it asks for
// another.
enum : int16_t {
    RSZ_COLS_MIN = 40,
    RSZ_ROWS_MIN = 10,
    RSZ_COLS_MAX = 1000,
    RSZ_ROWS_MAX = 500,
    RSZ_COLS_DEFAULT = 80,
    RSZ_ROWS_DEFAULT = 25,
};

// ---------------------------------------------------------------------------------------------
// The toolkit instance.
struct RHPS;
typedef RHPS *HRHP;

// An input event as the toolkit hands it on: a key; a mouse event with the cell under the
// pointer; or a new screen size (RK_RESIZE, x columns by y rows).
struct RHPEVENT {
    uint16_t usKey;   // the key code, the mouse event's RK_MOUSE_ or RK_WHEEL_ code, RK_RESIZE
    int16_t x, y;     // the mouse: column and row of the pointer; RK_RESIZE: the new size
    uint8_t fMouse;   // 1 for a mouse event (a click on a button of the function-key row
                      //   arrives as the button's key, with the place of the click)
};
// A key event, with no place.
constexpr RHPEVENT RHPkeyevent(uint16_t usKey) { return RHPEVENT{usKey, 0, 0, 0}; }

// The application's key hook sees every event RHPgetevent gives; non-zero drops it.
typedef int16_t (*PFN_KEYHOOK)(HRHP hRHP, RHPEVENT *pev);
typedef void *(*PFN_ALLOC)(uint16_t cCount, uint16_t cbSize);
typedef void (*PFN_FREE)(void *pv);

// Back end choice, made before RHPinit. Without it the terminal back end runs.
// The script back end reads events from pszKeysFile and writes screens to pszScreenFile, on a
// screen of pszSize ("WxH", for example "120x40"; null: 80x25). It refuses an unreadable
// script, an unknown key name or a size it cannot take: message (with the line number for
// the script) on the error output, result non-zero (the caller ends with exit code 1).
int RHPusescript(const char *pszKeysFile, const char *pszScreenFile, const char *pszSize = nullptr);
// True once a write of the screen file has failed (a full disk, the file size limit): the
// message is on the error output, and a run that would end with exit code 0 ends with 1.
bool RHPscreenfilefailed();

// Allocation hooks: every block of the toolkit comes from them (tag "toolkit").
void RHPsetallochooks(PFN_ALLOC pfnAlloc, PFN_FREE pfnFree);
// A zero-filled block through the installed hooks, for the layers built on the toolkit; it
// never comes back empty (exhaustion ends the program through the hook).
void *RHPalloc(uint16_t cCount, uint16_t cbSize);
void RHPfree(void *pv);

// Initialisation (one instance at a time). With the terminal back end the screen is the
// terminal's size, and follows it: after the terminal has changed its size, RHPgetkey returns
// RK_RESIZE once, the screen buffer has the new size (cells outside it are dropped, new ones
// are blank, saved areas that no longer fit are given up) and the next update draws every
// cell. A terminal below 40 by 10 shows only "TARVO needs a terminal of at least 40 by 10;
// this one is WxH. Enlarge it, or press q to quit."; there the keys the application has given
// (RHPsetquitkeys; none from RHPinit) end the program with exit code 0 (the instance ended and
// the terminal given back, as RHPterm and exit do), and every other key is held back until the
// terminal is large enough again.
// Ctrl+C restores the terminal and ends the program with exit code 130; SIGTERM and SIGHUP
// restore it and end the program by the signal. The option word is kept for the caller and
// means nothing to the toolkit; the configuration record is not used. When the screen cannot
// be set up (no terminal, an unknown or unusable TERM, no memory) it writes one line,
// "PROGRAM: why", to the error output before anything is drawn, and ends the program with
// exit code 1.
HRHP RHPinit(uint16_t usOptions, const void *pConfig);
// Ends the instance and gives the terminal back.
void RHPterm(HRHP hRHP);
// Draws the whole screen again on the terminal, every cell (Ctrl+L: another program may have
// written over it).
void RHPredraw(HRHP hRHP);
// Puts the terminal back at once (fatal errors, signals); safe to call more than once.
void RHPemergencyrestore();
// The ending signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) that the terminal back end has received
// and not yet acted on, 0 none. The program ends by it at the next key wait; long work meanwhile
// (a search on several threads) polls this word to stop at once, so that the wait comes soon.
const std::atomic<int> *RHPsignalword();
// Acts on a signal that came since the last look: SIGINT, SIGTERM and SIGHUP restore the
// terminal and end the program as a key wait does (130 for SIGINT, the others by the signal),
// a stop from outside suspends the program as Ctrl+Z does. The signal handlers only record
// the signal; long work that reads no key (loading, importing, printing) calls this between
// its steps, so that a signal ends the program within one step.
void RHPactonsignal();
// While long work runs (fOn non-zero) the terminal's own Ctrl+C raises SIGINT (and Ctrl+Z
// SIGTSTP), which the work's steps act on, instead of arriving as keys that the work does not
// read; off again, they are keys as before.
void RHPsignalkeys(int16_t fOn);

void RHPinstallstdhandlers(HRHP hRHP);             // field editing is built in; kept for callers
void RHPsetsaveslots(HRHP hRHP, int16_t cSlots);   // saved-screen slots (50 from RHPinit)
void RHPsetoptword(HRHP hRHP, uint16_t usOpt);
void RHPsetkeyhook(HRHP hRHP, PFN_KEYHOOK pfn);
// The keys that end the program while the terminal is too small to show anything (the
// application's own way out, which the toolkit does not know); they replace those given before,
// up to RHP_QUITKEYS_MAX of them. The keys are matched as the terminal decodes them, before the key hook.
void RHPsetquitkeys(HRHP hRHP, const uint16_t *ausKeys, int16_t cKeys);
// The application's own pointer, kept with the instance (null from RHPinit) and gone with it:
// the callbacks that are handed only the instance (the key hook, the menu's selection
// callback, the hooks of list windows) reach the application's state through it.
void RHPsetappdata(HRHP hRHP, void *pv);
void *RHPappdata(HRHP hRHP);
// Called when field editing refuses a typed character (one a numeric or a one-character field
// does not take, or one more than the field holds), so that the application can sound its
// error beep under its own sound setting. Null: refusals are silent.
typedef void (*PFN_REFUSED)(HRHP hRHP);
void RHPsetrefusalhook(HRHP hRHP, PFN_REFUSED pfn);
void RHPsetlevels(HRHP hRHP, int16_t lo, int16_t hi);
void RHPgetlevels(HRHP hRHP, int16_t *plo, int16_t *phi);
void RHPsetcellrecord(HRHP hRHP, int16_t f);        // record which field occupies each cell
FCB *RHPfieldat(HRHP hRHP, int16_t x, int16_t y);   // the field recorded at a cell, or null
void RHPsetcursorhidden(HRHP hRHP, int16_t f);
int16_t RHPgetcursorhidden(HRHP hRHP);
// The current screen size in columns and rows (80 by 25 without an instance).
void RHPscreensize(HRHP hRHP, int16_t *pcCols, int16_t *pcRows);
void RHPsetinputattr(HRHP hRHP, uint8_t bAttr);   // colour number of an input being edited

// ---------------------------------------------------------------------------------------------
// Panels and fields.
// A field's buffer is made from its table text the first time the field is used and kept
// from then on; putting a string changes only the buffer (text longer than the buffer is cut),
// displaying draws it. papp/papd take the fields in the level range (unless LNOLEV) of the
// kinds asked for (LDOIN input fields, LDONOIN the others; neither bit: both). papd without
// FNOVER and RHPafd with FOVER save what a field covers first (a field inside a box saved by
// the same papd call needs no slot of its own); taking the field off restores it, and every
// field shown later inside that area is then off the screen too. Without a saved area taking
// a field off leaves blanks in the colour of the shown box around it (attribute 0x07 when
// there is none). Taking off a field that is not shown does nothing and gives 0.
int papp(P_PCB ppcb, uint16_t usOpt, uint16_t usLev);     // prepare fields
int papd(P_PCB ppcb, uint16_t usOpt, uint16_t usLev);     // display fields
int pafp(P_FCB pfcb, uint16_t usOpt);                     // prepare one field
int pafps(P_FCB pfcb, const char *psz);                   // put string (line 0)
int pafpsl(P_FCB pfcb, const char *psz, int16_t iLine);   // put string into a line
int pafgs(P_FCB pfcb, char *pszBuf);                      // get string (line 0)
int RHPafgs(HRHP hRHP, P_FCB pfcb, char *pszBuf, int16_t cbBuf);
int pafd(P_FCB pfcb, uint16_t usOpt);                 // display one field
int RHPafd(HRHP hRHP, P_FCB pfcb, uint16_t usOpt);    // FOVER saves what it covers
int pafuf(P_FCB pfcb, uint16_t usOpt);                // take a field off the screen
int RHPafuf(HRHP hRHP, P_FCB pfcb, uint16_t usOpt);   //   and put back what it covered
int RHPafid(HRHP hRHP, P_FCB pfcb);                   // initial display of a field
// Clears the screen for a new layout: every cell blank, every field off the screen and every
// saved area given up, nothing put back. The fields keep their buffers; the application draws
// what it shows again. A field whose place or size has changed since it was last used gets a
// buffer of its new shape when it is next used, keeping what fits of its text.
void RHPclearscreen(HRHP hRHP);
int32_t RHPnfpl(P_FCB pfcb, int32_t lValue);     // numeric field: put value
int32_t RHPnfgl(P_FCB pfcb, int32_t *plValue);   // numeric field: get value
//   RHPnfpl: PPERR_NF_RANGE when the digits do not fit the buffer (the field is unchanged).
//   RHPnfgl: blanks around the number are allowed, an empty field is 0; PPERR_NF_INVALID
//   for anything but an optionally signed decimal number, PPERR_NF_RANGE beyond 32 bits.
int RHPfieldinfo(HRHP hRHP, P_FCB pfcb, FINFO *pfi);   // resolve a field
char *RHPfieldline(P_FCB pfcb, int16_t iLine);         // buffer line i of a field

// Field processing: edits the input fields of the panel that are on the screen, in table
// order, and returns the key that ended it: Esc (2), keypad Enter (200), right button (252),
// F12, F3 or Shift-F3, or a key sent by a clicked button of the current function-key row.
// Mode PAPROC_EDIT or PAPROC_EDIT2 (they behave alike). Without input fields on the screen it only waits
// for such a key.
//   Enter, Tab, Down: next field; Shift-Tab, Up: previous field; Ctrl-Home, Ctrl-End: first
//   and last field; moving wraps at both ends. A left click on an input field moves there.
//   Left and Home move the cursor within the text; at the start of the text they go to the
//   previous field. Right and End move right to the end of the text. Backspace deletes
//   before the cursor, Del at it; Ins switches between inserting (the start) and overwriting.
//   Entering a field puts the cursor after its text; the first character typed there
//   replaces the whole text, unless a cursor or editing key came first.
//   A numeric field takes digits only; a one-character field takes one character in upper
//   case, and only one of pszAccept when that is given. Refused keys change nothing and do
//   not beep. While a field is edited it is drawn in the colour set by RHPsetinputattr.
enum : uint16_t { PAPROC_EDIT = 0x700, PAPROC_EDIT2 = 0x702 };   // RHPpaproc modes
uint16_t RHPpaproc(HRHP hRHP, P_PCB ppcb, uint16_t usMode);
// The keys that end field processing, in place of the editor's own (Esc, keypad Enter, the
// right button, F12, F3, Shift-F3), up to RHP_ENDKEYS_MAX; they are checked before the keys
// that move between fields, so that an application may end its dialogs with Enter. Null: the
// editor's own again.
void RHPsetendkeys(HRHP hRHP, const uint16_t *ausKeys, int16_t cKeys);

// ---------------------------------------------------------------------------------------------
// Function-key rows: a row field with up to 16 buttons. Applying one draws the row and the
// buttons whose mask bit is set and makes a click on such a button send its key. A mask of 0
// removes the click handling and draws the row without buttons.
struct FKA {
    FCB *pfcbRow = nullptr;
    FCB *apfcbButton[16] = {};
    uint16_t usMask = 0;
    int16_t fActive = 0;
    uint16_t ausKey[16] = {};
};
int RHPfkaapply(HRHP hRHP, FKA *pfka);

// ---------------------------------------------------------------------------------------------
// Keys and mouse.
// RHPgetkey brings the screen up to date, hides the cursor while the cursor-hidden flag is
// set, waits for an event, turns a left press on a button of the current function-key row
// into that button's key, then offers the code to the application's key hook; a non-zero
// result drops the code and the next event is read. When the back end has a screen of a new
// size, the buffer takes it and RK_RESIZE goes the same way (a size the buffer cannot take is
// not reported).
// RHPgetevent gives the whole event (the place of a mouse event, the size of a resize);
// RHPgetkey its key alone.
void RHPgetevent(HRHP hRHP, RHPEVENT *pev);
uint16_t RHPgetkey(HRHP hRHP);   // next key, after the key hook has seen it
// A key if one comes within ms (read as RHPgetkey reads it), else RK_NONE; mouse events
// that come meanwhile are dropped. For work that goes on while the user may cancel it.
// While a key given back with RHPungetkey waits, RHPpollkey gives RK_NONE (a signal that came
// is acted on all the same) and RHPgetkey returns that key first. The key RHPgetkey gave last,
// given back as the hook changed it, goes back as it was typed, and the hook sees it again
// when it is read (so a key read ahead while a dialog was open is read after it as typed);
// any other key given back is returned as it is, the hook not asked again.
uint16_t RHPpollkey(HRHP hRHP, int16_t ms);
void RHPungetkey(HRHP hRHP, uint16_t usKey);
int16_t RHPkeyfromfka(HRHP hRHP);   // 1: the last key came from a button click
// Mouse event mask: which mouse events RHPgetkey delivers. 0 means no mouse.
enum : uint16_t {
    RMM_LEFT = 0x01,
    RMM_RIGHT = 0x02,
    RMM_MIDDLE = 0x04,
    RMM_RELEASE = 0x08,
    RMM_DRAG = 0x10,
    RMM_REPEAT = 0x20,
    RMM_WHEEL = 0x40,
    RMM_ALL = 0x7F,
};
uint16_t RHPmousemask(HRHP hRHP);                        // non-zero: a mouse is present
void RHPsetmousemask(HRHP hRHP, uint16_t usMask);        // ignored without a mouse
void RHPmousepos(HRHP hRHP, int16_t *px, int16_t *py);   // of the last mouse event
uint32_t RHPmousetime(HRHP hRHP);                        // of the last mouse event, in 1/100 s
// The clock when the last event that RHPgetkey read (a key or a mouse event) came, in 1/100 s:
// the same clock as RHPmousetime (a script's `wait` lines move it).
uint32_t RHPkeytime(HRHP hRHP);

// ---------------------------------------------------------------------------------------------
// Output into the screen buffer. The back end is handed the changed cells once per event, when
// the toolkit next waits for one; RHPflush hands them on at once, for a screen that must show
// while the program works without reading keys (a wait box). RHPupdate writes nothing.
void RHPsetpos(HRHP hRHP, int16_t x, int16_t y);
void RHPsetcolor(HRHP hRHP, uint16_t usColor);            // colour number; outside the set: 0
void RHPwrite(HRHP hRHP, const char *pch, int16_t cch);   // n characters at the position
void RHPwritech(HRHP hRHP, char ch);
void RHPwriterep(HRHP hRHP, char ch, int16_t n);
// A scroll bar from (x,y): an arrow cell, cBefore track cells, cThumb thumb cells, cAfter
// track cells and the other arrow cell; fCorner also draws the corner cell after a
// horizontal bar.
void RHPscrollbar(HRHP hRHP, int16_t x, int16_t y, int16_t fVertical, int16_t cBefore,
                  int16_t cThumb, int16_t cAfter, int16_t fCorner, uint16_t usColor);
void RHPupdate(HRHP hRHP);
void RHPflush(HRHP hRHP);
void RHPhidecursor(HRHP hRHP);
void RHPshowcursor(HRHP hRHP, int16_t x, int16_t y);
void RHPclearmsg(HRHP hRHP);                // remove a transient message
void RHPfieldhelp(HRHP hRHP, P_FCB pfcb);   // show a field's help (none: nothing)
enum : int16_t { TKSOUND_ERROR = 6 };       // RHPsound: the error beep, the one sound
void RHPsound(HRHP hRHP, int16_t iSound);
uint8_t RHPcolorattr(uint16_t usColor);                       // colour number -> PC attribute byte
uint8_t RHPreadcell(int16_t x, int16_t y, uint8_t *pbAttr);   // screen buffer cell (tests)

// The colour set: 211 entries for a colour display (the default), 7 of the toolkit's own for
// a monochrome one (PNLMONO in the environment at RHPinit selects it, PNLCOLOR or PNLCOLOUR
// the colour set). Numbers outside the set give the attribute of number 0.
void RHPsetmonochrome(int16_t fMono);
int16_t RHPgetmonochrome();
uint32_t RHPbeepcount();   // error beeps sounded since the program began
// The cursor as the screen buffer holds it: 1 and the cell when shown, 0 when hidden.
int16_t RHPcursor(int16_t *px, int16_t *py);

// Case table: A-Z/a-z and the national pairs of code page 437.
int RHPisupper(unsigned char ch);
unsigned char RHPtoupper(unsigned char ch);

// Directory listing: ordinary files of the current directory matching pszPattern (letter case
// ignored), at most cMax names, each a new block from the allocation hook, into ppszNames.
// Result: the count, -1 out of memory, -2 pattern longer than 120 characters.
int16_t RHPdirlist(const char *pszPattern, char **ppszNames, int16_t cMax);

// ---------------------------------------------------------------------------------------------
// The script back end in-process (unit tests of the modules above the toolkit).
// RHPusescript(nullptr, nullptr) selects the script back end with no events and no screen
// file; RHPscriptfeed adds events in the script syntax (the same lines as a keys file;
// errors name the line as "<feed>:N:"); returns 0, or non-zero after a message on the error
// output. When RHPgetkey finds no event left it calls the end-of-script handler, which gives
// the key to deliver; the default one writes the final screen dump, restores and ends the
// program with exit code 0 (1 when the screen file could not be written).
int RHPscriptfeed(const char *pszEvents);
typedef uint16_t (*PFN_SCRIPTEND)(HRHP hRHP);
void RHPsetscriptend(PFN_SCRIPTEND pfn);   // null: the default handler
int RHPscriptpending();                    // events not yet read

// Fatal internal errors: CHECK restores the terminal, writes the assertion line, exit code 3.
#define RHPCHECK(expr) CHECK(expr)
