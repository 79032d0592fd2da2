// Printing: the Print dialog, the destinations of the printer ports and the print job.
#include "VWRPRINT.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "PPSTRING.h"
#include "VWRBTOC.h"
#include "VWRDLG.h"
#include "check.h"
#include "vwrerror.h"
#include "vwropen.h"

// The two notice lines of every page header; a build may set its own wording.
#ifndef TARVO_PRINT_NOTICE1
#define TARVO_PRINT_NOTICE1 "Printed with TARVO from a Corvane digest."
#endif
#ifndef TARVO_PRINT_NOTICE2
#define TARVO_PRINT_NOTICE2 "All rights to this text remain with the publisher of the digest."
#endif
// The page header after its three line ends: the title, the notices, two empty lines.
#define VWR_PRINT_COPYRIGHT "%s\n" TARVO_PRINT_NOTICE1 "\n" TARVO_PRINT_NOTICE2 "\n\n\n"

const char szPrinterNotReady[] = "The printer is not ready.";
const char szDefaultPrintTitle[] = "Corvane Digest";

// ---------------------------------------------------------------------------------------------
// Ports and their destinations

int16_t ClassifyPrinterDevice(const char *pszDevice) {
    CHECK(pszDevice);
    if (strcasecmp(pszDevice, "LPT1") == 0 || strcasecmp(pszDevice, "PRN") == 0)
        return PRTDEV_PORT0;
    if (strcasecmp(pszDevice, "LPT2") == 0) return PRTDEV_PORT1;
    return PRTDEV_FILE;
}

static bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

static bool IsExecutableFile(const char *pszPath) {
    struct stat st;
    return stat(pszPath, &st) == 0 && S_ISREG(st.st_mode) && access(pszPath, X_OK) == 0;
}

// Whether the program a command starts with can be run: a name with a "/" as it stands,
// any other name through PATH, as execvp looks for it.
static bool CommandFound(const char *pszCommand) {
    char szProgram[CB_PRINTER_DEVICE];
    size_t cch = 0;
    while (pszCommand[cch] && !IsBlank(pszCommand[cch]) && cch + 1 < sizeof szProgram) cch++;
    memcpy(szProgram, pszCommand, cch);
    szProgram[cch] = '\0';
    if (cch == 0) return false;
    if (strchr(szProgram, '/')) return IsExecutableFile(szProgram);
    const char *pszPath = getenv("PATH");
    if (!pszPath) return false;
    while (*pszPath) {
        const char *pszEnd = strchr(pszPath, ':');
        size_t cchDir = pszEnd ? (size_t)(pszEnd - pszPath) : strlen(pszPath);
        char szFull[2 * CB_PRINTER_DEVICE + 2];
        if (cchDir > 0 && cchDir + 1 + cch < sizeof szFull) {
            memcpy(szFull, pszPath, cchDir);
            szFull[cchDir] = '/';
            memcpy(szFull + cchDir + 1, szProgram, cch + 1);
            if (IsExecutableFile(szFull)) return true;
        }
        if (!pszEnd) break;
        pszPath = pszEnd + 1;
    }
    return false;
}

int16_t FindPortDestination(const char *pszDevice, PRTDEST *pdest) {
    CHECK(pszDevice && pdest);
    memset(pdest, 0, sizeof *pdest);
    int16_t iPort = ClassifyPrinterDevice(pszDevice);
    if (iPort == PRTDEV_FILE) return PRTDEST_NONE;
    // PRN is the first port under another name: without a setting of its own it prints
    // where LPT1 does.
    const char *apszVars[2] = {nullptr, nullptr};
    if (iPort == PRTDEV_PORT1)
        apszVars[0] = "TARVO_LPT2";
    else if (strcasecmp(pszDevice, "PRN") == 0) {
        apszVars[0] = "TARVO_PRN";
        apszVars[1] = "TARVO_LPT1";
    } else
        apszVars[0] = "TARVO_LPT1";
    const char *pszValue = nullptr;
    for (const char *pszVar : apszVars) {
        if (!pszVar) break;
        const char *psz = getenv(pszVar);
        if (psz && *psz) {
            pszValue = psz;
            break;
        }
    }
    if (!pszValue) {
        if (iPort == PRTDEV_PORT0 && CommandFound("lp")) {
            pdest->iKind = PRTDEST_COMMAND;
            strcpy(pdest->szTarget, "lp");
        }
        return pdest->iKind;
    }
    if (strlen(pszValue) >= sizeof pdest->szTarget) return PRTDEST_NONE;
    // A path without blanks names a device file, unless it is a program (then it is run
    // like any other print command; its file is never written over).
    bool fDevice = pszValue[0] == '/' && !strpbrk(pszValue, " \t") && !IsExecutableFile(pszValue);
    if (fDevice) {
        if (access(pszValue, W_OK) != 0) return PRTDEST_NONE;
        pdest->iKind = PRTDEST_DEVICE;
    } else {
        while (IsBlank(*pszValue)) pszValue++;
        if (!CommandFound(pszValue)) return PRTDEST_NONE;
        pdest->iKind = PRTDEST_COMMAND;
    }
    strcpy(pdest->szTarget, pszValue);
    return pdest->iKind;
}

// ---------------------------------------------------------------------------------------------
// The print job

// Remembers the first failed write; later writes are still attempted but change nothing.
static void NoteWrite(bool fOk, int *piErr) {
    if (!fOk && *piErr == 0) *piErr = errno ? errno : EIO;
}

int WritePrintJob(FILE *fPrn, const char *const *ppszLines, int16_t cLines,
                  int32_t lLinesPerPageIn, int16_t fFormFeed, const char *pszTitle) {
    CHECK(fPrn);
    CHECK(ppszLines || cLines == 0);
    if (!pszTitle || !*pszTitle) pszTitle = szDefaultPrintTitle;
    int16_t sLinesPerPage = (int16_t)(uint16_t)((uint32_t)lLinesPerPageIn & 0xFFFF);
    int16_t cLinesOnPage = 0;
    int16_t cPages = 0;
    int iErr = 0;
    char szLine[CCH_PRINT_LINE + 1];
    for (int16_t i = 0; i < cLines; i++) {
        CHECK(ppszLines[i]);
        size_t cch = strnlen(ppszLines[i], CCH_PRINT_LINE);
        memcpy(szLine, ppszLines[i], cch);
        szLine[cch] = '\0';
        // The triangles of the contents become characters every printer has.
        if (char *pch = strchr(szLine, 0x1F)) *pch = '+';
        if (char *pch = strchr(szLine, 0x1E)) *pch = '-';
        // The first line always opens a page, whatever the page length.
        if (cPages == 0 || cLinesOnPage >= sLinesPerPage) {
            if (cPages > 0) NoteWrite(fputc('\f', fPrn) != EOF, &iErr);
            NoteWrite(fputs("\n\n\n", fPrn) >= 0, &iErr);
            NoteWrite(fprintf(fPrn, VWR_PRINT_COPYRIGHT, pszTitle) >= 0, &iErr);
            cLinesOnPage = PRINT_HEADER_LINES;
            cPages++;
        }
        NoteWrite(fputs(szLine, fPrn) >= 0 && fputc('\n', fPrn) != EOF, &iErr);
        cLinesOnPage++;
    }
    if (fFormFeed) NoteWrite(fputc('\f', fPrn) != EOF, &iErr);
    NoteWrite(fflush(fPrn) == 0, &iErr);
    return iErr;
}

// A running print command: its standard input is the stream the job writes into.
struct PRINTCMD {
    pid_t pid;
    FILE *fPrn;
};

enum { MAX_COMMAND_WORDS = 32 };

// Starts the command, split on blanks, without a shell. Its output and messages are thrown
// away: they would land on the screen. False when it cannot be started.
static bool StartPrintCommand(const char *pszCommand, PRINTCMD *pcmd) {
    char szWords[CB_PRINTER_DEVICE];
    snprintf(szWords, sizeof szWords, "%s", pszCommand);
    char *apszArgs[MAX_COMMAND_WORDS + 1];
    int cArgs = 0;
    for (char *pch = szWords; *pch && cArgs < MAX_COMMAND_WORDS;) {
        while (IsBlank(*pch)) *pch++ = '\0';
        if (!*pch) break;
        apszArgs[cArgs++] = pch;
        while (*pch && !IsBlank(*pch)) pch++;
    }
    apszArgs[cArgs] = nullptr;
    if (cArgs == 0) return false;

    int afd[2];
    if (pipe2(afd, O_CLOEXEC) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) {
        close(afd[0]);
        close(afd[1]);
        return false;
    }
    if (pid == 0) {
        int fdNull = open("/dev/null", O_WRONLY);
        dup2(afd[0], STDIN_FILENO);
        if (fdNull >= 0) {
            dup2(fdNull, STDOUT_FILENO);
            dup2(fdNull, STDERR_FILENO);
        }
        signal(SIGPIPE, SIG_DFL);
        execvp(apszArgs[0], apszArgs);
        _exit(127);
    }
    close(afd[0]);
    pcmd->pid = pid;
    pcmd->fPrn = fdopen(afd[1], "w");
    if (!pcmd->fPrn) {
        close(afd[1]);
        waitpid(pid, nullptr, 0);
        return false;
    }
    return true;
}

// Closes the command's input and waits for it. 0 when it ended with status 0; otherwise
// its exit status, or 128 + the signal that ended it, in *piStatus and -1.
static int FinishPrintCommand(PRINTCMD *pcmd, int *piErr, int *piStatus) {
    *piErr = fclose(pcmd->fPrn) == 0 ? 0 : (errno ? errno : EIO);
    int iStatus = 0;
    pid_t pid;
    do pid = waitpid(pcmd->pid, &iStatus, 0);
    while (pid < 0 && errno == EINTR);
    *piStatus = 0;
    if (pid < 0) *piStatus = -1;
    else if (WIFEXITED(iStatus)) *piStatus = WEXITSTATUS(iStatus);
    else if (WIFSIGNALED(iStatus)) *piStatus = 128 + WTERMSIG(iStatus);
    return (*piErr == 0 && *piStatus == 0) ? 0 : -1;
}

static void ReportPrintFailure(VWRCTX *pctx, const char *pszDevice, int iErr, int iStatus) {
    char szReason[80];
    if (iErr)
        snprintf(szReason, sizeof szReason, "%s", strerror(iErr));
    else
        snprintf(szReason, sizeof szReason, "the print command ended with status %d", iStatus);
    char szMsg[CB_PRINTER_DEVICE + 160];
    snprintf(szMsg, sizeof szMsg, "Tarvo can not print to %s: %s.", pszDevice, szReason);
    ShowError(pctx, szMsg);
}

static void ShowPrintingBox(VWRCTX *pctx) {
    HRHP hRHP = pctx->hRHP;
    FCB &fPRTWAIT = pctx->layout.prnt.fPRTWAIT;
    static const char szPrinting[] = "Printing...";
    char szMiddle[CB_PRINTER_DEVICE];
    int16_t cchPad = (int16_t)((fPRTWAIT.sl - (int16_t)(sizeof szPrinting - 1)) / 2);
    snprintf(szMiddle, sizeof szMiddle, "%*s%s", cchPad > 0 ? cchPad : 0, "", szPrinting);
    // A box of its own over the dialog, not the dialog's body: the Borders colour.
    fPRTWAIT.bColor = GetColor(pctx, CLR_BORDERS);
    // clang-format off
    CHECK_MSG(pafpsl(&fPRTWAIT, szMiddle, (int16_t)(fPRTWAIT.h / 2)) == 0, "! pafpsl (&fPRTWAIT, szMiddle, (int16_t)(fPRTWAIT.h / 2))");
    CHECK_MSG(RHPafd(hRHP, &fPRTWAIT, FOVER) == 0, "! RHPafd (hRHP, &fPRTWAIT, FOVER)");
    // clang-format on
    RHPupdate(hRHP);
}

// Prints the lines to the device or file of the settings.
static void RunPrintJob(VWRCTX *pctx, char **ppszLines, int16_t cLines) {
    HRHP hRHP = pctx->hRHP;
    const char *szPrinterDevice = pctx->szPrinterDevice;
    int16_t iDevice = ClassifyPrinterDevice(szPrinterDevice);
    PRINTCMD cmd = {-1, nullptr};
    FILE *fPrn = nullptr;
    if (iDevice == PRTDEV_FILE) {
        char szLocal[CB_PRINTER_DEVICE];
        if (LocalPath(szPrinterDevice, szLocal, sizeof szLocal) == 0 && szLocal[0])
            fPrn = fopen(szLocal, "w");
    } else {
        PRTDEST dest;
        if (FindPortDestination(szPrinterDevice, &dest) == PRTDEST_NONE) {
            ShowError(pctx, szPrinterNotReady);
            return;
        }
        if (dest.iKind == PRTDEST_DEVICE)
            fPrn = fopen(dest.szTarget, "a");
        else if (StartPrintCommand(dest.szTarget, &cmd))
            fPrn = cmd.fPrn;
    }
    // An output that cannot be opened prints nothing.
    if (!fPrn) return;

    ShowPrintingBox(pctx);
    // A command that ends before it has read everything must fail the job, not the program.
    struct sigaction saIgnore = {}, saOld = {};
    saIgnore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &saIgnore, &saOld);
    int iErr = WritePrintJob(fPrn, ppszLines, cLines, pctx->lLinesPerPage,
                             pctx->szFormFeedOption[0] == 'Y' ? 1 : 0,
                             GetDigestTitle(pctx->phdinf));
    int iStatus = 0;
    bool fFailed;
    if (cmd.fPrn) {
        int iCloseErr = 0;
        fFailed = FinishPrintCommand(&cmd, &iCloseErr, &iStatus) != 0 || iErr != 0;
        if (!iErr) iErr = iCloseErr;
    } else {
        // A full disk often shows only when the last buffered bytes go out.
        int iCloseErr = fclose(fPrn) == 0 ? 0 : (errno ? errno : EIO);
        if (!iErr) iErr = iCloseErr;
        fFailed = iErr != 0;
    }
    sigaction(SIGPIPE, &saOld, nullptr);
    FCB &fPRTWAIT = pctx->layout.prnt.fPRTWAIT;
    // clang-format off
    CHECK_MSG(RHPafuf(hRHP, &fPRTWAIT, DEFAULT) == 0, "! RHPafuf (hRHP, &fPRTWAIT, DEFAULT)");
    // clang-format on
    if (fFailed) ReportPrintFailure(pctx, szPrinterDevice, iErr, iStatus);
}

void PrintLines(VWRCTX *pctx, char **ppszLines, int16_t cLines) {
    if (cLines <= 0) return;
    CHECK(pctx);
    CHECK(ppszLines);
    HRHP hRHP = pctx->hRHP;
    VWRPPRNT &prnt = pctx->layout.prnt;
    PCB &pVWRPPRNT = prnt.pcb;
    FCB &fPRTLPP = prnt.fPRTLPP, &fPRTDEVCE = prnt.fPRTDEVCE, &fPRTFFEED = prnt.fPRTFFEED;
    int32_t &lLinesPerPage = pctx->lLinesPerPage;
    char *szPrinterDevice = pctx->szPrinterDevice;
    char *szFormFeedOption = pctx->szFormFeedOption;
    DialogOpen(pctx, &pVWRPPRNT, &prnt.fPRTBRDR, &prnt.fkaPrint);
    // clang-format off
    CHECK_MSG(RHPnfpl(&fPRTLPP, lLinesPerPage) == PPERR_NF_OK, "RHPnfpl (&fPRTLPP, lLinesPerPage) == PPERR_NF_OK");
    CHECK_MSG(pafps(&fPRTDEVCE, szPrinterDevice) == 0, "! pafps (&fPRTDEVCE, szPrinterDevice)");
    CHECK_MSG(pafps(&fPRTFFEED, szFormFeedOption) == 0, "! pafps (&fPRTFFEED, szFormFeedOption)");
    CHECK_MSG(papd(&pVWRPPRNT, FNOVER, LDOIN) == 0, "! papd(&pVWRPPRNT,FNOVER,LDOIN)");
    // clang-format on
    uint16_t usKey = RHPpaproc(hRHP, &pVWRPPRNT, PAPROC_EDIT);
    if (usKey != RK_ESC) {
        int32_t lValue = 0;
        // clang-format off
        CHECK_MSG(RHPnfgl(&fPRTLPP, &lValue) == PPERR_NF_OK, "RHPnfgl (&fPRTLPP, &lValue) == PPERR_NF_OK");
        // clang-format on
        lLinesPerPage = lValue;
        GetFieldString(hRHP, &fPRTDEVCE, szPrinterDevice, sizeof pctx->szPrinterDevice);
        GetFieldString(hRHP, &fPRTFFEED, szFormFeedOption, sizeof pctx->szFormFeedOption);
        RunPrintJob(pctx, ppszLines, cLines);
    }
    DialogClose(pctx, &prnt.fkaPrint, &prnt.fPRTBRDR);
}
