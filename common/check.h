// Fatal internal errors. A failed check puts the terminal back (through the restore hook
// that the screen toolkit installs), writes "Assertion failed: EXPR, file MODULE, line N" to
// the error output and ends the program with exit code 3.
#pragma once

[[noreturn]] void CheckFailed(const char *pszExpr, const char *pszFile, int iLine);
typedef void (*PFN_RESTORE)(void);
void SetCheckRestoreHook(PFN_RESTORE pfn);

#define CHECK(expr) ((expr) ? (void)0 : CheckFailed(#expr, __FILE__, __LINE__))
// For checks whose message is the call as written, such as "! papd(ppcb,DEFAULT,LDONOIN)".
#define CHECK_MSG(cond, text) ((cond) ? (void)0 : CheckFailed(text, __FILE__, __LINE__))
