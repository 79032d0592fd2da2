/*
 * Makes a path that a program is expected to refuse, and supplies the wording that goes with it.
 * Place creates the object, NameOf labels it in messages and ReasonOf gives the expected refusal.
 * A new Kind has to be added to all three switches, as the default branches would otherwise
 * describe it wrongly.
 */
#include "nonregular.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "scenario.h"

namespace nonregular {

const char kLimit[] = "4096";
const size_t kcbOver = 8192;

const char *NameOf(Kind k) {
    switch (k) {
    case Kind::Fifo: return "a FIFO";
    case Kind::Device: return "a link to /dev/zero";
    case Kind::Directory: return "a directory";
    default: return "a file past the bound";
    }
}

// A failed ASSERT_EQ returns from Place only, so the calling test runs on unless it checks for the
// failure itself.
void Place(Kind k, const std::string &path, const std::string &content) {
    switch (k) {
    case Kind::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << std::strerror(errno); break;
    case Kind::Device:
        // A character device that never ends.
        ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0) << std::strerror(errno);
        break;
    case Kind::Directory: ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << std::strerror(errno); break;
    case Kind::Oversize: {
        // The default content of 2 bytes grows to 8194, the first multiple above kcbOver.
        std::string s;
        while (s.size() <= kcbOver) s += content;
        scenario::WriteFile(path, s);
        break;
    }
    }
}

std::string ReasonOf(Kind k) {
    switch (k) {
    case Kind::Directory: return "it is a directory";
    case Kind::Oversize: return std::string("it is larger than ") + kLimit + " bytes";
    default: return "it is not a regular file";
    }
}

}   // namespace nonregular
