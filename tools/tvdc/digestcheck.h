// Checks a digest the way the viewer will read it and lists what is wrong with it.
#pragma once

#include <string>
#include <vector>

namespace tvdc {

struct CheckReport {
    std::vector<std::string> faults;     // what the viewer would misread or refuse
    std::vector<std::string> warnings;   // what it copes with, though not as meant
    size_t entries = 0, links = 0, keywords = 0;
};

// Loads the digest at path with the viewer's reader, decodes every text record and checks
// every link and keyword. Each fault names the record it lies in.
CheckReport CheckDigest(const std::string &path);

}   // namespace tvdc
