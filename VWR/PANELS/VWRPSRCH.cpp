/*
 * Builds the Search dialog together with two boxes that can appear over it, one while the search
 * runs and one when nothing was found. All are fields of one object, copied from a constant
 * template by MakeVWRPSRCH. Only the dialog's ten fields form the panel; the boxes are kept out of
 * its table, but the button of the second one has a button record of its own.
 */
#include "VWRPSRCH.h"

#include "vwrpanel.h"

// The text of fSCHNMCAN must be split after \x11, because a hex escape takes in every hex digit
// that follows, and C and a are hex digits. Two triangles and six letters fill its 8 columns. The
// waiting text is centred in its box: 40 - 22 = 18 leaves 9 columns on each side, so it starts at
// 20 + 9 = 29. The boxes use levels 4 to 6, above the dialog's 1 to 3.
static const VWRPSRCH tplSearch = {
    .fSCHBRDR = {.pszName = "SCHBRDR", .x = 15, .y = 5, .sl = 50, .h = 10, .level = 1,
                 .bKind = FK_BOX, .pszText = "[ Search ]"},
    .fSCHL1 = {.pszName = "SCHL1", .x = 16, .y = 6, .sl = 29, .h = 1, .level = 2,
               .bKind = FK_LABEL, .pszText = "Enter the text to search for:"},
    .fSCHL2 = {.pszName = "SCHL2", .x = 16, .y = 8, .sl = 7, .h = 1, .level = 2,
               .bKind = FK_LABEL, .pszText = "String:"},
    .fSCHSTRNG = {.pszName = "SCHSTRNG", .x = 24, .y = 8, .sl = 40, .h = 1, .level = 2,
                  .bKind = FK_TEXTIN, .cbBuf = 41},
    .fSCHL3 = {.pszName = "SCHL3", .x = 24, .y = 9, .sl = 25, .h = 1, .level = 2,
               .bKind = FK_LABEL, .pszText = "(? matches any character)"},
    .fSCHL4 = {.pszName = "SCHL4", .x = 16, .y = 11, .sl = 21, .h = 1, .level = 2,
               .bKind = FK_LABEL, .pszText = "Case sensitive (Y/N):"},
    // One character, Y or N; a typed y or n is taken as Y or N.
    .fSCHCASE = {.pszName = "SCHCASE", .x = 38, .y = 11, .sl = 1, .h = 1, .level = 2,
                 .bKind = FK_CHARIN, .cbBuf = 2, .pszAccept = "YN"},
    .fSCHOK = {.pszName = "SCHOK", .x = 16, .y = 14, .sl = 4, .h = 1, .level = 2,
               .bKind = FK_BUTTON, .pszText = "[Ok]"},
    .fSCHCNCL = {.pszName = "SCHCNCL", .x = 23, .y = 14, .sl = 8, .h = 1, .level = 2,
                 .bKind = FK_BUTTON, .pszText = "[Cancel]"},
    .fSCHZAPTK = {.pszName = "SCHZAPTK", .x = 15, .y = 14, .sl = 50, .h = 1, .level = 3,
                  .bKind = FK_BUTTONROW},
    .fSCHWAIT = {.pszName = "SCHWAIT", .x = 20, .y = 10, .sl = 40, .h = 3, .level = 4,
                 .bKind = FK_BOX, .pszText = "[ Search ]"},
    .fSCHINPRG = {.pszName = "SCHINPRG", .x = 29, .y = 11, .sl = 22, .h = 1, .level = 5,
                  .bKind = FK_LABEL, .pszText = "Search in progress ..."},
    .fSCHNOMCH = {.pszName = "SCHNOMCH", .x = 20, .y = 9, .sl = 40, .h = 4, .level = 4,
                  .bKind = FK_BOX, .pszText = "[ Search ]"},
    .fSCHNOFND = {.pszName = "SCHNOFND", .x = 33, .y = 10, .sl = 13, .h = 1, .level = 5,
                  .bKind = FK_LABEL, .pszText = "Nothing found"},
    // Cancel between a left- and a right-pointing triangle.
    .fSCHNMCAN = {.pszName = "SCHNMCAN", .x = 21, .y = 12, .sl = 8, .h = 1, .level = 5,
                  .bKind = FK_BUTTON, .pszText = "\x11" "Cancel" "\x10"},
    .fSCHNMZAP = {.pszName = "SCHNMZAP", .x = 20, .y = 12, .sl = 40, .h = 1, .level = 6,
                  .bKind = FK_BUTTONROW},
};

static FCB VWRPSRCH::*const apmSearch[] = {
    &VWRPSRCH::fSCHBRDR, &VWRPSRCH::fSCHL1,   &VWRPSRCH::fSCHL2, &VWRPSRCH::fSCHSTRNG,
    &VWRPSRCH::fSCHL3,   &VWRPSRCH::fSCHL4,   &VWRPSRCH::fSCHCASE, &VWRPSRCH::fSCHOK,
    &VWRPSRCH::fSCHCNCL, &VWRPSRCH::fSCHZAPTK};
static const FKATPL<VWRPSRCH> fkaSearch = {
    .pmRow = &VWRPSRCH::fSCHZAPTK, .apmButton = {&VWRPSRCH::fSCHOK, &VWRPSRCH::fSCHCNCL},
    .usMask = 3, .ausKey = {RK_KP_ENTER, RK_ESC}};
// Applied directly while the box shows (mask 1), then with mask 0 to take the button away.
static const FKATPL<VWRPSRCH> fkaNoMatch = {
    .pmRow = &VWRPSRCH::fSCHNMZAP, .apmButton = {&VWRPSRCH::fSCHNMCAN}, .usMask = 0,
    .ausKey = {RK_ESC}};

void MakeVWRPSRCH(VWRPSRCH *p) {
    *p = tplSearch;
    WirePanel(p, "VWRPSRCH", apmSearch, p->apfcb, &p->pcb);
    WireFka(p, fkaSearch, &p->fkaSearch);
    // The row and the button of this record are not in apmSearch, so this is the only call here
    // that deals with them.
    WireFka(p, fkaNoMatch, &p->fkaNoMatch);
}
