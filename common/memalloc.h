// The one allocator: zero-filled blocks that never come back empty-handed. Blocks may be
// taken and freed from several threads at once (the budget is kept with atomic counts); the
// handlers and the budget are set up before that, at start-up.
#pragma once

#include <cstdint>

// A zero-filled block of cb bytes. When memory runs out the failure handler runs, which
// does not return (in the viewer: the error panel, then the program ends with exit code 1).
void *MemAlloc(uint32_t cb, const char *pszTag);
// The same without the fill, for buffers that are always written before they are read (the
// windows a search reads the file into): a large one is then not touched, and zeroed page by
// page, by the thread that asks for it, but by the one that fills it.
void *MemAllocUnfilled(uint32_t cb, const char *pszTag);
void MemFree(void *pv);

// The toolkit's hooks: count times size, tag "toolkit".
void *MemAllocHook(uint16_t cCount, uint16_t cbSize);
void MemFreeHook(void *pv);

// What happens when a block cannot be had. The default writes the message to the error
// output and ends with exit code 1; the viewer installs the error panel, with its context.
typedef void (*PFN_MEMFAIL)(void *pvContext);
void SetMemFailHandler(PFN_MEMFAIL pfn, void *pvContext = nullptr);
// What puts the terminal back when the program has to end without its failure handler (memory
// runs out while the out-of-memory message itself is being shown): it runs before the message
// is written to the error output. The viewer installs the toolkit's emergency restore.
typedef void (*PFN_MEMRESTORE)(void);
void SetMemRestoreHook(PFN_MEMRESTORE pfn);

// An allocation budget in bytes (0 = none), so that exhaustion can be tested. Start-up
// takes it from the environment variable TARVO_MEMLIMIT.
void SetMemLimit(uint64_t cbLimit);

// A budget of allocations (0 = none): that many blocks are had, MemAlloc's and the C++
// library's (operator new) together, and each one after them fails as exhausted memory does,
// so that every place that allocates can be made to fail. Start-up takes it from the
// environment variable TARVO_ALLOCLIMIT. Like the byte budget, it no longer applies once the
// out-of-memory path has begun.
void SetAllocLimit(uint64_t cAllocs);

// The new-handler of the programs (std::set_new_handler(MemNewHandler)): a C++ allocation
// that fails ends on the path of MemAlloc's (the failure handler, or the terminal put back,
// the message and exit code 1).
[[noreturn]] void MemNewHandler();
// The same end once the run's state is gone (an exception caught in main): the failure
// handler is forgotten, the terminal put back, the message written, exit code 1.
[[noreturn]] void MemExhaustedAfterRun();

// Whether a block of cb bytes can be had now (within the budget too); nothing stays
// allocated. The start-up memory test uses it before the screen is taken over.
bool MemAvailable(uint32_t cb);
