// Wrapping of error messages into the lines of the error panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vwrerror.h"

namespace {

std::vector<std::string> Wrap(const std::string &msg, int w = 54, int h = 7) {
    std::vector<char> buf((size_t)h * (w + 1), 'X');
    int16_t c = WrapMessage(msg.c_str(), (int16_t)w, (int16_t)h, buf.data());
    std::vector<std::string> lines;
    for (int i = 0; i < c; i++) lines.emplace_back(buf.data() + (size_t)i * (w + 1));
    return lines;
}

struct WrapCase {
    const char *name;
    std::string message;
    std::vector<std::string> lines;
};

class WrapMessageTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapMessageTest, BreaksAsThePanelShowsIt) {
    EXPECT_EQ(Wrap(GetParam().message), GetParam().lines);
}

const std::string s54 = "abcdefghij abcdefghij abcdefghij abcdefghij abcdefghij";   // 54
const std::string sLongWord(130, 'w');

INSTANTIATE_TEST_SUITE_P(
    Messages, WrapMessageTest,
    ::testing::Values(
        WrapCase{"short", "The printer is not ready.", {"The printer is not ready."}},
        WrapCase{"format",
                 "The digest is not in the correct format for this version of Tarvo.",
                 {"The digest is not in the correct format for this ", "version of Tarvo."}},
        WrapCase{"nodigests",
                 "Tarvo is unable to find any digests in the current directory.  You may use "
                 "the File Directory menu choice to specify a directory containing digests.",
                 {"Tarvo is unable to find any digests in the current ",
                  "directory.  You may use the File Directory menu ",
                  "choice to specify a directory containing digests."}},
        // Exactly 54 characters ending in a letter: the candidate end is the last letter,
        // which is not a blank, so the line breaks at the last blank.
        WrapCase{"exact54", s54, {s54.substr(0, 44), s54.substr(44)}},
        // A word longer than a line is cut at the line's width, never read before the start.
        WrapCase{
            "longword",
            "open " + sLongWord,
            {"open ", sLongWord.substr(0, 54), sLongWord.substr(54, 54), sLongWord.substr(108)}},
        WrapCase{"empty", "", {}}),
    [](const ::testing::TestParamInfo<WrapCase> &info) { return std::string(info.param.name); });

TEST(WrapMessage, LongMessageLosesItsEnd) {
    std::string msg;
    for (int i = 0; i < 80; i++) msg += "word ";
    auto lines = Wrap(msg);
    ASSERT_EQ(lines.size(), 7u);
    for (const auto &l : lines) EXPECT_LE(l.size(), 54u);
}

}   // namespace
