#include "VWRCOLOR.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "VWRDLG.h"
#include "check.h"
#include "vwrerror.h"

const char VWR_INI_FILENAME[] = "tarvo.ini";
const uint16_t IniFileVersion = 3;

void SetColor(VWRCTX *pctx, int16_t i, int32_t lValue) {
    CHECK(i >= 0 && i < NUMCOLORS);
    pctx->abColors[i] = (uint8_t)(lValue & 0xFF);
}

void ResetColors(VWRCTX *pctx) { memcpy(pctx->abColors, abBuiltInColors, sizeof pctx->abColors); }

void ReadPreferences(VWRCTX *pctx) {
    FILE *pf = fopen(VWR_INI_FILENAME, "rb");
    if (!pf) return;
    uint8_t abVersion[2];
    // A file too short to hold the version word is treated like one of another version.
    if (fread(abVersion, 1, 2, pf) == 2 && (abVersion[0] | abVersion[1] << 8) == IniFileVersion) {
        uint8_t abRead[NUMCOLORS];
        size_t cb = fread(abRead, 1, NUMCOLORS, pf);
        memcpy(pctx->abColors, abRead, cb);
    }
    CHECK(fclose(pf) == 0);
}

static void ReportWriteFailure(VWRCTX *pctx, int iErr) {
    char szMsg[200];
    snprintf(szMsg, sizeof szMsg, "Tarvo can not write the preferences file %s: %s.",
             VWR_INI_FILENAME, strerror(iErr));
    ShowError(pctx, szMsg);
}

int16_t WritePreferences(VWRCTX *pctx) {
    FILE *pf = fopen(VWR_INI_FILENAME, "wb");
    if (!pf) {
        ReportWriteFailure(pctx, errno);
        return 1;
    }
    uint8_t ab[2 + NUMCOLORS];
    ab[0] = (uint8_t)(IniFileVersion & 0xFF);
    ab[1] = (uint8_t)(IniFileVersion >> 8);
    memcpy(ab + 2, pctx->abColors, NUMCOLORS);
    bool fWritten = fwrite(ab, 1, sizeof ab, pf) == sizeof ab;
    int iErr = fWritten ? 0 : errno;
    // A full disk often shows only when the buffered bytes are flushed by the close.
    if (fclose(pf) != 0 && fWritten) {
        fWritten = false;
        iErr = errno;
    }
    if (!fWritten) {
        ReportWriteFailure(pctx, iErr ? iErr : EIO);
        return 1;
    }
    return 0;
}

// The chart: one sample per colour number, 12 to a column, filled column by column from the
// top-left corner of the box's inside (two cells in from its left edge).
enum { CHART_SAMPLES = 212, CHART_ROWS = 12, CHART_COLUMN_WIDTH = 4, CHART_LEFT_MARGIN = 2 };

void DrawColorChart(VWRCTX *pctx) {
    HRHP hRHP = pctx->hRHP;
    const FCB &fCLRBRDR = pctx->layout.clr.fCLRBRDR;
    for (int16_t n = 0; n < CHART_SAMPLES; n++) {
        RHPsetpos(hRHP,
                  (int16_t)(fCLRBRDR.x + CHART_LEFT_MARGIN + CHART_COLUMN_WIDTH * (n / CHART_ROWS)),
                  (int16_t)(fCLRBRDR.y + n % CHART_ROWS));
        RHPsetcolor(hRHP, (uint16_t)n);
        char szSample[8];
        snprintf(szSample, sizeof szSample, "%3.3d", n);
        RHPwrite(hRHP, szSample, 3);
    }
    RHPupdate(hRHP);
}

void ColorDialog(VWRCTX *pctx) {
    VWRPCLR &clr = pctx->layout.clr;
    PCB &pVWRPCLR = clr.pcb;
    FCB *const *apfcbClrValue = clr.apfcbClrValue;
    static_assert((int)CLR_ENTRIES == (int)NUMCOLORS);
    DialogOpen(pctx, &pVWRPCLR, &clr.fCLRBRDR, &clr.fkaColor);
    // clang-format off
    for (int16_t i = 0; i < NUMCOLORS; i++)
        CHECK_MSG(RHPnfpl(apfcbClrValue[i], GetColor(pctx, i)) == PPERR_NF_OK,
                  "RHPnfpl(apfcbClrValue[i], GetColor(pctx, i)) == PPERR_NF_OK");
    CHECK_MSG(papd(&pVWRPCLR, FNOVER, LDOIN) == 0, "! papd(&pVWRPCLR,FNOVER,LDOIN)");
    // clang-format on
    DrawColorChart(pctx);
    DialogSetDraw(pctx, DrawColorChart);
    uint16_t usKey = RHPpaproc(pctx->hRHP, &pVWRPCLR, PAPROC_EDIT);
    if (usKey != RK_ESC) {
        for (int16_t i = 0; i < NUMCOLORS; i++) {
            int32_t lValue = 0;
            // clang-format off
            CHECK_MSG(RHPnfgl(apfcbClrValue[i], &lValue) == PPERR_NF_OK,
                      "RHPnfgl(apfcbClrValue[i], &lValue) == PPERR_NF_OK");
            // clang-format on
            SetColor(pctx, i, lValue);
        }
        WritePreferences(pctx);
    }
    DialogClose(pctx, &clr.fkaColor, &clr.fCLRBRDR);
}
