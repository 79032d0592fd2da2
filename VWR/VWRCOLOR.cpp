#include "VWRCOLOR.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "VWRDLG.h"
#include "vwrcmd.h"
#include "check.h"
#include "pathsize.h"
#include "replacefile.h"
#include "regfile.h"
#include "vwrerror.h"

const char VWR_INI_FILENAME[] = "tarvo.ini";
const uint16_t IniFileVersion = 3;

void SetColor(VWRCTX *pctx, int16_t i, int32_t lValue) {
    CHECK(i >= 0 && i < NUMCOLORS);
    pctx->abColors[i] = (uint8_t)(lValue & 0xFF);
}

bool XdgConfigFilePath(const char *pszName, char *psz, size_t cb) {
    const char *pszConfig = getenv("XDG_CONFIG_HOME");
    int n;
    if (pszConfig && pszConfig[0] == '/') {
        n = snprintf(psz, cb, "%s/tarvo/%s", pszConfig, pszName);
    } else {
        const char *pszHome = getenv("HOME");
        if (!pszHome || pszHome[0] != '/') {
            const struct passwd *ppw = getpwuid(getuid());
            pszHome = ppw ? ppw->pw_dir : nullptr;
        }
        if (!pszHome || pszHome[0] != '/') return false;
        n = snprintf(psz, cb, "%s/.config/tarvo/%s", pszHome, pszName);
    }
    return n > 0 && (size_t)n < cb;
}

void ChoosePreferencesPath(VWRCTX *pctx) {
    char *psz = pctx->szPrefsPath;
    const size_t cb = sizeof pctx->szPrefsPath;
    psz[0] = '\0';
    // A tarvo.ini of the current directory, even a link (which a write then replaces), is the
    // one this run keeps, by its absolute name: a later change of directory does not move it.
    struct stat st;
    if (lstat(VWR_INI_FILENAME, &st) == 0 && getcwd(psz, cb)) {
        size_t cch = strlen(psz);
        int n = snprintf(psz + cch, cb - cch, "%s%s", cch > 0 && psz[cch - 1] == '/' ? "" : "/",
                         VWR_INI_FILENAME);
        if (n > 0 && (size_t)n < cb - cch) return;
    }
    if (XdgConfigFilePath(VWR_INI_FILENAME, psz, cb)) return;
    // No home and no directory name that fits: the name as it stands.
    snprintf(psz, cb, "%s", VWR_INI_FILENAME);
}

void ReadPreferences(VWRCTX *pctx) {
    ChoosePreferencesPath(pctx);
    // Only a regular file is read: a FIFO would wait for a writer, a device might never end.
    // One that is missing or cannot be opened leaves the colours as they are, as it always
    // did; one that is no regular file is refused with its reason.
    REGFILEFAULT fault;
    int fd = OpenRegularFile(pctx->szPrefsPath, &fault);
    if (fd < 0) {
        if (fault.iKind == REGFILE_DIRECTORY || fault.iKind == REGFILE_NOT_REGULAR) {
            char szMsg[200];
            snprintf(szMsg, sizeof szMsg, "Tarvo can not read the preferences file %s: %s.",
                     VWR_INI_FILENAME, RegFileReason(fault).c_str());
            ShowError(pctx, szMsg);
        }
        return;
    }
    FILE *pf = fdopen(fd, "rb");
    if (!pf) {
        close(fd);
        return;
    }
    uint8_t abVersion[2];
    // A file too short to hold the version word is treated like one of another version.
    if (fread(abVersion, 1, 2, pf) == 2 && (abVersion[0] | abVersion[1] << 8) == IniFileVersion) {
        uint8_t abRead[NUMCOLORS];
        size_t cb = fread(abRead, 1, NUMCOLORS, pf);
        memcpy(pctx->abColors, abRead, cb);
    }
    CHECK(fclose(pf) == 0);
}

static void ReportWriteFailure(VWRCTX *pctx, int iErr) {
    char szMsg[200];
    snprintf(szMsg, sizeof szMsg, "Tarvo can not write the preferences file %s: %s.",
             VWR_INI_FILENAME, strerror(iErr));
    ShowError(pctx, szMsg);
}

// Makes the directories leading to the file psz names (those missing, private to the user).
// 0, or the errno of the first that cannot be made.
static int MakeParentDirectories(const char *psz) {
    char szDir[CB_PATH];
    snprintf(szDir, sizeof szDir, "%s", psz);
    char *pszSlash = strrchr(szDir, '/');
    if (!pszSlash || pszSlash == szDir) return 0;
    *pszSlash = '\0';
    struct stat st;
    if (stat(szDir, &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    for (char *p = szDir + 1; *p; p++) {
        if (*p != '/') continue;
        *p = '\0';
        if (mkdir(szDir, 0700) != 0 && errno != EEXIST) return errno;
        *p = '/';
    }
    if (mkdir(szDir, 0700) != 0 && errno != EEXIST) return errno;
    return 0;
}

int16_t WritePreferences(VWRCTX *pctx) {
    if (!pctx->szPrefsPath[0]) ChoosePreferencesPath(pctx);
    const char *pszPath = pctx->szPrefsPath;
    uint8_t ab[2 + NUMCOLORS];
    ab[0] = (uint8_t)(IniFileVersion & 0xFF);
    ab[1] = (uint8_t)(IniFileVersion >> 8);
    memcpy(ab + 2, pctx->abColors, NUMCOLORS);

    // The bytes go to a new file beside the old one, which is renamed over it once they are all
    // out: a failure at any step leaves the old file whole, its mode is kept, and a link named
    // tarvo.ini is replaced, never written through to what it points at.
    int iErr = MakeParentDirectories(pszPath);
    if (iErr == 0) iErr = ReplaceWholeFile(pszPath, ab, sizeof ab);
    if (iErr != 0) {
        ReportWriteFailure(pctx, iErr);
        return 1;
    }
    return 0;
}

// The chart: one sample per colour number, 12 to a column, filled column by column from the
// top-left corner of the box's inside (two cells in from its left edge).
enum { CHART_SAMPLES = 212, CHART_ROWS = 12, CHART_COLUMN_WIDTH = 4, CHART_LEFT_MARGIN = 2 };

void DrawColorChart(VWRCTX *pctx) {
    HRHP hRHP = pctx->hRHP;
    const FCB &fCLRBRDR = pctx->layout.clr.fCLRBRDR;
    for (int16_t n = 0; n < CHART_SAMPLES; n++) {
        RHPsetpos(hRHP,
                  (int16_t)(fCLRBRDR.x + CHART_LEFT_MARGIN + CHART_COLUMN_WIDTH * (n / CHART_ROWS)),
                  (int16_t)(fCLRBRDR.y + n % CHART_ROWS));
        RHPsetcolor(hRHP, (uint16_t)n);
        char szSample[8];
        snprintf(szSample, sizeof szSample, "%3.3d", n);
        RHPwrite(hRHP, szSample, 3);
    }
    RHPupdate(hRHP);
}

void ColorDialog(VWRCTX *pctx) {
    VWRPCLR &clr = pctx->layout.clr;
    PCB &pVWRPCLR = clr.pcb;
    FCB *const *apfcbClrValue = clr.apfcbClrValue;
    static_assert((int)CLR_ENTRIES == (int)NUMCOLORS);
    DialogOpen(pctx, &pVWRPCLR, &clr.fCLRBRDR, &clr.fkaColor);
    // clang-format off
    for (int16_t i = 0; i < NUMCOLORS; i++)
        CHECK_MSG(RHPnfpl(apfcbClrValue[i], GetColor(pctx, i)) == PPERR_NF_OK,
                  "RHPnfpl(apfcbClrValue[i], GetColor(pctx, i)) == PPERR_NF_OK");
    CHECK_MSG(papd(&pVWRPCLR, FNOVER, LDOIN) == 0, "! papd(&pVWRPCLR,FNOVER,LDOIN)");
    // clang-format on
    DrawColorChart(pctx);
    DialogSetDraw(pctx, DrawColorChart);
    uint16_t usKey = RHPpaproc(pctx->hRHP, &pVWRPCLR, PAPROC_EDIT);
    if (DialogAccepts(usKey)) {
        for (int16_t i = 0; i < NUMCOLORS; i++) {
            int32_t lValue = 0;
            // clang-format off
            CHECK_MSG(RHPnfgl(apfcbClrValue[i], &lValue) == PPERR_NF_OK,
                      "RHPnfgl(apfcbClrValue[i], &lValue) == PPERR_NF_OK");
            // clang-format on
            SetColor(pctx, i, lValue);
        }
        WritePreferences(pctx);
    }
    DialogClose(pctx, &clr.fkaColor, &clr.fCLRBRDR);
}

VWRNEXT CommandColors(VWRCTX *pctx, const VWRHIT *) {
    ColorDialog(pctx);
    return NextDone();
}
