// Hypertext links of the text shown: the selected link (VWRCTX::liSelectedLink), following a
// link to the heading it names, finding the link at a place of the text window, and the
// retrace stack of the texts left through links (VWRCTX::aRetrace, iRetraceTop) and the forward
// list of the texts left by retracing (VWRCTX::aForward, iForwardTop).
#pragma once

#include <cstdint>

#include "VWRHEADR.h"
#include "vwrctx.h"

// The link record of the selected link (VWRCTX::liSelectedLink, an index into plnkinfi), or
// -1 when no link of the text shown is selected.
int32_t SelectedLinkIndex(const VWRCTX *pctx);

// Orders the text loop to show the heading whose identifier equals pszTargetId exactly.
// Gives 1 then; when no heading has that identifier (a damaged digest) the link cannot be
// followed: the error beep sounds, the text is shown again on its selected link, and 0 is
// given.
int16_t FollowLink(VWRCTX *pctx, hdinf *phdinf, const char *pszTargetId);
// The target identifier of the link item at column iColumn of body line iLine of the text
// shown, or null; *piSelectedHeadingLink receives that link's number, or -1.
const char *LinkAtPosition(const VWRCTX *pctx, int16_t iLine, int16_t iColumn,
                           int32_t *piSelectedHeadingLink);

// The retrace stack: the heading shown and its selected link, for every link followed.
// Push gives 0, or 1 when the stack is full (nothing is recorded). Pop gives the heading and
// restores its selected link, or gives -1 when the stack is empty.
int16_t RetracePush(VWRCTX *pctx, int32_t liHeading);
int32_t RetracePop(VWRCTX *pctx);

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
int32_t RetraceBack(VWRCTX *pctx, int32_t liHeading);
int32_t RetraceForward(VWRCTX *pctx, int32_t liHeading);
int16_t RetraceFollow(VWRCTX *pctx, int32_t liHeading);
void RetraceClear(VWRCTX *pctx);
