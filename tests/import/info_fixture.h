// Small info manuals written by the tests: nodes with their bodies, laid out as makeinfo lays
// them out (a preamble, 0x1F separators, header lines, a tag table with the byte offsets of
// the nodes and anchors, the local variables), whole or split into parts with an indirect
// table, plain or gzip-compressed.
#pragma once

#include <dirent.h>
#include <zlib.h>

#include <algorithm>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "gzfile.h"

namespace infofix {

struct Node {
    std::string name;
    std::string up = "Top";
    std::string body;   // after the header line
    // Anchors in the node: their names; the tag table places them at the node's offset + 1.
    std::vector<std::string> anchors;
};

struct Manual {
    std::string file = "sample.info";   // the name header lines give
    std::string preamble =
        "This is sample.info, produced by makeinfo version 7.0 from "
        "sample.texi.\n\n";
    std::vector<Node> nodes;
    std::string coding = "utf-8";   // empty: no local variables
    bool tagTable = true;
};

inline std::string NodeText(const Manual &m, const Node &n) {
    return "\x1f\nFile: " + m.file + ",  Node: " + n.name + ",  Up: " + n.up + "\n" + n.body;
}

inline std::string LocalVariables(const Manual &m) {
    return m.coding.empty() ? std::string()
                            : "\x1f\nLocal Variables:\ncoding: " + m.coding + "\nEnd:\n";
}

// The tag table for nodes at the given offsets.
inline std::string TagTable(const Manual &m, const std::vector<size_t> &offsets, bool indirect) {
    std::string t = "\x1f\nTag Table:\n";
    if (indirect) t += "(Indirect)\n";
    for (size_t i = 0; i < m.nodes.size(); i++) {
        t += "Node: " + m.nodes[i].name + "\x7f" + std::to_string(offsets[i]) + "\n";
        for (const std::string &a : m.nodes[i].anchors)
            t += "Ref: " + a + "\x7f" + std::to_string(offsets[i] + 1) + "\n";
    }
    return t + "\x1f\nEnd Tag Table\n";
}

// The manual as one file.
inline std::string Whole(const Manual &m) {
    std::string s = m.preamble;
    std::vector<size_t> offsets;
    for (const Node &n : m.nodes) {
        offsets.push_back(s.size());
        s += NodeText(m, n);
    }
    if (m.tagTable) s += TagTable(m, offsets, false);
    return s + LocalVariables(m);
}

// The manual split before the nodes of `firstOfPart` (indexes, the first 0): the main file
// (indirect table, tag table, local variables) and the parts, named file-1, file-2 ...
// With indirect false the main file holds neither the indirect table nor the tag table, and
// the parts are found by name.
inline std::vector<std::string> Split(const Manual &m, const std::vector<size_t> &firstOfPart,
                                      bool indirect = true) {
    std::vector<std::string> parts;
    std::vector<size_t> offsets, starts;
    size_t virt = m.preamble.size();
    for (size_t p = 0; p < firstOfPart.size(); p++) {
        size_t end = p + 1 < firstOfPart.size() ? firstOfPart[p + 1] : m.nodes.size();
        std::string part = m.preamble;
        starts.push_back(virt);
        for (size_t i = firstOfPart[p]; i < end; i++) {
            offsets.push_back(virt);
            std::string text = NodeText(m, m.nodes[i]);
            part += text;
            virt += text.size();
        }
        parts.push_back(part);
    }
    std::string main = m.preamble;
    if (indirect) {
        main += "\x1f\nIndirect:\n";
        for (size_t p = 0; p < parts.size(); p++)
            main += m.file + "-" + std::to_string(p + 1) + ": " + std::to_string(starts[p]) + "\n";
        if (m.tagTable) main += TagTable(m, offsets, true);
    }
    main += LocalVariables(m);
    parts.insert(parts.begin(), main);
    return parts;
}

inline std::string Gzip(const std::string &data) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&zs, data.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    zs.avail_in = (uInt)data.size();
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = (uInt)out.size();
    int rc = deflate(&zs, Z_FINISH);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(zs.total_out);
    return out;
}

// The manuals installed in /usr/share/info (main files only, not the parts of split ones),
// sorted; none when the folder is missing.
inline std::vector<std::string> InstalledManuals() {
    std::vector<std::string> v;
    DIR *d = opendir("/usr/share/info");
    if (!d) return v;
    while (dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 5 && (n.ends_with(".info") || n.ends_with(".info.gz")))
            v.push_back("/usr/share/info/" + n);
    }
    closedir(d);
    std::sort(v.begin(), v.end());
    return v;
}

// The "Node:" lines of the manual's tag table, counted in the file's own bytes; 0 when it has
// no tag table.
inline size_t TagTableNodes(const std::string &path) {
    std::string bytes, error;
    if (!imp::ReadMaybeCompressedFile(path, bytes, error)) return 0;
    size_t at = bytes.find("\x1fTag Table:");
    if (at == std::string::npos) at = bytes.find("\x1f\nTag Table:");
    if (at == std::string::npos) return 0;
    size_t end = bytes.find("End Tag Table", at);
    size_t n = 0;
    for (size_t i = bytes.find("\nNode: ", at); i < end; i = bytes.find("\nNode: ", i + 1)) n++;
    return n;
}

}   // namespace infofix
