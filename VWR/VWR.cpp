// The application shell: the command line, start-up, the main loop of the contents screen
// and shutdown.
#include "VWR.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>

#include "PPSTRING.h"
#include "VWRCOLOR.h"
#include "VWRDLG.h"
#include "VWRBTOC.h"
#include "VWRDTEXT.h"
#include "VWRKEYEX.h"
#include "VWRLINSP.h"
#include "VWRMENU.h"
#include "VWRPMAIN.h"
#include "check.h"
#include "memalloc.h"
#include "vwrerror.h"
#include "vwrgroups.h"

static HRHP hRHP = nullptr;
static FILE *fIn = nullptr;
static hdinf *phdinf = nullptr;
static SLW slwContents;
static char **ppszContentsLines = nullptr;
static lnspig **paplnspig = nullptr;
static int16_t cContentsLines = 0;
static char szContentsHeading[81];
static const uint32_t lModeFlags = 0x119;
static int16_t fRebuildContents = 0;
static int32_t liHeadingToOpen = -1;
static int32_t liRestoreHeading = -1;

static const char szDefaultDigest[] = "tarvo.tvd";
static const char szUsage[] = "Usage: TARVO digest-filename";
enum { CB_FILENAME = 260, CB_MEMORY_NEEDED = 194560 };

HRHP GetRHP() { return hRHP; }
hdinf *GetDigest() { return phdinf; }
FILE *GetDigestFile() { return fIn; }
SLW *GetContentsSlw() { return &slwContents; }
char **GetContentsLines(int16_t *pcLines) {
    if (pcLines) *pcLines = cContentsLines;
    return ppszContentsLines;
}
void SetRebuildContents(int16_t f) { fRebuildContents = f ? 1 : 0; }
int16_t GetRebuildContents() { return fRebuildContents; }
void SetHeadingToOpen(int32_t li) { liHeadingToOpen = li; }
int32_t GetHeadingToOpen() { return liHeadingToOpen; }
void SetRestoreHeading(int32_t li) { liRestoreHeading = li; }
int32_t GetRestoreHeading() { return liRestoreHeading; }

void ExitViewer(int iExitCode) {
    if (hRHP) {
        RHPsetoptword(hRHP, 0x0FFF);
        RHPterm(hRHP);
        hRHP = nullptr;
    }
    exit(iExitCode);
}

// Exhausted memory: the error panel, then the end of the program.
static void OnOutOfMemory() {
    if (hRHP) ShowError("TARVO is unable to allocate enough memory to continue.");
    ExitViewer(1);
}

static void OnDigestError(const char *pszMessage) { ShowError(pszMessage); }

// The default digest: "tarvo.tvd" in the current directory, its name matched without regard
// to letter case (old digests are named TARVO.TVD). An exact match is taken first.
static bool FindDefaultDigest(char *pszName, size_t cbName) {
    FILE *pf = fopen(szDefaultDigest, "rb");
    if (pf) {
        fclose(pf);
        snprintf(pszName, cbName, "%s", szDefaultDigest);
        return true;
    }
    DIR *pdir = opendir(".");
    if (!pdir) return false;
    bool fFound = false;
    while (struct dirent *pde = readdir(pdir)) {
        if (strcasecmp(pde->d_name, szDefaultDigest) != 0) continue;
        pf = fopen(pde->d_name, "rb");
        if (!pf) continue;
        fclose(pf);
        snprintf(pszName, cbName, "%s", pde->d_name);
        fFound = true;
        break;
    }
    closedir(pdir);
    return fFound;
}

static void PrintHelp() {
    printf("Usage: tarvo [OPTIONS] [DIGEST]\n"
           "Reads a digest (.tvd file). Without DIGEST, opens tarvo.tvd from the current\n"
           "directory when there is one.\n"
           "\n"
           "Options:\n"
           "  --keys FILE     read keys and mouse events from FILE instead of the terminal\n"
           "  --screen FILE   with --keys: write the screen to FILE when the script asks\n"
           "                  and when it ends\n"
           "  --size WxH      with --keys: the script's screen size (default 80x25)\n"
           "  --help          show this help and exit\n"
           "  --version       show the version and exit\n");
}

struct CommandLine {
    const char *pszDigest = nullptr;
    const char *pszKeys = nullptr;
    const char *pszScreen = nullptr;
    const char *pszSize = nullptr;
};

// Returns -1 to go on, otherwise the exit code.
static int ParseCommandLine(int argc, char **argv, CommandLine *pcl) {
    int cPositional = 0;
    bool fOptions = true;
    for (int i = 1; i < argc; i++) {
        const char *psz = argv[i];
        if (fOptions && strcmp(psz, "--") == 0) {
            fOptions = false;
        } else if (fOptions && strcmp(psz, "--help") == 0) {
            PrintHelp();
            return 0;
        } else if (fOptions && strcmp(psz, "--version") == 0) {
            printf("tarvo %s\n", TARVO_VERSION);
            return 0;
        } else if (fOptions && (strcmp(psz, "--keys") == 0 || strcmp(psz, "--screen") == 0 ||
                                strcmp(psz, "--size") == 0)) {
            if (i + 1 >= argc) {
                fprintf(stderr, "tarvo: %s needs %s\n%s\n", psz,
                        psz[3] == 'i' ? "a size WxH" : "a file name", szUsage);
                return 1;
            }
            (psz[2] == 'k' ? pcl->pszKeys : psz[3] == 'c' ? pcl->pszScreen : pcl->pszSize) = argv[++i];
        } else if (fOptions && psz[0] == '-' && psz[1] == '-') {
            fprintf(stderr, "tarvo: unknown option %s\n%s\n", psz, szUsage);
            return 1;
        } else {
            cPositional++;
            pcl->pszDigest = psz;
        }
    }
    if (cPositional > 1) {
        fprintf(stderr, "%s\n", szUsage);
        return 1;
    }
    if ((pcl->pszScreen || pcl->pszSize) && !pcl->pszKeys) {
        fprintf(stderr, "tarvo: %s needs --keys\n%s\n", pcl->pszScreen ? "--screen" : "--size",
                szUsage);
        return 1;
    }
    return -1;
}

static void ColorMainPanel() {
    ReadPreferences();
    ApplyFieldColors(&pVWRPMAIN, nullptr);
    fBORDER.bColor = GetColor(CLR_BORDERS);
    fTITLE1.bColor = GetColor(CLR_TITLE);
    fMAICONT.bColor = GetColor(CLR_CONTENTS);
    fMAIBODY.bColor = GetColor(CLR_TEXT);
    fNAVZAPTK.bColor = GetColor(CLR_STATUS);
    fSTATLINE.bColor = GetColor(CLR_STATUS);
}

static void ShowMainPanel() {
    CHECK_MSG(papp(&pVWRPMAIN, DEFAULT, LDOBOTH | LNOLEV) == 0,
              "! papp(&pVWRPMAIN, DEFAULT, LDOBOTH | LNOLEV)");
    int16_t lo, hi;
    RHPgetlevels(hRHP, &lo, &hi);
    RHPsetlevels(hRHP, lo, fMAICONT.level);
    CHECK_MSG(papd(&pVWRPMAIN, DEFAULT, LDOBOTH) == 0, "! papd(&pVWRPMAIN, DEFAULT, LDOBOTH)");
    RHPsetlevels(hRHP, lo, 999);
}

// The can-not-open message with the system's text for the failure. Only its first lines fit
// the error panel, so a very long name is cut in the message, never in the file name used.
static void ReportOpenFailure(const char *pszInFileName, int iErr) {
    char szMsg[512];
    snprintf(szMsg, sizeof szMsg, "Tarvo can not open the digest file %s: %s.", pszInFileName,
             strerror(iErr));
    CHECK(szMsg[0]);
    ShowError(szMsg);
}

int16_t OpenDigestFile(const char *pszInFileName) {
    CHECK(pszInFileName && pszInFileName[0]);
    if (fIn) {
        CHECK(fclose(fIn) == 0);
        FreeDigest(phdinf);
        fIn = nullptr;
        phdinf = nullptr;
    }
    fIn = fopen(pszInFileName, "rb");
    if (!fIn) {
        ReportOpenFailure(pszInFileName, errno);
        SetMenuBar(SAB_CONTENTSNOFILE);
        return 1;
    }
    phdinf = LoadDigest(fIn);
    if (phdinf) {
        SetMenuBar(SAB_CONTENTS);
        slwContents.iCurLine = 0;
        return 0;
    }
    CHECK(fclose(fIn) == 0);
    fIn = nullptr;
    SetMenuBar(SAB_CONTENTSNOFILE);
    return 1;
}

int16_t slwsetup(int16_t cbWidest, uint16_t usOptions, uint32_t lMode) {
    if (usOptions & SLWSETUPOPT_CLEAR) memset(&slwContents, 0, sizeof slwContents);
    slwContents.pfcbList = &fMAICONT;
    slwContents.ppszLines = ppszContentsLines;
    slwContents.cLines = cContentsLines;
    slwContents.bCursorAttr = GetColor(CLR_CONTENTSCURSOR);
    slwContents.lMode = lMode;
    if (fMAICONT.sl < cbWidest) slwContents.lMode |= SLWMODE_HSCROLL;
    if (fMAICONT.h < slwContents.cLines) slwContents.lMode |= SLWMODE_VSCROLL;
    slwContents.usScrollAttr = 1;
    SetWindowSpecialGroups(&slwContents, RPLSIG_CONTENTS, paplnspig);
    int16_t iResult = RHPslwinit(hRHP, &slwContents);
    CHECK_MSG(iResult == 0, "! RHPslwinit(hRHP, &slwContents)");
    slwContents.iLastLine = (int16_t)(slwContents.cLines - 1);
    slwContents.iCurLine = 0;
    slwContents.iCurRow = 0;
    return 0;
}

static bool DigestLoaded() { return GetMenuBar() != SAB_CONTENTSNOFILE; }

// Keeps the cursor row where the window's scroll position allows it.
static void LimitCursorRow() {
    int16_t cDataRows = (int16_t)(fMAICONT.h - (int16_t)slwContents.fHScroll);
    int16_t iRow = slwContents.iCurRow;
    if (iRow > slwContents.iCurLine) iRow = slwContents.iCurLine;
    if (iRow > slwContents.cLines) iRow = slwContents.cLines;
    if (iRow > cDataRows - 1) iRow = (int16_t)(cDataRows - 1);
    if (iRow < 0) iRow = 0;
    slwContents.iCurRow = iRow;
}

static void BuildContentsLines() {
    BuildContents(phdinf, fIn, ppszContentsLines, paplnspig, MAX_CONTENTS_LINES,
                  &cContentsLines, sizeof szContentsHeading, szContentsHeading,
                  GetColor(CLR_FOUNDCONTENTS));
    SetTitleLine(szContentsHeading);
}

void ExpandCollapseContents(int16_t iOperation) {
    ExpandCollapse(iOperation, phdinf, ContentsLineEntry(phdinf, slwContents.iCurLine));
    SetRebuildContents(1);
}

// The heading h has been chosen on the contents screen.
static void OpenHeading(int32_t h, int32_t *pliRestore, bool *pfRebuild) {
    hdinfi *phi = &phdinf->phdinfi[h];
    if (phi->ulFlags & HDFLAG_TEXT) {
        int16_t iRemembered = slwContents.iCurLine;
        SetActiveSlw(ACTIVESLW_TEXT);
        int32_t h2 = DisplayText(fIn, phdinf, h);
        int16_t d = FindContentsLine(phdinf, h2);
        if (d == -1) {
            RevealHeading(phdinf, h2);
            *pfRebuild = true;
            *pliRestore = h2;
        } else {
            slwContents.iCurLine = (int16_t)(slwContents.iCurLine + d - iRemembered);
            slwContents.iCurRow = (int16_t)(slwContents.iCurRow + d - iRemembered);
        }
        SetTitleLine(szContentsHeading);
        SetActiveSlw(ACTIVESLW_CONTENTS);
    } else {
        if (phi->ulFlags & HDFLAG_COLLAPSED) {
            phi->ulFlags &= ~HDFLAG_COLLAPSED;
            *pfRebuild = true;
        }
        if (slwContents.iCurLine < slwContents.iLastLine) {
            slwContents.iCurLine++;
            slwContents.iCurRow++;
        }
    }
    LimitCursorRow();
}

static void RebuildContents(int32_t liRestore) {
    int16_t iRemembered = slwContents.iCurLine;
    RHPslwterm(hRHP, &slwContents);
    fRebuildContents = 0;
    if (phdinf) {
        BuildContentsLines();
    } else {
        for (int16_t i = 0; i < cContentsLines; i++) {
            MemFree(ppszContentsLines[i]);
            ppszContentsLines[i] = nullptr;
        }
        FreeSpecialGroups(paplnspig, cContentsLines);
        cContentsLines = 0;
        SetTitleLine("");
    }
    slwContents.cLines = cContentsLines;
    slwContents.lMode = lModeFlags;
    uint16_t uscbWidest = phdinf ? phdinf->uscbWidestHeadLine : 0;
    if (uscbWidest > (uint16_t)fMAICONT.sl) slwContents.lMode |= SLWMODE_HSCROLL;
    if (cContentsLines > fMAICONT.h) slwContents.lMode |= SLWMODE_VSCROLL;
    CHECK_MSG(RHPslwinit(hRHP, &slwContents) == 0, "! RHPslwinit(hRHP, &slwContents)");
    slwContents.iLastLine = (int16_t)(slwContents.cLines - 1);

    int32_t liTarget = liRestore;
    if (liRestoreHeading != -1) liTarget = liRestoreHeading;
    liRestoreHeading = -1;
    if (liTarget >= 0) {
        int16_t d = phdinf ? FindContentsLine(phdinf, liTarget) : -1;
        if (d >= 0) slwContents.iCurLine = d;
    } else {
        int16_t iLine = iRemembered;
        if (iLine > slwContents.iLastLine) iLine = slwContents.iLastLine;
        if (iLine < 0) iLine = 0;
        slwContents.iCurLine = iLine;
    }
    LimitCursorRow();
}

static const char szStatusContents[] =
    "Alt-X to Exit       +/- to Expand/Collapse Headings      Enter to Open Text";

// A character that a dialog's field does not take is a refused action: it beeps.
static void OnFieldRefusal(HRHP) { ErrorBeep(); }

[[noreturn]] static void MainLoop() {
    for (;;) {
        int32_t liRestore = -1;
        bool fRebuild = false;
        PutFieldString(&fSTATLINE, DigestLoaded() ? szStatusContents : "", PFS_CENTER);
        int16_t iResult = RHPslw(hRHP, &slwContents);
        CHECK_MSG(iResult >= 0, "! RHPslw(hRHP, &slwContents) >= 0");
        if (iResult == 0) {
            if (DigestLoaded() || cContentsLines != 0) fRebuild = true;
        } else if (liHeadingToOpen >= 0 && phdinf) {
            OpenHeading(liHeadingToOpen, &liRestore, &fRebuild);
        }
        liHeadingToOpen = -1;
        if (fRebuild || fRebuildContents) RebuildContents(liRestore);
    }
}

int VwrMain(int argc, char **argv) {
    CommandLine cl;
    int iExit = ParseCommandLine(argc, argv, &cl);
    if (iExit >= 0) return iExit;

    // The argument is taken unchanged, whatever its length: a name cut to a fixed buffer could
    // open another file. The default name is found in a buffer of its own.
    char szDefaultName[CB_FILENAME] = "";
    const char *pszInFileName = cl.pszDigest;
    if (!pszInFileName && FindDefaultDigest(szDefaultName, sizeof szDefaultName))
        pszInFileName = szDefaultName;

    if (!MemAvailable(CB_MEMORY_NEEDED)) {
        fprintf(stderr, "TARVO requires more memory than you have available\n");
        return 1;
    }

    if (cl.pszKeys && RHPusescript(cl.pszKeys, cl.pszScreen, cl.pszSize) != 0) return 1;
    RHPsetallochooks(MemAllocHook, MemFreeHook);
    hRHP = RHPinit(RHPOPT_CELLMAP, nullptr);
    RHPinstallstdhandlers(hRHP);
    RHPsetsaveslots(hRHP, 50);
    RHPsetoptword(hRHP, 1);
    RHPsetkeyhook(hRHP, KeyHook);
    SetMemRestoreHook(RHPemergencyrestore);
    SetMemFailHandler(OnOutOfMemory);
    SetDigestErrorHandler(OnDigestError);
    SlwSetBeep(ErrorBeep);
    RHPsetrefusalhook(hRHP, OnFieldRefusal);
    InitSpecialGroups();

    ColorMainPanel();
    ShowMainPanel();

    ppszContentsLines =
        (char **)MemAlloc(MAX_CONTENTS_LINES * sizeof(char *), "ppszContentsLines");
    paplnspig = (lnspig **)MemAlloc(MAX_CONTENTS_LINES * sizeof(lnspig *), "vwr paplnspig");

    if (pszInFileName && !pszInFileName[0])
        ReportOpenFailure(pszInFileName, ENOENT);   // an empty name opens nothing
    else if (pszInFileName && OpenDigestFile(pszInFileName) == 0)
        BuildContentsLines();
    if (!phdinf) {
        SetMenuBar(SAB_CONTENTSNOFILE);
        cContentsLines = 0;
    }
    CHECK(slwsetup(phdinf ? (int16_t)phdinf->uscbWidestHeadLine : 0, SLWSETUPOPT_CLEAR,
                   lModeFlags) == 0);
    MainLoop();
}
