// The commands of the text screen that its loop carries out: each gives back the text
// command (TEXTCMD_...) the text loop runs once its window has ended.
#pragma once

#include "vwrcmd.h"
#include "vwrctx.h"

VWRNEXT CommandContents(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandNextHeading(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandPrevHeading(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandNextFound(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandRetrace(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandForward(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandNextText(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandPrevText(VWRCTX *pctx, const VWRHIT *phit);
// Space: a page further, and from the last page on to the next heading with a text, as ]
// goes.
VWRNEXT CommandReadOn(VWRCTX *pctx, const VWRHIT *phit);
