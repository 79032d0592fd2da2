// Output files. A regular file, or a name that does not exist yet, is written to a temporary
// file beside it and renamed over it once complete, so it appears whole or not at all
// (ReplaceWholeFile: a replaced file keeps its mode, one without write permission is refused,
// a hard link is broken). Any other existing file (a character device, a FIFO) is opened and
// written in place, never replaced. A symbolic link is first followed to the name it ends at,
// and that is written.
#pragma once

#include <string>

namespace tvdc {

// Writes data to path ("-": standard output). False with error set when it fails; a
// regular file at path is then unchanged and no temporary file is left behind.
bool WriteOutput(const std::string &path, const std::string &data, std::string &error);

// Writes data to path through a temporary file beside it and a rename, whatever path is now:
// a symbolic link or a file there is replaced, never written through. False with error set
// when it fails; path is then unchanged and no temporary file is left behind.
bool ReplaceFile(const std::string &path, const std::string &data, std::string &error);

// True when output names the input file itself, by its device and inode: a link or another
// hard link to it counts. "-" as input is the standard input, which may be a file too; "-" as
// output is never the input (a shell's redirection has emptied that file already).
bool IsInputFile(const std::string &input, const std::string &output);

// Reads a whole file ("-": standard input, which may be a pipe) of at most the read bound
// (common/regfile.h). A file named must be a regular file. False with error set when it fails.
bool ReadInput(const std::string &path, std::string &data, std::string &error);

}   // namespace tvdc
