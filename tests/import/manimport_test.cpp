// Manual pages: names, the formatter's output read into sections and option keywords, the
// installed formatter on small pages of both macro sets, stand-in formatters that fail, hang
// or are missing, and a sample of the machine's own pages.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <random>
#include <string>
#include <vector>

#include "digestwriter.h"
#include "gzfile.h"
#include "import_util.h"
#include "importdoc.h"
#include "scenario.h"

namespace {

using scenario::TempDir;

// Used by two tests: one runs it through the installed formatter, the other needs just a valid
// page for a formatter that fails. `.BR` alternates bold and roman, so the dashes of -a and --all
// come out bold and the ", " between them does not. `.BI` sets "--block-size=" bold and SIZE in
// italics, and the keyword expected from it stops before the "=".
const char kManMacrosPage[] =
    ".TH DEMO 1 \"2027-01-01\" \"demo 1.0\" \"User Commands\"\n"
    ".SH NAME\n"
    "demo \\- show a demonstration\n"
    ".SH SYNOPSIS\n"
    ".B demo\n"
    "[\\fIOPTION\\fR]...\n"
    ".SH DESCRIPTION\n"
    "Demo shows things; see\n"
    ".BR other (1)\n"
    "for more.\n"
    ".SS Details\n"
    "More details here.\n"
    ".SH OPTIONS\n"
    ".TP\n"
    ".BR \\-a \", \" \\-\\-all\n"
    "show all entries\n"
    ".TP\n"
    ".BI \\-\\-block\\-size= SIZE\n"
    "set the size\n"
    ".SH SEE ALSO\n"
    ".BR ls (1)\n";

// The same kinds of content in the other macro set. `.Fl` writes the dash itself, so `Fl q` gives
// "-q" and `Fl Fl quiet` gives "--quiet"; `.Nm` without an argument repeats the name set under
// NAME.
const char kMdocPage[] =
    ".Dd January 1, 2027\n"
    ".Dt MDEMO 8\n"
    ".Os\n"
    ".Sh NAME\n"
    ".Nm mdemo\n"
    ".Nd an mdoc demonstration\n"
    ".Sh DESCRIPTION\n"
    "The\n"
    ".Nm\n"
    "utility demonstrates.\n"
    ".Bl -tag -width Ds\n"
    ".It Fl q , Fl Fl quiet\n"
    "be quiet\n"
    ".El\n"
    ".Ss A subsection\n"
    "Sub text.\n";

// The headings of a digest (level from 0, and text) and its keywords with the first line of the
// paragraph or heading each leads to.
std::vector<std::string> Headings(const tvd::Digest &d) {
    std::vector<std::string> out;
    // Digest levels start at 0 and those of imp::Section at 1, so a `.SS` heading such as
    // "Details" is listed here as "1 Details" although the reader gives sub-sections level 2.
    for (const tvd::Entry &e : d.entries)
        if (e.type == 5) out.push_back(std::to_string(e.level) + " " + e.text);
    return out;
}
std::string TargetOf(const tvd::Digest &d, const std::string &keyword) {
    // A target is an index into the entries. The sign is tested before the cast, because a
    // negative target cast to size_t would become a huge number. A keyword whose target is out of
    // range is passed over and the search goes on to the next one with the same text.
    for (const tvd::Keyword &k : d.keywords)
        if (k.text == keyword && k.target >= 0 && (size_t)k.target < d.entries.size()) {
            const tvd::Entry &e = d.entries[k.target];
            // Without a line feed, find() gives npos and substr() keeps the whole text. The
            // paragraph "-a, --all", line feed, "show all entries" thus gives "P -a, --all".
            return std::string(e.type == 3 ? "P " : "H ") + e.text.substr(0, e.text.find('\n'));
        }
    // Found targets start with "P " or "H ", so this value cannot be mistaken for one.
    return "(none)";
}

TEST(ManPageName, SectionsFromTheFileName) {
    // The section is what follows the last dot once ".gz" is gone: "version.2.0" splits into
    // "version.2" and "0". A digit may carry lower-case letters ("3pm", "1ssl") but "1X" is
    // refused, and so is ".1", which leaves no name.
    struct Case {
        const char *path;
        bool ok;
        const char *name, *section;
    } cases[] = {
        {"/usr/share/man/man1/ls.1.gz", true, "ls", "1"},
        {"ls.1", true, "ls", "1"},
        {"File::Temp.3pm.gz", true, "File::Temp", "3pm"},
        {"tclsh.n", true, "tclsh", "n"},
        {"openssl.1ssl", true, "openssl", "1ssl"},
        {"archive.tar.gz", false, "", ""},
        {"notes.md", false, "", ""},
        {".1", false, "", ""},
        {"x.1X", false, "", ""},
        {"version.2.0", true, "version.2", "0"},
    };
    for (const Case &c : cases) {
        std::string name, section;
        EXPECT_EQ(imp::ManPageNameOf(c.path, &name, &section), c.ok) << c.path;
        // The empty strings in the refused rows are placeholders; what the call leaves in name and
        // section after a refusal is not checked.
        if (!c.ok) continue;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(section, c.section) << c.path;
    }
    // The result names the compression and not the suffix: "bz2" gives "bzip2". EXPECT_STREQ
    // compares the characters, where EXPECT_EQ would compare pointers.
    EXPECT_STREQ(imp::OtherCompressionOfName("ls.1.xz"), "xz");
    EXPECT_STREQ(imp::OtherCompressionOfName("/m/man3/x.3pm.bz2"), "bzip2");
    EXPECT_STREQ(imp::OtherCompressionOfName("ls.1.zst"), "zstd");
    // Null has two causes: a name that is no manual page under its suffix, and gzip, which the
    // importer reads itself.
    EXPECT_EQ(imp::OtherCompressionOfName("notes.xz"), nullptr);
    EXPECT_EQ(imp::OtherCompressionOfName("ls.1.gz"), nullptr);
}

TEST(ManPageName, RoffSetUpBeforeAnyText) {
    // Comment lines and the preprocessor line before `.TH` do not count as text, but an ordinary
    // line ahead of it, as in the release notes below, rules the file out.
    EXPECT_TRUE(imp::RoffLooksLikeManPage(".\\\" comment\n'\\\" t\n.TH LS 1\n"));
    EXPECT_TRUE(imp::RoffLooksLikeManPage(".Dd $Mdocdate$\n.Dt X 1\n"));
    // A `.so` stub passes as a manual page, which is why SampleOfPages() has to drop stubs by a
    // test of its own.
    EXPECT_TRUE(imp::RoffLooksLikeManPage(".so man1/other.1\n"));
    EXPECT_FALSE(imp::RoffLooksLikeManPage("Release notes for 2.1\n.TH late\n"));
    EXPECT_FALSE(imp::RoffLooksLikeManPage(""));
}

// What man-db writes with formatting kept: overstrikes for bold ("N\bN") and underline
// ("_\bx"), a running header and footer, and here an SGR sequence and an OSC link too.
std::string Bold(const std::string &s) {
    std::string out;
    // Spaces are not overstruck, so a bold heading of two words has a plain space in the middle:
    // "Exit status" must still be read as one heading.
    for (char c : s) out += c == ' ' ? std::string(" ") : std::string{c, '\b', c};
    return out;
}
std::string Under(const std::string &s) {
    std::string out;
    for (char c : s) out += std::string{'_', '\b', c};
    return out;
}

TEST(FormattedManPage, SectionsSubSectionsAndOptionKeywords) {
    // Indentation carries the structure: headings start at column 0, sub-headings at 3, body text
    // at 7 and option descriptions at 14. SEE ALSO is made bold by an SGR sequence instead of
    // overstrikes, and must be recognised as a heading all the same.
    const std::string out =
        "TOOL(1)                    User Commands                    TOOL(1)\n"
        "\n" +
        Bold("NAME") + "\n       tool - do one thing well\n\n" + Bold("SYNOPSIS") + "\n       " +
        Bold("tool") + " [" + Under("FILE") + "]\n\n" + Bold("DESCRIPTION") +
        "\n       Reads\n       files.\n\n   " + Bold("Exit status") + "\n       0 when done.\n\n" +
        Bold("OPTIONS") + "\n       " + Bold("-a") + ", " + Bold("--all") +
        "\n              every file\n\n       " + Bold("-c") +
        "     count them,\n              all of them\n\n       " + Bold("--block-size") + "=" +
        Under("SIZE") +
        "\n              blocks\n\n       -x is no option: its dash is not bold\n\n" +
        "\x1b[1mSEE ALSO\x1b[0m\n       \x1b]8;;man:ls(1)\x1b\\ls(1)\x1b]8;;\x1b\\\n\n"
        "tool 1.0                      2027-01-01                      TOOL(1)\n";
    imp::Document doc;
    imp::Report report;
    ASSERT_TRUE(imp::ReadFormattedManPage(out, "tool(1)", doc, report)) << report.error;
    EXPECT_EQ(doc.title, "tool(1) - do one thing well");
    std::vector<std::string> titles;
    for (const imp::Section &s : doc.sections) titles.push_back(std::to_string(s.level) + s.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"1NAME", "1SYNOPSIS", "1DESCRIPTION",
                                                "2Exit status", "1OPTIONS", "1SEE ALSO"}));
    // The blank lines cut OPTIONS into four blocks: -a, -c, --block-size and the sentence about
    // -x. Body text at column 7 moves to 0, so the description at column 14 keeps 7 spaces.
    const imp::Section &options = doc.sections[4];
    ASSERT_EQ(options.blocks.size(), 4u);
    // The body's common indentation goes; the lines and their relative indentation stay.
    EXPECT_EQ(options.blocks[0].text, "-a, --all\n       every file\n");
    EXPECT_TRUE(options.blocks[0].preformatted);
    EXPECT_EQ(doc.sections[1].blocks[0].text, "tool [FILE]\n");
    EXPECT_EQ(doc.sections[5].blocks[0].text, "ls(1)\n");
    std::vector<std::string> keywords;
    // Written as text>section.block, both counted from 0: "--block-size>4.2" is the third block of
    // OPTIONS. Block 3 has no keyword because the dash of -x is not bold.
    for (const imp::KeywordRef &k : doc.keywords)
        keywords.push_back(k.text + ">" + std::to_string(k.section) + "." +
                           std::to_string(k.block));
    EXPECT_EQ(keywords,
              (std::vector<std::string>{"-a>4.0", "--all>4.0", "-c>4.1", "--block-size>4.2"}));
    // Overstrikes and escape sequences must be gone from the text of all blocks, not just from
    // those compared above.
    for (const imp::Section &s : doc.sections)
        for (const imp::Block &b : s.blocks)
            EXPECT_EQ(b.text.find_first_of("\b\x1b"), std::string::npos) << b.text;
}

TEST(FormattedManPage, PlainOutputAndANameFromTheHeader) {
    // `man ls | tarvo`: man strips the formatting when it writes to a pipe.
    const std::string out =
        "LS(1)                      User Commands                      LS(1)\n\n"
        "NAME\n       ls - list directory contents\n\n"
        "OPTIONS\n       -a, --all\n              do not ignore entries\n\n"
        "   Sub part\n       text\n\n"
        "GNU coreutils 9.1             September 2022                        LS(1)\n";
    imp::Document doc;
    imp::Report report;
    // No name is passed, so the title has to take it from the header line, where "LS(1)" becomes
    // "ls(1)".
    ASSERT_TRUE(imp::ReadFormattedManPage(out, "", doc, report)) << report.error;
    EXPECT_EQ(doc.title, "ls(1) - list directory contents");
    ASSERT_EQ(doc.sections.size(), 3u);
    EXPECT_EQ(doc.sections[2].title, "Sub part");
    EXPECT_EQ(doc.sections[2].level, 2);
    // Nothing in this output is bold, yet both options are found: the demand for a bold dash,
    // which kept -x out in the test above, cannot apply to a page without formatting.
    ASSERT_EQ(doc.keywords.size(), 2u);
    EXPECT_EQ(doc.keywords[1].text, "--all");
    imp::Document empty;
    // Output of nothing but blank lines is an error and not an empty document.
    EXPECT_FALSE(imp::ReadFormattedManPage("\n\n", "", empty, report));
}

// The headings are written as Headings() returns them and the second half of a keyword pair as
// TargetOf() does, so both can be compared directly.
struct PageCase {
    const char *file, *source, *title;
    std::vector<std::string> headings;
    std::vector<std::pair<std::string, std::string>> keywords;   // keyword, what it leads to
};

TEST(ManPageImport, BothMacroSetsThroughTheInstalledFormatter) {
    if (!imp::HaveManPageFormatter()) GTEST_SKIP() << "neither man nor mandoc is installed";
    const PageCase cases[] = {
        {"demo.1",
         kManMacrosPage,
         "demo(1) - show a demonstration",
         {"0 NAME", "0 SYNOPSIS", "0 DESCRIPTION", "1 Details", "0 OPTIONS", "0 SEE ALSO"},
         {{"-a", "P -a, --all"},
          {"--all", "P -a, --all"},
          {"--block-size", "P --block-size=SIZE"}}},
        {"mdemo.8",
         kMdocPage,
         "mdemo(8) - an mdoc demonstration",
         {"0 NAME", "0 DESCRIPTION", "1 A subsection"},
         {{"-q", "P -q, --quiet"}, {"--quiet", "P -q, --quiet"}}},
    };
    TempDir dir;
    for (const PageCase &c : cases) {
        for (bool compressed : {false, true}) {
            std::string path = dir.File(c.file);
            // Written anew for both passes, since gzip replaces demo.1 with demo.1.gz. The plain
            // and the compressed page must give the same digest contents.
            dir.Write(c.file, c.source);
            if (compressed) {
                ASSERT_EQ(system(("gzip -f " + path).c_str()), 0);
                path += ".gz";
            }
            EXPECT_EQ(imp::DetectSourceKind(path), imp::SourceKind::ManPage) << path;
            tvd::Digest digest;
            imp::Report report;
            ASSERT_TRUE(imp::ImportFile(path, imp::Options(), digest, report))
                << path << ": " << report.error;
            // An assertion that ends the test, because header[0] is read next.
            ASSERT_FALSE(digest.header.empty());
            EXPECT_EQ(digest.header[0], c.title) << path;
            EXPECT_EQ(Headings(digest), c.headings) << path;
            for (const auto &kw : c.keywords)
                EXPECT_EQ(TargetOf(digest, kw.first), kw.second) << path << " " << kw.first;
        }
    }
}

// A formatter of our own first in PATH, as a shell script.
std::string StandIn(const TempDir &dir, const std::string &body) {
    const std::string bin = dir.File("bin");
    // The directory has to exist before the script can be written into it.
    mkdir(bin.c_str(), 0755);
    dir.Write("bin/man", "#!/bin/sh\n" + body);
    // The shell script needs its execute permission to be run as a program found through PATH.
    chmod(dir.File("bin/man").c_str(), 0755);
    return bin;
}

TEST(ManPageImport, AFormatterThatFailsHangsOrIsMissingIsNamed) {
    // A null script stands for no formatter at all. `exec` makes sleep take the place of the
    // shell, so the process stopped at the time limit is the sleeping one and no child of it is
    // left behind.
    struct Case {
        const char *name, *script, *expected;
    } cases[] = {
        {"fails", "echo 'man: page is damaged' >&2\nexit 16\n", "man: page is damaged"},
        {"hangs", "exec sleep 30\n", "man ran past its time limit and was stopped"},
        {"writes nothing", "exit 0\n", "man wrote nothing for the page"},
        {"missing", nullptr, "no formatter for manual pages: install man-db or mandoc"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        dir.Write("demo.1", kManMacrosPage);
        const std::string path =
            c.script ? StandIn(dir, c.script) + ":/usr/bin:/bin" : dir.File("nothing-here");
        const std::string tvdc = std::string(TARVO_BUILD_DIR) + "/tvdc";
        // Run as a separate program so that the changed PATH and time limit stay out of the test
        // process. The limit of 300 ms is far below the 30 seconds of the sleep.
        auto r = scenario::RunProgram(tvdc, {"import", "demo.1", "-o", "demo.tvd"}, dir.Path(),
                                      {{"PATH", path}, {"TARVO_FORMAT_TIMEOUT_MS", "300"}});
        EXPECT_EQ(r.iExit, 1) << c.name << r.strErr;
        // The whole of the error output is compared. For the failing script it holds the
        // formatter's own message, not its exit status 16; for the silent one, status 0 does not
        // make empty output a success.
        EXPECT_EQ(r.strErr,
                  "demo.1: error: " + std::string(c.expected) + "\ndemo.1: no digest written\n")
            << c.name;
        EXPECT_NE(access(dir.File("demo.tvd").c_str(), F_OK), 0) << c.name;
    }
}

TEST(ManPageImport, OtherCompressionsAreRefusedByName) {
    TempDir dir;
    // The literal is split because 7 is a hexadecimal digit: unsplit, the escape would run on into
    // it.
    dir.Write("demo.1.xz",
              "\xfd"
              "7zXZ\0 not read");
    tvd::Digest digest;
    imp::Report report;
    EXPECT_FALSE(imp::ImportFile(dir.File("demo.1.xz"), imp::Options(), digest, report));
    EXPECT_EQ(report.error,
              "a manual page compressed with xz: only gzip-compressed pages are read");
}

// The pages of man1 that are more than a .so stub, in a seeded order, the first 200.
std::vector<std::string> SampleOfPages(const std::string &dirPath, size_t count) {
    std::vector<std::string> pages;
    DIR *pdir = opendir(dirPath.c_str());
    // A directory that cannot be opened gives an empty list, which the caller treats as too few
    // pages and skips.
    if (!pdir) return pages;
    while (struct dirent *pde = readdir(pdir)) {
        const std::string path = dirPath + "/" + pde->d_name;
        struct stat st;
        // lstat() does not follow symbolic links, so alias pages that are links are left out along
        // with directories.
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (imp::ManPageNameOf(path, nullptr, nullptr) && !imp::OtherCompressionOfName(path))
            pages.push_back(path);
    }
    closedir(pdir);
    // readdir() returns names in no fixed order. Without the sort, the fixed seed below would not
    // give the same sample on each run.
    std::sort(pages.begin(), pages.end());
    std::shuffle(pages.begin(), pages.end(), std::mt19937(20270104));
    std::vector<std::string> kept;
    // Files are read after the shuffle and the loop ends once enough are kept, so a large
    // directory is not decompressed in full.
    for (const std::string &p : pages) {
        std::string text, error;
        if (!imp::ReadMaybeCompressedFile(p, text, error) || text.compare(0, 4, ".so ") == 0)
            continue;
        if (!imp::RoffLooksLikeManPage(text)) continue;
        kept.push_back(p);
        // Tested after adding a page, so a count of 0 would never match and would keep all the
        // pages.
        if (kept.size() == count) break;
    }
    return kept;
}

TEST(ManPageImport, ASampleOfTheMachinesPagesImportsWithTheirNames) {
    if (!imp::HaveManPageFormatter()) GTEST_SKIP() << "neither man nor mandoc is installed";
    const std::vector<std::string> pages = SampleOfPages("/usr/share/man/man1", 200);
    if (pages.size() < 200)
        GTEST_SKIP() << "only " << pages.size() << " pages in /usr/share/man/man1";
    std::vector<std::string> failed;
    for (const std::string &path : pages) {
        std::string name, section;
        ASSERT_TRUE(imp::ManPageNameOf(path, &name, &section));
        tvd::Digest digest;
        imp::Report report;
        // Failures are collected so that one bad page does not hide how many others fail.
        if (!imp::ImportFile(path, imp::Options(), digest, report)) {
            failed.push_back(path + ": " + report.error);
            continue;
        }
        // For ls.1.gz this is "ls(1) - ". A title that equals the prefix has lost its description
        // and counts as a failure too.
        const std::string prefix = name + "(" + section + ") - ";
        const std::string &title = digest.header.empty() ? std::string() : digest.header[0];
        if (title.compare(0, prefix.size(), prefix) != 0 || title.size() == prefix.size())
            failed.push_back(path + ": title " + title);
    }
    // The message is built just when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(failed.empty()) << failed.size() << " of 200, the first: " << failed.front();
}

}   // namespace
