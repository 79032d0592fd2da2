// The one allocator of the viewer, the toolkit and the digest library.
#include "memalloc.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "check.h"

// Every block carries a small header with its size, so that the budget can be kept.
struct BlockHeader {
    uint64_t cb;
    uint64_t uPad;   // keeps the user block 16-byte aligned
};

static std::atomic<uint64_t> cbLimit{0};   // 0: no budget
static std::atomic<uint64_t> cbInUse{0};
static std::atomic<bool> fLimitRead{false};
static PFN_MEMFAIL pfnFail = nullptr;
static void *pvFailContext = nullptr;
static PFN_MEMRESTORE pfnRestore = nullptr;
static bool fFailing = false;    // the failure handler is running

void SetMemFailHandler(PFN_MEMFAIL pfn, void *pvContext) {
    pfnFail = pfn;
    pvFailContext = pvContext;
}
void SetMemRestoreHook(PFN_MEMRESTORE pfn) { pfnRestore = pfn; }

void SetMemLimit(uint64_t cb) {
    cbLimit = cb;
    fLimitRead = true;
}

static void ReadLimitFromEnvironment() {
    const char *psz = getenv("TARVO_MEMLIMIT");
    if (psz && *psz) cbLimit = strtoull(psz, nullptr, 10);
    fLimitRead = true;
}

static const char szNoMemory[] = "TARVO is unable to allocate enough memory to continue.";

// Exhausted memory. The handler shows the message and ends the program. Showing the message
// needs memory too; a failure while it is being shown ends the program at once with the
// message on the error output, rather than starting the message again. The terminal is put
// back first: a screen left in raw mode would break the user's shell and hide the message.
[[noreturn]] static void OutOfMemory() {
    if (!fFailing && pfnFail) {
        fFailing = true;
        pfnFail(pvFailContext);   // does not return
    }
    if (pfnRestore) pfnRestore();
    fprintf(stderr, "%s\n", szNoMemory);
    fflush(stderr);
    _Exit(1);
}

void *MemAlloc(uint32_t cb, const char *pszTag) {
    (void)pszTag;   // names the block for diagnostics only
    if (!fLimitRead) ReadLimitFromEnvironment();
    // While the out-of-memory message is being shown, the budget no longer applies: the
    // panel can be drawn when only the budget, not the machine, is exhausted.
    bool fOverBudget = cbLimit != 0 && !fFailing && cbInUse + cb > cbLimit;
    void *pv = fOverBudget ? nullptr : calloc(1, sizeof(BlockHeader) + cb);
    if (!pv) OutOfMemory();
    BlockHeader *ph = static_cast<BlockHeader *>(pv);
    ph->cb = cb;
    cbInUse += cb;
    return ph + 1;
}

void MemFree(void *pv) {
    CHECK(pv);
    BlockHeader *ph = static_cast<BlockHeader *>(pv) - 1;
    cbInUse -= ph->cb;
    free(ph);
}

void *MemAllocHook(uint16_t cCount, uint16_t cbSize) {
    // Count times size, computed in full width: a 16-bit product could undersize the block.
    return MemAlloc((uint32_t)cCount * cbSize, "toolkit");
}

void MemFreeHook(void *pv) { MemFree(pv); }

bool MemAvailable(uint32_t cb) {
    if (!fLimitRead) ReadLimitFromEnvironment();
    if (cbLimit != 0 && cbInUse + cb > cbLimit) return false;
    void *pv = malloc(cb);
    free(pv);
    return pv != nullptr;
}
