// The digest reader: the decode tree and the decoder, the header and the versions, loading
// the tables, and reading text records.
#include <array>
#include <atomic>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "digest_files.h"
#include "memalloc.h"

using namespace digesttest;

namespace {

class Reader : public DigestTest {};

TEST_F(Reader, TwoLetterCode) {
    auto code = InstallCode({{'a', 0, 1}, {'b', 1, 1}});
    ASSERT_EQ(code->fTreeFailed, 0);
    EXPECT_EQ(code->decomp_tree[1], 1);
    EXPECT_EQ(code->decomp_tree[2], -97);
    EXPECT_EQ(code->decomp_tree[3], -98);

    const uint8_t abCoded[] = {0x5A, 0xFF};
    struct Case {
        uint16_t count;
        const char *expect;
    } cases[] = {{8, "ababbaba"}, {3, "aba"}, {0, ""}};
    for (const Case &c : cases) {
        char sz[16];
        memset(sz, '#', sizeof sz);
        EXPECT_EQ(DecompressTextBounded(code.get(), abCoded, sizeof abCoded, c.count, sz), c.count);
        EXPECT_EQ(std::string(sz, c.count), c.expect);
        EXPECT_EQ(sz[c.count], '#') << "no byte past the count";
    }
    // The decoder reads no byte past the coded run: one byte gives eight letters and no more,
    // and a count of 0 needs no coded byte at all.
    char sz[16] = {};
    EXPECT_EQ(DecompressTextBounded(code.get(), abCoded, 1, 12, sz), 8);
    EXPECT_EQ(std::string(sz), "ababbaba");
    EXPECT_EQ(DecompressTextBounded(code.get(), nullptr, 0, 0, sz), 0);
    EXPECT_EQ(DecompressTextBounded(code.get(), nullptr, 0, 5, sz), 0);
}

TEST_F(Reader, CodesOfDifferentLengths) {
    // w = 1, z = 01, x = 000, y = 001. Nodes are numbered as byte values 0..255 first need
    // them: w needs none, x makes nodes 2 and 3, y and z reuse them.
    auto code = InstallCode({{'x', 0, 3}, {'y', 1, 3}, {'z', 1, 2}, {'w', 1, 1}});
    ASSERT_EQ(code->fTreeFailed, 0);
    EXPECT_EQ(code->iCodeFault, CODEFAULT_NONE);
    const int16_t *t = code->decomp_tree;
    EXPECT_EQ(std::vector<int16_t>(t + 2, t + 8),
              (std::vector<int16_t>{2, -'w', 3, -'z', -'x', -'y'}));
    for (int k = 8; k < NUMENT; k++) ASSERT_EQ(t[k], 0) << k;

    // x y z w x x: 000 001 01 1 000 000 -> 0000 0101 1000 000(0)
    const uint8_t abCoded[] = {0x05, 0x80};
    char sz[8] = {};
    EXPECT_EQ(DecompressTextBounded(code.get(), abCoded, sizeof abCoded, 6, sz), 6);
    EXPECT_EQ(std::string(sz, 6), "xyzwxx");
    // Three 0 bits make an x and start again at the root.
    EXPECT_EQ(DecompressTextBounded(code.get(), abCoded, 1, 6, sz), 3);
    EXPECT_EQ(std::string(sz, 3), "xyz");
}

TEST_F(Reader, CodeTablesThatTheTreeCannotHold) {
    // 200 zero bits take nodes 2 .. 200; 1 and 31 zeros take 201 .. 231; 11 and 30 zeros
    // run out of nodes when node 256 would need slot 512. Building a tree writes nothing:
    // loading a digest names the slot (below).
    testing::internal::CaptureStdout();
    auto code = InstallCode({{'a', 0, 200}, {'b', 0x80000000u, 32}, {'c', 0xC0000000u, 32}});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(code->fTreeFailed, 1);
    EXPECT_EQ(code->lFailedSlot, 512);
    // The tree is left empty, not half-built.
    EXPECT_EQ(code->decomp_tree[1], 1);
    for (int k = 2; k < NUMENT; k++) ASSERT_EQ(code->decomp_tree[k], 0);

    // No prefix code: b passes through the leaf of a. Not a slot overflow.
    code = InstallCode({{'a', 0, 1}, {'b', 0, 2}});
    EXPECT_EQ(code->fTreeFailed, 1);
    EXPECT_LT(code->lFailedSlot, 2);

    // The deepest code that fits: one byte value of 255 bits uses nodes 1 .. 254.
    code = InstallCode({{'a', 0, 255}});
    EXPECT_EQ(code->fTreeFailed, 0);
    std::vector<uint8_t> zeros(32, 0);
    char sz[2] = {};
    EXPECT_EQ(DecompressTextBounded(code.get(), zeros.data(), 32, 1, sz), 1);
    EXPECT_EQ(sz[0], 'a');
    EXPECT_EQ(DecompressTextBounded(code.get(), zeros.data(), 31, 1, sz), 0)
        << "a 255-bit code needs 32 bytes";

    // A digest whose code table overflows is refused.
    tvd::DigestLayout lay;
    std::string bytes = tvd::WriteDigest(SampleDigest(), &lay);
    bytes.replace(lay.codeLengths, 256, std::string(256, '\0'));
    bytes[lay.codeLengths + 'a'] = static_cast<char>(200);
    bytes[lay.codeLengths + 'b'] = static_cast<char>(32);
    bytes[lay.codeLengths + 'c'] = static_cast<char>(32);
    memcpy(&bytes[lay.codeTable + 4 * 'a'], "\0\0\0\0", 4);
    memcpy(&bytes[lay.codeTable + 4 * 'b'], "\0\0\0\x80", 4);
    memcpy(&bytes[lay.codeTable + 4 * 'c'], "\0\0\0\xC0", 4);
    testing::internal::CaptureStdout();
    Loaded l(bytes);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "current_index: 512\n");
    EXPECT_EQ(l.p, nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{szDigestFormatError});
}

// A written digest with its header replaced by the given bytes.
std::string WithHeader(const std::string &header, tvd::Digest d = SampleDigest()) {
    d.header.clear();
    std::string bytes = tvd::WriteDigest(d);
    EXPECT_EQ(bytes.substr(0, 2), "\f\n");
    return header + bytes.substr(2);
}

TEST_F(Reader, HeaderPieces) {
    struct Case {
        const char *name;
        std::string header;
    } cases[] = {
        {"form-feed line second", "Description\n\f\n"},
        {"form-feed line first", "\f\n"},
        {"long lines in 99-byte pieces",
         std::string(250, 'x') + "\n" + std::string(99, 'y') + "\n\f\n"},
        {"a piece after 99 bytes that begins with a form feed", std::string(99, 'x') + "\f\n"},
        {"the form-feed piece runs to its line feed", std::string(198, 'x') + "\f tail\n"},
        {"a form-feed piece ends after 99 bytes", "a\n\f" + std::string(98, 't')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = WithHeader(c.header);
        FILE *pf = OpenBytes(bytes);
        ASSERT_NE(pf, nullptr);
        EXPECT_EQ(ReadDigestHeader(pf), 1);
        EXPECT_EQ(ftell(pf), static_cast<long>(c.header.size() + 4)) << "after the versions";
        rewind(pf);
        hdinf *p = LoadDigest(pf);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->uscEntries, SampleDigest().entries.size());
        FreeDigest(p);
        fclose(pf);
    }
    // A form feed inside a piece does not end the header: the file ends before one does.
    FILE *pf = OpenBytes(std::string(50, 'x') + "\f\n" + std::string(20, 'y'));
    EXPECT_EQ(ReadDigestHeader(pf), 0);
    fclose(pf);
    EXPECT_TRUE(Messages().empty());
}

// A header must end within its first 64 KB: a file of zeros or of text with no form-feed line
// is refused after that much is read, however long it is.
TEST_F(Reader, AHeaderThatDoesNotEndWithin64KBIsNoDigest) {
    const std::string line(98, 'x');
    struct Case {
        const char *name;
        std::string header;
        bool accepted;
    } cases[] = {
        {"just under 64 KB of lines",
         [&] {
             std::string s;
             while (s.size() + 99 < 65536) s += line + "\n";
             return s + "\f\n";
         }(),
         true},
        {"70 KB of lines",
         [&] {
             std::string s;
             while (s.size() < 70000) s += line + "\n";
             return s + "\f\n";
         }(),
         false},
        {"70 KB of zeros", std::string(70000, '\0') + "\f\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Messages().clear();
        std::string bytes = WithHeader(c.header);
        FILE *pf = OpenBytes(bytes);
        ASSERT_NE(pf, nullptr);
        EXPECT_EQ(ReadDigestHeader(pf), c.accepted ? 1 : 0);
        if (!c.accepted) {
            EXPECT_LE(ftell(pf), 65536 + 99) << "read past the bound";
        }
        fclose(pf);
        Loaded l(bytes);
        EXPECT_EQ(l.p != nullptr, c.accepted);
    }
}

// Only a regular file is loaded; a FIFO with no writer, a device and a directory are refused
// at once, never waited on or read for ever.
TEST_F(Reader, OnlyARegularFileIsLoaded) {
    char szDir[] = "/tmp/readerXXXXXX";
    ASSERT_NE(mkdtemp(szDir), nullptr);
    const std::string fifo = std::string(szDir) + "/pipe.tvd";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &path : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        Messages().clear();
        FILE *pf = OpenDigestFileForReading(path.c_str());
        ASSERT_NE(pf, nullptr);
        EXPECT_EQ(LoadDigest(pf), nullptr);
        EXPECT_EQ(Messages(), std::vector<std::string>{szDigestFormatError});
        fclose(pf);
    }
    errno = 0;
    EXPECT_EQ(OpenDigestFileForReading(szDir), nullptr);
    EXPECT_EQ(errno, EISDIR);
    errno = 0;
    EXPECT_EQ(OpenDigestFileForReading((std::string(szDir) + "/none.tvd").c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);
    unlink(fifo.c_str());
    rmdir(szDir);
}

TEST_F(Reader, Versions) {
    struct Case {
        uint16_t major, minor;
        bool accepted;
    } cases[] = {{1, 0, true},  {0, 3, true},  {1, 1, false},
                 {0, 2, false}, {2, 0, false}, {3, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        Messages().clear();
        tvd::Digest d = SampleDigest();
        d.versionMajor = c.major;
        d.versionMinor = c.minor;
        std::string bytes = tvd::WriteDigest(d);
        FILE *pf = OpenBytes(bytes);
        EXPECT_EQ(ReadDigestHeader(pf), c.accepted ? 1 : 0);
        fclose(pf);
        Loaded l(bytes);
        EXPECT_EQ(l.p != nullptr, c.accepted);
        EXPECT_EQ(Messages().size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(Messages()[0],
                      "The digest is not in the correct format for this version of Tarvo.");
        }
    }
}

TEST_F(Reader, EmptyTables) {
    struct Case {
        const char *name;
        tvd::Digest d;
    };
    tvd::Digest noLinks = SampleDigest();
    noLinks.entries[2].links.clear();
    tvd::Digest noKeywords = SampleDigest();
    noKeywords.keywords.clear();
    tvd::Digest nothing;
    Case cases[] = {
        {"no links", noLinks}, {"no keywords", noKeywords}, {"no entries at all", nothing}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tvd::DigestLayout lay;
        Loaded l(tvd::WriteDigest(c.d, &lay));
        ASSERT_NE(l.p, nullptr);
        EXPECT_EQ(l.p->lcLinks == 0, l.p->plnkinfi == nullptr);
        EXPECT_EQ(l.p->lcIndexEntries == 0, l.p->piin == nullptr);
        bool fNoEntries = l.p->uscEntries == 0;
        EXPECT_EQ(fNoEntries, l.p->phdinfi == nullptr);
        EXPECT_EQ(fNoEntries, l.p->paszHeadId == nullptr);
        EXPECT_EQ(fNoEntries, l.p->pHeadMap == nullptr);
        EXPECT_EQ(l.p->loffTextBase, static_cast<int32_t>(lay.textArea));
        EXPECT_EQ(ftell(l.pf), static_cast<long>(lay.textArea));
        // Keyword records are still read by their position.
        for (int32_t i = 0; i < l.p->lcIndexEntries; i++)
            EXPECT_EQ(l.KeywordText(i), c.d.keywords[i].text);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Reader, ColonsAndControlBytes) {
    tvd::Digest d;
    const std::string text = "a:b\n\tc\x02\r\x1b[31m\x7f\xff\x0c:";
    d.entries = {tvd::Paragraph(text)};
    d.keywords = {{0, "key: word", 0}};
    tvd::DigestLayout lay;
    std::string bytes = tvd::WriteDigest(d, &lay);
    EXPECT_EQ(bytes.find(':', lay.textArea), std::string::npos) << "colons are not stored as such";
    Loaded l(bytes);
    EXPECT_EQ(l.Text(0), text);
    EXPECT_EQ(l.KeywordText(0), "key: word");
}

// A digest whose only text is n letters a and b: each is one bit, so n / 8 coded bytes.
tvd::Digest LettersDigest(size_t n) {
    std::string text;
    for (size_t i = 0; i < n; i++) text.push_back("abbab"[i % 5]);
    tvd::Digest d;
    d.entries = {tvd::Paragraph(text)};
    return d;
}

TEST_F(Reader, FixedAndAllocatedCodedBuffer) {
    struct Case {
        size_t letters;
        uint16_t coded;
        bool allocates;
    } cases[] = {{4000, 500, false}, {4001, 501, true}, {4008, 501, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.letters);
        tvd::Digest d = LettersDigest(c.letters);
        tvd::DigestLayout lay;
        std::string bytes = tvd::WriteDigest(d, &lay);
        ASSERT_EQ(static_cast<uint8_t>(bytes[lay.textArea]) |
                      static_cast<uint8_t>(bytes[lay.textArea + 1]) << 8,
                  c.coded);
        Loaded l(bytes);
        ASSERT_NE(l.p, nullptr);
        EXPECT_EQ(l.Text(0), d.entries[0].text);
        // With no memory to spare, only a record that needs the allocator ends the program.
        if (c.allocates) {
            EXPECT_EXIT(
                {
                    SetMemLimit(1);
                    l.Text(0);
                    _Exit(0);
                },
                testing::ExitedWithCode(1), "unable to allocate");
        } else {
            EXPECT_EXIT(
                {
                    SetMemLimit(1);
                    bool fSame = l.Text(0) == d.entries[0].text;
                    _Exit(fSame ? 0 : 2);
                },
                testing::ExitedWithCode(0), "");
        }
    }
}

TEST_F(Reader, TextMustBeBelowTheBufferSize) {
    tvd::Digest d;
    d.entries = {tvd::Paragraph(std::string(254, 'p')), tvd::Paragraph(std::string(255, 'q'))};
    {
        Loaded l(tvd::WriteDigest(d));
        ASSERT_NE(l.p, nullptr);
        int16_t i;
        EXPECT_EQ(l.Text(0, 255, &i), d.entries[0].text);
        EXPECT_EQ(i, 0);
        EXPECT_EQ(l.Text(1, 255, &i), "");
        EXPECT_EQ(i, 1);
        EXPECT_EQ(l.Text(1, 256), d.entries[1].text) << "the record itself is sound";
        EXPECT_EQ(l.Text(1, 255), "");
        EXPECT_EQ(Messages().size(), 1u) << "once per loaded digest";
    }
    Loaded again(tvd::WriteDigest(d));
    EXPECT_EQ(again.Text(1, 100), "");
    EXPECT_EQ(Messages().size(), 2u) << "a digest loaded anew reports anew";
    EXPECT_EQ(Messages()[1], szDigestDamageMessage);
}

// The Huffman code of texts as the writer makes it for a digest holding them.
tvd::HuffmanCode CodeOf(const std::string &texts) {
    std::array<uint64_t, 256> counts{};
    for (unsigned char c : texts) counts[c]++;
    return tvd::BuildHuffmanCode(counts);
}

TEST_F(Reader, TwoDigestsDecodeSideBySideWithTheirOwnCodeTables) {
    tvd::Digest first;
    first.entries = {tvd::Paragraph("aaaaaaab")};
    tvd::Digest second;
    second.entries = {tvd::Paragraph("the quick brown fox")};
    Loaded l1(tvd::WriteDigest(first));
    ASSERT_NE(l1.p, nullptr);
    Loaded l2(tvd::WriteDigest(second));
    ASSERT_NE(l2.p, nullptr);
    // Each record holds the code of its own file, and loading the second left the first's.
    for (auto [pLoaded, text] :
         {std::pair{&l1, "aaaaaaab"}, std::pair{&l2, "the quick brown fox"}}) {
        SCOPED_TRACE(text);
        const tvd::HuffmanCode hc = CodeOf(text);
        const hdcode &code = pLoaded->p->code;
        EXPECT_EQ(std::vector<uint8_t>(code.code_length, code.code_length + 256),
                  std::vector<uint8_t>(hc.length.begin(), hc.length.end()));
        EXPECT_EQ(std::vector<uint32_t>(code.aulCode, code.aulCode + 256),
                  std::vector<uint32_t>(hc.code.begin(), hc.code.end()));
    }
    ASSERT_NE(CodeOf("aaaaaaab").length, CodeOf("the quick brown fox").length);
    // Reads of the two interleave, and each still decodes once the other is gone.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(l1.Text(0), "aaaaaaab");
        EXPECT_EQ(l2.Text(0), "the quick brown fox");
    }
    {
        Loaded l3(tvd::WriteDigest(second));
        ASSERT_NE(l3.p, nullptr);
    }
    EXPECT_EQ(l1.Text(0), "aaaaaaab");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Reader, OneDigestReadsFromSeveralThreads) {
    // Records of every size: the short ones decode from a buffer on the reader's stack, the
    // long ones from allocated blocks. Each thread reads through a file of its own.
    tvd::Digest d;
    std::mt19937 rng(5);
    for (size_t n : {10u, 400u, 4000u, 9000u, 50u, 6000u})
        d.entries.push_back(tvd::Paragraph(RandomText(rng, n)));
    const std::string bytes = tvd::WriteDigest(d);
    Loaded l(bytes);
    ASSERT_NE(l.p, nullptr);
    std::atomic<int> cWrong{0};
    auto reader = [&](int iStart) {
        FILE *pf = OpenBytes(bytes);
        if (!pf) {
            cWrong++;
            return;
        }
        std::vector<char> buf(10000);
        for (int k = 0; k < 300; k++) {
            int i = (iStart + k) % (int)d.entries.size();
            if (ReadText(pf, buf.data(), (uint16_t)buf.size(), l.p, i, 0, 0) != 0 ||
                d.entries[i].text != buf.data())
                cWrong++;
        }
        fclose(pf);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) threads.emplace_back(reader, t);
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(cWrong.load(), 0);
    EXPECT_TRUE(Messages().empty());
}

// A strict reading of a code table names its first fault; the lenient tree is built all the
// same wherever the viewer builds it.
TEST_F(Reader, StrictReadingOfCodeTables) {
    // Ten codes of 32 bits that part after their first four: byte 'i' needs node 256.
    std::vector<Code> sparse;
    for (int i = 0; i < 10; i++)
        sparse.push_back({(unsigned char)('a' + i), (uint32_t)i << 28, 32});
    struct Case {
        const char *name;
        std::vector<Code> codes;
        int16_t fault;
        int16_t faultByte;
        int16_t treeFailed;
    } cases[] = {
        {"sound", {{'a', 0, 1}, {'b', 2, 2}, {'c', 3, 2}}, CODEFAULT_NONE, 0, 0},
        // Its 32 stored bits and a 0 above them: the viewer reads it as 33 bits.
        {"a code of 33 bits", {{'a', 1, 1}, {'b', 1, 33}}, CODEFAULT_TOOLONG, 'b', 0},
        {"more nodes than slots", sparse, CODEFAULT_OVERFLOW, 'i', 1},
        {"a long code comes first",
         {{'a', 0, 200}, {'b', 0x80000000u, 32}, {'c', 0xC0000000u, 32}},
         CODEFAULT_TOOLONG,
         'a',
         1},
        {"through the leaf of another", {{'a', 0, 1}, {'b', 0, 2}}, CODEFAULT_PREFIX, 'b', 1},
        // The leaf of byte 0x00 holds 0 like a free slot: the viewer takes it for one.
        {"through the leaf of byte 0",
         {{0, 0, 1}, {'b', 0, 2}, {'c', 1, 1}},
         CODEFAULT_PREFIX,
         'b',
         0},
        {"one code twice", {{'a', 2, 2}, {'b', 2, 2}, {'c', 0, 1}}, CODEFAULT_SHARED, 'b', 0},
        {"the prefix of an earlier code", {{'a', 0, 2}, {'b', 0, 1}}, CODEFAULT_SHARED, 'b', 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto code = InstallCode(c.codes);
        EXPECT_EQ(code->iCodeFault, c.fault);
        if (c.fault != CODEFAULT_NONE) {
            EXPECT_EQ(code->iCodeFaultByte, c.faultByte);
        }
        EXPECT_EQ(code->fTreeFailed, c.treeFailed);
    }
}

TEST_F(Reader, StrictDecodingStopsWhereTheCodeHoldsNothing) {
    // a = 0, b = 10; the code 11 leads nowhere. With byte 0x00 as 11 it decodes to a NUL.
    auto code = InstallCode({{'a', 0, 1}, {'b', 2, 2}});
    auto nul = InstallCode({{'a', 0, 1}, {'b', 2, 2}, {0, 3, 2}});
    ASSERT_EQ(code->iCodeFault, CODEFAULT_NONE);
    ASSERT_EQ(nul->iCodeFault, CODEFAULT_NONE);
    struct Case {
        const char *name;
        const hdcode *pcode;
        uint8_t bCoded;   // one coded byte
        uint16_t cbText;
        int16_t result;
        std::string text;   // the bytes produced
    } cases[] = {
        {"whole", code.get(), 0x40, 4, DECODE_COMPLETE, "abaa"},   // 0 10 0 0
        {"the last bits unused", code.get(), 0x40, 2, DECODE_COMPLETE, "ab"},
        {"a code the table does not hold", code.get(), 0x2C, 8, DECODE_NOCODE,
         "aab"},   // 0 0 10 11 00
        {"bits run out", code.get(), 0x00, 9, DECODE_RANOUT, "aaaaaaaa"},
        {"a NUL", nul.get(), 0x2C, 8, DECODE_NUL, "aab"},
        {"a NUL as the last byte", nul.get(), 0x0C, 5, DECODE_NUL, "aaaa"},   // 0 0 0 0 11 00
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char sz[16];
        memset(sz, '#', sizeof sz);
        uint16_t cbProduced = 99;
        EXPECT_EQ(DecompressTextStrict(c.pcode, &c.bCoded, 1, c.cbText, sz, &cbProduced), c.result);
        EXPECT_EQ(std::string(sz, cbProduced), c.text);
        EXPECT_EQ(sz[cbProduced], '#') << "nothing written past what was produced";
    }
    // The lenient decoder reads the slot that leads nowhere as 0x00 and goes on.
    char sz[8] = {};
    EXPECT_EQ(DecompressTextBounded(code.get(), (const uint8_t *)"\x2C", 1, 5, sz), 5);
    EXPECT_EQ(std::string(sz, 5), std::string("aab\0a", 5));
}

TEST_F(Reader, InvalidArgumentsAreFatal) {
    Loaded l(tvd::WriteDigest(SampleDigest()));
    ASSERT_NE(l.p, nullptr);
    char sz[10];
    EXPECT_EXIT(ReadText(l.pf, sz, sizeof sz, l.p, l.p->uscEntries, 0, 0),
                testing::ExitedWithCode(3), "Assertion failed: .*liEntry");
    EXPECT_EXIT(ReadText(l.pf, sz, sizeof sz, l.p, -1, 0, 0), testing::ExitedWithCode(3),
                "Assertion failed");
    EXPECT_EXIT(ReadText(l.pf, sz, 0, l.p, 0, 0, 0), testing::ExitedWithCode(3), "cbText != 0");
    EXPECT_EXIT(LoadDigest(nullptr), testing::ExitedWithCode(3), "pfIn");
}

}   // namespace

// With RTOPT_CUT a text as long as the buffer or longer gives its first cbText - 1 bytes and
// is not reported; a record that is damaged otherwise still is.
TEST_F(Reader, CutOptionGivesTheBeginningOfALongText) {
    tvd::Digest d;
    for (size_t cch : {254u, 255u, 256u, 9000u})
        d.entries.push_back(tvd::Paragraph(std::string(cch - 1, 'a') + "z"));
    Loaded l(tvd::WriteDigest(d));
    ASSERT_NE(l.p, nullptr);
    for (int32_t i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        int16_t iResult = -1;
        const std::string &text = d.entries[i].text;
        EXPECT_EQ(l.Text(i, 255, &iResult, RTOPT_CUT), text.substr(0, 254));
        EXPECT_EQ(iResult, 0);
    }
    EXPECT_TRUE(Messages().empty());
    l.p->phdinfi[1].loffText = -1;
    int16_t iResult = -1;
    EXPECT_EQ(l.Text(1, 255, &iResult, RTOPT_CUT), "");
    EXPECT_EQ(iResult, 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{szDigestDamageMessage});
}
