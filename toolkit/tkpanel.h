// Panels and fields: run-time records, drawing, the saved screen areas and the record of the
// field under each cell.
#pragma once

#include "tkcore.h"

FieldRt *TkFieldRt(FCB *pfcb);   // the run-time record, made on first use; null: no memory
bool TkIsInputKind(uint8_t bKind);
void TkDrawField(RHPS *prhps, FCB *pfcb);   // draws a field as it stands (shown or not)
void TkPanelRelease(RHPS *prhps);           // frees every run-time record (RHPterm)
int TkShowField(RHPS *prhps, FCB *pfcb, bool fSave);
