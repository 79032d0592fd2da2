// General Help: the built-in quick help in a scrolling list window.
#include "VWRHELP.h"

#include <cstring>
#include <string>
#include <vector>

#include "RHPSLW.h"
#include "VWRDLG.h"
#include "vwrcmd.h"
#include "check.h"

// Each entry names a key or menu choice at the left margin (menu choices indented by two
// blanks) and describes it from column 24 on; no line is longer than 70 characters.
static const char *const apszHelpLines[HELP_LINES] = {
    "TARVO QUICK HELP",
    "================",
    "",
    "Use this list to check the key functions and menu choices in TARVO.",
    "For more detailed help, read the guide, tarvo.tvd: started without a",
    "name and without a tarvo.tvd in the current directory, TARVO opens",
    "the guide installed with it (or the one TARVO_GUIDE names).",
    "",
    "TARVO also reads Markdown files and GNU info manuals: tarvo README.md,",
    "or tarvo --info coreutils for the manual of that name in INFOPATH,",
    "/usr/local/share/info or /usr/share/info. It imports the file into a",
    "digest, kept in $XDG_CACHE_HOME/tarvo (~/.cache/tarvo) until the file",
    "changes. Characters that code page 437 lacks are replaced (curly",
    "quotes by straight ones); tarvo --strict refuses such a file instead.",
    "",
    "MOVING THE CURSOR",
    "=================",
    "",
    "Enter ................. On the Table of Contents, opens the text of",
    "                        the heading under the cursor. A heading",
    "                        without text of its own is expanded instead,",
    "                        when it was collapsed, and the cursor moves",
    "                        down one line. On the text screen, follows the",
    "                        selected link to the heading it names; nothing",
    "                        happens when no link is selected. In the",
    "                        Keywords and Open lists, chooses the line",
    "                        under the cursor. In the other dialogs,",
    "                        accepts what was entered, like [Ok] or",
    "                        [Print].",
    "",
    "Esc <Cancel> .......... Closes a menu or dialog without changing",
    "                        anything. On the text screen, goes back along",
    "                        the last link followed, or to the Table of",
    "                        Contents when there is no link to go back",
    "                        along. On the Table of Contents, redraws the",
    "                        list of headings.",
    "",
    "Up Arrow/Down Arrow ... Moves the cursor up or down one line. On the",
    "                        text screen and in this help, scrolls the text",
    "                        by one line. A beep means there is nothing",
    "                        further in that direction. Left Arrow and",
    "                        Right Arrow scroll sideways by one column when",
    "                        the lines are wider than the window.",
    "",
    "PgUp/PgDn ............. Moves up or down by one window of lines, less",
    "                        one line, so that the last line seen stays in",
    "                        view. At the first or the last line a beep",
    "                        sounds.",
    "",
    "Home/End .............. Moves to the first or the last line of the",
    "                        list or the text, and back to its left edge",
    "                        when it was scrolled sideways.",
    "",
    "Mouse ................. Click a line of the Table of Contents to put",
    "                        the cursor on it, and click the cursor line to",
    "                        open it. Click the triangle in front of a",
    "                        heading to expand or collapse it. On the text",
    "                        screen, click a link to follow it. Click the",
    "                        arrows or the track of a scroll bar to scroll,",
    "                        or drag its thumb. Click a button such as [Ok]",
    "                        or [Cancel] to press it. The right button",
    "                        works like Esc. In the Keywords and Open",
    "                        lists, the first click moves the cursor and a",
    "                        second click on the same line chooses it.",
    "                        The wheel scrolls the list under the pointer",
    "                        by three lines and moves the selection of an",
    "                        open menu. To select text for copying, hold",
    "                        Shift while you drag (in the usual",
    "                        terminals).",
    "",
    "Links ................. Words of a text shown in the link colour point",
    "                        to another heading of the digest. One link at",
    "                        a time is the selected link, shown in a colour",
    "                        of its own: Enter follows it, and so does a",
    "                        click on any link. Esc comes back to the text",
    "                        you left, one link at a time, and Alt-Right",
    "                        goes forward again, as in a web browser.",
    "",
    "Tab/Shift Tab ......... On the text screen, selects the next or the",
    "                        previous link of the text; after the last link",
    "                        comes the first again, and before the first",
    "                        the last. A text without links answers with a",
    "                        beep. In a dialog, Tab and Shift Tab move to",
    "                        the next or the previous field; so do Up Arrow",
    "                        and Down Arrow.",
    "",
    "Letters ............... In the Keywords and Open lists, typing the",
    "                        first letters of a line moves the cursor to",
    "                        the next line that starts with them, from the",
    "                        cursor line on and round; letter case and the",
    "                        indent of a keyword do not count. Letters",
    "                        typed more than a second apart start anew; a",
    "                        beep means that no line starts so.",
    "",
    "QUICK KEYS",
    "==========",
    "",
    "F1 .................... Shows this help, on either screen. Esc or",
    "                        [Cancel] returns to where you were, at the",
    "                        same place in the text.",
    "",
    "+/- ................... On the Table of Contents, expands or collapses",
    "                        the heading under the cursor, showing or",
    "                        hiding its sub-headings. Alt-E expands every",
    "                        heading and Alt-A collapses them all.",
    "",
    "Alt-C ................. On the Table of Contents, clears the search:",
    "                        the found headings and the found text are no",
    "                        longer marked, and F finds nothing until the",
    "                        next search.",
    "",
    "Alt-S ................. On the Table of Contents, opens the Search",
    "                        dialog. Type the text to find (? matches any",
    "                        character) and say whether letter case must",
    "                        match. The headings whose text holds it are",
    "                        marked and shown, and the cursor goes to the",
    "                        first of them.",
    "",
    "Alt-G ................. Searches every digest of a directory: the",
    "                        Search All Digests dialog, on either screen",
    "                        and with no digest loaded (File > Search all",
    "                        digests does the same).",
    "",
    "Alt-X ................. Ends TARVO, from either screen. F3 does the",
    "                        same. The colours chosen are kept; nothing",
    "                        else needs saving.",
    "",
    "F ..................... On the text screen, goes to the next found",
    "                        text of the search: first in the text shown,",
    "                        then in the next heading that holds found",
    "                        text; f does the same. A beep: none further.",
    "",
    "N/P ................... On the text screen, shows the text of the next",
    "                        or the previous heading of the same level in",
    "                        its section. A beep means there is none. The",
    "                        letters work in lower case too: n and p.",
    "",
    "T ..................... On the text screen, returns to the Table of",
    "                        Contents with the cursor on the heading shown",
    "                        last. Its section is expanded when it was",
    "                        hidden. t does the same.",
    "",
    "j/k ................... Move down or up one line, as Down Arrow and",
    "                        Up Arrow do, on either screen and in this",
    "                        help. These letter keys work in lower case",
    "                        only, except G; in a dialog's field they are",
    "                        typed text.",
    "",
    "Space/b ............... Move down or up one window, as PgDn and PgUp",
    "                        do. On the text screen, Space on the last",
    "                        page goes on to the next text, as ] does.",
    "",
    "g/G ................... Go to the first or the last line, as Home and",
    "                        End do.",
    "",
    "/ ..................... Opens the Search dialog, as Alt-S does, on",
    "                        either screen. Started on the text screen,",
    "                        the text shows its first hit at or below its",
    "                        top line, or the next heading with a hit",
    "                        opens; back on the Table of Contents the",
    "                        found headings are marked.",
    "",
    "?/h ................... Shows this help, as F1 does.",
    "",
    "q ..................... On the Table of Contents, ends TARVO. On the",
    "                        text screen, goes back as Esc does, and so",
    "                        does Backspace. In this help, closes it.",
    "",
    "]/[ ................... On the text screen, shows the next or the",
    "                        previous heading that has a text, in the",
    "                        order of the digest, whatever its level.",
    "",
    "Alt-Left/Alt-Right .... On the text screen, Alt-Left goes back as Esc",
    "                        does. Alt-Right goes forward again along the",
    "                        texts you went back from, in the same order,",
    "                        as in a web browser. Following a new link",
    "                        forgets the way forward; leaving the text",
    "                        screen forgets both ways. N, P, ], [ and",
    "                        Space change neither.",
    "",
    "l/L ................... On the text screen, back and forward, as",
    "                        Alt-Left and Alt-Right do: for terminals that",
    "                        send nothing for those keys.",
    "",
    "Ctrl-L ................ Draws the whole screen again.",
    "",
    "Ctrl-Z ................ Suspends TARVO as a job of the shell; the",
    "                        shell's fg command brings it back.",
    "",
    "MENU ITEMS",
    "==========",
    "",
    "Items in parenthesis are the Quick Key combinations for each function.",
    "",
    "When either screen is displayed:",
    "",
    "File (Alt-F) .......... Opens the File menu. Open and Directory are",
    "                        offered on the Table of Contents only, and",
    "                        Print only while a digest is loaded.",
    "  Open ................ Lists the digests (*.TVD files) of the current",
    "                        directory with their descriptions, and the",
    "                        Markdown files (*.md, *.markdown) and info",
    "                        manuals (*.info, *.info.gz) with their titles;",
    "                        choose one to read it. Digests named when",
    "                        TARVO was started come first, in the order",
    "                        given. A Markdown file or an info manual is",
    "                        imported first, or read from the cache. The",
    "                        search of the digest read before is cleared.",
    "  Directory ........... Sets the directory in which Open looks for",
    "                        digests. Type a path, such as DIGESTS or",
    "                        /home/me/digests; an empty entry stands for",
    "                        the root directory.",
    "  Search all digests .. (Alt-G) Searches every digest (*.TVD file)",
    "                        of a directory, not below it, for a string",
    "                        (? matches any character), with letter case",
    "                        or without; the last search string and the",
    "                        current directory are filled in. Each file",
    "                        searched is shown as the search goes, and Esc",
    "                        stops it, keeping what was found so far. The",
    "                        result lists one line per heading with found",
    "                        text, as file name: heading, by file name and",
    "                        then in the order of each digest; a file that",
    "                        cannot be read is listed once with the reason",
    "                        and passed over. Enter opens the heading's",
    "                        text at its first hit, with the marks of the",
    "                        search; Esc there, with nothing to retrace,",
    "                        comes back to the list. The list is kept",
    "                        until the next such search, Open or",
    "                        Directory.",
    "  Print ............... Prints what the screen shows: the Table of",
    "                        Contents as far as it is expanded, or the",
    "                        whole text shown. Give a printer port (PRN,",
    "                        LPT1 or LPT2) or a file name, the number of",
    "                        lines per page and whether to end with a form",
    "                        feed. Every page begins with the digest title.",
    "  eXit (Alt-X) ........ Ends TARVO. F3 does the same from either",
    "                        screen; inside a dialog these keys belong to",
    "                        the dialog.",
    "",
    "When the Table of Contents screen is displayed:",
    "",
    "Locate (Alt-L) ........ Opens the Locate menu, which finds headings by",
    "                        keyword or by the words of their texts.",
    "  Keywords ............ Lists the keywords of the digest, indented",
    "                        under their main keywords. Choose one to open",
    "                        the text of its heading; when you return, the",
    "                        Table of Contents shows that heading.",
    "  Search (Alt-S) ...... Searches every text of the digest for a",
    "                        string, where ? matches any character.",
    "                        Headings with found text are marked and opened",
    "                        up in the Table of Contents.",
    "  Clear (Alt-C) ....... Removes the marks of the search from the",
    "                        headings and the texts, and forgets the search",
    "                        text.",
    "",
    "When the text screen is displayed:",
    "",
    "Navigate (Alt-N) ...... Opens the Navigate menu, which moves from the",
    "                        text shown to other texts. The buttons at the",
    "                        foot of the text screen do the same when a",
    "                        mouse is present.",
    "  Next Heading (N) .... Shows the text of the next heading of the same",
    "                        level.",
    "  Previous Heading (P)  Shows the text of the previous heading of the",
    "                        same level.",
    "  next Found Text (F) . Goes to the next found text of the search.",
    "  Table of Contents (T) Returns to the Table of Contents, with the",
    "                        cursor on the heading shown.",
    "  Retrace (Esc) ....... Goes back along the last link followed, or to",
    "                        the Table of Contents when there is none.",
    "                        Alt-Left and l do the same.",
    "  forWard (Alt-Right) . Goes forward again to the text left last by",
    "                        Retrace; L does the same. After a new link",
    "                        there is no way forward.",
    "",
    "Options (Alt-O) ....... Opens the Options menu. It is offered on",
    "                        either screen, and also when no digest is",
    "                        loaded.",
    "  Colors .............. Sets the colour number of each part of the",
    "                        screen, chosen from the chart of numbers shown",
    "                        in their colours. [Ok] keeps the numbers in",
    "                        the file tarvo.ini (here, or ~/.config/tarvo);",
    "                        dialogs and lists use them at once, the frame",
    "                        of the screen from the next start of TARVO.",
    "  Sound on/off ........ Switches the error beep off or on again. The",
    "                        menu names the choice it makes next; the beep",
    "                        is on whenever TARVO starts.",
    "",
    "When the Table of Contents screen is displayed:",
    "",
    "Tree (Alt-T) .......... Opens the Tree menu, which expands and",
    "                        collapses the headings of the Table of",
    "                        Contents. A triangle in front of a heading",
    "                        shows that it has sub-headings: pointing down",
    "                        when they are hidden, pointing up when they",
    "                        are shown.",
    "  expand All .......... Expands every heading, so that the whole tree",
    "                        of the digest is shown.",
    "  expand Section (+) .. Shows the sub-headings of the heading under",
    "                        the cursor.",
    "  Collapse All ........ Collapses every heading, so that only the",
    "                        headings of the top level are shown.",
    "  cOllapse section (-)  Hides the sub-headings of the heading under",
    "                        the cursor.",
    "",
    "When either screen is displayed:",
    "",
    "Help (Alt-H) .......... Opens the Help menu, also when no digest is",
    "                        loaded.",
    "  General (F1) ........ Shows this help. Scroll it with the arrow",
    "                        keys, PgUp, PgDn, Home and End, j, k, Space,",
    "                        b, g and G, the scroll bar or the wheel; Esc,",
    "                        q or [Cancel] closes it.",
    "  About ............... Shows the program's title and version. Any",
    "                        closing key, such as Enter or Esc, closes the",
    "                        box.",
    "",
    "",
};
// HELP_LINES is the declared bound of the array, so it has to change together with the text. A
// line more than the bound does not compile; a line fewer would leave a null pointer in the last
// place, and GeneralHelp passes each of these pointers to strlen.
static_assert(sizeof apszHelpLines / sizeof apszHelpLines[0] == HELP_LINES);

// The colour numbers of the help window's cursor bar (unused: it is a view list) and its
// scroll bars.
static const uint8_t bHelpCursorAttr = 3;
static const uint16_t usHelpScrollAttr = 1;

// Gives the built-in text only: the bindings that GeneralHelp adds go into a list of its own and
// do not show up here. The array has no closing null entry, so a caller counts from 0 to
// HELP_LINES - 1. The lines are constants that last as long as the program, and nobody has to free
// them.
const char *const *GetHelpLines() { return apszHelpLines; }

// The help's keys from its table: Enter and q close it as Esc does, the others move it as on
// the text screen. Everything else is the list window's.
static uint16_t HelpHook(HRHP hRHP, SLW *pslw) {
    // Only the key code is looked up. Unlike ScreenCommand, there is no menu bar and no region
    // test, so no VWRHIT is filled in and the commands handled below cannot depend on a mouse
    // position.
    int16_t iCommand = CommandOfKey(KeyTableOf(SCREEN_HELP), pslw->usKey);
    switch (iCommand) {
    // 0 leaves the key to the list window. A key without a binding in the help's table therefore
    // still gets whatever the window does with it by itself.
    case CMD_NONE: return 0;
    // Ends the RHPslw call in GeneralHelp, which then takes the window down in its usual order.
    // Nothing may be released here, because the window is still running while its hook is called.
    case CMD_CLOSE: return SLWHOOK_END;
    // The drawing is complete when RHPredraw returns, so the key is reported as used up and the
    // list window does not act on it a second time.
    case CMD_REDRAW: RHPredraw(hRHP); return SLWHOOK_TAKEN;
    // Whatever command is left is tried as a movement. When MoveWindow gives 0 the key goes back
    // to the list window as if it had no binding. A command added to the help's table that is not
    // a movement needs a case of its own above, or it ends up here.
    default: return MoveWindow(hRHP, pslw, iCommand) ? SLWHOOK_TAKEN : 0;
    }
}

// Runs the help as a nested window and returns only when the user has left it. The list of lines
// is put together anew at each call, so it shows the bindings held in pctx at that moment. The SLW
// and the vector are locals that the window points into, which works because the window is ended
// before the function returns. The steps at the end undo those at the start in reverse: list
// registration, window, dialog.
void GeneralHelp(VWRCTX *pctx) {
    HRHP hRHP = pctx->hRHP;
    // References into the layout held by pctx, not copies. What is written through them changes
    // the layout itself, and DialogOpen, the list window and DialogClose all work on the same
    // fields.
    VWRPHELP &help = pctx->layout.help;
    FCB &fHLPLIST = help.fHLPLIST;
    // Must be matched by the DialogClose at the end. There is no return statement between the two;
    // one added there would have to close the dialog first, along with whatever else has been set
    // up by then.
    DialogOpen(pctx, &help.pcb, &help.fHLPBRDR, &help.fkaHelp);
    // Starting from all zeros puts the current line and the left column at 0, so the help opens at
    // its top left corner each time and not where it was left before. Fields not assigned below
    // keep the value 0.
    SLW slwHelp = {};
    // Fetched at each opening rather than once at the start, so a text colour changed in the
    // meantime is used the next time the help is shown. It has to be in the field before the
    // window is initialised with it.
    fHLPLIST.bColor = GetColor(pctx, CLR_TEXT);
    slwHelp.pfcbList = &fHLPLIST;
    // The user's bindings in force follow the built-in text, when a bindings file gave any.
    static const char szUserHeading[] = "  Keys of the bindings file (screen, key, command):";
    // Copies the pointers, not the characters. The constant table stays as it is, and the copy can
    // grow by the user's lines without a trace of them at the next call.
    std::vector<const char *> apszLines(apszHelpLines, apszHelpLines + HELP_LINES);
    // Without user lines nothing is added, not even the heading, and the list has exactly
    // HELP_LINES entries. With three of them it has 376 + 1 + 3 + 1 = 381: the heading before them
    // and a blank line after them.
    if (!pctx->keys.helpLines.empty()) {
        apszLines.push_back(szUserHeading);
        // The entries point into the strings owned by pctx->keys.helpLines, so that vector and its
        // strings must not change while the help is open. The loop variable has to stay a
        // reference: with a copy, each pointer would refer to a string destroyed at the end of its
        // turn.
        for (const std::string &str : pctx->keys.helpLines) apszLines.push_back(str.c_str());
        // Ends the list with a blank line, as the built-in text does. The two blank lines that
        // close the built-in text already set the heading apart from it.
        apszLines.push_back("");
    }
    // The window counts its lines in 16 bits with a sign, so the total must not pass 32767. Taking
    // off the 376 built-in lines, the heading and the closing blank line, that leaves room for
    // 32389 lines of bindings.
    const int16_t cLines = (int16_t)apszLines.size();
    // Taken only after the last push_back: an append can move the vector's storage and would leave
    // this pointer aimed at the old place. Lines added later in the function would need it set
    // again, together with the count.
    slwHelp.ppszLines = apszLines.data();
    // The count of the combined list, not HELP_LINES, which would cut off the bindings at the end.
    slwHelp.cLines = cLines;
    // The help's own keys (q, Space, b, j, k, g, G) come first; the list window does the rest.
    slwHelp.lMode = SLWMODE_SHOWFIELD | SLWMODE_UNSHOW | SLWMODE_HOOKFIRST;
    // Called by the list window from inside RHPslw. It gets by with the two arguments it is given
    // and keeps no state between keys.
    slwHelp.pfnHook = HelpHook;
    // The width is measured and not taken from the limit of 70 that the built-in lines keep, since
    // the user's lines are under no such limit here. strlen counts bytes, and one byte is taken as
    // one column.
    size_t cchLongest = 0;
    for (const char *psz : apszLines)
        if (strlen(psz) > cchLongest) cchLongest = strlen(psz);
    // A scroll bar is asked for only when there is something to scroll to. In a field 20 rows high
    // the 376 lines need one; a list of exactly as many lines as the field has rows does not. Both
    // scroll flags have to be in lMode before RHPslwinit gets the structure.
    if (cLines > fHLPLIST.h) slwHelp.lMode |= SLWMODE_VSCROLL;
    // The same test sideways: with a field 70 columns wide a longest line of 70 needs no bar, and
    // one of 71 does. The cast keeps the comparison unsigned on both sides and relies on the width
    // not being negative.
    if (cchLongest > (size_t)fHLPLIST.sl) slwHelp.lMode |= SLWMODE_HSCROLL;
    slwHelp.bCursorAttr = bHelpCursorAttr;
    slwHelp.usScrollAttr = usHelpScrollAttr;
    // clang-format off
    CHECK_MSG(RHPslwinit(hRHP, &slwHelp) == 0, "! RHPslwinit(hRHP,&slwHelp)");
    // clang-format on
    DialogSetList(pctx, &slwHelp);
    // The whole life of the window passes in this call, so CHECK has to evaluate its argument in
    // every build. Only a negative result counts as an error; which way the user closed the help
    // makes no difference. HelpHook never answers SLWHOOK_COMMAND, so pnextWindow need not be set
    // up as RunScreenWindow does.
    CHECK(RHPslw(hRHP, &slwHelp) >= 0);
    // slwHelp is a local, so its registration has to be withdrawn before the function returns.
    // Doing it ahead of RHPslwterm also means that the dialog code is not left with a window that
    // has already been terminated.
    DialogSetList(pctx, nullptr);
    // The counterpart of RHPslwinit, called while slwHelp and the lines it points to still exist.
    RHPslwterm(hRHP, &slwHelp);
    // Takes the same two objects as DialogOpen but in the other order, the fkaHelp member first
    // and the border second, and without the pcb.
    DialogClose(pctx, &help.fkaHelp, &help.fHLPBRDR);
}

// The hit is left unnamed because the help does not depend on where it was asked for. It must not
// be read without a test: ScreenHook passes null when the command was chosen from the menu bar and
// a VWRHIT when it came from a key or the mouse.
VWRNEXT CommandHelp(VWRCTX *pctx, const VWRHIT *) {
    // When ScreenHook runs this command, the contents or text window is still inside its own
    // RHPslw call, waiting for the hook's answer. The help works on a separate SLW, so the
    // position of the window beneath is not touched.
    GeneralHelp(pctx);
    // The same answer that ScreenHook uses for a menu bar left without a choice. The dialog is
    // closed by now, so the calling loop has no further step to carry out.
    return NextDone();
}
