// Special-item groups: making and freeing them, and the next line with an item.
#include "VWRLINSP.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

lnspig *Group(std::vector<uint32_t> kinds) {
    lnspig *g = NewSpecialGroup((int16_t)kinds.size());
    for (size_t k = 0; k < kinds.size(); k++) g->aItems[k].ulKind = kinds[k];
    return g;
}

TEST(SpecialGroups, FindNextSpecialLine) {
    // line: 0 found text, 1 none, 2 link, 3 link then found text, 4 found heading
    std::vector<lnspig *> groups{Group({LNSI_FOUND_TEXT}), nullptr, Group({LNSI_LINK}),
                                 Group({LNSI_LINK, LNSI_FOUND_TEXT}), Group({LNSI_FOUND_HEADING})};
    struct {
        int16_t cLines, iStart;
        uint32_t ulMask;
        int16_t expected;
    } cases[] = {
        {5, -1, LNSI_FOUNDBIT, 0},   // start -1 looks at line 0
        {5, 0, LNSI_FOUNDBIT, 3},    // an item after a link item counts
        {5, 3, LNSI_FOUNDBIT, -1},   // the found heading's kind 3 has no found-text bit
        {5, 3, LNSI_WHOLELINE, 4},
        {5, 0, LNSI_LINKBIT, 2},
        {3, 2, LNSI_LINKBIT, -1},    // start on the last line
        {3, 0, LNSI_FOUNDBIT, -1},   // the count ends the search
        {0, -1, LNSI_FOUNDBIT, -1},
        {5, -2, LNSI_FOUNDBIT, -1},   // unsigned: before -1 is past every line
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindNextSpecialLine(groups.data(), c.cLines, c.iStart, c.ulMask), c.expected)
            << c.cLines << " " << c.iStart << " " << c.ulMask;
    FreeSpecialGroups(groups.data(), (int16_t)groups.size());
    for (lnspig *g : groups) EXPECT_EQ(g, nullptr);
}

}   // namespace
