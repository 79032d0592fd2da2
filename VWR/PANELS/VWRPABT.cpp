/*
 * Defines the About box as ready-made global objects: a frame, twelve lines of text and a Cancel
 * button that sends Esc, reached through one PCB and one FKA.
 */
#include "VWRPABT.h"

FCB fABTBODY = {.pszName = "ABTBODY", .x = 17, .y = 5, .sl = 46, .h = 15, .level = 1,
                .bKind = FK_BOX};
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
// The array has no end marker and fABTTEXT gives it 12 rows, so .h there must change together with
// this count when a line is added or removed.
static_assert(sizeof apszAboutText / sizeof apszAboutText[0] == 12);
FCB fABTTEXT = {.pszName = "ABTTEXT", .x = 18, .y = 6, .sl = 42, .h = 12, .level = 2,
                .bKind = FK_LABEL, .pszText = apszAboutText[0], .ppszLines = apszAboutText};
FCB fABCANCEL = {.pszName = "ABCANCEL", .x = 18, .y = 19, .sl = 8, .h = 1, .level = 2,
                 .bKind = FK_BUTTON, .pszText = "[Cancel]"};
// Row 19 is the last row of the frame (5 + 15 - 1), so the button lies on the bottom border.
FCB fABTOKZAP = {.pszName = "ABTOKZAP", .x = 17, .y = 19, .sl = 46, .h = 1, .level = 3,
                 .bKind = FK_BUTTONROW};

static FCB *const apfcbAbout[] = {&fABTBODY, &fABTTEXT, &fABCANCEL, &fABTOKZAP};
PCB pVWRPABT = {"VWRPABT", apfcbAbout, (int16_t)(sizeof apfcbAbout / sizeof apfcbAbout[0])};

FKA fkaAbout = {.pfcbRow = &fABTOKZAP, .apfcbButton = {&fABCANCEL}, .usMask = 1, .fActive = 0,
                .ausKey = {RK_ESC}};
