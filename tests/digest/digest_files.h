// Helpers of the digest tests: digests as open files, the error handler that counts messages,
// and reading texts back.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VWRHEADR.h"
#include "digestwriter.h"

namespace digesttest {

// Messages that went through the digest error handler.
inline std::vector<std::string> &Messages() {
    static std::vector<std::string> messages;
    return messages;
}
inline void CountMessage(void *, const char *pszMessage) { Messages().push_back(pszMessage); }

// Installs the counting handler for one test.
class DigestTest : public ::testing::Test {
protected:
    void SetUp() override {
        Messages().clear();
        SetDigestErrorHandler(CountMessage);
    }
    void TearDown() override { SetDigestErrorHandler(nullptr); }
};

// A temporary file holding the bytes, positioned at its start.
inline FILE *OpenBytes(const std::string &bytes) {
    FILE *pf = tmpfile();
    if (!pf) return nullptr;
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), pf) != bytes.size()) {
        fclose(pf);
        return nullptr;
    }
    rewind(pf);
    return pf;
}

// A loaded digest with its file; frees and closes on destruction.
struct Loaded {
    FILE *pf = nullptr;
    hdinf *p = nullptr;
    explicit Loaded(const std::string &bytes) : pf(OpenBytes(bytes)) {
        if (pf) p = LoadDigest(pf);
    }
    ~Loaded() {
        if (p) FreeDigest(p);
        if (pf) fclose(pf);
    }
    Loaded(const Loaded &) = delete;
    Loaded &operator=(const Loaded &) = delete;

    // The text of an entry, or of the record at loff with RTOPT_OFFSET.
    std::string Text(int32_t liEntry, uint16_t cbText = 10000, int16_t *piResult = nullptr,
                     uint16_t usOptions = 0) {
        std::vector<char> buf(cbText, 'X');
        int16_t i = ReadText(pf, buf.data(), cbText, p, liEntry, 0, usOptions);
        if (piResult) *piResult = i;
        return std::string(buf.data(), strnlen(buf.data(), cbText));
    }
    std::string KeywordText(int32_t i, uint16_t cbText = 100, int16_t *piResult = nullptr) {
        std::vector<char> buf(cbText, 'X');
        int16_t iResult =
            ReadText(pf, buf.data(), cbText, p, -1, p->piin[i].loffText, RTOPT_OFFSET);
        if (piResult) *piResult = iResult;
        return std::string(buf.data(), strnlen(buf.data(), cbText));
    }
};

// A small digest with every kind of table: title, headings, paragraphs with links, keywords.
inline tvd::Digest SampleDigest() {
    tvd::Digest d;
    d.header = {"Sample digest", "second header line"};
    d.entries.push_back(tvd::Title("The sample: a title"));
    d.entries.push_back(tvd::Heading(0, "First heading", "first", HDFLAG_TEXT | HDFLAG_SUBHEADS));
    d.entries.push_back(tvd::Paragraph("See the second heading: here.", {{8, 14, "second"}}));
    d.entries.push_back(
        tvd::Heading(1, "Second heading", "second", HDFLAG_TEXT | HDFLAG_COLLAPSED));
    d.entries.push_back(tvd::Paragraph("Line one\nline two\ttabbed"));
    d.keywords.push_back({0, "first", 1});
    d.keywords.push_back({1, "second: sub", 3});
    return d;
}

// A random text of length n with every byte value except NUL and 0x01, colons included.
inline std::string RandomText(std::mt19937 &rng, size_t n) {
    std::string s;
    std::uniform_int_distribution<int> pick(0, 255);
    while (s.size() < n) {
        int c = pick(rng);
        if (c == 0 || c == 1) continue;
        s.push_back(static_cast<char>(c));
    }
    return s;
}

// One code of a code table: byte value symbol has the low length bits of code.
struct Code {
    unsigned symbol;
    uint32_t code;
    uint8_t length;
};

// A code table with the given codes and the decode tree built from it.
inline std::unique_ptr<hdcode> InstallCode(const std::vector<Code> &codes) {
    auto code = std::make_unique<hdcode>();
    for (const Code &c : codes) {
        code->aulCode[c.symbol] = c.code;
        code->code_length[c.symbol] = c.length;
    }
    BuildDecompTree(code.get());
    return code;
}

}   // namespace digesttest
