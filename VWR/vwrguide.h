// Finding the guide: the digest opened when none is named and the current directory holds no
// tarvo.tvd. The places, in order:
//   1. $TARVO_GUIDE, a path (set but empty: no guide is looked for at all);
//   2. tarvo.tvd beside the program (the build tree holds the guide there);
//   3. ../share/tarvo/tarvo.tvd beside the program (an installed tree);
//   4. tarvo/tarvo.tvd under each directory of $XDG_DATA_DIRS (unset or empty:
//      /usr/local/share:/usr/share; relative entries are passed over).
// A place counts when it names a regular file that can be opened for reading.
#pragma once

#include <string>
#include <vector>

struct GUIDEWHERE {
    const char *pszGuide = nullptr;      // $TARVO_GUIDE; nullptr when unset
    std::string strProgramDir;           // the directory of the program; empty when unknown
    const char *pszDataDirs = nullptr;   // $XDG_DATA_DIRS; nullptr when unset
};

// The places of the guide in the order they are tried; none when TARVO_GUIDE is set but empty.
std::vector<std::string> GuidePlaces(const GUIDEWHERE &where);
// The first place that holds the guide; empty when none does.
std::string FindGuide(const GUIDEWHERE &where);
// The places of this run: the environment and the directory of the running program
// (/proc/self/exe, or the directory part of pszArgv0 when that cannot be read).
GUIDEWHERE GuideWhereOfProgram(const char *pszArgv0);
