#include "VWRCOLOR.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "PPSTRING.h"
#include "VWR.h"
#include "VWRDLG.h"
#include "VWRPCLR.h"
#include "check.h"
#include "vwrerror.h"

const char VWR_INI_FILENAME[] = "tarvo.ini";
const uint16_t IniFileVersion = 3;

static const uint8_t abBuiltInColors[NUMCOLORS] = {1,   1,   1,   199, 5,   209, 199, 5,  199,
                                                   209, 5,   199, 199, 199, 123, 123, 62};
static uint8_t abDefaultColors[NUMCOLORS] = {1,   1,   1,   199, 5,   209, 199, 5,  199,
                                             209, 5,   199, 199, 199, 123, 123, 62};

uint8_t GetColor(int16_t i) { return abDefaultColors[i]; }

void SetColor(int16_t i, int32_t lValue) {
    CHECK(i >= 0 && i < NUMCOLORS);
    abDefaultColors[i] = (uint8_t)(lValue & 0xFF);
}

void ResetColors() { memcpy(abDefaultColors, abBuiltInColors, sizeof abDefaultColors); }

void ReadPreferences() {
    FILE *pf = fopen(VWR_INI_FILENAME, "rb");
    if (!pf) return;
    uint8_t abVersion[2];
    // A file too short to hold the version word is treated like one of another version.
    if (fread(abVersion, 1, 2, pf) == 2 && (abVersion[0] | abVersion[1] << 8) == IniFileVersion) {
        uint8_t abRead[NUMCOLORS];
        size_t cb = fread(abRead, 1, NUMCOLORS, pf);
        memcpy(abDefaultColors, abRead, cb);
    }
    CHECK(fclose(pf) == 0);
}

static void ReportWriteFailure(int iErr) {
    char szMsg[200];
    snprintf(szMsg, sizeof szMsg, "Tarvo can not write the preferences file %s: %s.",
             VWR_INI_FILENAME, strerror(iErr));
    ShowError(szMsg);
}

int16_t WritePreferences() {
    FILE *pf = fopen(VWR_INI_FILENAME, "wb");
    if (!pf) {
        ReportWriteFailure(errno);
        return 1;
    }
    uint8_t ab[2 + NUMCOLORS];
    ab[0] = (uint8_t)(IniFileVersion & 0xFF);
    ab[1] = (uint8_t)(IniFileVersion >> 8);
    memcpy(ab + 2, abDefaultColors, NUMCOLORS);
    bool fWritten = fwrite(ab, 1, sizeof ab, pf) == sizeof ab;
    int iErr = fWritten ? 0 : errno;
    // A full disk often shows only when the buffered bytes are flushed by the close.
    if (fclose(pf) != 0 && fWritten) {
        fWritten = false;
        iErr = errno;
    }
    if (!fWritten) {
        ReportWriteFailure(iErr ? iErr : EIO);
        return 1;
    }
    return 0;
}

static bool IsInputKind(uint8_t bKind) {
    return bKind == FK_TEXTIN || bKind == FK_NUMIN || bKind == FK_CHARIN;
}

void ApplyFieldColors(PCB *ppcb, FKA *pfka) {
    if (ppcb) {
        for (int16_t i = 0; i < ppcb->cFields; i++) {
            FCB *pfcb = ppcb->apfcb[i];
            if (IsPushbutton(pfcb))
                pfcb->bColor = GetColor(CLR_PUSHBUTTONS);
            else if (pfcb->bKind == FK_BOX)
                pfcb->bColor = GetColor(CLR_BORDERS);
            else if (IsInputKind(pfcb->bKind))
                pfcb->bColor = GetColor(CLR_INPUTS);
            else if (pfcb->bKind != FK_LIST)   // list areas get their colour from their owner
                pfcb->bColor = GetColor(CLR_PROMPTS);
        }
    }
    if (pfka && pfka->pfcbRow) pfka->pfcbRow->bColor = GetColor(CLR_DIALOGS);
}

// The chart: one sample per colour number, 12 to a column, filled column by column from the
// top-left corner of the box's inside (two cells in from its left edge).
enum { CHART_SAMPLES = 212, CHART_ROWS = 12, CHART_COLUMN_WIDTH = 4, CHART_LEFT_MARGIN = 2 };

void DrawColorChart() {
    HRHP hRHP = GetRHP();
    for (int16_t n = 0; n < CHART_SAMPLES; n++) {
        RHPsetpos(hRHP, (int16_t)(fCLRBRDR.x + CHART_LEFT_MARGIN + CHART_COLUMN_WIDTH * (n / CHART_ROWS)),
                  (int16_t)(fCLRBRDR.y + n % CHART_ROWS));
        RHPsetcolor(hRHP, (uint16_t)n);
        char szSample[8];
        snprintf(szSample, sizeof szSample, "%3.3d", n);
        RHPwrite(hRHP, szSample, 3);
    }
    RHPupdate(hRHP);
}

void ColorDialog() {
    HRHP hRHP = GetRHP();
    DialogOpen(hRHP, &pVWRPCLR, &fCLRBRDR, &fkaColor);
    for (int16_t i = 0; i < NUMCOLORS; i++)
        CHECK_MSG(RHPnfpl(apfcbClrValue[i], GetColor(i)) == PPERR_NF_OK,
                  "RHPnfpl(apfcbClrValue[i], GetColor(i)) == PPERR_NF_OK");
    CHECK_MSG(papd(&pVWRPCLR, FNOVER, LDOIN) == 0, "! papd(&pVWRPCLR,FNOVER,LDOIN)");
    DrawColorChart();
    uint16_t usKey = RHPpaproc(hRHP, &pVWRPCLR, 0x700);
    if (usKey != RK_ESC) {
        for (int16_t i = 0; i < NUMCOLORS; i++) {
            int32_t lValue = 0;
            CHECK_MSG(RHPnfgl(apfcbClrValue[i], &lValue) == PPERR_NF_OK,
                      "RHPnfgl(apfcbClrValue[i], &lValue) == PPERR_NF_OK");
            SetColor(i, lValue);
        }
        WritePreferences();
    }
    DialogClose(hRHP, &fkaColor, &fCLRBRDR);
}
