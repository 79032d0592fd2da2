// What the importers know to be preformatted is marked in the digest: Markdown code blocks
// and tables, info menus and examples keep their lines whole (HDFLAG_PREFORMATTED); flowed
// text, block quotes and the rest of an info node are not marked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VWRHEADR.h"
#include "importdoc.h"
#include "info_fixture.h"
#include "scenario.h"

namespace {

// The paragraphs of a digest: each text with whether it is marked.
std::vector<std::pair<std::string, bool>> Paragraphs(const tvd::Digest &d) {
    std::vector<std::pair<std::string, bool>> out;
    // Headings and other entries are left out, so a text that occurs in a heading alone counts as
    // not found.
    for (const tvd::Entry &e : d.entries)
        if (e.type == HDTYPE_PARAGRAPH)
            out.emplace_back(e.text, (e.flags & HDFLAG_PREFORMATTED) != 0);
    return out;
}

// EXPECT_TRUE is used because the ASSERT macros return without a value and cannot stand in a
// function that returns a digest. After a failed import the test goes on with the digest as it is.
tvd::Digest Import(const std::string &path) {
    tvd::Digest digest;
    imp::Report report;
    EXPECT_TRUE(imp::ImportFile(path, imp::Options(), digest, report)) << report.error;
    return digest;
}

// Gives the mark of the first paragraph that holds the part. False can also mean that no paragraph
// holds it, so callers must check *pfFound as well.
bool MarkedHolding(const tvd::Digest &d, const std::string &part, bool *pfFound) {
    for (const auto &[text, marked] : Paragraphs(d))
        if (text.find(part) != std::string::npos) {
            *pfFound = true;
            return marked;
        }
    *pfFound = false;
    return false;
}

TEST(PreformattedImport, MarkdownCodeBlocksAndTablesAreMarkedFlowedTextIsNot) {
    // One word of 107 characters, wider than the text. Searching for all of it also shows that the
    // importer did not break the line.
    const std::string command(107, 'c');
    scenario::TempDir dir;
    dir.Write("a.md",
              "# Title\n\nSome flowed text that the viewer wraps.\n\n"
              "```\n" +
                  command +
                  "\n```\n\n"
                  "    indented code\n\n"
                  "| a | b |\n|---|---|\n| one | two |\n\n"
                  "> a quoted line\n");
    const tvd::Digest d = Import(dir.File("a.md"));
    // Each part must first occur in the paragraph it is meant for, as the search stops at its
    // first match.
    struct Case {
        const char *part;
        bool marked;
    } cases[] = {{"flowed text", false},
                 {command.c_str(), true},
                 {"indented code", true},
                 {"one", true},
                 {"quoted line", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        bool found = false;
        EXPECT_EQ(MarkedHolding(d, c.part, &found), c.marked);
        // Without this, an unmarked case would pass even if its text were missing from the digest.
        EXPECT_TRUE(found);
    }
}

TEST(PreformattedImport, InfoMenusAndExamplesAreMarkedParagraphsAreNot) {
    infofix::Manual m;
    // The menu description and the first example line are both long, so they are lines that
    // wrapping would change. "Run it so:" is indented by 3 and the example under it by 5; the two
    // must end up in separate paragraphs, the first unmarked and the second marked.
    m.nodes = {
        {"Top",
         "(dir)",
         "Sample\n******\n\n   A paragraph of the manual, filled by makeinfo.\n\n"
         "* Menu:\n\n* Invoking::                   How to run the program, told at a length "
         "that passes the text's width.\n",
         {}},
        {"Invoking",
         "Top",
         "1 Invoking\n**********\n\n   Run it so:\n\n     sample --long-option=value "
         "--another-option=value another-argument and-one-more\n     sample -h\n",
         {}},
    };
    scenario::TempDir dir;
    dir.Write("sample.info", infofix::Whole(m));
    const tvd::Digest d = Import(dir.File("sample.info"));
    struct Case {
        const char *part;
        bool marked;
    } cases[] = {{"A paragraph of the manual", false},
                 {"How to run the program", true},
                 {"Run it so", false},
                 {"--long-option=value", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        bool found = false;
        EXPECT_EQ(MarkedHolding(d, c.part, &found), c.marked);
        EXPECT_TRUE(found);
    }
}

}   // namespace
