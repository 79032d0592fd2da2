// Hypertext links of the text shown and the retrace stack.
#include "VWRLINK.h"

#include <cstring>

#include "VWRCURLN.h"
#include "VWRDLG.h"
#include "check.h"
#include "vwrcmd.h"

int32_t SelectedLinkIndex(const VWRCTX *pctx) {
    int32_t liSelectedLink = pctx->liSelectedLink;
    if (liSelectedLink < 0 || liSelectedLink >= pctx->txinfText.lcTextLinks) return -1;
    return pctx->txinfText.liFirstLink + liSelectedLink;
}

void ClearSelectedLink(VWRCTX *pctx) { pctx->liSelectedLink = -1; }

VWRNEXT FollowLink(VWRCTX *pctx, hdinf *phdinf, const char *pszTargetId) {
    CHECK(phdinf);
    CHECK(pszTargetId);
    for (int32_t i = 0; i < phdinf->uscEntries; i++) {
        // Byte for byte, terminator included; a slot is never read past its 21 bytes.
        if (strncmp(phdinf->paszHeadId[i], pszTargetId, HEADID_SIZE) == 0) {
            VWRNEXT next = NextText(TEXTCMD_FOLLOWLINK);
            next.liLinkTarget = i;
            return next;
        }
    }
    ErrorBeep(pctx);
    return NextText(TEXTCMD_SHOWLINK);
}

VWRNEXT CommandFollowLink(VWRCTX *pctx, const VWRHIT *phit) {
    hdinf *phdinf = pctx->phdinf;
    if (phit->pszTarget) {
        pctx->liSelectedLink = phit->liLink;
        return FollowLink(pctx, phdinf, phit->pszTarget);
    }
    int32_t liIndex = SelectedLinkIndex(pctx);
    if (liIndex < 0) return NextDeclined();
    return FollowLink(pctx, phdinf, phdinf->plnkinfi[liIndex].szTargetId);
}

static VWRNEXT MoveLink(VWRCTX *pctx, int32_t lStep) {
    int32_t lcTextLinks = pctx->txinfText.lcTextLinks;
    int32_t liSelected = pctx->liSelectedLink;
    if (lcTextLinks <= 0 || liSelected == -1) {
        ErrorBeep(pctx);
        return NextDone();
    }
    liSelected += lStep;
    if (liSelected > lcTextLinks - 1) liSelected = 0;
    if (liSelected < 0) liSelected = lcTextLinks - 1;
    pctx->liSelectedLink = liSelected;
    return NextText(TEXTCMD_SHOWLINK);
}

VWRNEXT CommandNextLink(VWRCTX *pctx, const VWRHIT *) { return MoveLink(pctx, 1); }
VWRNEXT CommandPrevLink(VWRCTX *pctx, const VWRHIT *) { return MoveLink(pctx, -1); }

const char *LinkAtPosition(const VWRCTX *pctx, int16_t iLine, int16_t iColumn,
                           int32_t *piSelectedHeadingLink) {
    CHECK(piSelectedHeadingLink);
    *piSelectedHeadingLink = -1;
    const lnspig *plnspig = GetCurrentTextGroup(pctx, iLine);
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

int16_t RetracePush(VWRCTX *pctx, int32_t liHeading) {
    if (pctx->iRetraceTop + 1 >= MAX_RETRACE) return 1;
    RETRACE &r = pctx->aRetrace[++pctx->iRetraceTop];
    r.liHeading = liHeading;
    r.liSelectedLink = pctx->liSelectedLink;
    return 0;
}

int32_t RetracePop(VWRCTX *pctx) {
    if (pctx->iRetraceTop < 0) return -1;
    const RETRACE &r = pctx->aRetrace[pctx->iRetraceTop--];
    pctx->liSelectedLink = r.liSelectedLink;
    return r.liHeading;
}

int32_t RetraceBack(VWRCTX *pctx, int32_t liHeading) {
    if (pctx->iRetraceTop < 0) return -1;
    // Every entry of the forward list came off the retrace stack, so the two together never
    // hold more than MAX_RETRACE and there is always room here.
    CHECK(pctx->iForwardTop + 1 < MAX_RETRACE);
    RETRACE &f = pctx->aForward[++pctx->iForwardTop];
    f.liHeading = liHeading;
    f.liSelectedLink = pctx->liSelectedLink;
    return RetracePop(pctx);
}

int32_t RetraceForward(VWRCTX *pctx, int32_t liHeading) {
    if (pctx->iForwardTop < 0) return -1;
    CHECK(RetracePush(pctx, liHeading) == 0);
    const RETRACE &f = pctx->aForward[pctx->iForwardTop--];
    pctx->liSelectedLink = f.liSelectedLink;
    return f.liHeading;
}

int16_t RetraceFollow(VWRCTX *pctx, int32_t liHeading) {
    pctx->iForwardTop = -1;
    return RetracePush(pctx, liHeading);
}

void RetraceClear(VWRCTX *pctx) {
    pctx->iRetraceTop = -1;
    pctx->iForwardTop = -1;
}
