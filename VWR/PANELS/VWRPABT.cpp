/*
 * Builds the About box from a constant template. MakeVWRPABT copies the template into the caller's
 * record and then wires the copy's field list and button row; FitLayout in vwrlayout.cpp later
 * moves the four fields as one group to suit the screen.
 */
#include "VWRPABT.h"

#include "vwrpanel.h"

static const char *const apszAboutText[] = {
    "TARVO - A Corvane Text Display Utility",
    ("Version " TARVO_VERSION),   // one line: the version is pasted into its text
    "Reads .tvd digests, format 1.0 and 0.3.",
    "",
    "A viewer for the terminal: contents,",
    "texts, links, search, keywords, print.",
    "",
    "Digests are written with tvdc, the",
    "digest compiler that comes with it.",
    "",
    "F1 shows the quick help; the guide",
    "tarvo.tvd tells the rest.",
};
// The 12 is also .h of ABTTEXT, so a new text line means changing both. Twelve lines from row 6
// end on row 17 and the button row is 19, which leaves room for one more line.
static_assert(sizeof apszAboutText / sizeof apszAboutText[0] == 12);

static const VWRPABT tplAbout = {
    .fABTBODY =
        {.pszName = "ABTBODY", .x = 17, .y = 5, .sl = 46, .h = 15, .level = 1, .bKind = FK_BOX},
    .fABTTEXT = {.pszName = "ABTTEXT",
                 .x = 18,
                 .y = 6,
                 .sl = 42,
                 .h = 12,
                 .level = 2,
                 .bKind = FK_LABEL,
                 .pszText = apszAboutText[0],
                 .ppszLines = apszAboutText},
    .fABCANCEL = {.pszName = "ABCANCEL",
                  .x = 18,
                  .y = 19,
                  .sl = 8,
                  .h = 1,
                  .level = 2,
                  .bKind = FK_BUTTON,
                  .pszText = "[Cancel]"},
    .fABTOKZAP = {.pszName = "ABTOKZAP",
                  .x = 17,
                  .y = 19,
                  .sl = 46,
                  .h = 1,
                  .level = 3,
                  .bKind = FK_BUTTONROW},
};

static FCB VWRPABT::*const apmAbout[] = {&VWRPABT::fABTBODY, &VWRPABT::fABTTEXT,
                                         &VWRPABT::fABCANCEL, &VWRPABT::fABTOKZAP};
// Bit k of usMask stands for button k, so 1 shows the single [Cancel].
static const FKATPL<VWRPABT> fkaAbout = {.pmRow = &VWRPABT::fABTOKZAP,
                                         .apmButton = {&VWRPABT::fABCANCEL},
                                         .usMask = 1,
                                         .ausKey = {RK_ESC}};

void MakeVWRPABT(VWRPABT *p) {
    *p = tplAbout;
    // Wiring has to follow the copy, because the assignment overwrites the whole record, apfcb,
    // pcb and fkaAbout included.
    WirePanel(p, "VWRPABT", apmAbout, p->apfcb, &p->pcb);
    WireFka(p, fkaAbout, &p->fkaAbout);
}
