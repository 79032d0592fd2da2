// The project's own Markdown (README.md and every docs/*.md) imports, and every link between
// headings of the same file works: it becomes a link of the digest that leads to the heading
// its anchor names, and the digest is sound as the viewer reads it.
#include <gtest/gtest.h>

#include <filesystem>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "VWRHEADR.h"
#include "digestcheck.h"
#include "outlinks.h"
#include "importdoc.h"
#include "scenario.h"

namespace {

std::vector<std::string> ProjectMarkdown() {
    const std::string root = TARVO_SOURCE_DIR;
    std::vector<std::string> files = {root + "/README.md"};
    if (DIR *d = opendir((root + "/docs").c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.size() > 3 && n.compare(n.size() - 3, 3, ".md") == 0)
                files.push_back(root + "/docs/" + n);
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Calls fn with every line of the Markdown that lies outside code blocks, fenced or indented,
// and with its code spans blanked out.
template <typename Fn>
void ForEachProseLine(const std::string &markdown, Fn fn) {
    bool fenced = false, prevBlank = true;
    size_t pos = 0;
    while (pos < markdown.size()) {
        size_t end = markdown.find('\n', pos);
        if (end == std::string::npos) end = markdown.size();
        std::string line = markdown.substr(pos, end - pos);
        pos = end + 1;
        const size_t first = line.find_first_not_of(' ');
        const bool blank = first == std::string::npos;
        if (!blank && line.compare(first, 3, "```") == 0) {
            fenced = !fenced;
            continue;
        }
        const bool indentedCode = !blank && first >= 4 && prevBlank;
        if (!blank && !indentedCode) prevBlank = false;
        if (blank) prevBlank = true;
        if (fenced || indentedCode || blank) continue;
        bool inCode = false;
        for (char &c : line) {
            if (c == '`')
                inCode = !inCode;
            else if (inCode)
                c = ' ';
        }
        fn(line);
    }
}

// Links written in the Markdown as [text](#anchor) outside code: counted from the source,
// apart from the reader.
size_t SameFileLinksIn(const std::string &markdown) {
    size_t count = 0;
    ForEachProseLine(markdown, [&](const std::string &line) {
        for (size_t i = 0; i + 3 < line.size(); ++i)
            if (line.compare(i, 3, "](#") == 0) ++count;
    });
    return count;
}

// The targets of links outside code to other Markdown files of the project, as written:
// "docs/page.md", "../README.md#a-heading". Addresses with a scheme are no project files.
std::vector<std::string> LinksToProjectFilesIn(const std::string &markdown) {
    std::vector<std::string> targets;
    ForEachProseLine(markdown, [&](const std::string &line) {
        for (size_t i = line.find("]("); i != std::string::npos; i = line.find("](", i + 2)) {
            const size_t close = line.find(')', i + 2);
            if (close == std::string::npos) break;
            const std::string target = line.substr(i + 2, close - i - 2);
            const std::string file = target.substr(0, target.find('#'));
            if (file.empty() || file.find("://") != std::string::npos) continue;
            if (file.size() > 3 && file.compare(file.size() - 3, 3, ".md") == 0)
                targets.push_back(target);
        }
    });
    return targets;
}

// The path of a relative link from the file at path, with "dir/../" taken out.
std::string ResolveLink(const std::string &path, const std::string &file) {
    std::string dir = path.substr(0, path.rfind('/'));
    std::string rest = file;
    while (rest.compare(0, 3, "../") == 0) {
        dir = dir.substr(0, dir.rfind('/'));
        rest = rest.substr(3);
    }
    return dir + "/" + rest;
}

TEST(ProjectDocs, ImportWithEveryLinkBetweenHeadingsWorking) {
    size_t totalLinks = 0;
    for (const std::string &path : ProjectMarkdown()) {
        SCOPED_TRACE(path);
        const std::string markdown = scenario::ReadFile(path);
        ASSERT_FALSE(markdown.empty());
        imp::Document doc;
        imp::Report report;
        ASSERT_TRUE(imp::ReadMarkdown(markdown, path.substr(path.rfind('/') + 1), doc, report))
            << report.error;
        // Every link the file writes to one of its headings is a link to an existing anchor.
        std::unordered_map<std::string, size_t> sectionOf;
        for (size_t s = 0; s < doc.sections.size(); ++s) sectionOf[doc.sections[s].anchor] = s;
        size_t docLinks = 0;
        std::vector<std::string> anchors;
        for (const imp::Section &s : doc.sections)
            for (const imp::Block &b : s.blocks)
                for (const imp::LinkSpan &l : b.links) {
                    // A link to another Markdown file of the project leads to a file there.
                    if (!l.outside.empty()) {
                        ASSERT_EQ(l.outside.compare(0, 3, "md:"), 0) << l.outside;
                        const std::string rel = l.outside.substr(3, l.outside.find('#') - 3);
                        EXPECT_TRUE(
                            std::filesystem::exists(path.substr(0, path.rfind('/') + 1) + rel))
                            << l.outside;
                        continue;
                    }
                    ++docLinks;
                    EXPECT_TRUE(sectionOf.count(l.anchor)) << l.anchor;
                    anchors.push_back(l.anchor);
                }
        EXPECT_EQ(docLinks, SameFileLinksIn(markdown));

        tvd::Digest digest;
        ASSERT_TRUE(imp::DigestFromDocument(doc, imp::Options(), digest, report)) << report.error;
        // The same links in the digest, each to the heading of the section its anchor names.
        std::unordered_map<std::string, size_t> entryOfId;
        for (size_t e = 0; e < digest.entries.size(); ++e)
            if (digest.entries[e].type == HDTYPE_HEADING) entryOfId[digest.entries[e].id] = e;
        std::vector<size_t> headingOfSection;
        for (size_t e = 0; e < digest.entries.size(); ++e)
            if (digest.entries[e].type == HDTYPE_HEADING) headingOfSection.push_back(e);
        size_t k = 0;
        for (const tvd::Entry &e : digest.entries)
            for (const tvd::Link &l : e.links) {
                if (OutsideRowOfId(l.target.c_str()) > 0) continue;   // to another file
                ASSERT_LT(k, anchors.size());
                ASSERT_TRUE(entryOfId.count(l.target)) << l.target;
                EXPECT_EQ(entryOfId[l.target], headingOfSection[sectionOf[anchors[k]]]);
                ++k;
            }
        EXPECT_EQ(k, docLinks);
        totalLinks += docLinks;

        scenario::TempDir dir;
        ASSERT_TRUE(tvd::WriteDigestFile(digest, dir.File("doc.tvd")));
        const tvdc::CheckReport check = tvdc::CheckDigest(dir.File("doc.tvd"));
        EXPECT_TRUE(check.faults.empty()) << check.faults.front();
        EXPECT_GE(check.links, docLinks);
    }
    // The README links between its own sections, so the check above is never empty.
    EXPECT_GT(totalLinks, 0u);
}

// A link from one of these files to another leads to a file of the project and, with an
// anchor, to a heading of that file by its exact slug.
TEST(ProjectDocs, EveryLinkToAnotherPageLeadsToItsHeading) {
    const std::vector<std::string> files = ProjectMarkdown();
    std::unordered_map<std::string, std::vector<std::string>> anchorsOf;
    for (const std::string &path : files) {
        imp::Document doc;
        imp::Report report;
        ASSERT_TRUE(imp::ReadMarkdown(scenario::ReadFile(path), path.substr(path.rfind('/') + 1),
                                      doc, report))
            << path << ": " << report.error;
        for (const imp::Section &s : doc.sections) anchorsOf[path].push_back(s.anchor);
    }
    size_t cLinks = 0;
    for (const std::string &path : files) {
        SCOPED_TRACE(path);
        for (const std::string &target : LinksToProjectFilesIn(scenario::ReadFile(path))) {
            ++cLinks;
            const size_t hash = target.find('#');
            const std::string file = ResolveLink(path, target.substr(0, hash));
            ASSERT_TRUE(anchorsOf.count(file)) << target << " names no page of the project";
            if (hash == std::string::npos) continue;
            const std::vector<std::string> &anchors = anchorsOf[file];
            EXPECT_NE(std::find(anchors.begin(), anchors.end(), target.substr(hash + 1)),
                      anchors.end())
                << target << " names no heading of " << file;
        }
    }
    // The README links to the pages beside it, and they link back.
    EXPECT_GT(cLinks, 0u);
}

}   // namespace
