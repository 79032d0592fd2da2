// The key hook through which every key read for the viewer passes first, and the place of
// the mouse in a list window. Its state is VWRCTX::iActiveSlw, fMenuActive, liDialogHeading
// and fListDialog.
#pragma once

#include <cstdint>

#include "toolkit.h"
#include "vwrctx.h"

int16_t KeyHook(HRHP hRHP, uint16_t *pusKey);

// Makes ACTIVESLW_CONTENTS or ACTIVESLW_TEXT the window that reads keys.
void SetActiveSlw(VWRCTX *pctx, int16_t Slw);

struct SLW;
// Where the mouse is in a list field: row and column relative to the field, whether that is
// inside its text area (scroll bars excluded), and the line shown there (-1 none).
struct ListPosition {
    int16_t iRow, iColumn, iLine;
    bool fInside;
};
int16_t ListPositionAt(HRHP hRHP, const FCB *pfcb, const SLW *pslw, ListPosition *ppos);
