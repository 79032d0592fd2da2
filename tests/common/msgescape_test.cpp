// The one escaping of outside text in messages: control bytes and characters written so that
// a terminal shows them, everything else kept.
#include "msgescape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ESC becomes \e, other control bytes \x and two hex digits, and a C1 character in valid UTF-8 U+
// and four digits. In the cut sequence E2 stays as it is, while the 9B after it is escaped like a
// lone byte.
TEST(EscapeForMessage, WritesControlsInTheOneScheme) {
    const struct {
        const char *what;
        // Strings with a length, since one input holds a NUL that would end a C string.
        std::string in, out;
    } cases[] = {
        {"ESC", "a\x1b]52;c;SGk=", "a\\e]52;c;SGk="},
        {"BEL, NUL, a tab, a line feed", std::string("b\x07\0\t\n", 5), "b\\x07\\x00\\x09\\x0A"},
        {"DEL", "d\x7f", "d\\x7F"},
        {"C1 in UTF-8",
         "c\xc2\x9b"
         "2J\xc2\x80",
         "cU+009B2JU+0080"},
        {"a lone C1 byte",
         "n\x9b"
         "2J",
         "n\\x9B2J"},
        {"a cut sequence ending in a C1 byte", "t\xe2\x9b", "t\xe2\\x9B"},
        {"UTF-8 kept", "caf\xc3\xa9 \xe2\x80\x94 \xc2\xa0", "caf\xc3\xa9 \xe2\x80\x94 \xc2\xa0"},
        {"other bytes kept", "l\xe9t\xff", "l\xe9t\xff"},
        {"a backslash kept", "a\\eb", "a\\eb"},
    };
    for (const auto &c : cases) EXPECT_EQ(EscapeForMessage(c.in), c.out) << c.what;
}

TEST(IsControlChar, IsC0DelAndC1) {
    // The values include both sides of each edge: 1F and 20, 7E and 7F, 9F and A0.
    for (char32_t ch : {0x00, 0x1B, 0x1F, 0x7F, 0x80, 0x9B, 0x9F})
        EXPECT_TRUE(IsControlChar(ch)) << (unsigned)ch;
    for (char32_t ch : {0x20, 0x7E, 0xA0, 0xE9, 0x2028})
        EXPECT_FALSE(IsControlChar(ch)) << (unsigned)ch;
}

}   // namespace
