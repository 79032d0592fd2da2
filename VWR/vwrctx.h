// The viewer context: everything one run of the viewer keeps between calls. The shell makes
// it at start-up (VwrMain), installs it in the toolkit instance (RHPsetappdata), and hands it
// to the screens and dialogs that need it; the callbacks that the toolkit, the menu bar and the
// list window call with the toolkit instance alone find it there (VwrContext). No module of
// the viewer keeps state of its own: each part of this record has one owner, named beside it,
// which alone changes it; the others read it.
//
// The context lies below every other module of the viewer: it includes the lower layers and
// the panel records only, and the modules include it, never the other way round.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "RHPHMENU.h"
#include "RHPSLW.h"
#include "VWRBTOC.h"
#include "VWRHEADR.h"
#include "lnspig.h"
#include "pathsize.h"
#include "vwrkeytab.h"
#include "vwrlayout.h"
#include "vwrmatch.h"

enum {
    CB_CONTENTS_HEADING = 81,   // the contents title with its terminator
    MAX_FKAS = 50,              // nested function-key assignments at most
    MAX_RETRACE = 200,          // links followed that can be retraced
    NUMCOLORS = 17,             // entries of the colour table
    CB_PRINTER_DEVICE = 260,    // the printer device or file name with its terminator
    MAX_DIALOGS = 8,            // dialogs open over each other at most
    CB_TITLE = 81,              // the title line's text with its terminator
    CB_TYPEAHEAD = 256,         // what type-ahead in a list dialog holds, with its terminator
    CB_PICK_FILTER = 58,        // the filter field of Go to heading and Keywords, with its
                                //   terminator (the field's width and one)
};

// The entries of the colour table (VWRCTX::abColors): the colour number of each screen element.
enum {
    CLR_BORDERS = 0,
    CLR_TITLE,
    CLR_STATUS,
    CLR_MENUTEXT,
    CLR_MENUCURSOR,
    CLR_MENUMNEMONIC,
    CLR_CONTENTS,
    CLR_CONTENTSCURSOR,
    CLR_TEXT,
    CLR_LINKS,
    CLR_SELECTEDLINK,
    CLR_DIALOGS,
    CLR_PROMPTS,
    CLR_INPUTS,
    CLR_FOUNDCONTENTS,
    CLR_FOUNDTEXT,
    CLR_PUSHBUTTONS,
};
static_assert(CLR_PUSHBUTTONS + 1 == NUMCOLORS);

// The colour table as it is built in: what a run starts with, unless tarvo.ini says otherwise.
inline constexpr uint8_t abBuiltInColors[NUMCOLORS] = {1,   1, 1,   199, 5,   209, 199, 5, 199,
                                                       209, 5, 199, 199, 199, 123, 123, 62};

// The active list window.
enum : int16_t { ACTIVESLW_CONTENTS = 1, ACTIVESLW_TEXT = 2 };
// The menu bar's variants, one for each screen: the contents with a digest, the text, the
// contents without a digest.
enum : int16_t { SAB_CONTENTS = 1, SAB_TEXT = 2, SAB_CONTENTSNOFILE = 3 };

// The range of the heading shown on the text screen: its paragraph entries and the link
// records in them.
struct txinf {
    int32_t liFirstParagraph;   // -1: none
    int32_t lcParagraphs;
    int32_t liFirstLink;   // -1: none
    int32_t lcTextLinks;
};

// One entry of the retrace stack (a heading left through a link) or of the forward list (a
// heading left by retracing), with the link selected there.
struct RETRACE {
    int32_t liHeading;
    int32_t liSelectedLink;
    int16_t iDocument;   // the document it lies in: an index into VWRCTX::retraceDocuments
};

// The special-item groups registered for one list window, for the list window's drawing.
struct RPLSIG {
    SLW *pslw;
    lnspig **paplnspig;
};

// The search across a directory (vwrshelf): a file searched, with its size and modification
// time when it was listed (a file changed since then is not opened from the result list).
struct SHELFFILE {
    std::string strName;   // the name in the directory, as the system has it
    std::string strPath;   // the directory and the name
    int64_t llSize = -1;
    int64_t llMtimeNs = -1;
};
// One line of the result list: a heading with a hit (liHeading, an entry of the file's digest),
// or the note of a file that was passed over or is damaged (liHeading -1).
struct SHELFLINE {
    std::string strLine;   // "name: heading" or "name: (note)", in code page 437
    int32_t iFile;         // its file, an index into SHELF::files
    int32_t liHeading;
};
// The result list of the last search across a directory.
struct SHELF {
    int16_t fCurrent = 0;           // a list is kept (until the next such search, File >
                                    //   Open or File > Directory)
    std::vector<SHELFFILE> files;   // the files searched, in name order
    std::vector<SHELFLINE> lines;   // the lines of the list, in file and document order
    int32_t lcHeadings = 0;         // lines that are headings with a hit
    int32_t lcFilesWithHits = 0;
    int32_t lcFilesListed = 0;                // files in the directory that could be searched
    int16_t fStopped = 0;                     // Esc stopped the search before its end
    char szSearch[SEARCH_STRING_SIZE] = {};   // the search string and case option of the list
    char szCaseSensitive[2] = "N";
    char szRegex[2] = "N";      // "Y": the string is a regular expression
    char szTitle[81] = {};      // the title of the list's box
    int32_t liCursor = 0;       // the line the list shows its bar on
    int32_t liSearching = -1;   // while the search runs: the file it waits for
    int32_t iLoadedFile = -1;   // the file of the list that is the loaded digest (the
                                //   list opened it), -1 none
};

// Apropos (vwrapropos): one line of its list, a manual page or an index entry of an info
// manual.
struct APROPOSLINE {
    std::string strLine;      // "ls (1) - list directory contents" or "coreutils: --all (ls
                              //   invocation)", in code page 437
    std::string strName;      // the page's name, or the info manual's file
    std::string strSection;   // the page's section; empty for an index entry
    std::string strKeyword;   // an index entry: its keyword, in code page 437
    int32_t liTarget = -1;    // an index entry: the entry of the manual's digest it leads to
    int64_t llSize = -1;      // an index entry: its manual as it was read (a manual changed
    int64_t llMtimeNs = -1;   //   since then is not opened at an entry of another state)
};
// The list of the last Apropos.
struct APROPOS {
    int16_t fCurrent = 0;             // a list is kept
    std::vector<APROPOSLINE> lines;   // the pages, then the index entries by manual
    char szTitle[81] = {};            // the title of the list's box
    int32_t liCursor = 0;             // the line the list shows its bar on
    std::string strProgress;          // while info manuals are imported: the progress line
};

struct VWRCTX;
struct VWRNEXT;

// A dialog on the screen, as the layout draws it again after a change of size: its panel, its
// box, its button row, the list window running in it and what it draws beyond its fields.
struct VWRDIALOG {
    PCB *ppcb = nullptr;                       // the panel, or null
    FCB *pfcbBody = nullptr;                   // the dialog's box, or null
    FKA *pfka = nullptr;                       // the button row pushed for it, or null
    SLW *pslw = nullptr;                       // the list window running in it, or null
    void (*pfnDraw)(VWRCTX *pctx) = nullptr;   // draws the rest (a chart), or null
    int16_t fTooSmall = 0;                     // the screen cannot hold it: a note shows instead
    int16_t fList = 0;                         // a list dialog (Keywords, Open, the result list):
                                               //   Enter chooses in it as the list window has it
};

struct VWRCTX {
    // -- the shell (VWR) --
    HRHP hRHP = nullptr;         // the toolkit instance, for the whole run
    FILE *fIn = nullptr;         // the open digest file, or null
    hdinf *phdinf = nullptr;     // the loaded digest, or null (with fIn)
    int16_t fStrictImport = 0;   // --strict: a Markdown or info file with characters
                                 //   outside code page 437 is refused, not
                                 //   transliterated
    // -- the document loaded (vwropen): its name as it was opened, and the targets of its
    //    links to other documents (outlinks.h), by row from 1 --
    std::string strDocumentPath;
    std::vector<std::string> outsideTargets;

    // -- the contents screen (VWR) --
    SLW slwContents = {};                 // its list window record, on MAICONT
    char **ppszContentsLines = nullptr;   // cContentsRoom lines, made at start-up and grown
    lnspig **paplnspig = nullptr;         //   to the headings of a digest; their special-item
    int16_t cContentsRoom = 0;            //   groups, as many
    int16_t cContentsLines = 0;           // lines built
    char szContentsHeading[CB_CONTENTS_HEADING] = {};   // "CONTENTS - title", for TITLE1

    // -- the text screen (VWRDTEXT) --
    char **ppszBodyLines = nullptr;     // working buffers, made on the first text shown:
    lnspig **paplnspigText = nullptr;   //   the lines and their groups (cBodyLinesRoom of
    int16_t cBodyLinesRoom = 0;         //   each, grown to the longest text shown), and
    char *pszTextItem = nullptr;        //   the text of one entry (TEXT_ITEM_SIZE bytes)
    txinf txinfText = {-1, 0, -1, 0};   // the range of the heading shown
    SLW slwBody = {};                   // the list window record of the text, on MAIBODY

    // -- the text shown: its lines for the link lookup and printing (VWRCURLN) --
    int16_t cCurrentLines = 0;
    char **ppszCurrentLines = nullptr;   // null while no text is shown
    lnspig **paplnspigTextCurrent = nullptr;

    // -- links (VWRLINK) --
    int32_t liSelectedLink = -1;                 // the link selected in the text shown, from 0; -1
                                                 //   none (the formatter selects the first)
    RETRACE aRetrace[MAX_RETRACE] = {};          // the retrace stack ...
    int16_t iRetraceTop = -1;                    // ... and its top, -1 when empty
    RETRACE aForward[MAX_RETRACE] = {};          // the texts left by retracing, latest on top ...
    int16_t iForwardTop = -1;                    // ... and its top, -1 when empty
    std::vector<std::string> retraceDocuments;   // the documents their entries lie in

    // -- the key hook (VWRKEYEX) --
    int16_t iActiveSlw = ACTIVESLW_CONTENTS;   // the list window reading keys
    VWRNEXT *pnextWindow = nullptr;            // while RunScreenWindow runs a screen's window:
                                               //   where the screen hook puts what the command
                                               //   that ends it asks of the loop (the loop's own
                                               //   variable), else null

    // -- the key tables in force: the bindings file's before the built-in ones (vwrbind) --
    VWRKEYS keys = {};
    // -- the menu bar (VWRMENU) --
    int16_t Menu = 0;   // the variant installed (SAB_...), 0 before the first
    HM hm = {};         // the toolkit's menu record

    // -- the dialog frame and the function-key rows (VWRDLG, PPFKEY) --
    int16_t cDialogs = 0;                   // dialogs open at present ...
    VWRDIALOG aDialogs[MAX_DIALOGS] = {};   // ... bottom first
    int16_t fSoundOn = 1;                   // the error beep sounds (Options > Sound)
    FKA *apfka[MAX_FKAS] = {};              // the stack of function-key assignments ...
    int16_t iFka = -1;                      // ... and the index of the one on top, -1 none
    char szTyped[CB_TYPEAHEAD] = {};        // type-ahead in the list dialog open: the letters
    uint32_t ulTypedTime = 0;               //   typed, the clock of the last one, and whether
    int16_t fTypedSkipsIndent = 0;          //   the lines are compared without their indent

    // -- the search (VWRSRCH) --
    char szSearch[SEARCH_STRING_SIZE] = {};   // empty: no search in force
    char szCaseSensitive[2] = "N";            // "Y": letter case must agree
    char szRegex[2] = "N";                    // "Y": the string is a regular expression
    struct srchexpr *pexprSearch = nullptr;   // the string compiled, while an expression is
                                              //   in force (the texts' marks match it)
    char szHitsStatus[64] = {};               // "17 hits in 6 headings" after a search with
                                              //   hits, for the contents' status line

    // -- the special-item groups registered for the list window's drawing (vwrgroups) --
    RPLSIG arplsig[3] = {};   // [0] the contents window, [1] the text window, [2] the list
                              //   of a dialog that narrows it as the user types (vwrgoto)

    // -- the Keywords dialog (vwridx): what the last entry opened was chosen by, for `,` --
    char szIndexFilter[CB_PICK_FILTER] = {};   // the filter then in force
    int32_t liIndexPlace = -1;                 // the entry's place among those it matched, -1:
                                               //   no entry opened from the dialog yet

    // -- the search across a directory (vwrshelf) --
    SHELF shelf = {};   // the result list

    // -- Apropos (vwrapropos) --
    APROPOS apropos = {};   // the list of the last one

    // -- the dialogs' settings, for the run --
    uint8_t abColors[NUMCOLORS] = {};   // the colour table (VWRCOLOR; from tarvo.ini)
    char szPrefsPath[CB_PATH] = {};     // where tarvo.ini is read and written (VWRCOLOR);
                                        //   empty until ReadPreferences has chosen it
    char szPrinterDevice[CB_PRINTER_DEVICE] = "LPT1";   // the Print dialog (VWRPRINT) ...
    int32_t lLinesPerPage = 59;
    char szFormFeedOption[2] = "N";

    // -- the digests named on the command line, listed first by Open Digest (vwropen) --
    char **ppszNamedDigests = nullptr;   // each name as given, for the list ...
    char **ppszNamedPaths = nullptr;     // ... and as it is opened: from the directory the run
                                         //   started in, whatever directory is current later
    int16_t cNamedDigests = 0;

    // -- the screen layout (PANELS): the run-time copy of every panel --
    VWRLAYOUT layout = {};
    // -- what the screen shows, to draw it again at another size (vwrscreen) --
    char szTitle[CB_TITLE] = {};   // the title line's text
    char szTitlePlace[32] = {};    // at its right end on a text: "line 120  42%"
    const char *pszStatus = "";    // the status line's text, centred
    uint16_t usNavWanted = 0;      // the text screen's buttons that apply (NAVBTN_ bits),
                                   //   shown where they fit
};

// The colour number of entry i (CLR_...) of the run's colour table.
uint8_t GetColor(const VWRCTX *pctx, int16_t i);

// Sets up a context for a run: the settings at their initial values, the colour table at its
// built-in defaults, fresh copies of the panels. Nothing is allocated and no toolkit instance
// is made; the caller installs the one it makes with VwrAttach.
void VwrContextInit(VWRCTX *pctx);
// Makes hRHP the context's toolkit instance and the context the instance's application
// pointer.
void VwrAttach(VWRCTX *pctx, HRHP hRHP);
// Ends the run: the toolkit instance (the option word back to the toolkit's default first),
// then everything the run holds: the digest and its file, the contents lines and arrays, the
// text screen's buffers. The context can then be set up for another run.
void VwrEndRun(VWRCTX *pctx);
// Ends the run (VwrEndRun) and the program with the exit code.
[[noreturn]] void ExitViewer(VWRCTX *pctx, int iExitCode);
// The context installed in a toolkit instance (VwrAttach); it must have one.
VWRCTX *VwrContext(HRHP hRHP);
// Ends the context's hold on its toolkit instance (before the instance ends).
void VwrDetach(VWRCTX *pctx);
