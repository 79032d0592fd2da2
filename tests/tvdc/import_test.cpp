// tvdc import run as a process: where the digest goes, what it holds, the transliteration
// warning, --strict, and bad input refused with exit status 1 and nothing left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "../import/info_fixture.h"
#include "tvdc_util.h"

namespace {

using tvdctest::Exists;
using tvdctest::Listing;
using tvdctest::ReadFile;
using tvdctest::Tvdc;

const char kNotes[] =
    "# Notes\n\nIntro \xE2\x80\x94 see [Usage](#usage).\n\n## Usage\n\nRun `tool`.\n";

// The plain text of a digest, as tvdc text writes it.
std::string TextOf(const std::string &digest, const std::string &dir) {
    const scenario::Result r = Tvdc({"text", digest}, dir);
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    return r.strOut;
}

// Without -o the digest is the file's name in the current directory, its Markdown or info
// extensions replaced by .tvd.
TEST(Import, TheDefaultDigestIsTheNameInTheCurrentDirectory) {
    scenario::TempDir dir;
    dir.Write("notes.md", kNotes);
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
    dir.Write("sub/README.markdown", kNotes);
    dir.Write("sub/plain", kNotes);
    dir.Write("sub/a.b.txt", kNotes);
    infofix::Manual m;
    m.nodes = {{"Top", "(dir)", "Top text.\n", {}}};
    dir.Write("sub/man.info.gz", infofix::Gzip(infofix::Whole(m)));
    struct Case {
        const char *input;
        const char *digest;
    } cases[] = {
        {"notes.md", "notes.tvd"},      {"sub/README.markdown", "README.tvd"},
        {"sub/plain", "plain.tvd"},     {"sub/a.b.txt", "a.b.tvd"},
        {"sub/man.info.gz", "man.tvd"},
    };
    for (const Case &c : cases) {
        const scenario::Result r = Tvdc({"import", c.input}, dir.Path());
        EXPECT_EQ(r.iExit, 0) << c.input << ": " << r.strErr;
        EXPECT_TRUE(Exists(dir.File(c.digest))) << c.input;
    }
    EXPECT_EQ(Listing(dir.File("sub")),
              (std::vector<std::string>{"README.markdown", "a.b.txt", "man.info.gz", "plain"}));
}

// The digest as the viewer shows it: the title, the tree, the text with its transliterated
// dash, the keywords; the warning counts what was transliterated, and the exit status is 0.
TEST(Import, MarkdownGivesTheDigestAndCountsWhatWasTransliterated) {
    scenario::TempDir dir;
    dir.Write("notes.md", kNotes);
    const scenario::Result r = Tvdc({"import", "notes.md", "-o", "out.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 0);
    EXPECT_EQ(r.strErr,
              "notes.md: warning: transliterated 1 character outside code page 437 "
              "(the first: '\xE2\x80\x94' (U+2014) in heading \"Notes\")\n");
    EXPECT_EQ(TextOf("out.tvd", dir.Path()),
              "Notes\n\n  Notes\n Intro - see Usage.\n\n    Usage\n Run tool.\n\n\n"
              "KEYWORDS\n\nNotes\ntool\nUsage\n");
    const scenario::Result check = Tvdc({"check", "out.tvd"}, dir.Path());
    EXPECT_EQ(check.strOut, "out.tvd: sound (5 entries, 1 links, 3 keywords)\n");
}

TEST(Import, AnInfoManualIsImportedWithItsNodes) {
    scenario::TempDir dir;
    infofix::Manual m;
    m.nodes = {{"Top", "(dir)", "Top text.\n\n* Menu:\n\n* Chapter::   The one chapter.\n", {}},
               {"Chapter", "Top", "Chapter text.\n", {}}};
    dir.Write("m.info", infofix::Whole(m));
    const scenario::Result r = Tvdc({"import", "m.info"}, dir.Path());
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    const std::string text = TextOf("m.tvd", dir.Path());
    EXPECT_NE(text.find("  Top\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Chapter\n Chapter text."), std::string::npos) << text;
}

// README.md.gz, as packages install it, is Markdown: its digest is README.tvd.
TEST(Import, ACompressedMarkdownFileIsImportedAsMarkdown) {
    scenario::TempDir dir;
    dir.Write("README.md.gz", infofix::Gzip("# Packed\n\nThe *text*.\n"));
    const scenario::Result r = Tvdc({"import", "README.md.gz"}, dir.Path());
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_EQ(r.strErr, "");
    EXPECT_EQ(TextOf("README.tvd", dir.Path()),
              "Packed\n\n  Packed\n The text.\n\n\nKEYWORDS\n\nPacked\n");
}

// Bad input: a clear error naming the file, exit status 1, and no digest (nor temporary
// file) written; an existing digest of that name is left as it was.
TEST(Import, BadInputIsRefusedAndLeavesNothingBehind) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 251 + 1);
    infofix::Manual m;
    m.nodes = {{"Top", "(dir)", std::string(3000, 'x') + "\n", {}}};
    const std::string gz = infofix::Gzip(infofix::Whole(m));
    struct Case {
        const char *name;
        std::string content;
        std::vector<std::string> options;
        std::string error;   // the first line of the standard error
    } cases[] = {
        {"prog.md",
         binary,
         {},
         "prog.md: error: neither Markdown nor a GNU info manual: the file holds binary data"},
        {"cut.info.gz",
         gz.substr(0, gz.size() / 2),
         {},
         "cut.info.gz: error: the compressed data is cut short"},
        {"bad.md",
         "# T\n\nok \xC3\xA9\n\nbad \xFF\n",
         {"--strict"},
         "bad.md:5:5: error: invalid UTF-8 (byte 0xFF)"},
        {"dash.md",
         "# T \xE2\x80\x94 x\n",
         {"--strict"},
         "dash.md:1:5: error: character '\xE2\x80\x94' (U+2014) is not in code page 437"},
    };
    for (const Case &c : cases) {
        scenario::TempDir dir;
        dir.Write(c.name, c.content);
        dir.Write("out.tvd", "the old digest");
        std::vector<std::string> args = {"import", c.name, "-o", "out.tvd"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const scenario::Result r = Tvdc(args, dir.Path());
        EXPECT_EQ(r.iExit, 1) << c.name;
        EXPECT_EQ(r.strErr.substr(0, r.strErr.find('\n')), c.error) << c.name;
        EXPECT_NE(r.strErr.find(std::string(c.name) + ": no digest written"), std::string::npos);
        EXPECT_EQ(ReadFile(dir.File("out.tvd")), "the old digest") << c.name;
        std::vector<std::string> left = {c.name, "out.tvd"};
        std::sort(left.begin(), left.end());
        EXPECT_EQ(Listing(dir.Path()), left) << c.name;
    }
}

TEST(Import, UsageErrorsAndHelp) {
    scenario::TempDir dir;
    scenario::Result r = Tvdc({"import"}, dir.Path());
    EXPECT_EQ(r.iExit, 2);
    r = Tvdc({"import", "-", "-o", "x.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 2);
    r = Tvdc({"import", "a.md", "--werror"}, dir.Path());
    EXPECT_EQ(r.iExit, 2);
    EXPECT_NE(r.strErr.find("unknown option '--werror'"), std::string::npos) << r.strErr;
    r = Tvdc({"import", "--help"}, dir.Path());
    EXPECT_EQ(r.iExit, 0);
    EXPECT_EQ(r.strOut.rfind("Usage: tvdc import FILE [-o DIGEST] [--strict]\n", 0), 0u);
    r = Tvdc({"--help"}, dir.Path());
    EXPECT_NE(r.strOut.find("  import FILE [-o DIGEST]"), std::string::npos);
}

// tvdc build transliterates as import does, with a warning naming the line and column;
// --strict keeps the error.
TEST(BuildStrict, TransliteratesUnlessStrict) {
    scenario::TempDir dir;
    dir.Write("s.tvs", "# H\n\xE2\x80\x9Cquoted\xE2\x80\x9D\n");
    scenario::Result r = Tvdc({"build", "s.tvs"}, dir.Path());
    EXPECT_EQ(r.iExit, 0);
    EXPECT_NE(r.strErr.find("s.tvs:2:1: warning: character '\xE2\x80\x9C' (U+201C) is not in "
                            "code page 437; written as '\"'"),
              std::string::npos)
        << r.strErr;
    EXPECT_NE(TextOf("s.tvd", dir.Path()).find(" \"quoted\"\n"), std::string::npos);
    r = Tvdc({"build", "--strict", "s.tvs", "-o", "strict.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 1);
    EXPECT_NE(r.strErr.find("s.tvs:2:1: error: character"), std::string::npos) << r.strErr;
    EXPECT_FALSE(Exists(dir.File("strict.tvd")));
}

}   // namespace
