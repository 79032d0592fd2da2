// What a pipe brings (`man ls | tarvo`, `cmd | tarvo`): the bytes are told apart by what they
// hold, as no name says it. A digest is kept as it is; gzip data is opened first; an info
// manual, a manual page's roff source, a formatted manual page, Markdown and plain text are
// each imported as such.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "VWRHEADR.h"
#include "gzfile.h"
#include "importdoc.h"
#include "replacefile.h"

namespace imp {

namespace {

std::string Head(const std::string &bytes) { return bytes.substr(0, 65536); }

bool IsDigestBytes(const std::string &bytes) {
    if (bytes.empty()) return false;
    const std::string head = Head(bytes);
    FILE *f = fmemopen(const_cast<char *>(head.data()), head.size(), "rb");
    if (!f) return false;
    const bool digest = ReadDigestHeader(f) == 1;
    std::fclose(f);
    return digest;
}

bool IsInfoText(const std::string &head) {
    return head.compare(0, 2, "\x1f\n") == 0 || head.find("\n\x1f\n") != std::string::npos;
}

// A formatter's output: overstrikes, or a running header such as "LS(1)   User Commands
// LS(1)" as its first line.
bool IsFormattedManPage(const std::string &head) {
    if (head.find("\b") != std::string::npos) return true;
    const size_t b = head.find_first_not_of('\n');
    if (b == std::string::npos) return false;
    const std::string first = head.substr(b, head.find('\n', b) - b);
    const size_t sp = first.find(' ');
    if (sp == std::string::npos) return false;
    const std::string tag = first.substr(0, sp);
    const size_t open = tag.find('(');
    return open != std::string::npos && open > 0 && tag.back() == ')' &&
           first.size() > tag.size() &&
           first.compare(first.size() - tag.size(), tag.size(), tag) == 0;
}

// Markdown shows itself by an ATX heading, a Setext underline, a fence or a link.
bool LooksLikeMarkdown(const std::string &head) {
    size_t start = 0;
    std::string prev;
    while (start < head.size()) {
        size_t end = head.find('\n', start);
        if (end == std::string::npos) end = head.size();
        const std::string line = head.substr(start, end - start);
        start = end + 1;
        const size_t hashes = line.find_first_not_of('#');
        if (hashes >= 1 && hashes <= 6 && hashes < line.size() && line[hashes] == ' ') return true;
        if (line.compare(0, 3, "```") == 0 || line.compare(0, 3, "~~~") == 0) return true;
        if (!prev.empty() && line.size() >= 3 &&
            (line.find_first_not_of('=') == std::string::npos ||
             line.find_first_not_of('-') == std::string::npos))
            return true;
        if (line.find("](") != std::string::npos) return true;
        prev = line;
    }
    return false;
}

// Plain text: one heading named after its first line, the lines kept, paragraphs at blank
// lines.
void ReadPlainText(const std::string &text, Document &doc) {
    Section s;
    const size_t b = text.find_first_not_of(" \t\r\n");
    std::string first =
        b == std::string::npos ? std::string() : text.substr(b, text.find('\n', b) - b);
    while (!first.empty() && (first.back() == ' ' || first.back() == '\r' || first.back() == '\t'))
        first.pop_back();
    s.title = first.empty() ? "Standard input" : first;
    s.anchor = "text";
    std::string cur;
    auto flush = [&]() {
        if (cur.empty()) return;
        Block blk;
        blk.preformatted = true;
        blk.verbatim = true;   // plain text keeps its lines as they came
        blk.text = std::move(cur);
        s.blocks.push_back(std::move(blk));
        cur.clear();
    };
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) {
            flush();
            continue;
        }
        cur += line;
        cur += '\n';
    }
    flush();
    doc.title = s.title;
    doc.sections.push_back(std::move(s));
}

// Reads a document kind that a reader takes only by path, through a memory file.
bool ReadThroughMemory(const std::string &bytes, bool info, Document &doc, Report &report,
                       const StopCheck &stop) {
    // The bytes as a file that the readers which take a path can open, while fd lives.
    const int fd = MemoryFileOf("tarvo-input", bytes);
    if (fd < 0) {
        report.error = std::string("cannot keep the input: ") + std::strerror(errno);
        return false;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const bool ok =
        info ? ReadInfoManual(path, doc, report, stop) : ReadManPage(path, doc, report, stop);
    close(fd);
    return ok;
}

}   // namespace

bool DigestOfPipedBytes(const std::string &input, const Options &options, std::string &digestBytes,
                        Report &report) {
    if (input.find_first_not_of(" \t\r\n") == std::string::npos) {
        report.error = "there is nothing to show: the input is empty";
        return false;
    }
    if (IsDigestBytes(input)) {
        digestBytes = input;
        return true;
    }
    std::string opened;
    const std::string *pBytes = &input;
    if (IsGzipData(input)) {
        if (!GunzipBytes(input, opened, report.error)) return false;
        pBytes = &opened;
    }
    const std::string &bytes = *pBytes;
    const std::string head = Head(bytes);
    Document doc;
    bool ok;
    if (IsInfoText(head))
        ok = ReadThroughMemory(bytes, true, doc, report, options.stop);
    else if (head.find('\0') != std::string::npos) {
        report.error = "the input holds binary data that is none of the kinds shown";
        return false;
    } else if (RoffLooksLikeManPage(head))
        ok = ReadThroughMemory(bytes, false, doc, report, options.stop);
    else if (IsFormattedManPage(head))
        ok = ReadFormattedManPage(bytes, std::string(), doc, report);
    else if (LooksLikeMarkdown(head))
        ok = ReadMarkdown(bytes, "Standard input", doc, report, options.stop);
    else {
        ReadPlainText(bytes, doc);
        ok = true;
    }
    tvd::Digest digest;
    if (!ok || !DigestFromDocument(doc, options, digest, report)) return false;
    digestBytes = tvd::WriteDigest(digest);
    return true;
}

}   // namespace imp
