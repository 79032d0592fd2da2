// Damaged digests: cut files, counts that do not match their tables, text records that are
// out of place or inconsistent. The reader refuses them with the format message or reads
// what is whole; it never reads or writes out of bounds (the sanitizer build runs these).
#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "digest_files.h"

using namespace digesttest;

namespace {

class Damage : public DigestTest {};

void Put16(std::string &bytes, size_t at, uint16_t v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string &bytes, size_t at, uint32_t v) {
    Put16(bytes, at, v & 0xFFFF);
    Put16(bytes, at + 2, v >> 16);
}
uint16_t Get16(const std::string &bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// A digest with texts long enough to use the allocated coded buffer too.
tvd::Digest BigSample() {
    tvd::Digest d = SampleDigest();
    std::mt19937 rng(99);
    d.entries.push_back(tvd::Paragraph(RandomText(rng, 3000)));
    d.keywords.push_back({2, RandomText(rng, 90), 5});
    return d;
}

// Reads every text of a loaded digest; each is either whole or empty with result 1. With
// pWhole, the entries and then the keywords that must come back whole.
void ReadEverything(Loaded &l, const tvd::Digest &d, const std::vector<bool> *pWhole = nullptr) {
    auto check = [&](size_t iWhole, int16_t iResult, const std::string &text,
                     const std::string *pExpect) {
        bool fWhole = pExpect && iResult == 0 && text == *pExpect;
        EXPECT_TRUE(fWhole || (iResult == 1 && text.empty()));
        if (pWhole) {
            EXPECT_EQ(fWhole, (*pWhole)[iWhole]);
        }
    };
    for (int32_t i = 0; i < l.p->uscEntries; i++) {
        SCOPED_TRACE(testing::Message() << "entry " << i);
        int16_t iResult;
        std::string text = l.Text(i, 10000, &iResult);
        check(i, iResult, text,
              i < static_cast<int32_t>(d.entries.size()) ? &d.entries[i].text : nullptr);
    }
    for (int32_t i = 0; i < l.p->lcIndexEntries; i++) {
        SCOPED_TRACE(testing::Message() << "keyword " << i);
        int16_t iResult;
        std::string text = l.KeywordText(i, 100, &iResult);
        check(d.entries.size() + i, iResult, text,
              i < static_cast<int32_t>(d.keywords.size()) ? &d.keywords[i].text : nullptr);
    }
}

TEST_F(Damage, EveryTruncation) {
    tvd::Digest d = BigSample();
    tvd::DigestLayout lay;
    const std::string bytes = tvd::WriteDigest(d, &lay);
    for (size_t n = 0; n < bytes.size(); n++) {
        SCOPED_TRACE(testing::Message() << "cut at " << n << " of " << bytes.size());
        Messages().clear();
        Loaded l(bytes.substr(0, n));
        if (n < lay.textArea) {
            // The tables are not all there.
            EXPECT_EQ(l.p, nullptr);
            ASSERT_EQ(Messages(), std::vector<std::string>{szDigestFormatError});
            continue;
        }
        ASSERT_NE(l.p, nullptr);
        EXPECT_TRUE(Messages().empty());
        // A record is whole when it lies inside the cut file.
        std::vector<bool> whole;
        for (const auto *positions : {&lay.entryText, &lay.keywordText}) {
            for (int32_t loff : *positions) {
                size_t at = lay.textArea + loff;
                whole.push_back(at + 4 <= n && at + 4 + Get16(bytes, at) <= n);
            }
        }
        ReadEverything(l, d, &whole);
        bool fAnyCut = std::find(whole.begin(), whole.end(), false) != whole.end();
        EXPECT_EQ(Messages().size(), fAnyCut ? 1u : 0u) << "once for the digest";
    }
}

TEST_F(Damage, CountsThatDoNotMatchTheirTables) {
    tvd::Digest d = BigSample();
    tvd::DigestLayout lay;
    const std::string good = tvd::WriteDigest(d, &lay);
    struct Case {
        const char *name;
        size_t at;
        int width;
        uint32_t value;
        bool refused;   // certainly refused; otherwise refused or loaded, never a fault
    } cases[] = {
        {"entries + 1", lay.entryCount, 16, static_cast<uint32_t>(d.entries.size() + 1), false},
        {"entries 32767", lay.entryCount, 16, 32767, true},
        {"entries 32768", lay.entryCount, 16, 32768, true},
        {"entries 65535", lay.entryCount, 16, 65535, true},
        {"links + 1", lay.linkCount, 32, 2, false},
        {"links 0x7FFFFFFF", lay.linkCount, 32, 0x7FFFFFFF, true},
        {"links negative", lay.linkCount, 32, 0xFFFFFFFF, true},
        {"links 0x80000000", lay.linkCount, 32, 0x80000000, true},
        {"links 65537 (cut to 16 bits: 1)", lay.linkCount, 32, 65537, true},
        {"keywords + 1", lay.keywordCount, 32, static_cast<uint32_t>(d.keywords.size() + 1), false},
        {"keywords 0x7FFFFFFF", lay.keywordCount, 32, 0x7FFFFFFF, true},
        {"keywords negative", lay.keywordCount, 32, 0xFFFFFFFE, true},
        {"keywords 65539 (cut to 16 bits: 3)", lay.keywordCount, 32, 65539, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Messages().clear();
        std::string bytes = good;
        if (c.width == 16) {
            Put16(bytes, c.at, static_cast<uint16_t>(c.value));
        } else {
            Put32(bytes, c.at, c.value);
        }
        // A misread code table may report its slot overflow on standard output.
        testing::internal::CaptureStdout();
        Loaded l(bytes);
        testing::internal::GetCapturedStdout();
        if (c.refused) {
            EXPECT_EQ(l.p, nullptr);
        }
        if (!l.p) {
            EXPECT_EQ(Messages(), std::vector<std::string>{szDigestFormatError});
        } else {
            EXPECT_TRUE(Messages().empty());
            ReadEverything(l, d);
        }
    }
}

TEST_F(Damage, EntryCountAbove32767IsRefused) {
    // 32767 entries load; the same file with one more entry in both tables does not.
    tvd::Digest d;
    d.entries.resize(32767, tvd::Heading(0, "h", "id"));
    d.entries.back().text = "last";
    tvd::DigestLayout lay;
    std::string bytes = tvd::WriteDigest(d, &lay);
    {
        Loaded l(bytes);
        ASSERT_NE(l.p, nullptr);
        EXPECT_EQ(l.Text(32766), "last");
    }
    std::string extra = bytes;
    extra.insert(lay.idTable + 21 * 32767, std::string(21, '\0'));
    extra.insert(lay.idTable, bytes.substr(lay.entryTable, 12));
    Put16(extra, lay.entryCount, 32768);
    Loaded l(extra);
    EXPECT_EQ(l.p, nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{szDigestFormatError});
}

TEST_F(Damage, LinkCountIsNotCutTo16Bits) {
    tvd::Digest d;
    d.entries = {tvd::Heading(0, "h", "h"), tvd::Paragraph("text")};
    for (int i = 0; i < 40000; i++) d.entries[1].links.push_back({i % 4, 1, "h"});
    d.entries[1].links.back() = {3, 1, "last"};
    d.keywords.resize(33000, {0, "k", 0});
    d.keywords.back() = {4, "last keyword", 1};
    Loaded l(tvd::WriteDigest(d));
    ASSERT_NE(l.p, nullptr);
    EXPECT_EQ(l.p->lcLinks, 40000);
    EXPECT_EQ(std::string(l.p->plnkinfi[39999].szTargetId), "last");
    EXPECT_EQ(l.p->lcIndexEntries, 33000);
    EXPECT_EQ(l.KeywordText(32999), "last keyword");
    EXPECT_EQ(l.Text(1), "text");
}

TEST_F(Damage, TextRecords) {
    tvd::Digest d = BigSample();
    tvd::DigestLayout lay;
    const std::string good = tvd::WriteDigest(d, &lay);
    const int32_t cbArea = static_cast<int32_t>(good.size() - lay.textArea);
    const int iEntry = 4;   // "Line one\nline two\ttabbed"
    const size_t atRecord = lay.textArea + lay.entryText[iEntry];
    const size_t atOffset = lay.entryTable + 12 * iEntry + 6;
    struct Case {
        const char *name;
        std::function<void(std::string &)> damage;
        std::string expect;   // empty: the record is damaged
    };
    const Case cases[] = {
        {"position past the end", [&](std::string &b) { Put32(b, atOffset, cbArea + 100); }, ""},
        {"position at the end", [&](std::string &b) { Put32(b, atOffset, cbArea); }, ""},
        {"position within the last record's lengths",
         [&](std::string &b) { Put32(b, atOffset, cbArea - 3); }, ""},
        {"negative position", [&](std::string &b) { Put32(b, atOffset, 0xFFFFFFFF); }, ""},
        {"most negative position", [&](std::string &b) { Put32(b, atOffset, 0x80000000); }, ""},
        {"coded length past the end", [&](std::string &b) { Put16(b, atRecord, 0xFFFF); }, ""},
        {"coded run ends before the count", [&](std::string &b) { Put16(b, atRecord, 2); }, ""},
        {"no coded bytes for a text", [&](std::string &b) { Put16(b, atRecord, 0); }, ""},
        {"count above what the coded bytes hold",
         [&](std::string &b) { Put16(b, atRecord + 2, 2000); }, ""},
        {"count not below the buffer", [&](std::string &b) { Put16(b, atRecord + 2, 10000); }, ""},
        {"a count of 0 gives an empty text", [&](std::string &b) { Put16(b, atRecord + 2, 0); },
         "(empty)"},
        {"a shorter count gives the text's start",
         [&](std::string &b) { Put16(b, atRecord + 2, 4); }, "Line"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Messages().clear();
        std::string bytes = good;
        c.damage(bytes);
        Loaded l(bytes);
        ASSERT_NE(l.p, nullptr);
        int16_t iResult;
        std::string text = l.Text(iEntry, 10000, &iResult);
        bool fDamaged = c.expect.empty();
        EXPECT_EQ(text, fDamaged || c.expect == "(empty)" ? "" : c.expect);
        EXPECT_EQ(iResult, fDamaged ? 1 : 0);
        // The viewer goes on: other records read as before, and the message came once.
        l.Text(iEntry);
        EXPECT_EQ(l.Text(iEntry - 1), d.entries[iEntry - 1].text);
        EXPECT_EQ(l.KeywordText(1), d.keywords[1].text);
        EXPECT_EQ(Messages().size(), fDamaged ? 1u : 0u);
    }
    // A keyword record at a position outside the file.
    Messages().clear();
    Loaded l(good);
    char sz[100];
    EXPECT_EQ(ReadText(l.pf, sz, sizeof sz, l.p, -1, cbArea + 1, RTOPT_OFFSET), 1);
    EXPECT_EQ(sz[0], '\0');
    EXPECT_EQ(ReadText(l.pf, sz, sizeof sz, l.p, -1, -5, RTOPT_OFFSET), 1);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(Damage, EmptySlotsDecodeAsNul) {
    // Only a = 00 and b = 01 occur; the slot of a leading 1 leads nowhere and, holding 0,
    // decodes as the byte 0x00, as the tree layout has it. Nothing is read or written amiss.
    auto code = std::make_unique<hdcode>();
    code->aulCode[(uint8_t)'b'] = 1;
    code->code_length[(uint8_t)'a'] = code->code_length[(uint8_t)'b'] = 2;
    ASSERT_EQ(BuildDecompTree(code.get()), 0);
    const uint8_t abCoded[] = {0x1C};   // 00 01 1 1 00: a, b, NUL, NUL
    char sz[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(DecompressTextBounded(code.get(), abCoded, 1, 4, sz), 4);
    EXPECT_EQ(std::string(sz, 4), std::string("ab\0\0", 4));
}

}   // namespace

namespace {

// The fuzz target's seeds are whole digests: each loads and every text reads.
TEST_F(Damage, FuzzSeedsAreWholeDigests) {
    const char *names[] = {"sample.tvd",  "version03.tvd", "empty.tvd",
                           "bigtext.tvd", "allbytes.tvd",  "lone.tvd"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        std::string path = std::string(TARVO_SOURCE_DIR) + "/tests/fuzz/corpus/" + name;
        FILE *pf = fopen(path.c_str(), "rb");
        ASSERT_NE(pf, nullptr);
        hdinf *p = LoadDigest(pf);
        ASSERT_NE(p, nullptr);
        char sz[10000];
        for (int32_t i = 0; i < p->uscEntries; i++)
            EXPECT_EQ(ReadText(pf, sz, sizeof sz, p, i, 0, 0), 0);
        for (int32_t i = 0; i < p->lcIndexEntries; i++)
            EXPECT_EQ(ReadText(pf, sz, sizeof sz, p, -1, p->piin[i].loffText, RTOPT_OFFSET), 0);
        FreeDigest(p);
        fclose(pf);
    }
    EXPECT_TRUE(Messages().empty());
}

}   // namespace
