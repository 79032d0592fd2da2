// Bytes shown as a C-like string in test expectations and failure messages.
#pragma once

#include <cstdio>
#include <string>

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

}  // namespace testsupport
