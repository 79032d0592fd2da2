// Shared pieces of the digest compiler's tests: running build/tvdc, reading files, and a compact
// description of a digest for comparing parsed sources with what they should give.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "digestwriter.h"
#include "describe.h"
#include "scenario.h"

namespace tvdctest {

inline scenario::Result Tvdc(const std::vector<std::string> &args, const std::string &dir) {
    return scenario::RunProgram(TVDC_BIN, args, dir);
}

inline std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool Exists(const std::string &path) { return std::ifstream(path).good(); }

// The names in a directory (without . and ..), sorted.
inline std::vector<std::string> Listing(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

using testsupport::Esc;

// One line per header line, entry and keyword (see testsupport::DescribeDigest).
inline std::string Describe(const tvd::Digest &d) { return testsupport::DescribeDigest(d); }

}   // namespace tvdctest
