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

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetSearchString("");
        SetCaseOption("N");
    }
    void TearDown() override {
        SetSearchString("");
        SetCaseOption("N");
    }
};

TEST_F(SearchTest, SearchStringKeepsNinetyNineCharactersAndCaseOptionItsFirst) {
    SetSearchString(std::string(150, 's').c_str());
    EXPECT_EQ(std::string(GetSearchString()), std::string(99, 's'));
    SetCaseOption("Yes");
    EXPECT_EQ(IsCaseSensitive(), 1);
    EXPECT_STREQ(GetCaseOption(), "Y");
    SetCaseOption("N");
    EXPECT_EQ(IsCaseSensitive(), 0);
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
    SetCaseOption("Y");
    SetSearchString("DISK");
    ASSERT_EQ(SearchDigest(digest.file(), digest.digest(), GetSearchString(), IsCaseSensitive(),
                           nullptr),
              1);
    ClearSearch(digest.digest());
    for (int i = 0; i < digest.digest()->uscEntries; i++)
        EXPECT_EQ(digest.flags(i) & HDFLAG_FOUND, 0u) << i;
    EXPECT_STREQ(GetSearchString(), "");
    EXPECT_EQ(IsCaseSensitive(), 1);
    SetSearchString("again");
    ClearSearch(nullptr);
    EXPECT_STREQ(GetSearchString(), "");
}

}  // namespace
