// tarvo: the digest viewer.
#include <cstdio>
#include <exception>
#include <new>

#include "VWR.h"
#include "memalloc.h"
#include "toolkit.h"

int main(int argc, char **argv) {
    // A C++ allocation that fails ends as a MemAlloc that fails does: the out-of-memory panel,
    // the terminal given back, the message, exit code 1.
    std::set_new_handler(MemNewHandler);
    try {
        return VwrMain(argc, argv);
    } catch (const std::bad_alloc &) {
        // An allocation that threw without the handler (an array too large to ask for).
        MemExhaustedAfterRun();
    } catch (const std::exception &e) {
        // The last net: the terminal given back before the reason is shown.
        RHPemergencyrestore();
        fprintf(stderr, "tarvo: %s\n", e.what());
        return 1;
    }
}
