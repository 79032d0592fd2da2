// tvdc build on bad sources: each error is reported with its file, line and column, the
// exit status is 1, and no digest (nor any temporary file) is left behind.
#include <gtest/gtest.h>

#include "tvdc_util.h"

namespace {

using tvdctest::Exists;
using tvdctest::Listing;
using tvdctest::ReadFile;
using tvdctest::Tvdc;

// True when a line of messages starts with prefix and holds fragment.
bool HasMessage(const std::string &messages, const std::string &prefix,
                const std::string &fragment) {
    // Passing 0 as the position lets rfind match only at the start of the line, so it works as a
    // starts-with test. The fragment is looked for after the prefix, so the file name and position
    // cannot satisfy it. Both must be on one line: the right position on one message and the right
    // words on another do not count.
    std::istringstream lines(messages);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0 && line.find(fragment, prefix.size()) != std::string::npos)
            return true;
    return false;
}

// One row is one test case. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores. The place goes between the file name and the
// severity: "2:5" makes the prefix "s.tvs:2:5: error: ", and "32770" makes "s.tvs:32770: error: ".
struct BadSource {
    std::string name;
    std::string source;
    std::string where;     // "LINE:COLUMN", or "LINE" for a message about a whole line
    std::string message;   // a fragment of the message
    // The default lets a row end after its message; a row that sets it adds --strict to the
    // command line.
    bool strict = false;   // an error only under --strict (a warning otherwise)
};

// Builds the long sources of the tables; a count of zero or less gives an empty string.
std::string Repeat(const std::string &s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::vector<BadSource> BadSources() {
    return {
        {"UnknownEscape", "# H\nbad \\q\n", "2:5", "unknown escape '\\q'"},
        {"NotInCodePage437", "# H\nsnow \xE2\x98\x83 man\n", "2:6",
         "(U+2603) is not in code page 437", true},
        {"GlyphOfTheColonByte", "# H\n\xE2\x98\xBA\n", "2:1", "which the viewer reads as ':'",
         true},
        {"ByteZero", "# H\nx\\x00\n", "2:2", "byte 0x00 cannot be stored"},
        {"InvalidUtf8", "# H\nab\xFF\n", "2:3", "invalid UTF-8"},
        {"TabCharacter", "# H\na\tb\n", "2:2", "tab character"},
        {"IdentifierTooLong", "# H {#abcdefghijklmnopqrstu}\n", "1:6",
         "has 21 characters; at most 20 fit"},
        {"DuplicateIdentifier", "# A {#x}\n# B {#x}\n", "2:6",
         "identifier 'x' is already used at line 1"},
        {"LinkToNowhere", "# A {#a}\nsee [b](#b)\n", "2:5",
         "link to 'b', which is no identifier of this digest"},
        {"LinkToAParagraph", "# A {#a}\n{#p}\ntext\n\nsee [p](#p)\n", "5:5",
         "which is not a heading"},
        {"UnclosedLinkText", "# A\nsee [b\n", "2:5", "no ']' closes its text"},
        {"LinkWithoutTarget", "# A\nsee [b] now\n", "2:7", "must be followed by its target"},
        {"BracketInsideLinkText", "# A {#a}\n[x [y](#a)\n", "2:4", "'[' inside the text of a link"},
        {"LinkTargetOverTwoLines", "# A {#a}\n[x](#a\nb)\n", "2:1",
         "a link target must be on one line"},
        {"HeadingMarksWithoutBlank", "#A\n", "1:2", "must be followed by a blank"},
        {"HeadingEndsWithBackslash", "# H\\\n", "1:4", "cannot end with a backslash"},
        {"UnknownDirective", "@bogus x\n", "1:1", "unknown directive '@bogus'"},
        {"UnknownAttribute", "# A {color=red}\n", "1:6", "unknown attribute 'color=red'"},
        {"UnknownFlag", "# A {.open}\n", "1:6", "unknown flag '.open'"},
        {"ParagraphStartingWithABrace", "# H\n{not attrs\n", "2:1", "starts with its attributes"},
        {"EntryWithoutType", "@entry x\n", "1:1", "@entry needs its type"},
        {"UnknownVersion", "@version 2.0\n", "1:10", "the viewer reads versions 1.0 and 0.3"},
        {"FormFeedStartingAHeaderPiece", "@description \\x0Cx\n", "1:14",
         "would end the header early"},
        {"ListedLinkPastTheText", "# A {#a}\nabc\n@link 2 5 a\n", "3:11",
         "runs past the end of its paragraph (3 characters)"},
        {"KeywordOddIndent", "# A {#a}\n@keywords\n   odd -> a\n", "3:1", "indented by 3 blanks"},
        {"KeywordTargetNotAHeading", "@title T {#t}\n@keywords\nk -> t\n", "3:6",
         "keyword target 't' is not a heading"},
        {"KeywordEntryNumberNotAHeading", "# A\n@keywords\nk -> @5\n", "3:6",
         "keyword target @5 is no heading or paragraph entry"},
        {"KeywordTooLong", "# A {#a}\n@keywords\n" + std::string(100, 'k') + " -> a\n", "3:1",
         "keyword of 100 characters; the viewer reads at most 99"},
        {"TooManyKeywords", "# A {#a}\n@keywords\n" + Repeat("k -> a\n", 32768), "32770",
         "32768 keywords; the Keywords dialog lists at most 32767"},
        {"HeadingTooLong", "# " + std::string(255, 'h') + "\n", "1",
         "heading of 255 characters; the viewer reads at most 254"},
        {"TitleTooLong", "@title " + std::string(300, 't') + "\n", "1",
         "title of 300 characters; the viewer reads at most 254"},
        {"ParagraphTooLong", "# A\n" + std::string(10001, 'p') + "\n", "2",
         "paragraph of 10001 characters; the viewer reads at most 10000"},
        {"TooManyEntries", Repeat("#\n", 32768), "32768",
         "the digest has 32768 entries; at most 32767 fit"},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadSource. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const BadSource &c, std::ostream *os) { *os << c.name; }

// Holds no state; it only ties the suite name to the parameter type, and TEST_P and the
// instantiation must both use this name.
class BuildErrorTest : public testing::TestWithParam<BadSource> {};

// The checks are EXPECT, not ASSERT, so a wrong message does not hide a file left behind, and the
// other way round.
TEST_P(BuildErrorTest, ReportsWhereAndLeavesNoDigest) {
    const BadSource &c = GetParam();
    scenario::TempDir dir;
    // The source has a relative name because the expected messages start with exactly "s.tvs:".
    dir.Write("s.tvs", c.source);
    std::vector<std::string> args = {"build", "s.tvs", "-o", "out.tvd"};
    if (c.strict) args.push_back("--strict");
    const scenario::Result r = Tvdc(args, dir.Path());
    EXPECT_EQ(r.iExit, 1) << r.strErr;
    const std::string prefix = "s.tvs:" + c.where + ": error: ";
    // On failure only the first 2000 characters of stderr are shown, as sources with over 32,000
    // lines can produce very long output.
    EXPECT_TRUE(HasMessage(r.strErr, prefix, c.message))
        << "expected: " << prefix << "..." << c.message << "\nstderr:\n"
        << r.strErr.substr(0, 2000);
    // The whole directory is compared, not just out.tvd, so a temporary file under whatever name
    // fails the test too.
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"s.tvs"});
}

// The lambda names cases after their rows instead of numbering them, so adding a row in the middle
// does not rename the others.
INSTANTIATE_TEST_SUITE_P(Sources, BuildErrorTest, testing::ValuesIn(BadSources()),
                         [](const testing::TestParamInfo<BadSource> &i) { return i.param.name; });

// The link target does not exist, so the build fails while out.tvd is already there. Comparing the
// content shows that the file was neither truncated nor replaced, and the listing that nothing was
// added beside it.
TEST(BuildErrors, AnExistingDigestIsLeftAsItWas) {
    scenario::TempDir dir;
    dir.Write("out.tvd", "the old digest");
    dir.Write("s.tvs", "# A\nsee [b](#nowhere)\n");
    const scenario::Result r = Tvdc({"build", "s.tvs", "-o", "out.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 1);
    EXPECT_EQ(ReadFile(dir.File("out.tvd")), "the old digest");
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"out.tvd", "s.tvs"}));
}

// The source is valid, so the only thing that can fail is creating the output in a directory that
// does not exist. The message names the output path as it was given.
TEST(BuildErrors, AnUnwritableOutputIsAnInputError) {
    scenario::TempDir dir;
    dir.Write("s.tvs", "# A\n");
    const scenario::Result r = Tvdc({"build", "s.tvs", "-o", "no/such/dir/out.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 1);
    EXPECT_NE(r.strErr.find("cannot create no/such/dir/out.tvd"), std::string::npos) << r.strErr;
}

// Like BadSource but without a strict flag, since its test runs each row both with and without
// --werror.
struct Warned {
    std::string name;
    std::string source;
    std::string where;
    std::string message;
};

std::vector<Warned> WarnedSources() {
    return {
        {"LinkWithoutText", "# A {#a}\nx [](#a)\n", "2:3", "link without text"},
        {"CharacterOutsideCodePage437", "# H\nsnow \xE2\x98\x83 man\n", "2:6",
         "(U+2603) is not in code page 437; written as '?'"},
        {"GlyphOfTheColonByteInAText", "# H\nab\xE2\x98\xBA\n", "2:3",
         "which the viewer reads as ':'; written as '?'"},
        {"TextFlagWithoutParagraphs", "# A {.text}\n", "1", "has no paragraphs"},
        {"ParagraphBeforeTheFirstHeading", "intro\n# A\n", "1", "never shown"},
        {"LinkToAHeadingWithoutText", "# A {#a}\n# B\n[x](#a)\n", "3:1", "a heading without text"},
        {"TextLongerThanTheTextScreen", "# A\n" + Repeat("p\n\n", 16400), "1",
         "takes 32800 display lines; the viewer shows at most 32767"},
        {"MoreLinksOnALineThanItShows", "# A {#a}\n" + Repeat("[](#a)", 76) + "x\n", "2",
         "holds 76 links; the viewer shows at most 75"},
    };
}

void PrintTo(const Warned &c, std::ostream *os) { *os << c.name; }

class BuildWarningTest : public testing::TestWithParam<Warned> {};

// The same source is built twice: a warning alone must give status 0 and a digest, while --werror
// must turn it into status 1 and no digest.
TEST_P(BuildWarningTest, BuildsAndWarnsUnlessWarningsAreErrors) {
    const Warned &c = GetParam();
    scenario::TempDir dir;
    dir.Write("s.tvs", c.source);
    const std::string prefix = "s.tvs:" + c.where + ": warning: ";
    scenario::Result r = Tvdc({"build", "s.tvs", "-o", "out.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_TRUE(HasMessage(r.strErr, prefix, c.message))
        << "expected: " << prefix << "..." << c.message << "\nstderr:\n"
        << r.strErr.substr(0, 2000);
    EXPECT_TRUE(Exists(dir.File("out.tvd")));

    // The second build needs an output name of its own: out.tvd still exists from the first, so
    // its presence would say nothing about this run.
    r = Tvdc({"build", "--werror", "s.tvs", "-o", "strict.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 1);
    EXPECT_FALSE(Exists(dir.File("strict.tvd")));
}

// Every heading has a line of the contents, however many there are: neither build nor check
// warns of a digest of 5,000 headings, and --werror builds it.
TEST(BuildWarnings, ManyHeadingsAreNoWarning) {
    scenario::TempDir dir;
    dir.Write("s.tvs", "@title Many\n\n" + Repeat("# h\n", 5000));
    scenario::Result r = Tvdc({"build", "--werror", "s.tvs", "-o", "out.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 0) << r.strErr.substr(0, 2000);
    // Empty stderr is checked apart from the status, so that a message of any kind fails the test.
    EXPECT_EQ(r.strErr, "");
    r = Tvdc({"check", "out.tvd"}, dir.Path());
    EXPECT_EQ(r.iExit, 0) << r.strErr.substr(0, 2000);
    // The title is an entry too, so 5000 headings make 5001 entries.
    EXPECT_EQ(r.strOut, "out.tvd: sound (5001 entries, 0 links, 0 keywords)\n") << r.strErr;
}

INSTANTIATE_TEST_SUITE_P(Sources, BuildWarningTest, testing::ValuesIn(WarnedSources()),
                         [](const testing::TestParamInfo<Warned> &i) { return i.param.name; });

}   // namespace
