// Markdown files and info manuals in the running viewer: the Open Digest list shows them with
// their titles, opening one imports it through the cache, and tarvo --info finds a manual.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs_fixture.h"
#include "digestwriter.h"
#include "scenario.h"
#include "vwrcache.h"

namespace {

using dialogs::InDir;
using scenario::TempDir;

// Runs the real viewer against files written to temporary directories and checks the screens it
// draws, its exit code and its error output. A test first writes its files, then gives
// scenario::Run a script of keys in which "screen" takes a picture, and reads the result through
// ListRows or TitleLine. Tests about caching also point XDG_CACHE_HOME at a temporary directory
// and work on its tarvo subdirectory, where CachePath names the entry for a file. That path must
// be computed again after the file changes. The keys in kOpen bring up the Open Digest list and
// come before any "screen" meant to show it.
const char kOpen[] = "Alt-F\n\"O\"\n";

// Returns nothing because the ASSERT macros need a void function. A failure here ends only this
// helper: the calling test is marked failed but runs on.
void WriteGzip(const std::string &strPath, const std::string &strContent) {
    gzFile gz = gzopen(strPath.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    // gzwrite returns the count of uncompressed bytes taken, so it is compared with the size of
    // the content and not with that of the file.
    ASSERT_EQ(gzwrite(gz, strContent.data(), (unsigned)strContent.size()), (int)strContent.size());
    // Closing writes out what zlib still holds, so a full disk may show up only here.
    ASSERT_EQ(gzclose(gz), Z_OK);
}

// Builds one node as it stands in an info file: the separator byte 0x1f on a line of its own, the
// header line, a blank line, then the body. Up is (dir) for every node, chapters included.
std::string InfoNode(const std::string &strFile, const std::string &strName,
                     const std::string &strBody) {
    return "\x1f\nFile: " + strFile + ",  Node: " + strName + ",  Up: (dir)\n\n" + strBody;
}

// The rows of the list area (column 7, rows 5 to 15, 65 wide), blanks at the end cut.
std::vector<std::string> ListRows(const scenario::Screen &s) {
    // The result has eleven rows however short the list is, so callers may index it freely, and
    // rows below the last entry come back as empty strings.
    std::vector<std::string> rows;
    for (int y = 5; y <= 15; y++) {
        std::string str = s.Text(7, y, 65);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the row becomes
        // an empty string.
        rows.push_back(str.substr(0, str.find_last_not_of(' ') + 1));
    }
    return rows;
}

// Each file stands for one rule of the list, and the expected rows further down depend on all of
// them together. The cache is a directory of its own, so that nothing in it can turn up in the
// list.
TEST(OpenImportList, MarkdownAndInfoFilesWithTheirTitlesAndNoPartsOfSplitManuals) {
    TempDir dir, cache;
    dialogs::WriteDigest(dir, "guide.tvd", dialogs::SmallDigest("Digest line"));
    // The title is the first level-one heading, although text comes before it, and its emphasis
    // marks are dropped: "Read Me".
    dir.Write("README.md", "Intro text.\n\n# Read *Me*\n\n# Second\n");
    // With only a level-two heading the title falls back to the file name without its extension,
    // "notes".
    dir.Write("notes.markdown", "## No level-one heading\n");
    // An info manual takes its title from the underlined heading in its Top node.
    dir.Write("plain.info", InfoNode("plain.info", "Top", "Plain Manual\n************\n"));
    // A split manual: the main file is listed, its parts are not.
    WriteGzip(dir.File("find.info.gz"),
              "This is find.info.\n\x1f\nIndirect:\nfind.info-1.gz: 120\nfind.info-2.gz: 900\n");
    // The main file holds only the table of parts, so the title "Finding Files" can come from
    // nowhere but this first part.
    WriteGzip(dir.File("find.info-1.gz"),
              InfoNode("find.info", "Top", "Finding Files\n=============\n"));
    WriteGzip(dir.File("find.info-2.gz"), InfoNode("find.info", "More", "More\n****\n"));
    // A part that is neither compressed nor named in the Indirect table is left out too.
    dir.Write("find.info-3", InfoNode("find.info", "Last", "x\n"));
    dir.Write("other.txt", "# Not listed\n");
    // A compressed Markdown file, with the title of what it holds.
    WriteGzip(dir.File("Packed.md.gz"), "Intro.\n\n# Packed title\n");
    // A file whose cache holds its digest: the cached description is shown.
    dir.Write("Cached.md", "# From the file\n");
    // The viewer is given the parent of this directory as XDG_CACHE_HOME and adds "tarvo" itself.
    std::string strCacheDir = cache.File("tarvo");
    // The cached description differs from the heading in the file, so the row shows which of the
    // two was read.
    ASSERT_EQ(CacheStore(CachePath(strCacheDir, dir.File("Cached.md").c_str(), false),
                         tvd::WriteDigest(dialogs::SmallDigest("From the cache"))),
              0);
    // One whose cached digest is of an older state: the file's title is shown.
    dir.Write("Stale.md", "# Old title\n");
    // Stored while Stale.md still has its first content, so the entry belongs to that state. The
    // file must be rewritten after this call and not before.
    ASSERT_EQ(CacheStore(CachePath(strCacheDir, dir.File("Stale.md").c_str(), false),
                         tvd::WriteDigest(dialogs::SmallDigest("Stale cache"))),
              0);
    // The new text is longer, so the two states differ in size even if both writes fall within one
    // tick of the file clock.
    dir.Write("Stale.md", "# New title, longer\n");

    // The picture is taken while the dialog is open; Esc then closes it so that Alt-X can end the
    // viewer.
    auto r = scenario::Run(std::string(kOpen) + "screen\nEsc\nAlt-X\n",
                           InDir(dir.Path(), {{"XDG_CACHE_HOME", cache.Path()}}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    const scenario::Screen &s = r.screens[0];
    ASSERT_TRUE(s.Contains("[ Open Digest ]")) << s.Dump();
    // Names in order without regard to case, padded to the longest (14) and three.
    EXPECT_EQ(ListRows(s),
              (std::vector<std::string>{
                  "Cached.md        From the cache", "find.info.gz     Finding Files",
                  "guide.tvd        Digest line", "notes.markdown   notes",
                  "Packed.md.gz     Packed title", "plain.info       Plain Manual",
                  "README.md        Read Me", "Stale.md         New title, longer", "", "", ""}))
        << s.Dump();
}

// A directory with no .tvd file at all must still give a list and not the message that nothing was
// found.
TEST(OpenImportList, OnlyMarkdownFilesAreNoLongerNoDigests) {
    TempDir dir;
    dir.Write("only.md", "# Only\n");
    auto r = scenario::Run(std::string(kOpen) + "screen\nEsc\nAlt-X\n", InDir(dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_FALSE(r.screens[0].Contains("unable to find any digests")) << r.screens[0].Dump();
    EXPECT_EQ(ListRows(r.screens[0])[0], "only.md   Only");
}

// A small info manual with a tag table: Top with a menu to one chapter.
std::string SmallManual(const std::string &strFile, const std::string &strTitle) {
    std::string strText = "This is " + strFile + ", produced by makeinfo version 6.8.\n\n";
    // The offset is taken before the node is added, so it points at the node's separator byte,
    // counted from the start of the file. For "man.info" the line above is 51 characters and two
    // line ends, which makes offTop 53. Text put in front of this line moves the offsets along
    // with it.
    size_t offTop = strText.size();
    strText += InfoNode(strFile, "Top",
                        strTitle + "\n" + std::string(strTitle.size(), '*') +
                            "\n\nThe top node speaks of zebras.\n\n* Menu:\n\n"
                            "* Chapter::   The one chapter.\n\n");
    size_t offChapter = strText.size();
    strText += InfoNode(strFile, "Chapter", "1 Chapter\n*********\n\nChapter text.\n\n");
    // Each entry is a node name, the byte 0x7f and the offset. The number is joined on as a
    // separate string because a digit written directly after \x7f in the literal would be read as
    // part of the escape.
    strText += "\x1f\nTag Table:\nNode: Top\x7f" + std::to_string(offTop) + "\nNode: Chapter\x7f" +
               std::to_string(offChapter) + "\n\x1f\nEnd Tag Table\n";
    return strText;
}

// Several tests look for the title "Project Notes" and the section "Install", so a change to
// either heading must be carried over to them.
const char kMarkdown[] =
    "# Project Notes\n\nIntro with `tarvo` in it.\n\n## Install\n\nRun make.\n\n## Usage\n\n"
    "See [Install](#install).\n";

// The title line of the contents, trailing blanks cut.
std::string TitleLine(const scenario::Screen &s) {
    std::string str = s.Text(1, 2, 78);
    return str.substr(0, str.find_last_not_of(' ') + 1);
}

// The order of the names is unspecified, so callers use the count, or the name when there is just
// one. A missing directory throws, which fails the test.
std::vector<std::string> CacheFiles(const std::string &strDir) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(strDir))
        names.push_back(e.path().filename());
    return names;
}

// The arguments keep the order they were given in, n.md before z.tvd, and a.md from the directory
// follows although it sorts first. The empty fourth row shows that the named files are not listed
// a second time.
TEST(OpenImportList, FilesNamedOnTheCommandLineComeFirstWhateverTheirKind) {
    TempDir dir;
    dir.Write("n.md", "# Notes\n");
    dir.Write("a.md", "# Alpha\n");
    dialogs::WriteDigest(dir, "z.tvd", dialogs::SmallDigest("Digest line"));
    auto r = scenario::Run(std::string(kOpen) + "screen\nEsc\nAlt-X\n",
                           InDir(dir.Path(), {}, {"n.md", "z.tvd"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    std::vector<std::string> rows = ListRows(r.screens[0]);
    EXPECT_EQ(
        std::vector<std::string>(rows.begin(), rows.begin() + 4),
        (std::vector<std::string>{"n.md    Notes", "z.tvd   Digest line", "a.md    Alpha", ""}))
        << r.screens[0].Dump();
}

// Three runs share one cache and must stay in this order: the first fills it, the second reads it,
// the third finds its entry out of date.
TEST(OpenImportFile, AMarkdownFileShowsItsContentsAndTheSecondOpenReadsTheCache) {
    TempDir dir, cache;
    dir.Write("notes.md", kMarkdown);
    auto opt = InDir(dir.Path(), {{"XDG_CACHE_HOME", cache.Path()}}, {"notes.md"});
    auto r = scenario::Run("screen\nAlt-X\n", opt);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_FALSE(r.screens.empty()) << r.strScreenError;
    const scenario::Screen &s = r.screens[0];
    EXPECT_EQ(TitleLine(s), "CONTENTS - Project Notes") << s.Dump();
    EXPECT_TRUE(s.Contains("Install")) << s.Dump();
    EXPECT_FALSE(s.Contains("[ TARVO Error ]")) << s.Dump();
    std::vector<std::string> names = CacheFiles(cache.File("tarvo"));
    ASSERT_EQ(names.size(), 1u);
    std::string strCached = cache.File("tarvo/" + names[0]);
    // The entry has the very path that CachePath gives for the file, which is what lets the tests
    // put entries of their own in its place.
    EXPECT_EQ(strCached, CachePath(cache.File("tarvo"), dir.File("notes.md").c_str(), false));

    // The second open reads the cached digest, whatever it holds: put another one there.
    ASSERT_EQ(
        CacheStore(strCached, tvd::WriteDigest(dialogs::SmallDigest("Swapped", "Cached Title"))),
        0);
    // notes.md is untouched since the first run, so a title of "Project Notes" here would mean
    // that it had been imported again.
    r = scenario::Run("screen\nAlt-X\n", opt);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_EQ(TitleLine(r.screens[0]), "CONTENTS - Cached Title") << r.screens[0].Dump();

    // Changed, the file is imported again and its old digest removed.
    dir.Write("notes.md", std::string(kMarkdown) + "\n## Changes\n\nMore.\n");
    r = scenario::Run("screen\nAlt-X\n", opt);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_EQ(TitleLine(r.screens[0]), "CONTENTS - Project Notes") << r.screens[0].Dump();
    // A new entry kept beside the old one would make two.
    EXPECT_EQ(CacheFiles(cache.File("tarvo")).size(), 1u);
}

// A compressed Markdown file opens as Markdown, through the cache, as a plain one does.
TEST(OpenImportFile, ACompressedMarkdownFileOpensAsMarkdown) {
    TempDir dir, cache;
    WriteGzip(dir.File("README.md.gz"), kMarkdown);
    auto opt = InDir(dir.Path(), {{"XDG_CACHE_HOME", cache.Path()}}, {"README.md.gz"});
    auto r = scenario::Run("screen\nAlt-X\n", opt);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_FALSE(r.screens.empty()) << r.strScreenError;
    // The same title as for the plain file, so the text was unpacked before it was read as
    // Markdown.
    EXPECT_EQ(TitleLine(r.screens[0]), "CONTENTS - Project Notes") << r.screens[0].Dump();
    EXPECT_TRUE(r.screens[0].Contains("Install")) << r.screens[0].Dump();
    EXPECT_EQ(CacheFiles(cache.File("tarvo")).size(), 1u);
}

// A digest planted in a cache directory that others can write is shown neither in the list
// nor when the file is opened; a cached digest cut short is imported again, without the
// format error, and its cut file is replaced.
TEST(OpenImportFile, APlantedOrCutCachedDigestIsNotShown) {
    // The label "what" goes into each failure message; modeDir is the mode of the cache directory,
    // fCut halves the stored digest, and keys decides whether the picture shows the opened file or
    // the list.
    struct Case {
        const char *what;
        mode_t modeDir;
        bool fCut;
        std::string keys;
    } cases[] = {
        {"planted, opened", 0777, false, "screen\nAlt-X\n"},
        {"planted, listed", 0777, false, std::string(kOpen) + "screen\nEsc\nAlt-X\n"},
        {"cut, opened", 0700, true, "screen\nAlt-X\n"},
    };
    for (const Case &c : cases) {
        // Fresh directories for each case, so that no entry or mode carries over from the one
        // before.
        TempDir dir, cache;
        dir.Write("notes.md", kMarkdown);
        const std::string strCacheDir = cache.File("tarvo");
        ASSERT_EQ(mkdir(strCacheDir.c_str(), 0700), 0);
        // mkdir takes the umask off the mode it is given, so 0777 has to be set by a separate
        // chmod.
        ASSERT_EQ(chmod(strCacheDir.c_str(), c.modeDir), 0);
        const std::string strEntry = CachePath(strCacheDir, dir.File("notes.md").c_str(), false);
        std::string strBytes =
            tvd::WriteDigest(dialogs::SmallDigest("Planted line", "Planted Title"));
        if (c.fCut) strBytes.resize(strBytes.size() / 2);
        scenario::WriteFile(strEntry, strBytes);
        auto r = scenario::Run(c.keys,
                               InDir(dir.Path(), {{"XDG_CACHE_HOME", cache.Path()}}, {"notes.md"}));
        ASSERT_EQ(r.iExit, 0) << c.what << r.strErr;
        ASSERT_FALSE(r.screens.empty()) << c.what << r.strScreenError;
        const scenario::Screen &s = r.screens[0];
        // Both the title and the line of the stored digest begin with "Planted", so one search
        // covers the contents and the list.
        EXPECT_FALSE(s.Contains("Planted")) << c.what << s.Dump();
        EXPECT_FALSE(s.Contains("[ TARVO Error ]")) << c.what << s.Dump();
        // A script beginning with 's' starts with "screen" and shows the opened file; the other
        // kind begins with kOpen's "Alt-F" and shows the list, where the file must still have its
        // row.
        if (c.keys[0] == 's') {
            EXPECT_EQ(TitleLine(s), "CONTENTS - Project Notes") << c.what << s.Dump();
        } else {
            EXPECT_TRUE(s.Contains("notes.md")) << c.what << s.Dump();
        }
        if (c.fCut) {
            EXPECT_NE(scenario::ReadFile(strEntry), strBytes) << c.what;
        }
    }
}

TEST(OpenImportFile, AnUnwritableCacheStillOpensTheFile) {
    TempDir dir;
    dir.Write("notes.md", kMarkdown);
    // A plain file in place of the directory makes creating anything below it fail for every user,
    // root included, which permission bits would not do.
    dir.Write("cachefile", "a file where the cache directory would be");
    auto r =
        scenario::Run("screen\nAlt-X\n",
                      InDir(dir.Path(), {{"XDG_CACHE_HOME", dir.File("cachefile")}}, {"notes.md"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_EQ(TitleLine(r.screens[0]), "CONTENTS - Project Notes") << r.screens[0].Dump();
    // The viewer must leave the file that stands in its way as it found it.
    EXPECT_EQ(scenario::ReadFile(dir.File("cachefile")),
              "a file where the cache directory would be");
}

TEST(OpenImportFile, AFailedImportShowsTheReasonAndTheViewerGoesOn) {
    TempDir dir;
    // The length 12 is given because the literal contains NUL bytes, at which it would otherwise
    // end. "ELF" is a literal of its own since the E would be read as a further digit of \x7f.
    dir.Write("binary.md", std::string("\x7f"
                                       "ELF\x02\x01\x01\x00\x00\x00\x00\x00",
                                       12) +
                               std::string(200, '\0'));
    dir.Write("quotes.md", "# Curly \xE2\x80\x9Cquotes\xE2\x80\x9D\n");
    struct Case {
        const char *what;
        std::vector<std::string> args;
        std::string start;
    } cases[] = {
        {"binary data", {"binary.md"}, "Tarvo can not import the file binary.md: "},
        {"strict", {"--strict", "quotes.md"}, "Tarvo can not import the file quotes.md: "},
    };
    for (const Case &c : cases) {
        // The first picture shows the error box; Esc closes it, and the second shows what is left
        // behind it.
        auto r = scenario::Run("screen\nEsc\nscreen\nAlt-X\n", InDir(dir.Path(), {}, c.args));
        ASSERT_EQ(r.iExit, 0) << c.what << r.strErr;
        ASSERT_GE(r.screens.size(), 2u) << c.what;
        const scenario::Screen &s = r.screens[0];
        ASSERT_EQ(s.Text(32, 5, 15), "[ TARVO Error ]") << c.what << s.Dump();
        // Only the start of the message is compared, 41 characters in both cases; the reason after
        // the colon may be worded freely.
        EXPECT_EQ(s.Text(13, 7, (int)c.start.size()), c.start.substr(0, 54)) << c.what << s.Dump();
        // Closed, the screen without a digest.
        EXPECT_FALSE(r.screens[1].Contains("[ TARVO Error ]")) << c.what;
        EXPECT_TRUE(r.screens[1].Contains("No digest open")) << c.what << r.screens[1].Dump();
    }
    // Without --strict the quotes are made straight.
    auto r = scenario::Run("screen\nAlt-X\n", InDir(dir.Path(), {}, {"quotes.md"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_EQ(TitleLine(r.screens[0]), "CONTENTS - Curly \"quotes\"") << r.screens[0].Dump();
}

// Esc as the key that comes while a long import runs stops it: the viewer goes on without the
// file, as after a refused one, and caches nothing; another key typed meanwhile is not lost but
// read once the file is open.
TEST(OpenImportFile, EscDuringALongImportStopsItAndOtherKeysWaitForTheFile) {
    TempDir dir;
    std::string strManual = InfoNode("big.info", "Top", "Big\n***\n\n* Menu:\n\n");
    // The menu entries must match the node names written below, "Node 1" to "Node 300", since the
    // second run looks for them in the contents.
    for (int i = 1; i <= 300; i++) strManual += "* Node " + std::to_string(i) + "::\n";
    for (int i = 1; i <= 300; i++)
        strManual +=
            "\x1f\nFile: big.info,  Node: Node " + std::to_string(i) + ",  Up: Top\n\nText.\n";
    dir.Write("big.info", strManual);
    const std::string strCache = dir.File("cache");
    // The first Esc falls into the import and stops it; the second closes the error box that the
    // first picture shows.
    auto r = scenario::Run("Esc\nscreen\nEsc\nscreen\nAlt-X\n",
                           InDir(dir.Path(), {{"XDG_CACHE_HOME", strCache}}, {"big.info"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_TRUE(r.screens[0].Contains("Tarvo can not import the file big.info: the import"))
        << r.screens[0].Dump();
    EXPECT_TRUE(r.screens[0].Contains("was stopped.")) << r.screens[0].Dump();
    EXPECT_TRUE(r.screens[1].Contains("No digest open")) << r.screens[1].Dump();
    // With an error code the iterator is simply at its end if the directory does not exist, so a
    // viewer that never made a cache passes as well.
    std::error_code ec;
    for (const auto &e : std::filesystem::recursive_directory_iterator(strCache, ec))
        EXPECT_NE(e.path().extension(), ".tvd") << e.path();

    // End typed during the import takes the contents to their end once they are there.
    r = scenario::Run("End\nscreen\nAlt-X\n",
                      InDir(dir.Path(), {{"XDG_CACHE_HOME", strCache}}, {"big.info"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_EQ(TitleLine(r.screens[0]), "CONTENTS - Big") << r.screens[0].Dump();
    EXPECT_TRUE(r.screens[0].Contains("Node 300")) << r.screens[0].Dump();
    // The blank after the 1 keeps "Node 10" or "Node 100" from matching; the first entry has to be
    // scrolled out of sight.
    EXPECT_FALSE(r.screens[0].Contains("Node 1 ")) << r.screens[0].Dump();
}

TEST(OpenImportFile, ChosenInTheOpenDigestList) {
    TempDir dir;
    dir.Write("notes.md", kMarkdown);
    dir.Write("x.info-1.gz", "a part that is not listed");
    // No file is named on the command line, so Enter opens the entry the list starts on.
    auto r =
        scenario::Run(std::string(kOpen) + "screen\nEnter\nscreen\nAlt-X\n", InDir(dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_EQ(ListRows(r.screens[0])[0], "notes.md   Project Notes") << r.screens[0].Dump();
    // An empty second row shows that x.info-1.gz was passed over.
    EXPECT_EQ(ListRows(r.screens[0])[1], "");
    EXPECT_EQ(TitleLine(r.screens[1]), "CONTENTS - Project Notes") << r.screens[1].Dump();
}

// The working directory holds no manual, so each one must come from INFOPATH. The cases cover a
// plain file, a compressed one found by its bare name in the first of two directories, and empty
// elements ahead of the right directory.
TEST(InfoOption, FindsTheManualInInfoPath) {
    TempDir dir, infodir, other;
    infodir.Write("man.info", SmallManual("man.info", "The Small Manual"));
    WriteGzip(other.File("gz.info.gz"), SmallManual("gz.info", "Compressed Manual"));
    struct Case {
        std::string infopath, name, title;
    } cases[] = {
        {infodir.Path(), "man", "CONTENTS - The Small Manual"},
        {other.Path() + ":" + infodir.Path(), "gz", "CONTENTS - Compressed Manual"},
        {"::" + infodir.Path(), "man", "CONTENTS - The Small Manual"},
    };
    for (const Case &c : cases) {
        auto r = scenario::Run("screen\nAlt-X\n",
                               InDir(dir.Path(), {{"INFOPATH", c.infopath}}, {"--info", c.name}));
        ASSERT_EQ(r.iExit, 0) << c.name << r.strErr;
        ASSERT_FALSE(r.screens.empty()) << r.strScreenError;
        EXPECT_EQ(TitleLine(r.screens[0]), c.title) << r.screens[0].Dump();
        EXPECT_TRUE(r.screens[0].Contains("Chapter")) << r.screens[0].Dump();
    }
}

TEST(InfoOption, AnUnknownNameOrAPathIsRefusedBeforeTheScreen) {
    TempDir dir, infodir;
    infodir.Write("man.info", SmallManual("man.info", "The Small Manual"));
    ASSERT_EQ(mkdir(infodir.File("sub").c_str(), 0755), 0);
    infodir.Write("sub/deep.info", SmallManual("deep.info", "Deep"));
    // The second and third names lead to manuals that do exist, so it is being a path that gets
    // them refused. The empty name gets the same message, with nothing after "named".
    for (const std::string &strName : {std::string("nosuchmanual"), infodir.File("man.info"),
                                       std::string("sub/deep"), std::string("")}) {
        auto r = scenario::Run("screen\nAlt-X\n", InDir(dir.Path(), {{"INFOPATH", infodir.Path()}},
                                                        {"--info", strName}));
        EXPECT_EQ(r.iExit, 1) << strName;
        EXPECT_EQ(r.strErr, "tarvo: no info manual named " + strName + "\n") << strName;
        EXPECT_TRUE(r.screens.empty()) << strName;
    }
    // --info wants a name, and takes no digest beside it.
    auto r = scenario::Run("Alt-X\n", InDir(dir.Path(), {}, {"--info"}));
    EXPECT_EQ(r.iExit, 1);
    EXPECT_NE(r.strErr.find("--info needs the name of a manual"), std::string::npos) << r.strErr;
    // The manual "man" can be found here, so the file name beside it is the only cause for the
    // refusal.
    r = scenario::Run(
        "Alt-X\n", InDir(dir.Path(), {{"INFOPATH", infodir.Path()}}, {"--info", "man", "x.tvd"}));
    EXPECT_EQ(r.iExit, 1);
    EXPECT_EQ(r.strErr,
              "tarvo: --info opens a manual by its name; no file name goes beside it\n"
              "Usage: tarvo [OPTIONS] [--] [DIGEST...]; try --help\n");
}

}   // namespace
