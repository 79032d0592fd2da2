#include "PPFKEY.h"

#include "check.h"

static FKA *apfka[MAX_FKAS];
static int16_t iFka = -1;

int16_t PushFka(HRHP hRHP, FKA *pfka) {
    CHECK(pfka);
    CHECK(iFka + 1 < MAX_FKAS);
    apfka[++iFka] = pfka;
    CHECK_MSG(RHPfkaapply(hRHP, pfka) == 0, "! RHPfkaapply(hRHP, pfka)");
    return 0;
}

int16_t PopFka(HRHP hRHP, FKA *pfka) {
    CHECK(pfka);
    CHECK(iFka >= 0);
    // Applying the assignment with an empty mask removes its click handling and draws the
    // row without buttons; the mask itself is kept for the next time it is shown.
    uint16_t usMask = pfka->usMask;
    pfka->usMask = 0;
    CHECK_MSG(RHPfkaapply(hRHP, pfka) == 0, "! RHPfkaapply(hRHP, pfka)");
    pfka->usMask = usMask;
    apfka[iFka--] = nullptr;
    if (iFka >= 0) CHECK_MSG(RHPfkaapply(hRHP, apfka[iFka]) == 0, "! RHPfkaapply(hRHP, apfka[iFka])");
    return 0;
}
