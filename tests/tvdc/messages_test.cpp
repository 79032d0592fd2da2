// tvdc's messages quote names and text from outside; a control character of theirs (C0, DEL,
// C1) is written escaped (\e, \x07, U+009B), never raw, so that it cannot act on the terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls.h"
#include "tvdc_util.h"

namespace {

using tvdctest::Tvdc;

const char kC1[] = "\xC2\x9B";   // U+009B, the CSI of C1, in UTF-8

struct MessageCase {
    const char *what;
    const char *file;      // written into the run's directory ...
    std::string content;   // ... with this content
    std::vector<std::string> args;
    int exit;
    const char *shown;   // what the message holds in its place
};

TEST(Messages, ControlCharactersOfTheInputAreEscaped) {
    const std::string c1 = kC1;
    const MessageCase cases[] = {
        {"import warning, C1 in a heading",
         "c.md",
         "# Title" + c1 + "x\n\ntext\n",
         {"import", "c.md", "-o", "c.tvd"},
         0,
         "(U+009B) in the title"},
        {"import warning, ESC in a quoted heading",
         "c.md",
         "# Top\n\n## Red\x1B[31m\n\ntext\n",
         {"import", "c.md", "-o", "c.tvd"},
         0,
         "\"Red\\e[31m\""},
        {"import --strict error",
         "c.md",
         "# Title\n\ntext " + c1 + "\n",
         {"import", "--strict", "c.md", "-o", "c.tvd"},
         1,
         "character (U+009B) is not in"},
        {"build warning",
         "c.tvs",
         "# A" + c1 + "\ntext\n",
         {"build", "c.tvs", "-o", "c.tvd"},
         0,
         "control character U+009B is not in code page 437"},
        {"build --strict error",
         "c.tvs",
         "# A\ntext" + c1 + "\n",
         {"build", "--strict", "c.tvs", "-o", "c.tvd"},
         1,
         "control character U+009B"},
        {"a file name with ESC and BEL",
         "e\x1B]0;t\x07.tvs",
         "@bogus\n",
         {"build", "e\x1B]0;t\x07.tvs", "-o", "e.tvd"},
         1,
         "e\\e]0;t\\x07.tvs:1:"},
        {"a raw C1 byte in a file name",
         "n\x9B.md",
         "# T\n",
         {"import", "n\x9B.md", "-o", "n\x9B.md"},
         1,
         "n\\x9B.md is the input file"},
        {"an unknown command", "x", "", {"\x1B[2J"}, 2, "unknown command '\\e[2J'"},
    };
    for (const MessageCase &c : cases) {
        scenario::TempDir dir;
        dir.Write(c.file, c.content);
        const scenario::Result r = Tvdc(c.args, dir.Path());
        EXPECT_EQ(r.iExit, c.exit) << c.what << ": " << r.strErr;
        EXPECT_EQ(testsupport::FirstRawControl(r.strErr), "") << c.what << ": " << r.strErr;
        EXPECT_NE(r.strErr.find(c.shown), std::string::npos) << c.what << ": " << r.strErr;
    }
}

}   // namespace
