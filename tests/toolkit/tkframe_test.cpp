// The terminal back end writes one frame per event, and only the cells that changed: a
// toolkit program runs on a pseudo-terminal (xterm-256color, 80 by 24), draws the way the
// viewer does (an area blanked, an update, the area drawn again, another update) and the test,
// as the terminal, reads what it is sent for each event.
//
// Each frame ends with a token in the bottom right corner ("ABCD", "EFGH" ...: every letter differs from
// the one before, so each is sent whole): rows go out top to bottom, so once a token has
// arrived its frame has, and what came after the token before it is the frame of that event.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ptychild.h"
#include "tkcore.h"
#include "toolkit.h"

namespace {

const int ROW_FIRST = 2, ROW_SECOND = 3;

void Text(HRHP h, int x, int y, uint16_t usColor, const char *psz) {
    RHPsetpos(h, (int16_t)x, (int16_t)y);
    RHPsetcolor(h, usColor);
    RHPwrite(h, psz, (int16_t)strlen(psz));
}

void Blank(HRHP h, int y, uint16_t usColor) {
    int16_t cCols = 0, cRows = 0;
    RHPscreensize(h, &cCols, &cRows);
    RHPsetpos(h, 0, (int16_t)y);
    RHPsetcolor(h, usColor);
    RHPwriterep(h, ' ', cCols);
}

std::string TokenText(int n) {
    std::string str;
    for (int i = 0; i < 4; i++) str += (char)('A' + (n * 4 + i) % 26);
    return str;
}

// The token of frame n in the last cells of the bottom row, the last cells a frame sends.
void Token(HRHP h, int n) {
    int16_t cCols = 0, cRows = 0;
    RHPscreensize(h, &cCols, &cRows);
    Text(h, cCols - 4, cRows - 1, 0, TokenText(n).c_str());
}

// The program on the pseudo-terminal. Its screen: two rows of text on blank rows of colour 5.
// 'x' blanks the first row and draws it again with one word changed; 'y' blanks every row
// and draws the whole screen again the same; Ctrl+L asks for the whole screen again; a resize
// draws everything at the new size; 'q' ends.
[[noreturn]] void RunProgram() {
    TkSelectBackend(TkTerminalBackend());
    HRHP h = RHPinit(RHPOPT_CELLMAP, nullptr);
    const char *pszFirst = "alpha beta gamma";
    auto drawAll = [&]() {
        int16_t cCols = 0, cRows = 0;
        RHPscreensize(h, &cCols, &cRows);
        for (int y = 0; y < cRows; y++) Blank(h, y, 5);
        RHPupdate(h);
        Text(h, 4, ROW_FIRST, 5, pszFirst);
        Text(h, 4, ROW_SECOND, 5, "one two three");
    };
    drawAll();
    int n = 0;
    Token(h, n);
    for (;;) {
        uint16_t usKey = RHPgetkey(h);
        if (usKey == RK_CHAR('q')) break;
        if (usKey == RK_CHAR('x')) {
            Blank(h, ROW_FIRST, 5);
            RHPupdate(h);
            pszFirst = "alpha beta GAMMA";
            Text(h, 4, ROW_FIRST, 5, pszFirst);
        } else if (usKey == RK_CHAR('y') || usKey == RK_RESIZE) {
            drawAll();
        } else if (usKey == RK_CTRL_L) {
            RHPredraw(h);
        }
        RHPupdate(h);
        Token(h, ++n);
    }
    RHPterm(h);
    _exit(0);
}

class FrameTest : public ::testing::Test, protected PtyChild {
protected:
    void SetUp() override {
        if (system("infocmp xterm-256color >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no terminal description xterm-256color";
        ASSERT_TRUE(Start(80, 24, [] {
            setenv("TERM", "xterm-256color", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            unsetenv("PNLMONO");
            RunProgram();
        }));
    }
    void TearDown() override { Stop("q"); }

    // Everything written up to and with the token of frame n (the rest stays for the next).
    std::string Frame(int n) {
        // The last cell of the screen may go out apart (automatic margins held off for it).
        std::string strToken = TokenText(n).substr(0, 3);
        return TakeThrough(strToken, true, 200, "frame " + std::to_string(n) + " never came");
    }
};

// A blanking pass sent to the terminal: an erase of the line, the screen or characters, or a
// run of blanks.
bool SendsBlanks(const std::string &str) {
    if (str.find("    ") != std::string::npos) return true;
    if (str.find("\033[K") != std::string::npos || str.find("\033[J") != std::string::npos ||
        str.find("\033[2J") != std::string::npos)
        return true;
    for (size_t off = str.find("\033["); off != std::string::npos;
         off = str.find("\033[", off + 1)) {
        size_t i = off + 2;
        while (i < str.size() && isdigit((unsigned char)str[i])) i++;
        if (i > off + 2 && i < str.size() && str[i] == 'X') return true;
    }
    return false;
}

size_t Count(const std::string &str, const char *psz) {
    size_t c = 0;
    for (size_t off = str.find(psz); off != std::string::npos; off = str.find(psz, off + 1)) c++;
    return c;
}

TEST_F(FrameTest, StartUpIsOneFrameWithEachTextOnce) {
    std::string str = Frame(0);
    EXPECT_EQ(Count(str, "alpha beta gamma"), 1u) << str;
    EXPECT_EQ(Count(str, "one two three"), 1u) << str;
}

TEST_F(FrameTest, ABlankedAndRedrawnRowSendsOnlyTheChangedWord) {
    Frame(0);
    Send("x");
    std::string str = Frame(1);
    EXPECT_NE(str.find("GAMMA"), std::string::npos) << str;
    EXPECT_EQ(str.find("alpha"), std::string::npos) << "the row was sent whole: " << str;
    EXPECT_EQ(str.find("beta"), std::string::npos) << str;
    EXPECT_FALSE(SendsBlanks(str)) << str;
}

TEST_F(FrameTest, AScreenBlankedAndDrawnTheSameSendsNothingButTheToken) {
    Frame(0);
    Send("y");
    std::string str = Frame(1);
    EXPECT_EQ(str.find("alpha"), std::string::npos) << str;
    EXPECT_EQ(str.find("one"), std::string::npos) << str;
    EXPECT_FALSE(SendsBlanks(str)) << str;
}

TEST_F(FrameTest, KeysInARowGiveAFrameEachAndEachOnlyItsChange) {
    Frame(0);
    Send("x");
    Frame(1);
    Send("y");
    std::string str = Frame(2);
    EXPECT_EQ(str.find("GAMMA"), std::string::npos) << str;
    EXPECT_FALSE(SendsBlanks(str)) << str;
}

TEST_F(FrameTest, RedrawSendsTheWholeScreenOnce) {
    Frame(0);
    Send("\x0c");   // Ctrl+L
    std::string str = Frame(1);
    EXPECT_EQ(Count(str, "alpha beta gamma"), 1u) << str;
    EXPECT_EQ(Count(str, "one two three"), 1u) << str;
}

TEST_F(FrameTest, AResizeDrawsTheNewScreenWholeOnce) {
    Frame(0);
    struct winsize ws {};
    ws.ws_row = 30;
    ws.ws_col = 90;
    // The new size sends SIGWINCH to the program by itself: a second signal could come after
    // the program has drawn the new size and give it a second resize to draw.
    ASSERT_EQ(ioctl(fd, TIOCSWINSZ, &ws), 0);
    std::string str = Frame(1);
    EXPECT_EQ(Count(str, "alpha beta gamma"), 1u) << str;
    EXPECT_EQ(Count(str, "one two three"), 1u) << str;
    // The next key after it is a frame of its change alone again.
    Send("x");
    str = Frame(2);
    EXPECT_EQ(str.find("alpha"), std::string::npos) << str;
    EXPECT_NE(str.find("GAMMA"), std::string::npos) << str;
}

}   // namespace
