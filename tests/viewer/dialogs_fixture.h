// Helpers of the dialog scenarios: options for a run in a directory, and small digests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "digestwriter.h"
#include "scenario.h"

namespace dialogs {

inline scenario::Options InDir(const std::string &strDir,
                               std::vector<std::pair<std::string, std::string>> env = {},
                               std::vector<std::string> args = {}) {
    scenario::Options opt;
    opt.strDir = strDir;
    opt.env = std::move(env);
    opt.args = std::move(args);
    return opt;
}

// A digest with a title, a collapsed chapter holding a section with text, a chapter with
// text, and the given keywords (targets are entry indexes: 1 Chapter One, 2 Section A,
// 4 Chapter Two).
inline tvd::Digest SmallDigest(const std::string &description, const std::string &title = "My Title",
                               std::vector<tvd::Keyword> keywords = {}) {
    tvd::Digest d;
    d.header = {description, "second header line"};
    d.entries.push_back(tvd::Title(title));
    d.entries.push_back(tvd::Heading(0, "Chapter One", "c1", 0x04 | 0x01));
    d.entries.push_back(tvd::Heading(1, "Section A", "sa", 0x02));
    d.entries.push_back(tvd::Paragraph("Text of section A."));
    d.entries.push_back(tvd::Heading(0, "Chapter Two", "c2", 0x02));
    d.entries.push_back(tvd::Paragraph("Text of chapter two."));
    d.keywords = std::move(keywords);
    return d;
}

inline void WriteDigest(const scenario::TempDir &dir, const std::string &name, const tvd::Digest &d) {
    ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File(name))) << name;
}

}  // namespace dialogs
