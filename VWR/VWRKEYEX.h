// The key hook through which every key read for the viewer passes first, the active list
// window, and the heading chosen inside a dialog.
#pragma once

#include <cstdint>

#include "toolkit.h"

enum : int16_t { ACTIVESLW_CONTENTS = 1, ACTIVESLW_TEXT = 2 };

int16_t KeyHook(HRHP hRHP, uint16_t *pusKey);

void SetActiveSlw(int16_t iSlw);
int16_t GetActiveSlw();
void SetDialogHeading(int32_t li);
int32_t GetDialogHeading();
void SetListDialog(int16_t f);
int16_t GetListDialog();
int16_t GetMenuActive();

struct SLW;
// Where the mouse is in a list field: row and column relative to the field, whether that is
// inside its text area (scroll bars excluded), and the line shown there (-1 none).
struct ListPosition {
    int16_t iRow, iColumn, iLine;
    bool fInside;
};
int16_t ListPositionAt(HRHP hRHP, const FCB *pfcb, const SLW *pslw, ListPosition *ppos);
