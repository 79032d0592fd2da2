// The command tables of the three screens and their lookup.
#include "vwrcmd.h"

#include "RHPSLW.h"
#include "VWRPMAIN.h"
#include "check.h"

VWRNEXT NextDeclined() { return VWRNEXT{}; }

VWRNEXT NextDone() {
    VWRNEXT next;
    next.iResult = CMDRES_DONE;
    return next;
}

VWRNEXT NextEnd() {
    VWRNEXT next;
    next.iResult = CMDRES_END;
    return next;
}

VWRNEXT NextRebuild(int32_t liRestoreHeading) {
    VWRNEXT next;
    next.iResult = CMDRES_LOOP;
    next.fRebuildContents = 1;
    next.liRestoreHeading = liRestoreHeading;
    return next;
}

VWRNEXT NextOpenHeading(const VWRCTX *pctx, int32_t h, int32_t liParagraph) {
    if (pctx->slwContents.cLinesUsed <= 0) return NextRebuild();
    VWRNEXT next;
    next.iResult = CMDRES_LOOP;
    next.liHeadingToOpen = h;
    next.liParagraphToShow = liParagraph;
    return next;
}

VWRNEXT NextText(int16_t iTextCommand) {
    CHECK(iTextCommand >= TEXTCMD_CONTENTS && iTextCommand < TEXTCMD_COUNT);
    VWRNEXT next;
    next.iResult = CMDRES_LOOP;
    next.iTextCommand = iTextCommand;
    return next;
}

// The keys of every screen with a menu bar (the contents, with a digest or without, and the
// text), looked up after the screen's own bindings.
static const VWRBINDING abindGlobal[] = {
    BindKey(RK_ALT_X, CMD_EXIT),      BindKey(RK_F3, CMD_EXIT),
    BindKey(RK_F1, CMD_HELP),         BindKey(RK_CHAR('?'), CMD_HELP),
    BindKey(RK_CHAR('h'), CMD_HELP),  BindKey(RK_CTRL_L, CMD_REDRAW),
    BindKey(RK_ALT_G, CMD_SEARCHALL),
};

// The contents screen with a digest loaded. The list window moves the cursor (arrows, PgUp,
// PgDn, Home, End, a press on another line) and ends with Esc, F12 or the right button,
// after which the contents are rebuilt.
static const VWRBINDING abindContents[] = {
    BindMenuBar(),
    BindKey(RK_ALT_S, CMD_SEARCH),
    BindKey(RK_ALT_C, CMD_CLEARSEARCH),
    BindKey(RK_ALT_E, CMD_EXPANDALL),
    BindKey(RK_CHAR('+'), CMD_EXPANDSECTION),
    BindKey(RK_ALT_A, CMD_COLLAPSEALL),
    BindKey(RK_CHAR('-'), CMD_COLLAPSESECTION),
    BindKey(RK_ENTER, CMD_OPENHEADING),
    BindKey(RK_KP_ENTER, CMD_OPENHEADING),
    BindMouse(REGION_TRIANGLE, CMD_TOGGLEHEADING),
    BindMouse(REGION_CURSORLINE, CMD_OPENHEADING),
    // The keys of pagers and manual readers, beside the keys above.
    BindKey(RK_CHAR('q'), CMD_EXIT),
    BindKey(RK_CHAR(' '), CMD_PAGEDOWN),
    BindKey(RK_CHAR('b'), CMD_PAGEUP),
    BindKey(RK_CHAR('j'), CMD_LINEDOWN),
    BindKey(RK_CHAR('k'), CMD_LINEUP),
    BindKey(RK_CHAR('g'), CMD_FIRSTLINE),
    BindKey(RK_CHAR('G'), CMD_LASTLINE),
    BindKey(RK_CHAR('/'), CMD_SEARCH),
    // Finding by name, as in info: go to a heading, the index, its next match.
    BindKey(RK_CHAR('o'), CMD_GOTOHEADING),
    BindKey(RK_CHAR('i'), CMD_KEYWORDS),
    BindKey(RK_CHAR(','), CMD_NEXTINDEX),
    BindKey(RK_CHAR('}'), CMD_NEXTHIT),
};

// The contents screen without a digest: an empty list, the bar, and the global keys (the help,
// the way out, the search across a directory).
static const VWRBINDING abindNoFile[] = {
    BindMenuBar(),
    BindKey(RK_CHAR('q'), CMD_EXIT),
};

// The text screen. The list window scrolls (arrows, PgUp, PgDn, Home, End); F12 ends it,
// back to the contents. A letter of either case gives the same command; the first key bound
// to a button's command is the key the button sends.
static const VWRBINDING abindText[] = {
    BindMenuBar(),
    BindKey(RK_ESC, CMD_RETRACE),
    BindKey(RK_MOUSE_RIGHT, CMD_RETRACE),
    BindKey(RK_CHAR('t'), CMD_CONTENTS),
    BindKey(RK_CHAR('T'), CMD_CONTENTS),
    BindKey(RK_CHAR('f'), CMD_NEXTFOUND),
    BindKey(RK_CHAR('F'), CMD_NEXTFOUND),
    BindKey(RK_CHAR('n'), CMD_NEXTHEADING),
    BindKey(RK_CHAR('N'), CMD_NEXTHEADING),
    BindKey(RK_CHAR('p'), CMD_PREVHEADING),
    BindKey(RK_CHAR('P'), CMD_PREVHEADING),
    BindKey(RK_ENTER, CMD_FOLLOWLINK),
    BindKey(RK_KP_ENTER, CMD_FOLLOWLINK),
    BindMouse(REGION_LINK, CMD_FOLLOWLINK),
    BindKey(RK_TAB, CMD_NEXTLINK),
    BindKey(RK_SHIFT_TAB, CMD_PREVLINK),
    // The keys of pagers and manual readers, beside the keys above. The letters are lower
    // case only, except G (and L, below); Backspace comes after Esc, the key of the Retrace
    // button. q ends the program, as in less, man and info.
    BindKey(RK_CHAR('q'), CMD_EXIT),
    BindKey(RK_BACKSPACE, CMD_RETRACE),
    BindKey(RK_CHAR(' '), CMD_READON),
    BindKey(RK_CHAR('b'), CMD_PAGEUP),
    BindKey(RK_CHAR('j'), CMD_LINEDOWN),
    BindKey(RK_CHAR('k'), CMD_LINEUP),
    BindKey(RK_CHAR('g'), CMD_FIRSTLINE),
    BindKey(RK_CHAR('G'), CMD_LASTLINE),
    BindKey(RK_CHAR('/'), CMD_SEARCH),
    BindKey(RK_ALT_S, CMD_SEARCH),
    BindKey(RK_CHAR(']'), CMD_NEXTTEXT),
    BindKey(RK_CHAR('['), CMD_PREVTEXT),
    BindKey(RK_CHAR('o'), CMD_GOTOHEADING),
    BindKey(RK_CHAR('i'), CMD_KEYWORDS),
    BindKey(RK_CHAR(','), CMD_NEXTINDEX),
    BindKey(RK_CHAR('u'), CMD_UP),
    BindKey(RK_CHAR('}'), CMD_NEXTHIT),
    BindKey(RK_CHAR('{'), CMD_PREVHIT),
    // Reading history as in a browser, with the letters of info readers beside the arrows
    // for terminals that send nothing for Alt+Left and Alt+Right (the Linux console).
    BindKey(RK_ALT_LEFT, CMD_RETRACE),
    BindKey(RK_CHAR('l'), CMD_RETRACE),
    BindKey(RK_ALT_RIGHT, CMD_FORWARD),
    BindKey(RK_CHAR('L'), CMD_FORWARD),
    // The buttons of the row, in NAVBTN_ order: [N=Next], [P=Prev], [T=Table of Contents],
    // [Esc=Retrace].
    BindButton(0, CMD_NEXTHEADING),
    BindButton(1, CMD_PREVHEADING),
    BindButton(2, CMD_CONTENTS),
    BindButton(3, CMD_RETRACE),
};
// The General Help's list. The list window scrolls it (arrows, PgUp, PgDn, Home, End, the
// wheel) and closes it with Esc, F12 or the right button; these keys move as on the text screen.
// Enter closes it as Esc does too, and so does keypad Enter.
static const VWRBINDING abindHelp[] = {
    BindKey(RK_ENTER, CMD_CLOSE),        BindKey(RK_KP_ENTER, CMD_CLOSE),
    BindKey(RK_CHAR('q'), CMD_CLOSE),    BindKey(RK_CHAR(' '), CMD_PAGEDOWN),
    BindKey(RK_CHAR('b'), CMD_PAGEUP),   BindKey(RK_CHAR('j'), CMD_LINEDOWN),
    BindKey(RK_CHAR('k'), CMD_LINEUP),   BindKey(RK_CHAR('g'), CMD_FIRSTLINE),
    BindKey(RK_CHAR('G'), CMD_LASTLINE), BindKey(RK_CTRL_L, CMD_REDRAW),
};

// The keys that close a message box or a note that waits for them (WaitCloseKey, VWRDLG).
static const VWRBINDING abindCloseKeys[] = {
    BindKey(RK_ENTER, CMD_CLOSE),    BindKey(RK_ESC, CMD_CLOSE),         BindKey(RK_F3, CMD_CLOSE),
    BindKey(RK_KP_ENTER, CMD_CLOSE), BindKey(RK_MOUSE_RIGHT, CMD_CLOSE),
};

// The keys that end the field editing of a dialog (Search, Print, Directory, Colors, Search all
// digests), given to the field editor in place of its own: Esc leaves the dialog without a
// change, every other takes what was typed. Enter ends the dialog as its [Ok] button's key
// does (the field editor's own Enter would go to the next field).
static const VWRBINDING abindDialog[] = {
    BindKey(RK_ESC, CMD_CLOSE),       BindKey(RK_ENTER, CMD_ACCEPT),
    BindKey(RK_KP_ENTER, CMD_ACCEPT), BindKey(RK_MOUSE_RIGHT, CMD_ACCEPT),
    BindKey(RK_F12, CMD_ACCEPT),      BindKey(RK_F3, CMD_ACCEPT),
    BindKey(RK_SHIFT_F3, CMD_ACCEPT),
};

// The keys that stop long work that polls for them: an import, a print job, a search across
// the digests of a directory.
static const VWRBINDING abindWork[] = {
    BindKey(RK_ESC, CMD_CLOSE),
};

// The keys that reach a dialog too large for the screen, whose note only Esc closes.
static const VWRBINDING abindTooSmallDialog[] = {
    BindKey(RK_ESC, CMD_CLOSE),
};

// The keys of the notice a terminal too small to show anything gives: q, as it says, in either
// case. The keys that end the program on the contents screen end it there too
// (SmallNoticeQuitKeys).
static const VWRBINDING abindSmallNotice[] = {
    BindKey(RK_CHAR('q'), CMD_EXIT),
    BindKey(RK_CHAR('Q'), CMD_EXIT),
};

static_assert(NAVBTN_NEXT == 1 << 0 && NAVBTN_PREV == 1 << 1 && NAVBTN_CONTENTS == 1 << 2 &&
              NAVBTN_RETRACE == 1 << 3);

#define KEYTABLE(name, a, next) \
    { name, a, (int16_t)(sizeof a / sizeof a[0]), next }
static const VWRKEYTABLE tabGlobal = KEYTABLE("global", abindGlobal, nullptr);
static const VWRKEYTABLE tabContents = KEYTABLE("contents", abindContents, &tabGlobal);
static const VWRKEYTABLE tabNoFile = KEYTABLE("contents without a digest", abindNoFile, &tabGlobal);
static const VWRKEYTABLE tabText = KEYTABLE("text", abindText, &tabGlobal);
// The help is a window over the screen: the global keys do not reach past it.
static const VWRKEYTABLE tabHelp = KEYTABLE("help", abindHelp, nullptr);
static const VWRKEYTABLE tabCloseKeys = KEYTABLE("message box", abindCloseKeys, nullptr);

static const VWRKEYTABLE tabSmallNotice = KEYTABLE("too-small notice", abindSmallNotice, nullptr);
static const VWRKEYTABLE tabDialog = KEYTABLE("dialog", abindDialog, nullptr);
static const VWRKEYTABLE tabWork = KEYTABLE("work", abindWork, nullptr);
static const VWRKEYTABLE tabTooSmallDialog =
    KEYTABLE("dialog too large", abindTooSmallDialog, nullptr);

const VWRKEYTABLE *KeyTableOf(int16_t iScreen) {
    switch (iScreen) {
    case SAB_TEXT: return &tabText;
    case SAB_CONTENTSNOFILE: return &tabNoFile;
    case SCREEN_HELP: return &tabHelp;
    case SCREEN_GLOBAL: return &tabGlobal;
    case SCREEN_CLOSEKEYS: return &tabCloseKeys;
    case SCREEN_DIALOG: return &tabDialog;
    case SCREEN_WORK: return &tabWork;
    case SCREEN_TOOSMALLDIALOG: return &tabTooSmallDialog;
    default: return &tabContents;
    }
}

// The screen of a bindings file's table (KEYS_...), and back: -1 for a screen whose keys no
// file binds (the help, the message boxes).
static int16_t ScreenOfKeys(int16_t iKeys) {
    static const int16_t aiScreen[KEYS_SCREENS] = {SAB_CONTENTS, SAB_CONTENTSNOFILE, SAB_TEXT,
                                                   SCREEN_GLOBAL};
    CHECK(iKeys >= 0 && iKeys < KEYS_SCREENS);
    return aiScreen[iKeys];
}
static int16_t KeysOfScreen(int16_t iScreen) {
    switch (iScreen) {
    case SAB_TEXT: return KEYS_TEXT;
    case SAB_CONTENTSNOFILE: return KEYS_NODIGEST;
    case SCREEN_GLOBAL: return KEYS_GLOBAL;
    case SCREEN_HELP:
    case SCREEN_CLOSEKEYS:
    case SCREEN_DIALOG:
    case SCREEN_WORK:
    case SCREEN_TOOSMALLDIALOG: return -1;
    default: return KEYS_CONTENTS;
    }
}

const VWRKEYTABLE *BuiltInKeyTable(int16_t iKeys) { return KeyTableOf(ScreenOfKeys(iKeys)); }

// Adds the keys that the chain from ptabFirst binds to the way out, each once, up to the count
// the toolkit keeps.
static void AddExitKeys(const VWRKEYTABLE *ptabFirst, uint16_t *ausKeys, int16_t *pcKeys) {
    for (const VWRKEYTABLE *ptab = ptabFirst; ptab; ptab = ptab->pnext)
        for (int16_t i = 0; i < ptab->cBindings; i++) {
            const VWRBINDING &b = ptab->abind[i];
            // Only where this binding holds: a table before it may bind the key otherwise.
            if (b.bKind != BIND_KEY || CommandOfKey(ptabFirst, b.usCode) != CMD_EXIT) continue;
            bool fHave = false;
            for (int16_t k = 0; k < *pcKeys && !fHave; k++) fHave = ausKeys[k] == b.usCode;
            if (!fHave && *pcKeys < RHP_QUITKEYS_MAX) ausKeys[(*pcKeys)++] = b.usCode;
        }
}

int16_t SmallNoticeQuitKeys(const VWRCTX *pctx, uint16_t *ausKeys) {
    CHECK(pctx && ausKeys);
    int16_t cKeys = 0;
    AddExitKeys(&tabSmallNotice, ausKeys, &cKeys);
    AddExitKeys(KeysInForce(pctx, SAB_CONTENTS), ausKeys, &cKeys);
    AddExitKeys(KeysInForce(pctx, SAB_CONTENTSNOFILE), ausKeys, &cKeys);
    return cKeys;
}

const VWRKEYTABLE *KeysInForce(const VWRCTX *pctx, int16_t iScreen) {
    CHECK(pctx);
    int16_t iKeys = KeysOfScreen(iScreen);
    if (iKeys < 0 || !pctx->keys.fInForce) return KeyTableOf(iScreen);
    return &pctx->keys.tabUser[iKeys];
}

int16_t CurrentScreen(const VWRCTX *pctx) {
    if (pctx->iActiveSlw == ACTIVESLW_TEXT) return SAB_TEXT;
    return pctx->Menu == SAB_CONTENTSNOFILE ? SAB_CONTENTSNOFILE : SAB_CONTENTS;
}

int16_t FirstBinding(const VWRKEYTABLE *ptab, bool (*pfnMatch)(const VWRBINDING &b, void *pv),
                     void *pv) {
    CHECK(ptab && pfnMatch);
    for (; ptab; ptab = ptab->pnext)
        for (int16_t i = 0; i < ptab->cBindings; i++)
            if (pfnMatch(ptab->abind[i], pv)) return ptab->abind[i].iCommand;
    return CMD_NONE;
}

uint8_t BindingMatch(const VWRBINDING &b, const RHPEVENT *pev) {
    CHECK(pev);
    switch (b.bKind) {
    case BIND_MENUBAR: return MATCH_MENUBAR;
    case BIND_KEY: return pev->usKey == b.usCode ? MATCH_YES : MATCH_NO;
    case BIND_MOUSE: return pev->fMouse && pev->usKey == RK_MOUSE_LEFT ? MATCH_REGION : MATCH_NO;
    default: return MATCH_NO;
    }
}

bool IsResizeEvent(const RHPEVENT *pev) { return pev->usKey == RK_RESIZE && !pev->fMouse; }

bool IsTooSmallDialogKey(uint16_t usKey) {
    return CommandOfKey(&tabTooSmallDialog, usKey) == CMD_CLOSE;
}

bool IsWorkStopKey(uint16_t usKey) { return CommandOfKey(&tabWork, usKey) == CMD_CLOSE; }

bool DialogAccepts(uint16_t usEndKey) { return CommandOfKey(&tabDialog, usEndKey) != CMD_CLOSE; }

// A binding of the kind whose code agrees.
struct BINDINGWANTED {
    uint8_t bKind;
    uint16_t usCode;
};
static bool IsBindingWanted(const VWRBINDING &b, void *pv) {
    const BINDINGWANTED *pw = static_cast<const BINDINGWANTED *>(pv);
    return b.bKind == pw->bKind && b.usCode == pw->usCode;
}

static int16_t Lookup(const VWRKEYTABLE *ptab, uint8_t bKind, uint16_t usCode) {
    BINDINGWANTED wanted = {bKind, usCode};
    return FirstBinding(ptab, IsBindingWanted, &wanted);
}

int16_t CommandOfKey(const VWRKEYTABLE *ptab, uint16_t usKey) {
    return usKey == RK_NONE ? (int16_t)CMD_NONE : Lookup(ptab, BIND_KEY, usKey);
}

int16_t CommandOfButton(const VWRKEYTABLE *ptab, uint8_t iButton) {
    return Lookup(ptab, BIND_BUTTON, iButton);
}

uint16_t KeyOfCommand(const VWRKEYTABLE *ptab, int16_t iCommand) {
    CHECK(ptab);
    const VWRKEYTABLE *ptabFirst = ptab;
    for (; ptab; ptab = ptab->pnext)
        for (int16_t i = 0; i < ptab->cBindings; i++) {
            const VWRBINDING &b = ptab->abind[i];
            // A key that a table before this one binds otherwise gives that instead.
            if (b.bKind == BIND_KEY && b.iCommand == iCommand &&
                CommandOfKey(ptabFirst, b.usCode) == iCommand)
                return b.usCode;
        }
    return RK_NONE;
}

bool MoveWindow(HRHP hRHP, SLW *pslw, int16_t iCommand) {
    CHECK(pslw);
    switch (iCommand) {
    case CMD_LINEDOWN: LineDown(hRHP, pslw, 1); return true;
    case CMD_LINEUP: LineUp(hRHP, pslw, 1); return true;
    case CMD_PAGEDOWN: PageDown(hRHP, pslw); return true;
    case CMD_PAGEUP: PageUp(hRHP, pslw); return true;
    case CMD_FIRSTLINE: FirstLine(hRHP, pslw); return true;
    case CMD_LASTLINE: LastLine(hRHP, pslw); return true;
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------
// The commands of any window.

// The moves of the window that read the key, as its own keys make them (with their beeps at
// the limits). Without a window (a menu item) there is nothing to move.
VWRNEXT CommandMove(VWRCTX *pctx, const VWRHIT *phit, int16_t iCommand) {
    if (!phit->pslw) return NextDeclined();
    return MoveWindow(pctx->hRHP, phit->pslw, iCommand) ? NextDone() : NextDeclined();
}
VWRNEXT CommandLineDown(VWRCTX *pctx, const VWRHIT *phit) {
    return CommandMove(pctx, phit, CMD_LINEDOWN);
}
VWRNEXT CommandLineUp(VWRCTX *pctx, const VWRHIT *phit) {
    return CommandMove(pctx, phit, CMD_LINEUP);
}
VWRNEXT CommandPageDown(VWRCTX *pctx, const VWRHIT *phit) {
    return CommandMove(pctx, phit, CMD_PAGEDOWN);
}
VWRNEXT CommandPageUp(VWRCTX *pctx, const VWRHIT *phit) {
    return CommandMove(pctx, phit, CMD_PAGEUP);
}
VWRNEXT CommandFirstLine(VWRCTX *pctx, const VWRHIT *phit) {
    return CommandMove(pctx, phit, CMD_FIRSTLINE);
}
VWRNEXT CommandLastLine(VWRCTX *pctx, const VWRHIT *phit) {
    return CommandMove(pctx, phit, CMD_LASTLINE);
}

VWRNEXT CommandClose(VWRCTX *, const VWRHIT *) { return NextEnd(); }

// The dialogs read their end keys themselves (DialogAccepts); as a command it ends the window
// as the close does.
VWRNEXT CommandAccept(VWRCTX *, const VWRHIT *) { return NextEnd(); }

VWRNEXT CommandRedraw(VWRCTX *pctx, const VWRHIT *) {
    RHPredraw(pctx->hRHP);
    return NextDone();
}

VWRNEXT CommandExit(VWRCTX *pctx, const VWRHIT *) { ExitViewer(pctx, 0); }
