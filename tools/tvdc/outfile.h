// Output files. A regular file, or a name that does not exist yet, is written to a temporary
// file beside it and renamed over it once complete, so it appears whole or not at all. Any
// other existing file (a character device, a FIFO) is opened and written in place, never
// replaced. A symbolic link is first followed to the name it ends at, and that is written.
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

// Reads a whole file ("-": standard input, which may be a pipe) of at most kMaxSourceBytes
// (digestrules.h). False with error set when it fails or the file is larger.
bool ReadInput(const std::string &path, std::string &data, std::string &error);

}  // namespace tvdc
