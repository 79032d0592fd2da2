// Hypertext links of the text shown: the selected link (VWRCTX::liSelectedLink), following a
// link to the heading it names, finding the link at a place of the text window, and the
// retrace stack of the texts left through links (VWRCTX::aRetrace, iRetraceTop) and the forward
// list of the texts left by retracing (VWRCTX::aForward, iForwardTop).
#pragma once

#include <cstdint>
#include <string>

#include "VWRHEADR.h"
#include "vwrcmd.h"
#include "vwrctx.h"

// The link record of the selected link (VWRCTX::liSelectedLink, an index into plnkinfi), or
// -1 when no link of the text shown is selected.
int32_t SelectedLinkIndex(const VWRCTX *pctx);
// No link is selected in the text about to be shown: the formatter selects its first.
void ClearSelectedLink(VWRCTX *pctx);

// What the text loop does to follow a link to pszTargetId: show the heading whose identifier
// equals it exactly (TEXTCMD_FOLLOWLINK, with the heading in liLinkTarget). When no heading
// has that identifier (a damaged digest) the link cannot be followed: the error beep sounds
// and the text is shown again on its selected link (TEXTCMD_SHOWLINK).
VWRNEXT FollowLink(VWRCTX *pctx, hdinf *phdinf, const char *pszTargetId);
// Enter or a click on a link: a link clicked is selected and followed; without a click, the
// selected link is followed, and nothing happens when none is selected.
VWRNEXT CommandFollowLink(VWRCTX *pctx, const VWRHIT *phit);
// Tab and Shift+Tab: the next or the previous link, wrapping; a text without links, or
// without a selected link, beeps.
VWRNEXT CommandNextLink(VWRCTX *pctx, const VWRHIT *phit);
VWRNEXT CommandPrevLink(VWRCTX *pctx, const VWRHIT *phit);
// The target identifier of the link item at column iColumn of body line iLine of the text
// shown, or null; *piSelectedHeadingLink receives that link's number, or -1.
const char *LinkAtPosition(const VWRCTX *pctx, int16_t iLine, int16_t iColumn,
                           int32_t *piSelectedHeadingLink);

// The retrace stack: the heading shown and its selected link, for every link followed.
// Push gives 0, or 1 when the stack is full (nothing is recorded). Pop gives the heading and
// restores its selected link, or gives -1 when the stack is empty.
// Each entry also holds the document it lies in (VWRCTX::strDocumentPath when recorded); where
// pstrDocument is given it receives that document when it is not the one loaded now, else
// it is emptied.
int16_t RetracePush(VWRCTX *pctx, int32_t liHeading);
int32_t RetracePop(VWRCTX *pctx, std::string *pstrDocument = nullptr);

// Reading history, as a browser keeps it. From the heading shown (liHeading, with the selected
// link of the context):
// - RetraceBack goes back along the retrace stack (RetracePop); the heading shown is put on the
//   forward list. -1, and nothing changes, when the stack is empty.
// - RetraceForward goes forward again to the heading left last by RetraceBack, and restores
//   its selected link; the heading shown is put on the retrace stack. -1, and nothing changes,
//   when the forward list is empty.
// - RetraceFollow records a new link followed: the heading shown is pushed (RetracePush, whose
//   result it gives) and the forward list is emptied.
// RetraceClear empties both, as leaving the text screen does.
int32_t RetraceBack(VWRCTX *pctx, int32_t liHeading, std::string *pstrDocument = nullptr);
int32_t RetraceForward(VWRCTX *pctx, int32_t liHeading, std::string *pstrDocument = nullptr);
int16_t RetraceFollow(VWRCTX *pctx, int32_t liHeading);
void RetraceClear(VWRCTX *pctx);
