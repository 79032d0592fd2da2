// The screen at the terminal's size: the layout of the panels computed from the screen size
// (at start-up and on every change of size), and the screen drawn again from what the context
// holds: the frame, the menu bar, the title and status lines, the screen in use with its list
// window, and the dialogs open over it, bottom first. A dialog that the screen cannot hold is
// not drawn; a note says how large the terminal must be for it.
#pragma once

#include <cstdint>

#include "RHPSLW.h"
#include "vwrctx.h"

// Lays the panels out for the current screen size (FitLayout).
void LayoutScreen(VWRCTX *pctx);
// The screen has a new size: the panels are laid out for it and everything shown is drawn
// again, once: the contents cursor stays on its heading, the text keeps its first line where
// it can, a dialog keeps what has been typed into it.
void ResizeScreen(VWRCTX *pctx);
// Draws everything shown again, on a cleared screen, for the layout in force.
void RedrawScreen(VWRCTX *pctx);

// The frame, the title line and the contents area, as the screens begin.
void ShowMainPanel(VWRCTX *pctx);
// The title line's text (cut to the line), kept to be drawn again.
void ShowTitle(VWRCTX *pctx, const char *psz);
// The place of the text window pslw at the title line's right end, as a pager's prompt gives
// it: the first line shown and the share of the text above the bottom row ("line 120  42%").
// Drawn again only when it changes; the next ShowTitle takes it away.
void ShowTextPlace(VWRCTX *pctx, const SLW *pslw);
// The status line's text (a string that lives as long as the run), centred, kept to be drawn
// again.
void ShowStatus(VWRCTX *pctx, const char *psz);

// Sets a list window up again for its field's new place and size, with the scroll bars that
// its lines need there (cchWidest: the widest line); draws nothing.
void RefitListWindow(VWRCTX *pctx, SLW *pslw, int32_t cchWidest);

// Whether the screen holds the dialog of panel ppcb (may be null) and box pfcbBody (may be
// null) whole.
bool DialogFitsScreen(const VWRCTX *pctx, const PCB *ppcb, const FCB *pfcbBody);
// In place of a dialog that does not fit: one or two lines across the middle of the screen
// saying that the terminal is too small for it and how large it must be.
void ShowTooSmallNote(VWRCTX *pctx, const PCB *ppcb, const FCB *pfcbBody);
