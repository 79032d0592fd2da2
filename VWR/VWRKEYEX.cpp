#include "VWRKEYEX.h"

#include "VWR.h"
#include "VWRDLG.h"
#include "check.h"

static int16_t iActiveSlw = ACTIVESLW_CONTENTS;
static int16_t fMenuActive = 0;
static int32_t liDialogHeading = -1;
static int16_t fListDialog = 0;

void SetActiveSlw(int16_t iSlw) {
    CHECK_MSG(iSlw == ACTIVESLW_CONTENTS || iSlw == ACTIVESLW_TEXT,
              "Slw == ACTIVESLW_CONTENTS || Slw == ACTIVESLW_TEXT");
    iActiveSlw = iSlw;
}
int16_t GetActiveSlw() { return iActiveSlw; }
void SetDialogHeading(int32_t li) { liDialogHeading = li; }
int32_t GetDialogHeading() { return liDialogHeading; }
void SetListDialog(int16_t f) { fListDialog = f ? 1 : 0; }
int16_t GetListDialog() { return fListDialog; }
int16_t GetMenuActive() { return fMenuActive; }

int16_t KeyHook(HRHP hRHP, uint16_t *pusKey) {
    (void)hRHP;
    if (GetDialogCount() > 0 && !fListDialog) {
        if (*pusKey == RK_ENTER) *pusKey = RK_KP_ENTER;
        return 0;
    }
    if (fMenuActive) return 0;
    if (*pusKey == RK_KP_ENTER) *pusKey = RK_ENTER;
    if (*pusKey == RK_ALT_X || *pusKey == RK_F3) ExitViewer(0);
    return 0;
}
