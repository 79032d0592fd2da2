// The Tree commands of the contents screen.
#include "vwrtree.h"

#include "VWRBTOC.h"
#include "check.h"

// A section is the heading on the contents window's cursor line.
static VWRNEXT ExpandCollapseNext(VWRCTX *pctx, int16_t iOperation) {
    hdinf *phdinf = pctx->phdinf;
    ExpandCollapse(iOperation, phdinf, ContentsLineEntry(phdinf, pctx->slwContents.iCurLine));
    return NextRebuild();
}

VWRNEXT CommandExpandAll(VWRCTX *pctx, const VWRHIT *) {
    return ExpandCollapseNext(pctx, EXPCOL_EXPANDALL);
}
VWRNEXT CommandExpandSection(VWRCTX *pctx, const VWRHIT *) {
    return ExpandCollapseNext(pctx, EXPCOL_EXPANDSECTION);
}
VWRNEXT CommandCollapseAll(VWRCTX *pctx, const VWRHIT *) {
    return ExpandCollapseNext(pctx, EXPCOL_COLLAPSEALL);
}
VWRNEXT CommandCollapseSection(VWRCTX *pctx, const VWRHIT *) {
    return ExpandCollapseNext(pctx, EXPCOL_COLLAPSESECTION);
}

// An expanded heading (up-pointing triangle) collapses, a collapsed one expands.
VWRNEXT CommandToggleHeading(VWRCTX *pctx, const VWRHIT *phit) {
    CHECK(phit && phit->iLine >= 0);
    hdinf *phdinf = pctx->phdinf;
    hdinfi *phi = &phdinf->phdinfi[phdinf->pHeadMap[phit->iLine]];
    if (phit->chUnder == CONTENTS_EXPANDED)
        phi->ulFlags |= HDFLAG_COLLAPSED;
    else
        phi->ulFlags &= ~HDFLAG_COLLAPSED;
    return NextRebuild();
}

VWRNEXT CommandOpenHeading(VWRCTX *pctx, const VWRHIT *) {
    const SLW &slw = pctx->slwContents;
    if (slw.cLinesUsed <= 0) return NextDeclined();
    return NextOpenHeading(pctx, pctx->phdinf->pHeadMap[slw.iCurLine]);
}
