// The text screen.
#include "VWRDTEXT.h"

#include <cstring>

#include "PPSTRING.h"
#include "VWRPMAIN.h"
#include "check.h"

static int16_t iTextCommand = TEXTCMD_CONTENTS;

void SetTextCommand(int16_t iCommand) {
    CHECK(iCommand >= TEXTCMD_CONTENTS && iCommand <= TEXTCMD_NEXTFOUND);
    iTextCommand = iCommand;
}

int16_t GetTextCommand() { return iTextCommand; }

void SetTitleLine(const char *psz) {
    CHECK(psz);
    // One character less than the field is wide, and never more than PutFieldString takes.
    char szTitle[81];
    size_t cchMax = fTITLE1.sl > 1 ? (size_t)fTITLE1.sl - 1 : 0;
    if (cchMax > sizeof szTitle - 1) cchMax = sizeof szTitle - 1;
    size_t cch = strlen(psz);
    if (cch > cchMax) cch = cchMax;
    memcpy(szTitle, psz, cch);
    szTitle[cch] = '\0';
    PutFieldString(&fTITLE1, szTitle, 0);
}
