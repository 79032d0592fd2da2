// Markdown files and info manuals in the running viewer: the Open Digest list shows them with
// their titles, opening one imports it through the cache, and tarvo --info finds a manual.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs_fixture.h"
#include "digestwriter.h"
#include "scenario.h"
#include "vwrcache.h"

namespace {

using dialogs::InDir;
using scenario::TempDir;

const char kOpen[] = "Alt-F\n\"O\"\n";

void WriteGzip(const std::string &strPath, const std::string &strContent) {
    gzFile gz = gzopen(strPath.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    ASSERT_EQ(gzwrite(gz, strContent.data(), (unsigned)strContent.size()), (int)strContent.size());
    ASSERT_EQ(gzclose(gz), Z_OK);
}

std::string InfoNode(const std::string &strFile, const std::string &strName, const std::string &strBody) {
    return "\x1f\nFile: " + strFile + ",  Node: " + strName + ",  Up: (dir)\n\n" + strBody;
}

// The rows of the list area (column 7, rows 5 to 15, 65 wide), blanks at the end cut.
std::vector<std::string> ListRows(const scenario::Screen &s) {
    std::vector<std::string> rows;
    for (int y = 5; y <= 15; y++) {
        std::string str = s.Text(7, y, 65);
        rows.push_back(str.substr(0, str.find_last_not_of(' ') + 1));
    }
    return rows;
}

TEST(OpenImportList, MarkdownAndInfoFilesWithTheirTitlesAndNoPartsOfSplitManuals) {
    TempDir dir, cache;
    dialogs::WriteDigest(dir, "guide.tvd", dialogs::SmallDigest("Digest line"));
    dir.Write("README.md", "Intro text.\n\n# Read *Me*\n\n# Second\n");
    dir.Write("notes.markdown", "## No level-one heading\n");
    dir.Write("plain.info", InfoNode("plain.info", "Top", "Plain Manual\n************\n"));
    // A split manual: the main file is listed, its parts are not.
    WriteGzip(dir.File("find.info.gz"),
              "This is find.info.\n\x1f\nIndirect:\nfind.info-1.gz: 120\nfind.info-2.gz: 900\n");
    WriteGzip(dir.File("find.info-1.gz"), InfoNode("find.info", "Top", "Finding Files\n=============\n"));
    WriteGzip(dir.File("find.info-2.gz"), InfoNode("find.info", "More", "More\n****\n"));
    dir.Write("find.info-3", InfoNode("find.info", "Last", "x\n"));
    dir.Write("other.txt", "# Not listed\n");
    // A file whose cache holds its digest: the cached description is shown.
    dir.Write("Cached.md", "# From the file\n");
    std::string strCacheDir = cache.File("tarvo");
    ASSERT_EQ(CacheStore(CachePath(strCacheDir, dir.File("Cached.md").c_str(), false),
                         tvd::WriteDigest(dialogs::SmallDigest("From the cache"))),
              0);
    // One whose cached digest is of an older state: the file's title is shown.
    dir.Write("Stale.md", "# Old title\n");
    ASSERT_EQ(CacheStore(CachePath(strCacheDir, dir.File("Stale.md").c_str(), false),
                         tvd::WriteDigest(dialogs::SmallDigest("Stale cache"))),
              0);
    dir.Write("Stale.md", "# New title, longer\n");

    auto r = scenario::Run(std::string(kOpen) + "screen\nEsc\nAlt-X\n",
                           InDir(dir.Path(), {{"XDG_CACHE_HOME", cache.Path()}}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    const scenario::Screen &s = r.screens[0];
    ASSERT_TRUE(s.Contains("[ Open Digest ]")) << s.Dump();
    // Names in order without regard to case, padded to the longest (14) and three.
    EXPECT_EQ(ListRows(s), (std::vector<std::string>{
                               "Cached.md        From the cache",
                               "find.info.gz     Finding Files",
                               "guide.tvd        Digest line",
                               "notes.markdown   notes",
                               "plain.info       Plain Manual",
                               "README.md        Read Me",
                               "Stale.md         New title, longer",
                               "", "", "", ""}))
        << s.Dump();
}

TEST(OpenImportList, OnlyMarkdownFilesAreNoLongerNoDigests) {
    TempDir dir;
    dir.Write("only.md", "# Only\n");
    auto r = scenario::Run(std::string(kOpen) + "screen\nEsc\nAlt-X\n", InDir(dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_FALSE(r.screens[0].Contains("unable to find any digests")) << r.screens[0].Dump();
    EXPECT_EQ(ListRows(r.screens[0])[0], "only.md   Only");
}

}  // namespace
