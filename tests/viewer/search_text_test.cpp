// The search text of a large digest in the running program: the first search writes it into
// the cache directory, and a search in a later run reads it and finds what the first found.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "dialogs_fixture.h"
#include "scenario.h"
#include "vwrmatch.h"

namespace {

// A digest whose coded text area is past the size from which the search text is used: many
// paragraphs of words drawn at random, "quetzal" in one paragraph in 50.
tvd::Digest LargeDigest() {
    std::mt19937 rng(31);
    const char *words[] = {"alpha",  "bravo", "charlie", "delta",   "echo",    "foxtrot",
                           "golf",   "hotel", "india",   "juliett", "kilo",    "lima",
                           "mike",   "oscar", "papa",    "romeo",   "sierra",  "tango",
                           "victor", "x-ray", "yankee",  "zulu",    "1234567", "Wh1sky"};
    tvd::Digest d;
    d.header = {"Large digest"};
    d.entries.push_back(tvd::Title("Large digest"));
    size_t cbText = 0;
    for (int h = 0; cbText < 5u * 1024 * 1024; h++) {
        d.entries.push_back(
            tvd::Heading(0, "Topic " + std::to_string(h), "t" + std::to_string(h), HDFLAG_TEXT));
        for (int k = 0; k < 4; k++) {
            std::string s;
            while (s.size() < 1200) {
                s += words[rng() % 24];
                s += rng() % 9 ? ' ' : '\n';
            }
            if (rng() % 50 == 0) s += " quetzal";
            cbText += s.size();
            d.entries.push_back(tvd::Paragraph(s));
        }
    }
    return d;
}

// The search texts in the cache directory: their paths.
std::vector<std::string> SearchTexts(const std::string &strCache) {
    std::vector<std::string> paths;
    const std::string strDir = strCache + "/tarvo/search";
    if (DIR *pdir = opendir(strDir.c_str())) {
        while (struct dirent *pde = readdir(pdir))
            if (pde->d_name[0] != '.') paths.push_back(strDir + "/" + pde->d_name);
        closedir(pdir);
    }
    return paths;
}

TEST(SearchText, ASecondSearchInANewRunReadsTheTextAndFindsTheSame) {
    scenario::TempDir dir, cache;
    dialogs::WriteDigest(dir, "large.tvd", LargeDigest());
    struct stat st;
    ASSERT_EQ(stat(dir.File("large.tvd").c_str(), &st), 0);
    ASSERT_GT((int64_t)st.st_size, CB_SEARCH_TEXT_MIN + 64 * 1024) << "a text area past the size";
    const std::string keys = "nomouse\n\"/\"\n\"quetzal\"\nEnter\nscreen\nAlt-X\n";
    auto opt = dialogs::InDir(dir.Path(), {{"XDG_CACHE_HOME", cache.Path()}}, {"large.tvd"});

    scenario::Result first = scenario::Run(keys, opt);
    ASSERT_EQ(first.iExit, 0) << first.strErr;
    ASSERT_GE(first.screens.size(), 1u);
    const int iStatus = first.screens[0].FindRow(" hits in ");
    ASSERT_GE(iStatus, 0) << first.screens[0].Dump();
    const std::vector<std::string> texts = SearchTexts(cache.Path());
    ASSERT_EQ(texts.size(), 1u);
    struct stat stText;
    ASSERT_EQ(stat(texts[0].c_str(), &stText), 0);
    EXPECT_GT((int64_t)stText.st_size, 5 * 1024 * 1024);

    scenario::Result second = scenario::Run(keys, opt);
    ASSERT_EQ(second.iExit, 0) << second.strErr;
    ASSERT_GE(second.screens.size(), 1u);
    EXPECT_EQ(second.screens[0].Dump(), first.screens[0].Dump());
    // Read, not written again: a new text would be a new file renamed into place.
    struct stat stAfter;
    ASSERT_EQ(stat(texts[0].c_str(), &stAfter), 0);
    EXPECT_EQ(stAfter.st_ino, stText.st_ino);
    EXPECT_EQ(SearchTexts(cache.Path()), texts);
}

}   // namespace
