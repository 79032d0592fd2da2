// Shared pieces of the import tests: a compact description of a digest and of a document.
#pragma once

#include <cstdio>
#include <string>

#include "digestwriter.h"
#include "escape.h"
#include "importdoc.h"

namespace importtest {

using testsupport::Esc;

// One line per entry and keyword:
//   type/level/flags#id'text' [offset+length>target]...
//   K level'text'>target
inline std::string DescribeDigest(const tvd::Digest &d) {
    std::string out = "D:" + Esc(d.header.empty() ? "" : d.header[0]) + "\n";
    for (const tvd::Entry &e : d.entries) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d/%d/%X", e.type, e.level, e.flags);
        out += buf;
        if (!e.id.empty()) out += "#" + Esc(e.id);
        out += "'" + Esc(e.text) + "'";
        for (const tvd::Link &l : e.links)
            out += " [" + std::to_string(l.offset) + "+" + std::to_string(l.length) + ">" +
                   Esc(l.target) + "]";
        out += "\n";
    }
    for (const tvd::Keyword &k : d.keywords)
        out += "K" + std::to_string(k.level) + "'" + Esc(k.text) + "'>" +
               std::to_string(k.target) + "\n";
    return out;
}

// One line per section (level, anchor, title), block (P wrapped, C preformatted, with the
// linked texts) and keyword.
inline std::string DescribeDocument(const imp::Document &doc) {
    std::string out = "T:" + Esc(doc.title) + "\n";
    for (const imp::Section &s : doc.sections) {
        out += "S" + std::to_string(s.level) + "#" + Esc(s.anchor) + "'" + Esc(s.title) + "'\n";
        for (const imp::Block &b : s.blocks) {
            out += std::string(b.preformatted ? "  C'" : "  P'") + Esc(b.text) + "'";
            for (const imp::LinkSpan &l : b.links)
                out += " [" + Esc(b.text.substr(l.offset, l.length)) + ">" + Esc(l.anchor) + "]";
            out += "\n";
        }
    }
    for (const imp::KeywordRef &k : doc.keywords)
        out += "K" + std::to_string(k.level) + "'" + Esc(k.text) + "'>" +
               std::to_string(k.section) + "\n";
    return out;
}

}  // namespace importtest
