// The title line of the contents screen shows the contents heading that the build writes,
// cut to the title field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VWRBTOC.h"
#include "VWRCOLOR.h"
#include "VWRDTEXT.h"
#include "VWRLINSP.h"
#include "memalloc.h"
#include "vwrtext_fixture.h"

using tvd::Heading;
using tvd::Title;

namespace {

// The title line as the screen shows it, trailing blanks removed.
std::string TitleOnScreen(const FCB &fTITLE1) {
    std::string s;
    for (int16_t x = fTITLE1.x; x < fTITLE1.x + fTITLE1.sl; x++)
        s.push_back((char)RHPreadcell(x, fTITLE1.y, nullptr));
    // On a wholly blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
    // is the empty string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The letters cycle instead of repeating one character, so a heading that is cut or shifted at the
// wrong place compares unequal.
std::string Long(int n) {
    std::string s;
    for (int i = 0; i < n; i++) s.push_back((char)('a' + i % 26));
    return s;
}

struct TitleCase {
    const char *name;
    std::vector<tvd::Entry> entries;
    // Buffer size passed to BuildContents, terminator included: 13 leaves 12 characters, the 11 of
    // "CONTENTS - " and one of the title. It must not exceed the 81 bytes of szHeading.
    int16_t cbHeading;
    std::string heading;
};

class ContentsTitleLine : public WithToolkit, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(ContentsTitleLine, ShowsTheHeadingCutToTheField) {
    const TitleCase &c = GetParam();
    LoadedDigest d(c.entries);
    ASSERT_TRUE(d.ok());
    const int16_t cMost = ContentsLinesMost(d.digest());
    // Both arrays have cMost slots, the limit given to BuildContents. Lines are freed up to cLines
    // only, but groups are released over all cMost slots, so these must start as null.
    std::vector<char *> lines((size_t)cMost, nullptr);
    std::vector<lnspig *> groups((size_t)cMost, nullptr);
    int16_t cLines = 0;
    char szHeading[81] = {};
    BuildContents(d.digest(), d.file(), lines.data(), groups.data(), cMost, &cLines, c.cbHeading,
                  szHeading, GetColor(run_.get(), CLR_FOUNDCONTENTS));
    SetTitleLine(run_.get(), szHeading);
    const FCB &fTITLE1 = run_->layout.main.fTITLE1;
    EXPECT_EQ(szHeading, c.heading);
    // TitleOnScreen reads all sl cells, so a heading that spilled into the last one would fail
    // here.
    EXPECT_EQ(TitleOnScreen(fTITLE1), c.heading.substr(0, fTITLE1.sl - 1));
    for (int16_t j = 0; j < cLines; j++) MemFree(lines[j]);
    FreeSpecialGroups(groups.data(), cMost);
}

// A missing title and an empty one both give "CONTENTS" without the dash.
INSTANTIATE_TEST_SUITE_P(
    Titles, ContentsTitleLine,
    ::testing::Values(
        TitleCase{
            "Hundred", {Title(Long(100)), Heading(0, "H", "h")}, 81, "CONTENTS - " + Long(69)},
        TitleCase{"None", {Heading(0, "H", "h")}, 81, "CONTENTS"},
        TitleCase{"Empty", {Title(""), Heading(0, "H", "h")}, 81, "CONTENTS"},
        TitleCase{"SmallestBuffer", {Title("Title")}, 13, "CONTENTS - T"},
        TitleCase{"AfterHeadings", {Heading(0, "H", "h"), Title("Late")}, 81, "CONTENTS - Late"}),
    [](const ::testing::TestParamInfo<TitleCase> &info) { return info.param.name; });

}   // namespace
