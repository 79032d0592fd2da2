// Reading a file that may be gzip-compressed: info manuals are installed as x.info.gz, and
// the importers take plain and compressed files alike.
#pragma once

#include <cstddef>
#include <string>

namespace imp {

// True when the bytes begin as a gzip stream does (1F 8B).
bool IsGzipData(const std::string &bytes);
// The bytes of the gzip stream in `compressed` (one member or several, one after the other).
// False with `error` set when the stream is cut short, damaged, followed by bytes that are
// no gzip member, or would give more than the read bound (RegFileReadLimit, common/regfile.h):
// a document larger than that is refused rather than read into memory.
bool GunzipBytes(const std::string &compressed, std::string &out, std::string &error);
// As much of what the gzip stream in `compressed` gives as it can, up to cbMax bytes: a
// stream cut short (the first bytes of a file) gives what its bytes hold, a damaged one what
// comes before the damage. Empty when nothing can be decompressed.
std::string GunzipStart(const std::string &compressed, size_t cbMax);
// The content of the file at path, decompressed when it is gzip data (whatever its name).
// False with `error` set (without the path) when it cannot be read or decompressed, is not a
// regular file, or is larger than the read bound.
bool ReadMaybeCompressedFile(const std::string &path, std::string &out, std::string &error);

}   // namespace imp
