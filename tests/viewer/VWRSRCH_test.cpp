// The search string and case option of the Search dialog, and clearing a search.
#include "VWRSRCH.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../digest/search_table.h"
#include "vwrtext_fixture.h"

using tvd::Heading;
using tvd::Paragraph;
using tvd::Title;

namespace {

// A context of its own for each test: no search string, the case option "N".
class SearchTest : public ::testing::Test {
protected:
    void SetUp() override { VwrContextInit(&ctx_); }
    VWRCTX ctx_;
};

TEST_F(SearchTest, SearchStringKeepsNinetyNineCharactersAndCaseOptionItsFirst) {
    EXPECT_STREQ(ctx_.szSearch, "");
    EXPECT_STREQ(ctx_.szCaseSensitive, "N");
    // A string that is too long is shortened, not refused: of these 150 characters 99 remain.
    SetSearchString(&ctx_, std::string(150, 's').c_str());
    EXPECT_EQ(std::string(ctx_.szSearch), std::string(99, 's'));
    // Only the first letter of "Yes" is stored, and that alone makes the search case sensitive.
    SetCaseOption(&ctx_, "Yes");
    EXPECT_EQ(IsCaseSensitive(&ctx_), 1);
    EXPECT_STREQ(ctx_.szCaseSensitive, "Y");
    SetCaseOption(&ctx_, "N");
    EXPECT_EQ(IsCaseSensitive(&ctx_), 0);
}

TEST_F(SearchTest, ClearSearchRemovesMarksAndStringButKeepsTheCaseOption) {
    LoadedDigest digest(SearchTable());
    ASSERT_TRUE(digest.ok());
    SetCaseOption(&ctx_, "Y");
    SetSearchString(&ctx_, "DISK");
    // Checked with ASSERT because the loop below would also pass on a digest that was never
    // marked.
    ASSERT_EQ(SearchDigest(digest.file(), digest.digest(), ctx_.szSearch, IsCaseSensitive(&ctx_),
                           nullptr),
              1);
    ClearSearch(&ctx_, digest.digest());
    // The mask tests the found bit alone, so an entry's other flags may stay set.
    for (int i = 0; i < digest.digest()->uscEntries; i++)
        EXPECT_EQ(digest.flags(i) & HDFLAG_FOUND, 0u) << i;
    EXPECT_STREQ(ctx_.szSearch, "");
    // "Y" differs from the initial "N", so a reset to the default would show here.
    EXPECT_EQ(IsCaseSensitive(&ctx_), 1);
    // The string is set anew because the first clearing emptied it; without a digest it must still
    // be cleared.
    SetSearchString(&ctx_, "again");
    ClearSearch(&ctx_, nullptr);
    EXPECT_STREQ(ctx_.szSearch, "");
}

}   // namespace
