// The places of the guide and the order they are tried in.
#include "vwrguide.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scenario.h"

namespace {

TEST(GuidePlaces, InOrder) {
    GUIDEWHERE where;
    where.pszGuide = "/g/guide.tvd";
    where.strProgramDir = "/opt/tv/bin/";
    where.pszDataDirs = "/x1:relative/dir::/x2/";
    EXPECT_EQ(GuidePlaces(where),
              (std::vector<std::string>{"/g/guide.tvd", "/opt/tv/bin/tarvo.tvd",
                                        "/opt/tv/bin/../share/tarvo/tarvo.tvd",
                                        "/x1/tarvo/tarvo.tvd", "/x2/tarvo/tarvo.tvd"}));
}

TEST(GuidePlaces, DefaultsAndAnEmptyGuideVariable) {
    GUIDEWHERE where;   // nothing set, program directory unknown
    const std::vector<std::string> defaults = {"/usr/local/share/tarvo/tarvo.tvd",
                                               "/usr/share/tarvo/tarvo.tvd"};
    EXPECT_EQ(GuidePlaces(where), defaults);
    where.pszDataDirs = "";   // set but empty: the default too
    EXPECT_EQ(GuidePlaces(where), defaults);
    where.strProgramDir = "/bin";   // without a closing separator
    EXPECT_EQ(GuidePlaces(where)[0], "/bin/tarvo.tvd");
    where.pszGuide = "";   // set but empty: nothing at all is looked for
    EXPECT_TRUE(GuidePlaces(where).empty());
}

// A tree with every place filled; each case takes some away and names what is found.
struct FindCase {
    const char *pszWhat;
    std::vector<const char *> removed;   // relative to the tree
    const char *pszGuideVar;             // relative to the tree; nullptr unset
    const char *pszFound;                // relative to the tree; "" none
};

TEST(FindGuide, TheFirstPlaceThatHoldsAFile) {
    const FindCase aCases[] = {
        {"TARVO_GUIDE first", {}, "g/guide.tvd", "g/guide.tvd"},
        {"unset: beside the program", {}, nullptr, "prog/bin/tarvo.tvd"},
        {"a TARVO_GUIDE that names nothing is passed over",
         {},
         "g/missing.tvd",
         "prog/bin/tarvo.tvd"},
        {"a TARVO_GUIDE that names a directory is passed over", {}, "g", "prog/bin/tarvo.tvd"},
        {"then the share directory",
         {"prog/bin/tarvo.tvd"},
         nullptr,
         "prog/bin/../share/tarvo/tarvo.tvd"},
        {"then the first data directory",
         {"prog/bin/tarvo.tvd", "prog/share/tarvo/tarvo.tvd"},
         nullptr,
         "x1/tarvo/tarvo.tvd"},
        {"then the next one",
         {"prog/bin/tarvo.tvd", "prog/share/tarvo/tarvo.tvd", "x1/tarvo/tarvo.tvd"},
         nullptr,
         "x2/tarvo/tarvo.tvd"},
        {"none",
         {"prog/bin/tarvo.tvd", "prog/share/tarvo/tarvo.tvd", "x1/tarvo/tarvo.tvd",
          "x2/tarvo/tarvo.tvd"},
         nullptr,
         ""},
        {"set but empty: none although all are there", {}, "", ""},
    };
    for (const FindCase &c : aCases) {
        scenario::TempDir tree;
        for (const char *psz : {"g/guide.tvd", "prog/bin/tarvo.tvd", "prog/share/tarvo/tarvo.tvd",
                                "x1/tarvo/tarvo.tvd", "x2/tarvo/tarvo.tvd"}) {
            std::filesystem::create_directories(
                std::filesystem::path(tree.File(psz)).parent_path());
            tree.Write(psz, "digest");
        }
        for (const char *psz : c.removed) std::filesystem::remove(tree.File(psz));
        GUIDEWHERE where;
        std::string strGuideVar = c.pszGuideVar && c.pszGuideVar[0] ? tree.File(c.pszGuideVar) : "";
        if (c.pszGuideVar) where.pszGuide = strGuideVar.c_str();
        where.strProgramDir = tree.File("prog/bin/");
        std::string strDirs = tree.File("x1") + ":" + tree.File("x2");
        where.pszDataDirs = strDirs.c_str();
        EXPECT_EQ(FindGuide(where), c.pszFound[0] ? tree.File(c.pszFound) : "") << c.pszWhat;
    }
}

// A directory named tarvo.tvd, or a file that cannot be read, is no guide.
TEST(FindGuide, OnlyAReadableRegularFileCounts) {
    scenario::TempDir tree;
    std::filesystem::create_directories(tree.File("bin/tarvo.tvd"));
    std::filesystem::create_directories(tree.File("share/tarvo"));
    tree.Write("share/tarvo/tarvo.tvd", "digest");
    GUIDEWHERE where;
    where.strProgramDir = tree.File("bin");
    std::string strDirs = tree.File("data");
    where.pszDataDirs = strDirs.c_str();
    EXPECT_EQ(FindGuide(where), tree.File("bin/../share/tarvo/tarvo.tvd"));
    if (geteuid() != 0) {   // root reads any file
        chmod(tree.File("share/tarvo/tarvo.tvd").c_str(), 0);
        EXPECT_EQ(FindGuide(where), "");
    }
}

TEST(FindGuide, TheRunningProgramsDirectory) {
    GUIDEWHERE where = GuideWhereOfProgram(nullptr);
    ASSERT_FALSE(where.strProgramDir.empty());
    EXPECT_EQ(where.strProgramDir.back(), '/');
    // This test program lies at the top of the build tree, beside the viewer and the guide.
    EXPECT_TRUE(std::filesystem::equivalent(where.strProgramDir, TARVO_BUILD_DIR));
}

}   // namespace
