// The table decoder against the tree walk: codes of every shape, runs cut anywhere, the
// output maps, four runs side by side, and every record of real digests.
#include "vwrdecode.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "digest_files.h"

using namespace digesttest;

namespace {

// Decodes the same coded bytes twice, with a table from BuildDecodeTable and with the tree walk
// DecompressTextBounded, and requires equal output. Codes come from hand-made shapes, the digest
// writer or digest files; the tree is built first, then the table, and Reference gives the
// expected text. Single runs, four runs at once and lists of runs follow this scheme, with '#'
// bytes behind the output to show writes beyond it. K is the number of table bits, so that shapes
// can end just at it or just past it.
constexpr int K = DECODE_TABLE_BITS;

class TableDecoder : public DigestTest {};

// Symbol i (from 'a') has the code 0...01 of length i + 1, and the last one all zeros: the
// lengths 1 to n, each once, and n twice.
std::vector<Code> Chain(unsigned n) {
    // Chain(3) gives 1, 01, 001 and 000. Their shares 1/2 + 1/4 + 1/8 + 1/8 add up to 1, so no bit
    // pattern is left without a symbol.
    std::vector<Code> codes;
    for (unsigned i = 0; i < n; i++) codes.push_back({'a' + i, 1, (uint8_t)(i + 1)});
    codes.push_back({'a' + n, 0, (uint8_t)n});
    return codes;
}

// Symbol i (from 0x02) has the code 0...01 of length i + 1 up to length n, and below the
// all-zero prefix of length n lie 2^f symbols of length n + f (0x01 among them, the others from 0x81).
std::vector<Code> Fan(unsigned n, unsigned f) {
    std::vector<Code> codes;
    for (unsigned i = 0; i < n; i++) codes.push_back({2 + i, 1, (uint8_t)(i + 1)});
    for (unsigned i = 0; i < (1u << f); i++)
        codes.push_back({i == 0 ? 0x01 : 0x80 + i, i, (uint8_t)(n + f)});
    return codes;
}

std::vector<Code> FromCounts(std::mt19937 &rng, int cSymbols) {
    std::array<uint64_t, 256> counts{};
    std::uniform_int_distribution<int> pick(1, 255);
    std::exponential_distribution<double> weight(0.05);
    // A value drawn again gathers more weight, so cSymbols is an upper bound on the symbols, not
    // their exact number. NUL is never drawn.
    for (int i = 0; i < cSymbols; i++) counts[pick(rng)] += 1 + (uint64_t)(weight(rng) * 1000);
    tvd::HuffmanCode hc = tvd::BuildHuffmanCode(counts);
    std::vector<Code> codes;
    for (unsigned s = 0; s < 256; s++)
        if (hc.length[s]) codes.push_back({s, hc.code[s], hc.length[s]});
    return codes;
}

struct Shape {
    const char *name;
    std::vector<Code> codes;
};

// Some shapes are not full prefix codes: 00, 01 and 100 leave 11 and 101 free, and in the pair 0
// and 00 the first is the start of the second. The last two shapes draw on one generator in list
// order, so swapping them changes both codes.
std::vector<Shape> Shapes() {
    std::mt19937 rng(99);
    return {
        {"a single symbol of one bit, the other slot free", {{'z', 0, 1}}},
        {"two symbols of one bit", {{'a', 0, 1}, {'b', 1, 1}}},
        {"lengths 1 to 8", Chain(8)},
        {"lengths up to the table's bits", Chain(K)},
        {"lengths up to one past the table's bits", Chain(K + 1)},
        {"lengths up to 32", Chain(32)},
        {"many codes of the table's bits", Fan(K - 4, 4)},
        {"many codes one past the table's bits", Fan(K - 3, 4)},
        {"many short codes", Fan(2, 7)},
        {"free slots decode as NUL", {{'a', 0, 2}, {'b', 1, 2}, {'c', 4, 3}}},
        {"one code of 255 bits", {{'q', 0, 255}}},
        {"a code table the tree cannot hold", {{'a', 0, 1}, {'b', 0, 2}}},
        {"the writer's code of 20 symbols", FromCounts(rng, 20)},
        {"the writer's code of 200 symbols", FromCounts(rng, 200)},
    };
}

std::vector<uint8_t> RandomBytes(std::mt19937 &rng, size_t n) {
    std::vector<uint8_t> ab(n);
    for (uint8_t &b : ab) b = (uint8_t)rng();
    return ab;
}

// The reference: the tree walk, through the map.
std::string Reference(const hdcode *pcode, const uint8_t *pabMap, const std::vector<uint8_t> &coded,
                      size_t cbCoded, uint16_t cbText) {
    // The string gets the full count first, because the walk writes into it, and is then cut to
    // what the walk produced, which is less when the bits run out.
    std::string s(cbText, '\0');
    uint16_t n = DecompressTextBounded(pcode, coded.data(), (uint32_t)cbCoded, cbText, s.data());
    s.resize(n);
    // The walk yields the stored bytes; only here does 0x01 become ':' or, for DECMAP_UPPER, 'a'
    // become 'A'. What a map must contain is checked in MapsColonsAndUpperCasesOnlyAToZ.
    for (char &c : s) c = (char)pabMap[(uint8_t)c];
    return s;
}

TEST_F(TableDecoder, GivesWhatTheTreeWalkGivesForEveryCodeShapeAndEveryCut) {
    std::mt19937 rng(7);
    for (const Shape &shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        auto code = InstallCode(shape.codes);
        for (int16_t iMap : {DECMAP_RAW, DECMAP_TEXT, DECMAP_UPPER}) {
            auto table = std::make_unique<hdtable>();
            BuildDecodeTable(code.get(), iMap, table.get());
            for (size_t cbCoded : {0u, 1u, 2u, 7u, 8u, 9u, 15u, 16u, 17u, 40u, 300u}) {
                std::vector<uint8_t> coded = RandomBytes(rng, cbCoded);
                uint16_t cbAll =
                    (uint16_t)Reference(code.get(), table->abMap, coded, cbCoded, 65535).size();
                // Every count up to a few past what the bytes hold: the run ends at its
                // count, or its bits run out first, anywhere inside a table entry.
                for (uint16_t cbText = 0; cbText <= cbAll + 5; cbText++) {
                    std::string expect =
                        Reference(code.get(), table->abMap, coded, cbCoded, cbText);
                    std::vector<char> out(cbText + 8u, '#');
                    uint16_t n = DecodeWithTable(table.get(), coded.data(), (uint32_t)cbCoded,
                                                 cbText, out.data());
                    ASSERT_EQ(std::string(out.data(), n), expect)
                        << "map " << iMap << ", " << cbCoded << " coded bytes, count " << cbText;
                    for (size_t i = cbText; i < out.size(); i++)
                        ASSERT_EQ(out[i], '#') << "a byte written past the count";
                }
            }
        }
    }
}

TEST_F(TableDecoder, ReadsNoCodedBytePastTheRun) {
    // The run lies at the very end of a block, so that the sanitizer sees a read past it.
    auto code = InstallCode(Chain(K + 1));
    auto table = std::make_unique<hdtable>();
    BuildDecodeTable(code.get(), DECMAP_RAW, table.get());
    std::mt19937 rng(3);
    for (size_t cb = 1; cb < 40; cb++) {
        std::vector<uint8_t> bytes = RandomBytes(rng, cb);
        // Exactly cb bytes, with no spare capacity behind them. At most 39 bytes give at most 312
        // characters, so the count of 1000 is out of reach and the runs end where their bits do.
        std::unique_ptr<uint8_t[]> block(new uint8_t[cb]);
        memcpy(block.get(), bytes.data(), cb);
        std::string expect = Reference(code.get(), table->abMap, bytes, cb, 1000);
        std::vector<char> out(1000);
        uint16_t n = DecodeWithTable(table.get(), block.get(), (uint32_t)cb, 1000, out.data());
        EXPECT_EQ(std::string(out.data(), n), expect) << cb;
    }
}

TEST_F(TableDecoder, MapsColonsAndUpperCasesOnlyAToZ) {
    uint8_t ab[256];
    // One array serves the three maps in turn, so a call that left entries unset would show: an
    // 'A' remaining at 'a' fails the DECMAP_TEXT check, a ':' remaining at 0x01 the DECMAP_RAW
    // check. Bytes from 0x80 up stay as they are even in upper case.
    DecodeMap(DECMAP_UPPER, ab);
    for (unsigned s = 0; s < 256; s++) {
        unsigned expect = s == 0x01 ? ':' : (s >= 'a' && s <= 'z') ? s - 32 : s;
        EXPECT_EQ(ab[s], expect) << s;
    }
    DecodeMap(DECMAP_TEXT, ab);
    for (unsigned s = 0; s < 256; s++) EXPECT_EQ(ab[s], s == 0x01 ? ':' : s) << s;
    DecodeMap(DECMAP_RAW, ab);
    for (unsigned s = 0; s < 256; s++) EXPECT_EQ(ab[s], s) << s;
}

// Four runs of a list go into the four lanes at once. A run with no text takes no lane, so each
// buffer holds at most one run, and nothing past that run's count is written into it.
struct FourResult {
    std::string texts[DECODE_RUNS];
    int calls[DECODE_RUNS] = {};
    const std::vector<char> *pbuffers;
    uint32_t cbBuffer;
};

void NoteOneOfFour(void *pv, int32_t iRun, const char *pch, uint16_t cb) {
    FourResult *p = static_cast<FourResult *>(pv);
    ASSERT_GE(iRun, 0);
    ASSERT_LT(iRun, DECODE_RUNS);
    p->texts[iRun].assign(pch, cb);
    p->calls[iRun]++;
    if (cb == 0) return;
    const char *pchBase = p->pbuffers->data();
    size_t iStart = (size_t)(pch - pchBase);
    ASSERT_EQ(iStart % p->cbBuffer, 0u) << "a text starts at the start of a buffer";
    for (size_t k = iStart + cb; k < iStart + p->cbBuffer; k++)
        ASSERT_EQ((*p->pbuffers)[k], '#') << "run " << iRun << " wrote past its count";
}

TEST_F(TableDecoder, FourRunsSideBySideGiveWhatEachGivesAlone) {
    std::mt19937 rng(11);
    auto code = InstallCode(FromCounts(rng, 90));
    auto table = std::make_unique<hdtable>();
    BuildDecodeTable(code.get(), DECMAP_UPPER, table.get());
    const uint32_t cbBuffer = 6000;
    for (int round = 0; round < 200; round++) {
        std::vector<uint8_t> coded[DECODE_RUNS];
        decrun runs[DECODE_RUNS];
        for (int i = 0; i < DECODE_RUNS; i++) {
            // Runs of very different lengths, empty ones and ones cut short among them.
            size_t cb = rng() % 5 == 0 ? rng() % 4 : rng() % 2000;
            coded[i] = RandomBytes(rng, cb);
            uint16_t cbText = (uint16_t)(rng() % 3 == 0 ? rng() % 50 : rng() % cbBuffer);
            runs[i] = {coded[i].data(), (uint32_t)cb, cbText};
        }
        std::vector<char> buffers(DECODE_RUNS * cbBuffer, '#');
        char *apsz[DECODE_RUNS];
        for (int i = 0; i < DECODE_RUNS; i++) apsz[i] = buffers.data() + (size_t)i * cbBuffer;
        FourResult r;
        r.pbuffers = &buffers;
        r.cbBuffer = cbBuffer;
        DecodeRunsWithTable(table.get(), runs, DECODE_RUNS, apsz, cbBuffer, NoteOneOfFour, &r);
        for (int i = 0; i < DECODE_RUNS; i++) {
            std::string expect =
                Reference(code.get(), table->abMap, coded[i], runs[i].cbCoded, runs[i].cbText);
            EXPECT_EQ(r.calls[i], 1) << "round " << round << " run " << i;
            ASSERT_EQ(r.texts[i], expect) << "round " << round << " run " << i;
        }
    }
}

// Results are kept by the run's index in the list, so the runs may be reported in whatever order
// they finish.
struct ListResult {
    std::vector<std::string> texts;
    std::vector<int> calls;
    const std::vector<char> *pbuffers;
    uint32_t cbBuffer;
};

void NoteRun(void *pv, int32_t iRun, const char *pch, uint16_t cb) {
    ListResult *p = static_cast<ListResult *>(pv);
    // The text lies in one of the four buffers.
    const char *pchBase = p->pbuffers->data();
    ASSERT_GE(pch, pchBase);
    ASSERT_LE(pch + cb, pchBase + p->pbuffers->size());
    ASSERT_EQ((size_t)(pch - pchBase) % p->cbBuffer, 0u)
        << "a text starts at the start of a buffer";
    p->texts[(size_t)iRun].assign(pch, cb);
    p->calls[(size_t)iRun]++;
}

TEST_F(TableDecoder, AListOfRunsGivesEachRunWhatItGivesAlone) {
    std::mt19937 rng(12);
    auto code = InstallCode(FromCounts(rng, 120));
    auto table = std::make_unique<hdtable>();
    BuildDecodeTable(code.get(), DECMAP_UPPER, table.get());
    const uint32_t cbBuffer = 3000;
    for (int round = 0; round < 40; round++) {
        // Lists of every length up to a few dozen runs: long and short runs mixed, empty
        // texts, runs whose bits end early and runs cut at their count.
        int32_t cRuns = (int32_t)(rng() % 40);
        std::vector<std::vector<uint8_t>> coded((size_t)cRuns);
        std::vector<decrun> runs((size_t)cRuns);
        for (int32_t i = 0; i < cRuns; i++) {
            size_t cb = rng() % 4 == 0 ? rng() % 12 : rng() % 1500;
            coded[(size_t)i] = RandomBytes(rng, cb);
            uint16_t cbText = (uint16_t)(rng() % 5 == 0 ? 0 : rng() % cbBuffer);
            runs[(size_t)i] = {coded[(size_t)i].data(), (uint32_t)cb, cbText};
        }
        std::vector<char> buffers(DECODE_RUNS * cbBuffer + 8, '#');
        char *apsz[DECODE_RUNS];
        for (int i = 0; i < DECODE_RUNS; i++) apsz[i] = buffers.data() + (size_t)i * cbBuffer;
        ListResult r;
        r.texts.resize((size_t)cRuns);
        r.calls.assign((size_t)cRuns, 0);
        r.pbuffers = &buffers;
        r.cbBuffer = cbBuffer;
        DecodeRunsWithTable(table.get(), runs.data(), cRuns, apsz, cbBuffer, NoteRun, &r);
        for (int32_t i = 0; i < cRuns; i++) {
            const decrun &run = runs[(size_t)i];
            EXPECT_EQ(r.calls[(size_t)i], 1) << "round " << round << " run " << i;
            std::string expect =
                Reference(code.get(), table->abMap, coded[(size_t)i], run.cbCoded, run.cbText);
            ASSERT_EQ(r.texts[(size_t)i], expect) << "round " << round << " run " << i;
        }
        for (size_t k = DECODE_RUNS * cbBuffer; k < buffers.size(); k++) ASSERT_EQ(buffers[k], '#');
    }
}

// Every text record of a digest file, decoded with the table and with the tree.
// Gives the number of records compared.
size_t CompareEveryRecord(const std::string &path) {
    SCOPED_TRACE(path);
    FILE *pf = fopen(path.c_str(), "rb");
    // EXPECT with a return of its own, because the ASSERT macros need a function that returns
    // void.
    EXPECT_NE(pf, nullptr);
    if (!pf) return 0;
    hdinf *p = LoadDigest(pf);
    EXPECT_NE(p, nullptr);
    if (!p) return 0;
    auto raw = std::make_unique<hdtable>();
    BuildDecodeTable(&p->code, DECMAP_RAW, raw.get());
    std::vector<int32_t> aloff;
    // A record shared by several entries or keywords is listed once for each use, so the result
    // counts uses, not distinct records.
    for (int32_t i = 0; i < p->uscEntries; i++) aloff.push_back(int32_t{p->phdinfi[i].loffText});
    for (int32_t i = 0; i < p->lcIndexEntries; i++) aloff.push_back(int32_t{p->piin[i].loffText});
    size_t cRecords = 0;
    for (int32_t loff : aloff) {
        uint8_t ab[4];
        bool fRead = fseek(pf, p->loffTextBase + loff, SEEK_SET) == 0 && fread(ab, 1, 4, pf) == 4;
        EXPECT_TRUE(fRead) << "record at " << loff;
        if (!fRead) break;
        // Both lengths are stored low byte first: 01 00 02 00 means one coded byte that gives two
        // characters.
        uint16_t cbCoded = (uint16_t)(ab[0] | ab[1] << 8), cbText = (uint16_t)(ab[2] | ab[3] << 8);
        std::vector<uint8_t> coded(cbCoded);
        EXPECT_EQ(fread(coded.data(), 1, cbCoded, pf), cbCoded);
        std::string expect = Reference(&p->code, raw->abMap, coded, cbCoded, cbText);
        // The tree walk must reach the stated length; otherwise two decoders that both stopped
        // early would pass as equal.
        EXPECT_EQ(expect.size(), cbText);
        std::vector<char> out(cbText + 1u);
        uint16_t n = DecodeWithTable(raw.get(), coded.data(), cbCoded, cbText, out.data());
        EXPECT_EQ(std::string(out.data(), n), expect) << "record at " << loff;
        cRecords++;
    }
    FreeDigest(p);
    fclose(pf);
    return cRecords;
}

TEST_F(TableDecoder, GivesWhatTheTreeWalkGivesOnEveryRecordOfTheGuideAndTheSeeds) {
    EXPECT_GT(CompareEveryRecord(std::string(TARVO_BUILD_DIR) + "/tarvo.tvd"), 100u);
    size_t cRecords = 0;
    std::string dir = std::string(TARVO_SOURCE_DIR) + "/tests/fuzz/corpus";
    DIR *pd = opendir(dir.c_str());
    ASSERT_NE(pd, nullptr);
    int cFiles = 0;
    while (dirent *pe = readdir(pd)) {
        std::string name = pe->d_name;
        // The size test comes first because the subtraction would wrap for names shorter than four
        // characters. A .tvd file added to this directory must load, and its records must decode
        // to their stated lengths, or the test fails.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".tvd") {
            cRecords += CompareEveryRecord(dir + "/" + name);
            cFiles++;
        }
    }
    closedir(pd);
    // Lower bounds, so that an empty corpus does not pass for success.
    EXPECT_GE(cFiles, 6);
    EXPECT_GT(cRecords, 10u);
}

TEST_F(TableDecoder, ReadTextGivesTheTextsOfALargeDigest) {
    // Paragraphs of every length up to the buffer's, of English-like text and of every byte.
    std::mt19937 rng(21);
    tvd::Digest d;
    std::vector<std::string> texts;
    const char *words[] = {"disk ", "Memory: ", "the ", "quick\n", "RAM, ", "\x82t\xE9 "};
    for (int i = 0; i < 300; i++) {
        std::string s;
        // At most 9998 bytes, so that a text and its NUL fit the 10000-byte buffer Text uses by
        // default.
        size_t n = rng() % 9999;
        if (i % 3 == 0) {
            s = RandomText(rng, n);
        } else {
            while (s.size() < n) s += words[rng() % 6];
            s.resize(n);
        }
        texts.push_back(s);
        d.entries.push_back(tvd::Paragraph(s));
    }
    Loaded l(tvd::WriteDigest(d));
    ASSERT_NE(l.p, nullptr);
    for (size_t i = 0; i < texts.size(); i++) ASSERT_EQ(l.Text((int32_t)i), texts[i]) << i;
    EXPECT_TRUE(Messages().empty());
}

}   // namespace
