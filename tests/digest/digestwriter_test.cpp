// The digest writer: its bytes, its Huffman code, what it refuses, and round trips through
// the reader.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numeric>
#include <stdexcept>

#include "digest_files.h"

using namespace digesttest;

namespace {

// Checks the digest writer by its exact output bytes, by the Huffman code it builds, and by
// writing digests and loading them again. ExpectSame carries the round trips: it walks a loaded
// digest beside the tvd::Digest it was written from. ExpectUsableCode puts a code straight into
// the reader's hdcode, without a digest around it. The fixture empties the shared message list
// before each test, so a test that ends by finding it empty shows that the reader reported nothing
// while loading or reading its texts.
class Writer : public DigestTest {};

// The tables are packed: their fields are compared as copies, not bound to references.
template <class T>
T Copy(T v) {
    return v;
}

// Every table of a loaded digest equals what was written.
void ExpectSame(const tvd::Digest &d, Loaded &l) {
    // A failed ASSERT leaves only this function, so the caller goes on; the check still keeps the
    // lines below from using a null digest.
    ASSERT_NE(l.p, nullptr);
    ASSERT_EQ(l.p->uscEntries, d.entries.size());
    // Links lie in one flat table in entry order, so this index runs on across entries instead of
    // starting again at each one.
    int32_t lcLinks = 0;
    for (size_t i = 0; i < d.entries.size(); i++) {
        const tvd::Entry &e = d.entries[i];
        const hdinfi &h = l.p->phdinfi[i];
        EXPECT_EQ(Copy(h.bType), e.type) << i;
        EXPECT_EQ(Copy(h.bLevel), e.level) << i;
        EXPECT_EQ(Copy(h.ulFlags), e.flags) << i;
        EXPECT_EQ(std::string(l.p->paszHeadId[i]), e.id) << i;
        // The buffer must hold the text and its NUL: 65535 is the largest size a uint16_t can pass
        // and just fits the longest text the writer takes, 65534 bytes.
        EXPECT_EQ(l.Text(static_cast<int32_t>(i), 65535), e.text) << i;
        EXPECT_EQ(l.p->pHeadMap[i], 0);
        for (const tvd::Link &k : e.links) {
            // Must come before the table access below: with too few links loaded, the index would
            // run past the table, or into a null pointer when there are none.
            ASSERT_LT(lcLinks, l.p->lcLinks);
            const lnkinfi &n = l.p->plnkinfi[lcLinks++];
            EXPECT_EQ(Copy(n.iParagraph), static_cast<int16_t>(i));
            EXPECT_EQ(Copy(n.offLink), k.offset);
            EXPECT_EQ(Copy(n.cbLink), k.length);
            EXPECT_EQ(std::string(n.szTargetId), k.target);
        }
    }
    // The loop only proves that every written link was loaded; this proves that no extra ones
    // follow.
    EXPECT_EQ(l.p->lcLinks, lcLinks);
    // A table without rows is a null pointer, not an empty allocation; the same holds for the
    // keywords below.
    EXPECT_EQ(lcLinks == 0, l.p->plnkinfi == nullptr);
    ASSERT_EQ(l.p->lcIndexEntries, static_cast<int32_t>(d.keywords.size()));
    EXPECT_EQ(d.keywords.empty(), l.p->piin == nullptr);
    for (size_t i = 0; i < d.keywords.size(); i++) {
        EXPECT_EQ(Copy(l.p->piin[i].usLevel), d.keywords[i].level);
        EXPECT_EQ(Copy(l.p->piin[i].iTargetHeading), d.keywords[i].target);
        EXPECT_EQ(l.KeywordText(static_cast<int32_t>(i), 65535), d.keywords[i].text);
    }
    EXPECT_EQ(l.p->uscbWidestHeadLine, 0);
}

TEST_F(Writer, BytesOfASmallDigest) {
    tvd::Digest d;
    d.header = {"D"};
    d.versionMajor = 0;
    d.versionMinor = 3;
    d.entries.push_back(tvd::Heading(2, "ab", "id", 0x0A0B0C0D));
    d.entries[0].links.push_back({0x0102, 0x0304, "t"});
    d.keywords.push_back({7, "ab", 0x1234});
    tvd::DigestLayout lay;
    std::string bytes = tvd::WriteDigest(d, &lay);

    // 'a' and 'b' have one bit each: a = 0, b = 1, so "ab" is the byte 0x40.
    std::string expect = "D\n\f\n";
    // Numbers are stored low byte first. The explicit lengths here and below are needed because a
    // plain literal would end at its first NUL.
    expect += std::string("\x00\x00\x03\x00", 4);   // version 0.3
    expect += std::string("\x01\x00", 2);           // one entry
    // A 12-byte row: type 5, level 2, the flags 0x0A0B0C0D reversed, then the text position from
    // byte 6, which is 0 for the first record.
    expect += std::string("\x05\x02\x0D\x0C\x0B\x0A\x00\x00\x00\x00\x00\x00", 12);
    // Identifiers fill 21 bytes, padded with NULs, so at most 20 characters and a terminator fit.
    expect += std::string("id") + std::string(19, '\0');
    expect += std::string("\x01\x00\x00\x00", 4);   // one link
    // Entry index 0, offset 0x0102, length 0x0304, then the target in a 21-byte field like the
    // identifier's.
    expect += std::string("\x00\x00\x02\x01\x04\x03", 6) + "t" + std::string(20, '\0');
    expect += std::string("\x01\x00\x00\x00", 4);   // one keyword
    expect += std::string("\x07\x00\x00\x00\x00\x00\x34\x12", 8) + std::string(6, '\0');
    std::string code(1024, '\0');
    // Each of the 256 codes takes four bytes, so this is the low byte of b's code. The code of 'a'
    // is 0 and shows only through its length below.
    code['b' * 4] = 1;
    std::string lengths(256, '\0');
    lengths['a'] = lengths['b'] = 1;
    expect += code + lengths;
    // One coded byte, two text bytes, then the bits 0 and 1 filled from the top: 01000000 is 0x40.
    // Heading and keyword both read "ab", so one record serves both.
    expect += std::string("\x01\x00\x02\x00\x40", 5);   // the shared record
    EXPECT_EQ(bytes, expect);
    EXPECT_EQ(lay.versions, 4u);
    EXPECT_EQ(lay.textArea, bytes.size() - 5);
    EXPECT_EQ(lay.entryText, std::vector<int32_t>{0});
    EXPECT_EQ(lay.keywordText, std::vector<int32_t>{0});
}

TEST_F(Writer, SampleRoundTrip) {
    tvd::Digest d = SampleDigest();
    Loaded l(tvd::WriteDigest(d));
    ExpectSame(d, l);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Writer, RandomDigestsRoundTrip) {
    // The fixed seed makes a failing round repeat; SCOPED_TRACE below names it.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 40; round++) {
        tvd::Digest d;
        std::uniform_int_distribution<int> count(0, 12), len(0, 300), byte(0, 255);
        int cHeader = count(rng) % 4;
        for (int i = 0; i < cHeader; i++) d.header.push_back(std::string(len(rng), 'h'));
        // Zero is possible for entries, links and keywords alike, so rounds with empty tables can
        // occur too.
        int cEntries = count(rng);
        for (int i = 0; i < cEntries; i++) {
            tvd::Entry e;
            e.type = static_cast<uint8_t>(byte(rng) % 2 ? 3 : byte(rng));
            e.level = static_cast<uint8_t>(byte(rng));
            e.flags = static_cast<uint32_t>(rng());
            // A few texts alike, so that records are shared.
            e.text = byte(rng) % 4 == 0 ? "same text: shared" : RandomText(rng, len(rng));
            // Lengths run from 0 to 20, the longest the field holds. Every random value here must
            // stay within the format's limits, or WriteDigest would throw.
            e.id = std::string(static_cast<size_t>(byte(rng) % 21), 'a' + byte(rng) % 26);
            int cLinks = count(rng) % 3;
            for (int k = 0; k < cLinks; k++)
                e.links.push_back({byte(rng) - 128, byte(rng), std::string(byte(rng) % 21, 'z')});
            d.entries.push_back(e);
        }
        int cKeywords = count(rng) % 5;
        for (int i = 0; i < cKeywords; i++)
            d.keywords.push_back({static_cast<uint16_t>(byte(rng)), RandomText(rng, len(rng) % 99),
                                  static_cast<int16_t>(byte(rng) - 100)});
        SCOPED_TRACE(round);
        Loaded l(tvd::WriteDigest(d));
        ExpectSame(d, l);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Writer, IdenticalTextsShareOneRecord) {
    tvd::Digest d;
    d.entries = {tvd::Heading(0, "alike", "a"), tvd::Paragraph("other"),
                 tvd::Heading(0, "alike", "b")};
    d.keywords = {{0, "alike", 0}};
    tvd::DigestLayout lay;
    tvd::WriteDigest(d, &lay);
    // Sharing works between entries and, as the last check shows, between an entry and a keyword.
    EXPECT_EQ(lay.entryText[0], lay.entryText[2]);
    EXPECT_NE(lay.entryText[0], lay.entryText[1]);
    EXPECT_EQ(lay.keywordText[0], lay.entryText[0]);
}

// The code is a full prefix code no longer than 32 bits that the reader's tree holds, and it
// gives every text back.
void ExpectUsableCode(const tvd::HuffmanCode &hc, const std::array<uint64_t, 256> &counts) {
    int cSymbols = 0;
    long double kraft = 0;
    for (int s = 0; s < 256; s++) {
        EXPECT_EQ(hc.length[s] != 0, counts[s] != 0) << s;
        EXPECT_LE(hc.length[s], 32) << s;
        if (hc.length[s]) {
            cSymbols++;
            // Each code of length n takes 2^-n of the code space. With lengths up to 32 these sums
            // are exact in a long double, so the comparison with 1 below needs no tolerance.
            kraft += std::ldexp(1.0L, -hc.length[s]);
            // Bits above the length must be clear. At length 32 there are none left to check in a
            // 32-bit code.
            if (hc.length[s] < 32) {
                EXPECT_LT(hc.code[s], 1ull << hc.length[s]) << s;
            }
        }
    }
    // A lone byte value still gets a one-bit code, which fills only half the space, and no values
    // fill none of it.
    if (cSymbols >= 2) {
        EXPECT_EQ(kraft, 1.0L);
    }
    auto code = std::make_unique<hdcode>();
    std::copy(hc.code.begin(), hc.code.end(), code->aulCode);
    std::copy(hc.length.begin(), hc.length.end(), code->code_length);
    ASSERT_EQ(BuildDecompTree(code.get()), 0);
    // The table a strict reader checks is sound too: no code is the prefix of another.
    EXPECT_EQ(code->iCodeFault, CODEFAULT_NONE);
    // A full tree with n leaves has n - 1 internal nodes. Three byte values give nodes 1 and 2, so
    // the highest number found in a slot is 2; two values need only the root, and the result is 0.
    int iMaxNode = 0;
    for (int k = 2; k < NUMENT; k++) iMaxNode = std::max<int>(iMaxNode, code->decomp_tree[k]);
    // Internal nodes 2 .. n-1 hang in slots; the root, node 1, does not.
    EXPECT_EQ(iMaxNode, cSymbols >= 3 ? cSymbols - 1 : 0);
}

TEST_F(Writer, HuffmanCodes) {
    struct Case {
        const char *name;
        std::array<uint64_t, 256> counts;
    };
    std::vector<Case> cases;
    Case all{"all 256 alike", {}};
    all.counts.fill(5);
    cases.push_back(all);
    Case fib{"Fibonacci counts, deeper than 32 unlimited", {}};
    uint64_t a = 1, b = 1;
    // The 58 counts 1, 1, 2, 3, 5 and so on make plain Huffman merging add one leaf at a time, 57
    // levels deep, so the writer has to limit the lengths.
    for (int s = 2; s < 60; s++) {
        fib.counts[s] = a;
        uint64_t c = a + b;
        a = b;
        b = c;
    }
    cases.push_back(fib);
    Case lone{"one byte value", {}};
    lone.counts['q'] = 1000;
    cases.push_back(lone);
    Case two{"two byte values, very uneven", {}};
    two.counts[200] = 1;
    two.counts[255] = 1u << 30;
    cases.push_back(two);
    Case skew{"powers of two", {}};
    // The 64 counts add up to 2^64 - 1, the most a uint64_t can hold, and without a limit would
    // give codes of 63 bits.
    for (int s = 0; s < 64; s++) skew.counts[s + 2] = 1ull << s;
    cases.push_back(skew);
    Case random{"random", {}};
    std::mt19937 rng(7);
    // About a third of the byte values get no count and so must get no code.
    for (int s = 0; s < 256; s++) random.counts[s] = rng() % 3 ? rng() % 100000 : 0;
    cases.push_back(random);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tvd::HuffmanCode hc = tvd::BuildHuffmanCode(c.counts);
        ExpectUsableCode(hc, c.counts);
    }
    EXPECT_EQ(tvd::BuildHuffmanCode(lone.counts).length['q'], 1);
    EXPECT_EQ(tvd::BuildHuffmanCode(all.counts).length[0], 8);
}

TEST_F(Writer, CodeFollowsTheByteCountsOfAllTexts) {
    // 'e' is the most frequent byte over all texts; the colon counts as 0x01.
    tvd::Digest d;
    d.entries = {tvd::Heading(0, "eeeeeeee", "h"), tvd::Paragraph("xy::::::::::::::e")};
    d.keywords = {{0, "eeeeeeeeee", 0}};
    tvd::DigestLayout lay;
    std::string bytes = tvd::WriteDigest(d, &lay);
    auto length = [&](unsigned char c) {
        return static_cast<unsigned char>(bytes[lay.codeLengths + c]);
    };
    // The colon is never coded as itself; the reader turns 0x01 back into a colon, as the text
    // read at the end shows.
    EXPECT_EQ(length(':'), 0);
    EXPECT_GT(length(0x01), 0);
    EXPECT_GT(length('x'), length('e'));
    EXPECT_GT(length('x'), length(0x01));
    Loaded l(bytes);
    EXPECT_EQ(l.Text(1), "xy::::::::::::::e");
}

TEST_F(Writer, NoTextBytesAtAll) {
    tvd::Digest d;
    d.entries = {tvd::Heading(0, "", "empty"), tvd::Paragraph("")};
    d.keywords = {{0, "", 0}};
    tvd::DigestLayout lay;
    std::string bytes = tvd::WriteDigest(d, &lay);
    // With no bytes to count, no value gets a code, and the reader must still load the digest with
    // this empty table.
    EXPECT_EQ(bytes.substr(lay.codeLengths, 256), std::string(256, '\0'));
    EXPECT_EQ(bytes.substr(lay.textArea), std::string(4, '\0'));   // one shared empty record
    Loaded l(bytes);
    ExpectSame(d, l);
}

TEST_F(Writer, RefusesWhatTheFormatCannotHold) {
    struct Case {
        const char *name;
        // Each case starts from an empty digest and adds what should be refused, so the exception
        // can be put down to that item.
        void (*make)(tvd::Digest &);
    };
    const Case cases[] = {
        {"identifier of 21",
         [](tvd::Digest &d) { d.entries.push_back(tvd::Heading(0, "t", std::string(21, 'i'))); }},
        {"identifier with NUL",
         [](tvd::Digest &d) { d.entries.push_back(tvd::Heading(0, "t", std::string("a\0b", 3))); }},
        {"link target of 21",
         [](tvd::Digest &d) {
             d.entries.push_back(tvd::Paragraph("t", {{0, 1, std::string(21, 't')}}));
         }},
        {"link offset past 16 bits",
         [](tvd::Digest &d) {
             // Offsets and lengths are signed 16-bit fields, from -32768 to 32767; 40000 would not
             // survive the cast.
             d.entries.push_back(tvd::Paragraph("t", {{40000, 1, "x"}}));
         }},
        {"link length past 16 bits",
         [](tvd::Digest &d) {
             d.entries.push_back(tvd::Paragraph("t", {{0, -40000, "x"}}));
         }},
        {"text with 0x01", [](tvd::Digest &d) { d.entries.push_back(tvd::Paragraph("a\x01")); }},
        {"text with NUL",
         [](tvd::Digest &d) { d.entries.push_back(tvd::Paragraph(std::string("a\0", 2))); }},
        {"keyword with 0x01",
         [](tvd::Digest &d) {
             // 0x01 stands for the colon in coded text, so a real one would come back as a colon.
             d.keywords.push_back({0, "\x01", 0});
         }},
        {"text of 65535",
         [](tvd::Digest &d) { d.entries.push_back(tvd::Paragraph(std::string(65535, 'a'))); }},
        {"coded form over 65535",
         [](tvd::Digest &d) {
             // 'a' outweighs all other bytes together, so every other byte gets a code of
             // more than 8 bits and a long text of them outgrows the 16-bit coded length.
             d.entries.push_back(tvd::Paragraph(std::string(60000, 'a')));
             d.entries.push_back(tvd::Paragraph(std::string(60000, 'a')));
             // The text stays at the allowed 65534 bytes, so only its coded size can be refused.
             // With one bit for 'a', the other 253 values share half the code space and need about
             // 9 bits each, which makes over 73000 coded bytes.
             std::string t;
             for (int i = 0; t.size() < 65534; i++)
                 if (2 + i % 254 != 'a') t.push_back(static_cast<char>(2 + i % 254));
             d.entries.push_back(tvd::Paragraph(t));
         }},
        {"32768 entries", [](tvd::Digest &d) { d.entries.resize(32768); }},
        {"header line with line feed", [](tvd::Digest &d) { d.header.push_back("a\nb"); }},
        {"header line starting with form feed", [](tvd::Digest &d) { d.header.push_back("\fx"); }},
        {"form feed at a 99-byte piece",
         [](tvd::Digest &d) { d.header.push_back(std::string(99, 'x') + "\f"); }},
    };
    for (const Case &c : cases) {
        tvd::Digest d;
        c.make(d);
        EXPECT_THROW(tvd::WriteDigest(d), std::invalid_argument) << c.name;
    }
    // Just inside the limits.
    tvd::Digest d;
    // The form feed is byte 98, the last of the first 99-byte piece. One byte later it would start
    // the second piece, which is the refused case above.
    d.header = {std::string(98, 'x') + "\f" + std::string(200, 'y')};
    d.entries.push_back(tvd::Heading(0, std::string(65534, 'a'), std::string(20, 'i')));
    // Both ends of the signed 16-bit range, and a target that leaves just one byte for its NUL.
    d.entries.push_back(tvd::Paragraph("b", {{-32768, 32767, std::string(20, 't')}}));
    Loaded l(tvd::WriteDigest(d));
    ExpectSame(d, l);
}

TEST_F(Writer, WriteDigestFile) {
    tvd::Digest d = SampleDigest();
    std::string path = ::testing::TempDir() + "digestwriter_file.tvd";
    ASSERT_TRUE(tvd::WriteDigestFile(d, path));
    FILE *pf = fopen(path.c_str(), "rb");
    ASSERT_NE(pf, nullptr);
    std::string bytes;
    char buf[4096];
    size_t cb;
    while ((cb = fread(buf, 1, sizeof buf, pf)) > 0) bytes.append(buf, cb);
    fclose(pf);
    // Writing the same digest a second time must give the same bytes, so the output may depend on
    // nothing but the digest.
    EXPECT_EQ(bytes, tvd::WriteDigest(d));
    remove(path.c_str());
    // A file that cannot be created is reported by the return value, not by an exception as unfit
    // content is.
    EXPECT_FALSE(tvd::WriteDigestFile(d, "/nonexistent-dir/x.tvd"));
}

}   // namespace
