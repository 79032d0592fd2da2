// Apropos.
#include "vwrapropos.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "PPSTRING.h"
#include "VWRDLG.h"
#include "check.h"
#include "cp437.h"
#include "runprog.h"
#include "vwrcache.h"
#include "vwrerror.h"
#include "vwrgoto.h"
#include "vwridx.h"
#include "vwrmanpage.h"
#include "vwroutside.h"
#include "vwropen.h"
#include "vwrscreen.h"
#include "vwrshelf.h"
#include "vwrsource.h"

// Every text record of a digest is shorter than this, so a keyword is always read whole.
enum : uint16_t { CB_KEYWORD_TEXT = 65535 };

// Gives the text without the blanks and tabs at both ends; inner ones stay. A text of nothing but
// blanks gives an empty string, decided first because find_last_not_of would then have no position
// to count from.
static std::string Trim(const std::string &str) {
    size_t b = str.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    return str.substr(b, str.find_last_not_of(" \t") + 1 - b);
}

// Cuts the line at its first '(' and the first ')' after it, so brackets in the description do no
// harm. In "ls (1) - list" they stand at 3 and 5: the name is "ls " trimmed, the section "1", and
// the dash is found at 7. *ppage is written only on success; a false return leaves it as it was.
bool ParseAproposLine(const std::string &strLine, APROPOSPAGE *ppage) {
    CHECK(ppage);
    size_t iOpen = strLine.find('(');
    if (iOpen == std::string::npos) return false;
    size_t iClose = strLine.find(')', iOpen);
    if (iClose == std::string::npos) return false;
    APROPOSPAGE page;
    page.strName = Trim(strLine.substr(0, iOpen));
    page.strSection = strLine.substr(iOpen + 1, iClose - iOpen - 1);
    // "name (section)   - description": the dash after blanks, then one blank.
    size_t i = strLine.find_first_not_of(' ', iClose + 1);
    // Covers both a line that ends after the section and one where something other than a dash
    // follows the blanks.
    if (i == std::string::npos || strLine[i] != '-') return false;
    page.strDescription = Trim(strLine.substr(i + 1));
    // A blank inside the name or the section marks a line of another form, such as several names
    // before one section. The refusal of an empty section matters further on: AproposOpenLine
    // tells pages from index entries by it.
    if (page.strName.empty() || page.strSection.empty() ||
        page.strName.find_first_of(" \t") != std::string::npos ||
        page.strSection.find_first_of(" \t") != std::string::npos)
        return false;
    *ppage = std::move(page);
    return true;
}

// Walks the output line feed by line feed; lines that do not parse, empty ones included, are
// skipped without a word.
std::vector<APROPOSPAGE> ParseAproposOutput(const std::string &strOut) {
    std::vector<APROPOSPAGE> pages;
    for (size_t i = 0; i < strOut.size();) {
        size_t iEnd = strOut.find('\n', i);
        if (iEnd == std::string::npos) break;   // cut at the bound: not a whole line
        APROPOSPAGE page;
        if (ParseAproposLine(strOut.substr(i, iEnd - i), &page)) pages.push_back(page);
        i = iEnd + 1;
    }
    return pages;
}

std::vector<APROPOSPAGE> RunApropos(const char *pszWord, std::string *pstrNote) {
    CHECK(pszWord);
    // Cleared before the first return, so a caller that reuses its string does not see the note of
    // an earlier run.
    if (pstrNote) pstrNote->clear();
    std::string strProgram = FindProgramInPath("apropos", getenv("PATH"));
    if (strProgram.empty()) return {};
    RUNREQUEST req;
    // The "--" ends the options, so a word that begins with '-' is taken as the word to look for.
    req.args = {strProgram, "--", pszWord};
    req.msTimeout = FormatterTimeoutMs(MS_APROPOS_TIMEOUT);
    req.cbMaxOut = CB_APROPOS_OUTPUT;
    RUNRESULT res;
    RunProgram(req, &res);
    // man-db's apropos ends with 16 when nothing is appropriate; output cut at its bound
    // keeps its whole lines.
    if ((res.fault == RUN_OK && res.iExit == 0) || res.fault == RUN_TOO_LARGE)
        return ParseAproposOutput(res.strOut);
    if (res.fault == RUN_OK && res.iExit == 16) return {};
    if (pstrNote) {
        if (res.fault == RUN_TIMED_OUT)
            *pstrNote = "apropos ran too long and was stopped";
        else if (res.fault == RUN_NOT_STARTED)
            *pstrNote = std::string("apropos could not be started: ") + strerror(res.iErr);
        else if (res.fault == RUN_SIGNALLED)
            *pstrNote = "apropos was ended by signal " + std::to_string(res.iSignal);
        else
            *pstrNote = "apropos failed (exit status " + std::to_string(res.iExit) + ")";
    }
    // Reached by failed runs alone: success, cut output and exit status 16 have returned above.
    // The pages are empty here whether or not the caller asked for the note.
    return {};
}

// Collects names and paths in step, so that names[i] is the manual name of paths[i]. A manual name
// already held is skipped, which makes the order of the directories decide which copy is listed.
std::vector<std::string> InfoManualFiles(const char *pszInfoPath) {
    std::vector<std::string> paths, names;
    for (const std::string &strDir : InfoDirectories(pszInfoPath)) {
        for (const SHELFFILE &file : ListShelfFiles(strDir)) {
            if (SourceKindOfName(file.strName.c_str()) != SRCNAME_INFO) continue;
            std::string strName = InfoManualName(file.strPath);
            if (std::find(names.begin(), names.end(), strName) != names.end()) continue;
            names.push_back(strName);
            paths.push_back(file.strPath);
        }
    }
    // By manual name, as the list shows them.
    std::vector<size_t> order(paths.size());
    // Sorts indexes instead of the paths, since the key lies in the other vector. The comparison
    // ignores letter case while the test for duplicates does not: "Foo" and "foo" both stay, next
    // to each other.
    for (size_t i = 0; i < order.size(); i++) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return strcasecmp(names[a].c_str(), names[b].c_str()) < 0;
    });
    std::vector<std::string> sorted;
    for (size_t i : order) sorted.push_back(paths[i]);
    return sorted;
}

std::string InfoManualName(const std::string &strPath) {
    size_t iSlash = strPath.rfind('/');
    std::string strName = iSlash == std::string::npos ? strPath : strPath.substr(iSlash + 1);
    // The order of the suffixes counts: "coreutils.info.gz" loses ".gz" first and only then ends
    // in ".info". With the reverse order ".info" would be left on.
    for (const char *pszSuffix : {".gz", ".info"}) {
        size_t cch = strlen(pszSuffix);
        // Strictly longer than the suffix, so a file called just ".info" keeps its name instead of
        // becoming empty.
        if (strName.size() > cch &&
            strcasecmp(strName.c_str() + strName.size() - cch, pszSuffix) == 0)
            strName.resize(strName.size() - cch);
    }
    return strName;
}

// Folds A to Z and nothing else, without regard to the locale; other bytes, such as the accented
// letters of code page 437, must match exactly.
static unsigned char FoldByte(unsigned char ch) {
    return ch >= 'A' && ch <= 'Z' ? (unsigned char)(ch + 'a' - 'A') : ch;
}

// Whether pszText holds strFolded (already folded), letter case ignored.
static bool HoldsFolded(const char *pszText, const std::string &strFolded) {
    size_t cch = strFolded.size();
    // An empty word would otherwise match at the first byte of every keyword that has one.
    if (cch == 0) return false;
    for (const char *p = pszText; *p; p++) {
        size_t i = 0;
        while (i < cch && p[i] && FoldByte((unsigned char)p[i]) == (unsigned char)strFolded[i]) i++;
        if (i == cch) return true;
    }
    return false;
}

// Needs the digest loaded from fIn, with fIn still open, as the keyword and heading texts are read
// from it on the way. The limit counts what *plines already holds, so it spans all manuals added
// to the same vector.
void AddIndexEntries(FILE *fIn, hdinf *phdinf, const std::string &strPath, const char *pszWord,
                     std::vector<APROPOSLINE> *plines) {
    CHECK(fIn && phdinf && pszWord && plines);
    std::string strFolded;
    for (const char *p = pszWord; *p; p++) strFolded += (char)FoldByte((unsigned char)*p);
    std::string strManual = Utf8ToCp437(InfoManualName(strPath));
    struct stat st;
    // Size and modification time are noted with each line, so that OpenEntry can tell later
    // whether the manual is still the one these targets were taken from.
    bool fStat = stat(strPath.c_str(), &st) == 0;
    std::vector<char> keyword(CB_KEYWORD_TEXT), heading(HEADING_TEXT_SIZE);
    for (int32_t i = 0; i < phdinf->lcIndexEntries && plines->size() < MAX_APROPOS_LINES; i++) {
        const iin &in = phdinf->piin[i];
        // A damaged record reads as an empty keyword, which holds no word.
        keyword[0] = '\0';
        ReadText(fIn, keyword.data(), CB_KEYWORD_TEXT, phdinf, -1, in.loffText, RTOPT_OFFSET);
        // Tested before the heading is looked up and read, which spares that work for the keywords
        // that do not match.
        if (!HoldsFolded(keyword.data(), strFolded)) continue;
        int32_t h =
            in.iTargetHeading < phdinf->uscEntries ? HeadingOfEntry(phdinf, in.iTargetHeading) : -1;
        if (h < 0) continue;   // a target outside the manual leads nowhere from here
        heading[0] = '\0';
        ReadText(fIn, heading.data(), HEADING_TEXT_SIZE, phdinf, h, 0, RTOPT_CUT);
        APROPOSLINE line;
        // Shown as, for instance, "coreutils: sort (sort invocation)". The strName of an entry is
        // the full path of the manual, not its short name, and strSection stays empty, which is
        // the mark of an index entry.
        line.strLine = strManual + ": " + keyword.data() + " (" + heading.data() + ")";
        line.strName = strPath;
        line.strKeyword = keyword.data();
        line.liTarget = in.iTargetHeading;
        if (fStat) {
            line.llSize = (int64_t)st.st_size;
            // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005. OpenEntry
            // computes it the same way; the two must change together.
            line.llMtimeNs = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
        }
        plines->push_back(std::move(line));
    }
}

// ---------------------------------------------------------------------------------------------
// Making the list, with the progress of the imports shown.

static void DrawProgress(VWRCTX *pctx) {
    // Takes its text from pctx->apropos.strProgress and no argument, because it also serves as the
    // dialog's draw function and must be able to paint the current state at any call.
    HRHP hRHP = pctx->hRHP;
    VWRPAPRO &apro = pctx->layout.apro;
    // clang-format off
    CHECK_MSG(RHPafd(hRHP, &apro.fAPWWAIT, FOVER) == 0, "! RHPafd (hRHP, &fAPWWAIT, FOVER)");
    CHECK_MSG(RHPafd(hRHP, &apro.fAPWHINT, DEFAULT) == 0, "! RHPafd (hRHP, &fAPWHINT, DEFAULT)");
    CHECK_MSG(pafps(&apro.fAPWPROG, pctx->apropos.strProgress.c_str()) == 0, "! pafps (&fAPWPROG, strProgress)");
    CHECK_MSG(pafd(&apro.fAPWPROG, DEFAULT) == 0, "! pafd (&fAPWPROG, DEFAULT)");
    // clang-format on
}

static void ShowProgress(VWRCTX *pctx, bool *pfShown, size_t iManual, size_t cManuals,
                         const std::string &strPath) {
    VWRPAPRO &apro = pctx->layout.apro;
    char szLine[APROPOS_PROGRESS_CHARS + 1];
    // iManual counts from 0, so 2 of 40 manuals shows as "Importing 3 of 40". snprintf cuts a long
    // name to the width of the line.
    snprintf(szLine, sizeof szLine, "Importing %d of %d: %s", (int)(iManual + 1), (int)cManuals,
             Utf8ToCp437(InfoManualName(strPath)).c_str());
    pctx->apropos.strProgress = szLine;
    // The box is opened at the first manual that needs an import; later ones change the text
    // alone. When the cache holds everything, no box appears.
    if (!*pfShown) {
        apro.fAPWWAIT.bColor = GetColor(pctx, CLR_DIALOGS);
        apro.fAPWPROG.bColor = GetColor(pctx, CLR_PROMPTS);
        apro.fAPWHINT.bColor = GetColor(pctx, CLR_PROMPTS);
        DialogOpen(pctx, nullptr, &apro.fAPWWAIT, nullptr);
        DialogSetDraw(pctx, DrawProgress);
        *pfShown = true;
    }
    DrawProgress(pctx);
    // The import that follows keeps the program busy, so the new line has to be sent to the
    // terminal before it starts.
    RHPflush(pctx->hRHP);
}

static void RemoveProgress(VWRCTX *pctx, bool fShown) {
    // The box may not have been opened at all; closing is then skipped.
    if (!fShown) return;
    VWRPAPRO &apro = pctx->layout.apro;
    // The draw function goes first, so that nothing repaints the fields while they are taken down;
    // the text it reads is cleared last.
    DialogSetDraw(pctx, nullptr);
    // clang-format off
    CHECK_MSG(pafuf(&apro.fAPWPROG, DEFAULT) == 0, "! pafuf (&fAPWPROG, DEFAULT)");
    CHECK_MSG(pafuf(&apro.fAPWHINT, DEFAULT) == 0, "! pafuf (&fAPWHINT, DEFAULT)");
    // clang-format on
    DialogClose(pctx, nullptr, &apro.fAPWWAIT);
    pctx->apropos.strProgress.clear();
}

// Between the steps of an import: a signal ends the program; Esc stops the import. Another
// key stays to be read after it (the list's keys typed ahead).
static bool ImportStop(VWRCTX *pctx, bool *pfStopped) {
    RHPactonsignal();
    // The flag outlives the import it stopped. Once set, no more keys are polled and later calls
    // say stop at once.
    if (*pfStopped) return true;
    RHPEVENT ev = RHPkeyevent(RHPpollkey(pctx->hRHP, 0));
    if (IsWorkStopKey(ev.usKey)) {
        *pfStopped = true;
        return true;
    }
    // Resize events are not put back; any other key that does not stop the work is.
    if (ev.usKey != RK_NONE && !IsResizeEvent(&ev)) RHPungetkey(pctx->hRHP, ev.usKey);
    return false;
}

// The digest of an info manual: the cached one, else its import with the progress shown
// (unless an import has been stopped: then none). Null when there is none.
static FILE *OpenManualDigest(VWRCTX *pctx, const std::string &strPath, const CACHEWHERE &where,
                              size_t iManual, size_t cManuals, bool *pfShown, bool *pfStopped) {
    bool fStrict = pctx->fStrictImport != 0;
    // Asked before the stop flag, so cached manuals still add their lines after Esc. The caller
    // owns the file returned and closes it.
    if (FILE *pf = OpenCachedDigest(strPath.c_str(), fStrict, where)) return pf;
    if (*pfStopped) return nullptr;
    ShowProgress(pctx, pfShown, iManual, cManuals, strPath);
    std::string strError;
    // Switched on for the length of the import and off again whatever its result; a return put
    // between the two calls would leave it on.
    RHPsignalkeys(1);
    FILE *pf = OpenInputFile(strPath.c_str(), true, fStrict, &strError,
                             [pctx, pfStopped] { return ImportStop(pctx, pfStopped); });
    RHPsignalkeys(0);
    return pf;
}

// The reader's messages while the manuals are read: a manual that cannot be read adds no
// lines, and the list is what the user asked for.
static void SilentDigestError(void *, const char *) {}

// Adds the index entries of every info manual that hold the word (code page 437).
static void FindInInfoManuals(VWRCTX *pctx, const char *pszWord, std::vector<APROPOSLINE> *plines,
                              bool *pfStopped) {
    std::vector<std::string> manuals = InfoManualFiles(getenv("INFOPATH"));
    CACHEWHERE where = CacheWhereOfEnvironment();
    bool fShown = false;
    for (size_t i = 0; i < manuals.size(); i++) {
        // Runs before the error handler is exchanged, so the import still works with the handler
        // of the caller.
        FILE *pf = OpenManualDigest(pctx, manuals[i], where, i, manuals.size(), &fShown, pfStopped);
        if (!pf) continue;
        void *pvHandler = nullptr;
        // The handler in force is saved and put back for each manual. The silent one covers both
        // loading the digest and reading its texts in AddIndexEntries.
        PFN_DIGESTERROR pfnHandler = GetDigestErrorHandler(&pvHandler);
        SetDigestErrorHandler(SilentDigestError, nullptr);
        if (hdinf *phdinf = LoadDigest(pf)) {
            AddIndexEntries(pf, phdinf, manuals[i], pszWord, plines);
            // Freed before the file is closed below; the lines added hold their own copies of the
            // texts and do not depend on the digest.
            FreeDigest(phdinf);
        }
        SetDigestErrorHandler(pfnHandler, pvHandler);
        CHECK(fclose(pf) == 0);
    }
    RemoveProgress(pctx, fShown);
}

bool FindApropos(VWRCTX *pctx, const char *pszWord) {
    CHECK(pctx && pszWord);
    APROPOS &apropos = pctx->apropos;
    // Drops the former list with its title, cursor and progress text. fCurrent is set again near
    // the end, when the new list is complete.
    apropos = APROPOS{};
    // apropos reads its own index meanwhile.
    std::vector<APROPOSPAGE> pages;
    std::string strNote;
    // The thread writes pages and strNote, which this function must not touch until join has
    // returned. The screen is left to the calling thread: a failure comes back as a note instead
    // of a panel.
    std::thread man([&] { pages = RunApropos(pszWord, &strNote); });
    std::vector<APROPOSLINE> entries;
    bool fStopped = false;
    FindInInfoManuals(pctx, Utf8ToCp437(pszWord).c_str(), &entries, &fStopped);
    man.join();
    // Pages come first and may fill the whole list; index entries take what room is left.
    for (const APROPOSPAGE &page : pages) {
        if (apropos.lines.size() >= MAX_APROPOS_LINES) break;
        APROPOSLINE line;
        line.strLine =
            Utf8ToCp437(page.strName + " (" + page.strSection + ") - " + page.strDescription);
        line.strName = page.strName;
        line.strSection = page.strSection;
        apropos.lines.push_back(std::move(line));
    }
    for (APROPOSLINE &line : entries) {
        if (apropos.lines.size() >= MAX_APROPOS_LINES) break;
        apropos.lines.push_back(std::move(line));
    }
    // Since pages precede entries, the smaller of the two sizes is the number of pages listed.
    // With 3 pages and 5 entries the list has 8 lines, and the title reads "[ 3 pages, 5 index
    // entries ]"; with one of both, "[ 1 page, 1 index entry ]".
    int cPages = (int)std::min(pages.size(), apropos.lines.size());
    int cEntries = (int)apropos.lines.size() - cPages;
    snprintf(apropos.szTitle, sizeof apropos.szTitle, "[ %d page%s, %d index entr%s%s ]", cPages,
             cPages == 1 ? "" : "s", cEntries, cEntries == 1 ? "y" : "ies",
             fStopped ? ": import stopped" : "");
    apropos.fCurrent = 1;
    if (!strNote.empty()) ShowError(pctx, Utf8ToCp437(strNote).c_str());
    // The list is filled in even when a signal has arrived; the result alone tells the caller to
    // give it up.
    return RHPsignalword()->load() == 0;
}

// Says that nothing holds the word.
static void ReportNothing(VWRCTX *pctx, const char *pszWord) {
    std::string strMsg =
        "No manual page or info index entry holds \"" + Utf8ToCp437(pszWord) + "\".";
    ShowError(pctx, strMsg.c_str());
}

int16_t AproposStart(VWRCTX *pctx, const char *pszWord) {
    CHECK(pctx && pszWord);
    // A signal gives 0 without the message, as an empty list would prove nothing about the word.
    if (!FindApropos(pctx, pszWord)) return 0;
    if (pctx->apropos.lines.empty()) {
        ReportNothing(pctx, pszWord);
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The list and opening a line of it.

int32_t AproposListDialog(VWRCTX *pctx) {
    CHECK(pctx);
    APROPOS &apropos = pctx->apropos;
    // Without a finished list, or with an empty one, the answer is the same as for a cancelled
    // dialog.
    if (!apropos.fCurrent || apropos.lines.empty()) return -1;
    VWRPAPRO &apro = pctx->layout.apro;
    return RunResultList(pctx, {&apro.pcbList, &apro.fAPLBRDR, &apro.fkaList, &apro.fAPLLIST},
                         apropos.szTitle, apropos.lines, &apropos.liCursor);
}

// Opens the page of the line: its first text.
static int32_t OpenPage(VWRCTX *pctx, const APROPOSLINE &line) {
    std::string strPath =
        FindManPage(line.strSection.c_str(), line.strName.c_str(), getenv("MANPATH"));
    if (strPath.empty()) {
        std::string strMsg = "No manual page " + Utf8ToCp437(line.strName) + "(" +
                             Utf8ToCp437(line.strSection) + ") on this machine.";
        ShowError(pctx, strMsg.c_str());
        return -1;
    }
    if (OpenDigestFile(pctx, strPath.c_str(), true) != 0 || !pctx->phdinf) return -1;
    return HeadingOfPlace(pctx->fIn, pctx->phdinf, "");
}

// Opens the manual of an index entry at the entry's target.
static int32_t OpenEntry(VWRCTX *pctx, const APROPOSLINE &line, int32_t *pliParagraph) {
    struct stat st;
    // The target is an entry number of the digest the list was made from. A changed manual may
    // number its entries differently, so it is refused instead of being opened at the wrong place.
    // A file that is gone gets the same message.
    if (stat(line.strName.c_str(), &st) != 0 || (int64_t)st.st_size != line.llSize ||
        (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec != line.llMtimeNs) {
        std::string strMsg = "The manual " + Utf8ToCp437(InfoManualName(line.strName)) +
                             " has changed since the list was made. Ask again to open it.";
        ShowError(pctx, strMsg.c_str());
        return -1;
    }
    if (OpenDigestFile(pctx, line.strName.c_str(), true) != 0 || !pctx->phdinf) return -1;
    hdinf *phdinf = pctx->phdinf;
    // Checked against the digest just opened, before the number is used as an index into it.
    if (line.liTarget < 0 || line.liTarget >= phdinf->uscEntries) {
        ErrorBeep(pctx);
        return -1;
    }
    // The keyword's line in its heading's text, as the Keywords list opens it.
    int32_t liLine = KeywordTargetLine(pctx, line.liTarget, line.strKeyword.c_str());
    int32_t h = HeadingOfEntry(phdinf, liLine);
    if (h >= 0 && h != liLine) *pliParagraph = liLine;
    return h;
}

int32_t AproposOpenLine(VWRCTX *pctx, int32_t liLine, int32_t *pliParagraph) {
    CHECK(pctx && pliParagraph);
    APROPOS &apropos = pctx->apropos;
    CHECK(liLine >= 0 && (size_t)liLine < apropos.lines.size());
    *pliParagraph = -1;
    // Another document is loaded: the result list of a search across a directory no longer
    // has its file loaded.
    pctx->shelf.iLoadedFile = -1;
    const APROPOSLINE &line = apropos.lines[(size_t)liLine];
    // An empty section means an index entry; ParseAproposLine lets no page through without one.
    return line.strSection.empty() ? OpenEntry(pctx, line, pliParagraph) : OpenPage(pctx, line);
}

// The word of the dialog: 0 when cancelled or empty.
static int16_t AskWord(VWRCTX *pctx, char *pszWord, int16_t cbWord) {
    HRHP hRHP = pctx->hRHP;
    VWRPAPRO &apro = pctx->layout.apro;
    DialogOpen(pctx, &apro.pcb, &apro.fAPRBRDR, &apro.fkaWord);
    // clang-format off
    CHECK_MSG(pafps(&apro.fAPRWORD, "") == 0, "! pafps (&fAPRWORD, \"\")");
    CHECK_MSG(papd(&apro.pcb, FNOVER, LDOIN) == 0, "! papd(&pVWRPAPRO,FNOVER,LDOIN)");
    // clang-format on
    uint16_t usKey = RHPpaproc(hRHP, &apro.pcb, PAPROC_EDIT);
    // Emptied first, so the buffer holds a valid string after a cancel too. The field is read
    // before DialogClose takes the dialog down.
    pszWord[0] = '\0';
    if (DialogAccepts(usKey)) GetFieldString(hRHP, &apro.fAPRWORD, pszWord, cbWord);
    DialogClose(pctx, &apro.fkaWord, &apro.fAPRBRDR);
    if (!DialogAccepts(usKey)) return 0;
    // Accepting an empty field beeps and then counts as a cancel; a plain cancel makes no sound.
    if (pszWord[0] == '\0') {
        ErrorBeep(pctx);
        return 0;
    }
    return 1;
}

VWRNEXT CommandApropos(VWRCTX *pctx, const VWRHIT *) {
    char szWord[CB_APROPOS_WORD];
    // Leaves before AproposStart, so the list made earlier survives a cancelled dialog.
    if (AskWord(pctx, szWord, sizeof szWord) == 0) return NextDone();
    // The field holds code page 437; apropos and the file names speak UTF-8.
    std::string strWord = Cp437ToDisplayUtf8(szWord);
    int16_t fShow = AproposStart(pctx, strWord.c_str());
    // The list is shown by the contents loop, so a text has to be left for it. With nothing to
    // show, the text stays at its place. fAproposShow carries the answer in both cases.
    if (CurrentScreen(pctx) == SAB_TEXT) {
        VWRNEXT next = NextText(fShow ? TEXTCMD_CONTENTS : TEXTCMD_KEEPPLACE);
        next.fAproposShow = fShow;
        return next;
    }
    VWRNEXT next = NextRebuild();
    next.fAproposShow = fShow;
    return next;
}
