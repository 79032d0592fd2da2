// Shared pieces of the import tests: a compact description of a digest and of a document.
#pragma once

#include <cstdio>
#include <string>

#include "digestwriter.h"
#include "describe.h"
#include "importdoc.h"

namespace importtest {

using testsupport::Esc;

// The importer writes one header line (the title) and version 1.0, so this gives
// D:title, then one line per entry and keyword.
using testsupport::DescribeDigest;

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

}   // namespace importtest
