// Bytes and digests shown as text in test expectations and failure messages.
#pragma once

#include <cstdio>
#include <string>

#include "digestwriter.h"

namespace testsupport {

// Printable ASCII as is (a backslash too would be ambiguous, so it is escaped), every other
// byte as \xHH.
inline std::string Esc(const std::string &s) {
    std::string out;
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        }
    }
    return out;
}

// One line per header line, entry and keyword:
//   D:text / H:text            description, further header lines
//   V1.0                       version (only when not 1.0)
//   type/level/flags#id'text' [offset+length>target]...
//   K level'text'>target
inline std::string DescribeDigest(const tvd::Digest &d) {
    std::string out;
    for (size_t i = 0; i < d.header.size(); ++i) out += (i ? "H:" : "D:") + Esc(d.header[i]) + "\n";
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
        out += "K" + std::to_string(k.level) + "'" + Esc(k.text) + "'>" + std::to_string(k.target) +
               "\n";
    return out;
}

}   // namespace testsupport
