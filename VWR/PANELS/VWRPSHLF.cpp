/*
 * Builds the search across a directory as one object that serves three stages: the dialog that
 * takes the string, the case option and the directory, then the progress box, then the result
 * list. A single constant template describes them all. MakeVWRPSHLF copies it and wires two
 * panels, each with its own field table, pointer array, PCB and buttons; the progress box belongs
 * to neither. The wired pointers lead into the object itself, so it must not be moved or copied
 * afterwards.
 */
#include "VWRPSHLF.h"

#include "vwrpanel.h"

// The progress box covers rows 9 to 11 and columns 10 to 69. Its progress line lies on the top
// border, from column 12 to 12 + 56 - 1 = 67, which leaves two columns of the border at each end,
// and the hint lies on the bottom border. The search string holds 40 characters plus the
// terminator. Members must be set in the order of their declaration.
static const VWRPSHLF tplShelf = {
    .fSHLBRDR = {.pszName = "SHLBRDR", .x = 10, .y = 5, .sl = 60, .h = 12, .level = 1,
                 .bKind = FK_BOX, .pszText = "[ Search All Digests ]"},
    .fSHLL1 = {.pszName = "SHLL1", .x = 11, .y = 6, .sl = 47, .h = 1, .level = 2,
               .bKind = FK_LABEL, .pszText = "Enter the text to search for in every digest:"},
    .fSHLL2 = {.pszName = "SHLL2", .x = 11, .y = 8, .sl = 7, .h = 1, .level = 2,
               .bKind = FK_LABEL, .pszText = "String:"},
    .fSHLSTRNG = {.pszName = "SHLSTRNG", .x = 23, .y = 8, .sl = 40, .h = 1, .level = 2,
                  .bKind = FK_TEXTIN, .cbBuf = 41},
    .fSHLL3 = {.pszName = "SHLL3", .x = 23, .y = 9, .sl = 25, .h = 1, .level = 2,
               .bKind = FK_LABEL, .pszText = "(? matches any character)"},
    .fSHLL4 = {.pszName = "SHLL4", .x = 11, .y = 11, .sl = 21, .h = 1, .level = 2,
               .bKind = FK_LABEL, .pszText = "Case sensitive (Y/N):"},
    // One character, Y or N; a typed y or n is taken as Y or N.
    .fSHLCASE = {.pszName = "SHLCASE", .x = 33, .y = 11, .sl = 1, .h = 1, .level = 2,
                 .bKind = FK_CHARIN, .cbBuf = 2, .pszAccept = "YN"},
    .fSHLL5 = {.pszName = "SHLL5", .x = 11, .y = 13, .sl = 10, .h = 1, .level = 2,
               .bKind = FK_LABEL, .pszText = "Directory:"},
    // The entry scrolls: a path may be longer than the 46 columns shown.
    .fSHLDIR = {.pszName = "SHLDIR", .x = 23, .y = 13, .sl = 46, .h = 1, .level = 2,
                .bKind = FK_TEXTIN, .cbBuf = 260},
    .fSHLOK = {.pszName = "SHLOK", .x = 11, .y = 16, .sl = 4, .h = 1, .level = 2,
               .bKind = FK_BUTTON, .pszText = "[Ok]"},
    .fSHLCNCL = {.pszName = "SHLCNCL", .x = 18, .y = 16, .sl = 8, .h = 1, .level = 2,
                 .bKind = FK_BUTTON, .pszText = "[Cancel]"},
    .fSHLZAPTK = {.pszName = "SHLZAPTK", .x = 10, .y = 16, .sl = 60, .h = 1, .level = 3,
                  .bKind = FK_BUTTONROW},
    .fSHLWAIT = {.pszName = "SHLWAIT", .x = 10, .y = 9, .sl = 60, .h = 3, .level = 4,
                 .bKind = FK_BOX, .pszText = "[ Search All Digests ]"},
    .fSHLPROG = {.pszName = "SHLPROG", .x = 12, .y = 9, .sl = SHELF_PROGRESS_CHARS, .h = 1,
                 .level = 5, .bKind = FK_OUTPUT},
    .fSHLHINT = {.pszName = "SHLHINT", .x = 12, .y = 11, .sl = 20, .h = 1, .level = 5,
                 .bKind = FK_LABEL, .pszText = "Esc stops the search"},
    // The title of the box is set to the number of headings found.
    .fSHRBRDR = {.pszName = "SHRBRDR", .x = 2, .y = 3, .sl = 76, .h = 19, .level = 1,
                 .bKind = FK_BOX, .pszText = "[ Search All Digests ]"},
    // A press on another line of the list only moves the bar there.
    .fSHRLIST = {.pszName = "SHRLIST", .x = 2, .y = 3, .sl = 76, .h = 18, .level = 2,
                 .bKind = FK_LIST, .bFlags1 = FF1_MOVEONLY},
    .fSHROPEN = {.pszName = "SHROPEN", .x = 3, .y = 21, .sl = 6, .h = 1, .level = 2,
                 .bKind = FK_BUTTON, .pszText = "[Open]"},
    .fSHRCNCL = {.pszName = "SHRCNCL", .x = 12, .y = 21, .sl = 8, .h = 1, .level = 2,
                 .bKind = FK_BUTTON, .pszText = "[Cancel]"},
    .fSHRZAPTK = {.pszName = "SHRZAPTK", .x = 2, .y = 21, .sl = 76, .h = 1, .level = 3,
                  .bKind = FK_BUTTONROW},
};

// Twelve members for the twelve slots of apfcb. The three progress fields are left out because
// they are shown on their own.
static FCB VWRPSHLF::*const apmShelf[] = {
    &VWRPSHLF::fSHLBRDR, &VWRPSHLF::fSHLL1, &VWRPSHLF::fSHLL2,  &VWRPSHLF::fSHLSTRNG,
    &VWRPSHLF::fSHLL3,   &VWRPSHLF::fSHLL4, &VWRPSHLF::fSHLCASE, &VWRPSHLF::fSHLL5,
    &VWRPSHLF::fSHLDIR,  &VWRPSHLF::fSHLOK, &VWRPSHLF::fSHLCNCL, &VWRPSHLF::fSHLZAPTK};
static FCB VWRPSHLF::*const apmList[] = {&VWRPSHLF::fSHRBRDR, &VWRPSHLF::fSHRLIST,
                                         &VWRPSHLF::fSHROPEN, &VWRPSHLF::fSHRCNCL,
                                         &VWRPSHLF::fSHRZAPTK};
// [Ok] goes with keypad Enter here, but [Open] in fkaList goes with plain Enter, so the two
// records are not interchangeable.
static const FKATPL<VWRPSHLF> fkaShelf = {
    .pmRow = &VWRPSHLF::fSHLZAPTK, .apmButton = {&VWRPSHLF::fSHLOK, &VWRPSHLF::fSHLCNCL},
    .usMask = 3, .ausKey = {RK_KP_ENTER, RK_ESC}};
static const FKATPL<VWRPSHLF> fkaList = {
    .pmRow = &VWRPSHLF::fSHRZAPTK, .apmButton = {&VWRPSHLF::fSHROPEN, &VWRPSHLF::fSHRCNCL},
    .usMask = 3, .ausKey = {RK_ENTER, RK_ESC}};

void MakeVWRPSHLF(VWRPSHLF *p) {
    *p = tplShelf;
    WirePanel(p, "VWRPSHLF", apmShelf, p->apfcb, &p->pcb);
    // The result list gets its own name, PCB and five-slot array, so that wiring it does not
    // replace the dialog's.
    WirePanel(p, "VWRPSHLS", apmList, p->apfcbList, &p->pcbList);
    WireFka(p, fkaShelf, &p->fkaShelf);
    WireFka(p, fkaList, &p->fkaList);
}
