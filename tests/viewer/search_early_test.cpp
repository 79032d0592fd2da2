// The Search dialog's search on the pool of workers. From the text screen: when the text shown
// holds a hit at or below its top line,
// that hit is drawn before the rest of the digest is searched; otherwise the search runs whole
// behind its wait box, as from the contents. The moment between is caught with a damaged
// record in another heading: its report comes at the end of the whole search, and the screen
// dumped while the report waits for its key is the screen the search left up to then. And a
// signal while searches of a digest large enough for the pool run ends the viewer as ever.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "VWRHEADR.h"
#include "digestwriter.h"
#include "scenario.h"

namespace {

using scenario::Screen;

const uint32_t TEXT = 0x02;
const uint8_t kFound = 0x4F;

// 0 Long: 30 one-line paragraphs, hits in paragraphs 2 and 10 (lines 4 and 20)
// 31 Plain (no hit)   33 Broken (its record damaged)   35 Other (a hit)
std::string EarlyDigest() {
    tvd::Digest d;
    d.header = {"Early digest"};
    d.entries.push_back(tvd::Heading(0, "Long", "long", TEXT));
    // The hits at column 72, right of the report's box.
    for (int i = 0; i < 30; i++) {
        std::string text = "paragraph " + std::to_string(i);
        text += std::string(70 - text.size(), '-');
        d.entries.push_back(tvd::Paragraph(text + (i == 2 || i == 10 ? "zebra" : "")));
    }
    d.entries.push_back(tvd::Heading(0, "Plain", "plain", TEXT));
    d.entries.push_back(tvd::Paragraph("nothing"));
    d.entries.push_back(tvd::Heading(0, "Broken", "broken", TEXT));
    d.entries.push_back(tvd::Paragraph("a zebra lost"));
    d.entries.push_back(tvd::Heading(0, "Other", "other", TEXT));
    d.entries.push_back(tvd::Paragraph("a zebra too"));
    tvd::DigestLayout layout;
    std::string bytes = tvd::WriteDigest(d, &layout);
    size_t off = layout.entryTable + 34 * sizeof(hdinfi) + offsetof(hdinfi, loffText);
    int32_t loff = 0x7FFFFF00;
    memcpy(&bytes[off], &loff, sizeof loff);
    return bytes;
}

TEST(SearchFromText, AHitInTheTextShownIsDrawnBeforeTheRestIsSearched) {
    struct Case {
        const char *name;
        const char *open;   // keys that show a text
        bool fEarly;        // the text shown holds a hit at or below its top line
        int yHit;           // then the row of the hit drawn, at column 72
    } cases[] = {
        {"hit on the first page", "Home\nEnter\n", true, 7},
        {"the first hit below the top line", "Home\nEnter\nDown 5\n", true, 13},
        {"no hit in the text", "Home\nDown\nEnter\n", false, 0},
        {"hits only above the top line", "Home\nEnter\nEnd\n", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scenario::TempDir dir;
        dir.Write("e.tvd", EarlyDigest());
        scenario::Options opt;
        opt.args = {"e.tvd"};
        opt.strDir = dir.Path();
        scenario::Result r =
            scenario::Run(std::string("nomouse\n") + c.open +
                              "Alt-S\n\"zebra\"\nKP-Enter\nscreen\nEsc\nscreen\nAlt-X\n",
                          opt);
        EXPECT_EQ(r.iExit, 0) << r.strErr;
        ASSERT_GE(r.screens.size(), 1u);
        const Screen &s = r.screens[0];
        // The report of the damaged record, at the end of the whole search.
        EXPECT_TRUE(s.Contains("damaged")) << s.Dump();
        // Early, the dialog is gone and the hit shown with its mark; else the dialog (its top
        // edge above the report's box) waits with the search.
        EXPECT_EQ(s.Contains("[ Search ]"), !c.fEarly) << s.Dump();
        if (c.fEarly) {
            EXPECT_EQ(s.Text(72, c.yHit, 5), "zebra") << s.Dump();
            EXPECT_EQ(s.Attr(73, c.yHit), kFound) << s.Dump();
        }
        // After the report, the text as the search leaves it: the hit at the same place.
        if (c.fEarly) {
            ASSERT_GE(r.screens.size(), 2u);
            EXPECT_EQ(r.screens[1].Attr(73, c.yHit), kFound) << r.screens[1].Dump();
        }
    }
}

// SIGTERM, SIGHUP and SIGINT while searches of the digest run one after the other, on the
// contents and on a text: the viewer ends by the signal (SIGINT with 130), and no worker of
// the pool keeps it alive. The bound only tells a hang from an end.
TEST(SearchFromText, ASignalDuringSearchesOnThePoolEndsTheViewer) {
    tvd::Digest d;
    d.header = {"Big"};
    for (int h = 0; h < 300; h++) {
        d.entries.push_back(
            tvd::Heading(0, "Heading " + std::to_string(h), "h" + std::to_string(h), TEXT));
        for (int k = 0; k < 12; k++)
            d.entries.push_back(tvd::Paragraph(std::string(250, "abcdefgh"[(h + k) % 8]) + " hay " +
                                               std::to_string(h * 12 + k)));
    }
    scenario::TempDir dir;
    dir.Write("big.tvd", tvd::WriteDigest(d));
    std::string strKeys = "nomouse\n";
    for (int i = 0; i < 1500; i++)
        strKeys += "Alt-S\n\"zzzq\"\nKP-Enter\nEsc\nEnter\nAlt-S\n\"hay 1\"\nKP-Enter\n\"t\"\n";
    strKeys += "Alt-X\n";
    dir.Write("keys", strKeys);
    scenario::ExpectEachSignalEndsAWorkingRun(dir.Path(), dir.Path(),
                                              {"--keys", "keys", "--screen", "screen", "big.tvd"});
}

}   // namespace
