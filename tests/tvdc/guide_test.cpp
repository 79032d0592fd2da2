// The bundled guide: it describes every key and menu of the viewer, its menu headings are
// reached by links and keywords, and the viewer opens it.
#include <gtest/gtest.h>

#include <set>

#include "digestfile.h"
#include "tvdc_util.h"

namespace {

using tvdctest::Tvdc;

// The names of the menu items as the pull-downs show them, and the keys of the viewer.
const char *const kTerms[] = {
    "Open...",
    "Directory...",
    "Print...",
    "eXit",
    "Keywords...",
    "Search...",
    "Clear Search",
    "Next Heading",
    "Previous Heading",
    "next Found Text",
    "Table of Contents",
    "Retrace",
    "Colors...",
    "Sound off",
    "Sound on",
    "expand All",
    "expand Section",
    "Collapse all",
    "cOllapse section",
    "General...",
    "About...",
    "Alt+X",
    "F3",
    "F1",
    "Alt+S",
    "Alt+C",
    "Alt+E",
    "Alt+A",
    "Alt+F",
    "Alt+L",
    "Alt+N",
    "Alt+O",
    "Alt+T",
    "Alt+H",
    "Tab",
    "Shift+Tab",
    "Enter",
    "Esc",
    "PgUp",
    "PgDn",
    "Home",
    "End",
    "Plus (+)",
    "Minus (-)",
    "T (or t)",
    "F (or f)",
    "right mouse button",
    "Case sensitive (Y/N)",
    "tarvo.ini",
    "TARVO_LPT1",
};

// The terms are looked for in the plain text that tvdc makes of the guide, so they are compared
// after the digest's own markup is gone.
TEST(Guide, NamesEveryMenuItemAndKey) {
    const scenario::Result r = Tvdc({"text", TARVO_GUIDE}, ".");
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    // The search minds letter case: "eXit" must occur with just that capital, as the menu shows
    // it. EXPECT lets one run name each missing term.
    for (const char *term : kTerms) EXPECT_NE(r.strOut.find(term), std::string::npos) << term;
}

TEST(Guide, MenusAndTopicsAreReachedByLinksAndKeywords) {
    tvdc::DigestFile file;
    std::string error;
    ASSERT_TRUE(file.Open(TARVO_GUIDE, error)) << error;
    std::vector<std::string> lost;
    const tvd::Digest d = tvdc::ModelOf(file, lost);
    // With something lost, the sets below would be built from part of the guide, and a missing
    // identifier would be blamed on the wrong cause.
    EXPECT_TRUE(lost.empty());
    std::set<std::string> linked, indexed;
    for (const tvd::Entry &e : d.entries)
        for (const tvd::Link &l : e.links) linked.insert(l.target);
    // Links name their target by identifier, keywords by entry number; the number is turned into
    // the identifier so that both sets can be asked with the same names. A negative target leads
    // nowhere and must not be used as an index.
    for (const tvd::Keyword &k : d.keywords)
        if (k.target >= 0) indexed.insert(d.entries[k.target].id);
    for (const char *id : {"filemenu", "locatemenu", "navigatemenu", "optionsmenu", "treemenu",
                           "helpmenu", "quickkeys", "writing", "links", "retrace", "searching",
                           "keywords", "srcheadings", "srclinks", "srckeywords"}) {
        EXPECT_TRUE(linked.count(id)) << id;
        EXPECT_TRUE(indexed.count(id)) << id;
    }
}

TEST(Guide, TheViewerOpensIt) {
    scenario::TempDir dir;
    scenario::Options options;
    options.args = {TARVO_GUIDE};
    options.strDir = dir.Path();
    // The script takes one picture of the screen and then leaves with Alt-X, so the exit status
    // shows a normal end.
    const scenario::Result r = scenario::Run("screen\nAlt-X\n", options);
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    // This has to be an ASSERT: front() of an empty vector is undefined.
    ASSERT_FALSE(r.screens.empty()) << r.strScreenError;
    EXPECT_TRUE(r.screens.front().Contains("CONTENTS - The TARVO Guide"))
        << r.screens.front().Dump();
    EXPECT_TRUE(r.screens.front().Contains("Welcome to TARVO")) << r.screens.front().Dump();
}

}   // namespace
