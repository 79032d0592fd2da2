// Links out of a digest, to another document of the machine: a manual page, a node of an
// info manual, a Markdown file (and a heading of it). Such a link names as its target the
// reserved identifier "~N" (N from 1), which no heading identifier that the compiler or the
// importer makes takes; the header lines after the description hold the table of targets,
// one a line: "outside-link ~N TARGET". A reader that knows no table finds no heading "~N"
// and treats the link as one that leads nowhere. The targets:
//   man:NAME(SECTION)     a manual page
//   info:(MANUAL)NODE     a node of an info manual
//   md:PATH#ANCHOR        a Markdown file, PATH relative to the digest's source, and a
//                         heading's anchor (or none)
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline constexpr char kOutsideLinePrefix[] = "outside-link ";
// The table's size at most, so that the header stays well within what a reader takes.
inline constexpr size_t kMaxOutsideTargets = 2000;

// "~N" for row n (from 1).
std::string OutsideId(size_t n);
// Row n of "~N", or 0 when the identifier is no outside one.
size_t OutsideRowOfId(const char *pszId);
std::string OutsideHeaderLine(size_t n, const std::string &target);
// The row and target of a header line of the table; false for any other line.
bool ParseOutsideHeaderLine(const std::string &line, size_t *pn, std::string *pTarget);

// The target that a link's address names, as a source or a Markdown file writes it:
// "man:ls(1)" and "info:(coreutils)ls invocation" as they stand, and a relative path of a
// Markdown file ("other.md", "../doc/setup.markdown#build", also .gz) as "md:PATH#ANCHOR".
// Empty for any other address.
std::string OutsideTargetOfAddress(const std::string &address);
// The address a source writes for a target: the reverse of OutsideTargetOfAddress.
std::string AddressOfOutsideTarget(const std::string &target);
// "md:PATH#ANCHOR" when path is the relative path of a Markdown file (anchor may be empty,
// and none is written then); else empty.
std::string MarkdownFileTarget(const std::string &path, const std::string &anchor, bool hasAnchor);

// The table of a digest file's header: its targets by row (index 0 is row 1), read with
// pread from the file's start (its stream's position stays as it is). Empty when the header
// holds none or cannot be read.
std::vector<std::string> ReadOutsideTargets(int fd);
