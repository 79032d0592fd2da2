// Files that are not regular, or larger than the bound, where tvdc reads a source: a Markdown
// file, an info manual or a part of one for `import`, a source for `build`, and standard input.
// Each is refused with its reason and exit status 1, at once: a FIFO or a device is never
// read, and no run waits. TARVO_READLIMIT makes the bound small, so that no test writes 256 MB.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "../import/info_fixture.h"
#include "nonregular.h"
#include "tvdc_util.h"

namespace {

using tvdctest::Exists;

using nonregular::kcbOver;
using nonregular::Kind;
using nonregular::kLimit;
using nonregular::NameOf;
using nonregular::Place;
using nonregular::ReasonOf;

const Kind kKinds[] = {Kind::Fifo, Kind::Device, Kind::Directory, Kind::Oversize};

scenario::Result RunTvdc(const std::vector<std::string> &args, const std::string &dir) {
    return scenario::RunProgram(TVDC_BIN, args, dir, {{"TARVO_READLIMIT", kLimit}}, 20);
}

// A split manual of two nodes: the main file zz.info and its part zz.info-1.
std::vector<std::string> SplitManual() {
    infofix::Manual m;
    m.file = "zz.info";
    m.nodes = {{"Top", "(dir)", "The top.\n\n* Menu:\n\n* Next::\n", {}},
               {"Next", "Top", "The next node.\n", {}}};
    return infofix::Split(m, {0});
}

// tvdc import of a Markdown file, an info manual, or a manual whose part is the file: the
// error names the reason (the part's, with the part's name), nothing is written.
TEST(NonRegularSource, ImportRefusesEachKindOfFileAtOnce) {
    const std::vector<std::string> manual = SplitManual();
    ASSERT_EQ(manual.size(), 2u);
    struct Surface {
        const char *label;
        const char *input;     // what tvdc import is given
        const char *placed;    // the file of the kind
        std::string content;   // its sound content (for the oversize case)
        std::string prefix;    // what stands before the reason in the error
    } surfaces[] = {
        {"Markdown", "notes.md", "notes.md", "# Notes\n\nSome text.\n\n", ""},
        {"info manual", "zz.info", "zz.info", manual[0], ""},
        {"part of an info manual", "zz.info", "zz.info-1", manual[1], "zz.info-1: "},
    };
    for (const Surface &s : surfaces) {
        for (Kind k : kKinds) {
            scenario::TempDir dir;
            if (std::string(s.placed) != s.input) dir.Write(s.input, manual[0]);
            Place(k, dir.File(s.placed), s.content);
            const scenario::Result r = RunTvdc({"import", s.input, "-o", "out.tvd"}, dir.Path());
            const std::string what = std::string(s.label) + " as " + NameOf(k);
            if (r.fTimedOut) {
                ADD_FAILURE() << what << ": no end within 20 s";
                continue;
            }
            EXPECT_EQ(r.iExit, 1) << what << ": " << r.strErr;
            // The file named is refused before it is read ("is ..."); what the info reader
            // reads says "it is ...", and the Markdown reader has its own words for the bound.
            std::string reason = ReasonOf(k);
            const bool fNamed = std::string(s.placed) == s.input;
            if (fNamed && k != Kind::Oversize) reason = reason.substr(3);
            if (std::string(s.label) == "Markdown" && k == Kind::Oversize)
                reason = "the file is larger than " + std::string(kLimit) + " bytes";
            EXPECT_NE(r.strErr.find(std::string(s.input) + ": error: " + s.prefix + reason + "\n"),
                      std::string::npos)
                << what << ": " << r.strErr;
            EXPECT_FALSE(Exists(dir.File("out.tvd"))) << what;
        }
    }
}

// A compressed part that gives more than the bound when inflated is refused, though its
// compressed bytes are within it.
TEST(NonRegularSource, ACompressedPartPastTheBoundWhenInflatedIsRefused) {
    const std::vector<std::string> manual = SplitManual();
    scenario::TempDir dir;
    dir.Write("zz.info", manual[0]);
    std::string part = manual[1];
    while (part.size() <= kcbOver) part += "More of the next node.\n";
    const std::string gz = infofix::Gzip(part);
    ASSERT_LT(gz.size(), 4096u);
    dir.Write("zz.info-1.gz", gz);
    const scenario::Result r = RunTvdc({"import", "zz.info", "-o", "out.tvd"}, dir.Path());
    ASSERT_FALSE(r.fTimedOut);
    EXPECT_EQ(r.iExit, 1) << r.strErr;
    EXPECT_NE(r.strErr.find(
                  "zz.info: error: zz.info-1.gz: it is larger than 4096 bytes when decompressed\n"),
              std::string::npos)
        << r.strErr;
    EXPECT_FALSE(Exists(dir.File("out.tvd")));
}

// The same manual with sound files is imported: the refusals above come from the kinds alone.
TEST(NonRegularSource, TheSoundManualAndMarkdownAreImported) {
    const std::vector<std::string> manual = SplitManual();
    scenario::TempDir dir;
    dir.Write("zz.info", manual[0]);
    dir.Write("zz.info-1", manual[1]);
    dir.Write("notes.md", "# Notes\n\nSome text.\n");
    for (const char *input : {"zz.info", "notes.md"}) {
        const scenario::Result r = RunTvdc({"import", input, "-o", "out.tvd"}, dir.Path());
        EXPECT_EQ(r.iExit, 0) << input << ": " << r.strErr;
    }
}

// tvdc build of a source that is not a regular file, or past the bound.
TEST(NonRegularSource, BuildRefusesEachKindOfSourceAtOnce) {
    for (Kind k : kKinds) {
        scenario::TempDir dir;
        Place(k, dir.File("s.tvs"), "# A heading\nA paragraph of text.\n\n");
        const scenario::Result r = RunTvdc({"build", "s.tvs", "-o", "out.tvd"}, dir.Path());
        if (r.fTimedOut) {
            ADD_FAILURE() << NameOf(k) << ": no end within 20 s";
            continue;
        }
        EXPECT_EQ(r.iExit, 1) << NameOf(k) << ": " << r.strErr;
        EXPECT_EQ(r.strErr, "s.tvs: error: " + ReasonOf(k) + "\n") << NameOf(k);
        EXPECT_FALSE(Exists(dir.File("out.tvd"))) << NameOf(k);
    }
}

// Standard input may be a pipe or a device: it is read to its end, within the bound. An
// endless one is refused when the bound is passed.
TEST(NonRegularSource, StandardInputIsReadToItsEndWithinTheBound) {
    struct Case {
        const char *label;
        const char *command;   // run by sh in the directory
        int iExit;
        const char *err;
    } cases[] = {
        {"a pipe", "printf '# A\\nText.\\n' | \"$TVDC\" build - -o out.tvd", 0, ""},
        {"an endless pipe", "yes '# A heading' | \"$TVDC\" build - -o out.tvd", 1,
         "<stdin>: error: it is larger than 4096 bytes\n"},
        {"an endless device", "\"$TVDC\" build - -o out.tvd < /dev/zero", 1,
         "<stdin>: error: it is larger than 4096 bytes\n"},
    };
    for (const Case &c : cases) {
        scenario::TempDir dir;
        const scenario::Result r =
            scenario::RunProgram("/bin/sh", {"-c", c.command}, dir.Path(),
                                 {{"TARVO_READLIMIT", kLimit}, {"TVDC", TVDC_BIN}}, 20);
        if (r.fTimedOut) {
            ADD_FAILURE() << c.label << ": no end within 20 s";
            continue;
        }
        EXPECT_EQ(r.iExit, c.iExit) << c.label << ": " << r.strErr;
        EXPECT_EQ(r.strErr, c.err) << c.label;
        EXPECT_EQ(Exists(dir.File("out.tvd")), c.iExit == 0) << c.label;
    }
}

}   // namespace
