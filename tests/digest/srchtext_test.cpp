// The search text: the paragraphs' plain text written by a search that decodes, read by the
// next search in its place, with the same result; a file that does not fit the digest as it
// is now is never read.
#include "srchtext.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "digest_files.h"
#include "digestwriter.h"
#include "scenario.h"
#include "vwrmatch.h"
#include "vwrregex.h"

using tvd::Heading;
using tvd::Paragraph;

namespace {

// A digest of some 1500 paragraphs under headings of levels 0 to 3 (some collapsed), with the
// words searched for in both cases, digits, a ':' and bytes above 127, in many runs.
tvd::Digest WordsDigest(unsigned uSeed) {
    std::mt19937 rng(uSeed);
    const char *words[] = {"the ", "quetzal ", "Quetzalcoatl ", "QUETZAL, ",  "tzal ",
                           "\n",   "disk: ",   "2024-06 ",      "\x82t\xE9 ", "rare "};
    tvd::Digest d;
    d.entries.push_back(Paragraph("quetzal before any heading"));
    d.entries.push_back(tvd::Title("words"));
    int level = 0;
    for (int h = 0; h < 500; h++) {
        level = std::clamp(level + (int)(rng() % 3) - 1, 0, 3);
        uint32_t flags =
            HDFLAG_TEXT | HDFLAG_SUBHEADS | (rng() % 3 ? 0u : (uint32_t)HDFLAG_COLLAPSED);
        d.entries.push_back(
            Heading(level, "H" + std::to_string(h), "h" + std::to_string(h), flags));
        for (int k = (int)(rng() % 5); k > 0; k--) {
            std::string s;
            size_t n = rng() % 9 == 0 ? 3000 + rng() % 6000 : rng() % 600;
            bool fHit = rng() % 8 == 0;
            while (s.size() < n) s += fHit ? words[rng() % 10] : words[rng() % 2 ? 0 : 6];
            s.resize(n);
            d.entries.push_back(Paragraph(s));
        }
    }
    d.entries.push_back(Heading(0, "Empty", "empty", HDFLAG_TEXT));
    d.entries.push_back(Paragraph(""));
    return d;
}

// What a search gave: its result, the first heading, every entry's flags and the counts.
struct Outcome {
    int32_t lc = 0;
    int32_t liFirst = -2;
    std::vector<uint32_t> flags;
    int64_t lcMatches = 0;
    int32_t lcHeadings = 0;
    bool operator==(const Outcome &o) const {
        return lc == o.lc && liFirst == o.liFirst && flags == o.flags && lcMatches == o.lcMatches &&
               lcHeadings == o.lcHeadings;
    }
};

// A digest written as a file and loaded, its entries' flags kept as they were loaded so that
// every search starts from them, and a cache directory for its search text.
class SearchTextTest : public ::testing::Test {
protected:
    void SetUp() override { SetDigestErrorHandler(nullptr); }
    void TearDown() override {
        Close();
        SetDigestErrorHandler(nullptr);
    }

    std::string DigestPath() const { return dir_.File("words.tvd"); }
    std::string TextPath() const { return dir_.File("cache/search/0123456789abcdef.txt"); }

    void Open(const std::string &bytes) {
        Close();
        scenario::WriteFile(DigestPath(), bytes);
        pf_ = fopen(DigestPath().c_str(), "rb");
        ASSERT_NE(pf_, nullptr);
        p_ = LoadDigest(pf_);
        ASSERT_NE(p_, nullptr);
        start_.clear();
        for (uint16_t i = 0; i < p_->uscEntries; i++)
            start_.push_back(uint32_t{p_->phdinfi[i].ulFlags});
    }
    void Close() {
        if (p_) FreeDigest(p_);
        if (pf_) fclose(pf_);
        p_ = nullptr;
        pf_ = nullptr;
    }

    // The search from the loaded flags, with the search text at pszText (null: none).
    Outcome Search(const char *pszSearch, int16_t fsMatch, const char *pszText, int16_t cWorkers,
                   int16_t *piText = nullptr) {
        for (uint16_t i = 0; i < p_->uscEntries; i++) p_->phdinfi[i].ulFlags = start_[i];
        Outcome o;
        srchstats stats{};
        o.lc = SearchDigestWith(pf_, p_, pszSearch, fsMatch, &o.liFirst, cWorkers, nullptr, &stats,
                                pszText);
        for (uint16_t i = 0; i < p_->uscEntries; i++)
            o.flags.push_back(uint32_t{p_->phdinfi[i].ulFlags});
        o.lcMatches = stats.lcMatches;
        o.lcHeadings = stats.lcHeadings;
        if (piText) *piText = stats.iSearchText;
        return o;
    }

    bool TextExists() const {
        struct stat st;
        return lstat(TextPath().c_str(), &st) == 0;
    }

    // Whether a search for "quetzal" without case reads the text, writes it or neither, and
    // gives the decoding search's result all the same.
    int16_t SearchTextUse() {
        const Outcome expect = Search("quetzal", 0, nullptr, 2);
        int16_t iText = -1;
        EXPECT_EQ(Search("quetzal", 0, TextPath().c_str(), 2, &iText), expect);
        return iText;
    }

    scenario::TempDir dir_;
    FILE *pf_ = nullptr;
    hdinf *p_ = nullptr;
    std::vector<uint32_t> start_;
};

// Every kind of search gives through the search text, as it writes it and as it reads it,
// exactly what the decoding search gives, with one worker and with several.
TEST_F(SearchTextTest, WritingAndReadingTheTextGiveTheDecodingResult) {
    Open(tvd::WriteDigest(WordsDigest(7)));
    struct Case {
        const char *pszSearch;
        int16_t fsMatch;
    } cases[] = {
        {"quetzal", 0},
        {"quetzal", SEARCH_CASE},
        {"QUETZAL", SEARCH_CASE},
        {"Q??tz?l", 0},
        {"disk?", SEARCH_CASE},
        {"\x82t\xC9", 0},
        {"quetz[a-z]+l", SEARCH_REGEX},
        {"Quetz[a-z]+l", SEARCH_REGEX | SEARCH_CASE},
        {"[0-9]{4}-[0-9]{2}", SEARCH_REGEX},
        {"x*", SEARCH_REGEX},
        {"zebra", 0},
    };
    for (const Case &c : cases) {
        for (int16_t cWorkers : {1, 4}) {
            SCOPED_TRACE(std::string(c.pszSearch) + ", options " + std::to_string(c.fsMatch) +
                         ", " + std::to_string(cWorkers) + " workers");
            unlink(TextPath().c_str());
            const Outcome expect = Search(c.pszSearch, c.fsMatch, nullptr, cWorkers);
            int16_t iText = -1;
            EXPECT_EQ(Search(c.pszSearch, c.fsMatch, TextPath().c_str(), cWorkers, &iText), expect);
            EXPECT_EQ(iText, SEARCH_TEXT_STORED);
            EXPECT_EQ(Search(c.pszSearch, c.fsMatch, TextPath().c_str(), cWorkers, &iText), expect);
            EXPECT_EQ(iText, SEARCH_TEXT_READ);
        }
    }
    // The searches found something, so that the comparison means something.
    EXPECT_GT(Search("quetzal", 0, nullptr, 1).lc, 50);
    EXPECT_GT(Search("[0-9]{4}-[0-9]{2}", SEARCH_REGEX, nullptr, 1).lc, 10);
}

// The file holds the paragraphs' texts as the viewer shows them, unfolded.
TEST_F(SearchTextTest, TheFileHoldsThePlainTexts) {
    tvd::Digest d;
    d.entries = {Heading(0, "A", "a"), Paragraph("Mixed Case: text"), Heading(0, "B", "b"),
                 Paragraph("second \x82t\xE9")};
    Open(tvd::WriteDigest(d));
    int16_t iText = -1;
    Search("text", 0, TextPath().c_str(), 1, &iText);
    ASSERT_EQ(iText, SEARCH_TEXT_STORED);
    std::string bytes = scenario::ReadFile(TextPath());
    EXPECT_NE(bytes.find("Mixed Case: text"), std::string::npos);
    EXPECT_NE(bytes.find("second \x82t\xE9"), std::string::npos);
    EXPECT_EQ(bytes.find("MIXED"), std::string::npos);
}

// A digest rewritten since its text was made (another size, or the same bytes at another
// time) has the old text ignored and a new one written.
TEST_F(SearchTextTest, AChangedDigestIgnoresTheOldText) {
    Open(tvd::WriteDigest(WordsDigest(1)));
    ASSERT_EQ(SearchTextUse(), SEARCH_TEXT_STORED);
    ASSERT_EQ(SearchTextUse(), SEARCH_TEXT_READ);
    // Other words, another size.
    Open(tvd::WriteDigest(WordsDigest(2)));
    EXPECT_EQ(SearchTextUse(), SEARCH_TEXT_STORED);
    EXPECT_EQ(SearchTextUse(), SEARCH_TEXT_READ);
    // The same bytes written again: only the time differs.
    const std::string bytes = scenario::ReadFile(DigestPath());
    Open(bytes);
    struct timespec at[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, DigestPath().c_str(), at, 0), 0);
    EXPECT_EQ(SearchTextUse(), SEARCH_TEXT_STORED);
    at[1].tv_nsec = 1;
    ASSERT_EQ(utimensat(AT_FDCWD, DigestPath().c_str(), at, 0), 0);
    EXPECT_EQ(SearchTextUse(), SEARCH_TEXT_STORED);
    EXPECT_EQ(SearchTextUse(), SEARCH_TEXT_READ);
}

// The header's fields, the index's count and entry fields, as the file lays them out.
enum : size_t {
    OFF_SIZE = 32,    // the digest's size in the header
    OFF_INDEX = 64,   // the first index entry: li, length, offset
    CB_INDEX_ENTRY = 16,
};

// A text file cut short or changed in its header or index is ignored (and written anew), and
// the search gives the decoding result.
TEST_F(SearchTextTest, ADamagedTextIsIgnored) {
    Open(tvd::WriteDigest(WordsDigest(3)));
    ASSERT_EQ(SearchTextUse(), SEARCH_TEXT_STORED);
    const std::string good = scenario::ReadFile(TextPath());
    ASSERT_GT(good.size(), 1000u);
    uint32_t ulEntries = p_->uscEntries;
    int32_t liHeading = 2;   // the first heading, not a paragraph
    ASSERT_EQ(p_->phdinfi[liHeading].bType, HDTYPE_HEADING);
    struct Damage {
        const char *pszWhat;
        std::function<void(std::string &)> change;
    } damages[] = {
        {"cut short by one byte", [](std::string &s) { s.resize(s.size() - 1); }},
        {"cut within the index", [](std::string &s) { s.resize(OFF_INDEX + 40); }},
        {"empty", [](std::string &s) { s.clear(); }},
        {"another magic", [](std::string &s) { s[0] ^= 1; }},
        {"another version", [](std::string &s) { s[8] ^= 1; }},
        {"another digest size", [](std::string &s) { s[OFF_SIZE] ^= 1; }},
        {"an entry out of range",
         [&](std::string &s) { memcpy(&s[OFF_INDEX + CB_INDEX_ENTRY * 5], &ulEntries, 4); }},
        {"an entry of a heading",
         [&](std::string &s) { memcpy(&s[OFF_INDEX + CB_INDEX_ENTRY * 5], &liHeading, 4); }},
        {"a text too long",
         [](std::string &s) {
             uint32_t cb = SEARCH_BUFFER_SIZE;
             memcpy(&s[OFF_INDEX + CB_INDEX_ENTRY * 5 + 4], &cb, 4);
         }},
        {"a text past the end",
         [](std::string &s) {
             int64_t off = (int64_t)s.size() - 2;
             memcpy(&s[OFF_INDEX + CB_INDEX_ENTRY * 7 + 8], &off, 8);
         }},
        {"a text over the index",
         [](std::string &s) {
             int64_t off = 0;
             memcpy(&s[OFF_INDEX + 8], &off, 8);
         }},
        {"two entries swapped",
         [](std::string &s) {
             std::string e(&s[OFF_INDEX + CB_INDEX_ENTRY * 3], CB_INDEX_ENTRY);
             memcpy(&s[OFF_INDEX + CB_INDEX_ENTRY * 3], &s[OFF_INDEX + CB_INDEX_ENTRY * 4],
                    CB_INDEX_ENTRY);
             memcpy(&s[OFF_INDEX + CB_INDEX_ENTRY * 4], e.data(), CB_INDEX_ENTRY);
         }},
        {"a paragraph twice, another left out",
         [](std::string &s) {
             memcpy(&s[OFF_INDEX + CB_INDEX_ENTRY * 4], &s[OFF_INDEX + CB_INDEX_ENTRY * 3], 4);
         }},
    };
    for (const Damage &dmg : damages) {
        SCOPED_TRACE(dmg.pszWhat);
        std::string bytes = good;
        dmg.change(bytes);
        scenario::WriteFile(TextPath(), bytes);
        chmod(TextPath().c_str(), 0600);
        EXPECT_EQ(SearchTextUse(), SEARCH_TEXT_STORED);
        EXPECT_EQ(SearchTextUse(), SEARCH_TEXT_READ);
    }
}

// A symbolic link at the text's name is not followed, even to a good text; the new text
// replaces the link, not what it leads to.
TEST_F(SearchTextTest, ALinkInThePlaceOfTheTextIsNotFollowed) {
    Open(tvd::WriteDigest(WordsDigest(4)));
    ASSERT_EQ(SearchTextUse(), SEARCH_TEXT_STORED);
    const std::string strElsewhere = dir_.File("elsewhere.txt");
    ASSERT_EQ(rename(TextPath().c_str(), strElsewhere.c_str()), 0);
    ASSERT_EQ(symlink(strElsewhere.c_str(), TextPath().c_str()), 0);
    const std::string good = scenario::ReadFile(strElsewhere);
    EXPECT_EQ(SearchTextUse(), SEARCH_TEXT_STORED);
    struct stat st;
    ASSERT_EQ(lstat(TextPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(scenario::ReadFile(strElsewhere), good);
}

// A directory that others may write, or one that cannot be made, gives the decoding result
// and no text; so does a text in a directory that others may write.
TEST_F(SearchTextTest, ADirectoryNotTheUsersAloneIsNeitherReadNorWritten) {
    Open(tvd::WriteDigest(WordsDigest(5)));
    ASSERT_EQ(SearchTextUse(), SEARCH_TEXT_STORED);
    const std::string strDir = dir_.File("cache/search");
    ASSERT_EQ(chmod(strDir.c_str(), 0777), 0);
    EXPECT_EQ(SearchTextUse(), SEARCH_TEXT_UNUSED);
    ASSERT_EQ(unlink(TextPath().c_str()), 0);
    EXPECT_EQ(SearchTextUse(), SEARCH_TEXT_UNUSED);
    EXPECT_FALSE(TextExists());
    // Under a regular file, no directory can be made.
    scenario::WriteFile(dir_.File("plain"), "x");
    const std::string strUnder = dir_.File("plain/search/t.txt");
    const Outcome expect = Search("quetzal", 0, nullptr, 2);
    int16_t iText = -1;
    EXPECT_EQ(Search("quetzal", 0, strUnder.c_str(), 2, &iText), expect);
    EXPECT_EQ(iText, SEARCH_TEXT_UNUSED);
}

// The directory made for the texts is the user's alone, and the text file is the user's.
TEST_F(SearchTextTest, TheDirectoryAndTheFileArePrivate) {
    Open(tvd::WriteDigest(WordsDigest(6)));
    ASSERT_EQ(SearchTextUse(), SEARCH_TEXT_STORED);
    struct stat st;
    ASSERT_EQ(stat(dir_.File("cache/search").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(TextPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A digest with a damaged record writes no text: the damage is reported as before, on every
// search, and the result is the decoding one.
TEST_F(SearchTextTest, ADamagedRecordWritesNoText) {
    std::vector<std::string> &messages = digesttest::Messages();
    messages.clear();
    SetDigestErrorHandler(digesttest::CountMessage);
    tvd::Digest d;
    d.entries = {Heading(0, "A", "a"),       Paragraph("a disk"),  Heading(0, "B", "b"),
                 Paragraph("the disk here"), Heading(0, "C", "c"), Paragraph("disk")};
    tvd::DigestLayout lay;
    std::string bytes = tvd::WriteDigest(d, &lay);
    // Entry 5's record claims more text than the buffer holds.
    const uint16_t cbTooLong = SEARCH_BUFFER_SIZE;
    memcpy(&bytes[lay.textArea + lay.entryText[5] + 2], &cbTooLong, 2);
    Open(bytes);
    for (int16_t cWorkers : {1, 3}) {
        messages.clear();
        p_->fDamageShown = 0;
        const Outcome expect = Search("disk", 0, nullptr, cWorkers);
        EXPECT_EQ(expect.lc, 2);
        EXPECT_EQ(messages.size(), 1u);
        messages.clear();
        p_->fDamageShown = 0;
        int16_t iText = -1;
        EXPECT_EQ(Search("disk", 0, TextPath().c_str(), cWorkers, &iText), expect);
        EXPECT_EQ(iText, SEARCH_TEXT_UNUSED);
        EXPECT_EQ(messages, std::vector<std::string>{szDigestDamageMessage});
        EXPECT_FALSE(TextExists());
    }
}

// A search stopped part way writes no text (and leaves no temporary file); the next search
// that runs to its end writes it.
TEST_F(SearchTextTest, AStoppedSearchWritesNoText) {
    Open(tvd::WriteDigest(WordsDigest(8)));
    std::atomic<int> iStop{0};
    srchjob *pjob = SearchJobBegin(pf_, p_, "quetzal", 0, 2, &iStop, TextPath().c_str());
    ASSERT_NE(pjob, nullptr);
    ASSERT_GT(SearchJobRuns(pjob), 2);
    srchbufs bufs;
    ASSERT_TRUE(SearchJobTakeRun(pjob, &bufs, nullptr));
    iStop = 1;
    while (SearchJobTakeRun(pjob, &bufs, nullptr)) {
    }
    SearchBuffersFree(&bufs);
    srchstats stats{};
    EXPECT_EQ(SearchJobEnd(pjob, nullptr, &stats), SEARCH_STOPPED);
    EXPECT_EQ(stats.iSearchText, SEARCH_TEXT_UNUSED);
    EXPECT_FALSE(TextExists());
    // Nothing is left in the directory, no temporary file either.
    int cFiles = 0;
    if (DIR *pdir = opendir(dir_.File("cache/search").c_str())) {
        while (struct dirent *pde = readdir(pdir))
            cFiles += strcmp(pde->d_name, ".") != 0 && strcmp(pde->d_name, "..") != 0;
        closedir(pdir);
    }
    EXPECT_EQ(cFiles, 0);
    // The same run to its end stores it.
    pjob = SearchJobBegin(pf_, p_, "quetzal", 0, 2, nullptr, TextPath().c_str());
    ASSERT_NE(pjob, nullptr);
    while (SearchJobTakeRun(pjob, &bufs, nullptr)) {
    }
    SearchBuffersFree(&bufs);
    EXPECT_GT(SearchJobEnd(pjob, nullptr, &stats), 0);
    EXPECT_EQ(stats.iSearchText, SEARCH_TEXT_STORED);
    EXPECT_TRUE(TextExists());
}

// Storing a text removes the oldest others of the directory while together they would take
// more than the directory's share.
TEST_F(SearchTextTest, TheOldestTextsGoWhenTheDirectoryIsFull) {
    Open(tvd::WriteDigest(WordsDigest(9)));
    const std::string strDir = dir_.File("cache/search");
    ASSERT_EQ(SearchTextUse(), SEARCH_TEXT_STORED);
    // Two old texts of other digests that fill the share between them, the older first.
    const int64_t cbHalf = CB_SEARCH_TEXT_DIR_MAX / 2;
    const std::string strOld = strDir + "/1111111111111111.txt";
    const std::string strNewer = strDir + "/2222222222222222.txt";
    for (const std::string &s : {strOld, strNewer}) {
        scenario::WriteFile(s, "");
        ASSERT_EQ(truncate(s.c_str(), (off_t)cbHalf), 0);
    }
    struct timespec atOld[2] = {{1000, 0}, {1000, 0}}, atNewer[2] = {{2000, 0}, {2000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, strOld.c_str(), atOld, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, strNewer.c_str(), atNewer, 0), 0);
    ASSERT_EQ(unlink(TextPath().c_str()), 0);
    ASSERT_EQ(SearchTextUse(), SEARCH_TEXT_STORED);
    struct stat st;
    EXPECT_NE(stat(strOld.c_str(), &st), 0);
    EXPECT_EQ(stat(strNewer.c_str(), &st), 0);
    EXPECT_TRUE(TextExists());
}

// A write that fails (here at the file size limit) leaves no text, and the search gives the
// decoding result all the same.
TEST_F(SearchTextTest, AFailedWriteLeavesNoText) {
    Open(tvd::WriteDigest(WordsDigest(10)));
    const Outcome expect = Search("quetzal", 0, nullptr, 1);
    ASSERT_GT(expect.lc, 0);
    fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // One worker: the pool's threads are not in this process.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl = {64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(2);
        int16_t iText = -1;
        Outcome o = Search("quetzal", 0, TextPath().c_str(), 1, &iText);
        _exit(o == expect && iText == SEARCH_TEXT_UNUSED ? 0 : 1);
    }
    int iStatus = 0;
    ASSERT_EQ(waitpid(pid, &iStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0) << iStatus;
    EXPECT_FALSE(TextExists());
    // Without the limit the same search stores it.
    EXPECT_EQ(SearchTextUse(), SEARCH_TEXT_STORED);
}

}   // namespace
