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

#include <poll.h>
#include <string>
#include <vector>

#include "PPSTRING.h"
#include "cp437.h"
#include "VWRBTOC.h"
#include "VWRDLG.h"
#include "vwrcmd.h"
#include "check.h"
#include "vwrerror.h"
#include "vwropen.h"
#include "vwrwide.h"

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
const char szPrintCommandNotFound[] = "The print command was not found:";
const char szDefaultPrintTitle[] = "Corvane Digest";
const char szNameTooLongToPrint[] = "Tarvo can not print to a name longer than 259 characters.";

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

enum { MAX_COMMAND_WORDS = 32 };

static bool IsExecutableFile(const char *pszPath) {
    struct stat st;
    return stat(pszPath, &st) == 0 && S_ISREG(st.st_mode) && access(pszPath, X_OK) == 0;
}

// Whether the program a command starts with can be run: a name with a "/" as it stands,
// any other name through PATH, as execvp looks for it.
static bool CommandFound(const char *pszCommand) {
    char szWords[CB_PRINTER_DEVICE];
    char *apszArgs[MAX_COMMAND_WORDS + 1];
    if (SplitPrintCommand(pszCommand, szWords, sizeof szWords, apszArgs, MAX_COMMAND_WORDS) <= 0)
        return false;
    const char *szProgram = apszArgs[0];
    size_t cch = strlen(szProgram);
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
        if (access(pszValue, W_OK) != 0) {
            // Nothing at all by that name: neither the device nor a program is there.
            if (errno == ENOENT || errno == ENOTDIR) strcpy(pdest->szNotFound, pszValue);
            return PRTDEST_NONE;
        }
        pdest->iKind = PRTDEST_DEVICE;
    } else {
        while (IsBlank(*pszValue)) pszValue++;
        if (!CommandFound(pszValue)) {
            strcpy(pdest->szNotFound, pszValue);
            return PRTDEST_NONE;
        }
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

// What every page of a job shares, and where the job stands.
struct PRINTPAGE {
    const char *pszTitle;
    int16_t sLinesPerPage;   // the low 16 bits of the setting
    int16_t fUtf8;
};
struct PRINTPOS {
    int16_t cLinesOnPage;
    int16_t cPages;
};

// The line as the screen shows it, in UTF-8: each byte its code page 437 glyph.
static std::string ShownText(const char *psz) {
    std::string str;
    for (; *psz; psz++) Utf8Append(str, Cp437Unicode((uint8_t)*psz));
    return str;
}

// One printed line: at most CCH_PRINT_LINE characters of psz, the triangles of the contents
// as characters every printer has, after a page header when the page is full.
static void WritePrintedLine(FILE *fPrn, const char *psz, const PRINTPAGE &page, int *piErr,
                             PRINTPOS *ppos) {
    char szLine[CCH_PRINT_LINE + 1];
    size_t cch = strnlen(psz, CCH_PRINT_LINE);
    memcpy(szLine, psz, cch);
    szLine[cch] = '\0';
    if (char *pch = strchr(szLine, 0x1F)) *pch = '+';
    if (char *pch = strchr(szLine, 0x1E)) *pch = '-';
    // The first line always opens a page, whatever the page length.
    if (ppos->cPages == 0 || ppos->cLinesOnPage >= page.sLinesPerPage) {
        if (ppos->cPages > 0) NoteWrite(fputc('\f', fPrn) != EOF, piErr);
        NoteWrite(fputs("\n\n\n", fPrn) >= 0, piErr);
        NoteWrite(fprintf(fPrn, VWR_PRINT_COPYRIGHT,
                          page.fUtf8 ? ShownText(page.pszTitle).c_str() : page.pszTitle) >= 0,
                  piErr);
        ppos->cLinesOnPage = PRINT_HEADER_LINES;
        ppos->cPages++;
    }
    NoteWrite(fputs(page.fUtf8 ? ShownText(szLine).c_str() : szLine, fPrn) >= 0 &&
                  fputc('\n', fPrn) != EOF,
              piErr);
    ppos->cLinesOnPage++;
}

int WritePrintJob(FILE *fPrn, const char *const *ppszLines, int16_t cLines, int32_t lLinesPerPageIn,
                  int16_t fFormFeed, const char *pszTitle, int16_t fUtf8, int16_t fWrapWide) {
    CHECK(fPrn);
    CHECK(ppszLines || cLines == 0);
    PRINTPAGE page;
    page.pszTitle = (!pszTitle || !*pszTitle) ? szDefaultPrintTitle : pszTitle;
    page.sLinesPerPage = (int16_t)(uint16_t)((uint32_t)lLinesPerPageIn & 0xFFFF);
    page.fUtf8 = fUtf8;
    PRINTPOS pos = {0, 0};
    int iErr = 0;
    std::vector<std::string> vPieces;
    for (int16_t i = 0; i < cLines; i++) {
        CHECK(ppszLines[i]);
        if (!fWrapWide) {
            WritePrintedLine(fPrn, ppszLines[i], page, &iErr, &pos);
            continue;
        }
        // A preformatted line wider than the text goes on in further lines, marked.
        vPieces.clear();
        WrapWideLine(ppszLines[i], CCH_WIDE_LINE_WIDTH, &vPieces);
        for (const std::string &strPiece : vPieces)
            WritePrintedLine(fPrn, strPiece.c_str(), page, &iErr, &pos);
    }
    if (fFormFeed) NoteWrite(fputc('\f', fPrn) != EOF, &iErr);
    NoteWrite(fflush(fPrn) == 0, &iErr);
    return iErr;
}

// A running print command: its standard input is the stream the job writes into.
struct PRINTCMD {
    pid_t pid;
    int fd;
};

// A word being copied out of a print command: where the reading has got to and how much of
// the word buffer is used, so that each quoting rule can take its own run.
struct WORDSPLIT {
    const char *pch;
    char *pszWords;
    size_t cbWords;
    size_t ib;
};

// One character into the word buffer, keeping a byte for the word's terminator.
static bool PutWordChar(WORDSPLIT *pws, char ch) {
    if (pws->ib + 1 >= pws->cbWords) return false;
    pws->pszWords[pws->ib++] = ch;
    return true;
}

// The run after an opening single quote up to its closing one: every character stands for
// itself. False for a quote left open or a full buffer.
static bool CopySingleQuoted(WORDSPLIT *pws) {
    while (*pws->pch && *pws->pch != '\'') {
        if (!PutWordChar(pws, *pws->pch++)) return false;
    }
    if (!*pws->pch) return false;
    pws->pch++;
    return true;
}

// The run after an opening double quote up to its closing one: a backslash keeps its meaning
// only before \, " , $ and `, as a shell has it; nothing is expanded.
static bool CopyDoubleQuoted(WORDSPLIT *pws) {
    while (*pws->pch && *pws->pch != '"') {
        char chIn = *pws->pch++;
        const char chNext = *pws->pch;
        if (chIn == '\\' && (chNext == '\\' || chNext == '"' || chNext == '$' || chNext == '`'))
            chIn = *pws->pch++;
        if (!PutWordChar(pws, chIn)) return false;
    }
    if (!*pws->pch) return false;
    pws->pch++;
    return true;
}

// One word: runs of unquoted, single-quoted and double-quoted characters up to a blank
// outside quotes, then its terminator.
static bool CopyWord(WORDSPLIT *pws) {
    while (*pws->pch && !IsBlank(*pws->pch)) {
        char ch = *pws->pch++;
        bool fOk;
        if (ch == '\\') {
            if (!*pws->pch) return false;
            fOk = PutWordChar(pws, *pws->pch++);
        } else if (ch == '\'')
            fOk = CopySingleQuoted(pws);
        else if (ch == '"')
            fOk = CopyDoubleQuoted(pws);
        else
            fOk = PutWordChar(pws, ch);
        if (!fOk) return false;
    }
    if (pws->ib + 1 > pws->cbWords) return false;
    pws->pszWords[pws->ib++] = '\0';
    return true;
}

int16_t SplitPrintCommand(const char *pszCommand, char *pszWords, size_t cbWords, char **ppszArgs,
                          int16_t cMaxArgs) {
    CHECK(pszCommand && pszWords && ppszArgs && cbWords > 0 && cMaxArgs > 0);
    WORDSPLIT ws = {pszCommand, pszWords, cbWords, 0};
    int16_t cArgs = 0;
    for (;;) {
        while (IsBlank(*ws.pch)) ws.pch++;
        if (!*ws.pch) break;
        if (cArgs >= cMaxArgs) return -1;
        ppszArgs[cArgs++] = pszWords + ws.ib;
        if (!CopyWord(&ws)) return -1;
    }
    ppszArgs[cArgs] = nullptr;
    return cArgs;
}

// Starts the command, split into words as a shell splits them, without a shell. Its output
// and messages are thrown away: they would land on the screen. False when it cannot be
// started.
static bool StartPrintCommand(const char *pszCommand, PRINTCMD *pcmd) {
    char szWords[CB_PRINTER_DEVICE];
    char *apszArgs[MAX_COMMAND_WORDS + 1];
    int16_t cArgs =
        SplitPrintCommand(pszCommand, szWords, sizeof szWords, apszArgs, MAX_COMMAND_WORDS);
    if (cArgs <= 0) return false;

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
    pcmd->fd = afd[1];
    return true;
}

static void ReportPrintFailure(VWRCTX *pctx, const char *pszDevice, int iErr, int iStatus) {
    char szReason[80];
    if (iStatus != 0)
        snprintf(szReason, sizeof szReason, "the print command ended with status %d", iStatus);
    else
        snprintf(szReason, sizeof szReason, "%s", strerror(iErr));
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
    RHPflush(hRHP);   // shown while the job runs
}

static void HidePrintingBox(VWRCTX *pctx) {
    FCB &fPRTWAIT = pctx->layout.prnt.fPRTWAIT;
    // clang-format off
    CHECK_MSG(RHPafuf(pctx->hRHP, &fPRTWAIT, DEFAULT) == 0, "! RHPafuf (hRHP, &fPRTWAIT, DEFAULT)");
    // clang-format on
}

// Where the job goes: a descriptor, and for a file written through a temporary the two names.
struct PRINTOUT {
    int fd = -1;
    pid_t pid = -1;   // a print command reading fd
    char szTemp[CB_PRINTER_DEVICE + 16] = "";
    char szFinal[CB_PRINTER_DEVICE + 16] = "";
};

// Esc while a job runs; another key waits for when the job is over.
static bool CancelAsked(VWRCTX *pctx) {
    uint16_t usKey = RHPpollkey(pctx->hRHP, 0);
    if (IsWorkStopKey(usKey)) return true;
    if (usKey != RK_NONE) RHPungetkey(pctx->hRHP, usKey);
    return false;
}

// The file the user named followed through its symbolic links: the user named the link, so
// the job goes to what it points at, by the same rule as a name typed there. 0 or an errno.
static int FollowLinks(const char *pszName, char *pszOut, size_t cbOut) {
    if (strlen(pszName) >= cbOut) return ENAMETOOLONG;
    strcpy(pszOut, pszName);
    for (int cHops = 0; cHops < 40; cHops++) {
        struct stat st;
        if (lstat(pszOut, &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        char szLink[CB_PRINTER_DEVICE];
        ssize_t cb = readlink(pszOut, szLink, sizeof szLink - 1);
        if (cb < 0) return errno;
        if ((size_t)cb >= sizeof szLink - 1) return ENAMETOOLONG;
        szLink[cb] = '\0';
        if (szLink[0] == '/') {
            if ((size_t)cb >= cbOut) return ENAMETOOLONG;
            strcpy(pszOut, szLink);
        } else {
            char *pszSlash = strrchr(pszOut, '/');
            size_t cchDir = pszSlash ? (size_t)(pszSlash - pszOut) + 1 : 0;
            if (cchDir + (size_t)cb >= cbOut) return ENAMETOOLONG;
            memmove(pszOut + cchDir, szLink, (size_t)cb + 1);
        }
    }
    return ELOOP;
}

// Opens a destination written in place (a device, a FIFO): without waiting on a FIFO that
// nobody reads yet, so that Esc can give up on it. 0, an errno, or ECANCELED.
static int OpenInPlace(VWRCTX *pctx, const char *pszPath, int fFlags, PRINTOUT *pout) {
    for (;;) {
        pout->fd = open(pszPath, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | fFlags);
        if (pout->fd >= 0) return 0;
        if (errno != ENXIO) return errno;
        struct stat st;
        if (stat(pszPath, &st) != 0 || !S_ISFIFO(st.st_mode)) return ENXIO;
        usleep(20000);
        if (CancelAsked(pctx)) return ECANCELED;
    }
}

// A file name from the dialog in local form (LocalPath: "\\" for "/", "~" for the home
// directory): a regular file or a new name through a temporary beside it and a rename,
// anything else in place. 0 or an errno.
static int OpenPrintFile(VWRCTX *pctx, const char *pszName, PRINTOUT *pout) {
    char szLocal[CB_PRINTER_DEVICE];
    if (LocalPath(pszName, szLocal, sizeof szLocal) != 0 || !szLocal[0]) return ENOENT;
    int iErr = FollowLinks(szLocal, pout->szFinal, CB_PRINTER_DEVICE);
    if (iErr) return iErr;
    struct stat st;
    bool fExists = stat(pout->szFinal, &st) == 0;
    if (!fExists && errno != ENOENT) return errno;
    if (fExists && S_ISDIR(st.st_mode)) return EISDIR;
    if (fExists && !S_ISREG(st.st_mode)) {
        char szPath[CB_PRINTER_DEVICE];
        snprintf(szPath, sizeof szPath, "%s", pout->szFinal);
        pout->szFinal[0] = '\0';
        return OpenInPlace(pctx, szPath, O_TRUNC, pout);
    }
    // A file nobody may write is not replaced, whoever runs the viewer.
    if (fExists && (st.st_mode & 0222) == 0) return EACCES;
    if (fExists && access(pout->szFinal, W_OK) != 0) return errno;
    snprintf(pout->szTemp, sizeof pout->szTemp, "%s.XXXXXX", pout->szFinal);
    pout->fd = mkostemp(pout->szTemp, O_CLOEXEC);
    if (pout->fd < 0) {
        pout->szTemp[0] = '\0';
        return errno;
    }
    mode_t mode;
    if (fExists)
        mode = st.st_mode & 07777;
    else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(pout->fd, mode) != 0) return errno;
    return 0;
}

// Writes the job to the output, a piece whenever it takes one, keeping the screen alive and
// Esc heard. 0, the errno of the failed write, or ECANCELED.
static int WriteOut(VWRCTX *pctx, PRINTOUT *pout, const char *pb, size_t cb) {
    while (cb > 0) {
        struct pollfd pfd = {pout->fd, POLLOUT, 0};
        int r = poll(&pfd, 1, 20);
        if (r < 0 && errno != EINTR) return errno;
        if (r > 0) {
            ssize_t n = write(pout->fd, pb, cb);
            if (n < 0 && errno != EINTR && errno != EAGAIN) return errno;
            if (n > 0) {
                pb += n;
                cb -= (size_t)n;
            }
        }
        if (CancelAsked(pctx)) return ECANCELED;
    }
    return 0;
}

// Waits for the print command to end, Esc heard. Its status (exit status, or 128 + the
// signal), -1 when it cannot be waited for, or ECANCELED in *piErr.
static int WaitForCommand(VWRCTX *pctx, pid_t pid, int *piErr) {
    for (;;) {
        int iStatus = 0;
        pid_t r = waitpid(pid, &iStatus, WNOHANG);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == pid) {
            if (WIFEXITED(iStatus)) return WEXITSTATUS(iStatus);
            if (WIFSIGNALED(iStatus)) return 128 + WTERMSIG(iStatus);
            return -1;
        }
        usleep(10000);
        if (CancelAsked(pctx)) {
            *piErr = ECANCELED;
            return 0;
        }
    }
}

// Ends a print command that was cancelled: its input closed already, a polite signal, then a
// firm one if it has not gone within a second; waited for either way.
static void EndCommand(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; i++) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Opens where a port sends its job: a device in place or a print command's input. False when
// the port has nowhere to go; the message is shown and the box taken down already. Otherwise
// *piErr is 0 or the errno of the failed open.
static bool OpenPortOutput(VWRCTX *pctx, const char *pszDevice, PRINTOUT *pout, int *piErr) {
    PRTDEST dest;
    if (FindPortDestination(pszDevice, &dest) == PRTDEST_NONE) {
        HidePrintingBox(pctx);
        if (dest.szNotFound[0]) {
            char szMsg[CB_PRINTER_DEVICE + 64];
            snprintf(szMsg, sizeof szMsg, "%s %s.", szPrintCommandNotFound, dest.szNotFound);
            ShowError(pctx, szMsg);
        } else {
            ShowError(pctx, szPrinterNotReady);
        }
        return false;
    }
    if (dest.iKind == PRTDEST_DEVICE) {
        *piErr = OpenInPlace(pctx, dest.szTarget, O_APPEND, pout);
        return true;
    }
    PRINTCMD cmd = {-1, -1};
    if (StartPrintCommand(dest.szTarget, &cmd)) {
        pout->fd = cmd.fd;
        pout->pid = cmd.pid;
        if (fcntl(pout->fd, F_SETFL, O_NONBLOCK) != 0) *piErr = errno;
    } else
        *piErr = errno ? errno : ENOEXEC;
    return true;
}

// Formats the job, whole, in memory (a few hundred lines of a screen's list at most) and
// writes it out. 0, the errno of the failed write, or ECANCELED.
static int WriteJob(VWRCTX *pctx, PRINTOUT *pout, char **ppszLines, int16_t cLines,
                    int16_t fWrapWide) {
    char *pbJob = nullptr;
    size_t cbJob = 0;
    FILE *fJob = open_memstream(&pbJob, &cbJob);
    CHECK_MSG(fJob, "open_memstream");
    const char *pszRaw = getenv("TARVO_PRINT_RAW");
    int16_t fUtf8 = pszRaw && strcmp(pszRaw, "1") == 0 ? 0 : 1;
    int iJobErr = WritePrintJob(fJob, ppszLines, cLines, pctx->lLinesPerPage,
                                pctx->szFormFeedOption[0] == 'Y' ? 1 : 0,
                                GetDigestTitle(pctx->phdinf), fUtf8, fWrapWide);
    CHECK_MSG(fclose(fJob) == 0 && iJobErr == 0, "the print job in memory");
    // A command that ends before it has read everything must fail the job, not the program.
    struct sigaction saIgnore = {}, saOld = {};
    saIgnore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &saIgnore, &saOld);
    int iErr = WriteOut(pctx, pout, pbJob, cbJob);
    sigaction(SIGPIPE, &saOld, nullptr);
    free(pbJob);
    return iErr;
}

// Closes the output and waits for a print command to end (or ends it on Esc). Gives the
// command's status; *piErr becomes what the job's failure is to be reported as.
static int CloseOutput(VWRCTX *pctx, PRINTOUT *pout, int *piErr) {
    int iStatus = 0;
    if (pout->fd >= 0) {
        // A full disk often shows only when the file is closed.
        if (close(pout->fd) != 0 && *piErr == 0 && pout->pid < 0) *piErr = errno;
        pout->fd = -1;
    }
    if (pout->pid > 0) {
        if (*piErr != ECANCELED) iStatus = WaitForCommand(pctx, pout->pid, piErr);
        if (*piErr == ECANCELED) EndCommand(pout->pid);
        // The command's status tells what went wrong; a broken pipe alone is worth telling
        // only when the command says it succeeded.
        if (iStatus != 0) *piErr = *piErr == ECANCELED ? *piErr : 0;
    }
    return iStatus;
}

// A file written through a temporary takes its name when the job went well and is removed
// otherwise. Gives the errno of a failed rename, or iErr.
static int SettleTempFile(const PRINTOUT &out, int iErr) {
    if (out.szTemp[0]) {
        if (iErr == 0 && rename(out.szTemp, out.szFinal) != 0) iErr = errno;
        if (iErr != 0) unlink(out.szTemp);
    }
    return iErr;
}

// Prints the lines to the device or file of the settings.
static void RunPrintJob(VWRCTX *pctx, char **ppszLines, int16_t cLines, int16_t fWrapWide) {
    const char *szPrinterDevice = pctx->szPrinterDevice;
    int16_t iDevice = ClassifyPrinterDevice(szPrinterDevice);
    PRINTOUT out;
    int iErr = 0;
    ShowPrintingBox(pctx);
    if (iDevice == PRTDEV_FILE)
        iErr = OpenPrintFile(pctx, szPrinterDevice, &out);
    else if (!OpenPortOutput(pctx, szPrinterDevice, &out, &iErr))
        return;

    // While the job runs, Ctrl+C is the terminal's interrupt (the command hears it too, as
    // from a shell): the waits below act on the signal, also behind a key typed ahead.
    RHPsignalkeys(1);
    if (iErr == 0) iErr = WriteJob(pctx, &out, ppszLines, cLines, fWrapWide);
    int iStatus = CloseOutput(pctx, &out, &iErr);
    RHPsignalkeys(0);
    iErr = SettleTempFile(out, iErr);
    HidePrintingBox(pctx);
    if (iErr == ECANCELED)
        ShowError(pctx, "Printing cancelled.");
    else if (iErr != 0 || iStatus != 0)
        ReportPrintFailure(pctx, szPrinterDevice, iErr, iStatus);
}

void PrintLines(VWRCTX *pctx, char **ppszLines, int16_t cLines, int16_t fWrapWide) {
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
    if (DialogAccepts(usKey)) {
        int32_t lValue = 0;
        // clang-format off
        CHECK_MSG(RHPnfgl(&fPRTLPP, &lValue) == PPERR_NF_OK, "RHPnfgl (&fPRTLPP, &lValue) == PPERR_NF_OK");
        // clang-format on
        lLinesPerPage = lValue;
        // The field takes one character more than a name may have, so that a name too long
        // is refused whole instead of cut to one that fits.
        char szDevice[CB_PRINTER_DEVICE + 1];
        GetFieldString(hRHP, &fPRTDEVCE, szDevice, sizeof szDevice);
        GetFieldString(hRHP, &fPRTFFEED, szFormFeedOption, sizeof pctx->szFormFeedOption);
        if (strlen(szDevice) >= sizeof pctx->szPrinterDevice)
            ShowError(pctx, szNameTooLongToPrint);
        else {
            strcpy(szPrinterDevice, szDevice);
            RunPrintJob(pctx, ppszLines, cLines, fWrapWide);
        }
    }
    DialogClose(pctx, &prnt.fkaPrint, &prnt.fPRTBRDR);
}

VWRNEXT CommandPrint(VWRCTX *pctx, const VWRHIT *) {
    bool fContents = pctx->iActiveSlw == ACTIVESLW_CONTENTS;
    int16_t cLines = fContents ? pctx->cContentsLines : pctx->cCurrentLines;
    char **ppszLines = fContents ? pctx->ppszContentsLines : pctx->ppszCurrentLines;
    // The lines of a text may be preformatted ones wider than the paper's 76 columns.
    if (cLines != 0 && ppszLines) PrintLines(pctx, ppszLines, cLines, fContents ? 0 : 1);
    return NextDone();
}
