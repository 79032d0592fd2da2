// Contents lines, expand and collapse.
#include "VWRBTOC.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "VWRLINSP.h"
#include "check.h"
#include "memalloc.h"
#include "workpool.h"

const char szContents[] = "CONTENTS";
const char szContentsSeparator[] = " - ";
const char szDamagedHeading[] = "(damaged heading)";

void SetDigestTitle(hdinf *phdinf, const char *psz) {
    CHECK(phdinf);
    CHECK(psz);
    // Stops counting at DIGEST_TITLE_MAX, so a longer title is cut and the terminator lands at
    // that index at the latest.
    size_t cch = strnlen(psz, DIGEST_TITLE_MAX);
    memcpy(phdinf->szDigestTitle, psz, cch);
    phdinf->szDigestTitle[cch] = '\0';
}

const char *GetDigestTitle(const hdinf *phdinf) { return phdinf ? phdinf->szDigestTitle : ""; }

// Appends as much of psz as keeps pszDest below cbDest bytes with its terminator.
static void AppendCut(char *pszDest, size_t cbDest, const char *psz) {
    size_t cchDest = strlen(pszDest);
    // The destination is already full, so nothing is added; this also keeps the unsigned
    // subtraction below from wrapping.
    if (cchDest + 1 >= cbDest) return;
    size_t cch = strlen(psz);
    // With cbDest 13 and "CONTENTS - " (11 characters) already there, 13 - 1 - 11 leaves room for
    // one character of the title.
    if (cch > cbDest - 1 - cchDest) cch = cbDest - 1 - cchDest;
    memcpy(pszDest + cchDest, psz, cch);
    pszDest[cchDest + cch] = '\0';
}

void HighlightFoundHeading(int16_t iContentsLines, lnspig **paplnspig, uint16_t usFoundAttr) {
    CHECK(iContentsLines >= 0);
    CHECK(paplnspig);
    // The array owns its groups, so one already in this slot is freed before the pointer is
    // overwritten.
    if (paplnspig[iContentsLines]) MemFree(paplnspig[iContentsLines]);
    lnspig *plnspig = NewSpecialGroup(1);
    plnspig->lReserved = 0;
    plnspig->liLineFirstLink = 0;
    lnspi *pItem = &plnspig->aItems[0];
    pItem->ulKind = LNSI_FOUND_HEADING;
    pItem->iColumn = 0;
    pItem->cbItem = LNSI_WHOLE_WIDTH;
    pItem->usAttr = usFoundAttr;
    paplnspig[iContentsLines] = plnspig;
}

// The heading texts a build shows, in entry order. The last build's texts are taken over
// where this build lists the same heading, so that a rebuild (an expand, a collapse) reads
// from the file only the headings it newly shows; what is left of the old ones is freed when
// the build ends.
struct HeadTextReuse {
    hdheadtext *pOld;
    int16_t cOld;
    int16_t iOld;   // the first old text not yet passed over
    hdheadtext *pNew;
    int16_t cNew;
};

// Empties what the last build left: its lines, their highlight groups, the line map, the
// digest's title; the contents heading starts again from its first word.
static void ClearContents(hdinf *phdinf, char **ppszContentsLines, lnspig **paplnspig,
                          int16_t MaxLines, int16_t *pcHeadLines, char *pszContentsHeading) {
    strcpy(pszContentsHeading, szContents);
    for (int16_t j = 0; j < *pcHeadLines; j++) {
        CHECK(ppszContentsLines[j]);
        MemFree(ppszContentsLines[j]);
        ppszContentsLines[j] = nullptr;
    }
    *pcHeadLines = 0;
    phdinf->cContentsLinesBuilt = 0;
    FreeSpecialGroups(paplnspig, MaxLines);

    phdinf->uscbWidestHeadLine = 0;
    if (phdinf->pHeadMap) memset(phdinf->pHeadMap, 0, phdinf->uscEntries * sizeof(int16_t));
    SetDigestTitle(phdinf, "");
}

// The heading texts a build reads from the file, read ahead of it on the process's workers
// when there are many: one pread a heading, each on a page of its own, costs the build of a
// large digest's contents more than the rest of its work. In entry order, with their texts.
struct HeadPreread {
    FILE *fIn;
    hdinf *phdinf;
    std::vector<int32_t> ali;       // the headings
    std::vector<char> texts;        // PREREAD_SLOT bytes for each
    std::vector<uint8_t> aiState;   // how each was read: PREREAD_TEXT, _DAMAGED or _LONG
    size_t iTaken = 0;              // the first one the build has not taken yet
    std::atomic<size_t> iNext{0};
};

enum {
    PREREAD_MIN = 256,     // fewer headings to read are read by the build itself
    PREREAD_CHUNK = 128,   // the headings a worker takes at a time
    // A heading's room in the read-ahead, its terminator included: most are far shorter, and a
    // longer one is read again by the build (room for every heading's longest text would be a
    // megabyte on a large digest, most of it never used).
    PREREAD_SLOT = 64,
};
enum : uint8_t { PREREAD_TEXT = 0, PREREAD_DAMAGED = 1, PREREAD_LONG = 2 };

// Each worker reads through an open file of its own where it can have one: threads that
// pread through one open file contend for its count of users at every call.
static void PrereadWorker(void *pv, int iWorker) {
    HeadPreread &pr = *static_cast<HeadPreread *>(pv);
    const size_t c = pr.ali.size();
    FILE *fOwn = nullptr;
    if (iWorker > 0) {
        char szPath[64];
        snprintf(szPath, sizeof szPath, "/proc/self/fd/%d", fileno(pr.fIn));
        fOwn = fopen(szPath, "rb");
    }
    FILE *fRead = fOwn ? fOwn : pr.fIn;
    for (;;) {
        size_t iFirst = pr.iNext.fetch_add(PREREAD_CHUNK);
        if (iFirst >= c) break;
        for (size_t i = iFirst; i < std::min(c, iFirst + PREREAD_CHUNK); i++) {
            char szText[CONTENTS_TEXT_SIZE];
            if (ReadText(fRead, szText, sizeof szText, pr.phdinf, pr.ali[i], 0,
                         RTOPT_CUT | RTOPT_QUIET) != 0) {
                pr.aiState[i] = PREREAD_DAMAGED;
                continue;
            }
            size_t cb = strlen(szText) + 1;
            if (cb > PREREAD_SLOT) {
                pr.aiState[i] = PREREAD_LONG;
                continue;
            }
            memcpy(&pr.texts[i * PREREAD_SLOT], szText, cb);
        }
    }
    if (fOwn) fclose(fOwn);
}

// Reads ahead the texts of the listed headings (aliListed, in entry order) that the last build
// does not hold, when they are many; the damage is reported as the build takes them.
static void PrereadHeadings(HeadPreread &pr, const HeadTextReuse &texts,
                            const std::vector<int32_t> &aliListed) {
    int16_t iOld = 0;
    for (int32_t li : aliListed) {
        while (iOld < texts.cOld && texts.pOld[iOld].li < li) iOld++;
        if (iOld < texts.cOld && texts.pOld[iOld].li == li) continue;
        pr.ali.push_back(li);
    }
    if (pr.ali.size() < PREREAD_MIN) {
        pr.ali.clear();
        return;
    }
    pr.texts.resize(pr.ali.size() * PREREAD_SLOT);
    pr.aiState.resize(pr.ali.size());
    WorkPoolRun(WorkPoolSize(), PrereadWorker, &pr);
}

// The text of heading i: the last build's if it had one, else the one read ahead, else read
// from the file (a heading longer than the buffer shows its beginning). One that cannot be
// read says so rather than showing as a blank line, and is read again at the next build.
static const char *HeadingText(HeadTextReuse &texts, HeadPreread &pr, int32_t i) {
    while (texts.iOld < texts.cOld && texts.pOld[texts.iOld].li < i) texts.iOld++;
    if (texts.iOld < texts.cOld && texts.pOld[texts.iOld].li == i) {
        texts.pNew[texts.cNew++] = texts.pOld[texts.iOld];
        texts.pOld[texts.iOld++].psz = nullptr;
        return texts.pNew[texts.cNew - 1].psz;
    }
    char szText[CONTENTS_TEXT_SIZE];
    const char *pszRead = szText;
    uint8_t iState = PREREAD_LONG;   // not read ahead: read here
    if (pr.iTaken < pr.ali.size() && pr.ali[pr.iTaken] == i) iState = pr.aiState[pr.iTaken++];
    if (iState == PREREAD_DAMAGED) {
        ReportTextDamage(pr.phdinf);
        return szDamagedHeading;
    }
    if (iState == PREREAD_TEXT) {
        pszRead = &pr.texts[(pr.iTaken - 1) * PREREAD_SLOT];
    } else if (ReadText(pr.fIn, szText, sizeof szText, pr.phdinf, i, 0, RTOPT_CUT) != 0) {
        return szDamagedHeading;
    }
    size_t cb = strlen(pszRead) + 1;
    char *psz = static_cast<char *>(MemAlloc((uint32_t)cb, "vwrbtoc heading text"));
    memcpy(psz, pszRead, cb);
    texts.pNew[texts.cNew++] = {i, psz};
    return psz;
}

// The headings the contents list, in entry order: those not hidden, and not under a collapsed
// heading, at most MaxLines.
static std::vector<int32_t> ListedHeadings(const hdinf *phdinf, int16_t MaxLines) {
    std::vector<int32_t> ali;
    unsigned uHideLevel = 999;
    for (int32_t i = 0; i < phdinf->uscEntries && (int32_t)ali.size() < MaxLines; i++) {
        const hdinfi *pEntry = &phdinf->phdinfi[i];
        if (pEntry->bType != HDTYPE_HEADING || pEntry->bLevel >= uHideLevel ||
            (pEntry->ulFlags & HDFLAG_HIDDEN))
            continue;
        ali.push_back(i);
        // The headings under a collapsed one are not listed until a heading of its level or
        // above comes.
        uHideLevel = (pEntry->ulFlags & HDFLAG_COLLAPSED) ? pEntry->bLevel + 1u : 999u;
    }
    return ali;
}

// The contents line of a heading: indented two columns a level, its mark (collapsed or
// expanded) before the text where it has subheadings.
static char *ContentsLine(const hdinfi *pEntry, const char *pszText, size_t *pcchLine) {
    size_t cchIndent = 2 * (size_t)pEntry->bLevel;
    size_t cchLine = cchIndent + 2 + strlen(pszText);
    char *pszLine = static_cast<char *>(MemAlloc((uint32_t)cchLine + 1, "vwrbtoc contents line"));
    memset(pszLine, ' ', cchIndent + 2);
    strcpy(pszLine + cchIndent + 2, pszText);
    if (pEntry->ulFlags & HDFLAG_SUBHEADS)
        pszLine[cchIndent] =
            (char)((pEntry->ulFlags & HDFLAG_COLLAPSED) ? CONTENTS_COLLAPSED : CONTENTS_EXPANDED);
    *pcchLine = cchLine;
    return pszLine;
}

// The old texts this build did not take over are freed; the new ones are kept for the next.
static void KeepHeadTexts(HeadTextReuse &texts, hdinf *phdinf) {
    for (int16_t k = 0; k < texts.cOld; k++)
        if (texts.pOld[k].psz) MemFree(texts.pOld[k].psz);
    if (texts.pOld) MemFree(texts.pOld);
    phdinf->pHeadTexts = texts.pNew;
    phdinf->cHeadTexts = texts.cNew;
}

int16_t ContentsLinesMost(const hdinf *phdinf) {
    CHECK(phdinf);
    int32_t cHeadings = 0;
    for (int32_t i = 0; i < phdinf->uscEntries; i++)
        if (phdinf->phdinfi[i].bType == HDTYPE_HEADING) cHeadings++;
    // The entry indexes are 16-bit, so every heading has a line of a list.
    if (cHeadings > MAX_LIST_LINES) cHeadings = MAX_LIST_LINES;
    return (int16_t)(cHeadings > 0 ? cHeadings : 1);
}

int16_t BuildContents(hdinf *phdinf, FILE *fIn, char **ppszContentsLines, lnspig **paplnspig,
                      int16_t MaxLines, int16_t *pcHeadLines, int16_t cbContentsHeading,
                      char *pszContentsHeading, uint16_t usFoundAttr) {
    CHECK(phdinf && fIn && ppszContentsLines && paplnspig && pcHeadLines && pszContentsHeading);
    CHECK(MaxLines > 0);
    CHECK(cbContentsHeading >= CONTENTS_HEADING_MIN);
    CHECK(*pcHeadLines >= 0 && *pcHeadLines <= MaxLines);

    ClearContents(phdinf, ppszContentsLines, paplnspig, MaxLines, pcHeadLines, pszContentsHeading);

    HeadTextReuse texts{phdinf->pHeadTexts, phdinf->cHeadTexts, 0,
                        static_cast<hdheadtext *>(MemAlloc((uint32_t)MaxLines * sizeof(hdheadtext),
                                                           "vwrbtoc heading texts")),
                        0};

    const std::vector<int32_t> aliListed = ListedHeadings(phdinf, MaxLines);
    HeadPreread pr{fIn, phdinf, {}, {}, {}};
    PrereadHeadings(pr, texts, aliListed);
    char szText[CONTENTS_TEXT_SIZE];
    int16_t j = 0;
    for (int32_t i = 0; i < phdinf->uscEntries; i++) {
        const hdinfi *pEntry = &phdinf->phdinfi[i];
        if (pEntry->bType == HDTYPE_TITLE) {
            ReadText(fIn, szText, sizeof szText, phdinf, i, 0, RTOPT_CUT);
            if (szText[0]) {
                SetDigestTitle(phdinf, szText);
                AppendCut(pszContentsHeading, (size_t)cbContentsHeading, szContentsSeparator);
                AppendCut(pszContentsHeading, (size_t)cbContentsHeading, szText);
            }
        } else if (j < (int16_t)aliListed.size() && aliListed[(size_t)j] == i) {
            size_t cchLine = 0;
            ppszContentsLines[j] = ContentsLine(pEntry, HeadingText(texts, pr, i), &cchLine);
            if (cchLine > phdinf->uscbWidestHeadLine)
                phdinf->uscbWidestHeadLine = (uint16_t)cchLine;
            phdinf->pHeadMap[j] = (int16_t)i;
            if (pEntry->ulFlags & HDFLAG_FOUND) HighlightFoundHeading(j, paplnspig, usFoundAttr);
            j++;
        }
    }
    KeepHeadTexts(texts, phdinf);
    *pcHeadLines = j;
    phdinf->cContentsLinesBuilt = j;
    return 0;
}

int16_t ExpandCollapse(int16_t iOperation, hdinf *phdinf, int32_t liHeading) {
    CHECK(phdinf);
    if (iOperation == EXPCOL_EXPANDALL || iOperation == EXPCOL_COLLAPSEALL) {
        // Only the flags change, on hidden headings too; the lines and pHeadMap stay as they were
        // until BuildContents runs again.
        for (uint16_t i = 0; i < phdinf->uscEntries; i++) {
            hdinfi *pEntry = &phdinf->phdinfi[i];
            if (pEntry->bType != HDTYPE_HEADING) continue;
            if (iOperation == EXPCOL_EXPANDALL)
                pEntry->ulFlags &= ~(uint32_t)HDFLAG_COLLAPSED;
            else
                pEntry->ulFlags |= HDFLAG_COLLAPSED;
        }
    } else if (iOperation == EXPCOL_EXPANDSECTION || iOperation == EXPCOL_COLLAPSESECTION) {
        // An empty contents has no section to act on.
        if (liHeading >= 0 && liHeading < phdinf->uscEntries &&
            phdinf->phdinfi[liHeading].bType == HDTYPE_HEADING) {
            if (iOperation == EXPCOL_EXPANDSECTION)
                phdinf->phdinfi[liHeading].ulFlags &= ~(uint32_t)HDFLAG_COLLAPSED;
            else
                phdinf->phdinfi[liHeading].ulFlags |= HDFLAG_COLLAPSED;
        }
    }
    return 0;
}

void RevealHeading(hdinf *phdinf, int32_t liHeading) {
    CHECK(phdinf);
    CHECK(liHeading >= 0 && liHeading < phdinf->uscEntries);
    hdinfi *phdinfi = phdinf->phdinfi;
    phdinfi[liHeading].ulFlags &= ~(uint32_t)HDFLAG_COLLAPSED;
    uint8_t bLevel = phdinfi[liHeading].bLevel;
    // Walks back to the nearest heading of a lower level, then continues from that level, so
    // siblings and their subheadings are left alone. From the last of levels 0, 1, 2, 1, 2 it
    // expands the second 1 and then the 0, where it stops, as level 0 has no parent.
    for (int32_t i = liHeading - 1; i >= 0 && bLevel > 0; i--) {
        if (phdinfi[i].bType == HDTYPE_HEADING && phdinfi[i].bLevel < bLevel) {
            phdinfi[i].ulFlags &= ~(uint32_t)HDFLAG_COLLAPSED;
            bLevel = phdinfi[i].bLevel;
        }
    }
}

int32_t ContentsLineEntry(const hdinf *phdinf, int16_t iLine) {
    // The bound is the count of lines built, not the size of the map: the slots after the last
    // line hold 0 and would pass for entry 0.
    if (!phdinf || !phdinf->pHeadMap || iLine < 0 || iLine >= phdinf->cContentsLinesBuilt)
        return -1;
    return phdinf->pHeadMap[iLine];
}

int16_t FindContentsLine(const hdinf *phdinf, int32_t liEntry) {
    if (!phdinf || !phdinf->pHeadMap) return -1;
    // Each line of a build shows an entry of its own, so the lines never outnumber the map.
    for (int16_t j = 0; j < phdinf->cContentsLinesBuilt; j++)
        if (phdinf->pHeadMap[j] == liEntry) return j;
    return -1;
}
