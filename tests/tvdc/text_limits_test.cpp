// The longest heading and paragraph: what the viewer shows whole, tvdc check accepts and
// tvdc build writes; one character more, the viewer cuts the heading or calls the paragraph
// damaged, check calls it damaged and build refuses it.
#include <gtest/gtest.h>

#include <string>

#include "VWRBTOC.h"
#include "VWRHEADR.h"
#include "VWRLINSP.h"
#include "memalloc.h"
#include "tvdc_util.h"

namespace {

using scenario::TempDir;
using tvdctest::Tvdc;

// cch characters ending in "END", which nothing else in the digest holds: words of five
// characters for a paragraph, one word for a heading.
std::string TextOf(size_t cch, bool fWords) {
    std::string str;
    while (str.size() + 3 < cch) str += fWords ? (str.size() % 5 == 4 ? ' ' : 'w') : 'h';
    if (!str.empty() && str.back() == ' ') str.back() = 'w';
    return str + "END";
}

struct Verdicts {
    bool fShownWhole, fChecked, fBuilt;
};

// The three readings of a digest whose heading (fParagraph false) or paragraph holds the text.
Verdicts Judge(const std::string &strText, bool fParagraph) {
    TempDir dir;
    const std::string strHeading = fParagraph ? "Head" : strText;
    const std::string strParagraph = fParagraph ? strText : "Body";
    tvd::Digest d;
    d.header = {"Limits"};
    d.entries = {tvd::Title("Limits"), tvd::Heading(0, strHeading, "h", 0x02),
                 tvd::Paragraph(strParagraph, {})};
    dir.Write("d.tvd", tvd::WriteDigest(d));

    Verdicts v{};
    if (fParagraph) {
        // The viewer: the end of the heading's text, or the damage panel.
        scenario::Options opt;
        opt.strDir = dir.Path();
        opt.args = {"d.tvd"};
        scenario::Result r = scenario::Run("Enter\nEnd\nscreen\nAlt-X\n", opt);
        EXPECT_EQ(r.iExit, 0) << r.strErr;
        if (!r.screens.empty())
            v.fShownWhole = r.screens[0].Contains("END") && !r.screens[0].Contains("damaged");
    } else {
        // The contents as the viewer builds them: the heading's line holds its whole text.
        // (The list window shows 255 columns of a line, indent included, and scrolls no
        // further: a limit of the screen, not of the digest.)
        FILE *pf = OpenDigestFileForReading(dir.File("d.tvd").c_str());
        hdinf *phdinf = pf ? LoadDigest(pf) : nullptr;
        EXPECT_NE(phdinf, nullptr);
        if (phdinf) {
            const int16_t cMost = ContentsLinesMost(phdinf);
            std::vector<char *> lines((size_t)cMost, nullptr);
            std::vector<lnspig *> groups((size_t)cMost, nullptr);
            int16_t cLines = 0;
            char szHeading[81] = {};
            EXPECT_EQ(BuildContents(phdinf, pf, lines.data(), groups.data(), cMost, &cLines,
                                    sizeof szHeading, szHeading, 0x70),
                      0);
            EXPECT_EQ(cLines, 1);
            if (cLines == 1) v.fShownWhole = std::string(lines[0]) == "  " + strText;
            for (int16_t j = 0; j < cLines; j++) MemFree(lines[j]);
            FreeSpecialGroups(groups.data(), cMost);
            FreeDigest(phdinf);
        }
        if (pf) fclose(pf);
    }

    scenario::Result r;
    r = Tvdc({"check", "d.tvd"}, dir.Path());
    EXPECT_TRUE(r.iExit == 0 || r.iExit == 1) << r.strErr;
    v.fChecked = r.iExit == 0;

    dir.Write("s.tvs", "@title Limits\n\n# " + strHeading + " {#h}\n" + strParagraph + "\n");
    r = Tvdc({"build", "s.tvs", "-o", "b.tvd"}, dir.Path());
    EXPECT_TRUE(r.iExit == 0 || r.iExit == 1) << r.strErr;
    v.fBuilt = r.iExit == 0;
    return v;
}

TEST(TextLimits, TheViewerCheckAndBuildAgreeAtTheBounds) {
    struct Case {
        bool fParagraph;
        size_t cch;
        bool fWhole;
    } cases[] = {
        {false, 254, true}, {false, 255, false}, {false, 256, false},
        {true, 9999, true}, {true, 10000, true}, {true, 10001, false},
    };
    for (const Case &c : cases) {
        const char *pszWhat = c.fParagraph ? "paragraph" : "heading";
        const std::string strText = TextOf(c.cch, c.fParagraph);
        ASSERT_EQ(strText.size(), c.cch);
        Verdicts v = Judge(strText, c.fParagraph);
        EXPECT_EQ(v.fShownWhole, c.fWhole) << pszWhat << " of " << c.cch << ": the viewer";
        EXPECT_EQ(v.fChecked, c.fWhole) << pszWhat << " of " << c.cch << ": tvdc check";
        EXPECT_EQ(v.fBuilt, c.fWhole) << pszWhat << " of " << c.cch << ": tvdc build";
    }
}

}   // namespace
