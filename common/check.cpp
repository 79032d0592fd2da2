#include "check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

static PFN_RESTORE pfnRestore = nullptr;

void SetCheckRestoreHook(PFN_RESTORE pfn) { pfnRestore = pfn; }

// The module name is the file name without its directory and extension.
static void ModuleName(const char *pszFile, char *pszOut, size_t cbOut) {
    const char *pszBase = strrchr(pszFile, '/');
    pszBase = pszBase ? pszBase + 1 : pszFile;
    size_t cch = strcspn(pszBase, ".");
    if (cch >= cbOut) cch = cbOut - 1;
    memcpy(pszOut, pszBase, cch);
    pszOut[cch] = '\0';
}

void CheckFailed(const char *pszExpr, const char *pszFile, int iLine) {
    // A terminal left in raw mode would break the user's shell: restore it first.
    if (pfnRestore) pfnRestore();
    char szModule[64];
    ModuleName(pszFile, szModule, sizeof szModule);
    fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", pszExpr, szModule, iLine);
    fflush(stderr);
    _Exit(3);
}
