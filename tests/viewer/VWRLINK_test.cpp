// Links of the text shown: following a target, the link at a place, the retrace stack; and
// the link range of a heading.
#include "VWRLINK.h"

#include <gtest/gtest.h>

#include <vector>

#include "VWRCURLN.h"
#include "VWRDLG.h"
#include "VWRDTEXT.h"
#include "VWRLINSP.h"
#include "memalloc.h"
#include "vwrtext_fixture.h"
#include "vwrfmt.h"

using tvd::Heading;
using tvd::Link;
using tvd::Paragraph;

namespace {

TEST(TextRange, CoversTheParagraphsUpToTheNextHeadingAndTheirLinks) {
    tvd::Entry unknown = Paragraph("odd");
    unknown.type = 7;
    tvd::Entry hidden1 = Paragraph("hidden first", {Link{0, 6, "a"}});
    tvd::Entry hidden2 = Paragraph("hidden later", {Link{0, 6, "a"}});
    tvd::Entry hidden3 = Paragraph("hidden only", {Link{0, 6, "a"}});
    hidden1.flags = hidden2.flags = hidden3.flags = HDFLAG_HIDDEN;
    // 0 A  1 p(link)  2 p(2 links)  3 B  4 C  5 p(link)  6 unknown  7 p  8 D
    // 9 E  10 hidden p(link)  11 p(link)  12 hidden p(link)  13 F  14 hidden p(link)
    LoadedDigest d({Heading(0, "A", "a"), Paragraph("one", {Link{0, 3, "b"}}),
                    Paragraph("two links", {Link{0, 3, "a"}, Link{4, 5, "c"}}),
                    Heading(0, "B", "b"), Heading(0, "C", "c"),
                    Paragraph("three", {Link{0, 5, "a"}}), unknown, Paragraph("four"),
                    Heading(0, "D", "d"), Heading(0, "E", "e"), hidden1,
                    Paragraph("shown", {Link{0, 5, "a"}}), hidden2, Heading(0, "F", "f"), hidden3});
    ASSERT_TRUE(d.ok());
    struct {
        int32_t liHeading;
        txinf expected;
    } cases[] = {
        {0, {1, 2, 0, 3}},
        {3, {-1, 0, -1, 0}},   // a heading without paragraphs has no links
        {4, {5, 2, 3, 1}},     // other entry types are passed over
        {8, {-1, 0, -1, 0}},
        // The text begins with its first paragraph that is not hidden, as it is shown; a
        // hidden paragraph after that one is part of the text.
        {9, {11, 2, 5, 2}},
        {13, {-1, 0, -1, 0}},
    };
    for (const auto &c : cases) {
        txinf t{9, 9, 9, 9};
        ComputeTextRange(d.digest(), c.liHeading, &t);
        EXPECT_EQ(t.liFirstParagraph, c.expected.liFirstParagraph) << c.liHeading;
        EXPECT_EQ(t.lcParagraphs, c.expected.lcParagraphs) << c.liHeading;
        EXPECT_EQ(t.liFirstLink, c.expected.liFirstLink) << c.liHeading;
        EXPECT_EQ(t.lcTextLinks, c.expected.lcTextLinks) << c.liHeading;
    }
}

TEST(TextLines, FreeBodyLinesReleasesLinesAndGroups) {
    char *apszLines[3];
    lnspig *apGroups[3] = {nullptr, NewSpecialGroup(1), nullptr};
    for (char *&psz : apszLines) psz = static_cast<char *>(MemAlloc(4, "test line"));
    FreeBodyLines(apszLines, apGroups, 2);
    EXPECT_EQ(apszLines[0], nullptr);
    EXPECT_EQ(apszLines[1], nullptr);
    EXPECT_NE(apszLines[2], nullptr);   // beyond the count
    EXPECT_EQ(apGroups[1], nullptr);
    MemFree(apszLines[2]);
    EXPECT_DEATH(FreeBodyLines(apszLines, apGroups, 1), "ppszLines\\[i\\]");
}

// A context of its own for each test: sound on, no text command, no selected link, an empty
// retrace stack.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override { VwrContextInit(&ctx_); }
    VWRCTX ctx_;
};

TEST_F(LinkTest, FollowLinkMatchesTheIdentifierExactly) {
    LoadedDigest d({Heading(0, "A", "Intro"), Heading(0, "B", "intro"), Heading(0, "C", "intro2")});
    ASSERT_TRUE(d.ok());
    struct {
        const char *target;
        int16_t result;
        int16_t command;
        int32_t liTarget;
    } cases[] = {
        {"intro", 1, TEXTCMD_FOLLOWLINK, 1},
        {"Intro", 1, TEXTCMD_FOLLOWLINK, 0},
        {"intro2", 1, TEXTCMD_FOLLOWLINK, 2},
        {"INTRO", 0, TEXTCMD_SHOWLINK, -1},   // letter case differs: no heading
        {"intr", 0, TEXTCMD_SHOWLINK, -1},
    };
    for (const auto &c : cases) {
        uint32_t cBeeps = RHPbeepcount();
        VWRNEXT next = FollowLink(&ctx_, d.digest(), c.target);
        EXPECT_EQ(next.iResult, CMDRES_LOOP) << c.target;
        EXPECT_EQ(next.iTextCommand, c.command) << c.target;
        EXPECT_EQ(next.liLinkTarget, c.liTarget) << c.target;
        EXPECT_EQ(RHPbeepcount() - cBeeps, c.result ? 0u : 1u) << c.target;
    }
}

TEST_F(LinkTest, LinkAtPositionCountsOnlyLinkItems) {
    // A hit at column 40 between links at columns 10 and 60, the line's first link being 3.
    lnspig *g = NewSpecialGroup(3);
    g->liLineFirstLink = 3;
    g->aItems[0] = {LNSI_LINK, 10, 4, 9, "first"};
    g->aItems[1] = {LNSI_FOUND_TEXT, 40, 2, 15, ""};
    g->aItems[2] = {LNSI_LINK, 60, 4, 9, "second"};
    char szLine[] = " line";
    char *apszLines[2] = {szLine, szLine};
    lnspig *apGroups[2] = {nullptr, g};
    SetCurrentTextLines(&ctx_, 2, apszLines, apGroups);
    struct {
        int16_t iLine, iColumn;
        const char *target;
        int32_t liLink;
    } cases
        [] =
            {
                {1, 10, "first", 3},  {1, 13, "first", 3},
                {1, 14, nullptr, -1}, {1, 9, nullptr, -1},
                {1, 40, nullptr, -1},   // found text is no link
                {1, 63, "second", 4}, {1, 64, nullptr, -1},
                {0, 10, nullptr, -1},   // a line without a group
                {2, 10, nullptr, -1},   // below the last line
            };
    for (const auto &c : cases) {
        int32_t li = -7;
        const char *psz = LinkAtPosition(&ctx_, c.iLine, c.iColumn, &li);
        if (c.target)
            EXPECT_STREQ(psz, c.target) << c.iLine << "," << c.iColumn;
        else
            EXPECT_EQ(psz, nullptr) << c.iLine << "," << c.iColumn;
        EXPECT_EQ(li, c.liLink) << c.iLine << "," << c.iColumn;
    }
    SetCurrentTextLines(&ctx_, 0, nullptr, nullptr);
    FreeSpecialGroups(apGroups, 2);
}

TEST_F(LinkTest, RetraceKeepsTheLatestTwoHundredAndRestoresTheSelection) {
    EXPECT_EQ(RetracePop(&ctx_), -1);
    for (int32_t i = 0; i <= MAX_RETRACE; i++) {
        ctx_.liSelectedLink = i % 3;
        EXPECT_EQ(RetracePush(&ctx_, i), i < MAX_RETRACE ? 0 : 1) << i;
    }
    ctx_.liSelectedLink = -1;
    for (int32_t i = MAX_RETRACE - 1; i >= 0; i--) {
        EXPECT_EQ(RetracePop(&ctx_), i);
        EXPECT_EQ(ctx_.liSelectedLink, i % 3) << i;
    }
    EXPECT_EQ(RetracePop(&ctx_), -1);
    RetracePush(&ctx_, 5);
    RetraceClear(&ctx_);
    EXPECT_EQ(RetracePop(&ctx_), -1);
}

// Back and forward at the full depth: every text comes back, with its selected link, in the
// order it was left, and a new link empties the way forward.
TEST_F(LinkTest, BackAndForwardAtTheFullDepth) {
    EXPECT_EQ(RetraceForward(&ctx_, 7), -1);
    EXPECT_EQ(RetraceBack(&ctx_, 7), -1);
    for (int32_t i = 0; i <= MAX_RETRACE; i++) {
        ctx_.liSelectedLink = i % 5;
        EXPECT_EQ(RetraceFollow(&ctx_, i), i < MAX_RETRACE ? 0 : 1) << i;
    }
    // The text shown is the last one reached; back from it to the first.
    int32_t liShown = MAX_RETRACE, liShownLink = 4;
    ctx_.liSelectedLink = liShownLink;
    std::vector<int32_t> back, forward;
    for (int32_t li; (li = RetraceBack(&ctx_, liShown)) >= 0; liShown = li) {
        EXPECT_EQ(ctx_.liSelectedLink, li % 5) << li;
        back.push_back(li);
    }
    ASSERT_EQ(back.size(), (size_t)MAX_RETRACE);
    EXPECT_EQ(back.front(), MAX_RETRACE - 1);
    EXPECT_EQ(back.back(), 0);
    // Forward again to where it began, through the same texts in the other order.
    for (int32_t li; (li = RetraceForward(&ctx_, liShown)) >= 0; liShown = li)
        forward.push_back(li);
    ASSERT_EQ(forward.size(), (size_t)MAX_RETRACE);
    for (size_t k = 0; k + 1 < forward.size(); k++)
        EXPECT_EQ(forward[k], back[back.size() - 2 - k]);
    EXPECT_EQ(forward.back(), MAX_RETRACE);
    EXPECT_EQ(ctx_.liSelectedLink, liShownLink);
    // Two steps back, then a new link: nothing ahead, two texts fewer behind.
    EXPECT_EQ(RetraceBack(&ctx_, liShown), MAX_RETRACE - 1);
    EXPECT_EQ(RetraceBack(&ctx_, MAX_RETRACE - 1), MAX_RETRACE - 2);
    EXPECT_EQ(RetraceFollow(&ctx_, MAX_RETRACE - 2), 0);
    EXPECT_EQ(RetraceForward(&ctx_, 999), -1);
    EXPECT_EQ(ctx_.iRetraceTop, MAX_RETRACE - 2);
    RetraceClear(&ctx_);
    EXPECT_EQ(RetraceBack(&ctx_, 1), -1);
    EXPECT_EQ(RetraceForward(&ctx_, 1), -1);
}

}   // namespace
