// The commands of the contents screen's tree: expanding and collapsing headings and opening
// the heading of the cursor line. Each gives back what the contents loop does next.
#pragma once

#include "vwrcmd.h"
#include "vwrctx.h"

VWRNEXT CommandExpandAll(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandExpandSection(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandCollapseAll(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandCollapseSection(VWRCTX *pctx, const VWRHIT *phit);
// The triangle clicked (phit->iLine, phit->chUnder).
VWRNEXT CommandToggleHeading(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandOpenHeading(VWRCTX *pctx, const VWRHIT *phit);
