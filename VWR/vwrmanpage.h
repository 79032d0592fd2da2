// Manual pages as the viewer finds them before it imports one: a page by its name and section
// (tarvo --man [SECTION] NAME), and the description of a page read cheaply from its roff
// source for the Open Digest list.
#pragma once

#include <string>
#include <vector>

// The directories searched for manual pages, in order: those of pszManPath (MANPATH, colon-
// separated; null when unset; an empty entry stands for the default ones), then
// /usr/local/share/man and /usr/share/man, each named once.
std::vector<std::string> ManDirectories(const char *pszManPath);

// The sections in the order man looks through them when none is named.
extern const char *const apszManSectionOrder[];

// The file of the page pszName in section pszSection (null: every section in man's order),
// found by stat: in each directory, manS/NAME.S and manS/NAME.S.gz; for a named section
// also manS/NAME.Sx where x is a suffix (3ssl); then what `man -w` names, when man is in PATH.
// Empty when none is found, and for a name that is empty, holds a '/' or is "." or "..".
std::string FindManPage(const char *pszSection, const char *pszName, const char *pszManPath);

// "ls(1) - list directory contents": the page's name and section from the file name, and the
// description of its NAME section (.SH NAME for the man macros, .Nd for mdoc) in the raw
// source, plain or gzip-compressed, with roff escapes dropped. Empty when the file is no
// manual page source.
std::string ManPageTitle(const std::string &strPath);
