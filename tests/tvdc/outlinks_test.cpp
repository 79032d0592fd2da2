// Links to other documents in a source: [text](man:ls(1)), [text](info:(manual)Node) and
// [text](other.md#anchor) build into links that name rows of the header's table, check
// takes them, source writes them back as they were written, and html shows them as text or,
// with --link-dir, as links to the other documents' sites.
#include <gtest/gtest.h>

#include <string>

#include "VWRHEADR.h"
#include "htmlexport.h"
#include "outlinks.h"
#include "scenario.h"
#include "tvdc_util.h"

namespace {

using tvdctest::ReadFile;
using tvdctest::Tvdc;

// Four links but three targets: man:ls(1) is used twice, so the second use has to share the first
// one's row.
const char kSource[] =
    "@description Links out\n"
    "\n"
    "@title Links out\n"
    "\n"
    "# Only {#only}\n"
    "\n"
    "See [ls](man:ls(1)), [the sort node](info:(coreutils)sort invocation), "
    "[setup](doc/setup.md#build)\n"
    "and [ls again](man:ls(1)).\n"
    "\n";

TEST(OutsideLinksInSources, BuildCheckAndSourceKeepThem) {
    scenario::TempDir dir;
    dir.Write("out.tvs", kSource);
    auto r = Tvdc({"build", "out.tvs", "-o", "out.tvd"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_EQ(r.strErr, "");
    // The table: one row per target, in the order of first use.
    const std::string digest = ReadFile(dir.File("out.tvd"));
    // All three rows stand in one search string, so the match also proves that they follow each
    // other directly and are numbered 1 to 3 in order. The leading newline ties the first row to
    // the start of a line.
    EXPECT_NE(digest.find("\noutside-link ~1 man:ls(1)\noutside-link ~2 info:(coreutils)sort "
                          "invocation\noutside-link ~3 md:doc/setup.md#build\n"),
              std::string::npos);
    r = Tvdc({"check", "out.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 0) << r.strOut << r.strErr;
    // The count is of links, not of table rows: the two uses of man:ls(1) count separately, which
    // gives 4 links over 3 rows.
    EXPECT_NE(r.strOut.find("sound (3 entries, 4 links"), std::string::npos) << r.strOut;
    // Written back as they were written, and built again into the same bytes.
    r = Tvdc({"source", "out.tvd", "-o", "again.tvs"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    const std::string again = ReadFile(dir.File("again.tvs"));
    EXPECT_NE(again.find("[ls](man:ls(1))"), std::string::npos) << again;
    EXPECT_NE(again.find("[the sort node](info:(coreutils)sort invocation)"), std::string::npos)
        << again;
    EXPECT_NE(again.find("[setup](doc/setup.md#build)"), std::string::npos) << again;
    // The table's rows belong to the digest; in a source the target stands inside each link, so no
    // row may leak into the text.
    EXPECT_EQ(again.find("outside-link"), std::string::npos) << again;
    ASSERT_EQ(Tvdc({"build", "again.tvs", "-o", "again.tvd"}, dir.Path()).iExit, 0);
    // Equal bytes cover more than the links: anything else that source lost or changed and build
    // depends on would show here too.
    EXPECT_EQ(ReadFile(dir.File("again.tvd")), digest);
}

// Each target comes close to an accepted form: another scheme, an .md path that starts at the
// root, a man page without its section, a file that is not .md.
TEST(OutsideLinksInSources, AnAddressOfNoKnownFormIsAnError) {
    struct Case {
        const char *link, *message;
    } cases[] = {
        {"[a](ftp://example.org/x)", "link to 'ftp://example.org/x': a target is #identifier"},
        {"[a](/etc/notes.md)", "link to '/etc/notes.md': a target is"},
        {"[a](man:ls)", "link to 'man:ls': a target is"},
        {"[a](notes.txt)", "link to 'notes.txt': a target is"},
    };
    for (const Case &c : cases) {
        scenario::TempDir dir;
        // The title and the heading are well formed, so that the link is what the build stops at.
        dir.Write("bad.tvs", std::string("@title T\n\n# H {#h}\n\n") + c.link + "\n");
        auto r = Tvdc({"build", "bad.tvs", "-o", "bad.tvd"}, dir.Path());
        EXPECT_EQ(r.iExit, 1) << c.link;
        EXPECT_NE(r.strErr.find(c.message), std::string::npos) << c.link << ": " << r.strErr;
    }
}

TEST(OutsideLinksInSources, HtmlShowsThemAsTextOrAsLinksToTheirSites) {
    scenario::TempDir dir;
    dir.Write("out.tvs", kSource);
    ASSERT_EQ(Tvdc({"build", "out.tvs", "-o", "out.tvd"}, dir.Path()).iExit, 0);
    auto r = Tvdc({"html", "out.tvd", "-o", "plain"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    std::string page = ReadFile(dir.File("plain/" + tvdc::HtmlPageName(1)));
    // Without --link-dir there is no path to another site anywhere in the page.
    EXPECT_EQ(page.find("../"), std::string::npos) << page;
    EXPECT_NE(page.find("<span class=\"nolink\">ls</span>"), std::string::npos) << page;
    // The directory given is put before the site's name: \"..\" and ls.1 make ../ls.1/index.html.
    r = Tvdc({"html", "out.tvd", "-o", "linked", "--link-dir", ".."}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    page = ReadFile(dir.File("linked/" + tvdc::HtmlPageName(1)));
    EXPECT_NE(page.find("<a href=\"../ls.1/index.html\">ls</a>"), std::string::npos) << page;
    EXPECT_NE(page.find("<a href=\"../coreutils/index.html\">the sort node</a>"),
              std::string::npos);
    // The link leads to the other site's index page: the #build of the target is not carried over,
    // nor is the node's name above.
    EXPECT_NE(page.find("<a href=\"../setup/index.html\">setup</a>"), std::string::npos);
}

TEST(OutsideLinksInSources, SiteNames) {
    EXPECT_EQ(tvdc::SiteNameOfTarget("man:ls(1)"), "ls.1");
    // Each colon becomes an underscore, and the section follows after a dot.
    EXPECT_EQ(tvdc::SiteNameOfTarget("man:File::Temp(3pm)"), "File__Temp.3pm");
    EXPECT_EQ(tvdc::SiteNameOfTarget("info:(coreutils)sort invocation"), "coreutils");
    // The directories, both suffixes and the anchor are dropped, which leaves setup.
    EXPECT_EQ(tvdc::SiteNameOfTarget("md:../doc/setup.md.gz#x"), "setup");
    // A name of \"..\" would lead out of the link directory, so an underscore takes its place.
    EXPECT_EQ(tvdc::SiteNameOfTarget("md:.."), "_");
}

}   // namespace
