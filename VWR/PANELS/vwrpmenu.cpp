#include "vwrpmenu.h"

#include <cstring>

#include "check.h"
#include "vwrpanel.h"

// Each pull-down is a table of its items, one row each: the line, the field's width long, and
// the name of the command the item gives (as tarvo --commands names it). The first capital
// letter of a line is the item's letter; the key names on the right are text only.
static const MENUITEM amiFiles[] = {
    {" Open...                     ", "open"},       {" Directory...                ", "directory"},
    {" Search all digests... Alt+G ", "search-all"}, {" Print...                    ", "print"},
    {" eXit                  Alt+X ", "exit"},
};
static const MENUITEM amiFiles2[] = {
    {" Open...                     ", "open"},       {" Directory...                ", "directory"},
    {" Search all digests... Alt+G ", "search-all"}, {" Apropos...                  ", "apropos"},
    {" eXit                  Alt+X ", "exit"},
};
static const MENUITEM amiFiles3[] = {
    {" Search all digests... Alt+G ", "search-all"},
    {" Apropos...                  ", "apropos"},
    {" Print...                    ", "print"},
    {" eXit                  Alt+X ", "exit"},
};
static const MENUITEM amiLocate[] = {
    {" Keywords...          ", "keywords"},     {" Search...      Alt+S ", "search"},
    {" Clear Search   Alt+C ", "clear-search"}, {" Go to heading...   o ", "goto-heading"},
    {" Apropos...           ", "apropos"},
};
static const MENUITEM amiNavigate[] = {
    {" Next Heading       N   ", "next-heading"}, {" Previous Heading   P   ", "prev-heading"},
    {" next Found Text    F   ", "next-found"},   {" Table of Contents  T   ", "contents"},
    {" Retrace            Esc ", "retrace"},      {" forWard      Alt+Right ", "forward"},
    {" Go to heading...   o   ", "goto-heading"},
};
static const char szSoundItem[] = " Sound off ";   // the sound line as a run begins
static_assert(sizeof szSoundItem <= CB_SOUNDITEM);
// The sound line is the record's own (szSoundItem), set by Makevwrpmenu.
static const MENUITEM amiOptions[] = {
    {" Colors... ", "colors"},
    {szSoundItem, "sound"},
};
static const MENUITEM amiTree[] = {
    {" expand All        Alt+E ", "expand-all"},
    {" expand Section    +     ", "expand-section"},
    {" Collapse all      Alt+A ", "collapse-all"},
    {" cOllapse section  -     ", "collapse-section"},
};
static const MENUITEM amiHelp[] = {
    {" General...  F1 ", "help"},
    {" About...       ", "about"},
};

// The pull-down fields and their items; a field's height is its count of items.
struct PULLDEF {
    FCB vwrpmenu::*pm;
    const MENUITEM *ami;
    int16_t cItems;
};
#define PULLDEF_OF(field, items) \
    { &vwrpmenu::field, items, (int16_t)(sizeof items / sizeof items[0]) }
static const PULLDEF apulldef[MENU_PULLDOWNS] = {
    PULLDEF_OF(fFILESM, amiFiles),    PULLDEF_OF(fTREEM, amiTree),
    PULLDEF_OF(fLOCATESM, amiLocate), PULLDEF_OF(fOPTIONSM, amiOptions),
    PULLDEF_OF(fHELPM, amiHelp),      PULLDEF_OF(fNAVGATEM, amiNavigate),
    PULLDEF_OF(fFILES2M, amiFiles2),  PULLDEF_OF(fFILES3M, amiFiles3),
};

// The bar templates, 78 characters each: the items, then blanks. An underscore on each side
// marks an item; the pull-downs of the items follow in order.
static const char szBarContents[] =
    " _File_  _Locate_  _Options_  _Tree_  _Help_                                  ";
// The marker columns follow from this text: the underscore before Options is at offset 21, and the
// bar starts at x 1, which gives 22, the x of ABTPOS3. Help has offset 32 and so 33, the x of
// ABTPOS4. Renaming or moving an item shifts the ones after it, and their markers must move too.
static const char szBarText[] =
    " _File_  _Navigate_  _Options_  _Help_                                        ";
// By the same sum Options is at 9 + 1 = 10 (ABC2POS2) and Help at 20 + 1 = 21 (ABC2POS3).
static const char szBarNoFile[] =
    " _File_  _Options_  _Help_                                                    ";

static const vwrpmenu tplMenu = {
    // The bar. Its definition is replaced by a template whenever a variant is installed.
    .fTOPBAR =
        {.pszName = "TOPBAR", .x = 1, .y = 1, .sl = 78, .h = 1, .level = 1, .bKind = FK_OUTPUT},
    .fTOPBARC = {.pszName = "TOPBARC",
                 .x = 1,
                 .y = 11,
                 .sl = 78,
                 .h = 1,
                 .level = 0,
                 .bKind = FK_OUTPUT,
                 .pszText = szBarContents,
                 .cPull = 5},
    .fTOPBART = {.pszName = "TOPBART",
                 .x = 1,
                 .y = 13,
                 .sl = 78,
                 .h = 1,
                 .level = 0,
                 .bKind = FK_OUTPUT,
                 .pszText = szBarText,
                 .cPull = 4},
    .fTOPBARC2 = {.pszName = "TOPBARC2",
                  .x = 1,
                  .y = 15,
                  .sl = 78,
                  .h = 1,
                  .level = 0,
                  .bKind = FK_OUTPUT,
                  .pszText = szBarNoFile,
                  .cPull = 3},
    // The pull-downs (OPTIONSM, TREEM and HELPM take their columns from the markers); their
    // lines and heights are those of their items (apulldef), set by Makevwrpmenu.
    .fFILESM = {.pszName = "FILESM", .x = 2, .y = 3, .sl = 29, .level = 1, .bKind = FK_OUTPUT},
    .fTREEM = {.pszName = "TREEM", .x = 31, .y = 3, .sl = 25, .level = 1, .bKind = FK_OUTPUT},
    .fLOCATESM = {.pszName = "LOCATESM", .x = 10, .y = 3, .sl = 22, .level = 1, .bKind = FK_OUTPUT},
    .fOPTIONSM = {.pszName = "OPTIONSM", .x = 20, .y = 3, .sl = 11, .level = 1, .bKind = FK_OUTPUT},
    .fHELPM = {.pszName = "HELPM", .x = 39, .y = 3, .sl = 16, .level = 1, .bKind = FK_OUTPUT},
    .fNAVGATEM = {.pszName = "NAVGATEM", .x = 10, .y = 3, .sl = 24, .level = 1, .bKind = FK_OUTPUT},
    .fFILES2M = {.pszName = "FILES2M", .x = 2, .y = 3, .sl = 29, .level = 1, .bKind = FK_OUTPUT},
    .fFILES3M = {.pszName = "FILES3M", .x = 2, .y = 3, .sl = 29, .level = 1, .bKind = FK_OUTPUT},
    // Column markers: the column of each marker is where the pull-down of that bar item opens.
    .fABCPOS3 = {.pszName = "ABCPOS3", .x = 20, .y = 12, .sl = 1, .h = 1, .bKind = FK_OUTPUT},
    .fABCPOS4 = {.pszName = "ABCPOS4", .x = 31, .y = 12, .sl = 1, .h = 1, .bKind = FK_OUTPUT},
    .fABCPOS5 = {.pszName = "ABCPOS5", .x = 39, .y = 12, .sl = 1, .h = 1, .bKind = FK_OUTPUT},
    .fABTPOS3 = {.pszName = "ABTPOS3", .x = 22, .y = 14, .sl = 1, .h = 1, .bKind = FK_OUTPUT},
    .fABTPOS4 = {.pszName = "ABTPOS4", .x = 33, .y = 14, .sl = 1, .h = 1, .bKind = FK_OUTPUT},
    .fABC2POS2 = {.pszName = "ABC2POS2", .x = 10, .y = 16, .sl = 1, .h = 1, .bKind = FK_OUTPUT},
    .fABC2POS3 = {.pszName = "ABC2POS3", .x = 21, .y = 16, .sl = 1, .h = 1, .bKind = FK_OUTPUT},
};

// WirePanel deduces its N from this table and from the record's apfcb together, so a field added
// here compiles only when apfcb[19] grows with it.
static FCB vwrpmenu::*const apmMenu[] = {
    &vwrpmenu::fTOPBAR,  &vwrpmenu::fTOPBARC,  &vwrpmenu::fTOPBART,  &vwrpmenu::fTOPBARC2,
    &vwrpmenu::fFILESM,  &vwrpmenu::fTREEM,    &vwrpmenu::fLOCATESM, &vwrpmenu::fOPTIONSM,
    &vwrpmenu::fHELPM,   &vwrpmenu::fNAVGATEM, &vwrpmenu::fFILES2M,  &vwrpmenu::fFILES3M,
    &vwrpmenu::fABCPOS3, &vwrpmenu::fABCPOS4,  &vwrpmenu::fABCPOS5,  &vwrpmenu::fABTPOS3,
    &vwrpmenu::fABTPOS4, &vwrpmenu::fABC2POS2, &vwrpmenu::fABC2POS3};
// The order must be that of the items in szBarContents: File, Locate, Options, Tree, Help.
static FCB vwrpmenu::*const apmPullContents[] = {&vwrpmenu::fFILESM, &vwrpmenu::fLOCATESM,
                                                 &vwrpmenu::fOPTIONSM, &vwrpmenu::fTREEM,
                                                 &vwrpmenu::fHELPM};
// OPTIONSM and HELPM are shared by the three bars at different positions: Help is fourth here,
// fifth on the contents bar and third without a file.
static FCB vwrpmenu::*const apmPullText[] = {&vwrpmenu::fFILES3M, &vwrpmenu::fNAVGATEM,
                                             &vwrpmenu::fOPTIONSM, &vwrpmenu::fHELPM};
static FCB vwrpmenu::*const apmPullNoFile[] = {&vwrpmenu::fFILES2M, &vwrpmenu::fOPTIONSM,
                                               &vwrpmenu::fHELPM};

// N is deduced from the table and from the record's array, so a list of the wrong length does not
// compile.
template <int N>
static void WirePulldowns(vwrpmenu *p, FCB vwrpmenu::*const (&apm)[N], FCB *(&apfcb)[N],
                          FCB *pfcbBar) {
    for (int i = 0; i < N; i++) apfcb[i] = &(p->*apm[i]);
    pfcbBar->apfcbPull = apfcb;
    // Sets the count from the table's length, so in a record it agrees with the list even if the
    // template's cPull was not updated.
    pfcbBar->cPull = (int16_t)N;
}

void Makevwrpmenu(vwrpmenu *p) {
    *p = tplMenu;
    WirePanel(p, "vwrpmenu", apmMenu, p->apfcb, &p->pcb);
    WirePulldowns(p, apmPullContents, p->apfcbPullContents, &p->fTOPBARC);
    WirePulldowns(p, apmPullText, p->apfcbPullText, &p->fTOPBART);
    WirePulldowns(p, apmPullNoFile, p->apfcbPullNoFile, &p->fTOPBARC2);
    memcpy(p->szSoundItem, szSoundItem, sizeof szSoundItem);
    for (int i = 0; i < MENU_PULLDOWNS; i++) {
        const PULLDEF &def = apulldef[i];
        CHECK(def.cItems <= MENU_ITEMS_MAX);
        FCB &fcb = p->*def.pm;
        for (int16_t k = 0; k < def.cItems; k++) {
            const char *pszLine = def.ami[k].pszLine;
            p->aapszPullLines[i][k] = pszLine == szSoundItem ? p->szSoundItem : pszLine;
        }
        fcb.ppszLines = p->aapszPullLines[i];
        fcb.h = def.cItems;
        p->apull[i] = vwrpmenu::PULLITEMS{&fcb, def.ami, def.cItems};
    }
}

const MENUITEM *MenuItemsOf(const vwrpmenu *p, const FCB *pfcbPull, int16_t *pcItems) {
    *pcItems = 0;
    for (const vwrpmenu::PULLITEMS &pull : p->apull)
        if (pull.pfcb == pfcbPull) {
            *pcItems = pull.cItems;
            return pull.ami;
        }
    return nullptr;
}
