// Hypertext links of the text shown and the retrace stack.
#include "VWRLINK.h"

#include <cstring>

#include "VWRCURLN.h"
#include "VWRDLG.h"
#include "check.h"
#include "outlinks.h"
#include "vwrcmd.h"
#include "vwroutside.h"

// liSelectedLink counts within the text shown, while plnkinfi holds the links of the whole digest,
// so the text's first link is added: with liFirstLink 40 and 5 links, selection 2 gives 42, and
// selection 5 or -1 gives -1.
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
    // No heading of the digest: a link to another document, when the digest's table names
    // the identifier; else a link that leads nowhere.
    const size_t row = OutsideRowOfId(pszTargetId);
    // Rows count from 1, with 0 for an identifier that names no row, so row 3 reads
    // outsideTargets[2]. An empty entry is handled like a missing one.
    if (row > 0 && row <= pctx->outsideTargets.size() && !pctx->outsideTargets[row - 1].empty()) {
        OUTSIDEPLACE place;
        if (FindOutsidePlace(pctx->outsideTargets[row - 1], pctx->strDocumentPath, &place)) {
            VWRNEXT next = NextText(TEXTCMD_OUTSIDE);
            next.strDocument = place.strPath;
            next.strPlace = place.strPlace;
            return next;
        }
        // The table has an entry but its place was not found: the text stays, and strMissing
        // travels along as the note.
        ErrorBeep(pctx);
        VWRNEXT next = NextText(TEXTCMD_SHOWLINK);
        next.strNote = place.strMissing;
        return next;
    }
    ErrorBeep(pctx);
    return NextText(TEXTCMD_SHOWLINK);
}

VWRNEXT CommandFollowLink(VWRCTX *pctx, const VWRHIT *phit) {
    hdinf *phdinf = pctx->phdinf;
    if (phit->pszTarget) {
        // Selected before the link is followed, so that a target that can't be found shows the
        // text again on the link clicked.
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
    // Tested before the step is added: from -1, a step of 1 would give 0 and select the first link
    // unasked.
    if (lcTextLinks <= 0 || liSelected == -1) {
        ErrorBeep(pctx);
        return NextDone();
    }
    liSelected += lStep;
    // With 3 links, 2 + 1 = 3 wraps to 0, and 0 - 1 = -1 wraps to 2.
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
        // Items of other kinds are passed over uncounted, since liLineFirstLink numbers links
        // only.
        if (!(pItem->ulKind & LNSI_LINKBIT)) continue;
        // The end column is exclusive: an item at column 10 with cbItem 5 covers 10 to 14.
        if (pItem->iColumn <= iColumn && pItem->iColumn + pItem->cbItem > iColumn) {
            *piSelectedHeadingLink = plnspig->liLineFirstLink + cLinksBefore;
            return pItem->szTargetId;
        }
        cLinksBefore++;
    }
    return nullptr;
}

// The index of the document loaded among those the retrace entries lie in.
static int16_t CurrentDocument(VWRCTX *pctx) {
    // Paths are only appended until RetraceClear, so an index stored in an entry keeps its meaning
    // while the entry lives.
    std::vector<std::string> &docs = pctx->retraceDocuments;
    for (size_t i = 0; i < docs.size(); i++)
        if (docs[i] == pctx->strDocumentPath) return (int16_t)i;
    docs.push_back(pctx->strDocumentPath);
    return (int16_t)(docs.size() - 1);
}

// Takes the selected link from the context, so it must run before a restored entry overwrites
// liSelectedLink.
static void Record(VWRCTX *pctx, RETRACE *pr, int32_t liHeading) {
    pr->liHeading = liHeading;
    pr->liSelectedLink = pctx->liSelectedLink;
    pr->iDocument = CurrentDocument(pctx);
}

// The document of a retrace entry, when it is not the one loaded.
static void TellDocument(const VWRCTX *pctx, const RETRACE &r, std::string *pstrDocument) {
    if (!pstrDocument) return;
    pstrDocument->clear();
    if (r.iDocument >= 0 && (size_t)r.iDocument < pctx->retraceDocuments.size() &&
        pctx->retraceDocuments[(size_t)r.iDocument] != pctx->strDocumentPath)
        *pstrDocument = pctx->retraceDocuments[(size_t)r.iDocument];
}

int16_t RetracePush(VWRCTX *pctx, int32_t liHeading) {
    // iRetraceTop is the index of the top entry, -1 when empty, so the stack is full at
    // MAX_RETRACE - 1.
    if (pctx->iRetraceTop + 1 >= MAX_RETRACE) return 1;
    Record(pctx, &pctx->aRetrace[++pctx->iRetraceTop], liHeading);
    return 0;
}

int32_t RetracePop(VWRCTX *pctx, std::string *pstrDocument) {
    if (pctx->iRetraceTop < 0) return -1;
    const RETRACE &r = pctx->aRetrace[pctx->iRetraceTop--];
    pctx->liSelectedLink = r.liSelectedLink;
    TellDocument(pctx, r, pstrDocument);
    return r.liHeading;
}

int32_t RetraceBack(VWRCTX *pctx, int32_t liHeading, std::string *pstrDocument) {
    if (pctx->iRetraceTop < 0) return -1;
    // Every entry of the forward list came off the retrace stack, so the two together never
    // hold more than MAX_RETRACE and there is always room here.
    CHECK(pctx->iForwardTop + 1 < MAX_RETRACE);
    // Recorded before the pop, which replaces liSelectedLink. With A on the stack and B shown, B
    // goes to the forward list and A is returned.
    Record(pctx, &pctx->aForward[++pctx->iForwardTop], liHeading);
    return RetracePop(pctx, pstrDocument);
}

int32_t RetraceForward(VWRCTX *pctx, int32_t liHeading, std::string *pstrDocument) {
    if (pctx->iForwardTop < 0) return -1;
    // Pushed first, while liSelectedLink still belongs to the heading being left. The forward list
    // holds at least one entry here, so the shared limit leaves the stack a free slot.
    CHECK(RetracePush(pctx, liHeading) == 0);
    const RETRACE &f = pctx->aForward[pctx->iForwardTop--];
    pctx->liSelectedLink = f.liSelectedLink;
    TellDocument(pctx, f, pstrDocument);
    return f.liHeading;
}

int16_t RetraceFollow(VWRCTX *pctx, int32_t liHeading) {
    // A new link starts a new branch, so the forward list goes even when the push then finds the
    // stack full.
    pctx->iForwardTop = -1;
    return RetracePush(pctx, liHeading);
}

// The entries hold indexes into retraceDocuments, so both tops must be reset whenever that list is
// cleared.
void RetraceClear(VWRCTX *pctx) {
    pctx->iRetraceTop = -1;
    pctx->iForwardTop = -1;
    pctx->retraceDocuments.clear();
}
