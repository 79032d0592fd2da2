// Hypertext links of the text shown and the retrace stack.
#include "VWRLINK.h"

#include <cstring>

#include "VWRCURLN.h"
#include "VWRDLG.h"
#include "VWRDTEXT.h"
#include "check.h"

static int32_t liSelectedLink = -1;

struct RETRACE {
    int32_t liHeading;
    int32_t liSelectedLink;
};
static RETRACE aRetrace[MAX_RETRACE];
static int16_t iRetraceTop = -1;

int32_t GetSelectedLink() { return liSelectedLink; }

void SetSelectedLink(int32_t li) { liSelectedLink = li; }

int32_t SelectedLinkIndex() {
    if (liSelectedLink < 0 || liSelectedLink >= GetTextLinkCount()) return -1;
    return GetTextFirstLink() + liSelectedLink;
}

int16_t FollowLink(hdinf *phdinf, const char *pszTargetId) {
    CHECK(phdinf);
    CHECK(pszTargetId);
    for (int32_t i = 0; i < phdinf->uscEntries; i++) {
        // Byte for byte, terminator included; a slot is never read past its 21 bytes.
        if (strncmp(phdinf->paszHeadId[i], pszTargetId, HEADID_SIZE) == 0) {
            SetTextCommand(TEXTCMD_FOLLOWLINK);
            SetLinkTarget(i);
            return 1;
        }
    }
    ErrorBeep();
    SetTextCommand(TEXTCMD_SHOWLINK);
    return 0;
}

const char *LinkAtPosition(int16_t iLine, int16_t iColumn, int32_t *piSelectedHeadingLink) {
    CHECK(piSelectedHeadingLink);
    *piSelectedHeadingLink = -1;
    const lnspig *plnspig = GetCurrentTextGroup(iLine);
    if (!plnspig) return nullptr;
    int32_t cLinksBefore = 0;
    for (int16_t k = 0; k < plnspig->cItems; k++) {
        const lnspi *pItem = &plnspig->aItems[k];
        if (!(pItem->ulKind & LNSI_LINKBIT)) continue;
        if (pItem->iColumn <= iColumn && pItem->iColumn + pItem->cbItem > iColumn) {
            *piSelectedHeadingLink = plnspig->liLineFirstLink + cLinksBefore;
            return pItem->szTargetId;
        }
        cLinksBefore++;
    }
    return nullptr;
}

int16_t RetracePush(int32_t liHeading) {
    if (iRetraceTop + 1 >= MAX_RETRACE) return 1;
    iRetraceTop++;
    aRetrace[iRetraceTop].liHeading = liHeading;
    aRetrace[iRetraceTop].liSelectedLink = liSelectedLink;
    return 0;
}

int32_t RetracePop() {
    if (iRetraceTop < 0) return -1;
    const RETRACE &r = aRetrace[iRetraceTop--];
    liSelectedLink = r.liSelectedLink;
    return r.liHeading;
}

void RetraceClear() { iRetraceTop = -1; }
