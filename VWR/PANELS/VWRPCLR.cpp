/*
 * Builds the Colors dialog, whose 17 entries each have a label and a three-column number field.
 * Two macros write the template's repeated fields, and tables of member pointers then name those
 * fields by entry number and in panel order. MakeVWRPCLR copies the template, fills the per-entry
 * pointer arrays from the first two tables and wires the panel from the third. An entry's number
 * has to mean the same colour in the template and in all these tables.
 */
#include "VWRPCLR.h"

#include "vwrpanel.h"

// Builds member name and field name from the same number: n = 1 gives fCLRL1 and "CLRL1". The text
// has to be a string literal, because sizeof then counts its characters and the terminator:
// "Title:" is 7 - 1 = 6 columns. A pointer would yield the size of the pointer instead.
#define CLR_LABEL(n, col, row, text)    \
    .fCLRL##n = {.pszName = "CLRL" #n,  \
                 .x = col,              \
                 .y = row,              \
                 .sl = sizeof text - 1, \
                 .h = 1,                \
                 .level = 2,            \
                 .bKind = FK_LABEL,     \
                 .pszText = text}
// The buffer is one byte larger than the three columns shown, which leaves room for a terminator
// after three digits.
#define CLR_VALUE(n, col, row)         \
    .fCLRV##n = {.pszName = "CLRV" #n, \
                 .x = col,             \
                 .y = row,             \
                 .sl = 3,              \
                 .h = 1,               \
                 .level = 2,           \
                 .bKind = FK_NUMIN,    \
                 .cbBuf = 4}

// The entries stand in three columns of 6, 6 and 5 rows, starting at row 15; no field covers rows
// 2 to 14 of the box. Labels start at columns 4, 26 and 49, values at 20, 43 and 66. The tightest
// fit is "Contents Cursor:", whose 16 characters from column 26 end at 41, one blank before its
// value at 43. Designators have to keep the order in which VWRPCLR declares its members.
static const VWRPCLR tplColor = {
    .fCLRBRDR =
        {.pszName = "CLRBRDR", .x = 2, .y = 2, .sl = 76, .h = 21, .level = 1, .bKind = FK_BOX},
    CLR_LABEL(1, 4, 15, "Borders:"),
    CLR_LABEL(2, 4, 16, "Title:"),
    CLR_LABEL(3, 4, 17, "Status:"),
    CLR_LABEL(4, 4, 18, "Menu text:"),
    CLR_LABEL(5, 4, 19, "Menu cursor:"),
    CLR_LABEL(6, 4, 20, "Menu mnemonic:"),
    CLR_LABEL(7, 26, 15, "Contents:"),
    CLR_LABEL(8, 26, 16, "Contents Cursor:"),
    CLR_LABEL(9, 26, 17, "Text:"),
    CLR_LABEL(10, 26, 18, "Hypertext links:"),
    CLR_LABEL(11, 26, 19, "Selected link:"),
    CLR_LABEL(12, 26, 20, "Dialog boxes:"),
    CLR_LABEL(13, 49, 15, "Prompts:"),
    CLR_LABEL(14, 49, 16, "Input fields:"),
    CLR_LABEL(15, 49, 17, "Found contents:"),
    CLR_LABEL(16, 49, 18, "Found text:"),
    CLR_LABEL(17, 49, 19, "Pushbuttons:"),
    CLR_VALUE(1, 20, 15),
    CLR_VALUE(2, 20, 16),
    CLR_VALUE(3, 20, 17),
    CLR_VALUE(4, 20, 18),
    CLR_VALUE(5, 20, 19),
    CLR_VALUE(6, 20, 20),
    CLR_VALUE(7, 43, 15),
    CLR_VALUE(8, 43, 16),
    CLR_VALUE(9, 43, 17),
    CLR_VALUE(10, 43, 18),
    CLR_VALUE(11, 43, 19),
    CLR_VALUE(12, 43, 20),
    CLR_VALUE(13, 66, 15),
    CLR_VALUE(14, 66, 16),
    CLR_VALUE(15, 66, 17),
    CLR_VALUE(16, 66, 18),
    CLR_VALUE(17, 66, 19),
    .fCLRNOTE = {.pszName = "CLRNOTE",
                 .x = 4,
                 .y = 21,
                 .sl = 68,
                 .h = 1,
                 .level = 2,
                 .bKind = FK_LABEL,
                 .pszText = "Note: Color changes will take effect when you next start the program"},
    .fCLROK = {.pszName = "CLROK",
               .x = 4,
               .y = 22,
               .sl = 4,
               .h = 1,
               .level = 2,
               .bKind = FK_BUTTON,
               .pszText = "[Ok]"},
    .fCLRCNCL = {.pszName = "CLRCNCL",
                 .x = 11,
                 .y = 22,
                 .sl = 8,
                 .h = 1,
                 .level = 2,
                 .bKind = FK_BUTTON,
                 .pszText = "[Cancel]"},
    .fCLRZAPTK = {.pszName = "CLRZAPTK",
                  .x = 3,
                  .y = 22,
                  .sl = 74,
                  .h = 1,
                  .level = 3,
                  .bKind = FK_BUTTONROW},
};

// Pastes the short name onto the common prefix, so V3 becomes &VWRPCLR::fCLRV3.
#define CLR_ENTRY(k) &VWRPCLR::fCLR##k
// Entry i is the field numbered i + 1. The fixed bound rejects an eighteenth initializer, but a
// missing one would still compile and leave a null member pointer for MakeVWRPCLR to follow.
static FCB VWRPCLR::*const apmValue[CLR_ENTRIES] = {
    CLR_ENTRY(V1),  CLR_ENTRY(V2),  CLR_ENTRY(V3),  CLR_ENTRY(V4),  CLR_ENTRY(V5),  CLR_ENTRY(V6),
    CLR_ENTRY(V7),  CLR_ENTRY(V8),  CLR_ENTRY(V9),  CLR_ENTRY(V10), CLR_ENTRY(V11), CLR_ENTRY(V12),
    CLR_ENTRY(V13), CLR_ENTRY(V14), CLR_ENTRY(V15), CLR_ENTRY(V16), CLR_ENTRY(V17)};
// Has to run parallel to apmValue, so that one index finds both the label and the value of a
// colour.
static FCB VWRPCLR::*const apmLabel[CLR_ENTRIES] = {
    CLR_ENTRY(L1),  CLR_ENTRY(L2),  CLR_ENTRY(L3),  CLR_ENTRY(L4),  CLR_ENTRY(L5),  CLR_ENTRY(L6),
    CLR_ENTRY(L7),  CLR_ENTRY(L8),  CLR_ENTRY(L9),  CLR_ENTRY(L10), CLR_ENTRY(L11), CLR_ENTRY(L12),
    CLR_ENTRY(L13), CLR_ENTRY(L14), CLR_ENTRY(L15), CLR_ENTRY(L16), CLR_ENTRY(L17)};

// The input fields in the order in which the field processing visits them: down each column.
static FCB VWRPCLR::*const apmColor[] = {
    CLR_ENTRY(BRDR), CLR_ENTRY(L1),  CLR_ENTRY(L2),   CLR_ENTRY(L3),   CLR_ENTRY(L4),
    CLR_ENTRY(L5),   CLR_ENTRY(L6),  CLR_ENTRY(L7),   CLR_ENTRY(L8),   CLR_ENTRY(L9),
    CLR_ENTRY(L10),  CLR_ENTRY(L11), CLR_ENTRY(L12),  CLR_ENTRY(L13),  CLR_ENTRY(L14),
    CLR_ENTRY(L15),  CLR_ENTRY(L16), CLR_ENTRY(L17),  CLR_ENTRY(V1),   CLR_ENTRY(V2),
    CLR_ENTRY(V3),   CLR_ENTRY(V4),  CLR_ENTRY(V5),   CLR_ENTRY(V6),   CLR_ENTRY(V7),
    CLR_ENTRY(V8),   CLR_ENTRY(V9),  CLR_ENTRY(V10),  CLR_ENTRY(V11),  CLR_ENTRY(V12),
    CLR_ENTRY(V13),  CLR_ENTRY(V14), CLR_ENTRY(V15),  CLR_ENTRY(V16),  CLR_ENTRY(V17),
    CLR_ENTRY(NOTE), CLR_ENTRY(OK),  CLR_ENTRY(CNCL), CLR_ENTRY(ZAPTK)};
// Both sides are 39: the border, 17 labels, 17 values, and the note, two buttons and button row. A
// field added to the dialog also changes the 39 that vwrlayout.cpp checks and passes to
// PlaceDialog.
static_assert(sizeof apmColor / sizeof apmColor[0] == sizeof VWRPCLR::apfcb / sizeof(FCB *));

// Buttons and keys pair up by position, and mask 3 has the bits of both. [Ok] uses RK_KP_ENTER
// here, not the RK_ENTER of the directory dialog.
static const FKATPL<VWRPCLR> fkaColor = {.pmRow = &VWRPCLR::fCLRZAPTK,
                                         .apmButton = {&VWRPCLR::fCLROK, &VWRPCLR::fCLRCNCL},
                                         .usMask = 3,
                                         .ausKey = {RK_KP_ENTER, RK_ESC}};

void MakeVWRPCLR(VWRPCLR *p) {
    *p = tplColor;
    // The copy has just reset both pointer arrays to null, so they are filled only now.
    for (int i = 0; i < CLR_ENTRIES; i++) {
        // These addresses lie inside *p. A record copied elsewhere afterwards would still point at
        // the fields of the old one.
        p->apfcbClrValue[i] = &(p->*apmValue[i]);
        p->apfcbClrLabel[i] = &(p->*apmLabel[i]);
    }
    WirePanel(p, "VWRPCLR", apmColor, p->apfcb, &p->pcb);
    WireFka(p, fkaColor, &p->fkaColor);
}
