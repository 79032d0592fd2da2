// The bindings file: reading it into the context's key tables, and the listing of the keys in
// force.
#include "vwrbind.h"

#include <cerrno>
#include <cstdio>

#include "VWRCOLOR.h"
#include "VWRMENU.h"
#include "check.h"
#include "msgescape.h"
#include "pathsize.h"
#include "regfile.h"
#include "tkscript.h"
#include "vwrcmd.h"
#include "vwrcommands.h"

static const char szBindingsName[] = "bindings";
// The screens as the file and the listing name them, in KEYS_ order.
static const char *const apszScreenNames[KEYS_SCREENS] = {"contents", "no-digest", "text",
                                                          "global"};
// A screen of the file holds at most this many keys (a 64 KB file could name thousands).
enum { MAX_USER_BINDINGS = 1000 };

// A word of the file as a message quotes it: cut, and without control characters.
static std::string Quoted(const std::string &strWord) {
    return "'" + EscapeForMessage(strWord.substr(0, 24)) + "'";
}

static int16_t ScreenOfName(const std::string &strWord) {
    for (int16_t i = 0; i < KEYS_SCREENS; i++)
        if (strWord == apszScreenNames[i]) return i;
    return -1;
}

// The key a word names: a key name of the key scripts, or one printable character of ASCII;
// -1 with the reason. Of the Ctrl letters the terminal decoder gives only those with key
// names as keys of their own: the others are other keys (Ctrl-M is Enter), signals or
// nothing.
static int KeyOfWord(const std::string &strWord, std::string *pstrWhy) {
    if (strWord.size() == 1) {
        unsigned char ch = (unsigned char)strWord[0];
        if (ch > ' ' && ch < 0x7F) return RK_CHAR(ch);
    }
    int iKey = TkKeyCodeOfName(strWord);
    if (iKey > 0) return iKey;
    if (strWord.size() == 6 &&
        (strWord.compare(0, 5, "Ctrl-") == 0 || strWord.compare(0, 5, "ctrl-") == 0 ||
         strWord.compare(0, 5, "Ctrl+") == 0)) {
        char ch = (char)(strWord[5] | 0x20);
        if (ch >= 'a' && ch <= 'z') {
            const char *pszAs = ch == 'm' || ch == 'j' ? " (it arrives as Enter)"
                                : ch == 'i'            ? " (it arrives as Tab)"
                                : ch == 'h'            ? " (it arrives as Backspace)"
                                                       : "";
            *pstrWhy = "the terminal does not send " + Quoted(strWord) + " as a key" + pszAs;
            return -1;
        }
    }
    *pstrWhy = "unknown key " + Quoted(strWord);
    return -1;
}

static bool IsKeyedCommand(const VWRBINDING &b, void *pv) {
    return b.bKind != BIND_MOUSE && b.iCommand == *static_cast<const int16_t *>(pv);
}

// The menu bar variant of a bindings file's screen, 0 for the global table.
static int16_t MenuOfKeys(int16_t iKeys) {
    switch (iKeys) {
    case KEYS_CONTENTS: return SAB_CONTENTS;
    case KEYS_NODIGEST: return SAB_CONTENTSNOFILE;
    case KEYS_TEXT: return SAB_TEXT;
    default: return 0;
    }
}

// Whether an item of the screen's menu bar gives the command.
static bool MenuGivesCommand(int16_t iKeys, int16_t iCommand) {
    int16_t iMenu = MenuOfKeys(iKeys);
    if (!iMenu) return false;
    for (const MENUENTRY &entry : MenuEntries(iMenu))
        if (CommandNamed(entry.pszCommand) == iCommand) return true;
    return false;
}

// Whether the screen carries out the command: its built-in tables bind it to a key or a
// button, or an item of its menu bar gives it (a command of a click, the triangle's, needs the
// click), or it moves the window. A global command is one of every screen.
static bool ScreenHasCommand(int16_t iKeys, int16_t iCommand) {
    // The moves are those of the window that reads the key, on every screen.
    if (iCommand >= CMD_LINEDOWN && iCommand <= CMD_LASTLINE) return true;
    if (iKeys == KEYS_GLOBAL) {
        for (int16_t i = 0; i < KEYS_SCREENS; i++)
            if (i != KEYS_GLOBAL && !ScreenHasCommand(i, iCommand)) return false;
        return true;
    }
    return FirstBinding(BuiltInKeyTable(iKeys), IsKeyedCommand, &iCommand) != CMD_NONE ||
           MenuGivesCommand(iKeys, iCommand);
}

static int16_t CommandOfName(const std::string &strWord) { return CommandNamed(strWord.c_str()); }

void SetKeyTables(VWRCTX *pctx) {
    CHECK(pctx);
    VWRKEYS &keys = pctx->keys;
    for (int16_t i = 0; i < KEYS_SCREENS; i++) {
        const VWRKEYTABLE *pbuiltIn = BuiltInKeyTable(i);
        CHECK(keys.abindUser[i].size() <= (size_t)INT16_MAX);
        keys.tabBuiltIn[i] = *pbuiltIn;
        keys.tabUser[i] = VWRKEYTABLE{pbuiltIn->pszName, keys.abindUser[i].data(),
                                      (int16_t)keys.abindUser[i].size(), &keys.tabBuiltIn[i]};
        // A screen's own keys, then the global ones: the file's before the built-in.
        if (i != KEYS_GLOBAL) keys.tabBuiltIn[i].pnext = &keys.tabUser[KEYS_GLOBAL];
    }
    keys.fInForce = 1;
    // The toolkit's too-small notice ends the program by the keys that end it here, the
    // bindings file's included.
    uint16_t ausQuit[RHP_QUITKEYS_MAX];
    int16_t cQuit = SmallNoticeQuitKeys(pctx, ausQuit);
    RHPsetquitkeys(pctx->hRHP, ausQuit, cQuit);
    // The field editor ends a dialog's fields with the dialog's keys.
    uint16_t ausEnd[RHP_ENDKEYS_MAX];
    int16_t cEnd = 0;
    const VWRKEYTABLE *ptabDialog = KeyTableOf(SCREEN_DIALOG);
    for (int16_t i = 0; i < ptabDialog->cBindings && cEnd < RHP_ENDKEYS_MAX; i++)
        ausEnd[cEnd++] = ptabDialog->abind[i].usCode;
    RHPsetendkeys(pctx->hRHP, ausEnd, cEnd);
}

int ParseBindingLine(const std::string &strLine, BINDLINE *pline, std::string *pstrWhy) {
    CHECK(pline && pstrWhy);
    std::vector<std::string> w = TkLineWords(strLine);
    if (w.empty()) return 0;
    if (w.size() != 3) {
        *pstrWhy = "a binding is a screen, a key and a command, or unbind, a screen and a key";
        return -1;
    }
    bool fUnbind = w[0] == "unbind";
    const std::string &strScreen = fUnbind ? w[1] : w[0];
    const std::string &strKey = fUnbind ? w[2] : w[1];
    BINDLINE line;
    line.iKeys = ScreenOfName(strScreen);
    if (line.iKeys < 0) {
        *pstrWhy = "unknown screen " + Quoted(strScreen);
        return -1;
    }
    int iKey = KeyOfWord(strKey, pstrWhy);
    if (iKey < 0) return -1;
    line.usKey = (uint16_t)iKey;
    line.iCommand = CMD_NONE;
    if (!fUnbind) {
        line.iCommand = CommandOfName(w[2]);
        if (line.iCommand == CMD_NONE) {
            *pstrWhy = "unknown command " + Quoted(w[2]);
            return -1;
        }
        if (!ScreenHasCommand(line.iKeys, line.iCommand)) {
            *pstrWhy = "the " + strScreen + " screen has no command " + Quoted(w[2]);
            return -1;
        }
    }
    *pline = line;
    return 1;
}

// The binding goes into the screen's table of the file, in place of an earlier one of the key.
static bool AddUserBinding(VWRCTX *pctx, const BINDLINE &line) {
    std::vector<VWRBINDING> &abind = pctx->keys.abindUser[line.iKeys];
    for (VWRBINDING &b : abind)
        if (b.bKind == BIND_KEY && b.usCode == line.usKey) {
            b.iCommand = line.iCommand;
            return true;
        }
    if (abind.size() >= MAX_USER_BINDINGS) return false;
    abind.push_back(BindKey(line.usKey, line.iCommand));
    return true;
}

void ApplyBindingsText(VWRCTX *pctx, const std::string &strText, std::vector<std::string> *pbad) {
    CHECK(pctx && pbad);
    size_t iStart = 0;
    for (int iLine = 1; iStart < strText.size(); iLine++) {
        size_t iEnd = strText.find('\n', iStart);
        if (iEnd == std::string::npos) iEnd = strText.size();
        std::string strLine = strText.substr(iStart, iEnd - iStart);
        iStart = iEnd + 1;
        if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
        BINDLINE line;
        std::string strWhy;
        int iParsed = ParseBindingLine(strLine, &line, &strWhy);
        if (iParsed > 0 && !AddUserBinding(pctx, line)) {
            strWhy = "more than " + std::to_string(MAX_USER_BINDINGS) + " keys for the screen";
            iParsed = -1;
        }
        if (iParsed < 0) pbad->push_back("line " + std::to_string(iLine) + ": " + strWhy);
    }
    SetKeyTables(pctx);
    pctx->keys.helpLines = UserBindingLines(pctx);
}

bool BindingsPath(std::string *pstrPath) {
    CHECK(pstrPath);
    char szPath[CB_PATH];
    if (!XdgConfigFilePath(szBindingsName, szPath, sizeof szPath)) return false;
    *pstrPath = szPath;
    return true;
}

// The lines passed over, in one message: as many as the message box holds, then how many more.
static std::string BadLinesMessage(const std::vector<std::string> &bad) {
    enum { CCH_ROOM = 300 };
    std::string str = "Tarvo passed over " + std::to_string(bad.size()) +
                      (bad.size() == 1 ? " line" : " lines") + " of the bindings file " +
                      szBindingsName + ": ";
    size_t i = 0;
    for (; i < bad.size(); i++) {
        if (i > 0 && str.size() + bad[i].size() > CCH_ROOM) break;
        str += (i > 0 ? "; " : "") + bad[i];
    }
    if (i < bad.size()) str += "; and " + std::to_string(bad.size() - i) + " more";
    return str + ".";
}

void ReadBindings(VWRCTX *pctx, void (*pfnReport)(void *pv, const char *pszMessage), void *pv) {
    CHECK(pctx && pfnReport);
    std::string strPath, strText;
    REGFILEFAULT fault;
    // No file is no bindings: the built-in keys alone.
    if (!BindingsPath(&strPath) ||
        !ReadRegularFile(strPath.c_str(), CB_BINDINGS_LIMIT, &strText, &fault)) {
        if (!strPath.empty() && !(fault.iKind == REGFILE_SYSTEM && fault.iErr == ENOENT)) {
            std::string strMsg = std::string("Tarvo can not read the bindings file ") +
                                 szBindingsName + ": " + RegFileReason(fault) + ".";
            pfnReport(pv, strMsg.c_str());
        }
        SetKeyTables(pctx);
        return;
    }
    std::vector<std::string> bad;
    ApplyBindingsText(pctx, strText, &bad);
    if (!bad.empty()) pfnReport(pv, BadLinesMessage(bad).c_str());
}

// The keys of a chain of tables up to ptabEnd (not looked up), each once, as the first
// binding of it holds; an unbound key and a key without a name (a mouse button) are left out.
static void ListKeys(const char *pszScreen, const VWRKEYTABLE *ptab, const VWRKEYTABLE *ptabEnd,
                     std::string *pstr) {
    std::vector<uint16_t> seen;
    for (; ptab && ptab != ptabEnd; ptab = ptab->pnext)
        for (int16_t i = 0; i < ptab->cBindings; i++) {
            const VWRBINDING &b = ptab->abind[i];
            if (b.bKind != BIND_KEY) continue;
            bool fSeen = false;
            for (uint16_t us : seen) fSeen = fSeen || us == b.usCode;
            if (fSeen) continue;
            seen.push_back(b.usCode);
            const VWRCOMMAND *prow = CommandRow(b.iCommand);
            std::string strKey = TkKeyNameOfCode(b.usCode);
            if (!prow || strKey.empty()) continue;
            char szLine[80];
            snprintf(szLine, sizeof szLine, "%-12s %-12s %s\n", pszScreen, strKey.c_str(),
                     prow->pszName);
            *pstr += szLine;
        }
}

// A mouse action, a menu item or a button, as a line of the listing: the screen, its kind
// (mouse, menu), what it is and the command's name.
static void AddActionLine(const char *pszScreen, const char *pszKind, const std::string &strWhat,
                          int16_t iCommand, std::string *pstr) {
    const VWRCOMMAND *prow = CommandRow(iCommand);
    if (!prow) return;
    char szLine[120];
    snprintf(szLine, sizeof szLine, "%-12s %-12s %-32s %s\n", pszScreen, pszKind, strWhat.c_str(),
             prow->pszName);
    *pstr += szLine;
}

// The mouse codes that tables bind as keys, by the names the listing gives them.
struct MOUSENAME {
    uint16_t usCode;
    const char *pszName;
};
static const MOUSENAME amousename[] = {
    {RK_MOUSE_RIGHT, "right-button"},   {RK_MOUSE_LEFT, "left-press"},
    {RK_MOUSE_MIDDLE, "middle-button"}, {RK_WHEEL_UP, "wheel-up"},
    {RK_WHEEL_DOWN, "wheel-down"},
};
static const char *const apszRegionNames[] = {
    "", "left-press on a triangle", "left-press on the cursor line", "left-press on a link"};

// The mouse actions of a chain of tables up to ptabEnd, each once as the first binding of it
// holds: the buttons bound as keys, the regions of a left press, the buttons of the row.
static void ListMouse(const VWRCTX *pctx, const char *pszScreen, const VWRKEYTABLE *ptabFirst,
                      const VWRKEYTABLE *ptabEnd, std::string *pstr) {
    const FKA &fka = pctx->layout.main.fkaText;
    for (const VWRKEYTABLE *ptab = ptabFirst; ptab && ptab != ptabEnd; ptab = ptab->pnext)
        for (int16_t i = 0; i < ptab->cBindings; i++) {
            const VWRBINDING &b = ptab->abind[i];
            if (b.bKind == BIND_KEY) {
                for (const MOUSENAME &m : amousename)
                    if (m.usCode == b.usCode && CommandOfKey(ptabFirst, b.usCode) == b.iCommand)
                        AddActionLine(pszScreen, "mouse", m.pszName, b.iCommand, pstr);
            } else if (b.bKind == BIND_MOUSE && b.usCode < 4) {
                AddActionLine(pszScreen, "mouse", apszRegionNames[b.usCode], b.iCommand, pstr);
            } else if (b.bKind == BIND_BUTTON && b.usCode < 16 && fka.apfcbButton[b.usCode] &&
                       fka.apfcbButton[b.usCode]->pszText) {
                AddActionLine(pszScreen, "mouse",
                              std::string("click on ") + fka.apfcbButton[b.usCode]->pszText,
                              b.iCommand, pstr);
            }
        }
}

// The items of the screen's menu bar, "File > Open...", with their commands.
static void ListMenu(int16_t iMenu, const char *pszScreen, std::string *pstr) {
    for (const MENUENTRY &entry : MenuEntries(iMenu))
        AddActionLine(pszScreen, "menu", entry.strBar + " > " + entry.strItem,
                      CommandNamed(entry.pszCommand), pstr);
}

std::string KeysTableText(const VWRCTX *pctx) {
    CHECK(pctx);
    std::string str;
    const VWRKEYTABLE *ptabGlobal = KeysInForce(pctx, SCREEN_GLOBAL);
    for (int16_t i = 0; i < KEYS_SCREENS; i++) {
        static const int16_t aiScreen[KEYS_SCREENS] = {SAB_CONTENTS, SAB_CONTENTSNOFILE, SAB_TEXT,
                                                       SCREEN_GLOBAL};
        const VWRKEYTABLE *ptab = KeysInForce(pctx, aiScreen[i]);
        ListKeys(apszScreenNames[i], ptab, i == KEYS_GLOBAL ? nullptr : ptabGlobal, &str);
    }
    ListKeys("help", KeysInForce(pctx, SCREEN_HELP), nullptr, &str);
    ListKeys("message-box", KeysInForce(pctx, SCREEN_CLOSEKEYS), nullptr, &str);
    // Then what the mouse and the menu bars do on each screen.
    for (int16_t i = 0; i < KEYS_SCREENS; i++) {
        static const int16_t aiScreen[KEYS_SCREENS] = {SAB_CONTENTS, SAB_CONTENTSNOFILE, SAB_TEXT,
                                                       SCREEN_GLOBAL};
        ListMouse(pctx, apszScreenNames[i], KeysInForce(pctx, aiScreen[i]),
                  i == KEYS_GLOBAL ? nullptr : ptabGlobal, &str);
    }
    ListMouse(pctx, "message-box", KeysInForce(pctx, SCREEN_CLOSEKEYS), nullptr, &str);
    for (int16_t i = 0; i < KEYS_SCREENS; i++)
        if (MenuOfKeys(i)) ListMenu(MenuOfKeys(i), apszScreenNames[i], &str);
    return str;
}

std::vector<std::string> UserBindingLines(const VWRCTX *pctx) {
    CHECK(pctx);
    std::vector<std::string> lines;
    for (int16_t i = 0; i < KEYS_SCREENS; i++)
        for (const VWRBINDING &b : pctx->keys.abindUser[i]) {
            const VWRCOMMAND *prow = CommandRow(b.iCommand);
            char szLine[80];
            snprintf(szLine, sizeof szLine, "  %-12s %-12s %s", apszScreenNames[i],
                     TkKeyNameOfCode(b.usCode).c_str(), prow ? prow->pszName : "(unbound)");
            lines.push_back(szLine);
        }
    return lines;
}
