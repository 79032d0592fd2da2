// Round trips: a source built, written back as source and built again gives the same digest
// byte for byte; and the source of any digest the writer makes builds into that digest.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "tvdc_util.h"

namespace {

using tvdctest::Esc;
using tvdctest::ReadFile;
using tvdctest::Tvdc;

// Runs the command line tool on files in a temporary directory and compares the digests it
// produces byte for byte. Handwritten sources take the full path of build, source and build again
// in ExpectRoundTrip, while the bundled guide and the random digests start out as digests and need
// only source and build. RandomDigest derives the random ones from a seed, and
// tvd::WriteDigestFile puts them on disk without the tool's build step. Each step reads what the
// one before it wrote, so the exit code is asserted before the next step runs.
struct RoundTrip {
    const char *name;
    const char *source;
};

// The first string of a row becomes part of the test's name, so GoogleTest needs it unique and
// made of letters, digits or underscores. The second reaches std::string as a char pointer, so a
// zero byte would end the source early.
const RoundTrip kRoundTrips[] = {
    {"EveryFlag",
     "@title Flags {#title level=1 .found}\n"
     "# Plain {#plain}\n"
     "# Collapsed {#col .collapsed}\ntext\n## Child\n"
     "# Hidden {#hid .hidden}\nsecret\n"
     "# Forced text and triangle {.text .subheads}\n"
     "# Found {.found}\n"
     "# Every bit {flags=0xFFFFFFFF}\n"
     "# No bits though it has text {flags=0}\nbody\n## sub {flags=0x20}\n"
     "{#para level=7 .hidden .collapsed}\nhidden paragraph\n\n{flags=0x12345678}\n"},
    {"LinksEverywhere",
     "# A {#a}\n[start](#a) of a paragraph and its [end](#a)\n\n"
     "a link [over\nsource lines](#a) and one [over a\\\nline feed](#a)\\\n[](#a)"
     "[adjacent](#a)[links](#b) \\[not a link\\]\n\n"
     "# B {#b}\noverlapping links\n@link 0 11 a\n@link 5 12 b\n@link 5 0 a\n"},
    {"ColonsAndCodePage437",
     "@description Guide: the \xE2\x96\xB2 one\n"
     "@title Colons: a:b:c\n"
     "# Keys: \xC3\xA9\xC3\xBC\xC3\xB1 \xE2\x94\x80\xE2\x94\x82 \xC2\xBD\xC2\xB1\xC2\xB0 {#k:1}\n"
     "\xE2\x96\xBA \xE2\x97\x84 \xE2\x86\x92 \xE2\x96\x91\xE2\x96\x92\xE2\x96\x93 "
     "\\x07\\x1B\\t tab \\xFF nbsp, [a:b](#k:1)\n\n"
     "\\ \\ two blanks before and after\\ \\ \n"
     "@keywords\nclock: 12:00 -> k:1\n"},
    {"EmptyThings",
     "@title\n#\n{}\n\n\\ \n\n\\\n\n\\\n\\\nx\\\n\n"
     "## {#e}\n@entry {type=9}\n"
     "@keywords\n->\n-> e\n  \\ \n"},
    {"KeywordLevels",
     "# A {#a}\n# B\n## C {#c}\n"
     "@keywords\nzero -> a\n  one -> c\n    two\n      three -> @1\n        four -> a\n"
     "  one again\n"
     "                                                                                "
     "forty -> c\n"},
    {"OtherEntriesAndVersion",
     "@description d\n@header second\n@header \\x01 raw byte in a header\n@version 0.3\n"
     "before any heading\n\n"
     "@entry type zero {type=0}\n@entry seven {type=7 level=3 #seven flags=0x9}\n"
     "@entry {type=255 level=255}\n# H\n#### deep {#d}\n@entry mid-text {type=3 level=1}\n"},
    {"LongParagraphsWrapForReading",
     "# A {#a}\n"
     "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
     "incididunt ut labore et dolore magna aliqua. [Ut enim ad minim veniam, quis nostrud "
     "exercitation ullamco](#a) laboris nisi ut aliquip ex ea commodo consequat. "
     "Averyveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryverylongword "
     "and # @ % { at places where a wrapped line could start.\n"},
};

// Builds src into a.tvd, writes its source, builds that into b.tvd: the digests are equal
// and writing the source again gives the same source.
void ExpectRoundTrip(const std::string &src) {
    scenario::TempDir dir;
    dir.Write("a.tvs", src);
    scenario::Result r = Tvdc({"build", "a.tvs", "-o", "a.tvd"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    r = Tvdc({"source", "a.tvd", "-o", "b.tvs"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    r = Tvdc({"build", "b.tvs", "-o", "b.tvd"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr << "\n" << ReadFile(dir.File("b.tvs"));
    // Compared inside EXPECT_TRUE rather than with EXPECT_EQ, so a failure prints the readable
    // source instead of two binary digests.
    EXPECT_TRUE(ReadFile(dir.File("a.tvd")) == ReadFile(dir.File("b.tvd")))
        << "source written back:\n"
        << ReadFile(dir.File("b.tvs"));
    // Without -o the source comes on standard output, which must match the file written with -o.
    r = Tvdc({"source", "b.tvd"}, dir.Path());
    EXPECT_EQ(r.strOut, ReadFile(dir.File("b.tvs")));
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoundTrip; without it a failure would show the struct as raw bytes.
void PrintTo(const RoundTrip &c, std::ostream *os) { *os << c.name; }

class SourceRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(SourceRoundTrip, RebuildsTheSameDigest) { ExpectRoundTrip(GetParam().source); }

INSTANTIATE_TEST_SUITE_P(Sources, SourceRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const testing::TestParamInfo<RoundTrip> &i) { return i.param.name; });

TEST(SourceRoundTripGuide, TheBundledGuideRebuildsFromItsOwnSource) {
    scenario::TempDir dir;
    scenario::Result r = Tvdc({"source", TARVO_GUIDE, "-o", "g.tvs"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    r = Tvdc({"build", "g.tvs", "-o", "g.tvd"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_TRUE(ReadFile(TARVO_GUIDE) == ReadFile(dir.File("g.tvd")));
}

// Random digests as the writer makes them, with any flags, levels, types, identifiers and
// texts the viewer can read.
class RandomDigest {
public:
    // A seed repeats its digest with the same standard library only: the output of std::mt19937 is
    // fixed by the standard, but the way uniform_int_distribution maps it to a range is not.
    explicit RandomDigest(unsigned seed) : rng_(seed) {}

    // Draws header, entries, links and keywords in that order from one generator, so adding or
    // moving a draw changes all that follows it for every seed.
    tvd::Digest Make() {
        tvd::Digest d;
        const int headerLines = Pick(1, 3);
        for (int i = 0; i < headerLines; ++i) {
            std::string line = Text(98, false);
            if (!line.empty() && line[0] == '\f') line[0] = 'f';
            // Text(98, false) can still hold a line feed, since the control characters Char picks
            // from 2 to 0x1F include 0x0A; here it would split the header line.
            for (char &c : line)
                if (c == '\n') c = ' ';
            // Char never gives byte 1, so it is added here to one line in four; the limit of 98
            // above keeps the line within 99 characters.
            if (Pick(0, 3) == 0) line += '\x01';
            d.header.push_back(line);
        }
        if (Pick(0, 1)) d.versionMajor = 0, d.versionMinor = 3;
        const int entries = Pick(0, 60);
        std::vector<int> headings;
        std::vector<std::string> headingIds;
        for (int i = 0; i < entries; ++i) {
            tvd::Entry e;
            const int kind = Pick(0, 99);
            // Of 100 draws about 30 give headings (5), 55 paragraphs (3), 5 titles (1) and 10 one
            // of kOtherTypes.
            e.type = kind < 30 ? 5 : kind < 85 ? 3 : kind < 90 ? 1 : kOtherTypes[Pick(0, 6)];
            e.level = static_cast<uint8_t>(Pick(0, 9) < 6 ? Pick(0, 3) : Pick(0, 255));
            const int flagKind = Pick(0, 9);
            // Half the entries use just the low five bits, three in ten use all 32, and the rest
            // have no flags.
            e.flags = flagKind < 5   ? static_cast<uint32_t>(Pick(0, 0x1F))
                      : flagKind < 8 ? static_cast<uint32_t>(rng_())
                                     : 0;
            // Pick(0, 9) is zero once in ten, so about a tenth of the paragraphs may reach 3000
            // characters and the others 300.
            const size_t max = e.type == 3                  ? (Pick(0, 9) ? 300 : 3000)
                               : e.type == 5 || e.type == 1 ? 254
                                                            : 200;
            e.text = Text(max, true);
            const int idChance = e.type == 5 ? 60 : 10;
            if (Pick(0, 99) < idChance) e.id = FreshId();
            if (e.type == 5) {
                // One entry is appended per pass, so i is also the heading's index in d.entries,
                // the form in which keywords name their target.
                headings.push_back(i);
                if (!e.id.empty()) headingIds.push_back(e.id);
            }
            d.entries.push_back(e);
        }
        // Links need a second pass because a paragraph may point to a heading that comes after it.
        // Only headings with an identifier can be targets, and about half the paragraphs are left
        // without links.
        for (tvd::Entry &e : d.entries) {
            if (e.type != 3 || headingIds.empty() || Pick(0, 1)) continue;
            const int n = Pick(1, 5);
            for (int k = 0; k < n; ++k) {
                tvd::Link l;
                // The offset may equal the text size, which leaves an empty link at the end. The
                // length is bounded by what remains: with 10 characters and offset 7 it is 0 to 3.
                // Links may overlap.
                l.offset = Pick(0, static_cast<int>(e.text.size()));
                l.length = Pick(0, static_cast<int>(e.text.size()) - l.offset);
                l.target = headingIds[Pick(0, static_cast<int>(headingIds.size()) - 1)];
                e.links.push_back(l);
            }
            // The source reader is expected to give links in order of offset, so they are sorted
            // before writing; the stable sort keeps links with equal offsets in the order drawn.
            std::stable_sort(
                e.links.begin(), e.links.end(),
                [](const tvd::Link &a, const tvd::Link &b) { return a.offset < b.offset; });
        }
        // Without headings there is nothing to index below, and Pick would get an upper bound of
        // -1, under its lower one.
        const int keywords = headings.empty() ? 0 : Pick(0, 20);
        for (int k = 0; k < keywords; ++k) {
            tvd::Keyword kw;
            kw.level = static_cast<uint16_t>(Pick(0, 9) < 6 ? Pick(0, 3) : Pick(0, 300));
            kw.text = Text(99, false);
            // One keyword in four has no target, stored as -1. The others hold an entry index, at
            // most 59, which fits in int16_t.
            kw.target = Pick(0, 3) == 0
                            ? -1
                            : static_cast<int16_t>(
                                  headings[Pick(0, static_cast<int>(headings.size()) - 1)]);
            d.keywords.push_back(kw);
        }
        return d;
    }

private:
    // Pick(0, 6) in Make indexes this array, so its bound has to change with the number of types.
    static constexpr uint8_t kOtherTypes[7] = {0, 2, 4, 6, 7, 100, 255};

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // The limits are cumulative: k from 70 to 72 gives a tab, 73 or 74 a control character, 75 to
    // 79 one of the 14 marks, many with a meaning in the source format. Zero bytes never occur.
    char Char(bool lineFeeds) {
        const int k = Pick(0, 99);
        if (k < 45) return static_cast<char>(Pick(0, 1) ? Pick('a', 'z') : Pick('A', 'Z'));
        if (k < 60) return ' ';
        if (k < 65) return ':';
        if (k < 70) return lineFeeds ? '\n' : ' ';
        if (k < 73) return '\t';
        if (k < 75) return static_cast<char>(Pick(2, 0x1F));
        if (k < 80) return "[]()#@%{}\\->.="[Pick(0, 13)];
        return static_cast<char>(Pick(0x7F, 0xFF));
    }

    // Seven texts in ten stay within 80 characters whatever the limit, which keeps most digests
    // small; the rest may use all of max. The result can be empty.
    std::string Text(size_t max, bool lineFeeds) {
        const size_t len = Pick(0, 9) < 7 ? Pick(0, static_cast<int>(std::min<size_t>(max, 80)))
                                          : Pick(0, static_cast<int>(max));
        std::string s;
        for (size_t i = 0; i < len; ++i) s += Char(lineFeeds);
        return s;
    }

    // Draws again when used_ already holds the identifier, so none repeats within one generator.
    // The length is at least 1, which lets Make take an empty id to mean none.
    std::string FreshId() {
        while (true) {
            std::string id;
            const int len = Pick(1, 20);
            for (int i = 0; i < len; ++i)
                id += Pick(0, 3) ? Char(false) : static_cast<char>(Pick('a', 'z'));
            if (used_.insert(id).second) return id;
        }
    }

    std::mt19937 rng_;
    std::set<std::string> used_;
};

class WriterRoundTrip : public testing::TestWithParam<unsigned> {};

TEST_P(WriterRoundTrip, SourceOfAWrittenDigestBuildsIntoTheSameBytes) {
    const tvd::Digest digest = RandomDigest(GetParam()).Make();
    scenario::TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(digest, dir.File("r.tvd")));
    scenario::Result r = Tvdc({"source", "r.tvd", "-o", "r.tvs"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    r = Tvdc({"build", "r.tvs", "-o", "again.tvd"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr.substr(0, 3000);
    EXPECT_TRUE(ReadFile(dir.File("r.tvd")) == ReadFile(dir.File("again.tvd")))
        << tvdctest::Describe(digest) << "\nsource:\n"
        << ReadFile(dir.File("r.tvs"));
}

// Range leaves out its end, so the seeds are 1 to 12. With no name function the tests are numbered
// from 0: the one ending in /4 runs seed 5.
INSTANTIATE_TEST_SUITE_P(Seeds, WriterRoundTrip, testing::Range(1u, 13u));

}   // namespace
