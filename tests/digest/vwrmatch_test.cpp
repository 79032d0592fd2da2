// The search matcher and the search over a digest's paragraphs.
#include "vwrmatch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "search_table.h"
#include "loaded_digest.h"
#include "digest_files.h"
#include "VWRBTOC.h"
#include "vwrtarea.h"
#include "workpool.h"

using tvd::Heading;
using tvd::Paragraph;
using tvd::Title;

namespace {

// The case option as the Search dialog keeps it: case-sensitive exactly when it begins with Y.
int16_t CaseSensitive(const char *pszOption) { return pszOption[0] == 'Y' ? 1 : 0; }

class SearchTest : public ::testing::Test {};

// One search of a single text. caseOption goes through CaseSensitive before the matcher sees it,
// so the rows also cover how the option is read.
struct MatchCase {
    const char *pattern;
    const char *text;
    const char *caseOption;
    // A byte offset into text, so "RAM" in "ram Ram RAM" with case Y gives 8, because the words at
    // 0 and 4 differ in case.
    int expected;   // position of the first hit, -1 none
};

const MatchCase
    matchCases
        [] =
            {
                {"RAM", "ram", "N", 0},
                {"RAM", "a Ram", "N", 2},
                {"RAM", "RAM", "N", 0},
                {"ram", "RAM", "N", 0},
                {"RAM", "ram", "Y", -1},
                {"RAM", "Ram", "Y", -1},
                {"RAM", "ram Ram RAM", "Y", 8},
                {"RAM", "ram", "y", 0},   // only an upper-case Y makes the search case-sensitive
                {"d?sk", "disk", "N", 0},
                {"d?sk", "a desk", "N", 2},
                {"d?sk", "dsk", "N", -1},
                {"disk?", "the disk", "N", -1},   // '?' never matches beyond the end of the text
                {"disk?", "the disks", "N", 4},
                {"??", "a", "N", -1},
                {"?", "", "N", -1},
                {"a?c", "abd abc", "N", 4},
                {"?B", "ab", "N", 0},   // the case rule applies around the wildcard too
                {"?B", "ab", "Y", -1},
                {"\x82", "\x90", "N", -1},   // only a to z change case
                {"[A]", "[a]", "N", 0},
};

TEST_F(SearchTest, MatcherFollowsTheWildcardAndCaseRules) {
    for (const MatchCase &c : matchCases) {
        // The matcher takes a writable text and returns a pointer into it, so the literal is
        // copied and the hit is turned back into an offset from the same buffer.
        std::string text = c.text;
        char *pszHit = MatchSearchString(text.data(), c.pattern, CaseSensitive(c.caseOption));
        int pos = pszHit ? (int)(pszHit - text.data()) : -1;
        EXPECT_EQ(pos, c.expected) << c.pattern << " in " << c.text << " case " << c.caseOption;
    }
}

TEST_F(SearchTest, MatcherFoldsOnlyAToZAndLeavesTheTextAlone) {
    // Only a to z fold: the characters next to them, and bytes above 127, compare as they are.
    const std::string original = "mixed Case \x82 `az{ @AZ[ \xE1";
    // "zzz" occurs nowhere in the text, so the scan runs to the end in both modes. A matcher that
    // folded the text in place would show up in the comparison that follows.
    for (const char *pszCase : {"N", "Y"}) {
        std::string text = original;
        EXPECT_EQ(MatchSearchString(text.data(), "zzz", CaseSensitive(pszCase)), nullptr);
        EXPECT_EQ(text, original) << pszCase;
    }
    std::string text = original;
    // The neighbours of the letter ranges lie 32 apart too: '`' minus 32 is '@', and '{' minus 32
    // is '['. A fold one character too wide would find "@az[" at 13 instead of 18.
    EXPECT_EQ(MatchSearchString(text.data(), "@az[", 0), text.data() + 18);
    EXPECT_EQ(MatchSearchString(text.data(), "`AZ{", 0), text.data() + 13);
    // This would hit at 13 if '{' folded to '[', so null shows that the upper end of the range
    // stops at 'z'.
    EXPECT_EQ(MatchSearchString(text.data(), "`az[", 0), nullptr);
    EXPECT_EQ(MatchSearchString(text.data(), "\xE1", 0), text.data() + 23);
    EXPECT_EQ(text, original);
}

// The matcher against the definition, one start after the other: long texts with the pattern's
// pieces strewn about, so that hits and near misses fall at every place of the scan.
const char *NaiveFind(const std::string &text, const std::string &pattern, bool fCase) {
    // Applied to pattern and text alike, so either side may be in lower case: 'q' becomes 'Q' by
    // subtracting 32. With fCase set, characters pass through unchanged.
    auto fold = [&](char c) { return (!fCase && c >= 'a' && c <= 'z') ? (char)(c - 32) : c; };
    for (size_t s = 0; s < text.size(); s++) {
        size_t i = 0;
        // The bound on s + i comes before the comparison, so a '?' that would fall beyond the last
        // character ends the attempt instead of matching.
        while (i < pattern.size() && s + i < text.size() &&
               (pattern[i] == '?' || fold(pattern[i]) == fold(text[s + i])))
            i++;
        if (i == pattern.size()) return text.data() + s;
    }
    // Reached with an empty pattern only when the text is empty too; for a longer text the loop
    // already returns its start at s = 0.
    return pattern.empty() ? text.data() : nullptr;
}

TEST_F(SearchTest, MatcherAgreesWithTheStartByStartDefinition) {
    std::mt19937 rng(17);
    const char *patterns[] = {"quetzal",
                              "qu?tz?l",
                              "Q",
                              "?",
                              "??",
                              "a?",
                              "?z",
                              "zZ",
                              "ab?ab",
                              "?quetzal?",
                              "x?????????????????y",
                              "QUETZALQUETZALQUETZAL"};
    const char alphabet[] = "qQuUeEtTzZaAlLxy? \x82";
    for (int round = 0; round < 300; round++) {
        std::string text;
        size_t n = rng() % 200;
        while (text.size() < n) {
            if (rng() % 6 == 0)
                text += patterns[rng() % 12];
            else
                text += alphabet[rng() % (sizeof alphabet - 1)];
        }
        text.resize(n);
        for (const char *pattern : patterns) {
            for (int16_t fCase : {0, 1}) {
                std::string copy = text;
                char *pszHit = MatchSearchString(copy.data(), pattern, fCase);
                const char *pszExpect = NaiveFind(text, pattern, fCase);
                ASSERT_EQ(pszHit ? pszHit - copy.data() : -1,
                          pszExpect ? pszExpect - text.data() : -1)
                    << pattern << " in '" << text << "' case " << fCase;
            }
        }
    }
}

// Only a start at 2 leaves room for all 150 characters, and the match then ends exactly at the end
// of the text. The '?' at 70 puts a wildcard deep inside the long pattern.
TEST_F(SearchTest, MatcherTakesAPatternLongerThanTheSearchString) {
    std::string pattern(150, 'q');
    pattern[70] = '?';
    std::string text = "xx" + std::string(150, 'Q');
    EXPECT_EQ(MatchSearchString(text.data(), pattern.c_str(), 0), text.data() + 2);
}

TEST_F(SearchTest, MarksAndRevealsTheHeadingsWithHitsOnly) {
    LoadedDigest digest(SearchTable());
    ASSERT_TRUE(digest.ok());
    digest.entry(0).ulFlags |= HDFLAG_FOUND;   // marks of an earlier search
    int32_t liFirst = -2;
    EXPECT_EQ(SearchDigest(digest.file(), digest.digest(), "disk", 0, &liFirst), 3);
    EXPECT_EQ(liFirst, 6);
    struct {
        int i;
        uint32_t flags;
    } expected[] = {
        {0, 0},
        {2, HDFLAG_SUBHEADS},                      // its own title holds the string: not marked
        {3, HDFLAG_COLLAPSED | HDFLAG_SUBHEADS},   // a sibling of the way down is left alone
        {5, HDFLAG_SUBHEADS},
        {6, HDFLAG_FOUND},
        {8, HDFLAG_TEXT | HDFLAG_FOUND},
    };
    for (const auto &e : expected) EXPECT_EQ(digest.flags(e.i), e.flags) << e.i;

    // A search without hits clears every mark; an empty string searches nothing.
    EXPECT_EQ(SearchDigest(digest.file(), digest.digest(), "tape", 0, &liFirst), 0);
    EXPECT_EQ(liFirst, -1);
    for (int i : {6, 8}) EXPECT_EQ(digest.flags(i) & HDFLAG_FOUND, 0u) << i;
    digest.entry(8).ulFlags |= HDFLAG_FOUND;
    EXPECT_EQ(SearchDigest(digest.file(), digest.digest(), "", 0, nullptr), 0);
    EXPECT_EQ(digest.flags(8) & HDFLAG_FOUND, (uint32_t)HDFLAG_FOUND);
}

// One digest per case: what the search counts, which headings it marks and which one the
// contents cursor is sent to.
struct DigestCase {
    const char *label;
    // Indexes in marked and first count all entries, paragraphs included: with one paragraph under
    // each heading, the headings are 0, 2 and 4.
    std::vector<tvd::Entry> entries;
    const char *pattern;
    const char *caseOption;
    // Counts paragraphs, not occurrences or headings: "disk disk" followed by "disk" gives 2 hits
    // under a single marked heading.
    int32_t hits;
    std::vector<int> marked;   // entry indexes with HDFLAG_FOUND afterwards
    // Is -1 when no heading is marked, which can go with a nonzero hits, as in
    // before_first_heading.
    int32_t first;
};

std::vector<DigestCase> DigestCases() {
    const std::string sLong = std::string(9996, 'x') + "disk";   // 10000 characters
    return {
        {"across_two_paragraphs",
         {Heading(0, "A", "a"), Paragraph("the fixed di"), Paragraph("sk drive")},
         "disk",
         "N",
         0,
         {},
         -1},
        {"own_title_only",
         {Heading(0, "disk drives", "a"), Paragraph("nothing to see"), Heading(0, "B", "b")},
         "disk",
         "N",
         0,
         {},
         -1},
        {"wildcard_at_paragraph_end",
         {Heading(0, "A", "a"), Paragraph("a disk"), Heading(0, "B", "b"), Paragraph("two disks")},
         "disk?",
         "N",
         1,
         {2},
         2},
        {"wildcard_one_character",
         {Heading(0, "A", "a"), Paragraph("dsk"), Heading(0, "B", "b"), Paragraph("desk"),
          Heading(0, "C", "c"), Paragraph("disk")},
         "d?sk",
         "N",
         2,
         {2, 4},
         2},
        {"case_blind",
         {Heading(0, "A", "a"), Paragraph("ram"), Heading(0, "B", "b"), Paragraph("Ram"),
          Heading(0, "C", "c"), Paragraph("RAM")},
         "RAM",
         "N",
         3,
         {0, 2, 4},
         0},
        {"case_sensitive",
         {Heading(0, "A", "a"), Paragraph("ram"), Heading(0, "B", "b"), Paragraph("Ram"),
          Heading(0, "C", "c"), Paragraph("RAM")},
         "RAM",
         "Y",
         1,
         {4},
         4},
        // Each paragraph with a hit counts once; the heading is marked once.
        {"hits_per_paragraph",
         {Heading(0, "A", "a"), Paragraph("disk disk"), Paragraph("disk"), Heading(0, "B", "b")},
         "disk",
         "N",
         2,
         {0},
         0},
        // A hit before the first heading counts but marks nothing.
        {"before_first_heading",
         {Title("T"), Paragraph("a disk"), Heading(0, "A", "a"), Paragraph("none")},
         "disk",
         "N",
         1,
         {},
         -1},
        // The longest paragraph the search buffer holds, the hit in its last characters.
        {"longest_paragraph",
         {Heading(0, "A", "a"), Paragraph("short"), Heading(0, "B", "b"), Paragraph(sLong)},
         "disk",
         "N",
         1,
         {2},
         2},
        {"leading_blanks_count",
         {Heading(0, "A", "a"), Paragraph("a disk"), Heading(0, "B", "b"), Paragraph("a  disk")},
         "  disk",
         "N",
         1,
         {2},
         2},
    };
}

TEST_F(SearchTest, SearchDigestCases) {
    for (const DigestCase &c : DigestCases()) {
        LoadedDigest digest(c.entries);
        ASSERT_TRUE(digest.ok()) << c.label;
        int32_t liFirst = -2;
        EXPECT_EQ(SearchDigest(digest.file(), digest.digest(), c.pattern,
                               CaseSensitive(c.caseOption), &liFirst),
                  c.hits)
            << c.label;
        EXPECT_EQ(liFirst, c.first) << c.label;
        // Walks over paragraphs and titles too, so a mark set on the paragraph with the hit
        // instead of on its heading is noticed.
        for (int i = 0; i < digest.digest()->uscEntries; i++) {
            bool fMarked = std::find(c.marked.begin(), c.marked.end(), i) != c.marked.end();
            EXPECT_EQ(digest.flags(i) & HDFLAG_FOUND, fMarked ? (uint32_t)HDFLAG_FOUND : 0u)
                << c.label << " entry " << i;
        }
    }
}

// "ram" marks headings 0 and 4, "disk" marks 2 and 4. Heading 0 must lose its mark, while 4 has to
// be marked again after the clearing, and the first heading moves from 0 to 2.
TEST_F(SearchTest, SecondSearchReplacesTheMarksOfTheFirst) {
    LoadedDigest digest({Heading(0, "A", "a"), Paragraph("ram"), Heading(0, "B", "b"),
                         Paragraph("disk"), Heading(0, "C", "c"), Paragraph("ram disk")});
    ASSERT_TRUE(digest.ok());
    ASSERT_EQ(SearchDigest(digest.file(), digest.digest(), "ram", 0, nullptr), 2);
    int32_t liFirst = -2;
    EXPECT_EQ(SearchDigest(digest.file(), digest.digest(), "disk", 0, &liFirst), 2);
    EXPECT_EQ(liFirst, 2);
    EXPECT_EQ(digest.flags(0) & HDFLAG_FOUND, 0u);
    EXPECT_EQ(digest.flags(2) & HDFLAG_FOUND, (uint32_t)HDFLAG_FOUND);
    EXPECT_EQ(digest.flags(4) & HDFLAG_FOUND, (uint32_t)HDFLAG_FOUND);
}

TEST_F(SearchTest, ClearFoundFlagsClearsTheMarksOnly) {
    LoadedDigest digest(SearchTable());
    ASSERT_TRUE(digest.ok());
    ASSERT_EQ(SearchDigest(digest.file(), digest.digest(), "DISK", 1, nullptr), 1);
    ASSERT_EQ(digest.flags(6) & HDFLAG_FOUND, (uint32_t)HDFLAG_FOUND);
    ClearFoundFlags(digest.digest());
    for (int i = 0; i < digest.digest()->uscEntries; i++)
        EXPECT_EQ(digest.flags(i) & HDFLAG_FOUND, 0u) << i;
    EXPECT_EQ(digest.flags(6), 0u) << "the heading stays revealed";
    // A null digest must be accepted; the test passes here simply by returning.
    ClearFoundFlags(nullptr);
}

}   // namespace

namespace {

// The search of one paragraph after the other, as a reference: every paragraph read with
// ReadText, tested with the definition, its heading marked and revealed on a hit.
int32_t SerialSearch(FILE *pf, hdinf *p, const std::string &pattern, bool fCase,
                     int32_t *pliFirst) {
    std::vector<char> buf(SEARCH_BUFFER_SIZE);
    int32_t lcHits = 0, liCurrent = -1;
    *pliFirst = -1;
    for (int32_t li = 0; li < p->uscEntries; li++) {
        hdinfi &e = p->phdinfi[li];
        e.ulFlags &= ~(uint32_t)HDFLAG_FOUND;
        if (e.bType == HDTYPE_HEADING) liCurrent = li;
        if (e.bType != HDTYPE_PARAGRAPH) continue;
        ReadText(pf, buf.data(), SEARCH_BUFFER_SIZE, p, li, 0, 0);
        if (!NaiveFind(buf.data(), pattern, fCase)) continue;
        lcHits++;
        if (liCurrent < 0) continue;
        if (*pliFirst < 0) *pliFirst = liCurrent;
        p->phdinfi[liCurrent].ulFlags |= HDFLAG_FOUND;
        RevealHeading(p, liCurrent);
    }
    return lcHits;
}

// A digest of some 1800 paragraphs under headings of levels 0 to 4, half of them collapsed,
// with the words searched for in paragraphs all through it.
tvd::Digest ManyRanges() {
    std::mt19937 rng(2024);
    const char *words[] = {"the ",     "disk ",     "drive: ", "memory ", "quetzel ", "Quetzal ",
                           "quetzal ", "QUETZAL, ", "tzal ",   "\n",      "colour ",  "\x82t\xE9 "};
    tvd::Digest d;
    d.entries.push_back(tvd::Paragraph("quetzal before any heading"));
    d.entries.push_back(tvd::Title("many ranges"));
    int level = 0;
    for (int h = 0; h < 600; h++) {
        level = std::clamp(level + (int)(rng() % 3) - 1, 0, 4);
        uint32_t flags =
            HDFLAG_TEXT | HDFLAG_SUBHEADS | (rng() % 2 ? (uint32_t)HDFLAG_COLLAPSED : 0u);
        d.entries.push_back(
            tvd::Heading(level, "H" + std::to_string(h), "h" + std::to_string(h), flags));
        for (int k = (int)(rng() % 6); k > 0; k--) {
            std::string s;
            size_t n = rng() % 8 == 0 ? 3000 + rng() % 6900 : rng() % 700;
            bool fHit = rng() % 10 == 0;
            while (s.size() < n) s += fHit ? words[rng() % 12] : words[(rng() % 2) ? 0 : 10];
            s.resize(n);
            d.entries.push_back(tvd::Paragraph(s));
        }
    }
    return d;
}

TEST_F(SearchTest, ParallelSearchGivesTheSerialResult) {
    SetDigestErrorHandler(nullptr);
    const tvd::Digest d = ManyRanges();
    tvd::DigestLayout lay;
    const std::string bytes = tvd::WriteDigest(d, &lay);
    ASSERT_GT(bytes.size(), 12u * 64 * 1024) << "more runs of paragraphs than workers";
    digesttest::Loaded l(bytes);
    ASSERT_NE(l.p, nullptr);
    const uint16_t cEntries = l.p->uscEntries;
    std::vector<uint32_t> start(cEntries);
    for (uint16_t i = 0; i < cEntries; i++) start[i] = l.p->phdinfi[i].ulFlags;
    struct Case {
        const char *pattern;
        bool fCase;
    } cases[] = {{"quetzal", false}, {"quetzal", true}, {"Q??tz?l", false}, {"QUETZAL,", true},
                 {"zebra", false},   {"e", true},       {"dr?ve:", false}};
    int cCompared = 0;
    for (const Case &c : cases) {
        for (uint16_t i = 0; i < cEntries; i++) l.p->phdinfi[i].ulFlags = start[i];
        int32_t liExpect;
        int32_t lcExpect = SerialSearch(l.pf, l.p, c.pattern, c.fCase, &liExpect);
        std::vector<uint32_t> expect(cEntries);
        for (uint16_t i = 0; i < cEntries; i++) expect[i] = l.p->phdinfi[i].ulFlags;
        for (int16_t cWorkers : {1, 2, 3, 5, 8}) {
            SCOPED_TRACE(std::string(c.pattern) + (c.fCase ? " with case, " : " without case, ") +
                         std::to_string(cWorkers) + " workers");
            for (uint16_t i = 0; i < cEntries; i++)
                l.p->phdinfi[i].ulFlags = start[i] | HDFLAG_FOUND;
            int32_t liFirst = -2;
            EXPECT_EQ(SearchDigestWith(l.pf, l.p, c.pattern, c.fCase, &liFirst, cWorkers),
                      lcExpect);
            EXPECT_EQ(liFirst, liExpect);
            for (uint16_t i = 0; i < cEntries; i++)
                ASSERT_EQ((uint32_t)l.p->phdinfi[i].ulFlags, expect[i]) << "entry " << i;
            cCompared++;
        }
        if (std::string(c.pattern) == "quetzal" && !c.fCase) {
            // Hits in many places, some headings left collapsed.
            EXPECT_GT(lcExpect, 100);
            int cCollapsed = 0;
            for (uint32_t f : expect) cCollapsed += (f & HDFLAG_COLLAPSED) != 0;
            EXPECT_GT(cCollapsed, 10);
        }
    }
    EXPECT_EQ(cCompared, 35);
}

// The pool's workers serve one search after another: every search, with any number of
// workers and either case option, gives the serial result, and the threads are made once.
TEST_F(SearchTest, ThePoolServesSearchAfterSearchWithTheSerialResult) {
    SetDigestErrorHandler(nullptr);
    digesttest::Loaded l(tvd::WriteDigest(ManyRanges()));
    ASSERT_NE(l.p, nullptr);
    const uint16_t cEntries = l.p->uscEntries;
    struct Expect {
        int32_t lcHits, liFirst;
        std::vector<uint32_t> flags;
    } expect[2];
    for (int16_t fCase : {0, 1}) {
        Expect &e = expect[fCase];
        e.lcHits = SerialSearch(l.pf, l.p, "quetzal", fCase, &e.liFirst);
        for (uint16_t i = 0; i < cEntries; i++)
            e.flags.push_back((uint32_t)l.p->phdinfi[i].ulFlags);
    }
    int cThreads = -1;
    for (int iSearch = 0; iSearch < 300; iSearch++) {
        int16_t fCase = (int16_t)(iSearch % 2);
        int16_t cWorkers = (int16_t)(1 + iSearch % SEARCH_MAX_WORKERS);
        int32_t liFirst = -2;
        ASSERT_EQ(SearchDigestWith(l.pf, l.p, "quetzal", fCase, &liFirst, cWorkers),
                  expect[fCase].lcHits)
            << "search " << iSearch;
        ASSERT_EQ(liFirst, expect[fCase].liFirst);
        for (uint16_t i = 0; i < cEntries; i++)
            ASSERT_EQ((uint32_t)l.p->phdinfi[i].ulFlags, expect[fCase].flags[i])
                << "search " << iSearch << ", entry " << i;
        if (cWorkers > 1 && cThreads < 0) cThreads = WorkPoolThreads();
        if (cThreads >= 0) {
            ASSERT_EQ(WorkPoolThreads(), cThreads);
        }
    }
    EXPECT_EQ(cThreads, SearchWorkerCount() - 1);
}

// A digest from another writer may code a NUL: the text then ends there, for the whole-digest
// search as for the serial one. Here every 'x' of the texts decodes as NUL.
TEST_F(SearchTest, ATextEndsAtItsFirstNul) {
    SetDigestErrorHandler(nullptr);
    tvd::Digest d;
    d.entries = {
        Heading(0, "A", "a"),      Paragraph("a disk, then x"), Heading(0, "B", "b"),
        Paragraph("x and a disk"), Heading(0, "C", "c"),        Paragraph("dixsk disk"),
        Heading(0, "D", "d"),      Paragraph("disxk"),          Paragraph("the disk and x disk")};
    tvd::DigestLayout lay;
    std::string bytes = tvd::WriteDigest(d, &lay);
    uint32_t aulCode[256];
    uint8_t abLength[256];
    memcpy(aulCode, &bytes[lay.codeTable], sizeof aulCode);
    memcpy(abLength, &bytes[lay.codeLengths], sizeof abLength);
    ASSERT_EQ(abLength[0], 0);
    aulCode[0] = aulCode[(uint8_t)'x'];
    abLength[0] = abLength[(uint8_t)'x'];
    aulCode[(uint8_t)'x'] = 0;
    abLength[(uint8_t)'x'] = 0;
    memcpy(&bytes[lay.codeTable], aulCode, sizeof aulCode);
    memcpy(&bytes[lay.codeLengths], abLength, sizeof abLength);
    digesttest::Loaded l(bytes);
    ASSERT_NE(l.p, nullptr);
    int32_t liExpect;
    ASSERT_EQ(SerialSearch(l.pf, l.p, "disk", false, &liExpect), 2) << "the first and the last";
    std::vector<uint32_t> expect;
    for (uint16_t i = 0; i < l.p->uscEntries; i++)
        expect.push_back(uint32_t{l.p->phdinfi[i].ulFlags});
    for (int16_t cWorkers : {1, 3}) {
        int32_t liFirst = -2;
        EXPECT_EQ(SearchDigestWith(l.pf, l.p, "disk", 0, &liFirst, cWorkers), 2);
        EXPECT_EQ(liFirst, liExpect);
        for (uint16_t i = 0; i < l.p->uscEntries; i++)
            EXPECT_EQ((uint32_t)l.p->phdinfi[i].ulFlags, expect[i]) << "entry " << i;
    }
}

// Paragraphs of ordinary words under 600 headings, the rare word in about one in fifty; with a
// pool of texts, each paragraph is one of cPool texts (0: every one its own).
tvd::Digest WordsDigest(size_t cPool) {
    std::mt19937 rng(77);
    const char *words[] = {"the ",    "disk ", "drive ",   "memory ",
                           "colour ", "of ",   "printer ", "and "};
    std::vector<std::string> pool;
    auto make = [&] {
        std::string s;
        size_t n = 40 + rng() % 400;
        bool fHit = rng() % 50 == 0;
        while (s.size() < n) s += words[rng() % 8];
        if (fHit) s.insert(rng() % s.size(), "quetzal ");
        return s;
    };
    for (size_t i = 0; i < cPool; i++) pool.push_back(make());
    tvd::Digest d;
    d.entries.push_back(tvd::Title("words"));
    for (int h = 0; h < 600; h++) {
        d.entries.push_back(tvd::Heading(h % 3, "H" + std::to_string(h), "h" + std::to_string(h),
                                         HDFLAG_TEXT | HDFLAG_COLLAPSED));
        for (int k = 0; k < 12; k++)
            d.entries.push_back(tvd::Paragraph(cPool ? pool[rng() % cPool] : make()));
    }
    return d;
}

// The bytes of a written digest (no keywords) with its text records laid out again in a
// shuffled order; with fShare, the paragraphs of the same text share one record. The format
// places each record by its own offset, so this is the same digest.
std::string Rearranged(const tvd::Digest &d, bool fShare) {
    tvd::DigestLayout lay;
    std::string bytes = tvd::WriteDigest(d, &lay);
    EXPECT_TRUE(d.keywords.empty());
    const size_t cEntries = d.entries.size();
    auto recordSize = [&](int32_t loff) {
        const uint8_t *pb = reinterpret_cast<const uint8_t *>(&bytes[lay.textArea + (size_t)loff]);
        return (size_t)(4 + (pb[0] | pb[1] << 8));
    };
    // Each entry's record, the first entry of its text where records are shared.
    std::vector<int32_t> loffOf(lay.entryText);
    if (fShare) {
        std::map<std::string, int32_t> first;
        for (size_t i = 0; i < cEntries; i++) {
            if (d.entries[i].type != HDTYPE_PARAGRAPH || loffOf[i] < 0) continue;
            auto [it, fNew] = first.emplace(d.entries[i].text, loffOf[i]);
            loffOf[i] = it->second;
        }
    }
    std::vector<int32_t> records;
    for (int32_t loff : loffOf)
        if (loff >= 0) records.push_back(loff);
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    std::shuffle(records.begin(), records.end(), std::mt19937(5));
    std::string area;
    std::map<int32_t, int32_t> moved;
    for (int32_t loff : records) {
        moved[loff] = (int32_t)area.size();
        area += bytes.substr(lay.textArea + (size_t)loff, recordSize(loff));
    }
    for (size_t i = 0; i < cEntries; i++) {
        if (loffOf[i] < 0) continue;
        int32_t loff = moved[loffOf[i]];
        memcpy(&bytes[lay.entryTable + i * sizeof(hdinfi) + offsetof(hdinfi, loffText)], &loff,
               sizeof loff);
    }
    bytes.resize(lay.textArea);
    return bytes + area;
}

// Records stored in any order, or shared between entries, are each read at most twice over,
// and give the hits of the digest stored in entry order.
TEST_F(SearchTest, RecordsInAnyOrderAreReadAtMostTwiceWithTheSameHits) {
    SetDigestErrorHandler(nullptr);
    struct Case {
        const char *name;
        size_t cPool;
        bool fShare;
    } cases[] = {{"shuffled", 0, false}, {"shuffled and shared", 40, true}};
    for (const Case &c : cases) {
        const tvd::Digest d = WordsDigest(c.cPool);
        tvd::DigestLayout lay;
        digesttest::Loaded inOrder(tvd::WriteDigest(d, &lay));
        ASSERT_NE(inOrder.p, nullptr);
        const std::string bytes = Rearranged(d, c.fShare);
        digesttest::Loaded moved(bytes);
        ASSERT_NE(moved.p, nullptr);
        const uint64_t cbTextArea = bytes.size() - (uint64_t)moved.p->loffTextBase;
        ASSERT_GT(cbTextArea, c.fShare ? 10000u : 100000u);
        int32_t liExpect = -2;
        int32_t lcExpect = SearchDigestWith(inOrder.pf, inOrder.p, "quetzal", 0, &liExpect, 1);
        ASSERT_GT(lcExpect, 10);
        for (int16_t cWorkers : {1, 3, 8}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(cWorkers) + " workers");
            int32_t liFirst = -2;
            srchstats stats{};
            EXPECT_EQ(SearchDigestWith(moved.pf, moved.p, "quetzal", 0, &liFirst, cWorkers, nullptr,
                                       &stats),
                      lcExpect);
            EXPECT_EQ(liFirst, liExpect);
            for (uint16_t i = 0; i < moved.p->uscEntries; i++)
                ASSERT_EQ((uint32_t)moved.p->phdinfi[i].ulFlags,
                          (uint32_t)inOrder.p->phdinfi[i].ulFlags)
                    << "entry " << i;
            EXPECT_GE(stats.cbRead, cbTextArea / 2) << "the paragraphs are read";
            EXPECT_LE(stats.cbRead, 2 * cbTextArea);
        }
    }
}

// A stop asked for before or during the search ends it: nothing is marked, the result says so,
// and far from the whole file is read.
TEST_F(SearchTest, AStopEndsTheSearchAndLeavesTheMarks) {
    SetDigestErrorHandler(nullptr);
    digesttest::Loaded l(tvd::WriteDigest(WordsDigest(0)));
    ASSERT_NE(l.p, nullptr);
    std::vector<uint32_t> before;
    for (uint16_t i = 0; i < l.p->uscEntries; i++)
        before.push_back(uint32_t{l.p->phdinfi[i].ulFlags});
    std::atomic<int> iStop{SIGTERM};
    for (int16_t cWorkers : {1, 4}) {
        srchstats stats{};
        int32_t liFirst = -2;
        EXPECT_EQ(SearchDigestWith(l.pf, l.p, "quetzal", 0, &liFirst, cWorkers, &iStop, &stats),
                  SEARCH_STOPPED);
        EXPECT_EQ(liFirst, -1);
        EXPECT_EQ(stats.cbRead, 0u);
        EXPECT_EQ(SearchDigest(l.pf, l.p, "quetzal", 0, nullptr, &iStop), SEARCH_STOPPED);
    }
    for (uint16_t i = 0; i < l.p->uscEntries; i++)
        EXPECT_EQ((uint32_t)l.p->phdinfi[i].ulFlags, before[i]);
    // Without the stop word set, the same search runs to its end.
    iStop = 0;
    EXPECT_GT(SearchDigest(l.pf, l.p, "quetzal", 0, nullptr, &iStop), 10);
}

// A digest cut short after it was opened: the records no longer in the file are damaged,
// reported once, and the others are searched; no signal.
TEST_F(SearchTest, ADigestThatShrinksAfterOpeningHasItsLostRecordsDamaged) {
    std::vector<std::string> &messages = digesttest::Messages();
    messages.clear();
    SetDigestErrorHandler(digesttest::CountMessage);
    tvd::Digest d;
    d.entries = {Heading(0, "A", "a"), Paragraph("a disk"), Heading(0, "B", "b"),
                 Paragraph("the disk here")};
    for (int i = 0; i < 2000; i++)
        d.entries.push_back(Paragraph("padding text " + std::to_string(i)));
    d.entries.push_back(Heading(0, "C", "c"));
    d.entries.push_back(Paragraph("the last disk"));
    tvd::DigestLayout lay;
    std::string bytes = tvd::WriteDigest(d, &lay);
    for (int16_t cWorkers : {1, 4}) {
        messages.clear();
        digesttest::Loaded l(bytes);
        ASSERT_NE(l.p, nullptr);
        ASSERT_EQ(ftruncate(fileno(l.pf), (off_t)(lay.textArea + (size_t)lay.entryText[4])), 0);
        int32_t liFirst = -2;
        EXPECT_EQ(SearchDigestWith(l.pf, l.p, "disk", 0, &liFirst, cWorkers), 2);
        EXPECT_EQ(liFirst, 0);
        EXPECT_EQ(l.p->phdinfi[d.entries.size() - 2].ulFlags & HDFLAG_FOUND, 0u);
        EXPECT_EQ(messages, std::vector<std::string>{szDigestDamageMessage});
    }
    SetDigestErrorHandler(nullptr);
}

TEST_F(SearchTest, ADamagedParagraphHoldsNoHitAndIsReportedOnceAfterTheSearch) {
    std::vector<std::string> &messages = digesttest::Messages();
    messages.clear();
    SetDigestErrorHandler(digesttest::CountMessage);
    tvd::Digest d;
    d.entries = {Heading(0, "A", "a"),       Paragraph("a disk"),     Heading(0, "B", "b"),
                 Paragraph("the disk here"), Paragraph("and a disk"), Heading(0, "C", "c"),
                 Paragraph("disk")};
    tvd::DigestLayout lay;
    std::string bytes = tvd::WriteDigest(d, &lay);
    // Entry 3 points past the file; entry 6's record claims more text than the buffer holds.
    const int32_t loffFar = 0x7FFFFF00;
    memcpy(&bytes[lay.entryTable + 12 * 3 + 6], &loffFar, 4);
    const uint16_t cbTooLong = SEARCH_BUFFER_SIZE;
    memcpy(&bytes[lay.textArea + lay.entryText[6] + 2], &cbTooLong, 2);
    for (int16_t cWorkers : {1, 4}) {
        messages.clear();
        digesttest::Loaded l(bytes);
        ASSERT_NE(l.p, nullptr);
        int32_t liFirst;
        EXPECT_EQ(SearchDigestWith(l.pf, l.p, "disk", 0, &liFirst, cWorkers), 2);
        EXPECT_EQ(liFirst, 0);
        EXPECT_EQ(l.p->phdinfi[2].ulFlags & HDFLAG_FOUND, (uint32_t)HDFLAG_FOUND);
        EXPECT_EQ(l.p->phdinfi[5].ulFlags & HDFLAG_FOUND, 0u);
        EXPECT_EQ(messages, std::vector<std::string>{szDigestDamageMessage});
    }
    SetDigestErrorHandler(nullptr);
}

}   // namespace

namespace {

// Every place of the text where the pattern agrees, overlapping ones too.
int64_t NaiveCount(const std::string &text, const std::string &pattern, bool fCase) {
    int64_t c = 0;
    for (size_t s = 0; s < text.size(); s++) {
        const std::string rest = text.substr(s);
        const char *pHit = NaiveFind(rest, pattern, fCase);
        if (!pHit) break;
        s += (size_t)(pHit - rest.data());
        c++;
    }
    return c;
}

}   // namespace

// The hits a search counts, against the definition: long paragraphs with the pattern's pieces
// strewn about, so that hits and near misses fall at every place of the wide scans and
// several lie in one paragraph.
TEST_F(SearchTest, EveryHitOfALongParagraphIsCounted) {
    std::mt19937 rng(31);
    const char *patterns[] = {"quetzal", "qu?tz?l", "zz", "a?", "QUETZALQUETZALQUETZALQUETZAL"};
    const char alphabet[] = "qQuUeEtTzZaAlLxy \x82";
    std::vector<std::string> texts;
    tvd::Digest d;
    for (int i = 0; i < 120; i++) {
        d.entries.push_back(Heading(0, "H" + std::to_string(i), "h" + std::to_string(i)));
        std::string text;
        size_t n = 1 + rng() % 3000;
        while (text.size() < n)
            text += rng() % 9 == 0 ? patterns[rng() % 5] : std::string(1, alphabet[rng() % 18]);
        text.resize(n);
        texts.push_back(text);
        d.entries.push_back(Paragraph(text));
    }
    digesttest::Loaded l(tvd::WriteDigest(d));
    ASSERT_NE(l.p, nullptr);
    for (const char *pattern : patterns)
        for (bool fCase : {false, true}) {
            int64_t cExpect = 0;
            int32_t cParagraphs = 0;
            for (const std::string &text : texts) {
                int64_t c = NaiveCount(text, pattern, fCase);
                cExpect += c;
                cParagraphs += c > 0;
            }
            srchstats stats{};
            EXPECT_EQ(SearchDigestWith(l.pf, l.p, pattern, fCase ? SEARCH_CASE : 0, nullptr, 2,
                                       nullptr, &stats),
                      cParagraphs)
                << pattern << " case " << fCase;
            EXPECT_EQ(stats.lcMatches, cExpect) << pattern << " case " << fCase;
        }
}

// The workers' buffers are kept from one search to the next: what a search of one digest
// left in them is never read as another digest's text. The first digest is all hits and
// fills the windows; the second, of records as long, has none.
TEST_F(SearchTest, TheBuffersKeptFromTheLastSearchHoldNothingOfItsText) {
    auto make = [](const std::string &word) {
        tvd::Digest d;
        for (int i = 0; i < 400; i++) {
            d.entries.push_back(Heading(0, "H" + std::to_string(i), "h" + std::to_string(i)));
            std::string text;
            while (text.size() < 2000) text += word + " ";
            d.entries.push_back(Paragraph(text));
        }
        return d;
    };
    digesttest::Loaded first(tvd::WriteDigest(make("quetzal")));
    digesttest::Loaded second(tvd::WriteDigest(make("xyzzyab")));
    ASSERT_NE(first.p, nullptr);
    ASSERT_NE(second.p, nullptr);
    for (int16_t cWorkers : {4, 1}) {
        srchstats stats{};
        EXPECT_EQ(
            SearchDigestWith(first.pf, first.p, "quetzal", 0, nullptr, cWorkers, nullptr, &stats),
            400);
        EXPECT_EQ(
            SearchDigestWith(second.pf, second.p, "quetzal", 0, nullptr, cWorkers, nullptr, &stats),
            0);
        EXPECT_EQ(stats.lcMatches, 0);
        EXPECT_EQ(SearchDigestWith(second.pf, second.p, "q.etzal", SEARCH_REGEX, nullptr, cWorkers,
                                   nullptr, &stats),
                  0);
    }
}
