// Panel templates and their run-time copies.
//
// A panel module declares a record type with one FCB member per field, the panel's field list
// (apfcb, pcb) and its function-key assignments (FKA), and defines a const template of that
// record type that holds the field definitions. Its Make function copies the template into a
// record and wires the field list and the assignments to the record's own fields, from const
// tables of member pointers (WirePanel, WireFka). Every run of the viewer works on records of
// its own, made at start-up: what the toolkit keeps in a field (its run-time part), colours
// and texts changed at run time never reach a template, so a second run in the same process
// starts from the same panels as the first.
#pragma once

#include <cstdint>

#include "toolkit.h"

// The field list of a panel record P: its fields in the order in which the toolkit visits them.
template <class P, int N>
void WirePanel(P *p, const char *pszName, FCB P::*const (&apmField)[N], FCB *(&apfcb)[N],
               PCB *ppcb) {
    for (int i = 0; i < N; i++) apfcb[i] = &(p->*apmField[i]);
    *ppcb = PCB{pszName, apfcb, (int16_t)N};
}

// A function-key assignment of a panel record P as data: the row field, the button fields
// (the first null ends them), the mask and the key each button sends.
template <class P>
struct FKATPL {
    FCB P::*pmRow;
    FCB P::*apmButton[16];
    uint16_t usMask;
    uint16_t ausKey[16];
};

template <class P>
void WireFka(P *p, const FKATPL<P> &tpl, FKA *pfka) {
    *pfka = FKA{};
    pfka->pfcbRow = &(p->*tpl.pmRow);
    for (int i = 0; i < 16 && tpl.apmButton[i]; i++) pfka->apfcbButton[i] = &(p->*tpl.apmButton[i]);
    pfka->usMask = tpl.usMask;
    for (int i = 0; i < 16; i++) pfka->ausKey[i] = tpl.ausKey[i];
}
