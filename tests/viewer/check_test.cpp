// The fatal internal error: the assertion line with expression, module and line, exit code 3.
#include <gtest/gtest.h>

#include "check.h"

namespace {

TEST(CheckDeathTest, FailedCheckWritesTheAssertionLineAndEndsWithThree) {
    // The CHECK must stay on the line right after this one, since its own line number is part of
    // the expected message.
    int iLine = __LINE__ + 1;
    auto fail = [] { CHECK(1 + 1 == 3); };
    // The text is a regular expression searched for in stderr, so the plus sign is escaped.
    std::string expected =
        "Assertion failed: 1 \\+ 1 == 3, file check_test, line " + std::to_string(iLine);
    EXPECT_EXIT(fail(), ::testing::ExitedWithCode(3), expected);
}

TEST(CheckDeathTest, RestoreHookRunsBeforeTheMessage) {
    auto fail = [] {
        // The hook is installed inside the death statement, so it is set only in the child
        // process.
        SetCheckRestoreHook([] { fputs("terminal restored\n", stderr); });
        CHECK_MSG(false, "! papd(ppcb,DEFAULT,LDONOIN)");
    };
    EXPECT_EXIT(
        fail(), ::testing::ExitedWithCode(3),
        "terminal restored\nAssertion failed: ! papd\\(ppcb,DEFAULT,LDONOIN\\), file check_test");
}

}   // namespace
