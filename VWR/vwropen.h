// Opening a digest: the Open Digest dialog (a list of the digests of the current directory
// with the description line of each), making a digest the loaded one, the Set File Directory
// dialog, and the change of directory behind it.
//
// Paths: "/" and "\" are both separators; there are no drive letters, so a path that names
// one ("C:", "C:\DIGESTS") cannot be entered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "vwrctx.h"

enum {
    MAX_OPEN_FILES = MAX_LIST_LINES,   // names listed at most: as many lines as a list shows
    CB_DIGEST_HEADER = 200,            // buffer for a file's first line (199 characters read)
    CB_DRIVE_PATH = 260,               // the directory entry and the caller's buffers
    OPEN_NAME_GAP = 3,                 // blanks between the longest name and the first line
};

extern const char szNoDigestsMessage[];   // "Tarvo is unable to find any digests ..."
extern const char szChangeDirMessage[];   // "Tarvo is unable to switch to the specified ..."

// Open Digest: empties pszFileName (cbFileName bytes; CB_PATH holds any name), lists the
// digests named on the command line (SetNamedDigests) in their order, then the current
// directory's digests ("*.tvd", letter case ignored) with their description lines and its
// Markdown files and info manuals ("*.md", "*.markdown", "*.info", "*.info.gz") with their
// titles, and lets the user pick one. Each file is listed once: a name given twice, or a
// file of the directory that is a file named on the command line, is not listed again. -1
// when there is nothing to list (the error panel has said so),
// else 0; pszFileName holds the chosen name, or stays empty when the user cancelled.
int16_t OpenDigestDialog(VWRCTX *pctx, char *pszFileName, size_t cbFileName);

// Keeps the names of the digests given on the command line (the first MAX_OPEN_FILES; empty
// names are passed over) for the Open Digest list: each as given, to be shown, and as a path
// from the current directory, to be opened after File Directory has changed it. Call it once,
// at start-up, before any change of directory.
void SetNamedDigests(VWRCTX *pctx, const char *const *ppszNames, int32_t lcNames);

// Set File Directory: 0 when accepted (pszBuf holds the entry, trailing blanks removed),
// 1 when cancelled. pszBuf has cbBuf bytes (260).
int16_t FileDirectoryDialog(VWRCTX *pctx, char *pszBuf, int16_t cbBuf);

// Makes the directory part of pszPath (up to its last separator) the current directory.
// 0 done, 1 failed (a drive letter, or a directory that cannot be entered).
int16_t ChangeDrivePath(const char *pszPath);

// The File menu's Directory command in one call: the dialog, a separator appended unless the
// entry ends with one (an empty entry becomes the root), ChangeDrivePath, and the error panel
// with szChangeDirMessage on failure. Returns 0 changed, 1 cancelled, 2 failed.
int16_t DirectoryCommand(VWRCTX *pctx);

// Opens the digest and makes it the loaded one (VWRCTX::fIn, phdinf), in place of the one
// loaded before: 0 loaded, 1 not (the error panel has said why, and no digest is loaded
// then). The menu bar follows: SAB_CONTENTS, or SAB_CONTENTSNOFILE. A null or empty name is a
// fatal internal error.
// A file that is not a digest is imported through the cache (OpenImported, with
// VWRCTX::fStrictImport) when its name is that of a Markdown file or an info manual, when its
// content is that of an info manual (the part of a split manual, a manual without a suffix),
// and always when fSource is set (a manual found by name); a failed import shows the
// importer's message. Any other file is read as a digest, and refused as one.
// While the digest loads and while the file is imported, a signal ends the program (the
// steps of the work act on it), and Esc stops an import: the file is then not opened, with
// the message that the import was stopped.
int16_t OpenDigestFile(VWRCTX *pctx, const char *pszInFileName, bool fSource = false);
// The file OpenDigestFile loads, opened for reading at its start: for a Markdown or info name
// (or fSource) its cached digest when the cache holds one of the file as it is now; else the
// file itself when it is read as a digest, else its import (OpenImported). Null with errno set
// when the file cannot be opened, or with the importer's message in *pstrImportError.
// stop, when given, is asked between the import's steps (imp::Options::stop).
// pphdinf (may be null): where the cached digest was loaded on the way (to tell that it is
// whole), *pphdinf receives that load, else null; the caller then loads the file itself.
FILE *OpenInputFile(const char *pszInFileName, bool fSource, bool fStrict,
                    std::string *pstrImportError, const std::function<bool()> &stop = {},
                    hdinf **pphdinf = nullptr);
// Whether OpenDigestFile imports the file: a regular file that is not a digest, and that is
// a Markdown file or info manual by its name or (info) its content, or fSource is set.
bool ImportsAsSource(const char *pszFileName, bool fSource);
// The can-not-open message with the system's text for iErr, in the error panel.
void ReportOpenFailure(VWRCTX *pctx, const char *pszInFileName, int iErr);

// --- parts of the above, usable on their own ---

// Appends "/" to pszPath (cbPath bytes) unless it already ends with "/" or "\"; an empty path
// becomes "/". Returns 0, or 1 when the buffer has no room (nothing changed).
int16_t AppendPathSeparator(char *pszPath, size_t cbPath);
// A DOS-style path in local form: every "\" becomes "/", and a "~" alone or before the
// first "/" becomes the home directory ($HOME, else the password database's), as in a shell.
// 1 (and pszOut empty) when the path names a drive letter or does not fit cbOut bytes, else 0.
int16_t LocalPath(const char *pszPath, char *pszOut, size_t cbOut);
// The description line of a digest file: its first line, at most 199 characters read, the
// last character read dropped (and a carriage return before it). 1 when the file is a digest
// of a supported version with a non-empty first line, else 0. pszLine has CB_DIGEST_HEADER
// bytes.
int16_t ReadDigestDescription(const char *pszFileName, char *pszLine);
// The names the Open Digest list shows, of ordinary files of the current directory: "*.tvd",
// "*.md", "*.markdown", "*.info" and "*.info.gz" (letter case ignored), in name order (letter
// case ignored), the first cMax of them. Each name is a new block (MemAlloc). The count.
int16_t ListOpenNames(char **ppszNames, int16_t cMax);
// The description line of a Markdown file or an info manual in the Open Digest list (code
// page 437, at most 199 characters, into CB_DIGEST_HEADER bytes): the description of its
// cached digest when the cache holds one of the file as it is now, else its title read from
// the file (MarkdownTitle, InfoManualTitle, ManPageTitle) or the one the caller gives, else its
// name without the suffix.
// pstrTitle: the title read from the file already, when the caller has it.
void ReadSourceDescription(const char *pszFileName, bool fStrict, char *pszLine,
                           const std::string *pstrTitle = nullptr);
// The display line of one digest: pszName padded with blanks to cchLongestName + 3, then
// pszDescription. A new block (MemAlloc, tag "vwropen ppszListLines [liFileItem]").
char *BuildOpenLine(const char *pszName, size_t cchLongestName, const char *pszDescription);
