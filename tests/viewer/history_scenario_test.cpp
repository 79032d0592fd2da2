// Reading history on the text screen, run in the built program with key scripts: back with Esc,
// Alt+Left and l, forward again with Alt+Right, L and Navigate > forWard, the selected link
// restored either way, a new link ending the way forward, N, P, ], [ and Space leaving both
// ways alone, and the text screen forgetting both when it is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digestwriter.h"
#include "scenario.h"

namespace {

using scenario::Screen;
using tvd::Heading;
using tvd::Link;
using tvd::Paragraph;

const uint32_t TEXT = 0x02;

// Alpha links to Beta (first) and Delta (second); X lies between Alpha and Beta; Beta links
// back to Alpha (first) and on to Gamma (second); Gamma has a plain text, Delta a long one.
tvd::Digest HistoryDigest() {
    tvd::Digest d;
    d.header = {"History digest"};
    d.entries = {
        tvd::Title("History"),
        Heading(0, "Alpha", "a", TEXT),
        Paragraph("Alpha goes to Beta or to Delta.", {Link{14, 4, "b"}, Link{25, 5, "d"}}),
        Heading(0, "Xenon", "x", TEXT),
        Paragraph("Xenon text."),
        Heading(0, "Beta", "b", TEXT),
        Paragraph("Beta back to Alpha, on to Gamma.", {Link{13, 5, "a"}, Link{26, 5, "g"}}),
        Heading(0, "Gamma", "g", TEXT),
        Paragraph("Gamma text."),
        Heading(0, "Delta", "d", TEXT),
        Paragraph("Delta text.")};
    // Delta's text runs over more than one window.
    for (int i = 1; i <= 40; i++) d.entries.push_back(Paragraph("Delta line " + std::to_string(i)));
    return d;
}

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tvd::WriteDigestFile(HistoryDigest(), dir_.File("h.tvd")));
    }
    scenario::Result Run(const std::string &script) {
        scenario::Options opt;
        opt.args = {"h.tvd"};
        opt.strDir = dir_.Path();
        scenario::Result r = scenario::Run(script, opt);
        EXPECT_EQ(r.iExit, 0) << script << r.strErr;
        EXPECT_EQ(r.strScreenError, "");
        return r;
    }
    scenario::TempDir dir_;
};

std::string Title(const Screen &s) {
    std::string str = s.Text(1, 2, 40);
    return str.substr(0, str.find_last_not_of(' ') + 1);
}

std::vector<std::string> Titles(const scenario::Result &r) {
    std::vector<std::string> v;
    for (const Screen &s : r.screens)
        if (!s.fEnd) v.push_back(Title(s));
    return v;
}

bool SameScreen(const Screen &a, const Screen &b) {
    return a.cells == b.cells && a.attrs == b.attrs && a.fCursor == b.fCursor &&
           a.xCursor == b.xCursor && a.yCursor == b.yCursor;
}

// Alpha, its first link to Beta, Beta's second link to Gamma.
const char *const kToGamma = "Enter\nEnter\nTab\nEnter\n";

struct WayCase {
    const char *what;
    const char *back;      // the key lines that go back
    const char *forward;   // the key lines that go forward
};

const WayCase kWays[] = {
    {"Esc and Alt-Right", "Esc\n", "Alt-Right\n"},
    {"Alt-Left and L", "Alt-Left\n", "\"L\"\n"},
    {"l and the menu", "\"l\"\n", "Alt-N\n\"W\"\n"},
};

// Two retraces, then forward twice: the same texts in the same order, each as it was shown when
// it was left (its selected link, its place); a third step forward has nowhere to go: a beep,
// and the text stays.
TEST_F(HistoryTest, ForwardAfterTwoRetracesReachesTheSameTextsInTheSameOrder) {
    for (const WayCase &c : kWays) {
        std::string back = c.back, fwd = c.forward;
        scenario::Result r =
            Run(std::string(kToGamma) + "screen\n" + back + "screen\n" + back + "screen\n" + fwd +
                "screen\n" + fwd + "screen\n" + fwd + "screen\n");
        ASSERT_EQ(r.screens.size(), 7u) << c.what;
        EXPECT_EQ(Titles(r),
                  (std::vector<std::string>{"Gamma", "Beta", "Alpha", "Beta", "Gamma", "Gamma"}))
            << c.what;
        const Screen &gamma = r.screens[0], &betaBack = r.screens[1], &betaForward = r.screens[3],
                     &gammaForward = r.screens[4], &gammaStays = r.screens[5];
        // Beta comes forward with its second link selected, exactly as it came back.
        EXPECT_TRUE(SameScreen(betaForward, betaBack)) << c.what << "\n"
                                                       << betaForward.Dump() << betaBack.Dump();
        EXPECT_TRUE(SameScreen(gammaForward, gamma)) << c.what << "\n" << gammaForward.Dump();
        EXPECT_TRUE(SameScreen(gammaStays, gamma)) << c.what;
        EXPECT_EQ(gammaForward.cBeeps, 0u) << c.what;
        EXPECT_EQ(gammaStays.cBeeps, 1u) << c.what;
    }
}

// After going forward the retrace stack is whole again: back from Gamma to Beta, Alpha and the
// contents.
TEST_F(HistoryTest, BackAfterForwardRetracesTheWholeWay) {
    scenario::Result r = Run(std::string(kToGamma) +
                             "Esc\nEsc\nAlt-Right\nAlt-Right\n"
                             "Esc\nscreen\nEsc\nscreen\nEsc\nscreen\n");
    EXPECT_EQ(Titles(r), (std::vector<std::string>{"Beta", "Alpha", "CONTENTS - History"}));
    EXPECT_EQ(r.Last().cBeeps, 0u);
}

// Back at Alpha with Beta and Gamma ahead, Alpha's other link is followed: Delta. Nothing lies
// ahead of it any more; back leads to Alpha, and forward from there to Delta again.
TEST_F(HistoryTest, ANewLinkClearsTheForwardList) {
    for (const char *link : {"Tab\nEnter\n", "click 28 3\n"}) {
        scenario::Result r = Run(std::string(kToGamma) + "Esc\nEsc\nscreen\n" + link +
                                 "screen\nAlt-Right\nscreen\nEsc\nscreen\nAlt-Right\nscreen\n"
                                 "Esc\nEsc\nscreen\n");
        EXPECT_EQ(Titles(r), (std::vector<std::string>{"Alpha", "Delta", "Delta", "Alpha", "Delta",
                                                       "CONTENTS - History"}))
            << link;
        ASSERT_EQ(r.screens.size(), 7u) << link;
        EXPECT_EQ(r.screens[1].cBeeps, 0u) << link;
        EXPECT_EQ(r.screens[2].cBeeps, 1u) << link;   // nothing ahead of Delta
        EXPECT_TRUE(SameScreen(r.screens[2], r.screens[1])) << link;
        EXPECT_EQ(r.screens[4].cBeeps, 1u) << link;
    }
}

// N, P, ], [, Space and a search move to other texts without touching either way: from Alpha, with Beta
// and Gamma ahead and nothing behind, each key moves to another heading; forward then reaches
// Beta and Gamma, and back leads to the heading the key moved to, then to the contents.
TEST_F(HistoryTest, StepsToOtherHeadingsChangeNeitherWay) {
    struct {
        const char *key;
        const char *reached;
    } cases[] = {
        {"\"n\"\n", "Xenon"},
        {"\"]\"\n", "Xenon"},
        {"Space\n", "Xenon"},
        {"\"]\"\n\"]\"\n", "Beta"},
        {"\"n\"\n\"n\"\n\"p\"\n", "Xenon"},
        {"\"]\"\n\"]\"\n\"[\"\n", "Xenon"},
        {"\"n\"\n\"n\"\n", "Beta"},
        {"\"/\"\n\"Xenon\"\nEnter\n", "Xenon"},   // a search from the text
    };
    for (const auto &c : cases) {
        scenario::Result r = Run(std::string(kToGamma) + "Esc\nEsc\n" + c.key +
                                 "screen\nAlt-Right\nscreen\nAlt-Right\nscreen\n"
                                 "Esc\nEsc\nscreen\nEsc\nscreen\n");
        EXPECT_EQ(Titles(r), (std::vector<std::string>{c.reached, "Beta", "Gamma", c.reached,
                                                       "CONTENTS - History"}))
            << c.key;
        EXPECT_EQ(r.Last().cBeeps, 0u) << c.key;
    }
}

// Leaving the text screen forgets both ways: Beta opened again from the contents has nothing
// ahead (a beep) and nothing behind (Esc goes to the contents).
TEST_F(HistoryTest, LeavingTheTextScreenEmptiesBothWays) {
    for (const char *leave : {"\"t\"\n", "Esc\nEsc\n"}) {
        scenario::Result r = Run(std::string(kToGamma) + "Esc\n" + leave +
                                 "screen\nHome\nDown 2\nEnter\nscreen\nAlt-Right\nscreen\n"
                                 "Esc\nscreen\n");
        EXPECT_EQ(Titles(r), (std::vector<std::string>{"CONTENTS - History", "Beta", "Beta",
                                                       "CONTENTS - History"}))
            << leave;
        ASSERT_EQ(r.screens.size(), 5u);
        // (Home on the top line may beep already.)
        EXPECT_EQ(r.screens[2].cBeeps, r.screens[1].cBeeps + 1) << leave;
        EXPECT_EQ(r.screens[3].cBeeps, r.screens[2].cBeeps) << leave;
    }
}

// Forward with nothing ahead beeps and leaves the text where it was scrolled to.
TEST_F(HistoryTest, ForwardWithNothingAheadKeepsThePlace) {
    scenario::Result r = Run("End\nEnter\nPgDn\nscreen\nAlt-Right\nscreen\n\"L\"\nscreen\n");
    ASSERT_EQ(r.screens.size(), 4u);
    const Screen &scrolled = r.screens[0];
    EXPECT_EQ(Title(scrolled), "Delta");
    ASSERT_FALSE(scrolled.Contains("Delta text.")) << scrolled.Dump();   // the first line is off
    EXPECT_TRUE(SameScreen(r.screens[1], scrolled)) << r.screens[1].Dump();
    EXPECT_TRUE(SameScreen(r.screens[2], scrolled)) << r.screens[2].Dump();
    EXPECT_EQ(r.screens[1].cBeeps, 1u);
    EXPECT_EQ(r.screens[2].cBeeps, 2u);
}

}   // namespace
