/*
 * Breaks a message into lines at blanks and shows them in a modal error panel. ShowError wraps the
 * text into a local array, copies the rows into the panel's field, and only then opens the dialog,
 * beeps and blocks until a closing key. The panel records belong to the context's layout, so each
 * message overwrites the one before.
 */
#include "vwrerror.h"

#include <cstring>

#include "VWRDLG.h"
#include "check.h"

// A fixed set that takes any char value; isspace is undefined for negative ones.
static bool IsWhite(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// With width 5, "ab cdef" first looks at index 4 ('d'), steps back to the blank at 2 and stores
// "ab "; the next line starts at 3 and takes "cdef". An empty message fills no line and returns 0,
// and text left over after cLines lines is dropped.
int16_t WrapMessage(const char *pszMessage, int16_t cchWidth, int16_t cLines, char *pszLines) {
    size_t cchMessage = strlen(pszMessage);
    size_t iStart = 0;
    int16_t iLine = 0;
    while (iLine < cLines && iStart < cchMessage) {
        size_t iEnd = iStart + cchWidth - 1;
        bool fFinal = false;
        if (iEnd >= cchMessage) {
            iEnd = cchMessage;   // the terminating NUL
            fFinal = true;
        } else if (!IsWhite(pszMessage[iEnd])) {
            size_t i = iEnd;
            while (i > iStart && !IsWhite(pszMessage[i])) i--;
            // No blank within the line: the word is cut at the line's width instead of
            // stepping back before the line's start.
            if (IsWhite(pszMessage[i])) iEnd = i;
        }
        // At most cchWidth characters, so the NUL still fits in the row of cchWidth + 1 bytes.
        // Otherwise it is at least 1, so the loop advances.
        size_t cch = (fFinal ? cchMessage : iEnd + 1) - iStart;
        char *pszLine = pszLines + (size_t)iLine * (cchWidth + 1);
        memcpy(pszLine, pszMessage + iStart, cch);
        pszLine[cch] = '\0';
        iLine++;
        if (fFinal) break;
        iStart = iEnd + 1;
    }
    return iLine;
}

int16_t ShowError(VWRCTX *pctx, const char *pszMessage) {
    CHECK(pctx);
    CHECK(pszMessage);
    HRHP hRHP = pctx->hRHP;
    VWRPERR &err = pctx->layout.err;
    FCB &fERRMSG = err.fERRMSG;
    PCB &pVWRPERR = err.pcb;
    RHPsetlevels(hRHP, 0, 20);
    // clang-format off
    CHECK_MSG(pafps(&fERRMSG, "") == 0, "! pafps (&fERRMSG, \"\")");
    // clang-format on

    enum { W = 54, H = 7 };
    // WrapMessage spaces its rows by the field's width plus one, so the field must match the fixed
    // array exactly or rows would land in the wrong place.
    CHECK(fERRMSG.sl == W && fERRMSG.h == H);
    char aszLines[H][W + 1];
    int16_t cFilled = WrapMessage(pszMessage, fERRMSG.sl, fERRMSG.h, &aszLines[0][0]);
    for (int16_t iLine = 0; iLine < fERRMSG.h; iLine++) {
        const char *szLineBuf = iLine < cFilled ? aszLines[iLine] : "";
        // clang-format off
        if (iLine < cFilled)
            CHECK_MSG(pafpsl(&fERRMSG, szLineBuf, iLine) == 0, "! pafpsl (&fERRMSG, szLineBuf, iLine)");
        else
            CHECK_MSG(pafpsl(&fERRMSG, "", iLine) == 0, "! pafpsl (&fERRMSG, \"\", iLine)");
        // clang-format on
    }

    DialogOpen(pctx, &pVWRPERR, &err.fERRBODY, &err.fkaError);
    // clang-format off
    CHECK_MSG(papd((P_PCB)&pVWRPERR, FNOVER, LDOIN) == 0, "! papd((P_PCB)&pVWRPERR,FNOVER,LDOIN)");
    // clang-format on
    RHPsetcursorhidden(hRHP, 1);
    RHPhidecursor(hRHP);
    ErrorBeep(pctx);
    WaitCloseKey(pctx);
    RHPsetcursorhidden(hRHP, 0);
    DialogClose(pctx, &err.fkaError, &err.fERRBODY);
    return 0;
}
