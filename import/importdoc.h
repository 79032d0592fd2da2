// The importers: Markdown and GNU info manuals read into one neutral document (sections with
// blocks of UTF-8 text, links between sections, keywords), which the import core turns into a
// digest: UTF-8 into code page 437, anchors into heading identifiers, long paragraphs split,
// keywords sorted and capped.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "digestwriter.h"

namespace imp {

// A link inside a block: the bytes [offset, offset + length) of Block::text lead to the
// section whose anchor is `anchor`.
struct LinkSpan {
    size_t offset = 0;
    size_t length = 0;
    std::string anchor;
    // Not empty: the link leads out of the document, to this target (outlinks.h: "man:ls(1)",
    // "info:(coreutils)ls invocation", "md:other.md#anchor"), and anchor is not used.
    std::string outside = std::string();
};

// One paragraph of a section. A preformatted block (code, table, block quote, an info node's
// body) keeps its line breaks: a line feed ends each of its lines, which the viewer's
// formatter honours; other blocks are wrapped by the viewer.
struct Block {
    std::string text;   // UTF-8
    bool preformatted = false;
    // Its lines are kept whole, however long (code, table rows, an info menu or example):
    // the digest marks the paragraph preformatted, and the viewer scrolls sideways to them.
    bool verbatim = false;
    std::vector<LinkSpan> links;   // in order of offset, not overlapping
};

// A heading with its text. Levels start at 1; a section is at most one level deeper than the
// one before it (readers clamp deeper jumps).
struct Section {
    int level = 1;
    std::string title;    // UTF-8, one line
    std::string anchor;   // unique within the document; what links name
    std::vector<Block> blocks;
};

// A keyword of the index, pointing at a section (an index into Document::sections), or at
// one block of it (an index into its blocks) when `block` is not kWholeSection.
constexpr size_t kWholeSection = static_cast<size_t>(-1);
struct KeywordRef {
    std::string text;   // UTF-8
    int level = 0;      // 0 a main entry, 1 a sub-entry
    size_t section = 0;
    size_t block = kWholeSection;
};

struct Document {
    std::string title;                  // UTF-8, the digest title
    std::vector<Section> sections;      // in document order
    std::vector<KeywordRef> keywords;   // in document order; the core sorts and caps them
    // The sections after `sections` that a reader did not read, as the digest's entry limit
    // leaves them out in any case: their anchors, the first of them first (links to them are
    // left out with them), and the title of that first one.
    std::vector<std::string> anchorsNotRead;
    std::string firstNotRead;
};

// Asked between the steps of an import (a node, a section, a block); true stops the import,
// which then fails with kStoppedError. Empty: the import runs to its end.
using StopCheck = std::function<bool()>;
extern const char kStoppedError[];

struct Options {
    bool strict = false;   // refuse a character outside code page 437 instead of
                           // transliterating it
    StopCheck stop;
};

// What an import found: warnings (each one line, no trailing newline), the number of
// characters transliterated and of those written as '?', and on failure the error.
struct Report {
    std::vector<std::string> warnings;
    size_t transliterated = 0;
    size_t questionMarks = 0;   // of those, the characters written as '?' (no stand-in)
    std::string error;
    int line = 0;     // where in the input the error lies, when a reader knows:
    int column = 0;   // line and column from 1 (column in characters); 0 unknown
};

// The readers. Each fills doc from its input, or gives false with report.error set.
// mdimport.cpp: a Markdown (CommonMark) text; fileName (without directories) names the
// section of text before the first heading and the title when there is no level-1 heading.
bool ReadMarkdown(const std::string &utf8Text, const std::string &fileName, Document &doc,
                  Report &report, const StopCheck &stop = {});
// The slug of a Markdown heading, which links name: lower case, characters other than
// letters, digits, blanks and hyphens removed, blanks made hyphens ("Set-up, in two
// commands" gives "set-up-in-two-commands"). The reader gives a repeated slug -1, -2 ...
std::string MarkdownSlug(const std::string &utf8Title);
// infoimport.cpp: a GNU info manual, plain or gzip-compressed, split or whole; path names its
// main file (x.info, x.info.gz), whose tag table or name leads to the other parts. Nodes are
// read in the order of the tree until they fill the digest's entries; the nodes after that
// are named in doc.anchorsNotRead, unread (index nodes excepted, whose entries are keywords
// of the nodes read).
bool ReadInfoManual(const std::string &path, Document &doc, Report &report,
                    const StopCheck &stop = {});

// manimport.cpp: a manual page. ReadManPage formats the roff source at path with the
// system's formatter (man-db's `man -l`, else mandoc, found in PATH; a time limit,
// TARVO_FORMAT_TIMEOUT_MS for tests, and the read bound on its output) and reads what it
// wrote; ReadFormattedManPage reads such output (`man ls | tarvo`), pageName ("ls(1)")
// naming the page, or empty to take it from the running header.
bool ReadManPage(const std::string &path, Document &doc, Report &report,
                 const StopCheck &stop = {});
bool ReadFormattedManPage(const std::string &output, const std::string &pageName, Document &doc,
                          Report &report);
// Whether PATH holds a formatter of manual pages (man or mandoc).
bool HaveManPageFormatter();
// The formatter's output for the page at path; false with report.error saying which
// formatter is missing, or what the formatter said.
bool FormatManPage(const std::string &path, std::string &output, Report &report);
// A manual page's name and section from its file name: "ls.1.gz" gives ls and 1, "x.3pm" x
// and 3pm. False when the name ends in no section.
bool ManPageNameOf(const std::string &path, std::string *pName, std::string *pSection);
// The compression other than gzip that a manual page's name says ("ls.1.xz": "xz"), or null.
const char *OtherCompressionOfName(const std::string &path);
// True when the first lines of a roff text set up a manual page (.TH, .Dd, .Dt) or are a
// stub naming another page (.so), before any text.
bool RoffLooksLikeManPage(const std::string &text);

// pipeimport.cpp: what came on standard input, as a digest's bytes: a digest as it came, or
// the digest of the info manual, manual page (roff or formatted), Markdown or plain text that
// the bytes hold (gzip data opened first). False with report.error set; empty input is
// refused.
bool DigestOfPipedBytes(const std::string &input, const Options &options, std::string &digestBytes,
                        Report &report);

// importcore.cpp: what a file holds, by its content and name.
enum class SourceKind { Unknown, Digest, Markdown, Info, ManPage };
SourceKind DetectSourceKind(const std::string &path);
// The digest of a document. False (report.error set) when it cannot be made: under
// options.strict a character outside code page 437 is refused.
bool DigestFromDocument(const Document &doc, const Options &options, tvd::Digest &digest,
                        Report &report);
// Reads a Markdown or info file and makes its digest.
bool ImportFile(const std::string &path, const Options &options, tvd::Digest &digest,
                Report &report);

}   // namespace imp
