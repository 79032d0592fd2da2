// The table of commands and the two commands of the File menu that join features.
#include "vwrcommands.h"

#include <cstring>

#include "VWRABOUT.h"
#include "VWRCOLOR.h"
#include "VWRHELP.h"
#include "VWRLINK.h"
#include "VWRMENU.h"
#include "VWRPRINT.h"
#include "VWRSRCH.h"
#include "check.h"
#include "vwrapropos.h"
#include "pathsize.h"
#include "vwrgoto.h"
#include "vwridx.h"
#include "vwropen.h"
#include "vwrshelf.h"
#include "vwrtextcmd.h"
#include "vwrtree.h"

// File > Open: the marks of the last search go whatever the dialog gives; the contents are
// rebuilt either way, so that no heading stays drawn as found once its mark is gone. The
// result list of a search across a directory goes with them, and so does the keyword `,` would
// go on from.
static VWRNEXT CommandOpen(VWRCTX *pctx, const VWRHIT *) {
    // Runs while pctx->phdinf is still the digest the search marked; the open further down can put
    // another one in its place.
    ClearSearch(pctx, pctx->phdinf);
    ShelfClear(pctx);
    // -1 is the value for no entry opened from Keywords yet. The filter text in szIndexFilter
    // stays as it was, so this index alone says that there is nothing to go on from.
    pctx->liIndexPlace = -1;
    char szFileName[CB_PATH];
    // The buffer starts uninitialised, so the order of the two tests matters: szFileName is read
    // only once the dialog has returned 0. An empty name then counts as no choice, and the loaded
    // digest stays.
    if (OpenDigestDialog(pctx, szFileName, sizeof szFileName) == 0 && szFileName[0])
        OpenDigestFile(pctx, szFileName);
    return NextRebuild();
}

// File > Directory: another directory ends the result list of a search across one.
static VWRNEXT CommandDirectory(VWRCTX *pctx, const VWRHIT *) {
    // Any result but 0 keeps the list. The search marks and the keyword place stay in either case,
    // since they belong to the loaded digest, which this command does not replace.
    if (DirectoryCommand(pctx) == 0) ShelfClear(pctx);
    return NextDone();
}

// In the order of the CMD_ values.
static const VWRCOMMAND acmd[] = {
    {CMD_EXIT, "exit", "End the program", CommandExit},
    {CMD_HELP, "help", "Show the General Help", CommandHelp},
    {CMD_ABOUT, "about", "Show the About box", CommandAbout},
    {CMD_COLORS, "colors", "Choose the colours of the screen", CommandColors},
    {CMD_SOUND, "sound", "Switch the error beep off or on", CommandSound},
    {CMD_PRINT, "print", "Print the contents or the text shown", CommandPrint},
    {CMD_REDRAW, "redraw", "Draw the whole screen again", CommandRedraw},
    {CMD_LINEDOWN, "line-down", "Move a line down", CommandLineDown},
    {CMD_LINEUP, "line-up", "Move a line up", CommandLineUp},
    {CMD_PAGEDOWN, "page-down", "Move a page down", CommandPageDown},
    {CMD_PAGEUP, "page-up", "Move a page up", CommandPageUp},
    {CMD_FIRSTLINE, "first-line", "Go to the first line", CommandFirstLine},
    {CMD_LASTLINE, "last-line", "Go to the last line", CommandLastLine},
    {CMD_CLOSE, "close", "Close the help", CommandClose},
    {CMD_ACCEPT, "accept", "Take what the fields of a dialog hold", CommandAccept},
    {CMD_OPEN, "open", "Open a digest", CommandOpen},
    {CMD_DIRECTORY, "directory", "Set the file directory", CommandDirectory},
    {CMD_KEYWORDS, "keywords", "Choose a keyword of the digest", CommandKeywords},
    {CMD_SEARCH, "search", "Search the digest for a text", CommandSearch},
    {CMD_SEARCHALL, "search-all", "Search all digests of a directory", CommandSearchAll},
    {CMD_CLEARSEARCH, "clear-search", "Clear the marks of the search", CommandClearSearch},
    {CMD_EXPANDALL, "expand-all", "Expand every heading", CommandExpandAll},
    {CMD_EXPANDSECTION, "expand-section", "Expand the section of the cursor", CommandExpandSection},
    {CMD_COLLAPSEALL, "collapse-all", "Collapse every heading", CommandCollapseAll},
    {CMD_COLLAPSESECTION, "collapse-section", "Collapse the section of the cursor",
     CommandCollapseSection},
    {CMD_OPENHEADING, "open-heading", "Open the heading of the cursor line", CommandOpenHeading},
    {CMD_TOGGLEHEADING, "toggle-heading", "Collapse or expand the heading clicked",
     CommandToggleHeading},
    {CMD_CONTENTS, "contents", "Back to the contents", CommandContents},
    {CMD_NEXTHEADING, "next-heading", "The next heading at the same level", CommandNextHeading},
    {CMD_PREVHEADING, "prev-heading", "The previous heading at the same level", CommandPrevHeading},
    {CMD_NEXTFOUND, "next-found", "The next text found", CommandNextFound},
    {CMD_RETRACE, "retrace", "Back along the last link followed", CommandRetrace},
    {CMD_FORWARD, "forward", "Forward again to the text retraced", CommandForward},
    {CMD_FOLLOWLINK, "follow-link", "Follow the link selected or clicked", CommandFollowLink},
    {CMD_NEXTLINK, "next-link", "Select the next link", CommandNextLink},
    {CMD_PREVLINK, "prev-link", "Select the previous link", CommandPrevLink},
    {CMD_NEXTTEXT, "next-text", "The next heading with a text", CommandNextText},
    {CMD_PREVTEXT, "prev-text", "The previous heading with a text", CommandPrevText},
    {CMD_READON, "read-on", "A page further, then the next heading with a text", CommandReadOn},
    {CMD_GOTOHEADING, "goto-heading", "Go to a heading by name", CommandGoToHeading},
    {CMD_NEXTINDEX, "next-index", "The next keyword that matched the last filter",
     CommandNextIndex},
    {CMD_UP, "up", "The text of the heading above", CommandUp},
    {CMD_NEXTHIT, "next-hit", "The next hit of the search", CommandNextHit},
    {CMD_PREVHIT, "prev-hit", "The previous hit of the search", CommandPrevHit},
    {CMD_APROPOS, "apropos", "Manual pages and info index entries that hold a word",
     CommandApropos},
};
// Compares the counts only: a CMD_ value added without its row stops the build, but two rows
// swapped still compile and are caught by the CHECK in CommandRow.
static_assert(sizeof acmd / sizeof acmd[0] == CMD_COUNT - CMD_EXIT);

// Finds the row by subtraction, not by a search, which is why the table must follow the CMD_
// values without a gap. The pointer leads into the static table: it stays valid for the whole
// program and is not to be freed.
const VWRCOMMAND *CommandRow(int16_t iCommand) {
    // Must come before the indexing. CMD_COUNT is one past the last command, so it is refused too.
    if (iCommand < CMD_EXIT || iCommand >= CMD_COUNT) return nullptr;
    // For CMD_ABOUT, two after CMD_EXIT, this gives acmd[2], the "about" row.
    const VWRCOMMAND *prow = &acmd[iCommand - CMD_EXIT];
    // Holds the row against the number asked for, so that a table out of order does not quietly
    // run another command's handler.
    CHECK(prow->iCommand == iCommand);
    return prow;
}

// Gives out the table itself, not a copy; the caller may walk it from 0 to *pcRows - 1.
const VWRCOMMAND *CommandRows(int16_t *pcRows) {
    CHECK(pcRows);
    *pcRows = (int16_t)(sizeof acmd / sizeof acmd[0]);
    return acmd;
}

// Compares each name in turn, exactly and with letter case: "page-up" is found, "Page-Up" is not.
// The first match wins, so a name used twice would hide the later row.
int16_t CommandNamed(const char *pszName) {
    if (!pszName) return CMD_NONE;
    for (const VWRCOMMAND &row : acmd)
        if (strcmp(row.pszName, pszName) == 0) return row.iCommand;
    return CMD_NONE;
}

// Looks the row up through CommandRow, so a number outside the table ends here and no handler is
// called.
VWRNEXT RunCommand(VWRCTX *pctx, int16_t iCommand, const VWRHIT *phit) {
    CHECK(pctx);
    const VWRCOMMAND *prow = CommandRow(iCommand);
    if (!prow) return NextDeclined();
    // Stands in for a null phit, so that handlers can read the event without testing the pointer.
    // It lives only until this call returns, so a handler must not keep its address.
    const VWRHIT hitNone;
    return prow->pfnRun(pctx, phit ? phit : &hitNone);
}
