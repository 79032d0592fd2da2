// The common frame of every dialog, the wait for a closing key, the error beep and the sound
// setting.
#pragma once

#include <cstdint>

#include "toolkit.h"

struct SLW;

int16_t DialogOpen(HRHP prhps, PCB *ppcb, FCB *pfcbBody, FKA *pfka);
void DialogClose(HRHP prhps, FKA *pfka, FCB *pfcbUnshow);
int16_t GetDialogCount();          // dialogs open at present
uint16_t WaitCloseKey();           // Enter, Esc, F3, keypad Enter or the right button
void ErrorBeep();
void SetSoundOn(int16_t f);
int16_t GetSoundOn();

// Runs the selection list of a list dialog (Keywords, Open Digest) in its list area: the area
// in the Text colour, the cursor bar in the Contents Cursor colour, scroll bars where the lines
// need them. The record is cleared and set up here and released again; returns the list
// window's result (line + 1, or 0).
int16_t RunDialogList(SLW *pslw, FCB *pfcbList, const char *const *ppszLines, int16_t cLines,
                      size_t cchWidest);
