// Files that are not regular, or larger than the read bound, put where a program reads one by
// name: the kinds the tests of refused files go through, and the reason each is refused with.
#pragma once

#include <cstddef>
#include <string>

namespace nonregular {

enum class Kind { Fifo, Device, Directory, Oversize };

// The bound the runs are given (as TARVO_READLIMIT), and a size past it.
extern const char kLimit[];
extern const size_t kcbOver;

const char *NameOf(Kind k);

// Puts at path a file of the kind; an oversize one holds content, repeated past the bound. A
// failure is a failed assertion of the calling test.
void Place(Kind k, const std::string &path, const std::string &content = "x\n");

// The reason each kind is refused with.
std::string ReasonOf(Kind k);

}   // namespace nonregular
