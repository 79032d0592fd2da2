// Reading what a pipe brings (`man ls | tarvo`, `cmd | tarvo`, `tarvo - < file`): the
// standard input is read to its end before the screen is set up, made a digest in memory,
// and the keys are then read from the terminal (/dev/tty) in its place.
#pragma once

#include <string>

// Whether the standard input is to be read as the document: "-" was named, or no name was
// given, no key script plays and the standard input is a pipe or a regular file.
bool StandardInputIsTheDocument(bool fDashNamed, bool fNameGiven, bool fKeyScript);

// Reads the standard input whole (at most the read bound) and makes its digest, which
// *pstrPath then names (a memory file that lives as long as the program). Without a key
// script the terminal becomes the standard input. Gives -1 to go on, else the exit code, with
// the message written to stderr.
int TakeStandardInput(bool fStrict, bool fKeyScript, std::string *pstrPath);
