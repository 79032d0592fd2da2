// Reading the files the programs open by name. Each is opened without waiting (a FIFO whose
// writer never comes, a terminal, a device that blocks would hold the program at the open),
// checked to be a regular file before a byte is read (a FIFO or a device can block any read
// or never end), and read whole only up to a bound. Standard input, and a pipe where one is
// allowed, are read to their end within the same bound.
#pragma once

#include <cstddef>
#include <string>

// Why a file was not read.
enum {
    REGFILE_OK = 0,
    REGFILE_SYSTEM,        // the call failed: iErr is its errno
    REGFILE_DIRECTORY,     // a directory
    REGFILE_NOT_REGULAR,   // a FIFO, a device, a socket
    REGFILE_TOO_LARGE,     // more bytes than the bound
};

struct REGFILEFAULT {
    int iKind = REGFILE_OK;
    int iErr = 0;           // with REGFILE_SYSTEM
    size_t cbLimit = 0;     // with REGFILE_TOO_LARGE: the bound passed
    bool fOpened = false;   // the file was opened and checked: the fault is one of reading
};

// The most bytes a file read whole may hold (and a compressed one give): 256 MB.
constexpr size_t CB_REGFILE_READ_LIMIT = size_t(256) << 20;
// That bound, or a smaller one set by the environment variable TARVO_READLIMIT (a number of
// bytes), so that the bound can be met without writing 256 MB.
size_t RegFileReadLimit();

// Opens pszPath for reading when it is a regular file: the descriptor (close-on-exec, not a
// controlling terminal, reads without O_NONBLOCK's effect on a regular file), or -1 with the
// fault in *pfault.
int OpenRegularFile(const char *pszPath, REGFILEFAULT *pfault);
// Whether the path names a regular file (through links) that this process may read: what a
// search for a file by name (a manual, a page) takes.
bool IsReadableRegularFile(const std::string &strPath);

// The bytes of fd from where it stands to its end, at most cbLimit of them (more is
// REGFILE_TOO_LARGE, and nothing is kept); a regular file whose size passes the bound is
// refused before it is read. Reads are retried when interrupted.
bool ReadToEnd(int fd, size_t cbLimit, std::string *pstr, REGFILEFAULT *pfault);

// The whole of pszPath, a regular file of at most cbLimit bytes.
bool ReadRegularFile(const char *pszPath, size_t cbLimit, std::string *pstr, REGFILEFAULT *pfault);

// The whole of pszPath, a regular file or a pipe (named, or one that /dev/fd names), at most
// cbLimit bytes. A FIFO waits for its writer and is read to its end, as standard input would
// be; a device or a directory is refused.
bool ReadFileOrPipe(const char *pszPath, size_t cbLimit, std::string *pstr, REGFILEFAULT *pfault);

// The fault as a message part: "it is not a regular file", "it is a directory", "it is larger
// than 256 MB", or the system's text for the errno.
std::string RegFileReason(const REGFILEFAULT &fault);
// The bound as the messages give it: "256 MB", or a number of bytes when it is no whole MB.
std::string RegFileLimitText(size_t cbLimit);
