// The terminal writer in the viewer on a pseudo-terminal of 200 by 60 under xterm-256color: one
// Down on a long text scrolls it by the terminal and sends only the line that came in and what
// the scroll moved beside the text, not the text's rows; the scrolling region it leaves set is
// set back before the terminal is given over.
//
// The end of a key's frame is found without a clock: each key is followed by one that only
// beeps (Up at the top of the contents, N on a text without a next heading), and the bell
// comes after everything the key before it sent.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ptychild.h"

namespace {

const int cCols = 200, cRows = 60;

class WriterPtyTest : public ::testing::Test, protected PtyChild {
protected:
    char szDir[64] = "/tmp/tkout_pty_XXXXXX";

    void SetUp() override {
        if (system("infocmp xterm-256color >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no terminal description xterm-256color";
        ASSERT_NE(mkdtemp(szDir), nullptr) << strerror(errno);
        // One heading whose text is 300 numbered lines, as they are (a code block).
        std::string strMd = std::string(szDir) + "/long.md";
        FILE *pf = fopen(strMd.c_str(), "w");
        ASSERT_NE(pf, nullptr) << strerror(errno);
        fputs("# A long text\n\n~~~~\n", pf);
        // Lines of other words each, so that a row shown differs from the one below it.
        static const char *const apszWords[] = {"scroll", "window", "terminal", "region",
                                                "line",   "bytes",  "frame",    "cell"};
        for (int i = 1; i <= 300; i++) {
            fprintf(pf, "Line %03d", i);
            for (int w = 0; w < 8; w++) fprintf(pf, " %s", apszWords[(i * 5 + w * 3) % 8]);
            fputc('\n', pf);
        }
        fputs("~~~~\n", pf);
        ASSERT_EQ(fclose(pf), 0);
        ASSERT_TRUE(Start(cCols, cRows, [&] {
            setenv("TERM", "xterm-256color", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            setenv("HOME", szDir, 1);
            setenv("XDG_CONFIG_HOME", szDir, 1);
            setenv("XDG_CACHE_HOME", szDir, 1);
            setenv("TARVO_GUIDE", "", 1);
            unsetenv("PNLMONO");
            execl(TARVO_BIN, TARVO_BIN, strMd.c_str(), (char *)nullptr);
        }));
    }
    void TearDown() override {
        Stop("\033x");
        if (szDir[0] == '/') {
            std::string strCmd = std::string("rm -rf '") + szDir + "'";
            EXPECT_EQ(system(strCmd.c_str()), 0);
        }
    }

    // What the terminal was sent for pszKey: everything up to the bell of pszBeep after it.
    std::string KeyBytes(const char *pszKey, const char *pszBeep) {
        Send(pszKey);
        Send(pszBeep);
        return TakeThrough("\a", false, 400, std::string("no bell after ") + pszKey);
    }
};

TEST_F(WriterPtyTest, OneDownOnATextOf200By60SendsFewerThan200Bytes) {
    std::string strStart = KeyBytes("", "\033OA");   // the contents, Up at the top
    ASSERT_NE(strStart.find("A long text"), std::string::npos) << strStart;
    std::string strText = KeyBytes("\r", "N");   // the text, N with no next heading
    ASSERT_NE(strText.find("Line 001"), std::string::npos) << strText;
    // A line comes in (the rows beside it may take only the digits that differ); writing the
    // rows would take several thousand bytes.
    std::string strDown = KeyBytes("\033OB", "N");
    EXPECT_NE(strDown.find("Line 0"), std::string::npos) << strDown;
    EXPECT_LT(strDown.size(), 200u) << strDown;
    std::string strUp = KeyBytes("\033OA", "N");
    EXPECT_NE(strUp.find("Line 0"), std::string::npos) << strUp;
    EXPECT_LT(strUp.size(), 200u) << strUp;
}

// The scrolling region a scroll leaves set is set back to the whole screen before the terminal
// is given over (where the screen's alternate buffer is left): on Ctrl+Z (the program stops as
// a job, here at once continued, as its process group has no shell to stop for) and at the
// end of the program. Each time a Down has set a region of the text's rows before.
TEST_F(WriterPtyTest, TheRegionIsTheWholeScreenOnSuspendAndAtTheEnd) {
    const std::string strWhole = "\033[1;60r", strLeaveScreen = "\033[?1049l";
    KeyBytes("", "\033OA");
    KeyBytes("\r", "N");
    std::string strAll = KeyBytes("\033OB", "N");
    strAll += KeyBytes("\032", "N");
    strAll += KeyBytes("\033OB", "N");
    Send("\033x");
    for (int i = 0; i < 400; i++)   // to the end of the program's output, a generous bound
        if (!ReadSome(50)) break;
    strAll += strOut;
    strOut.clear();
    // The regions set and the screen left, in order: the region last set before each leaving
    // is the whole screen, and another was set since the leaving before.
    int cLeft = 0;
    bool fOtherSet = false;
    std::string strLast;
    for (size_t off = 0; (off = strAll.find('\033', off)) != std::string::npos; off++) {
        if (strAll.compare(off, strLeaveScreen.size(), strLeaveScreen) == 0) {
            SCOPED_TRACE("leaving the screen, time " + std::to_string(cLeft + 1));
            EXPECT_TRUE(fOtherSet);
            EXPECT_EQ(strLast, strWhole);
            cLeft++;
            fOtherSet = false;
            continue;
        }
        if (off + 1 >= strAll.size() || strAll[off + 1] != '[') continue;
        size_t i = off + 2;
        while (i < strAll.size() && (isdigit((unsigned char)strAll[i]) || strAll[i] == ';')) i++;
        if (i >= strAll.size() || strAll[i] != 'r') continue;
        strLast = strAll.substr(off, i + 1 - off);
        if (strLast != strWhole) fOtherSet = true;
    }
    EXPECT_EQ(cLeft, 2) << strAll;
}

}   // namespace
