// The search across a directory: the files listed, the search of several files at once with
// each digest's own code, the stop, damaged files, the result lines; and in the running
// program the dialog, the result list, opening a heading at its hit and Esc back to the list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <random>
#include <cstring>
#include <string>
#include <vector>

#include "VWRHEADR.h"
#include "dialogs_fixture.h"
#include "digestwriter.h"
#include "scenario.h"
#include "vwrshelf.h"

namespace {

using scenario::Screen;
using tvd::Heading;
using tvd::Paragraph;
using tvd::Title;

const uint8_t kFound = 0x4F;   // found text in a text

// A digest of headings, each with the paragraphs given.
tvd::Digest Make(const std::string &title,
                 const std::vector<std::pair<std::string, std::vector<std::string>>> &headings) {
    tvd::Digest d;
    d.header = {title};
    d.entries.push_back(Title(title));
    int i = 0;
    for (const auto &[heading, paragraphs] : headings) {
        d.entries.push_back(Heading(0, heading, "h" + std::to_string(++i), HDFLAG_TEXT));
        for (const std::string &p : paragraphs) d.entries.push_back(Paragraph(p));
    }
    return d;
}

// The bytes of a digest whose paragraph entry iEntry has its text record outside the file.
std::string WithDamagedRecord(const tvd::Digest &d, size_t iEntry) {
    tvd::DigestLayout layout;
    std::string bytes = tvd::WriteDigest(d, &layout);
    size_t off = layout.entryTable + iEntry * sizeof(hdinfi) + offsetof(hdinfi, loffText);
    int32_t loff = 0x7FFFFF00;
    memcpy(&bytes[off], &loff, sizeof loff);
    return bytes;
}

void WriteGzipFile(const std::string &strPath, const std::string &strContent) {
    gzFile gz = gzopen(strPath.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    ASSERT_EQ(gzwrite(gz, strContent.data(), (unsigned)strContent.size()), (int)strContent.size());
    ASSERT_EQ(gzclose(gz), Z_OK);
}

std::vector<std::string> Names(const std::vector<SHELFFILE> &files) {
    std::vector<std::string> names;
    for (const SHELFFILE &f : files) names.push_back(f.strName);
    return names;
}

TEST(ListShelfFiles, DigestsOfTheDirectoryAloneInNameOrder) {
    scenario::TempDir dir;
    tvd::Digest d = Make("D", {{"H", {"text"}}});
    for (const char *name : {"b.tvd", "A.TVD", "c.Tvd", "notes.txt", "tvd", "x.tvd.bak"})
        ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File(name))) << name;
    // Not listed: a sub-directory named like a digest, a digest inside it, a FIFO, a link
    // that leads nowhere. Listed: a link to a digest, as the file it names.
    ASSERT_EQ(mkdir(dir.File("sub.tvd").c_str(), 0700), 0);
    ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File("sub.tvd/inner.tvd")));
    ASSERT_EQ(mkfifo(dir.File("pipe.tvd").c_str(), 0600), 0);
    ASSERT_EQ(symlink("nowhere.tvd", dir.File("dangling.tvd").c_str()), 0);
    ASSERT_EQ(symlink("b.tvd", dir.File("link.tvd").c_str()), 0);
    int iErr = -1;
    std::vector<SHELFFILE> files = ListShelfFiles(dir.Path(), &iErr);
    EXPECT_EQ(iErr, 0);
    EXPECT_EQ(Names(files), (std::vector<std::string>{"A.TVD", "b.tvd", "c.Tvd", "link.tvd"}));
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files[0].strPath, dir.Path() + "/A.TVD");
    EXPECT_GT(files[0].llSize, 0);
    // A path with its separator at the end names the same files.
    EXPECT_EQ(Names(ListShelfFiles(dir.Path() + "/")), Names(files));
    // A directory that cannot be read gives nothing, with the reason.
    EXPECT_TRUE(ListShelfFiles(dir.File("missing"), &iErr).empty());
    EXPECT_EQ(iErr, ENOENT);
}

// Three digests with their own codes (one of mostly digits and one of mostly x, so that no
// code fits another's text), a file that is no digest and one with a damaged record.
struct Shelf {
    scenario::TempDir dir;
    std::vector<SHELFFILE> files;
    Shelf() {
        EXPECT_TRUE(tvd::WriteDigestFile(
            Make("Alpha", {{"Intro", {"nothing here"}},
                           {"Needles", {"a needle in the hay", "more hay", "another NEEDLE"}},
                           {"End", {"no"}}}),
            dir.File("alpha.tvd")));
        EXPECT_TRUE(tvd::WriteDigestFile(
            Make("Digits", {{"0123", {"0123456789 0123 needle 9876543210"}}, {"4567", {"4567"}}}),
            dir.File("digits.tvd")));
        dir.Write("garbage.tvd", "not a digest at all\n");
        tvd::Digest damaged =
            Make("Damaged", {{"Broken", {"needle lost"}}, {"Whole", {"needle kept"}}});
        dir.Write("m-damaged.tvd", WithDamagedRecord(damaged, 2));
        EXPECT_TRUE(tvd::WriteDigestFile(Make("Xs", {{"xxxx", {"xxxxxxxxxxxxxxxxxxxxxxxx"}},
                                                     {"xxxy", {"xxxxxx needle xxxxxx"}}}),
                                         dir.File("xs.tvd")));
        files = ListShelfFiles(dir.Path());
    }
};

std::vector<std::string> Lines(const SHELF &shelf) {
    std::vector<std::string> lines;
    for (const SHELFLINE &l : shelf.lines) lines.push_back(l.strLine);
    return lines;
}

TEST(SearchShelf, EveryFileWithItsOwnCodeInFileAndDocumentOrder) {
    Shelf s;
    ASSERT_EQ(s.files.size(), 5u);
    const std::vector<std::string> expect = {
        "alpha.tvd: Needles",
        "digits.tvd: 0123",
        "garbage.tvd: (passed over: not a digest in the correct format)",
        "m-damaged.tvd: (part of this digest is damaged: some texts could not be searched)",
        "m-damaged.tvd: Whole",
        "xs.tvd: xxxy",
    };
    // The calling thread alone, and several workers of the pool: the same list.
    for (int cWorkers : {1, 2, 5, 8}) {
        SCOPED_TRACE(std::to_string(cWorkers) + " workers");
        std::vector<SHELFFOUND> results;
        EXPECT_EQ(SearchShelf(s.files, "needle", 0, &results, {}, cWorkers), 5u);
        SHELF shelf;
        shelf.files = s.files;
        BuildShelfLines(&shelf, results);
        EXPECT_EQ(Lines(shelf), expect);
        EXPECT_EQ(shelf.lcHeadings, 4);
        EXPECT_EQ(shelf.lcFilesWithHits, 4);
        EXPECT_STREQ(shelf.szTitle, "[ 4 headings in 4 of 5 files ]");
        ASSERT_EQ(results.size(), 5u);
        EXPECT_EQ(results[0].hits[0].liHeading, 3);   // the entry of "Needles"
        EXPECT_TRUE(results[2].fPassedOver);
        EXPECT_FALSE(results[3].fPassedOver);
        // A note line leads to no heading; a heading line to its entry in its file.
        EXPECT_EQ(shelf.lines[2].liHeading, -1);
        EXPECT_EQ(shelf.lines[0].iFile, 0);
        EXPECT_EQ(shelf.lines[5].iFile, 4);
    }
}

// The list holds every heading with a hit up to the lines a list window shows: three files
// of 12,000 hits each fill its 32,767 lines, in file and document order.
TEST(BuildShelfLines, ListsHitsUpToTheLinesOfAList) {
    SHELF shelf;
    std::vector<SHELFFOUND> results(3);
    for (int f = 0; f < 3; f++) {
        shelf.files.push_back(SHELFFILE{"f" + std::to_string(f) + ".tvd", "", -1, -1});
        for (int h = 0; h < 12000; h++)
            results[(size_t)f].hits.push_back(SHELFHIT{h + 1, "H" + std::to_string(h)});
    }
    BuildShelfLines(&shelf, results);
    ASSERT_EQ(shelf.lines.size(), (size_t)MAX_LIST_LINES);
    EXPECT_EQ(shelf.lines[11999].strLine, "f0.tvd: H11999");
    EXPECT_EQ(shelf.lines[12000].strLine, "f1.tvd: H0");
    EXPECT_EQ(shelf.lines.back().strLine, "f2.tvd: H" + std::to_string(MAX_LIST_LINES - 24001));
    EXPECT_EQ(shelf.lines.back().iFile, 2);
    EXPECT_EQ(shelf.lcHeadings, MAX_LIST_LINES);
    EXPECT_EQ(shelf.lcFilesWithHits, 3);
}

// One large digest among many small ones, searched by the pool's workers together: each
// file's result is that of its serial search, and the results come in the order of the files.
TEST(SearchShelf, OneLargeFileAmongSmallOnesGivesTheSerialResults) {
    scenario::TempDir dir;
    std::mt19937 rng(25);
    // "needle" is the last word: a text without a hit takes only the others.
    const char *const words[] = {"hay ", "straw ", "stack ", "field ", "barn ", "needle "};
    auto Text = [&](size_t cch, bool fHit) {
        std::string str;
        while (str.size() < cch) str += words[rng() % (fHit ? 6 : 5)];
        return str;
    };
    // The large one has more runs of paragraphs than there are workers.
    std::vector<std::pair<std::string, std::vector<std::string>>> big;
    for (int h = 0; h < 600; h++) {
        std::vector<std::string> paragraphs;
        for (int k = 0; k < 8; k++) paragraphs.push_back(Text(300 + rng() % 900, rng() % 40 == 0));
        big.push_back({"Big " + std::to_string(h), paragraphs});
    }
    ASSERT_TRUE(tvd::WriteDigestFile(Make("Big", big), dir.File("s11b.tvd")));
    for (int i = 0; i < 24; i++) {
        std::vector<std::pair<std::string, std::vector<std::string>>> small;
        for (int h = 0; h < 3; h++)
            small.push_back({"Small " + std::to_string(i) + "." + std::to_string(h),
                             {Text(200, (i + h) % 4 == 0)}});
        char szName[16];
        snprintf(szName, sizeof szName, "s%02d.tvd", i);
        ASSERT_TRUE(tvd::WriteDigestFile(Make("Small", small), dir.File(szName)));
    }
    std::vector<SHELFFILE> files = ListShelfFiles(dir.Path());
    ASSERT_EQ(files.size(), 25u);
    ASSERT_GT(files[12].llSize, 1024 * 1024);   // s11b.tvd, in the middle
    std::vector<SHELFFOUND> serial(files.size());
    size_t cWithHits = 0;
    for (size_t i = 0; i < files.size(); i++) {
        SearchShelfFile(files[i], "needle", 0, &serial[i], 1);
        cWithHits += !serial[i].hits.empty();
    }
    EXPECT_GT(serial[12].hits.size(), 50u);
    EXPECT_GT(cWithHits, 5u);
    EXPECT_LT(cWithHits, files.size());
    for (int cWorkers : {1, 2, 3, 8}) {
        SCOPED_TRACE(std::to_string(cWorkers) + " workers");
        std::vector<SHELFFOUND> results;
        std::vector<size_t> handed;
        EXPECT_EQ(SearchShelf(
                      files, "needle", 0, &results,
                      [&](size_t i) { return handed.push_back(i), true; }, cWorkers),
                  files.size());
        ASSERT_EQ(results.size(), files.size());
        ASSERT_EQ(handed.size(), files.size());
        for (size_t i = 0; i < files.size(); i++) {
            EXPECT_EQ(handed[i], i);
            EXPECT_EQ(results[i].strNote, serial[i].strNote) << files[i].strName;
            ASSERT_EQ(results[i].hits.size(), serial[i].hits.size()) << files[i].strName;
            for (size_t k = 0; k < serial[i].hits.size(); k++) {
                EXPECT_EQ(results[i].hits[k].liHeading, serial[i].hits[k].liHeading);
                EXPECT_EQ(results[i].hits[k].strHeading, serial[i].hits[k].strHeading);
            }
        }
    }
}

TEST(SearchShelf, CaseAndWildcardAsTheSearchDialogHasThem) {
    Shelf s;
    std::vector<SHELFFOUND> results;
    SearchShelf(s.files, "NEEDLE", 1, &results);
    ASSERT_EQ(results.size(), 5u);
    ASSERT_EQ(results[0].hits.size(), 1u);
    EXPECT_EQ(results[0].hits[0].strHeading, "Needles");
    EXPECT_TRUE(results[1].hits.empty());
    SearchShelf(s.files, "x n??dle", 0, &results);
    ASSERT_EQ(results[4].hits.size(), 1u);
    EXPECT_EQ(results[4].hits[0].strHeading, "xxxy");
    EXPECT_TRUE(results[0].hits.empty());
}

// Stopped after a file, the files before it and that one are kept, however many were being
// searched at the time.
TEST(SearchShelf, StopKeepsTheFilesUpToTheOneStoppedAfter) {
    Shelf s;
    for (int cWorkers : {1, 3, 5}) {
        SCOPED_TRACE(cWorkers);
        std::vector<size_t> seen;
        std::vector<SHELFFOUND> results;
        size_t c = SearchShelf(
            s.files, "needle", 0, &results,
            [&](size_t i) {
                seen.push_back(i);
                return i < 1;
            },
            cWorkers);
        EXPECT_EQ(c, 2u);
        EXPECT_EQ(seen, (std::vector<size_t>{0, 1}));
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[1].hits.size(), 1u);
        SHELF shelf;
        shelf.files = s.files;
        BuildShelfLines(&shelf, results);
        EXPECT_STREQ(shelf.szTitle, "[ 2 headings in 2 files: stopped after 2 of 5 files ]");
    }
}

// The digest reader's messages do not reach the handler installed while the search runs, and
// that handler is in place again afterwards.
int g_cMessages = 0;
void CountMessage(void *, const char *) { g_cMessages++; }

TEST(SearchShelf, ReaderMessagesAreSilencedAndTheHandlerPutBack) {
    Shelf s;
    SetDigestErrorHandler(CountMessage, &g_cMessages);
    g_cMessages = 0;
    std::vector<SHELFFOUND> results;
    SearchShelf(s.files, "needle", 0, &results);
    EXPECT_EQ(g_cMessages, 0);
    void *pv = nullptr;
    EXPECT_EQ(GetDigestErrorHandler(&pv), &CountMessage);
    EXPECT_EQ(pv, &g_cMessages);
    SetDigestErrorHandler(nullptr);
}

// A stop word set before the search keeps nothing; set while it runs, the search stops at
// once: the callback is not called again, and what is kept are files searched to their end.
TEST(SearchShelf, AStopWordEndsTheSearchKeepingWholeFilesOnly) {
    Shelf s;
    for (int cWorkers : {1, 3}) {
        SCOPED_TRACE(cWorkers);
        std::atomic<int> iStop{SIGTERM};
        std::vector<SHELFFOUND> results;
        size_t cAfter = 0;
        EXPECT_EQ(SearchShelf(
                      s.files, "needle", 0, &results, [&](size_t) { return ++cAfter, true; },
                      cWorkers, false, &iStop),
                  0u);
        EXPECT_EQ(cAfter, 0u);
        EXPECT_TRUE(results.empty());

        iStop = 0;
        std::vector<size_t> seen;
        size_t c = SearchShelf(
            s.files, "needle", 0, &results,
            [&](size_t i) {
                seen.push_back(i);
                if (i == 1) iStop = SIGTERM;
                return true;
            },
            cWorkers, false, &iStop);
        EXPECT_EQ(seen, (std::vector<size_t>{0, 1}));
        if (cWorkers == 1) {
            EXPECT_EQ(c, 2u);
        }
        EXPECT_GE(c, 2u);
        ASSERT_EQ(results.size(), c);
        for (const SHELFFOUND &f : results) EXPECT_FALSE(f.fStopped);
        EXPECT_EQ(results[1].hits.size(), 1u);
    }
}

TEST(SearchShelf, AFileThatCannotBeOpenedIsPassedOverWithTheReason) {
    SHELFFILE file;
    file.strName = "gone.tvd";
    file.strPath = "/nonexistent-dir-of-digests/gone.tvd";
    SHELFFOUND found;
    SearchShelfFile(file, "x", 0, &found);
    EXPECT_TRUE(found.fPassedOver);
    EXPECT_EQ(found.strNote, std::string("passed over: ") + strerror(ENOENT));
}

// ---------------------------------------------------------------------------------------------
// In the running program.

using dialogs::InDir;

// Five digests, one of them damaged beyond reading: "needle" is in two headings of the first,
// none of the second, one of the fourth and one of the fifth.
struct ShelfDir {
    scenario::TempDir dir;
    ShelfDir() {
        EXPECT_TRUE(tvd::WriteDigestFile(
            Make("Apples", {{"Core", {"nothing"}},
                            {"Seeds", {"line one", "line two", "a needle here"}},
                            {"Skin", {"needle and thread"}}}),
            dir.File("apples.tvd")));
        EXPECT_TRUE(
            tvd::WriteDigestFile(Make("Bread", {{"Flour", {"none"}}}), dir.File("bread.tvd")));
        dir.Write("cheese.tvd", std::string("\x01\x02 damaged \xff\xfe", 14));
        EXPECT_TRUE(tvd::WriteDigestFile(Make("Dates", {{"Palm", {"a NEEDLE of the palm"}}}),
                                         dir.File("dates.tvd")));
        EXPECT_TRUE(tvd::WriteDigestFile(
            Make("Eggs", {{"Shell", {"no"}}, {"Yolk", {"yolk needle"}}}), dir.File("eggs.tvd")));
    }
};

const char kSearch[] = "Alt-G\n\"needle\"\nKP-Enter\n";

TEST(ShelfScenario, ListOpensTheHeadingAtItsHitAndEscComesBack) {
    ShelfDir s;
    // From the contents of bread.tvd: the list, the second line opened, Esc, Esc.
    scenario::Result r =
        scenario::Run(std::string("nomouse\n") + kSearch +
                          "screen\nDown\nEnter\nscreen\nEsc\nscreen\nEsc\nscreen\nAlt-X\n",
                      InDir(s.dir.Path(), {}, {"bread.tvd"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 4u);
    const Screen &list = r.screens[0];
    EXPECT_NE(list.Row(2).find("[ 4 headings in 3 of 5 files ]"), std::string::npos) << list.Dump();
    const std::vector<std::string> expect = {
        "apples.tvd: Seeds", "apples.tvd: Skin",
        "cheese.tvd: (passed over: not a digest in the correct format)", "dates.tvd: Palm",
        "eggs.tvd: Yolk"};
    for (size_t i = 0; i < expect.size(); i++)
        EXPECT_EQ(list.Text(2, 3 + (int)i, (int)expect[i].size()), expect[i]) << list.Dump();
    EXPECT_EQ(list.Text(2, 3 + (int)expect.size(), 20), std::string(20, ' '));

    // Enter on "apples.tvd: Skin": its text, with the hit marked.
    const Screen &text = r.screens[1];
    EXPECT_EQ(text.Text(1, 2, 4), "Skin") << text.Dump();
    EXPECT_EQ(text.Text(1, 3, 18), " needle and thread");
    for (int x = 2; x < 8; x++) EXPECT_EQ(text.Attr(x, 3), kFound) << x << "\n" << text.Dump();

    // Esc with nothing to retrace: the list again, its bar on the line opened.
    const Screen &back = r.screens[2];
    EXPECT_EQ(back.Row(2), list.Row(2)) << back.Dump();
    EXPECT_EQ(back.Text(2, 4, 16), "apples.tvd: Skin");
    EXPECT_NE(back.Attr(2, 4), back.Attr(2, 3));   // the bar
    // Esc on the list: the contents of the digest opened from it, with its found headings.
    const Screen &contents = r.screens[3];
    EXPECT_EQ(contents.Text(1, 2, 17), "CONTENTS - Apples") << contents.Dump();
    EXPECT_EQ(contents.Attr(4, 4), kFound);   // Seeds
    EXPECT_NE(contents.Attr(4, 3), kFound);   // Core
}

// A line far down in a long text opens with its hit on the screen; the marks are those of the
// list's search.
TEST(ShelfScenario, TheFirstHitOfALongTextIsShown) {
    scenario::TempDir dir;
    std::vector<std::string> paragraphs;
    for (int i = 0; i < 60; i++)
        paragraphs.push_back("paragraph " + std::to_string(i) + (i == 45 ? " needle" : ""));
    ASSERT_TRUE(
        tvd::WriteDigestFile(Make("Long", {{"Long text", paragraphs}}), dir.File("long.tvd")));
    scenario::Result r = scenario::Run(
        std::string("nomouse\n") + kSearch + "Enter\nscreen\nAlt-X\n", InDir(dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    const Screen &s = r.screens[0];
    int y = s.FindRow(" paragraph 45 needle");
    ASSERT_GE(y, 3) << s.Dump();
    EXPECT_EQ(s.Attr(15, y), kFound) << s.Dump();
}

// Alt+G with no digest loaded and on the text screen, File > Search all digests (letter S)
// on the contents; Esc in the dialog changes nothing.
TEST(ShelfScenario, OpensFromEveryScreenAndTheFileMenu) {
    ShelfDir s;
    struct Case {
        const char *name;
        std::vector<std::string> args;
        const char *keys;
    } cases[] = {
        {"no digest", {}, "Alt-G\n"},
        {"text screen", {"eggs.tvd"}, "Enter\nAlt-G\n"},
        {"file menu", {"eggs.tvd"}, "Alt-F\n\"S\"\n"},
        {"file menu without a digest", {}, "Alt-F\n\"S\"\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scenario::Result r = scenario::Run(
            std::string("nomouse\n") + c.keys + "screen\n\"needle\"\nKP-Enter\nscreen\nAlt-X\n",
            InDir(s.dir.Path(), {}, c.args));
        ASSERT_EQ(r.iExit, 0) << r.strErr;
        ASSERT_GE(r.screens.size(), 2u);
        EXPECT_TRUE(r.screens[0].Contains("[ Search All Digests ]")) << r.screens[0].Dump();
        // The directory filled in is the current one.
        EXPECT_TRUE(r.screens[0].Contains(s.dir.Path().substr(0, 40))) << r.screens[0].Dump();
        EXPECT_TRUE(r.screens[1].Contains("[ 4 headings in 3 of 5 files ]")) << r.screens[1].Dump();
    }
}

// Esc while the search runs stops it after the file being searched: what was found so far
// is listed.
TEST(ShelfScenario, EscStopsTheSearchKeepingWhatWasFound) {
    ShelfDir s;
    scenario::Result r = scenario::Run("nomouse\nAlt-G\n\"needle\"\nKP-Enter\nEsc\nscreen\nAlt-X\n",
                                       InDir(s.dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 1u);
    const Screen &list = r.screens[0];
    EXPECT_TRUE(list.Contains("[ 2 headings in 1 file: stopped after 1 of 5 files ]"))
        << list.Dump();
    EXPECT_EQ(list.Text(2, 4, 16), "apples.tvd: Skin");
    EXPECT_EQ(list.Text(2, 5, 10), std::string(10, ' '));
}

// A note line opens nothing: a beep, and the list stays. File > Open ends the list: Esc on a
// text then goes to the contents (of bread.tvd, listed first as named on the command line).
TEST(ShelfScenario, NoteLinesBeepAndFileOpenEndsTheList) {
    ShelfDir s;
    scenario::Result r = scenario::Run(std::string("nomouse\n") + kSearch +
                                           "Down 2\nEnter\nscreen\nUp 2\nEnter\nEsc\nEsc\n"
                                           "Alt-F\n\"O\"\nEnter\nEnter\nEsc\nscreen\nAlt-X\n",
                                       InDir(s.dir.Path(), {}, {"bread.tvd"}));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 2u);
    const Screen &note = r.screens[0];
    EXPECT_GE(note.cBeeps, 1u);
    EXPECT_TRUE(note.Contains("[ 4 headings in 3 of 5 files ]")) << note.Dump();
    const Screen &after = r.screens[1];
    EXPECT_TRUE(after.Contains("CONTENTS - Bread")) << after.Dump();
    EXPECT_FALSE(after.Contains("[ 4 headings")) << after.Dump();
}

// A Markdown file is searched and opened as File > Open opens it, through the import cache.
TEST(ShelfScenario, MarkdownFilesAreSearchedAndOpenedToo) {
    ShelfDir s;
    s.dir.Write("notes.md", "# Notes\n\nSome text.\n\n## Tools\n\nA needle and a pin.\n");
    // A compressed one too, as File > Open lists it.
    WriteGzipFile(s.dir.File("packed.md.gz"), "# Packed\n\nA needle, compressed.\n");
    scenario::Result r = scenario::Run(
        std::string("nomouse\n") + kSearch + "screen\nEnd\nUp\nEnter\nscreen\nAlt-X\n",
        InDir(s.dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 2u);
    const Screen &list = r.screens[0];
    EXPECT_TRUE(list.Contains("[ 6 headings in 5 of 7 files ]")) << list.Dump();
    EXPECT_EQ(list.Text(2, 8, 17), "notes.md: Tools  ") << list.Dump();
    EXPECT_EQ(list.Text(2, 9, 22), "packed.md.gz: Packed  ") << list.Dump();
    const Screen &text = r.screens[1];
    EXPECT_EQ(text.Text(1, 2, 5), "Tools") << text.Dump();
    int y = text.FindRow(" A needle and a pin.");
    ASSERT_GE(y, 3) << text.Dump();
    EXPECT_EQ(text.Attr(4, y), kFound) << text.Dump();
}

// A directory without digests, and one that does not exist, are reported; nothing is listed.
TEST(ShelfScenario, ADirectoryWithNothingToSearchIsReported) {
    scenario::TempDir dir;
    scenario::Result r =
        scenario::Run(std::string("nomouse\n") + kSearch + "screen\nEsc\n" +
                          "Alt-G\n\"x\"\nDown\nDown\nDown\n\"/missing\"\nKP-Enter\nscreen\nAlt-X\n",
                      InDir(dir.Path()));
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_TRUE(dialogs::ShowsError(
        r.screens[0], "Tarvo is unable to find any digests in the directory " + dir.Path() + "."));
    EXPECT_TRUE(r.screens[1].Contains("Tarvo is unable to read the directory"))
        << r.screens[1].Dump();
}

// The search across files, from every place it starts: a string found nowhere says so and the
// viewer goes on; every file of a large directory is searched and counted; a digest cut short
// in its texts is searched as far as it can be read, with a note.
TEST(ShelfScenario, NothingFoundEveryFileAndAFileCutShort) {
    struct Case {
        const char *name;
        void (*make)(const scenario::TempDir &dir);
        std::vector<std::string> args;
        const char *keys;   // before the search string
        const char *search;
        std::vector<std::string> shown;   // on the screen after the search
        std::vector<std::string> after;   // after Esc
    };
    auto fruit = [](const scenario::TempDir &dir) {
        EXPECT_TRUE(
            tvd::WriteDigestFile(Make("Bread", {{"Flour", {"none"}}}), dir.File("bread.tvd")));
        EXPECT_TRUE(tvd::WriteDigestFile(
            Make("Eggs", {{"Shell", {"no"}}, {"Yolk", {"yolk needle"}}}), dir.File("eggs.tvd")));
    };
    auto many = [](const scenario::TempDir &dir) {
        tvd::Digest plain = Make("Plain", {{"Nothing", {"hay only"}}});
        std::string bytes = tvd::WriteDigest(plain);
        for (int i = 0; i < 1001; i++) {
            char szName[16];
            snprintf(szName, sizeof szName, "f%04d.tvd", i);
            dir.Write(szName, bytes);
        }
        EXPECT_TRUE(tvd::WriteDigestFile(Make("Last", {{"Needle", {"a needle at last"}}}),
                                         dir.File("f1001.tvd")));
    };
    auto cutShort = [](const scenario::TempDir &dir) {
        tvd::Digest d = Make("Cut", {{"Kept", {"the needle kept"}}, {"Lost", {"the needle lost"}}});
        tvd::DigestLayout lay;
        std::string bytes = tvd::WriteDigest(d, &lay);
        bytes.resize(lay.textArea + (size_t)lay.entryText[3]);   // the records from "Lost" on
        dir.Write("cut.tvd", bytes);
    };
    const Case cases[] = {
        {"no hit, from the contents",
         fruit,
         {"bread.tvd"},
         "",
         "zzzq",
         {"Nothing found"},
         {"CONTENTS - Bread"}},
        {"no hit, from a text",
         fruit,
         {"bread.tvd"},
         "Enter\n",
         "zzzq",
         {"Nothing found"},
         {" none"}},
        {"no hit, without a digest", fruit, {}, "", "zzzq", {"Nothing found"}, {"[ TARVO ]"}},
        {"1,002 files",
         many,
         {},
         "",
         "needle",
         {"[ 1 heading in 1 of 1002 files ]", "f1001.tvd: Needle"},
         {"[ TARVO ]"}},
        {"a file cut short",
         cutShort,
         {},
         "",
         "needle",
         {"[ 1 heading in 1 of 1 file ]",
          "cut.tvd: (part of this digest is damaged: some texts could not be searched)",
          "cut.tvd: Kept"},
         {"[ TARVO ]"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scenario::TempDir dir;
        c.make(dir);
        scenario::Result r =
            scenario::Run(std::string("nomouse\n") + c.keys + "Alt-G\n\"" + c.search +
                              "\"\nKP-Enter\nscreen\nEsc\nscreen\nAlt-X\n",
                          InDir(dir.Path(), {}, c.args));
        EXPECT_EQ(r.iExit, 0) << r.strErr;
        if (r.screens.size() < 2) {
            ADD_FAILURE() << r.screens.size() << " screens";
            continue;
        }
        for (const std::string &str : c.shown)
            EXPECT_TRUE(r.screens[0].Contains(str)) << str << "\n" << r.screens[0].Dump();
        for (const std::string &str : c.after)
            EXPECT_TRUE(r.screens[1].Contains(str)) << str << "\n" << r.screens[1].Dump();
        EXPECT_FALSE(r.screens[1].Contains("Nothing found")) << r.screens[1].Dump();
    }
}

// SIGTERM, SIGHUP and SIGINT while searches across a directory of large digests run one after
// the other: the viewer ends by the signal (SIGINT with 130), and no search thread keeps it
// alive. The bound only tells a hang from an end.
TEST(ShelfScenario, ASignalDuringLongSearchesEndsTheViewer) {
    scenario::TempDir dir;
    std::vector<std::pair<std::string, std::vector<std::string>>> headings;
    for (int h = 0; h < 300; h++) {
        std::vector<std::string> paragraphs;
        for (int k = 0; k < 12; k++)
            paragraphs.push_back(std::string(250, "abcdefgh"[(h + k) % 8]) + " hay " +
                                 std::to_string(h * 12 + k));
        headings.push_back({"Heading " + std::to_string(h), paragraphs});
    }
    std::string bytes = tvd::WriteDigest(Make("Big", headings));
    for (int i = 0; i < 8; i++) dir.Write("big" + std::to_string(i) + ".tvd", bytes);
    std::string strKeys = "nomouse\n";
    for (int i = 0; i < 3000; i++) strKeys += "Alt-G\n\"zzzq\"\nKP-Enter\nEsc\n";
    strKeys += "Alt-X\n";
    scenario::TempDir io;
    io.Write("keys", strKeys);
    scenario::ExpectEachSignalEndsAWorkingRun(
        dir.Path(), io.Path(), {"--keys", io.File("keys"), "--screen", io.File("screen")});
}

}   // namespace
