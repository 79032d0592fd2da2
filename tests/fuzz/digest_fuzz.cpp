// Fuzz target of the digest library: any bytes as a digest file, loaded, every text read with
// the buffer sizes the viewer uses, the contents built, the texts of the headings formatted
// with search marks and a selected link, a search run with and without case, then freed. A
// refused file is fine; a crash, a sanitizer report or a leak is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "VWRBTOC.h"
#include "VWRHEADR.h"
#include "VWRLINSP.h"
#include "memalloc.h"
#include "vwrfmt.h"
#include "vwrmatch.h"

namespace {

// The headings formatted per input at most, so that one input stays quick.
const int32_t MAX_FORMATTED = 64;

// The contents as the viewer builds them, then released.
void WalkContents(FILE *pf, hdinf *phdinf) {
    const int16_t cMost = ContentsLinesMost(phdinf);
    std::vector<char *> apszLines((size_t)cMost, nullptr);
    std::vector<lnspig *> apGroups((size_t)cMost, nullptr);
    int16_t cLines = 0;
    char szHeading[81];
    BuildContents(phdinf, pf, apszLines.data(), apGroups.data(), cMost, &cLines, sizeof szHeading,
                  szHeading, 0x4E);
    for (int16_t i = 0; i < cLines; i++) MemFree(apszLines[i]);
    FreeSpecialGroups(apGroups.data(), cMost);
}

// The text of each heading (up to MAX_FORMATTED) formatted with found marks and the first
// link selected, as the text screen does.
void FormatTexts(FILE *pf, hdinf *phdinf) {
    // The arrays grow as the viewer's do.
    bodylines lines = {nullptr, nullptr, 0};
    static char szTextItem[10001];
    const fmtmarks marks = {"e?", 0, 0x4E, 0x1E, 0x71};
    int32_t cFormatted = 0;
    for (int32_t i = 0; i < phdinf->uscEntries && cFormatted < MAX_FORMATTED; i++) {
        if (phdinf->phdinfi[i].bType != HDTYPE_HEADING) continue;
        cFormatted++;
        int16_t cBodyLines = 0, iSelectedLinkLine = -1;
        uint16_t cxWidest = 0;
        int32_t liSelectedLink = -1;
        FormatTextItemLines(pf, phdinf, i, szTextItem, sizeof szTextItem, &lines, &cBodyLines,
                            &cxWidest, &iSelectedLinkLine, &marks, &liSelectedLink);
        for (int16_t k = 0; k < cBodyLines; k++) {
            MemFree(lines.ppszLines[k]);
            lines.ppszLines[k] = nullptr;
        }
        FreeSpecialGroups(lines.paplnspig, cBodyLines);
    }
    FreeBodyLineArrays(&lines);
}

}   // namespace

static void IgnoreMessage(void *, const char *) {}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    SetDigestErrorHandler(IgnoreMessage);
    // A code table that overflows the tree reports it on standard output.
    if (!freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

// The bytes as a regular file in memory: the reader wants a file with a descriptor, which it
// reads with pread and maps.
static FILE *OpenInput(const uint8_t *pbData, size_t cbData) {
    int fd = memfd_create("digest", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    size_t cbDone = 0;
    while (cbDone < cbData) {
        ssize_t n = write(fd, pbData + cbDone, cbData - cbDone);
        if (n <= 0) {
            close(fd);
            return nullptr;
        }
        cbDone += (size_t)n;
    }
    FILE *pf = lseek(fd, 0, SEEK_SET) == 0 ? fdopen(fd, "rb") : nullptr;
    if (!pf) close(fd);
    return pf;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pbData, size_t cbData) {
    FILE *pf = OpenInput(pbData, cbData);
    if (!pf) abort();
    hdinf *phdinf = LoadDigest(pf);
    if (phdinf) {
        static char szText[10000];
        const uint16_t acbText[] = {10000, 255, 100, 1};
        for (int32_t i = 0; i < phdinf->uscEntries; i++)
            ReadText(pf, szText, acbText[i % 4], phdinf, i, 0, 0);
        for (int32_t i = 0; i < phdinf->lcIndexEntries; i++)
            ReadText(pf, szText, 100, phdinf, -1, phdinf->piin[i].loffText, RTOPT_OFFSET);
        int32_t liFirst = -1;
        SearchDigest(pf, phdinf, "e", 0, &liFirst);
        SearchDigest(pf, phdinf, "T?e", 1, &liFirst);
        WalkContents(pf, phdinf);
        FormatTexts(pf, phdinf);
        ClearFoundFlags(phdinf);
        FreeDigest(phdinf);
    }
    fclose(pf);
    return 0;
}
