// Running a program of the system (a formatter, apropos) as a child: found in PATH, started
// without a shell with its arguments as a list, its standard input empty, its output read
// into memory up to a bound, and ended when it runs past a time limit.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The full path of the program `name` as PATH would find it (a name holding '/' is taken as
// it stands); empty when no directory of PATH holds an executable file of that name.
std::string FindProgramInPath(const char *name, const char *pszPath);

enum RUNFAULT {
    RUN_OK,            // the program ran and ended by itself (see iExit)
    RUN_NOT_STARTED,   // it could not be started (iErr)
    RUN_TIMED_OUT,     // it ran past the time limit and was killed
    RUN_TOO_LARGE,     // it wrote more than the bound and was killed
    RUN_SIGNALLED,     // it was ended by a signal (iSignal)
};

struct RUNREQUEST {
    std::vector<std::string> args;   // args[0] is the program's full path
    std::vector<std::string> env;    // "NAME=value" set on top of the viewer's environment
    std::string strDirectory;        // where it runs; empty: the current directory
    int msTimeout = 10000;
    size_t cbMaxOut = 64u << 20;   // standard output kept at most
};

struct RUNRESULT {
    RUNFAULT fault = RUN_OK;
    int iExit = 0;
    int iSignal = 0;
    int iErr = 0;
    std::string strOut;   // standard output
    std::string strErr;   // standard error, its first 4 KB
};

// Runs the request to its end (or its limit); the result says how it ended.
void RunProgram(const RUNREQUEST &req, RUNRESULT *pres);

// The time limit of a formatter, in milliseconds: `msDefault`, or TARVO_FORMAT_TIMEOUT_MS
// when that holds a positive number (tests lower it to see a stuck formatter stopped).
int FormatterTimeoutMs(int msDefault);
