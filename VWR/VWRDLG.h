// The common frame of every dialog, the wait for a closing key, the error beep and the sound
// setting.
#pragma once

#include <cstdint>

#include "toolkit.h"

int16_t DialogOpen(HRHP prhps, PCB *ppcb, FCB *pfcbBody, FKA *pfka);
void DialogClose(HRHP prhps, FKA *pfka, FCB *pfcbUnshow);
int16_t GetDialogCount();          // dialogs open at present
uint16_t WaitCloseKey();           // Enter, Esc, F3, keypad Enter or the right button
void ErrorBeep();
void SetSoundOn(int16_t f);
int16_t GetSoundOn();
