// Writing a file whole: the bytes go to a temporary file beside it (NAME.XXXXXX), which is
// renamed over the name once they are all out, so the file appears whole or not at all and a
// failure at any step leaves the old file as it was and no temporary file behind.
//
// A regular file replaced this way keeps its permission bits and, where the user may give
// it, its group; a new file gets 0666 less the umask. A regular file without write
// permission is refused (EACCES) and left as it is, whoever runs the program. Whatever else
// stands at the name (a symbolic link, say) is replaced as a new file would be, never written
// through. A hard link to the file is broken by the rename: the name gets a file of its own,
// the other names keep the old one, as install(1) and editors do.
//
// A write past the file size limit fails with EFBIG, as a full disk fails, when the program
// ignores SIGXFSZ (the viewer and tvdc do).
#pragma once

#include <cstddef>
#include <string>

// Writes the cb bytes at pb as the file pszPath. 0, or the errno of the step that failed.
int ReplaceWholeFile(const char *pszPath, const void *pb, size_t cb);

// Writes all of cb bytes to fd, a write cut short or interrupted taken up again; 0, or the
// errno of the write that failed.
int WriteAllTo(int fd, const void *pb, size_t cb);

// A file in memory (memfd, closed on exec) that holds the bytes, positioned at its start: a
// digest kept for the run without a name on disk, which /proc/self/fd/N names to readers that
// take a path. -1 with errno set when one cannot be made or written.
int MemoryFileOf(const char *pszName, const std::string &strBytes);
