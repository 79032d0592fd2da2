// Finding by name: the narrowing list (its order, Tab's completion, the part in parentheses),
// Go to heading (o), the Keywords dialog with its filter and targets (i), the next keyword of
// the last filter (,), up the tree (u), and the tasks of a manual reader in as few keys as info
// takes, on an info manual the test writes.
#include "vwrgoto.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "dialogs_fixture.h"
#include "digestwriter.h"
#include "importdoc.h"
#include "scenario.h"

namespace {

using dialogs::InDir;
using dialogs::WriteDigest;
using scenario::Screen;
using scenario::TempDir;

// ---------------------------------------------------------------------------------------------
// The narrowing list in-process.

struct PickFixture {
    PICKLIST list;
    explicit PickFixture(const std::vector<std::string> &texts) {
        PickListInit(&list, (int32_t)texts.size());
        for (size_t i = 0; i < texts.size(); i++)
            EXPECT_EQ(PickListAdd(&list, 0, texts[i].c_str(), nullptr, 0, (int32_t)i), 0);
    }
    ~PickFixture() { PickListFree(&list); }
    std::vector<std::string> Narrow(const char *pszFilter, int32_t *pcPrefix = nullptr) {
        std::vector<int32_t> ai((size_t)list.cItems + 1);
        int32_t cPrefix = -1;
        int32_t c = NarrowPickList(&list, pszFilter, ai.data(), &cPrefix);
        if (pcPrefix) *pcPrefix = cPrefix;
        std::vector<std::string> out;
        for (int32_t k = 0; k < c; k++) out.push_back(list.ppszLines[ai[(size_t)k]]);
        return out;
    }
};

TEST(NarrowPickList, PrefixThenWordStartThenInsideEachInOrder) {
    PickFixture f({"Sorting", "ls invocation", "The sort command", "resort", "--numeric-sort",
                   "SORT invocation", "Lists", "cut"});
    struct Case {
        const char *filter;
        std::vector<std::string> expect;
        int32_t cPrefix;
    } cases[] = {
        {"sort", {"Sorting", "SORT invocation", "The sort command", "--numeric-sort", "resort"}, 2},
        {"LS", {"ls invocation"}, 1},   // "Lists" holds no "ls"
        {"inv", {"ls invocation", "SORT invocation"}, 0},
        {"t",
         {"The sort command", "Sorting", "ls invocation", "resort", "--numeric-sort",
          "SORT invocation", "Lists", "cut"},
         1},
        {"in", {"ls invocation", "SORT invocation", "Sorting"}, 0},
        {"-n", {"--numeric-sort"}, 0},
        {"xyz", {}, 0},
        {"",
         {"Sorting", "ls invocation", "The sort command", "resort", "--numeric-sort",
          "SORT invocation", "Lists", "cut"},
         8},
    };
    for (const Case &c : cases) {
        int32_t cPrefix = -1;
        EXPECT_EQ(f.Narrow(c.filter, &cPrefix), c.expect) << c.filter;
        EXPECT_EQ(cPrefix, c.cPrefix) << c.filter;
    }
}

TEST(CompletePickFilter, TheLongestCommonPrefixOfThoseThatStartWithIt) {
    PickFixture f({"ls invocation", "Lists", "ls options", "Sort invocation", "sort"});
    struct Case {
        const char *filter;
        const char *expect;
        size_t cAdded;
    } cases[] = {
        {"ls ", "ls ", 0},              // "ls invocation" and "ls options" share nothing more
        {"ls i", "ls invocation", 9},   // one heading: the whole of it
        {"SO", "SOrt", 2},              // letter case ignored; the letters of the first added
        {"l", "l", 0},                  // "ls ..." and "Lists" part at once
        {"q", "q", 0},                  // nothing starts with it
    };
    for (const Case &c : cases) {
        std::vector<int32_t> ai(8);
        int32_t cPrefix = 0;
        NarrowPickList(&f.list, c.filter, ai.data(), &cPrefix);
        char sz[CB_PICK_FILTER];
        snprintf(sz, sizeof sz, "%s", c.filter);
        EXPECT_EQ(CompletePickFilter(&f.list, ai.data(), cPrefix, sz, sizeof sz), c.cAdded)
            << c.filter;
        EXPECT_STREQ(sz, c.expect);
    }
    // The field's size bounds the completion.
    PickFixture g({std::string(200, 'a')});
    std::vector<int32_t> ai(1);
    int32_t cPrefix = 0;
    NarrowPickList(&g.list, "a", ai.data(), &cPrefix);
    char sz[CB_PICK_FILTER] = "a";
    EXPECT_EQ(CompletePickFilter(&g.list, ai.data(), cPrefix, sz, sizeof sz), CB_PICK_FILTER - 2u);
    EXPECT_EQ(std::string(sz), std::string(CB_PICK_FILTER - 1, 'a'));
}

TEST(PickListAdd, ThePartInParenthesesIsOneItemInItsColourAndTheLineIsCut) {
    PICKLIST list;
    PickListInit(&list, 3);
    ASSERT_EQ(PickListAdd(&list, 2, "Block size", "Common options", 0x4E, 7), 0);
    ASSERT_EQ(PickListAdd(&list, 0, "Top", "", 0x4E, 1), 0);
    ASSERT_EQ(PickListAdd(&list, 0, std::string(250, 'h').c_str(), "Parent", 0x4E, 2), 0);
    EXPECT_EQ(PickListAdd(&list, 0, "full", nullptr, 0, 3), -1);
    EXPECT_STREQ(list.ppszLines[0], "  Block size  (Common options)");
    ASSERT_NE(list.paplnspig[0], nullptr);
    EXPECT_EQ(list.paplnspig[0]->cItems, 1);
    EXPECT_EQ(list.paplnspig[0]->aItems[0].iColumn, 14);
    EXPECT_EQ(list.paplnspig[0]->aItems[0].cbItem, 16);
    EXPECT_EQ(list.paplnspig[0]->aItems[0].usAttr, 0x4E);
    EXPECT_STREQ(list.ppszFolded[0], "BLOCK SIZE");
    EXPECT_EQ(list.paliTarget[0], 7);
    // Without a parent, the heading alone and no item.
    EXPECT_STREQ(list.ppszLines[1], "Top");
    EXPECT_EQ(list.paplnspig[1], nullptr);
    // A line past the list window's 255 characters is cut there, the part shown kept.
    EXPECT_EQ(strlen(list.ppszLines[2]), (size_t)MAX_PICK_LINE_CHARS);
    EXPECT_EQ(list.paplnspig[2]->aItems[0].cbItem, 3);
    PickListFree(&list);
}

// ---------------------------------------------------------------------------------------------
// An info manual as a manual reader meets it.

std::string Node(const std::string &name, const std::string &up, const std::string &body) {
    return "\x1f\nFile: cu.info,  Node: " + name + ",  Up: " + up + "\n\n" + body;
}

std::string Pad(int i) {
    char sz[8];
    snprintf(sz, sizeof sz, "%04d", i);
    return sz;
}

// Core utilities: Top with a menu of ls, sort and cut invocation and the index. sort
// invocation has forty option paragraphs before that of --numeric-sort, so that it lies far
// below its top. The index has cEntries entries in alphabetical order: "-f" three times
// (makeinfo numbers the repeats), --numeric-sort, then options --opt-NNNN to the three nodes,
// and at the end "ls" and "sort".
std::string CoreManual(int cEntries) {
    std::string s = "This is cu.info, produced by makeinfo version 6.8 from cu.texi.\n";
    s += Node("Top", "(dir)",
              "Core Utilities\n**************\n\n* Menu:\n\n* ls invocation::\n"
              "* sort invocation::\n* cut invocation::\n* Concept Index::\n");
    s += Node("ls invocation", "Top",
              "1 ls invocation\n===============\n\n'ls' lists the files of a directory.\n");
    std::string sort = "2 sort invocation\n=================\n\n'sort' sorts lines of text.\n";
    for (int i = 0; i < 40; i++)
        sort += "\n'--opt-" + Pad(i) + "'\n     Option " + std::to_string(i) + " of sort.\n";
    sort += "\n'-n'\n'--numeric-sort'\n     Sort numerically.\n";
    for (int i = 40; i < 70; i++)
        sort += "\n'--opt-" + Pad(i) + "'\n     Option " + std::to_string(i) + " of sort.\n";
    s += Node("sort invocation", "Top", sort);
    s +=
        Node("cut invocation", "Top", "3 cut invocation\n================\n\n'-f'\n     Fields.\n");
    std::string index =
        std::string("\0\b[index\0\b]\n", 12) + "Concept Index\n*************\n\n" + "* Menu:\n\n";
    const char *apszNode[] = {"cut invocation", "sort invocation", "ls invocation"};
    index += "* -f:                     cut invocation.      (line 6)\n";
    index += "* -f <1>:                 sort invocation.     (line 8)\n";
    index += "* -f <2>:                 ls invocation.       (line 5)\n";
    // The line of the node (its header line 1, the body from line 3) that describes the
    // option, as makeinfo writes it.
    const int lineOfNumericSort =
        3 + (int)std::count(sort.begin(), sort.begin() + (long)sort.find("     Sort numerically."),
                            '\n');
    index += "* --numeric-sort:         sort invocation.     (line " +
             std::to_string(lineOfNumericSort) + ")\n";
    for (int i = 0; i < cEntries - 6; i++)
        index += "* --opt-" + Pad(i) + ":             " + apszNode[i % 3] + ".   (line 9)\n";
    index += "* ls:                     ls invocation.       (line 6)\n";
    index += "* sort:                   sort invocation.     (line 6)\n";
    s += Node("Concept Index", "Top", index);
    return s;
}

scenario::Result RunManual(const std::string &script, int cEntries = 2000) {
    TempDir dir, cache;
    dir.Write("cu.info", CoreManual(cEntries));
    return scenario::Run(script + "Alt-X\n",
                         InDir(dir.Path(), {{"XDG_CACHE_HOME", cache.Path()}}, {"cu.info"}));
}

std::string Title(const Screen &s) { return scenario::TitleText(s); }

// The tasks of a reader, each in no more keys than info takes: the node by name with Tab's
// completion, an index entry that is a program's name, and one that is an option, at its line.
TEST(ManualTasks, InNoMoreKeysThanInfo) {
    struct Task {
        const char *what;
        const char *keys;
        const char *title;
        const char *top;   // the first text row begins so (after its blank); "" any
    } tasks[] = {
        {"o ls Tab Enter", "\"o\"\n\"ls\"\nTab\nEnter\n", "ls invocation", ""},
        {"i sort Enter", "\"i\"\n\"sort\"\nEnter\n", "sort invocation", " 'sort' sorts"},
        {"i --nume Enter", "\"i\"\n\"--nume\"\nEnter\n", "sort invocation", " '-n'"},
    };
    for (const Task &t : tasks) {
        scenario::Result r = RunManual(std::string(t.keys) + "screen\n");
        ASSERT_EQ(r.iExit, 0) << t.what << r.strErr;
        ASSERT_GE(r.screens.size(), 2u) << t.what;
        const Screen &s = r.screens[0];
        EXPECT_EQ(Title(s), t.title) << t.what << "\n" << s.Dump();
        if (*t.top) {
            EXPECT_EQ(s.Text(1, 3, (int)strlen(t.top)), t.top) << t.what << "\n" << s.Dump();
        }
        EXPECT_EQ(s.cBeeps, 0u) << t.what;
    }
    // The option's paragraph on top: the line of --numeric-sort follows that of -n.
    scenario::Result r = RunManual("\"i\"\n\"--nume\"\nEnter\nscreen\n");
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_EQ(r.screens[0].Text(1, 4, 17), " '--numeric-sort'") << r.screens[0].Dump();
}

// The whole index of 2,640 entries: the last one listed at End, and the entries of one text
// told apart by the headings they lead to; `,` goes through the entries of the last filter.
TEST(ManualIndex, EveryEntryWithItsTarget) {
    scenario::Result r = RunManual(
        "\"i\"\nEnd\nscreen\nHome\n\"-f\"\nscreen\nEnter\nscreen\n\",\"\nscreen\n\",\"\n"
        "screen\n\",\"\nscreen\n",
        2640);
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 6u);
    // End: the last entry, sort, listed with its target.
    EXPECT_TRUE(r.screens[0].Contains("sort  (sort invocation)")) << r.screens[0].Dump();
    EXPECT_TRUE(r.screens[0].Contains("ls  (ls invocation)"));
    EXPECT_TRUE(r.screens[0].Contains("--opt-2633  (ls invocation)"));
    // -f: the three entries first, each with its node, in index order; then what holds -f
    // inside (none here: --opt- holds "-o", not "-f").
    const Screen &s = r.screens[1];
    EXPECT_EQ(s.Text(7, 5, 25), "-f  (cut invocation)     ") << s.Dump();
    EXPECT_EQ(s.Text(7, 6, 25), "-f  (sort invocation)    ");
    EXPECT_EQ(s.Text(7, 7, 25), "-f  (ls invocation)      ");
    EXPECT_EQ(s.Text(7, 8, 25), std::string(25, ' '));
    EXPECT_EQ(Title(r.screens[2]), "cut invocation");
    EXPECT_EQ(Title(r.screens[3]), "sort invocation") << r.screens[3].Dump();
    EXPECT_EQ(Title(r.screens[4]), "ls invocation");
    EXPECT_EQ(r.screens[4].cBeeps, 0u);
    // Past the last: a beep, and the text stays.
    EXPECT_EQ(Title(r.screens[5]), "ls invocation");
    EXPECT_EQ(r.screens[5].cBeeps, 1u);
}

// The import keeps every one of the 2,640 entries: the three -f to their three nodes too.
TEST(ManualIndex, TheImportKeepsEveryEntry) {
    TempDir dir;
    dir.Write("cu.info", CoreManual(2640));
    tvd::Digest digest;
    imp::Report report;
    ASSERT_TRUE(imp::ImportFile(dir.File("cu.info"), imp::Options(), digest, report))
        << report.error;
    EXPECT_EQ(digest.keywords.size(), 2640u);
    std::vector<int16_t> targets;
    for (const tvd::Keyword &k : digest.keywords)
        if (k.text == "-f") targets.push_back(k.target);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_NE(targets[0], targets[1]);
    EXPECT_NE(targets[1], targets[2]);
    EXPECT_NE(targets[0], targets[2]);
    for (const std::string &w : report.warnings)
        EXPECT_EQ(w.find("keyword"), std::string::npos) << w;
}

// ---------------------------------------------------------------------------------------------
// Go to heading and up, on a small digest.

// Title; Alpha (text) with Alpha one (text) under it and Deep (text) under that; Group (no
// text, collapsed) with Member (text); Beta (text).
tvd::Digest TreeDigest() {
    tvd::Digest d;
    d.header = {"Tree", "second"};
    d.entries.push_back(tvd::Title("Tree digest"));
    d.entries.push_back(tvd::Heading(0, "Alpha", "a", 0x04 | 0x02));
    d.entries.push_back(tvd::Paragraph("Alpha text."));
    d.entries.push_back(tvd::Heading(1, "Alpha one", "a1", 0x04 | 0x02));
    d.entries.push_back(tvd::Paragraph("Alpha one text."));
    d.entries.push_back(tvd::Heading(2, "Deep", "d", 0x02));
    d.entries.push_back(tvd::Paragraph("Deep text."));
    d.entries.push_back(tvd::Heading(0, "Group", "g", 0x04 | 0x01));
    d.entries.push_back(tvd::Heading(1, "Member", "m", 0x02));
    d.entries.push_back(tvd::Paragraph("Member text."));
    d.entries.push_back(tvd::Heading(0, "Beta", "b", 0x02));
    d.entries.push_back(tvd::Paragraph("Beta text."));
    return d;
}

scenario::Result RunTree(const std::string &script) {
    TempDir dir;
    WriteDigest(dir, "T.TVD", TreeDigest());
    return scenario::Run(script + "Alt-X\n", InDir(dir.Path(), {}, {"T.TVD"}));
}

// The contents row of the cursor bar's heading, without the tree's marks.
std::string CursorHeading(const Screen &s) {
    for (int y = 3; y < 23; y++)
        if (s.Attr(4, y) == 0x1F) {
            std::string str = s.Text(4, y, 40);
            return str.substr(0, str.find_last_not_of(' ') + 1);
        }
    return "";
}

TEST(GoToHeading, TheListWithParentsAndWhatEnterOpens) {
    scenario::Result r = RunTree(
        // The dialog, all headings with their parents; "be": Beta, then Member (inside), and
        // after Down the bar on Member.
        "\"o\"\nscreen\n\"be\"\nDown\nscreen\nEnter\nscreen\n"
        // From the text, a heading without text: the contents with the cursor on it.
        "\"o\"\n\"group\"\nEnter\nscreen\n"
        // From the text, a heading opened is followed as a link is: Esc comes back.
        "\"o\"\n\"member\"\nEnter\n\"o\"\n\"deep\"\nEnter\nscreen\nEsc\nscreen\n"
        // Esc closes the dialog; on the text Navigate > Go to heading opens it too, and on the
        // contents Locate > Go to heading.
        "\"o\"\nEsc\nscreen\nAlt-N\n\"G\"\nscreen\nEsc\n\"t\"\nAlt-L\n\"G\"\nscreen\nEsc\n");
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 10u);
    const Screen &s0 = r.screens[0];
    EXPECT_TRUE(s0.Contains("[ Go to heading ]")) << s0.Dump();
    std::vector<std::string> rows;
    for (int y = 5; y < 12; y++) {
        std::string str = s0.Text(7, y, 40);
        rows.push_back(str.substr(0, str.find_last_not_of(' ') + 1));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Alpha", "Alpha one  (Alpha)", "Deep  (Alpha one)",
                                              "Group", "Member  (Group)", "Beta", ""}));
    const Screen &s1 = r.screens[1];
    EXPECT_EQ(s1.Text(8, 4, 8), "Find: be");
    EXPECT_EQ(s1.Text(7, 5, 5), "Beta ") << s1.Dump();
    EXPECT_EQ(s1.Text(7, 6, 15), "Member  (Group)");
    EXPECT_EQ(s1.Text(7, 7, 4), "    ");
    EXPECT_EQ(Title(r.screens[2]), "Member");
    // Group has no text: the contents, the cursor on it.
    EXPECT_EQ(CursorHeading(r.screens[3]), "Group") << r.screens[3].Dump();
    EXPECT_EQ(Title(r.screens[4]), "Deep");
    EXPECT_EQ(Title(r.screens[5]), "Member") << r.screens[5].Dump();
    EXPECT_FALSE(r.screens[6].Contains("[ Go to heading ]"));
    EXPECT_TRUE(r.screens[7].Contains("[ Go to heading ]")) << r.screens[7].Dump();
    EXPECT_TRUE(r.screens[8].Contains("[ Go to heading ]")) << r.screens[8].Dump();
    EXPECT_TRUE(r.screens[8].Contains("CONTENTS - Tree digest"));
    for (const Screen &s : r.screens) EXPECT_EQ(s.cBeeps, 0u);
}

TEST(GoToHeading, UpTheTree) {
    scenario::Result r = RunTree(
        "\"o\"\n\"deep\"\nEnter\n\"u\"\nscreen\n\"u\"\nscreen\n\"u\"\nscreen\n"
        "\"o\"\n\"member\"\nEnter\n\"u\"\nscreen\n");
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 4u);
    EXPECT_EQ(Title(r.screens[0]), "Alpha one") << r.screens[0].Dump();
    EXPECT_EQ(Title(r.screens[1]), "Alpha");
    // From the top level: the contents, the cursor on the heading.
    EXPECT_EQ(CursorHeading(r.screens[2]), "Alpha") << r.screens[2].Dump();
    // The heading above has no text: the contents, the cursor on it.
    EXPECT_EQ(CursorHeading(r.screens[3]), "Group") << r.screens[3].Dump();
    for (const Screen &s : r.screens) EXPECT_EQ(s.cBeeps, 0u);
}

// In the field, q is a letter; the list's empty when nothing holds the filter, and Backspace
// brings it back.
TEST(GoToHeading, LettersAreTextInTheField) {
    scenario::Result r = RunTree("\"o\"\n\"q\"\nscreen\nBackspace\n\"beta\"\nEnter\nscreen\n");
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_EQ(r.screens[0].Text(8, 4, 7), "Find: q") << r.screens[0].Dump();
    EXPECT_EQ(r.screens[0].Text(7, 5, 10), std::string(10, ' '));
    EXPECT_EQ(Title(r.screens[1]), "Beta");
}

}   // namespace
