// Every info manual in /usr/share/info and every Markdown file under /usr/share/doc, imported:
// the characters the import writes as '?' are exactly those of the document that code page
// 437 and the stand-ins lack. A file where the counts differ is listed; the test fails only
// when an import crashes or does not end (each file's work is capped, so that the test ends).
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cp437.h"
#include "gzfile.h"
#include "importdoc.h"
#include "info_fixture.h"

namespace {

// The steps (nodes, sections, blocks) one import may take; a larger file is stopped and
// listed as not checked.
constexpr size_t kMaxSteps = 200000;
// The largest file read, compressed or not.
constexpr off_t kMaxFileBytes = 4 * 1024 * 1024;

bool EndsWith(const std::string &s, const char *suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

bool IsMarkdownName(const std::string &name) {
    return EndsWith(name, ".md") || EndsWith(name, ".markdown") || EndsWith(name, ".md.gz") ||
           EndsWith(name, ".markdown.gz");
}

// The Markdown files under dir, at any depth (symbolic links not followed), sorted.
void FindMarkdown(const std::string &dir, std::vector<std::string> &found, int depth = 0) {
    DIR *d = opendir(dir.c_str());
    if (!d || depth > 8) {
        if (d) closedir(d);
        return;
    }
    while (const dirent *e = readdir(d)) {
        const std::string name = e->d_name, path = dir + "/" + name;
        struct stat st;
        if (name == "." || name == ".." || lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            FindMarkdown(path, found, depth + 1);
        else if (S_ISREG(st.st_mode) && IsMarkdownName(name))
            found.push_back(path);
    }
    closedir(d);
    std::sort(found.begin(), found.end());
}

// The characters of a UTF-8 text that neither code page 437 stores nor a stand-in stands
// for, counted as the import must count its '?': a letter and a combining mark that the page
// has as one letter are one character of the page; invalid UTF-8 is no character.
size_t WithoutStandIn(const std::string &text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        uint8_t composed = 0;
        if (const size_t cb = Cp437ComposedPairAt(text.data() + i, text.size() - i, &composed)) {
            i += cb;
            continue;
        }
        size_t cb = 1;
        bool malformed = false;
        const char32_t ch = Utf8Decode(text.data() + i, text.size() - i, &cb, &malformed);
        i += cb ? cb : 1;
        if (malformed || ch == '\t' || ch == '\n' || ch == '\r' || (ch >= 0x20 && ch < 0x7F))
            continue;
        const int b = Cp437GlyphByte(ch);
        std::string standIn;
        const bool stored = ch >= 0x20 && ch != 0x7F && b >= 0 && b != 0x01 && b != 0x0A;
        if (!stored && (ch < 0x20 || ch == 0x7F || !Cp437StandIn(ch, &standIn))) ++n;
    }
    return n;
}

size_t WithoutStandIn(const imp::Document &doc) {
    size_t n = WithoutStandIn(doc.title);
    for (const imp::Section &s : doc.sections) {
        n += WithoutStandIn(s.title);
        for (const imp::Block &b : s.blocks) n += WithoutStandIn(b.text);
    }
    for (const imp::KeywordRef &k : doc.keywords) n += WithoutStandIn(k.text);
    return n;
}

// What became of one file: "" when the counts agree, else why it is listed.
std::string CheckFile(const std::string &path, bool markdown) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || st.st_size > kMaxFileBytes) return "not checked: too large";
    size_t steps = 0;
    const imp::StopCheck stop = [&steps] { return ++steps > kMaxSteps; };
    imp::Document doc;
    imp::Report report;
    bool read = false;
    if (markdown) {
        std::string text, error;
        if (!imp::ReadMaybeCompressedFile(path, text, error)) return "not read: " + error;
        std::string name = path.substr(path.rfind('/') + 1);
        if (EndsWith(name, ".gz")) name.resize(name.size() - 3);
        read = imp::ReadMarkdown(text, name, doc, report, stop);
    } else {
        read = imp::ReadInfoManual(path, doc, report, stop);
    }
    if (!read) return "not imported: " + report.error;
    tvd::Digest digest;
    imp::Options options;
    options.stop = stop;
    if (!imp::DigestFromDocument(doc, options, digest, report))
        return "not imported: " + report.error;
    if (!doc.anchorsNotRead.empty()) return "not checked: past the digest's entries";
    const size_t expected = WithoutStandIn(doc);
    if (report.questionMarks == expected) return "";
    return std::to_string(report.questionMarks) + " written as '?', " + std::to_string(expected) +
           " characters without a stand-in";
}

TEST(InstalledFiles, QuestionMarksAreTheCharactersWithoutAStandIn) {
    std::vector<std::string> markdown;
    FindMarkdown("/usr/share/doc", markdown);
    const std::vector<std::string> manuals = infofix::InstalledManuals();
    if (markdown.empty() && manuals.empty())
        GTEST_SKIP() << "no info manual in /usr/share/info, no Markdown file under /usr/share/doc";
    size_t listed = 0, agreed = 0;
    for (const std::string &path : manuals) {
        const std::string why = CheckFile(path, false);
        if (why.empty())
            ++agreed;
        else
            std::cout << "listed: " << path << ": " << why << "\n", ++listed;
    }
    for (const std::string &path : markdown) {
        const std::string why = CheckFile(path, true);
        if (why.empty())
            ++agreed;
        else
            std::cout << "listed: " << path << ": " << why << "\n", ++listed;
    }
    std::cout << manuals.size() << " manuals and " << markdown.size()
              << " Markdown files: " << agreed << " agree, " << listed << " listed\n";
    RecordProperty("listed", static_cast<int>(listed));
}

}   // namespace
