// Every info manual installed here, imported and opened in the viewer: as many headings as its
// tag table has nodes, and a search for a word of its Top node finds Top.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "digestwriter.h"
#include "importdoc.h"
#include "info_fixture.h"
#include "scenario.h"

namespace {

using infofix::InstalledManuals;
using infofix::TagTableNodes;

// A word of at least six ASCII letters from the paragraphs of the digest's first heading.
std::string WordOfFirstHeading(const tvd::Digest &d) {
    size_t i = 0;
    while (i < d.entries.size() && d.entries[i].type != 5) i++;
    for (i++; i < d.entries.size() && d.entries[i].type == 3; i++) {
        const std::string &t = d.entries[i].text;
        for (size_t k = 0; k < t.size();) {
            size_t e = k;
            while (e < t.size() && std::isalpha((unsigned char)t[e])) e++;
            if (e - k >= 6) return t.substr(k, e - k);
            k = e + 1;
        }
    }
    return std::string();
}

TEST(InstalledManualsInTheViewer, HaveOneHeadingPerNodeAndASearchFromTopFindsTop) {
    std::vector<std::string> manuals = InstalledManuals();
    if (manuals.empty()) GTEST_SKIP() << "no info manuals in /usr/share/info";
    scenario::TempDir dir;
    for (const std::string &path : manuals) {
        SCOPED_TRACE(path);
        imp::Report report;
        tvd::Digest digest;
        ASSERT_TRUE(imp::ImportFile(path, imp::Options(), digest, report)) << report.error;
        size_t cHeadings = (size_t)std::count_if(digest.entries.begin(), digest.entries.end(),
                                                 [](const tvd::Entry &e) { return e.type == 5; });
        size_t cTagged = TagTableNodes(path);
        ASSERT_GT(cTagged, 0u);
        EXPECT_EQ(cHeadings, cTagged);

        std::string word = WordOfFirstHeading(digest);
        ASSERT_FALSE(word.empty());
        ASSERT_TRUE(tvd::WriteDigestFile(digest, dir.File("m.tvd")));
        // The cursor goes to the last heading, then the search puts it on the first heading
        // with a hit: Top, in the cursor's colour as it was at the start.
        scenario::Options opt;
        opt.args = {dir.File("m.tvd")};
        scenario::Result r = scenario::Run(
            "screen\nEnd\nAlt-S\n\"" + word + "\"\nEnter\nscreen\nEnter\nAlt-X\n", opt);
        ASSERT_EQ(r.iExit, 0) << r.strErr;
        ASSERT_EQ(r.screens.size(), 3u);
        const scenario::Screen &start = r.screens[0], &found = r.screens[1];
        int yTop = start.FindRow("   Top ");
        ASSERT_GE(yTop, 0) << start.Dump();
        EXPECT_FALSE(found.Contains("Nothing found")) << word << "\n" << found.Dump();
        EXPECT_EQ(found.Text(1, yTop, 6), "   Top") << found.Dump();
        EXPECT_EQ(found.Attr(4, yTop), start.Attr(4, yTop)) << word << "\n" << found.Dump();
        // Enter opens it: the title line names Top.
        EXPECT_EQ(r.screens[2].Text(1, 2, 4), "Top ") << r.screens[2].Dump();
    }
}

}   // namespace
