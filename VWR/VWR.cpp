// The application shell: the command line, start-up, the main loop of the contents screen
// and shutdown.
#include "VWR.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "PPSTRING.h"
#include "VWRBTOC.h"
#include "VWRCOLOR.h"
#include "VWRDLG.h"
#include "VWRDTEXT.h"
#include "VWRLINK.h"
#include "VWRSRCH.h"
#include "VWRKEYEX.h"
#include "VWRLINSP.h"
#include "VWRMENU.h"
#include "check.h"
#include "vwrbind.h"
#include "vwropen.h"
#include "vwrcommands.h"
#include "memalloc.h"
#include "msgescape.h"
#include "vwrerror.h"
#include "vwrgroups.h"
#include "vwrguide.h"
#include "vwrscreen.h"
#include "vwrshelf.h"
#include "vwrapropos.h"
#include "vwrmanpage.h"
#include "vwroutside.h"
#include "vwrsource.h"
#include "vwrstdin.h"

// The contents window's mode: SLWMODE_SHOWFIELD, SLWMODE_KEEPPOS, SLWMODE_CURSORBAR and
// SLWMODE_SELECT; the screen hook sees every event first (SLWMODE_HOOKFIRST).
static const uint32_t lModeFlags =
    SLWMODE_SHOWFIELD | SLWMODE_KEEPPOS | SLWMODE_CURSORBAR | SLWMODE_SELECT;
static_assert(lModeFlags == 0x119);
static const uint32_t lModeHook = SLWMODE_HOOKFIRST;
// The option word the viewer gives the toolkit instance for the run.
static const uint16_t usViewerOptWord = 1;
// The colour number of the contents window's scroll bars.
static const uint16_t usContentsScrollAttr = 1;

static const char szDefaultDigest[] = "tarvo.tvd";
// The line that follows a usage error: the synopsis of --help.
static const char szUsage[] = "Usage: tarvo [OPTIONS] [--] [DIGEST...]; try --help";
enum { CB_FILENAME = 260, CB_MEMORY_NEEDED = 194560 };

// A key script that runs out while the out-of-memory panel shows closes the panel, as a
// key would: the program ends with exit code 1, not as a script that ran out.
static uint16_t CloseOnScriptEnd(HRHP) { return RK_ENTER; }

// Exhausted memory: the error panel, then the end of the program, with the terminal given
// back and the message on the error output too, where it stays once the screen is gone. The
// program ends at once then: what exit would run after the run (the library's handlers and
// destructors) may need memory, and there is none.
static void OnOutOfMemory(void *pvContext) {
    static const char szNoMemory[] = "TARVO is unable to allocate enough memory to continue.";
    VWRCTX *pctx = static_cast<VWRCTX *>(pvContext);
    if (pctx->hRHP) {
        RHPsetscriptend(CloseOnScriptEnd);
        ShowError(pctx, szNoMemory);
    }
    VwrEndRun(pctx);
    fprintf(stderr, "%s\n", szNoMemory);
    fflush(nullptr);
    _Exit(1);
}

static void OnDigestError(void *pvContext, const char *pszMessage) {
    ShowError(static_cast<VWRCTX *>(pvContext), pszMessage);
}

static void ReportToScreen(void *pvContext, const char *pszMessage) {
    ShowError(static_cast<VWRCTX *>(pvContext), pszMessage);
}

static void BeepHook(void *pvContext) { ErrorBeep(static_cast<VWRCTX *>(pvContext)); }

// Whether a file of that name is there to be read. It is not opened: a FIFO would wait for a
// writer. Whatever it is, opening it as the digest refuses what is no regular file.
static bool IsReadableName(const char *pszName) {
    struct stat st;
    return stat(pszName, &st) == 0 && access(pszName, R_OK) == 0;
}

// The default digest: "tarvo.tvd" in the current directory, its name matched without regard
// to letter case (old digests are named TARVO.TVD). An exact match is taken first.
static bool FindDefaultDigest(char *pszName, size_t cbName) {
    if (IsReadableName(szDefaultDigest)) {
        snprintf(pszName, cbName, "%s", szDefaultDigest);
        return true;
    }
    DIR *pdir = opendir(".");
    if (!pdir) return false;
    bool fFound = false;
    while (struct dirent *pde = readdir(pdir)) {
        if (strcasecmp(pde->d_name, szDefaultDigest) != 0) continue;
        if (!IsReadableName(pde->d_name)) continue;
        snprintf(pszName, cbName, "%s", pde->d_name);
        fFound = true;
        break;
    }
    closedir(pdir);
    return fFound;
}

static void PrintHelp() {
    printf(
        "Usage: tarvo [OPTIONS] [--] [DIGEST...]\n"
        "       tarvo [OPTIONS] --info NAME\n"
        "       tarvo [OPTIONS] --man [SECTION] NAME\n"
        "       tarvo [OPTIONS] -k WORD\n"
        "       COMMAND | tarvo [OPTIONS] [-]\n"
        "Reads a digest (.tvd file): the first DIGEST named; File > Open lists every\n"
        "DIGEST named, in the order given, above the digests of the directory.\n"
        "Without DIGEST, opens tarvo.tvd from the current directory when there is one,\n"
        "or else the guide: $TARVO_GUIDE (set but empty: no guide), tarvo.tvd beside\n"
        "the program, ../share/tarvo/tarvo.tvd beside the program, then tarvo/tarvo.tvd\n"
        "under each directory of $XDG_DATA_DIRS (default /usr/local/share:/usr/share).\n"
        "\n"
        "A Markdown file (.md, .markdown), a GNU info manual (.info, .info.gz) or a\n"
        "manual page (ls.1, ls.1.gz; formatted by man-db or mandoc) is imported into a\n"
        "digest, which is kept in $XDG_CACHE_HOME/tarvo (default ~/.cache/tarvo) until\n"
        "the file changes.\n"
        "DIGEST \"-\", or no DIGEST with a pipe or a file as the standard input: the\n"
        "standard input is read (a digest, info, Markdown, a manual page, or plain\n"
        "text) and the keys come from the terminal; ./- names a file called -.\n"
        "\n"
        "Options:\n"
        "  --info NAME     open the info manual NAME, found in the directories of\n"
        "                  $INFOPATH, then /usr/local/share/info and /usr/share/info\n"
        "  --man [SECTION] NAME\n"
        "                  open the manual page NAME, found as man finds it: in the\n"
        "                  directories of $MANPATH, /usr/local/share/man, /usr/share/man\n"
        "  -k WORD         list the manual pages (from apropos) and the index entries\n"
        "                  of the info manuals that hold WORD; Enter opens one\n"
        "  --strict        refuse a Markdown or info file with characters that code\n"
        "                  page 437 lacks, instead of replacing them\n"
        "  --keys FILE     read keys and mouse events from FILE instead of the terminal\n"
        "  --screen FILE   with --keys: write the screen to FILE when the script asks\n"
        "                  and when it ends\n"
        "  --size WxH      with --keys: the script's screen size (default 80x25)\n"
        "  --commands      list every command by its name, with what it does, and exit\n"
        "  --keys-table    list every key of every screen with its command, as the\n"
        "                  bindings file ($XDG_CONFIG_HOME/tarvo/bindings) leaves it, and exit\n"
        "  -h, --help      show this help and exit\n"
        "  --version       show the version and exit\n"
        "  --              end of the options: a DIGEST that starts with - follows it\n");
}

// The exit code after an answer on the standard output: 1 when it could not be written (a
// full disk, a closed pipe), so that a lost answer is not reported as done.
static int StdoutWritten() { return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1; }

// --commands: every command's name and what it does, one a line, in the table's order.
static void PrintCommands() {
    int16_t cRows = 0;
    const VWRCOMMAND *arow = CommandRows(&cRows);
    for (int16_t i = 0; i < cRows; i++)
        printf("%-18s %s\n", arow[i].pszName, arow[i].pszDescription);
}

static void ReportToStderr(void *, const char *pszMessage) {
    fprintf(stderr, "tarvo: %s\n", pszMessage);
}

// --keys-table: the keys in force after the bindings file, one a line. What the file has that
// cannot be read goes to the error output, as the screen would show it.
static void PrintKeysTable() {
    std::unique_ptr<VWRCTX> pctx(new VWRCTX);
    VwrContextInit(pctx.get());
    ReadBindings(pctx.get(), ReportToStderr, nullptr);
    fputs(KeysTableText(pctx.get()).c_str(), stdout);
}

struct CommandLine {
    std::vector<const char *> digests;   // the names given, in their order
    const char *pszInfo = nullptr;       // --info NAME
    const char *pszMan = nullptr;        // --man [SECTION] NAME
    const char *pszManSection = nullptr;
    const char *pszApropos = nullptr;   // -k WORD
    bool fDash = false;                 // "-": the standard input
    bool fStrict = false;
    const char *pszKeys = nullptr;
    const char *pszScreen = nullptr;
    const char *pszSize = nullptr;
};

// A word that names a manual section, as in `--man 3 printf` or `--man 3pm File::Temp`: a
// digit and letters or digits, or n or l.
static bool IsSectionWord(const char *psz) {
    if (!strcmp(psz, "n") || !strcmp(psz, "l")) return true;
    if (!isdigit((unsigned char)psz[0]) || strlen(psz) > 8) return false;
    for (const char *p = psz; *p; p++)
        if (!isalnum((unsigned char)*p)) return false;
    return true;
}

// What goes beside --info, --man, - and -k, which name what is shown, and the options that
// need --keys. -1 to go on, otherwise the exit code, the message written.
static int CheckNamedAlone(const CommandLine &cl) {
    const CommandLine *pcl = &cl;
    // --info and --man name the manual to open: no digest goes beside them.
    if (pcl->pszMan && (pcl->pszInfo || !pcl->digests.empty() || pcl->fDash)) {
        fprintf(stderr, "tarvo: --man opens a page by its name; nothing else goes beside it\n%s\n",
                szUsage);
        return 1;
    }
    if (pcl->fDash && (pcl->pszInfo || !pcl->digests.empty())) {
        fprintf(stderr, "tarvo: - reads the standard input; no other file goes beside it\n%s\n",
                szUsage);
        return 1;
    }
    if (pcl->pszInfo && !pcl->digests.empty()) {
        fprintf(stderr,
                "tarvo: --info opens a manual by its name; no file name goes beside it\n%s\n",
                szUsage);
        return 1;
    }
    if (pcl->pszApropos && (pcl->pszMan || pcl->pszInfo || !pcl->digests.empty() || pcl->fDash)) {
        fprintf(stderr, "tarvo: -k lists what holds a word; nothing else goes beside it\n%s\n",
                szUsage);
        return 1;
    }
    if ((pcl->pszScreen || pcl->pszSize) && !pcl->pszKeys) {
        fprintf(stderr, "tarvo: %s needs --keys\n%s\n", pcl->pszScreen ? "--screen" : "--size",
                szUsage);
        return 1;
    }
    return -1;
}

// Returns -1 to go on, otherwise the exit code.
static int ParseCommandLine(int argc, char **argv, CommandLine *pcl) {
    bool fOptions = true;
    for (int i = 1; i < argc; i++) {
        const char *psz = argv[i];
        if (fOptions && strcmp(psz, "--") == 0) {
            fOptions = false;
        } else if (fOptions && (strcmp(psz, "--help") == 0 || strcmp(psz, "-h") == 0)) {
            PrintHelp();
            return StdoutWritten();
        } else if (fOptions && strcmp(psz, "--commands") == 0) {
            PrintCommands();
            return StdoutWritten();
        } else if (fOptions && strcmp(psz, "--keys-table") == 0) {
            PrintKeysTable();
            return StdoutWritten();
        } else if (fOptions && strcmp(psz, "--version") == 0) {
            printf("tarvo %s\n", TARVO_VERSION);
            return StdoutWritten();
        } else if (fOptions && strcmp(psz, "--strict") == 0) {
            pcl->fStrict = true;
        } else if (fOptions && strcmp(psz, "--info") == 0) {
            if (i + 1 >= argc) {
                fprintf(stderr, "tarvo: --info needs the name of a manual\n%s\n", szUsage);
                return 1;
            }
            pcl->pszInfo = argv[++i];
        } else if (fOptions && strcmp(psz, "-k") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                fprintf(stderr, "tarvo: -k needs a word\n%s\n", szUsage);
                return 1;
            }
            pcl->pszApropos = argv[++i];
        } else if (fOptions && strcmp(psz, "--man") == 0) {
            if (i + 1 >= argc) {
                fprintf(stderr, "tarvo: --man needs the name of a page\n%s\n", szUsage);
                return 1;
            }
            // Two words: the section and the name; one: the name.
            if (i + 2 < argc && argv[i + 2][0] != '-' && IsSectionWord(argv[i + 1]))
                pcl->pszManSection = argv[++i];
            pcl->pszMan = argv[++i];
        } else if (strcmp(psz, "-") == 0) {
            pcl->fDash = true;
        } else if (fOptions && (strcmp(psz, "--keys") == 0 || strcmp(psz, "--screen") == 0 ||
                                strcmp(psz, "--size") == 0)) {
            if (i + 1 >= argc) {
                fprintf(stderr, "tarvo: %s needs %s\n%s\n", psz,
                        psz[3] == 'i' ? "a size WxH" : "a file name", szUsage);
                return 1;
            }
            (psz[2] == 'k'   ? pcl->pszKeys
             : psz[3] == 'c' ? pcl->pszScreen
                             : pcl->pszSize) = argv[++i];
        } else if (fOptions && psz[0] == '-' && psz[1] != '\0') {
            // "-" alone is a name; a name that starts with "-" follows "--".
            fprintf(stderr, "tarvo: unknown option %s; try --help\n",
                    EscapeForMessage(psz).c_str());
            return 1;
        } else {
            pcl->digests.push_back(psz);
        }
    }
    return CheckNamedAlone(*pcl);
}

static void ColorMainPanel(VWRCTX *pctx) {
    VWRPMAIN &main = pctx->layout.main;
    ReadPreferences(pctx);
    ApplyFieldColors(pctx, &main.pcb, nullptr);
    main.fBORDER.bColor = GetColor(pctx, CLR_BORDERS);
    main.fTITLE1.bColor = GetColor(pctx, CLR_TITLE);
    main.fMAICONT.bColor = GetColor(pctx, CLR_CONTENTS);
    main.fMAIBODY.bColor = GetColor(pctx, CLR_TEXT);
    main.fNAVZAPTK.bColor = GetColor(pctx, CLR_STATUS);
    main.fSTATLINE.bColor = GetColor(pctx, CLR_STATUS);
}

int16_t slwsetup(VWRCTX *pctx, int16_t cbWidest, uint16_t usOptions, uint32_t lMode) {
    HRHP hRHP = pctx->hRHP;
    SLW &slwContents = pctx->slwContents;
    const FCB &fMAICONT = pctx->layout.main.fMAICONT;
    if (usOptions & SLWSETUPOPT_CLEAR) memset(&slwContents, 0, sizeof slwContents);
    slwContents.pfcbList = &pctx->layout.main.fMAICONT;
    slwContents.ppszLines = pctx->ppszContentsLines;
    slwContents.cLines = pctx->cContentsLines;
    slwContents.bCursorAttr = GetColor(pctx, CLR_CONTENTSCURSOR);
    slwContents.lMode = lMode | lModeHook;
    slwContents.pfnHook = ScreenHook;
    if (fMAICONT.sl < cbWidest) slwContents.lMode |= SLWMODE_HSCROLL;
    if (fMAICONT.h < slwContents.cLines) slwContents.lMode |= SLWMODE_VSCROLL;
    slwContents.usScrollAttr = usContentsScrollAttr;
    SetWindowSpecialGroups(pctx, &slwContents, RPLSIG_CONTENTS, pctx->paplnspig);
    // clang-format off
    CHECK_MSG(RHPslwinit(hRHP, &slwContents) == 0, "! RHPslwinit(hRHP, &slwContents)");
    // clang-format on
    slwContents.iLastLine = (int16_t)(slwContents.cLines - 1);
    slwContents.iCurLine = 0;
    slwContents.iCurRow = 0;
    return 0;
}

static bool DigestLoaded(const VWRCTX *pctx) { return pctx->Menu != SAB_CONTENTSNOFILE; }

// Keeps the cursor row where the window's scroll position allows it: within the window, no
// lower than the cursor line, and low enough that the last page is full while lines are
// hidden above the first row (the cursor line stays, the rows above it fill up).
static void LimitCursorRow(VWRCTX *pctx) {
    SLW &slwContents = pctx->slwContents;
    int16_t cDataRows = (int16_t)(pctx->layout.main.fMAICONT.h - (int16_t)slwContents.fHScroll);
    int16_t iRow = slwContents.iCurRow;
    int32_t lLastFirst = (int32_t)slwContents.cLines - cDataRows;
    if (lLastFirst < 0) lLastFirst = 0;
    if (slwContents.iCurLine - iRow > lLastFirst)
        iRow = (int16_t)(slwContents.iCurLine - lLastFirst);
    if (iRow > slwContents.iCurLine) iRow = slwContents.iCurLine;
    if (iRow > slwContents.cLines) iRow = slwContents.cLines;
    if (iRow > cDataRows - 1) iRow = (int16_t)(cDataRows - 1);
    if (iRow < 0) iRow = 0;
    slwContents.iCurRow = iRow;
}

// Makes the contents arrays hold cLines lines: larger arrays take the place of smaller ones,
// with the lines and groups built so far, so that they grow with the digests opened and
// never shrink while the run lasts.
static void EnsureContentsRoom(VWRCTX *pctx, int16_t cLines) {
    if (cLines <= pctx->cContentsRoom) return;
    char **ppszLines = (char **)MemAlloc((uint32_t)cLines * sizeof(char *), "ppszContentsLines");
    lnspig **paplnspig = (lnspig **)MemAlloc((uint32_t)cLines * sizeof(lnspig *), "vwr paplnspig");
    if (pctx->cContentsRoom > 0) {
        memcpy(ppszLines, pctx->ppszContentsLines, (size_t)pctx->cContentsRoom * sizeof(char *));
        memcpy(paplnspig, pctx->paplnspig, (size_t)pctx->cContentsRoom * sizeof(lnspig *));
    }
    if (pctx->ppszContentsLines) MemFree(pctx->ppszContentsLines);
    if (pctx->paplnspig) MemFree(pctx->paplnspig);
    pctx->ppszContentsLines = ppszLines;
    pctx->paplnspig = paplnspig;
    pctx->cContentsRoom = cLines;
}

static void BuildContentsLines(VWRCTX *pctx) {
    EnsureContentsRoom(pctx, ContentsLinesMost(pctx->phdinf));
    BuildContents(pctx->phdinf, pctx->fIn, pctx->ppszContentsLines, pctx->paplnspig,
                  pctx->cContentsRoom, &pctx->cContentsLines, sizeof pctx->szContentsHeading,
                  pctx->szContentsHeading, GetColor(pctx, CLR_FOUNDCONTENTS));
    SetTitleLine(pctx, pctx->szContentsHeading);
}

// What opening a heading asks of the contents loop.
struct OPENED {
    int32_t liRestore = -1;      // the cursor goes there after the rebuild, or -1
    bool fRebuild = false;       // the contents are built again
    bool fShelfShow = false;     // the result list of a search across a directory shows next
    bool fAproposShow = false;   // the list of Apropos shows next
    bool fRetracedOut = false;   // its text was left with nothing to retrace
};

// A text ended to go into another document: that document is loaded (through the import
// cache), its contents built, and the heading there shown; again for as long as the texts
// shown go on into other documents. A heading without a text is revealed on the contents.
// Gives how the last text ended; liHeading -1 when a document could not be loaded (the
// error has been shown) or has no heading.
static TEXTEND ShowInOtherDocuments(VWRCTX *pctx, TEXTEND end) {
    while (end.fOutside) {
        TEXTEND from = end;
        end = TEXTEND();
        const std::string strLeft = pctx->strDocumentPath;
        int32_t h = from.liHeadingThere;
        int32_t liLink = from.liLinkThere;
        if (OpenDigestFile(pctx, from.strDocument.c_str(), true) != 0 || !pctx->phdinf) {
            // The other document cannot be shown (the error has been): back to the place
            // left, which the retrace stack holds on top.
            if (strLeft.empty() || OpenDigestFile(pctx, strLeft.c_str(), true) != 0) break;
            h = RetracePop(pctx);
            liLink = pctx->liSelectedLink;
            from.strPlace.clear();
        }
        hdinf *phdinf = pctx->phdinf;
        // A place retraced to lies in a digest of the same source: it is taken while it is a
        // heading still; else the place the link names.
        if (h < 0 || h >= phdinf->uscEntries || phdinf->phdinfi[h].bType != HDTYPE_HEADING) {
            h = HeadingOfPlace(pctx->fIn, phdinf, from.strPlace);
            liLink = -1;
        }
        BuildContentsLines(pctx);
        end.liHeading = h;
        if (h < 0 || !(phdinf->phdinfi[h].ulFlags & HDFLAG_TEXT)) {
            if (h >= 0) RevealHeading(phdinf, h);
            break;
        }
        end = DisplayText(pctx, pctx->fIn, phdinf, h, -1, liLink);
        end.fRebuildContents = 1;
    }
    return end;
}

// The heading h has been chosen on the contents screen; its text opens with paragraph
// liParagraph on top (-1: from its start).
static OPENED OpenHeading(VWRCTX *pctx, int32_t h, int32_t liParagraph) {
    OPENED opened;
    hdinf *phdinf = pctx->phdinf;
    SLW &slwContents = pctx->slwContents;
    hdinfi *phi = &phdinf->phdinfi[h];
    if (phi->ulFlags & HDFLAG_TEXT) {
        int16_t iRemembered = slwContents.iCurLine;
        SetActiveSlw(pctx, ACTIVESLW_TEXT);
        TEXTEND end = DisplayText(pctx, pctx->fIn, phdinf, h, liParagraph);
        if (end.fOutside) {
            // Another document is loaded now, or none: the contents follow it.
            end = ShowInOtherDocuments(pctx, end);
            SetActiveSlw(pctx, ACTIVESLW_CONTENTS);
            opened.fRebuild = true;
            opened.liRestore = end.liHeading;
            opened.fShelfShow = end.fShelfShow != 0;
            opened.fAproposShow = end.fAproposShow != 0;
            if (pctx->phdinf && end.liHeading >= 0) RevealHeading(pctx->phdinf, end.liHeading);
            LimitCursorRow(pctx);
            return opened;
        }
        int32_t h2 = end.liHeading;
        opened.fShelfShow = end.fShelfShow != 0;
        opened.fAproposShow = end.fAproposShow != 0;
        opened.fRetracedOut = end.fRetracedOut != 0;
        int16_t d = FindContentsLine(phdinf, h2);
        if (d != -1 && end.fRebuildContents) {
            // A search from the text has marked and revealed headings (it never hides one):
            // the contents are built again, with the cursor on the heading shown last.
            opened.fRebuild = true;
            opened.liRestore = h2;
        } else if (d == -1) {
            RevealHeading(phdinf, h2);
            opened.fRebuild = true;
            opened.liRestore = h2;
        } else {
            slwContents.iCurLine = (int16_t)(slwContents.iCurLine + d - iRemembered);
            slwContents.iCurRow = (int16_t)(slwContents.iCurRow + d - iRemembered);
        }
        SetTitleLine(pctx, pctx->szContentsHeading);
        SetActiveSlw(pctx, ACTIVESLW_CONTENTS);
    } else {
        if (phi->ulFlags & HDFLAG_COLLAPSED) {
            phi->ulFlags &= ~HDFLAG_COLLAPSED;
            opened.fRebuild = true;
        }
        if (slwContents.iCurLine < slwContents.iLastLine) {
            slwContents.iCurLine++;
            slwContents.iCurRow++;
        }
    }
    LimitCursorRow(pctx);
    return opened;
}

// Builds the contents again, the cursor on heading liRestore (-1: on the line it was on, as
// far as there are lines).
static void RebuildContents(VWRCTX *pctx, int32_t liRestore) {
    HRHP hRHP = pctx->hRHP;
    hdinf *phdinf = pctx->phdinf;
    SLW &slwContents = pctx->slwContents;
    const FCB &fMAICONT = pctx->layout.main.fMAICONT;
    int16_t iRemembered = slwContents.iCurLine;
    RHPslwterm(hRHP, &slwContents);
    if (phdinf) {
        BuildContentsLines(pctx);
    } else {
        for (int16_t i = 0; i < pctx->cContentsLines; i++) {
            MemFree(pctx->ppszContentsLines[i]);
            pctx->ppszContentsLines[i] = nullptr;
        }
        FreeSpecialGroups(pctx->paplnspig, pctx->cContentsLines);
        pctx->cContentsLines = 0;
        SetTitleLine(pctx, "");
    }
    // The arrays may have grown for the digest built.
    slwContents.ppszLines = pctx->ppszContentsLines;
    slwContents.cLines = pctx->cContentsLines;
    SetWindowSpecialGroups(pctx, &slwContents, RPLSIG_CONTENTS, pctx->paplnspig);
    slwContents.lMode = lModeFlags | lModeHook;
    uint16_t uscbWidest = phdinf ? phdinf->uscbWidestHeadLine : 0;
    if (uscbWidest > (uint16_t)fMAICONT.sl) slwContents.lMode |= SLWMODE_HSCROLL;
    if (pctx->cContentsLines > fMAICONT.h) slwContents.lMode |= SLWMODE_VSCROLL;
    // clang-format off
    CHECK_MSG(RHPslwinit(hRHP, &slwContents) == 0, "! RHPslwinit(hRHP, &slwContents)");
    // clang-format on
    slwContents.iLastLine = (int16_t)(slwContents.cLines - 1);

    if (liRestore >= 0) {
        int16_t d = phdinf ? FindContentsLine(phdinf, liRestore) : -1;
        if (d >= 0) slwContents.iCurLine = d;
    } else {
        int16_t iLine = iRemembered;
        if (iLine > slwContents.iLastLine) iLine = slwContents.iLastLine;
        if (iLine < 0) iLine = 0;
        slwContents.iCurLine = iLine;
    }
    LimitCursorRow(pctx);
}

static const char szStatusContents[] =
    "Alt-X to Exit       +/- to Expand/Collapse Headings      Enter to Open Text";
// Without a digest the status line says how to go on.
static const char szStatusNoDigest[] = "No digest open: Alt+F O to open one, F1 for help";

// The result list of a search across a directory, while the contents loop is asked to show
// it (fShow): a heading chosen there opens in its file, with the search marks, on its first
// hit; Esc with nothing to retrace on a text opened so shows the list again. Cancelled, the
// contents of the digest loaded then show.
static void RunShelfList(VWRCTX *pctx, bool fShow) {
    while (fShow) {
        fShow = false;
        int32_t liLine = ShelfListDialog(pctx);
        if (liLine < 0) break;
        int32_t h = ShelfOpenLine(pctx, liLine);
        // Another digest may be loaded now, or none: the contents follow it.
        RebuildContents(pctx, h);
        if (h < 0 || !pctx->phdinf) {
            fShow = true;
            continue;
        }
        OPENED opened = OpenHeading(pctx, h, -1);
        if (opened.fRebuild) RebuildContents(pctx, opened.liRestore);
        fShow = opened.fShelfShow || opened.fRetracedOut;
    }
}

// The list of Apropos, while the contents loop is asked to show it (fShow): a line chosen
// opens its page or its manual at the entry; Esc with nothing to retrace on a text opened so
// shows the list again, as the result list of a search across a directory does. Cancelled,
// the contents of the digest loaded then show.
static void RunAproposList(VWRCTX *pctx, bool fShow) {
    while (fShow) {
        fShow = false;
        int32_t liLine = AproposListDialog(pctx);
        if (liLine < 0) break;
        int32_t liParagraph = -1;
        int32_t h = AproposOpenLine(pctx, liLine, &liParagraph);
        // Another digest may be loaded now, or none: the contents follow it.
        RebuildContents(pctx, h);
        if (h < 0 || !pctx->phdinf) {
            fShow = true;
            continue;
        }
        OPENED opened = OpenHeading(pctx, h, liParagraph);
        if (opened.fRebuild) RebuildContents(pctx, opened.liRestore);
        fShow = opened.fAproposShow || opened.fRetracedOut;
        // A search across a directory from the text shows its own list.
        if (opened.fShelfShow) RunShelfList(pctx, true);
    }
}

// A character that a dialog's field does not take is a refused action: it beeps.
static void OnFieldRefusal(HRHP hRHP) { ErrorBeep(VwrContext(hRHP)); }

[[noreturn]] static void MainLoop(VWRCTX *pctx) {
    SLW &slwContents = pctx->slwContents;
    for (;;) {
        // After a search with hits the line counts them.
        const char *pszHits = SearchHitsStatus(pctx);
        ShowStatus(pctx,
                   !DigestLoaded(pctx) ? szStatusNoDigest : (pszHits ? pszHits : szStatusContents));
        VWRNEXT next;
        int16_t iResult = RunScreenWindow(pctx, &slwContents, &next);
        // clang-format off
        CHECK_MSG(iResult >= 0 || iResult == SLWRES_COMMAND, "iResult >= 0 || iResult == SLWRES_COMMAND");
        // clang-format on
        // The window ended by itself (Esc, F12, the right button; 0), with a line chosen (a
        // press that moved the cursor there: nothing more to do), or for a command of the
        // screen hook: a heading to open, or contents to rebuild.
        bool fEnded = iResult == SLWRES_NONE;
        OPENED opened;
        opened.liRestore = next.liRestoreHeading;
        opened.fShelfShow = next.fShelfShow != 0;
        opened.fAproposShow = next.fAproposShow != 0;
        if (iResult == SLWRES_COMMAND) {
            if (next.liHeadingToOpen >= 0 && pctx->phdinf)
                opened = OpenHeading(pctx, next.liHeadingToOpen, next.liParagraphToShow);
            else if (next.fRebuildContents)
                fEnded = true;
        }
        // An ended window rebuilds the contents while a digest is loaded, and empties them
        // when a failed Open has just closed the digest they came from.
        if (fEnded && (DigestLoaded(pctx) || pctx->cContentsLines != 0)) opened.fRebuild = true;
        if (opened.fRebuild) RebuildContents(pctx, opened.liRestore);
        RunShelfList(pctx, opened.fShelfShow);
        RunAproposList(pctx, opened.fAproposShow);
    }
}

// The document that --info NAME or --man [SECTION] NAME names, or the digest of the standard
// input, as a file name in *pstrPath (left empty when none of them is asked for). -1 to go
// on, else the exit code, the message written.
static int FindNamedDocument(const CommandLine &cl, std::string *pstrPath) {
    if (cl.pszInfo) {
        *pstrPath = FindInfoManual(cl.pszInfo, getenv("INFOPATH"));
        if (pstrPath->empty()) {
            fprintf(stderr, "tarvo: no info manual named %s\n",
                    EscapeForMessage(cl.pszInfo).c_str());
            return 1;
        }
        return -1;
    }
    if (cl.pszMan) {
        *pstrPath = FindManPage(cl.pszManSection, cl.pszMan, getenv("MANPATH"));
        if (!pstrPath->empty()) return -1;
        if (cl.pszManSection)
            fprintf(stderr, "tarvo: no manual page %s(%s)\n", EscapeForMessage(cl.pszMan).c_str(),
                    EscapeForMessage(cl.pszManSection).c_str());
        else
            fprintf(stderr, "tarvo: no manual page named %s\n",
                    EscapeForMessage(cl.pszMan).c_str());
        return 1;
    }
    if (StandardInputIsTheDocument(cl.fDash, !cl.digests.empty(), cl.pszKeys != nullptr))
        return TakeStandardInput(cl.fStrict, cl.pszKeys != nullptr, pstrPath);
    return -1;
}

int VwrMain(int argc, char **argv) {
    CommandLine cl;
    int iExit = ParseCommandLine(argc, argv, &cl);
    if (iExit >= 0) return iExit;

    // The file that --info or --man names, or the standard input, before the screen is
    // touched.
    std::string strInfo;
    iExit = FindNamedDocument(cl, &strInfo);
    if (iExit >= 0) return iExit;
    const bool fNamedSource = cl.pszInfo || cl.pszMan;
    // -k opens no document: the list chooses one.
    const bool fOpenDefault = !cl.pszApropos;

    // The argument is taken unchanged, whatever its length: a name cut to a fixed buffer could
    // open another file. The default name is found in a buffer of its own.
    char szDefaultName[CB_FILENAME] = "";
    const char *pszInFileName = !strInfo.empty()     ? strInfo.c_str()
                                : cl.digests.empty() ? nullptr
                                                     : cl.digests[0];
    if (!pszInFileName && fOpenDefault && FindDefaultDigest(szDefaultName, sizeof szDefaultName))
        pszInFileName = szDefaultName;
    // No name and no tarvo.tvd here: the guide, where one is found.
    std::string strGuide;
    if (!pszInFileName && fOpenDefault)
        strGuide = FindGuide(GuideWhereOfProgram(argc > 0 ? argv[0] : nullptr));
    if (!strGuide.empty()) pszInFileName = strGuide.c_str();

    if (!MemAvailable(CB_MEMORY_NEEDED)) {
        fprintf(stderr, "TARVO requires more memory than you have available\n");
        return 1;
    }

    if (cl.pszKeys && RHPusescript(cl.pszKeys, cl.pszScreen, cl.pszSize) != 0) return 1;
    // From here on memory that runs out gives the terminal back (or writes the screen file's
    // final screen) before the program ends, before the error panel can be shown too.
    SetMemRestoreHook(RHPemergencyrestore);
    // A write past the file size limit fails with EFBIG and is reported, as a full disk is,
    // rather than ending the program with the screen taken over.
    signal(SIGXFSZ, SIG_IGN);
    // The run's state lives as long as the program: the program ends through ExitViewer.
    VWRCTX ctx;
    VWRCTX *pctx = &ctx;
    VwrContextInit(pctx);
    pctx->fStrictImport = cl.fStrict ? 1 : 0;
    RHPsetallochooks(MemAllocHook, MemFreeHook);
    HRHP hRHP = RHPinit(RHPOPT_CELLMAP, nullptr);
    VwrAttach(pctx, hRHP);
    RHPinstallstdhandlers(hRHP);
    RHPsetsaveslots(hRHP, RHP_SAVESLOTS);
    RHPsetoptword(hRHP, usViewerOptWord);
    RHPsetkeyhook(hRHP, KeyHook);
    SetMemFailHandler(OnOutOfMemory, pctx);
    SetDigestErrorHandler(OnDigestError, pctx);
    SlwSetBeep(BeepHook, pctx);
    RHPsetrefusalhook(hRHP, OnFieldRefusal);
    InitSpecialGroups(pctx);
    SetNamedDigests(pctx, cl.digests.data(), (int32_t)cl.digests.size());

    LayoutScreen(pctx);
    ColorMainPanel(pctx);
    ReadBindings(pctx, ReportToScreen, pctx);
    ShowMainPanel(pctx);

    EnsureContentsRoom(pctx, 1);

    if (pszInFileName && !pszInFileName[0])
        ReportOpenFailure(pctx, pszInFileName, ENOENT);   // an empty name opens nothing
    else if (pszInFileName && OpenDigestFile(pctx, pszInFileName, fNamedSource) == 0)
        BuildContentsLines(pctx);
    if (!pctx->phdinf) {
        SetMenuBar(pctx, SAB_CONTENTSNOFILE);
        pctx->cContentsLines = 0;
    }
    CHECK(slwsetup(pctx, pctx->phdinf ? (int16_t)pctx->phdinf->uscbWidestHeadLine : 0,
                   SLWSETUPOPT_CLEAR, lModeFlags) == 0);
    if (cl.pszApropos && AproposStart(pctx, cl.pszApropos)) RunAproposList(pctx, true);
    MainLoop(pctx);
}
