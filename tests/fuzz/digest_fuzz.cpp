// Fuzz target of the digest reader: any bytes as a digest file, loaded, every text read with
// the buffer sizes the viewer uses, then freed. A refused file is fine; a crash, a sanitizer
// report or a leak is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "VWRHEADR.h"

static void IgnoreMessage(void *, const char *) {}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    SetDigestErrorHandler(IgnoreMessage);
    // A code table that overflows the tree reports it on standard output.
    if (!freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pbData, size_t cbData) {
    std::vector<uint8_t> abFile(pbData, pbData + cbData);
    if (abFile.empty()) abFile.push_back(0);   // fmemopen wants a buffer
    FILE *pf = fmemopen(abFile.data(), cbData ? cbData : 1, "rb");
    if (!pf) return 0;
    hdinf *phdinf = LoadDigest(pf);
    if (phdinf) {
        static char szText[10000];
        const uint16_t acbText[] = {10000, 255, 100, 1};
        for (int32_t i = 0; i < phdinf->uscEntries; i++)
            ReadText(pf, szText, acbText[i % 4], phdinf, i, 0, 0);
        for (int32_t i = 0; i < phdinf->lcIndexEntries; i++)
            ReadText(pf, szText, 100, phdinf, -1, phdinf->piin[i].loffText, RTOPT_OFFSET);
        FreeDigest(phdinf);
    }
    fclose(pf);
    return 0;
}
