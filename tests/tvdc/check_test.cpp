// tvdc check on digests damaged on purpose: each kind of fault is found and named, with
// exit status 1; a sound digest and the bundled guide pass.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "tvdc_util.h"

namespace {

using tvdctest::ReadFile;
using tvdctest::Tvdc;

// A small sound digest: a title, two headings with paragraphs and links, keywords.
tvd::Digest Sound() {
    // The rows of kDamages address this digest by index, so its order must not change: entry 0 is
    // the title, 1 and 3 are headings, 2 and 4 their paragraphs. Links are numbered through the
    // whole digest: link 0 is in entry 2, link 1 in entry 4. Link positions count from 0: in
    // "Hello world, see the second." the word "second" starts at 21 and has 6 characters, and the
    // full text has 28.
    tvd::Digest d;
    d.header = {"A sound digest"};
    d.entries = {
        tvd::Title("Sound"),
        tvd::Heading(0, "First", "first", 0x02),
        tvd::Paragraph("Hello world, see the second.", {{21, 6, "second"}}),
        tvd::Heading(0, "Second", "second", 0x02),
        tvd::Paragraph("Back to the first: here.", {{12, 5, "first"}}),
    };
    d.keywords = {{0, "hello", 1}, {1, "world", 3}};
    return d;
}

// Stores the low byte first, so 200 becomes C8 00. The index is not checked: at and at + 1 must
// lie within the string.
void Put16(std::string &bytes, size_t at, uint16_t v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>(v >> 8);
}
// Also low byte first, in four steps: 1000000 is 0x000F4240 and becomes 40 42 0F 00. The four
// bytes must already exist, as nothing is appended.
void Put32(std::string &bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Damage can be done at two stages, and a row may use one or both. An edit of the model is written
// out as a regular file with wrong content; an edit of the bytes reaches what the model cannot
// express, such as a missing terminator or a false count. A stage given as nullptr is skipped.
struct Damage {
    const char *name;
    std::function<void(tvd::Digest &)> model;                              // before writing
    std::function<void(std::string &, const tvd::DigestLayout &)> bytes;   // after writing
    const char *fault;
};

// IdentifierWithoutTerminator needs both stages: the model gives entry 1 an identifier of 20
// characters, which fills its 21-byte slot up to the NUL, and the byte edit then overwrites that
// NUL at offset 21 * 1 + 20. In LinkOutsideItsParagraphText the link runs from 21 to 21 + 40 = 61
// in a text of 28 characters.
const Damage kDamages[] = {
    {"LinkToNowhere", [](tvd::Digest &d) { d.entries[2].links[0].target = "third"; }, nullptr,
     "link 0: it leads to 'third', which no entry has as identifier"},
    {"LinkToAParagraph",
     [](tvd::Digest &d) {
         // The paragraph gets an identifier so that the target is found; otherwise this would be
         // the same fault as LinkToNowhere.
         d.entries[4].id = "para";
         d.entries[2].links[0].target = "para";
     },
     nullptr, "link 0: it leads to 'para', entry 4, which is no heading"},
    {"LinkOutsideItsParagraphText", [](tvd::Digest &d) { d.entries[2].links[0].length = 40; },
     nullptr, "link 0: characters 21 to 61 lie outside the text of paragraph 2 (28 characters)"},
    {"LinkInAHeading",
     [](tvd::Digest &d) {
         // Entry 3 lies between the two paragraphs, so the added link becomes link 1 and the one
         // in entry 4 moves to 2.
         d.entries[3].links = {{0, 3, "first"}};
     },
     nullptr, "link 1: it lies in entry 3, which is no paragraph"},
    {"LinksOutOfOrder",
     [](tvd::Digest &d) {
         // The new link at 20 goes in front of the one at 12. Both fit in the 24 characters of the
         // text, so only their order is wrong, and the fault is reported on the second of them,
         // link 2.
         d.entries[4].links.insert(d.entries[4].links.begin(), {20, 2, "first"});
     },
     nullptr, "link 2: it is out of order"},
    // A keyword may lead to a heading or a paragraph, not to the title.
    {"KeywordToTheTitle", [](tvd::Digest &d) { d.keywords[1].target = 0; }, nullptr,
     "keyword 1: it leads to entry 0, which is no heading or paragraph"},
    {"KeywordPastTheEntries", [](tvd::Digest &d) { d.keywords[0].target = 500; }, nullptr,
     "keyword 0: it leads to entry 500, which the digest does not have"},
    {"HeadingTooLongForItsBuffer",
     [](tvd::Digest &d) { d.entries[1].text = std::string(300, 'h'); }, nullptr,
     "entry 1 (heading): its text record is damaged: its 300 characters do not fit the "
     "viewer's 255-byte buffer"},
    {"KeywordTooLongForItsBuffer",
     [](tvd::Digest &d) { d.keywords[0].text = std::string(120, 'k'); }, nullptr,
     "keyword 0: its text record is damaged: its 120 characters do not fit the viewer's "
     "100-byte buffer"},
    {"TooManyKeywords",
     [](tvd::Digest &d) {
         // One more than the limit, and all lead to heading 1, so their targets are valid.
         d.keywords.assign(32768, {0, "k", 1});
     },
     nullptr, "32768 keywords; the Keywords dialog holds at most 32767"},
    {"NoDescriptionLine", [](tvd::Digest &d) { d.header.clear(); }, nullptr,
     "the header has no description line"},
    // A source cannot hold a NUL, so the source of such a digest would not build.
    {"NulInTheDescription", [](tvd::Digest &d) { d.header[0] = std::string("desc\0ription", 12); },
     nullptr, "header line 1 holds a NUL byte"},
    {"IdentifierWithoutTerminator", [](tvd::Digest &d) { d.entries[1].id = std::string(20, 'i'); },
     [](std::string &b, const tvd::DigestLayout &l) { b[l.idTable + 21 * 1 + 20] = 'x'; },
     "entry 1 (heading): its identifier 'iiiiiiiiiiiiiiiiiiiix' has no terminator"},
    {"LinkTargetWithoutTerminator", nullptr,
     [](std::string &b, const tvd::DigestLayout &l) { std::memset(&b[l.linkTable + 6], 't', 21); },
     "link 0: its target 'ttttttttttttttttttttt' has no terminator"},
    {"RecordOutsideTheTextArea", nullptr,
     [](std::string &b, const tvd::DigestLayout &l) {
         // Entries take 12 bytes each, so entry 2 starts 24 bytes into the table; the 32-bit
         // position of its text record is 6 bytes further on.
         Put32(b, l.entryTable + 12 * 2 + 6, 1000000);
     },
     "entry 2 (paragraph): its text record is damaged: it lies outside the text area"},
    {"CodedBytesRunOut", nullptr,
     [](std::string &b, const tvd::DigestLayout &l) {
         // The character count is 2 bytes into the text record. Raising it from 28 to 200 makes
         // the decoder run out of coded bytes.
         Put16(b, l.textArea + l.entryText[2] + 2, 200);
     },
     "entry 2 (paragraph): its text record is damaged: its coded bytes end before all 200 "
     "characters are decoded"},
    {"TextAreaCutShort", nullptr,
     [](std::string &b, const tvd::DigestLayout &) { b.resize(b.size() - 1); },
     "coded bytes run past the end of the file"},
    {"LinkCountPastTheFile", nullptr,
     [](std::string &b, const tvd::DigestLayout &l) { Put32(b, l.linkCount, 100000); },
     "the link table runs past the end of the file"},
    {"CodeTableNotPrefixFree", nullptr,
     [](std::string &b, const tvd::DigestLayout &l) {
         // Give 'e' the code and length of 'o'.
         for (int i = 0; i < 4; ++i) b[l.codeTable + 4 * 'e' + i] = b[l.codeTable + 4 * 'o' + i];
         // The length must be copied along with the code: only then are the two codes identical,
         // and each is a prefix of the other.
         b[l.codeLengths + 'e'] = b[l.codeLengths + 'o'];
     },
     "the code table is not prefix-free"},
    {"VersionTheViewerRefuses", nullptr,
     [](std::string &b, const tvd::DigestLayout &l) { Put16(b, l.versions, 2); },
     "version 2.0 is not one the viewer reads"},
};

void PrintTo(const Damage &c, std::ostream *os) { *os << c.name; }

class CheckFault : public testing::TestWithParam<Damage> {};

// The order is fixed: change the model, write it, then damage the bytes. The layout is filled in
// by WriteDigest and its offsets hold only for the bytes of that same call.
TEST_P(CheckFault, IsFoundAndNamed) {
    const Damage &c = GetParam();
    tvd::Digest d = Sound();
    // Calling an empty std::function throws std::bad_function_call, so both stages are tested
    // before use.
    if (c.model) c.model(d);
    tvd::DigestLayout layout;
    std::string bytes = tvd::WriteDigest(d, &layout);
    if (c.bytes) c.bytes(bytes, layout);
    scenario::TempDir dir;
    dir.Write("d.tvd", bytes);
    const scenario::Result r = Tvdc({"check", "d.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 1) << r.strOut;
    // A search rather than a comparison, because one damage may cause more faults: renaming the
    // identifier of entry 1 also leaves the link to "first" without a target.
    EXPECT_NE(r.strOut.find(c.fault), std::string::npos) << "expected: " << c.fault << "\nstdout:\n"
                                                         << r.strOut;
    // Every line of the output must start with the file name, whatever else was reported.
    std::istringstream lines(r.strOut);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.rfind("d.tvd: ", 0), 0u) << line;
}

INSTANTIATE_TEST_SUITE_P(Damages, CheckFault, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage> &i) { return i.param.name; });

TEST(Check, ASoundDigestPasses) {
    scenario::TempDir dir;
    // ASSERT, because without the file the runs below would test nothing.
    ASSERT_TRUE(tvd::WriteDigestFile(Sound(), dir.File("d.tvd")));
    scenario::Result r = Tvdc({"check", "d.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 0) << r.strOut;
    EXPECT_EQ(r.strOut, "d.tvd: sound (5 entries, 2 links, 2 keywords)\n");
    // With -q a sound digest prints nothing, and the exit status alone gives the result.
    r = Tvdc({"check", "-q", "d.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 0);
    EXPECT_EQ(r.strOut, "");
}

TEST(Check, DuplicateIdentifiersAreAWarningOnly) {
    tvd::Digest d = Sound();
    // Entry 3 was "second", so the rename does two things: it repeats the identifier of entry 1,
    // which is the warning, and it takes the target away from link 0, which is the fault behind
    // exit status 1.
    d.entries[3].id = "first";
    scenario::TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File("d.tvd")));
    const scenario::Result r = Tvdc({"check", "d.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 1) << r.strOut;   // the link to "second" now leads nowhere
    EXPECT_NE(r.strOut.find("warning: entry 3 (heading): identifier 'first' is also that of "
                            "entry 1; links lead to the first"),
              std::string::npos)
        << r.strOut;
}

TEST(Check, TheBundledGuideIsSound) {
    const scenario::Result r = Tvdc({"check", TARVO_GUIDE}, ".");
    EXPECT_EQ(r.iExit, 0) << r.strOut;
    EXPECT_NE(r.strOut.find(": sound ("), std::string::npos) << r.strOut;
    // Warnings are looked for separately, so the guide must be free of them and not just of
    // faults.
    EXPECT_EQ(r.strOut.find("warning"), std::string::npos) << r.strOut;
}

TEST(Check, AFileThatIsNoDigestIsOneFault) {
    scenario::TempDir dir;
    dir.Write("x.tvd", "just some text\nwithout a form feed\n");
    const scenario::Result r = Tvdc({"check", "x.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 1);
    // The whole output is compared, so a second fault reported after the missing header would fail
    // the test.
    EXPECT_EQ(r.strOut,
              "x.tvd: the header has no form-feed line (the file ends first)\n"
              "x.tvd: 1 fault\n");
}

// Endless input, a FIFO and a huge file without a header are decided at once.
TEST(Check, EndlessOrHugeInputIsRefusedAtOnce) {
    scenario::TempDir dir;
    // Nothing ever writes to this FIFO, so a plain open for reading would block, and /dev/zero
    // would never reach its end.
    ASSERT_EQ(mkfifo(dir.File("pipe.tvd").c_str(), 0600), 0);
    {
        // The unnamed stream creates the empty file and closes it at the end of the statement;
        // truncate needs an existing file. It then extends the file to 10 GiB, which reads as
        // zeros. The LL is needed because 10 << 30 does not fit in a 32-bit int.
        std::ofstream(dir.File("sparse.tvd"));
        ASSERT_EQ(truncate(dir.File("sparse.tvd").c_str(), 10LL << 30), 0);
    }
    struct Case {
        const char *name;
        const char *fault;
    } cases[] = {
        {"/dev/zero", "it is not a regular file"},
        {"pipe.tvd", "it is not a regular file"},
        {"sparse.tvd", "the header has no form-feed line within its first 64 KB"},
    };
    for (const Case &c : cases) {
        // RunProgram is called directly to pass a time limit of 30, so a check that hangs becomes
        // a failure instead of blocking the test run.
        const scenario::Result r =
            scenario::RunProgram(TVDC_BIN, {"check", c.name}, dir.Path(), {}, 30);
        // Stops the whole test, so the cases after one that timed out are not run.
        ASSERT_FALSE(r.fTimedOut) << c.name;
        EXPECT_EQ(r.iExit, 1) << c.name;
        EXPECT_EQ(r.strOut, std::string(c.name) + ": " + c.fault + "\n" + c.name + ": 1 fault\n");
    }
}

// What a source cannot hold is named, and the rest of the source is written all the same.
TEST(SourceOfDamagedDigest, NamesWhatIsLeftOutAndFailsButWritesTheRest) {
    tvd::Digest d = Sound();
    // A heading cannot carry a link, so this becomes link 1, and it is what the source has to
    // leave out.
    d.entries[3].links = {{0, 3, "first"}};
    scenario::TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File("d.tvd")));
    const scenario::Result r = Tvdc({"source", "d.tvd", "-o", "d.tvs"}, dir.Path());
    EXPECT_EQ(r.iExit, 1);
    EXPECT_NE(r.strErr.find("d.tvd: warning: link 1: it lies in entry 3, which is no "
                            "paragraph; it is left out"),
              std::string::npos)
        << r.strErr;
    // The file is read although the status was 1. The link of entry 4, at 12 with 5 characters,
    // must come out as brackets around "first" followed by its target, with the text around it
    // unchanged.
    const std::string src = ReadFile(dir.File("d.tvs"));
    EXPECT_NE(src.find("# Second {#second}"), std::string::npos) << src;
    EXPECT_NE(src.find("Back to the [first](#first): here."), std::string::npos) << src;
}

}   // namespace
