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
#include "escape.h"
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

// One line per header line, entry and keyword:
//   D:text / H:text            description, further header lines
//   V1.0                       version (only when not 1.0)
//   type/level/flags#id'text' [offset+length>target]...
//   K level'text'>target
inline std::string Describe(const tvd::Digest &d) {
    std::string out;
    for (size_t i = 0; i < d.header.size(); ++i)
        out += (i ? "H:" : "D:") + Esc(d.header[i]) + "\n";
    if (d.versionMajor != 1 || d.versionMinor != 0)
        out += "V" + std::to_string(d.versionMajor) + "." + std::to_string(d.versionMinor) + "\n";
    for (const tvd::Entry &e : d.entries) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d/%d/%X", e.type, e.level, e.flags);
        out += buf;
        if (!e.id.empty()) out += "#" + Esc(e.id);
        out += "'" + Esc(e.text) + "'";
        for (const tvd::Link &l : e.links)
            out += " [" + std::to_string(l.offset) + "+" + std::to_string(l.length) + ">" +
                   Esc(l.target) + "]";
        out += "\n";
    }
    for (const tvd::Keyword &k : d.keywords)
        out += "K" + std::to_string(k.level) + "'" + Esc(k.text) + "'>" +
               std::to_string(k.target) + "\n";
    return out;
}

}  // namespace tvdctest
