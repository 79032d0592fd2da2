// Output files that appear whole or not at all: written to a temporary file beside the
// target and renamed over it once complete.
#pragma once

#include <string>

namespace tvdc {

// Writes data to path ("-": standard output). False with error set when it fails; no file
// is then left behind and an existing file at path is unchanged.
bool WriteOutput(const std::string &path, const std::string &data, std::string &error);

// Reads a whole file ("-": standard input). False with error set when it fails.
bool ReadInput(const std::string &path, std::string &data, std::string &error);

}  // namespace tvdc
