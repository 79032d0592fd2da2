// The one allocator of the viewer, the toolkit and the digest library.
#include "memalloc.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "check.h"

// Under AddressSanitizer the sanitizer's own operator new stays (it checks that new and
// delete match); the allocation budget counts through its allocation hook instead.
#if defined(__SANITIZE_ADDRESS__)
#define TARVO_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVO_SANITIZED_ALLOCATOR 1
#endif
#endif
#ifdef TARVO_SANITIZED_ALLOCATOR
#include <sanitizer/allocator_interface.h>
#endif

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
static std::atomic<bool> fFailing{false};   // the out-of-memory path has begun
// The thread that set the failure handler: the one that owns the screen. A failure on another
// thread (a search worker) may not draw there while that thread does.
static std::thread::id idHandlerThread;

// The allocation budget: how many more allocations may be had. Its state is one word that
// operator new reads at every call, so that without a budget a call costs one predictable
// branch: not read yet, none, or counting.
enum { COUNT_UNREAD = 0, COUNT_NONE = 1, COUNT_ON = 2 };
static std::atomic<int> iCountState{COUNT_UNREAD};
static std::atomic<int64_t> cAllocsLeft{0};

// Memory held back for the failure handler: given back when memory runs out, so that the
// handler has the little it needs to show its message (a string, a saved area under the
// panel) when the machine, not only the budget, has none left.
enum { CB_RESERVE = 256 * 1024 };
static void *pvReserve = nullptr;

void SetMemFailHandler(PFN_MEMFAIL pfn, void *pvContext) {
    pfnFail = pfn;
    pvFailContext = pvContext;
    idHandlerThread = std::this_thread::get_id();
    if (pfn && !pvReserve) pvReserve = malloc(CB_RESERVE);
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

[[noreturn]] static void OutOfMemory();

#ifdef TARVO_SANITIZED_ALLOCATOR
// Every block the sanitizer's allocator gives, counted against the budget.
static void CountSanitizedAllocation(const volatile void *, size_t);
static void IgnoreSanitizedFree(const volatile void *) {}
#endif

void SetAllocLimit(uint64_t cAllocs) {
#ifdef TARVO_SANITIZED_ALLOCATOR
    static bool fHooked = false;
    if (cAllocs && !fHooked)
        fHooked = __sanitizer_install_malloc_and_free_hooks(CountSanitizedAllocation,
                                                            IgnoreSanitizedFree) != 0;
#endif
    cAllocsLeft = (int64_t)(cAllocs > INT64_MAX ? INT64_MAX : cAllocs);
    iCountState = cAllocs ? COUNT_ON : COUNT_NONE;
}

// One allocation more: false when it is over the budget. The first call reads the budget
// from the environment (getenv allocates nothing).
static bool CountAllocation() {
    if (iCountState.load(std::memory_order_relaxed) == COUNT_UNREAD) {
        const char *psz = getenv("TARVO_ALLOCLIMIT");
        SetAllocLimit(psz && *psz ? strtoull(psz, nullptr, 10) : 0);
    }
    if (iCountState.load(std::memory_order_relaxed) != COUNT_ON || fFailing) return true;
    return cAllocsLeft.fetch_sub(1, std::memory_order_relaxed) > 0;
}

#ifdef TARVO_SANITIZED_ALLOCATOR
static void CountSanitizedAllocation(const volatile void *, size_t) {
    if (!CountAllocation()) OutOfMemory();
}
// The budget is read at start-up, so that the hook counts from there on.
[[maybe_unused]] static const bool fCountReadAtStart = CountAllocation();
#endif

static const char szNoMemory[] = "TARVO is unable to allocate enough memory to continue.";

// Exhausted memory. The handler shows the message and ends the program. Showing the message
// needs memory too; a failure while it is being shown ends the program at once with the
// message on the error output, rather than starting the message again. The terminal is put
// back first: a screen left in raw mode would break the user's shell and hide the message.
[[noreturn]] static void OutOfMemory() {
    const bool fFirst = !fFailing.exchange(true);
    if (fFirst) {
        free(pvReserve);
        pvReserve = nullptr;
    }
    // The handler's panel only on the thread that owns the screen; on any other thread, and
    // for a failure while the panel is up, the short way: the terminal back, the message.
    if (fFirst && pfnFail && std::this_thread::get_id() == idHandlerThread)
        pfnFail(pvFailContext);   // does not return
    // One thread at a time: two workers that run out together restore and write once.
    static std::mutex mtxEnd;
    mtxEnd.lock();
    if (pfnRestore) pfnRestore();
    fprintf(stderr, "%s\n", szNoMemory);
    fflush(stderr);
    _Exit(1);
}

void MemNewHandler() { OutOfMemory(); }

void MemExhaustedAfterRun() {
    pfnFail = nullptr;
    OutOfMemory();
}

// A block of cb bytes, zero-filled when fZero, counted against the budgets.
static void *AllocateBlock(uint32_t cb, bool fZero) {
    if (!fLimitRead) ReadLimitFromEnvironment();
    // While the out-of-memory message is being shown, the budget no longer applies: the
    // panel can be drawn when only the budget, not the machine, is exhausted.
    bool fOverBudget = cbLimit != 0 && !fFailing && cbInUse + cb > cbLimit;
#ifndef TARVO_SANITIZED_ALLOCATOR   // there the hook counts the C library's block
    if (!CountAllocation()) fOverBudget = true;
#endif
    void *pv = nullptr;
    if (!fOverBudget)
        pv = fZero ? calloc(1, sizeof(BlockHeader) + cb) : malloc(sizeof(BlockHeader) + cb);
    if (!pv) OutOfMemory();
    BlockHeader *ph = static_cast<BlockHeader *>(pv);
    ph->cb = cb;
    cbInUse += cb;
    return ph + 1;
}

void *MemAlloc(uint32_t cb, const char *pszTag) {
    (void)pszTag;   // names the block for diagnostics only
    return AllocateBlock(cb, true);
}

void *MemAllocUnfilled(uint32_t cb, const char *pszTag) {
    (void)pszTag;
    return AllocateBlock(cb, false);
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

#ifndef TARVO_SANITIZED_ALLOCATOR
// The C++ library's allocations: counted against the allocation budget, and on failure the
// new-handler (the programs install MemNewHandler), as the standard operator new does.
void *operator new(std::size_t cb) {
    if (iCountState.load(std::memory_order_relaxed) != COUNT_NONE && !CountAllocation())
        OutOfMemory();
    for (;;) {
        if (void *pv = malloc(cb ? cb : 1)) return pv;
        std::new_handler pfnHandler = std::get_new_handler();
        if (!pfnHandler) throw std::bad_alloc();
        pfnHandler();
    }
}
void *operator new[](std::size_t cb) { return ::operator new(cb); }
void operator delete(void *pv) noexcept { free(pv); }
void operator delete[](void *pv) noexcept { free(pv); }
void operator delete(void *pv, std::size_t) noexcept { free(pv); }
void operator delete[](void *pv, std::size_t) noexcept { free(pv); }
#endif
