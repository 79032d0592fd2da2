// Markdown files and GNU info manuals as the viewer sees them before it imports one: which
// names the Open Digest list shows as such, a title for the list's description line read
// cheaply from the file itself, and finding an info manual by its name (tarvo --info NAME).
#pragma once

#include <string>
#include <vector>

// What a file name says it holds, by its suffix (letter case ignored): ".md" and ".markdown"
// a Markdown text (".md.gz" and ".markdown.gz" one compressed), ".info" and ".info.gz" the main file of an info manual. The further parts
// of a split manual (x.info-1, x.info-2.gz) are none: they are read through their main file.
// A name ending in a manual section, plain or .gz (ls.1, ls.1.gz, x.3pm), may be a manual
// page: what its first roff lines hold tells (vwrmanpage.h).
enum { SRCNAME_NONE = 0, SRCNAME_MARKDOWN = 1, SRCNAME_INFO = 2, SRCNAME_MANPAGE = 3 };
int SourceKindOfName(const char *pszName);

// Up to cbMax bytes from the start of a regular file; through zlib when fGzip, which reads a
// file that is not compressed as it is. Empty when the file cannot be read; a damaged stream
// gives what was read before the damage.
std::string ReadStart(const std::string &strPath, size_t cbMax, bool fGzip);

// The first level-1 heading of a Markdown file, plain or gzip-compressed (ATX "# Title" or a Setext title underlined
// with "="), outside code blocks, within its first 64 KB, with backticks, asterisks and link
// addresses dropped: UTF-8, one line. Empty when there is none or the file cannot be read.
std::string MarkdownTitle(const std::string &strPath);

// The title line of an info manual, plain or gzip-compressed: the first line of its Top node
// that is underlined (a line of one repeated '*', '=', '-' or '.'), within the first 256 KB
// of the file that holds the Top node (for a split manual, the first part its indirect table
// names); without one, the name in the line "This is x.info, produced by ..." that begins the
// main file ("x"). UTF-8, one line. Empty when there is neither or the file cannot be read.
std::string InfoManualTitle(const std::string &strPath);

// The directories searched for an info manual, in order: those of pszInfoPath (the value of
// INFOPATH, colon-separated; null when unset), where an empty entry stands for the default
// directories, then /usr/local/share/info and /usr/share/info. A directory is named once, at
// its first place.
std::vector<std::string> InfoDirectories(const char *pszInfoPath);

// The file of the info manual pszName: in each directory in turn, NAME.info, NAME.info.gz,
// then NAME itself, the first regular file that can be read. Empty when none is found, and
// for a name that is empty, holds a '/' or is "." or "..": a name, never a path.
std::string FindInfoManual(const char *pszName, const char *pszInfoPath);
