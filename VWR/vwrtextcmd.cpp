// The commands of the text screen's loop.
#include "vwrtextcmd.h"

#include "RHPSLW.h"

// These commands touch neither the context nor the hit: each just hands its code back through
// NextText, and the text loop does the work.
VWRNEXT CommandContents(VWRCTX *, const VWRHIT *) { return NextText(TEXTCMD_CONTENTS); }
VWRNEXT CommandNextHeading(VWRCTX *, const VWRHIT *) { return NextText(TEXTCMD_NEXTHEADING); }
VWRNEXT CommandPrevHeading(VWRCTX *, const VWRHIT *) { return NextText(TEXTCMD_PREVHEADING); }
VWRNEXT CommandNextFound(VWRCTX *, const VWRHIT *) { return NextText(TEXTCMD_NEXTFOUND); }
VWRNEXT CommandRetrace(VWRCTX *, const VWRHIT *) { return NextText(TEXTCMD_RETRACE); }
VWRNEXT CommandForward(VWRCTX *, const VWRHIT *) { return NextText(TEXTCMD_FORWARD); }
VWRNEXT CommandNextText(VWRCTX *, const VWRHIT *) { return NextText(TEXTCMD_NEXTTEXT); }
VWRNEXT CommandPrevText(VWRCTX *, const VWRHIT *) { return NextText(TEXTCMD_PREVTEXT); }

VWRNEXT CommandReadOn(VWRCTX *pctx, const VWRHIT *phit) {
    // With iCurLine 10 and iLastLine 40 this pages down; at 40, or with no pslw, it goes on to the
    // next text. phit itself must not be null.
    if (phit->pslw && phit->pslw->iCurLine < phit->pslw->iLastLine)
        return CommandMove(pctx, phit, CMD_PAGEDOWN);
    return NextText(TEXTCMD_NEXTTEXT);
}
