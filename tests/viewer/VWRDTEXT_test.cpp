// The text screen, run in the built program with a key script: the text of a heading, links
// selected with Tab and followed, retrace, next and previous heading, the button row, and
// stepping through search hits.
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

const uint32_t TEXT = 0x02, SUBHEADS = 0x04, COLLAPSED = 0x01;
// The default colours as attributes: text area, selected link, link, found text, the
// contents cursor bar.
const uint8_t kText = 0xF1, kSelected = 0x1F, kLink = 0xFC, kFound = 0x4F, kCursor = 0x1F;

// 0 title  1 Alpha  2 its text with links to Beta and Gamma one  3 Beta  4 text  5 Gamma
// (collapsed)  6 text  7 Gamma one  8 text  9 Delta (no text)
tvd::Digest LinkDigest() {
    tvd::Digest d;
    d.header = {"Text screen digest"};
    d.entries = {tvd::Title("Scenario digest"),
                 Heading(0, "Alpha", "a", TEXT),
                 Paragraph("Go to Beta or to Gamma one.", {Link{6, 4, "b"}, Link{17, 9, "g1"}}),
                 Heading(0, "Beta", "b", TEXT),
                 Paragraph("Beta text."),
                 Heading(0, "Gamma", "g", TEXT | SUBHEADS | COLLAPSED),
                 Paragraph("Gamma text."),
                 Heading(1, "Gamma one", "g1", TEXT),
                 Paragraph("Inside the collapsed section."),
                 Heading(0, "Delta", "d")};
    return d;
}

class TextScreenTest : public ::testing::Test {
protected:
    scenario::Result Run(const tvd::Digest &d, const std::string &script) {
        EXPECT_TRUE(tvd::WriteDigestFile(d, dir_.File("t.tvd")));
        scenario::Options opt;
        opt.args = {"t.tvd"};
        opt.strDir = dir_.Path();
        scenario::Result r = scenario::Run(script, opt);
        EXPECT_EQ(r.iExit, 0) << r.strErr;
        EXPECT_EQ(r.strScreenError, "");
        return r;
    }
    scenario::TempDir dir_;
};

std::string Title(const Screen &s) { return s.Text(1, 2, 30); }
std::string Padded(const std::string &str, size_t n) {
    return str + std::string(n - str.size(), ' ');
}

// Every cell of n columns from (x, y) has the attribute.
void ExpectAttr(const Screen &s, int x, int y, int n, uint8_t bAttr, const char *what) {
    for (int i = 0; i < n; i++)
        EXPECT_EQ(s.Attr(x + i, y), bAttr) << what << " at column " << x + i << "\n" << s.Dump();
}

// Line 0 of Alpha's text on row 3: "Beta" from column 8, "Gamma one" from column 19.
void ExpectAlphaLinks(const Screen &s, bool fBetaSelected) {
    EXPECT_EQ(s.Text(1, 3, 30), Padded(" Go to Beta or to Gamma one.", 30));
    ExpectAttr(s, 1, 3, 7, kText, "plain text");
    ExpectAttr(s, 8, 3, 4, fBetaSelected ? kSelected : kLink, "Beta");
    ExpectAttr(s, 12, 3, 7, kText, "plain text");
    ExpectAttr(s, 19, 3, 9, fBetaSelected ? kLink : kSelected, "Gamma one");
    ExpectAttr(s, 28, 3, 3, kText, "plain text");
}

TEST_F(TextScreenTest, TabSelectsLinksEnterFollowsAndEscRetraces) {
    scenario::Result r = Run(LinkDigest(),
                             "nomouse\nEnter\nscreen\nTab\nscreen\nTab\nscreen\nShift-Tab\nscreen\n"
                             "Enter\nscreen\nEsc\nscreen\nEsc\nscreen\nAlt-X\n");
    ASSERT_GE(r.screens.size(), 7u);
    const Screen &alpha = r.screens[0];
    EXPECT_EQ(Title(alpha), Padded("Alpha", 30));
    ExpectAlphaLinks(alpha, true);
    EXPECT_EQ(alpha.Text(1, 4, 3), "   ");   // the empty line that ends the paragraph
    EXPECT_TRUE(alpha.Row(23).find("Tab to Move") != std::string::npos) << alpha.Dump();
    ExpectAlphaLinks(r.screens[1], false);
    ExpectAlphaLinks(r.screens[2], true);    // after the last link comes the first
    ExpectAlphaLinks(r.screens[3], false);   // before the first comes the last
    EXPECT_EQ(Title(r.screens[4]), Padded("Gamma one", 30));
    EXPECT_EQ(r.screens[4].Text(1, 3, 31), " Inside the collapsed section. ");
    EXPECT_TRUE(r.screens[4].Row(23).find("Esc to Contents") != std::string::npos);
    // Back in Alpha with the link that was followed still selected.
    EXPECT_EQ(Title(r.screens[5]), Padded("Alpha", 30));
    ExpectAlphaLinks(r.screens[5], false);
    // And back to the contents, on Alpha's line, with the contents title.
    const Screen &contents = r.screens[6];
    EXPECT_EQ(Title(contents), Padded("CONTENTS - Scenario digest", 30));
    EXPECT_EQ(contents.Text(2, 3, 8), "  Alpha ");
    EXPECT_EQ(contents.Attr(2, 3), kCursor);
    EXPECT_EQ(r.screens[6].cBeeps, 0u);
}

TEST_F(TextScreenTest, TAfterALinkIntoACollapsedSectionRevealsTheHeading) {
    scenario::Result r = Run(LinkDigest(),
                             "nomouse\nEnter\nShift-Tab\nEnter\nscreen\n\"t\"\n"
                             "screen\nHome\nscreen\nAlt-X\n");
    ASSERT_GE(r.screens.size(), 3u);
    EXPECT_EQ(Title(r.screens[0]), Padded("Gamma one", 30));
    // The cursor stands on the revealed heading, lowered to its own row: the five lines fit
    // the window, so none is hidden above it.
    const Screen &back = r.screens[1];
    EXPECT_EQ(back.Text(2, 3, 14), "  Alpha       ") << back.Dump();
    EXPECT_EQ(back.Text(2, 6, 14), "    Gamma one ") << back.Dump();
    EXPECT_EQ(back.Attr(2, 6), kCursor);
    // Its section is expanded: the up triangle.
    const Screen &top = r.screens[2];
    EXPECT_EQ(top.Text(2, 5, 8), "\xE2\x96\xB2 Gamma ") << top.Dump();
    EXPECT_EQ(top.Text(2, 6, 14), "    Gamma one ");
}

TEST_F(TextScreenTest, NextAndPreviousHeadingStayWithinTheLevel) {
    scenario::Result r = Run(LinkDigest(),
                             "nomouse\nEnter\n\"n\"\nscreen\n\"n\"\nscreen\n\"n\"\nscreen\n"
                             "\"p\"\nscreen\nEsc\nscreen\nAlt-X\n");
    ASSERT_GE(r.screens.size(), 5u);
    EXPECT_EQ(Title(r.screens[0]), Padded("Beta", 30));
    EXPECT_TRUE(r.screens[0].Row(23).find("Esc to Contents") != std::string::npos);
    EXPECT_EQ(Title(r.screens[1]), Padded("Gamma", 30));
    // Gamma's next heading is its own sub-heading: a beep, and Gamma stays.
    EXPECT_EQ(Title(r.screens[2]), Padded("Gamma", 30));
    EXPECT_EQ(r.screens[2].cBeeps, 1u);
    EXPECT_EQ(Title(r.screens[3]), Padded("Beta", 30));
    EXPECT_EQ(r.screens[4].Text(2, 4, 7), "  Beta ");
    EXPECT_EQ(r.screens[4].Attr(2, 4), kCursor);
}

TEST_F(TextScreenTest, ButtonsAndClicksWithAMouse) {
    // Click plain text (nothing), the link "Gamma one", then [Esc=Retrace], then [N=Next],
    // then [T=Table of Contents].
    scenario::Result r = Run(LinkDigest(),
                             "Enter\nscreen\nclick 3 3\nscreen\nclick 20 3\nscreen\n"
                             "click 4 23\nscreen\nclick 40 23\nscreen\nclick 60 23\n"
                             "screen\nAlt-X\n");
    ASSERT_GE(r.screens.size(), 6u);
    const Screen &alpha = r.screens[0];
    EXPECT_EQ(alpha.Text(2, 23, 13), "[Esc=Retrace]") << alpha.Dump();
    EXPECT_EQ(alpha.Text(27, 23, 8), "        ");   // Alpha has no previous heading
    EXPECT_EQ(alpha.Text(37, 23, 8), "[N=Next]");
    EXPECT_EQ(alpha.Text(56, 23, 21), "[T=Table of Contents]");
    EXPECT_EQ(alpha.Row(23).find("Tab to Move"), std::string::npos);
    EXPECT_EQ(Title(r.screens[1]), Padded("Alpha", 30));
    ExpectAlphaLinks(r.screens[1], true);
    EXPECT_EQ(Title(r.screens[2]), Padded("Gamma one", 30));
    EXPECT_EQ(r.screens[2].Text(37, 23, 8), "        ");   // the last of its level
    ExpectAlphaLinks(r.screens[3], false);                 // retraced, the clicked link selected
    EXPECT_EQ(Title(r.screens[4]), Padded("Beta", 30));
    EXPECT_EQ(r.screens[4].Text(27, 23, 8), "[P=Prev]");
    const Screen &contents = r.screens[5];
    EXPECT_EQ(Title(contents), Padded("CONTENTS - Scenario digest", 30));
    EXPECT_TRUE(contents.Row(23).find("Alt-X to Exit") != std::string::npos) << contents.Dump();
    EXPECT_EQ(contents.Attr(2, 4), kCursor);   // on Beta, the heading shown last
}

TEST_F(TextScreenTest, ALinkToNoHeadingBeepsAndKeepsTheText) {
    tvd::Digest d;
    d.header = {"Broken link"};
    d.entries = {
        Heading(0, "Alpha", "a", TEXT),
        Paragraph("A link to nowhere and one home.", {Link{10, 7, "nowhere"}, Link{26, 4, "a"}})};
    scenario::Result r = Run(d,
                             "nomouse\nEnter\nEnter\nscreen\nTab\nEnter\nscreen\nEsc\nscreen\n"
                             "Esc\nscreen\nAlt-X\n");
    ASSERT_GE(r.screens.size(), 4u);
    const Screen &s = r.screens[0];
    EXPECT_EQ(Title(s), Padded("Alpha", 30)) << s.Dump();
    EXPECT_EQ(s.cBeeps, 1u);
    ExpectAttr(s, 12, 3, 7, kSelected, "nowhere");
    // The working link leads to the same heading; Esc comes back to it, then to the contents.
    EXPECT_EQ(Title(r.screens[1]), Padded("Alpha", 30));
    ExpectAttr(r.screens[1], 12, 3, 7, kSelected, "nowhere");   // a followed link starts afresh
    EXPECT_EQ(Title(r.screens[2]), Padded("Alpha", 30));
    ExpectAttr(r.screens[2], 28, 3, 4, kSelected, "home");
    EXPECT_EQ(Title(r.screens[3]), Padded("CONTENTS", 30));
    EXPECT_EQ(r.screens[3].cBeeps, 1u);
}

// The link that Enter follows is the one drawn selected, also when the text begins after a
// hidden paragraph with links of its own.
TEST_F(TextScreenTest, EnterFollowsTheLinkShownSelected) {
    tvd::Entry hidden = Paragraph("Hidden, to Beta.", {Link{11, 4, "b"}});
    hidden.flags = 0x08;
    tvd::Digest d;
    d.header = {"Selected links"};
    d.entries = {Heading(0, "Alpha", "a", TEXT),
                 hidden,
                 Paragraph("To Gamma.", {Link{3, 5, "g"}}),
                 Paragraph("To Delta.", {Link{3, 5, "d"}}),
                 Heading(0, "Beta", "b", TEXT),
                 Paragraph("Beta text."),
                 Heading(0, "Gamma", "g", TEXT),
                 Paragraph("Gamma text."),
                 Heading(0, "Delta", "d", TEXT),
                 Paragraph("Delta text.")};
    scenario::Result r = Run(d,
                             "nomouse\nEnter\nscreen\nEnter\nscreen\nEsc\nTab\nscreen\nEnter\n"
                             "screen\nAlt-X\n");
    ASSERT_GE(r.screens.size(), 4u);
    const Screen &alpha = r.screens[0];
    EXPECT_EQ(alpha.Text(1, 3, 12), " To Gamma.  ") << alpha.Dump();
    EXPECT_EQ(alpha.Text(1, 5, 12), " To Delta.  ");
    ExpectAttr(alpha, 5, 3, 5, kSelected, "Gamma");
    ExpectAttr(alpha, 5, 5, 5, kLink, "Delta");
    EXPECT_EQ(Title(r.screens[1]), Padded("Gamma", 30));
    ExpectAttr(r.screens[2], 5, 3, 5, kLink, "Gamma");
    ExpectAttr(r.screens[2], 5, 5, 5, kSelected, "Delta");
    EXPECT_EQ(Title(r.screens[3]), Padded("Delta", 30));
    EXPECT_EQ(r.screens[3].cBeeps, 0u);
}

// 0 Long: 30 one-line paragraphs, hits in paragraphs 2 and 20 (lines 4 and 40)
// 31 Plain (no hit)  33 Other (a hit)
tvd::Digest SearchDigest() {
    tvd::Digest d;
    d.header = {"Search digest"};
    d.entries.push_back(Heading(0, "Long", "long", TEXT));
    for (int i = 0; i < 30; i++)
        d.entries.push_back(
            Paragraph("paragraph " + std::to_string(i) + (i == 2 || i == 20 ? " zebra" : "")));
    d.entries.push_back(Heading(0, "Plain", "plain", TEXT));
    d.entries.push_back(Paragraph("nothing"));
    d.entries.push_back(Heading(0, "Other", "other", TEXT));
    d.entries.push_back(Paragraph("a zebra too"));
    return d;
}

TEST_F(TextScreenTest, TextsOpenAtTheirFirstHitAndFStepsThroughTheHits) {
    scenario::Result r = Run(SearchDigest(),
                             "nomouse\nAlt-S\n\"zebra\"\nKP-Enter\nHome\nEnter\n"
                             "screen\n\"f\"\nscreen\n\"f\"\nscreen\n\"f\"\nscreen\n"
                             "Alt-X\n");
    ASSERT_GE(r.screens.size(), 4u);
    // Line 4 is the first hit: centring it would start before line 0, so line 0 is on top.
    const Screen &first = r.screens[0];
    EXPECT_EQ(Title(first), Padded("Long", 30)) << first.Dump();
    EXPECT_EQ(first.Text(1, 3, 13), " paragraph 0 ");
    EXPECT_EQ(first.Text(1, 7, 20), " paragraph 2 zebra  ");
    ExpectAttr(first, 14, 7, 5, kFound, "zebra");
    ExpectAttr(first, 1, 7, 13, kText, "paragraph 2");
    // Line 40 on the middle row: first line shown 30.
    const Screen &second = r.screens[1];
    EXPECT_EQ(second.Text(1, 3, 14), " paragraph 15 ") << second.Dump();
    EXPECT_EQ(second.Text(1, 13, 20), " paragraph 20 zebra ");
    ExpectAttr(second, 15, 13, 5, kFound, "zebra");
    // No hit after line 40: on to the next heading with hits, passing Plain.
    EXPECT_EQ(Title(r.screens[2]), Padded("Other", 30));
    ExpectAttr(r.screens[2], 4, 3, 5, kFound, "zebra");
    // The last hit of the last heading: a beep, and the text stays at its first hit.
    EXPECT_EQ(Title(r.screens[3]), Padded("Other", 30));
    EXPECT_EQ(r.screens[3].cBeeps, r.screens[2].cBeeps + 1);
}

// A text of more display lines than any fixed array held: 6,000 empty paragraphs (two lines
// each) and a last one, all shown; End reaches the last line.
TEST_F(TextScreenTest, ALongTextShowsEveryLine) {
    tvd::Digest d;
    d.header = {"Long text"};
    d.entries = {tvd::Title("Long"), Heading(0, "Long", "l", TEXT)};
    for (int i = 0; i < 6000; i++) d.entries.push_back(Paragraph(""));
    d.entries.push_back(Paragraph("The last words of the text."));
    d.entries.push_back(Heading(0, "After", "a"));
    scenario::Result r = Run(d, "Enter\nEnd\nscreen\nAlt-X\n");
    ASSERT_EQ(r.screens.size(), 2u);
    EXPECT_TRUE(r.screens[0].Contains("The last words of the text.")) << r.screens[0].Dump();
}

}   // namespace

namespace {

// N and P without a heading to go to beep and leave the text as it is shown: the place read
// to is kept, as every refused key keeps it.
TEST_F(TextScreenTest, NoNextOrPreviousHeadingKeepsThePlaceInTheText) {
    tvd::Digest d;
    d.header = {"Places"};
    d.entries = {tvd::Title("Places"), Heading(0, "Only", "o", TEXT)};
    for (int i = 0; i < 60; i++) d.entries.push_back(Paragraph("Line " + std::to_string(i)));
    scenario::Result r =
        Run(d, "nomouse\nEnter\nPgDn\nscreen\n\"n\"\nscreen\n\"p\"\nscreen\nAlt-X\n");
    ASSERT_GE(r.screens.size(), 3u);
    const std::string strRead = r.screens[0].Row(3);
    ASSERT_NE(strRead, r.screens[0].Row(2)) << r.screens[0].Dump();
    for (size_t k : {1u, 2u}) {
        EXPECT_EQ(r.screens[k].Row(3), strRead) << "screen " << k << "\n" << r.screens[k].Dump();
        EXPECT_EQ(scenario::TitleText(r.screens[k]), scenario::TitleText(r.screens[0]));
        EXPECT_EQ(r.screens[k].cBeeps, r.screens[0].cBeeps + k);
    }
}

}   // namespace
