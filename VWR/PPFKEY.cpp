#include "PPFKEY.h"

#include "check.h"

int16_t PushFka(VWRCTX *pctx, FKA *pfka) {
    CHECK(pctx);
    HRHP hRHP = pctx->hRHP;
    FKA **apfka = pctx->apfka;
    int16_t &iFka = pctx->iFka;
    CHECK(pfka);
    CHECK(iFka + 1 < MAX_FKAS);
    apfka[++iFka] = pfka;
    // clang-format off
    CHECK_MSG(RHPfkaapply(hRHP, pfka) == 0, "! RHPfkaapply(hRHP, pfka)");
    // clang-format on
    return 0;
}

int16_t PopFka(VWRCTX *pctx, FKA *pfka) {
    CHECK(pctx);
    HRHP hRHP = pctx->hRHP;
    FKA **apfka = pctx->apfka;
    int16_t &iFka = pctx->iFka;
    CHECK(pfka);
    CHECK(iFka >= 0);
    // Applying the assignment with an empty mask removes its click handling and draws the
    // row without buttons; the mask itself is kept for the next time it is shown.
    uint16_t usMask = pfka->usMask;
    pfka->usMask = 0;
    // clang-format off
    CHECK_MSG(RHPfkaapply(hRHP, pfka) == 0, "! RHPfkaapply(hRHP, pfka)");
    // clang-format on
    pfka->usMask = usMask;
    apfka[iFka--] = nullptr;
    // clang-format off
    if (iFka >= 0) CHECK_MSG(RHPfkaapply(hRHP, apfka[iFka]) == 0, "! RHPfkaapply(hRHP, apfka[iFka])");
    // clang-format on
    return 0;
}
