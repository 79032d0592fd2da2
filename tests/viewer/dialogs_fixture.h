// Shared pieces of the dialog scenarios: options for a run in a directory, and small digests.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "digestwriter.h"
#include "scenario.h"
#include "vwrerror.h"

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
inline tvd::Digest SmallDigest(const std::string &description,
                               const std::string &title = "My Title",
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

// The 25 rows of a screen, for comparing two screens without their headers.
inline std::vector<std::string> Rows(const scenario::Screen &s) {
    std::vector<std::string> rows;
    for (int y = 0; y < 25; y++) rows.push_back(s.Row(y));
    return rows;
}

// Whether the error panel shows the message, wrapped as the panel wraps it (column 13, from
// row 7, 54 wide).
inline ::testing::AssertionResult ShowsError(const scenario::Screen &s, const std::string &msg) {
    char aszLines[7][55];
    int16_t c = WrapMessage(msg.c_str(), 54, 7, &aszLines[0][0]);
    if (s.Text(32, 5, 15) != "[ TARVO Error ]")
        return ::testing::AssertionFailure() << "no error panel\n" << s.Dump();
    for (int16_t i = 0; i < c; i++) {
        std::string line = aszLines[i];
        if (s.Text(13, 7 + i, (int)line.size()) != line)
            return ::testing::AssertionFailure() << "line " << i << " is not \"" << line << "\"\n"
                                                 << s.Dump();
    }
    return ::testing::AssertionSuccess();
}

// Whether /dev/full is the device that refuses every write with "No space left on device".
// Where it is missing, opening it for writing would create an ordinary file in its place, so
// the tests that need it ask first and skip.
inline bool HaveFullDevice() {
    struct stat st;
    return stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode);
}

inline void WriteDigest(const scenario::TempDir &dir, const std::string &name,
                        const tvd::Digest &d) {
    ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File(name))) << name;
}

}   // namespace dialogs
