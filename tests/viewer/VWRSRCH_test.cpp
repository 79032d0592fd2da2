// The search string and case option of the Search dialog, and clearing a search.
#include "VWRSRCH.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
    SetSearchString(&ctx_, std::string(150, 's').c_str());
    EXPECT_EQ(std::string(ctx_.szSearch), std::string(99, 's'));
    SetCaseOption(&ctx_, "Yes");
    EXPECT_EQ(IsCaseSensitive(&ctx_), 1);
    EXPECT_STREQ(ctx_.szCaseSensitive, "Y");
    SetCaseOption(&ctx_, "N");
    EXPECT_EQ(IsCaseSensitive(&ctx_), 0);
}

// 0 title  1 paragraph before any heading  2 G(0,collapsed)  3 S(1,collapsed)  4 p
// 5 X(1,collapsed)  6 Y(2,collapsed)  7 p with the string  8 Z(0)  9 p  10 p with it
std::vector<tvd::Entry> SearchTable() {
    return {Title("the disk digest"),
            Paragraph("a disk before the headings"),
            Heading(0, "G disk", "g", HDFLAG_COLLAPSED | HDFLAG_SUBHEADS | HDFLAG_FOUND),
            Heading(1, "S", "s", HDFLAG_COLLAPSED | HDFLAG_SUBHEADS),
            Paragraph("nothing here"),
            Heading(1, "X", "x", HDFLAG_COLLAPSED | HDFLAG_SUBHEADS),
            Heading(2, "Y", "y", HDFLAG_COLLAPSED),
            Paragraph("the DISK is here"),
            Heading(0, "Z", "z", HDFLAG_TEXT),
            Paragraph("di\nsk"),
            Paragraph("end disk")};
}

TEST_F(SearchTest, ClearSearchRemovesMarksAndStringButKeepsTheCaseOption) {
    LoadedDigest digest(SearchTable());
    ASSERT_TRUE(digest.ok());
    SetCaseOption(&ctx_, "Y");
    SetSearchString(&ctx_, "DISK");
    ASSERT_EQ(SearchDigest(digest.file(), digest.digest(), ctx_.szSearch, IsCaseSensitive(&ctx_),
                           nullptr),
              1);
    ClearSearch(&ctx_, digest.digest());
    for (int i = 0; i < digest.digest()->uscEntries; i++)
        EXPECT_EQ(digest.flags(i) & HDFLAG_FOUND, 0u) << i;
    EXPECT_STREQ(ctx_.szSearch, "");
    EXPECT_EQ(IsCaseSensitive(&ctx_), 1);
    SetSearchString(&ctx_, "again");
    ClearSearch(&ctx_, nullptr);
    EXPECT_STREQ(ctx_.szSearch, "");
}

}  // namespace
