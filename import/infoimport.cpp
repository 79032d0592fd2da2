// GNU info manuals read into the neutral document: one section per node, in the order and at
// the depth of the menus from Top; menu entries and cross-references as links; index entries
// as keywords.
//
// A manual is one file, or a main file with an indirect table naming its parts (x.info-1,
// x.info-2 ...), each plain or gzip-compressed. Nodes are found by scanning every part for
// node separators (0x1F), so a tag table whose offsets are off still leads to them; the tag
// table is checked against what the scan found, and one that cannot be read or that names a
// node no part holds makes the manual unusable.
//
// A node's text is parsed when the tree reaches it, and the tree stops where the nodes read
// fill the digest's entries: a manual of a million nodes costs what its first 32767 entries
// cost, plus one scan for the separators.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "VWRHEADR.h"
#include "cp437.h"
#include "gzfile.h"
#include "importdoc.h"

namespace imp {

namespace {

struct InfoPart {
    std::string path;
    std::string bytes;
    size_t start = 0;       // offset of its first node in the tag table's numbering
    size_t headerLen = 0;   // position of its first separator
};

// A piece of a part between two separators: [begin, end) after the separator line.
struct Chunk {
    int part = 0;
    size_t sep = 0;   // position of the separator
    size_t begin = 0;
    size_t end = 0;
};

struct PendingLink {
    size_t block = 0;
    size_t offset = 0;
    size_t length = 0;
    int target = -1;       // node index, or -1 for a node of another manual:
    std::string outside;   // then "info:(manual)Node"
};

struct InfoNode {
    std::string name;   // white space collapsed
    Chunk chunk;
    bool index = false;
    std::vector<Block> blocks;
    std::vector<PendingLink> links;
    std::vector<int> menu;                 // nodes named by the menu entries, in order
    std::vector<std::string> menuLabels;   // the labels of those entries
    std::vector<int> menuTargets;          // the node each label leads to (anchors resolved)
    std::vector<int> menuLines;            // the "(line N)" of each entry of an index, or -1
    std::vector<int> blockFirstLine;       // the line of the node (its header line 1) that
                                           //   begins each block
};

enum class Coding { Utf8, Latin1, Latin9, Cp1252 };

// A name as menus and references compare it: runs of white space made one blank, none at
// either end.
std::string NormalizeName(const char *pch, size_t cch) {
    std::string s;
    s.reserve(cch);
    bool fSpace = false;
    for (size_t i = 0; i < cch; i++) {
        char c = pch[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            fSpace = !s.empty();
            continue;
        }
        if (fSpace) s += ' ';
        fSpace = false;
        s += c;
    }
    return s;
}
std::string NormalizeName(const std::string &s) { return NormalizeName(s.data(), s.size()); }

std::string Lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return s;
}

bool EndsWith(const std::string &s, const std::string &suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string BaseName(const std::string &path) {
    size_t i = path.rfind('/');
    return i == std::string::npos ? path : path.substr(i + 1);
}

std::string DirName(const std::string &path) {
    size_t i = path.rfind('/');
    return i == std::string::npos ? std::string() : path.substr(0, i + 1);
}

// The file name without ".gz" and ".info" (and a part's "-N").
std::string ManualName(const std::string &path) {
    std::string s = BaseName(path);
    if (EndsWith(s, ".gz")) s.resize(s.size() - 3);
    if (EndsWith(s, ".info")) s.resize(s.size() - 5);
    return s;
}

// Whether a file of that name is there to be read. Nothing is opened: a FIFO would wait for
// its writer. Reading the part then tells what it is.
bool IsFile(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && access(path.c_str(), R_OK) == 0;
}

// A NUL that does not begin the 00 08 of an info markup sequence: the file is no text.
bool HoldsBinaryData(const std::string &bytes) {
    for (size_t i = bytes.find('\0'); i != std::string::npos; i = bytes.find('\0', i + 1))
        if (i + 1 >= bytes.size() || bytes[i + 1] != '\b') return true;
    return false;
}

// The chunks of a part: what follows each separator (0x1F, an optional form feed, a line
// feed) up to the next one.
std::vector<Chunk> SplitChunks(const InfoPart &part, int iPart) {
    std::vector<Chunk> chunks;
    const std::string &b = part.bytes;
    size_t i = b.find('\x1f');
    while (i != std::string::npos) {
        Chunk c;
        c.part = iPart;
        c.sep = i;
        size_t j = i + 1;
        if (j < b.size() && b[j] == '\f') j++;
        if (j < b.size() && b[j] == '\r') j++;
        if (j < b.size() && b[j] == '\n') j++;
        c.begin = j;
        size_t next = b.find('\x1f', j);
        c.end = next == std::string::npos ? b.size() : next;
        chunks.push_back(c);
        i = next;
    }
    return chunks;
}

std::string FirstLine(const std::string &b, const Chunk &c) {
    size_t e = b.find('\n', c.begin);
    if (e == std::string::npos || e > c.end) e = c.end;
    std::string s = b.substr(c.begin, e - c.begin);
    if (!s.empty() && s.back() == '\r') s.pop_back();
    return s;
}

bool StartsWith(const std::string &s, const char *psz) { return s.rfind(psz, 0) == 0; }

// The node name of a header line ("File: x.info,  Node: Name,  Next: ..."), or empty.
std::string HeaderNodeName(const std::string &line) {
    size_t i = line.find("Node:");
    if (i == std::string::npos) return std::string();
    i += 5;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
    size_t e;
    if (i < line.size() && line[i] == '\x7f') {
        // A name holding a comma or colon is quoted with DEL on both sides.
        i++;
        e = line.find('\x7f', i);
        if (e == std::string::npos) e = line.size();
    } else {
        e = line.find_first_of(",\t", i);
        if (e == std::string::npos) e = line.size();
    }
    return NormalizeName(line.data() + i, e - i);
}

// The coding named by the manual's local variables ("coding: utf-8"), lower case, or empty.
std::string DeclaredCoding(const std::string &b, const Chunk &c) {
    std::string text = b.substr(c.begin, c.end - c.begin);
    size_t i = text.find("coding:");
    if (i == std::string::npos) return std::string();
    i += 7;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) i++;
    size_t e = i;
    while (e < text.size() && !isspace((unsigned char)text[e])) e++;
    return Lower(text.substr(i, e - i));
}

// The characters of windows-1252 at 0x80 ... 0x9F (0 where it has none).
const char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t SingleByteChar(uint8_t b, Coding coding) {
    if (b < 0x80) return b;
    if (coding == Coding::Latin9) {
        switch (b) {
        case 0xA4: return 0x20AC;
        case 0xA6: return 0x0160;
        case 0xA8: return 0x0161;
        case 0xB4: return 0x017D;
        case 0xB8: return 0x017E;
        case 0xBC: return 0x0152;
        case 0xBD: return 0x0153;
        case 0xBE: return 0x0178;
        default: return b;
        }
    }
    if (b < 0xA0 && coding != Coding::Latin1) {
        char32_t ch = kCp1252High[b - 0x80];
        return ch ? ch : 0xFFFD;
    }
    return b;
}

// The text in UTF-8. In a UTF-8 manual a byte that begins no well-formed character is read
// as windows-1252 (a superset of Latin-1 for text), and counted in *pcForeign.
std::string ToUtf8(const char *pch, size_t cb, Coding coding, size_t *pcForeign) {
    std::string out;
    out.reserve(cb + cb / 8);
    for (size_t i = 0; i < cb;) {
        uint8_t b = (uint8_t)pch[i];
        if (b < 0x80) {
            out += (char)b;
            i++;
            continue;
        }
        if (coding == Coding::Utf8) {
            size_t cbUsed = 0;
            bool fBad = false;
            char32_t ch = Utf8Decode(pch + i, cb - i, &cbUsed, &fBad);
            if (!fBad) {
                out.append(pch + i, cbUsed);
                i += cbUsed;
                continue;
            }
            (*pcForeign)++;
            Utf8Append(out, SingleByteChar(b, Coding::Cp1252));
            (void)ch;
            i++;
            continue;
        }
        Utf8Append(out, SingleByteChar(b, coding));
        i++;
    }
    return out;
}

// The value of attribute `name` in the markup sequence text (image src="x" alt="y").
std::string MarkupAttribute(const std::string &text, const char *name) {
    std::string key = std::string(name) + "=\"";
    size_t i = text.find(key);
    if (i == std::string::npos) return std::string();
    i += key.size();
    std::string v;
    for (; i < text.size() && text[i] != '"'; i++) {
        if (text[i] == '\\' && i + 1 < text.size()) i++;
        v += text[i];
    }
    return v;
}

// Where the markup sequence opened before `from` closes (the 00 of its 00 08 ]), or npos
// when it is never closed.
size_t MarkupEnd(const char *pch, size_t cb, size_t from) {
    for (size_t j = from; j + 2 < cb; j++)
        if (pch[j] == '\0' && pch[j + 1] == '\b' && pch[j + 2] == ']') return j;
    return std::string::npos;
}

// What a markup sequence leaves in the text: an image its alternative text (or its source),
// anything else nothing.
void AppendMarkupText(const std::string &inner, std::string &out) {
    if (!StartsWith(inner, "image")) return;
    std::string alt = MarkupAttribute(inner, "alt");
    if (alt.empty()) alt = MarkupAttribute(inner, "src");
    out += alt.empty() ? std::string("[image]") : "[image: " + alt + "]";
}

// A node's raw text with its markup sequences (00 08 [ ... 00 08 ]) taken out (an image
// becomes "[image: ALT]"), carriage returns and other control bytes except the line feed and
// the tab dropped.
std::string StripMarkup(const char *pch, size_t cb) {
    std::string out;
    out.reserve(cb);
    for (size_t i = 0; i < cb; i++) {
        char c = pch[i];
        if (c == '\0' && i + 2 < cb && pch[i + 1] == '\b' && pch[i + 2] == '[') {
            // An opening never closed is no markup: its bytes are read as any others.
            const size_t end = MarkupEnd(pch, cb, i + 3);
            if (end != std::string::npos) {
                AppendMarkupText(std::string(pch + i + 3, end - (i + 3)), out);
                i = end + 2;
                continue;
            }
        }
        if ((uint8_t)c < 0x20 && c != '\n' && c != '\t') continue;
        if (c == '\x7f') continue;
        out += c;
    }
    return out;
}

// The bytes text[begin, end) as one line: tabs expanded to the next multiple of 8 columns (a
// column is a character, not a byte), trailing blanks removed.
std::string ExpandedLine(const std::string &text, size_t begin, size_t end) {
    std::string line;
    size_t col = 0;
    for (size_t k = begin; k < end; k++) {
        char c = text[k];
        if (c == '\t') {
            do {
                line += ' ';
                col++;
            } while (col % 8 != 0);
            continue;
        }
        line += c;
        if (((uint8_t)c & 0xC0) != 0x80) col++;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Lines with tabs expanded to the next multiple of 8 columns and trailing blanks removed.
std::vector<std::string> TextLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i <= text.size()) {
        size_t e = text.find('\n', i);
        if (e == std::string::npos) e = text.size();
        lines.push_back(ExpandedLine(text, i, e));
        if (e == text.size()) break;
        i = e + 1;
    }
    return lines;
}

size_t CountChars(const std::string &s) {
    size_t n = 0;
    for (char c : s)
        if (((uint8_t)c & 0xC0) != 0x80) n++;
    return n;
}

// A line of one repeated underline character (* = - .) about as long as the heading above.
bool IsUnderline(const std::string &line, const std::string &above) {
    if (line.size() < 2 || !strchr("*=-.", line[0])) return false;
    for (char c : line)
        if (c != line[0]) return false;
    size_t n = CountChars(above), u = line.size();
    return n > 0 && u + 2 >= n && u <= n + 2;
}

bool IsWhite(char c) { return c == ' ' || c == '\n' || c == '\t'; }

// Where the nodes go in the tree: the level of each (0 for one not placed), the nodes
// placed in document order, the entries they take at least, and the first node that could
// not be stored (-1 while the entries last).
struct Placement {
    std::vector<int> level;
    std::vector<int> order;
    size_t cEntriesAtLeast = 1;   // the title
    int firstNotRead = -1;
};

class Reader {
public:
    Reader(const std::string &path, Document &doc, Report &report, const StopCheck &stop)
        : path_(path), doc_(doc), report_(report), stop_(stop) {}
    bool Run();

private:
    bool Fail(const std::string &why) {
        report_.error = why;
        return false;
    }
    bool ReadPart(const std::string &path, InfoPart &part);
    bool LoadParts();
    bool CheckTagTable();
    bool Stopped() {
        if (!stopped_ && stop_ && stop_()) stopped_ = true;
        return stopped_;
    }
    void ParseNode(InfoNode &node);
    void ParseBlock(InfoNode &node, size_t iBlock, bool &fInMenu);
    int Resolve(const std::string &name, bool fNodesOnly) const;
    bool ParseMenuEntry(InfoNode &node, size_t iBlock, size_t lineStart, size_t lineEnd);
    size_t ParseNote(InfoNode &node, size_t iBlock, size_t at);
    void AddLink(InfoNode &node, size_t iBlock, size_t off, size_t len, const std::string &target);
    bool BuildDocument();
    bool Place(Placement &pl, int node, int lvl);
    void Visit(Placement &pl, int root);
    bool ParseIndexesNotRead(const Placement &pl, const std::vector<size_t> &sectionOf,
                             std::vector<int> &indexesNotRead);
    void AddSections(const Placement &pl);
    void AddKeywords(const std::vector<int> &indexes, const std::vector<size_t> &sectionOf);
    void ReportCounts();
    std::string Title() const;

    std::string path_;
    Document &doc_;
    Report &report_;
    const StopCheck &stop_;
    bool stopped_ = false;
    std::vector<InfoPart> parts_;
    bool fIndirect_ = false;   // the parts come from an indirect table
    std::vector<Chunk> tagTables_, locals_;
    std::vector<InfoNode> nodes_;
    std::unordered_map<std::string, int> byName_;
    std::unordered_map<std::string, int> anchors_;   // anchor name -> node
    Coding coding_ = Coding::Utf8;
    size_t cForeign_ = 0;
    size_t cUnresolved_ = 0;
    int top_ = -1;
};

bool Reader::ReadPart(const std::string &path, InfoPart &part) {
    part.path = path;
    std::string error;
    if (!ReadMaybeCompressedFile(path, part.bytes, error)) return Fail(path + ": " + error);
    if (HoldsBinaryData(part.bytes))
        return Fail(path + ": not an info manual: it holds binary data");
    size_t sep = part.bytes.find('\x1f');
    part.headerLen = sep == std::string::npos ? part.bytes.size() : sep;
    return true;
}

bool Reader::LoadParts() {
    parts_.emplace_back();
    if (!ReadPart(path_, parts_[0])) return false;

    std::vector<Chunk> chunks = SplitChunks(parts_[0], 0);
    const Chunk *pIndirect = nullptr;
    bool fNodes = false;
    for (const Chunk &c : chunks) {
        std::string first = FirstLine(parts_[0].bytes, c);
        if (StartsWith(first, "Indirect:")) {
            if (!pIndirect) pIndirect = &c;
        } else if (StartsWith(first, "Tag Table:")) {
            tagTables_.push_back(c);
        } else if (StartsWith(first, "Local Variables:")) {
            locals_.push_back(c);
        } else if (first.find("Node:") != std::string::npos) {
            fNodes = true;
        }
    }

    std::string dir = DirName(path_);
    bool fGz = EndsWith(path_, ".gz");
    if (pIndirect) {
        // "name: offset" lines: the parts, each with the offset its first node has.
        fIndirect_ = true;
        const std::string &b = parts_[0].bytes;
        std::string text = b.substr(pIndirect->begin, pIndirect->end - pIndirect->begin);
        std::vector<std::string> lines = TextLines(text);
        for (size_t k = 1; k < lines.size(); k++) {
            const std::string &line = lines[k];
            if (line.empty()) continue;
            size_t colon = line.rfind(':');
            std::string name = colon == std::string::npos ? std::string() : line.substr(0, colon);
            std::string num = colon == std::string::npos ? std::string() : line.substr(colon + 1);
            while (!num.empty() && num[0] == ' ') num.erase(0, 1);
            if (name.empty() || num.empty() || num.size() > 12 ||
                num.find_first_not_of("0123456789") != std::string::npos)
                return Fail(path_ + ": the indirect table is broken at its line " +
                            std::to_string(k + 1) + ": '" + line + "'");
            // A part lies beside the main file: a name with a directory in it is refused, so
            // that a manual cannot make the reader open files elsewhere.
            if (name.find('/') != std::string::npos || name == "." || name == "..")
                return Fail(path_ + ": the indirect table names '" + name +
                            "', which is not a file beside the manual");
            std::string plain = dir + name, gz = dir + name + ".gz";
            std::string chosen;
            if (fGz && IsFile(gz))
                chosen = gz;
            else if (IsFile(plain))
                chosen = plain;
            else if (IsFile(gz))
                chosen = gz;
            else
                return Fail(path_ + ": the part '" + name + "' of the manual is missing");
            InfoPart part;
            if (!ReadPart(chosen, part)) return false;
            part.start = (size_t)std::stoull(num);
            parts_.push_back(std::move(part));
        }
        if (parts_.size() == 1) return Fail(path_ + ": the indirect table names no part");
    } else if (!fNodes) {
        // No indirect table and no node here: the parts by name, x.info-1, x.info-2 ...
        std::string stem = path_;
        if (EndsWith(stem, ".gz")) stem.resize(stem.size() - 3);
        for (int n = 1; n < 1000; n++) {
            std::string plain = stem + "-" + std::to_string(n), gz = plain + ".gz";
            std::string chosen = IsFile(gz) && (fGz || !IsFile(plain)) ? gz
                                 : IsFile(plain)                       ? plain
                                                                       : std::string();
            if (chosen.empty()) break;
            InfoPart part;
            if (!ReadPart(chosen, part)) return false;
            parts_.push_back(std::move(part));
        }
    }
    return true;
}

// The tag table against the nodes found. Unreadable lines or a node that no part holds make
// it unusable; offsets that are merely off are warned about (the nodes were found anyway).
// The anchors ("Ref:" lines) are placed in the node whose offset precedes theirs.
bool Reader::CheckTagTable() {
    if (tagTables_.empty()) return true;
    const Chunk &c = tagTables_[0];
    const std::string &b = parts_[c.part].bytes;
    std::vector<std::string> lines = TextLines(b.substr(c.begin, c.end - c.begin));
    struct Tag {
        bool fNode;
        std::string name;
        size_t offset;
    };
    std::vector<Tag> tags;
    size_t cNodeTags = 0;
    for (size_t k = 1; k < lines.size(); k++) {
        const std::string &line = lines[k];
        if (line.empty() || line == "(Indirect)") continue;
        bool fNode = StartsWith(line, "Node:");
        bool fRef = StartsWith(line, "Ref:");
        size_t del = line.rfind('\x7f');
        std::string num = del == std::string::npos ? std::string() : line.substr(del + 1);
        if ((!fNode && !fRef) || del == std::string::npos || num.empty() || num.size() > 12 ||
            num.find_first_not_of("0123456789") != std::string::npos)
            return Fail(path_ + ": the tag table is broken at its line " + std::to_string(k + 1) +
                        ": '" + NormalizeName(StripMarkup(line.data(), line.size())) + "'");
        size_t nameAt = fNode ? 5 : 4;
        std::string name = NormalizeName(line.data() + nameAt, del - nameAt);
        if (!name.empty() && name.front() == '\x7f') name.erase(0, 1);
        if (!name.empty() && name.back() == '\x7f') name.pop_back();
        tags.push_back({fNode, NormalizeName(name), (size_t)std::stoull(num)});
        if (fNode) cNodeTags++;
    }
    if (cNodeTags == 0) return Fail(path_ + ": the tag table is broken: it lists no node");

    size_t cOff = 0;
    for (const Tag &t : tags) {
        if (!t.fNode) continue;
        auto it = byName_.find(t.name);
        if (it == byName_.end())
            return Fail(path_ + ": the tag table is broken: it names the node '" + t.name +
                        "', which the manual does not hold");
        // Where the offset says the node is: in a split manual the part whose first node
        // offset precedes it, counted from that part's first separator.
        const Chunk &nc = nodes_[it->second].chunk;
        size_t iPart = 0;
        size_t pos = t.offset;
        if (fIndirect_) {
            iPart = 1;
            for (size_t p = 1; p < parts_.size(); p++)
                if (parts_[p].start <= t.offset) iPart = p;
            pos = t.offset - std::min(t.offset, parts_[iPart].start) + parts_[iPart].headerLen;
        } else if (parts_.size() > 1) {
            continue;   // parts found by name: the offsets cannot be placed
        }
        if ((size_t)nc.part != iPart || nc.sep != pos) cOff++;
    }
    if (cOff > 0)
        report_.warnings.push_back(path_ + ": the tag table gives " + std::to_string(cOff) +
                                   " node" + (cOff == 1 ? "" : "s") +
                                   " a wrong place; they were found by name");

    // Anchors: the node with the greatest offset at or before the anchor's.
    std::vector<std::pair<size_t, int>> nodeOffsets;
    for (const Tag &t : tags)
        if (t.fNode) nodeOffsets.push_back({t.offset, byName_[t.name]});
    std::stable_sort(nodeOffsets.begin(), nodeOffsets.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const Tag &t : tags) {
        if (t.fNode || byName_.count(t.name) || anchors_.count(t.name)) continue;
        auto it = std::upper_bound(nodeOffsets.begin(), nodeOffsets.end(), t.offset,
                                   [](size_t off, const auto &e) { return off < e.first; });
        if (it == nodeOffsets.begin()) continue;
        anchors_[t.name] = std::prev(it)->second;
    }
    return true;
}

int Reader::Resolve(const std::string &name, bool fNodesOnly) const {
    auto it = byName_.find(name);
    if (it != byName_.end()) return it->second;
    if (top_ >= 0 && Lower(name) == "top") return top_;
    if (!fNodesOnly) {
        auto ia = anchors_.find(name);
        if (ia != anchors_.end()) return ia->second;
    }
    return -1;
}

void Reader::AddLink(InfoNode &node, size_t iBlock, size_t off, size_t len,
                     const std::string &target) {
    int t = Resolve(target, false);
    if (t < 0) {
        cUnresolved_++;
        return;
    }
    if (len == 0) return;
    node.links.push_back({iBlock, off, len, t, {}});
}

// "(manual)Node" as an outside target ("info:(manual)Node"; a manual alone names its Top
// node); empty when the text names no manual.
std::string InfoOutsideTarget(const std::string &ref) {
    const size_t close = ref.find(')');
    if (ref.empty() || ref[0] != '(' || close == std::string::npos || close < 2)
        return std::string();
    const std::string manual = ref.substr(1, close - 1);
    if (manual.find_first_of("( \t\n") != std::string::npos) return std::string();
    std::string nodeName = NormalizeName(ref.data() + close + 1, ref.size() - close - 1);
    return "info:(" + manual + ")" + (nodeName.empty() ? std::string("Top") : nodeName);
}

// A link over [off, off + len) of block iBlock to a node of another manual, named by ref.
void AddOutsideLink(InfoNode &node, size_t iBlock, size_t off, size_t len, const std::string &ref) {
    std::string target = InfoOutsideTarget(ref);
    if (target.empty() || len == 0) return;
    node.links.push_back({iBlock, off, len, -1, std::move(target)});
}

// The end of a node name that follows a label: a comma, a tab, or a period followed by white
// space, a closing parenthesis or the end; in a menu also the end of the line. npos when the
// name runs past `limit`.
size_t NodeNameEnd(const std::string &s, size_t from, size_t limit, bool fMenu) {
    for (size_t i = from; i < s.size() && i < limit; i++) {
        char c = s[i];
        if (c == ',' || c == '\t') return i;
        if (fMenu && c == '\n') return i;
        if (c == '.' && (i + 1 >= s.size() || IsWhite(s[i + 1]) || s[i + 1] == ')')) return i;
    }
    return fMenu ? std::min(limit, s.size()) : std::string::npos;
}

// The node a menu entry names when its label ends at `colon`: "* Name::" names Name,
// "* Label: Node." names Node. Sets *plabelEnd; empty when the entry names another manual's
// node.
std::string MenuEntryTarget(const std::string &s, size_t p, size_t colon, size_t *plabelEnd) {
    size_t labelEnd = colon;
    while (labelEnd > p && s[labelEnd - 1] == ' ') labelEnd--;
    *plabelEnd = labelEnd;
    if (colon + 1 < s.size() && s[colon + 1] == ':')
        return NormalizeName(s.data() + p, labelEnd - p);
    size_t q = colon + 1;
    while (q < s.size() && IsWhite(s[q])) q++;
    if (q >= s.size() || s[q] == '(') return std::string();
    size_t lineOfName = s.find('\n', q);
    if (lineOfName == std::string::npos) lineOfName = s.size();
    size_t e = NodeNameEnd(s, q, lineOfName, true);
    return NormalizeName(s.data() + q, e - q);
}

// The "(line N)" that ends an index entry, on its line or the next (a long entry has its node
// and line on a line of their own); -1 when there is none.
int IndexEntryLine(const std::string &s, size_t from, size_t lineEnd) {
    size_t end = lineEnd;
    if (s.find("(line ", from) >= lineEnd && lineEnd < s.size()) {
        end = s.find('\n', lineEnd + 1);
        if (end == std::string::npos) end = s.size();
    }
    const size_t at = s.find("(line ", from);
    if (at == std::string::npos || at >= end) return -1;
    int n = 0;
    size_t i = at + 6;
    for (; i < end && s[i] >= '0' && s[i] <= '9' && n < 1000000; ++i) n = n * 10 + (s[i] - '0');
    return i < end && s[i] == ')' && n > 0 ? n : -1;
}

// The block of a node that holds its line n (the header line 1), or kWholeSection.
size_t BlockOfLine(const InfoNode &node, int n) {
    if (n <= 0) return kWholeSection;
    size_t block = kWholeSection;
    for (size_t b = 0; b < node.blockFirstLine.size() && node.blockFirstLine[b] <= n; ++b)
        block = b;
    return block;
}

// A menu entry line "* Name::" or "* Label: Node." within block iBlock. The label ends at a
// colon followed by white space or a second colon; when a label holds such a colon itself
// ("* range: flag:  PO Files."), the first end that leads to a node of the manual is taken.
bool Reader::ParseMenuEntry(InfoNode &node, size_t iBlock, size_t lineStart, size_t lineEnd) {
    const std::string &s = node.blocks[iBlock].text;
    size_t p = lineStart + 2;
    while (p < lineEnd && s[p] == ' ') p++;
    if (p >= lineEnd) return false;
    // "* (manual)Node::" names another manual's node: a link over the name to it. An index
    // entry "* ():" (the label "()", as find's index has it) is an entry all the same.
    if (s[p] == '(' && s.compare(p, 3, "():") != 0) {
        const size_t end = s.find("::", p);
        if (end != std::string::npos && end < lineEnd)
            AddOutsideLink(node, iBlock, p, end - p, s.substr(p, end - p));
        return true;
    }
    size_t chosenColon = std::string::npos;
    for (size_t c = s.find(':', p); c != std::string::npos && c < lineEnd; c = s.find(':', c + 1)) {
        if (c + 1 < s.size() && !IsWhite(s[c + 1]) && s[c + 1] != ':') continue;
        if (chosenColon == std::string::npos) chosenColon = c;
        size_t labelEnd;
        std::string target = MenuEntryTarget(s, p, c, &labelEnd);
        if (!target.empty() && labelEnd > p && Resolve(target, false) >= 0) {
            chosenColon = c;
            break;
        }
        // "Name::" ends the label, unless the label would be empty: "* ::  Node." is the
        // index entry of the label ":" (bash's builtin), whose second colon ends it.
        if (c + 1 < s.size() && s[c + 1] == ':' && c > p) break;
    }
    if (chosenColon == std::string::npos) return false;
    size_t labelEnd;
    std::string target = MenuEntryTarget(s, p, chosenColon, &labelEnd);
    if (labelEnd > p && target.empty()) {
        // "* Label: (manual)Node.": the label leads to the other manual's node.
        size_t q = chosenColon + 1;
        while (q < lineEnd && IsWhite(s[q])) q++;
        if (q < lineEnd && s[q] == '(') {
            const size_t e = NodeNameEnd(s, q, lineEnd, true);
            AddOutsideLink(node, iBlock, p, labelEnd - p, s.substr(q, e - q));
        }
        return true;
    }
    if (labelEnd == p) return true;
    std::string label = NormalizeName(s.data() + p, labelEnd - p);
    size_t before = node.links.size();
    AddLink(node, iBlock, p, labelEnd - p, target);
    if (node.links.size() > before) {
        node.menuLabels.push_back(label);
        node.menuTargets.push_back(node.links.back().target);
        node.menuLines.push_back(IndexEntryLine(s, labelEnd, lineEnd));
        int direct = Resolve(target, true);
        if (direct >= 0) node.menu.push_back(direct);
    }
    return true;
}

// A cross-reference "*note Name::" or "*note Label: Node." (any letter case of "note", the
// parts possibly broken over lines) starting at `at`. Gives the position to go on from.
size_t Reader::ParseNote(InfoNode &node, size_t iBlock, size_t at) {
    const std::string &s = node.blocks[iBlock].text;
    size_t p = at + 5;
    if (p >= s.size() || !IsWhite(s[p])) return at + 1;
    while (p < s.size() && IsWhite(s[p])) p++;
    const size_t kMaxLabel = 500;
    size_t colon = std::string::npos;
    for (size_t i = p; i < s.size() && i < p + kMaxLabel; i++) {
        if (s[i] == ':') {
            colon = i;
            break;
        }
        if (s[i] == '*' && i + 5 <= s.size() && Lower(s.substr(i, 5)) == "*note") break;
    }
    if (colon == std::string::npos) return at + 1;
    size_t labelEnd = colon;
    while (labelEnd > p && IsWhite(s[labelEnd - 1])) labelEnd--;
    if (labelEnd == p) return colon + 1;
    if (s[p] == '(') {
        // Another manual's node: "*note (manual)Node::" is a link over its name.
        if (colon + 1 < s.size() && s[colon + 1] == ':') {
            AddOutsideLink(node, iBlock, p, labelEnd - p, s.substr(p, labelEnd - p));
            return colon + 2;
        }
        return colon + 1;
    }
    std::string label = NormalizeName(s.data() + p, labelEnd - p);
    std::string target;
    size_t next;
    if (colon + 1 < s.size() && s[colon + 1] == ':') {
        target = label;
        next = colon + 2;
    } else {
        size_t q = colon + 1;
        while (q < s.size() && IsWhite(s[q])) q++;
        if (q >= s.size()) return q;
        size_t e = NodeNameEnd(s, q, q + kMaxLabel, false);
        if (e == std::string::npos) return q;
        if (s[q] == '(') {
            // "*note Label: (manual)Node.": the label leads to the other manual's node.
            AddOutsideLink(node, iBlock, p, labelEnd - p, s.substr(q, e - q));
            return e;
        }
        target = NormalizeName(s.data() + q, e - q);
        next = e;
    }
    AddLink(node, iBlock, p, labelEnd - p, target);
    return next;
}

void Reader::ParseBlock(InfoNode &node, size_t iBlock, bool &fInMenu) {
    const std::string &s = node.blocks[iBlock].text;
    // Menu entries: lines starting "* " after the node's "* Menu:" line.
    for (size_t ls = 0; ls < s.size();) {
        size_t le = s.find('\n', ls);
        if (le == std::string::npos) le = s.size();
        if (s.compare(ls, 2, "* ") == 0) {
            if (le - ls >= 7 && Lower(s.substr(ls, 7)) == "* menu:") {
                fInMenu = true;
            } else if (fInMenu) {
                ParseMenuEntry(node, iBlock, ls, le);
                node.blocks[iBlock].verbatim = true;   // a menu's lines are kept whole
            }
        }
        ls = le + 1;
    }
    // Cross-references, anywhere in the text.
    for (size_t i = s.find('*'); i != std::string::npos && i < s.size();) {
        size_t next = i + 1;
        if (i + 5 <= s.size() && (s[i + 1] == 'n' || s[i + 1] == 'N') &&
            Lower(s.substr(i + 1, 4)) == "note")
            next = ParseNote(node, iBlock, i);
        i = s.find('*', std::max(next, i + 1));
    }
}

// makeinfo sets an example (@example, @lisp, @display ...) five or more blanks in from the
// text's margin: a block whose every line is indented so is kept with its lines whole.
static bool IsIndentedExample(const std::string &block) {
    for (size_t ls = 0; ls < block.size();) {
        size_t le = block.find('\n', ls);
        if (le == std::string::npos) le = block.size();
        if (block.compare(ls, 5, "     ") != 0) return false;
        ls = le + 1;
    }
    return !block.empty();
}

void Reader::ParseNode(InfoNode &node) {
    const std::string &b = parts_[node.chunk.part].bytes;
    const char *pch = b.data() + node.chunk.begin;
    size_t cb = node.chunk.end - node.chunk.begin;
    std::string stripped = StripMarkup(pch, cb);
    std::string text = ToUtf8(stripped.data(), stripped.size(), coding_, &cForeign_);
    std::vector<std::string> lines = TextLines(text);
    // The header line is dropped; the rest becomes blocks at the blank lines.
    std::string cur;
    auto flush = [&]() {
        if (cur.empty()) return;
        Block blk;
        blk.preformatted = true;
        blk.verbatim = IsIndentedExample(cur);
        blk.text = std::move(cur);
        node.blocks.push_back(std::move(blk));
        cur.clear();
    };
    for (size_t k = 1; k < lines.size(); k++) {
        if (lines[k].empty()) {
            flush();
            continue;
        }
        if (cur.empty()) node.blockFirstLine.push_back(static_cast<int>(k + 1));
        cur += lines[k];
        cur += '\n';
    }
    flush();
    bool fInMenu = false;
    for (size_t i = 0; i < node.blocks.size(); i++) ParseBlock(node, i, fInMenu);
}

std::string Reader::Title() const {
    if (top_ >= 0) {
        // The first underlined heading of Top.
        for (const Block &blk : nodes_[top_].blocks) {
            std::vector<std::string> lines = TextLines(blk.text);
            for (size_t k = 0; k + 1 < lines.size(); k++)
                if (!lines[k].empty() && IsUnderline(lines[k + 1], lines[k]))
                    return NormalizeName(lines[k]);
        }
    }
    // "This is x.info, produced by makeinfo ..." at the head of the main file.
    const InfoPart &main = parts_[0];
    std::string head = main.bytes.substr(0, std::min(main.headerLen, (size_t)4096));
    size_t i = head.find("This is ");
    if (i != std::string::npos) {
        size_t e = head.find(", produced by", i);
        size_t nl = head.find('\n', i);
        if (e != std::string::npos && (nl == std::string::npos || e < nl)) {
            std::string name = head.substr(i + 8, e - i - 8);
            if (EndsWith(name, ".info")) name.resize(name.size() - 5);
            size_t cForeign = 0;
            name = NormalizeName(ToUtf8(name.data(), name.size(), coding_, &cForeign));
            if (!name.empty()) return name;
        }
    }
    return ManualName(path_);
}

// The deepest level a node is given: a menu chain deeper than any manual's (a loop of
// generated nodes, say) goes on at this level rather than past what a contents line shows.
constexpr int kMaxDepth = 32;

// The section of a node that is not stored.
constexpr size_t kNotRead = SIZE_MAX;

// Places a node at level lvl and parses it, unless the entries are used up (it becomes the
// first not read) or the import is stopped; false when it was not placed.
bool Reader::Place(Placement &pl, int node, int lvl) {
    if (pl.firstNotRead >= 0 || Stopped()) return false;
    if (pl.cEntriesAtLeast >= MAX_ENTRIES) {
        pl.firstNotRead = node;
        return false;
    }
    ParseNode(nodes_[(size_t)node]);
    pl.cEntriesAtLeast += 1 + nodes_[(size_t)node].blocks.size();
    pl.level[(size_t)node] = lvl;
    pl.order.push_back(node);
    return true;
}

// Places root and, depth first, what its menus reach that is not placed yet; an index's
// menu leads nowhere (its entries become keywords). A stack, not recursion: a manual's menus
// may chain thousands of nodes deep.
void Reader::Visit(Placement &pl, int root) {
    if (!Place(pl, root, 1)) return;
    struct Frame {
        int node;
        size_t next;
    };
    std::vector<Frame> stack{{root, 0}};
    while (!stack.empty()) {
        Frame &f = stack.back();
        const InfoNode &nd = nodes_[f.node];
        if (nd.index || f.next >= nd.menu.size()) {
            stack.pop_back();
            continue;
        }
        int c = nd.menu[f.next++];
        if (pl.level[c] != 0) continue;
        if (!Place(pl, c, f.node == top_ ? 1 : std::min(pl.level[f.node] + 1, kMaxDepth))) return;
        stack.push_back({c, 0});
    }
}

// The names of the nodes not stored, so that links to them are dropped as links to a
// stored node are not; the index nodes among them are parsed all the same, since they still
// give the keywords of the nodes read, as they would if the whole tree were stored. False
// when the import is stopped.
bool Reader::ParseIndexesNotRead(const Placement &pl, const std::vector<size_t> &sectionOf,
                                 std::vector<int> &indexesNotRead) {
    doc_.anchorsNotRead.clear();
    doc_.firstNotRead.clear();
    if (pl.firstNotRead < 0) return true;
    const size_t n = nodes_.size();
    doc_.firstNotRead = nodes_[(size_t)pl.firstNotRead].name;
    doc_.anchorsNotRead.push_back(nodes_[(size_t)pl.firstNotRead].name);
    for (size_t i = 0; i < n; i++) {
        if (sectionOf[i] != kNotRead) continue;
        if ((int)i != pl.firstNotRead) doc_.anchorsNotRead.push_back(nodes_[i].name);
        if (!nodes_[i].index) continue;
        if (Stopped()) return false;
        ParseNode(nodes_[i]);
        indexesNotRead.push_back((int)i);
    }
    return true;
}

// A section per node placed, in order, its blocks moved over with their links in order of
// offset, none overlapping another.
void Reader::AddSections(const Placement &pl) {
    doc_.sections.reserve(nodes_.size());
    for (int iNode : pl.order) {
        InfoNode &nd = nodes_[(size_t)iNode];
        Section sec;
        sec.level = pl.level[(size_t)iNode];
        sec.title = nd.name;
        sec.anchor = nd.name;
        sec.blocks = std::move(nd.blocks);
        std::stable_sort(nd.links.begin(), nd.links.end(), [](const auto &a, const auto &b) {
            return a.block != b.block ? a.block < b.block : a.offset < b.offset;
        });
        std::vector<size_t> blockEnd(sec.blocks.size(), 0);
        for (const PendingLink &l : nd.links) {
            if (l.offset < blockEnd[l.block]) continue;
            if (l.target < 0)
                sec.blocks[l.block].links.push_back({l.offset, l.length, {}, l.outside});
            else
                sec.blocks[l.block].links.push_back(
                    {l.offset, l.length, nodes_[(size_t)l.target].name, {}});
            blockEnd[l.block] = l.offset + l.length;
        }
        doc_.sections.push_back(std::move(sec));
    }
}

// Keywords: the entries of the index nodes, in the order given, each once per section; an
// entry of a node left out goes with it.
void Reader::AddKeywords(const std::vector<int> &indexes, const std::vector<size_t> &sectionOf) {
    for (int iNode : indexes) {
        const InfoNode &nd = nodes_[(size_t)iNode];
        std::unordered_map<std::string, std::vector<std::pair<size_t, size_t>>> seen;
        for (size_t k = 0; k < nd.menuLabels.size(); k++) {
            std::string text = nd.menuLabels[k];
            // "--help <1>": makeinfo's number for a repeated entry.
            size_t lt = text.rfind(" <");
            if (lt != std::string::npos && text.back() == '>' &&
                text.find_first_not_of("0123456789", lt + 2) == text.size() - 1 &&
                text.size() > lt + 3)
                text.resize(lt);
            size_t sec = sectionOf[(size_t)nd.menuTargets[k]];
            if (sec == kNotRead) continue;
            // The entry leads to the paragraph that holds its line; a repeat of the same text to
            // the same paragraph is dropped.
            const size_t block =
                k < nd.menuLines.size()
                    ? BlockOfLine(nodes_[(size_t)nd.menuTargets[k]], nd.menuLines[k])
                    : kWholeSection;
            std::vector<std::pair<size_t, size_t>> &places = seen[text];
            const std::pair<size_t, size_t> place{sec, block};
            if (std::find(places.begin(), places.end(), place) != places.end()) continue;
            places.push_back(place);
            doc_.keywords.push_back({text, 0, sec, block});
        }
    }
}

// The warnings for what was read in a way the manual did not ask for.
void Reader::ReportCounts() {
    if (cForeign_ > 0)
        report_.warnings.push_back(
            path_ + ": " + std::to_string(cForeign_) +
            (cForeign_ == 1 ? " byte that is not UTF-8 was" : " bytes that are not UTF-8 were") +
            " read as Latin-1");
    if (cUnresolved_ > 0)
        report_.warnings.push_back(path_ + ": " + std::to_string(cUnresolved_) +
                                   (cUnresolved_ == 1 ? " reference names" : " references name") +
                                   " no node of the manual; kept as text");
}

bool Reader::BuildDocument() {
    // The tree: depth first along the menus (index menus excepted) from Top; Top's own
    // entries stand at the first level beside it. Nodes no menu reaches follow, each with
    // what its menus reach. A node is parsed when it is placed (its menu leads on), until the
    // entries of the nodes placed reach the digest's limit: each node takes a heading and a
    // paragraph per block at least, so no node after that could be stored.
    const size_t n = nodes_.size();
    Placement pl;
    pl.level.assign(n, 0);
    pl.order.reserve(std::min(n, (size_t)MAX_ENTRIES));
    Visit(pl, top_ >= 0 ? top_ : 0);
    for (size_t i = 0; i < n && pl.firstNotRead < 0; i++)
        if (pl.level[i] == 0) Visit(pl, (int)i);
    if (stopped_) return false;

    std::vector<size_t> sectionOf(n, kNotRead);
    for (size_t k = 0; k < pl.order.size(); k++) sectionOf[(size_t)pl.order[k]] = k;
    std::vector<int> indexesNotRead;
    if (!ParseIndexesNotRead(pl, sectionOf, indexesNotRead)) return false;

    doc_.title = Title();
    doc_.sections.clear();
    doc_.keywords.clear();
    AddSections(pl);

    // The index nodes read come first, in document order, then those left out.
    std::vector<int> indexes;
    for (int iNode : pl.order)
        if (nodes_[(size_t)iNode].index) indexes.push_back(iNode);
    indexes.insert(indexes.end(), indexesNotRead.begin(), indexesNotRead.end());
    AddKeywords(indexes, sectionOf);

    ReportCounts();
    return true;
}

bool Reader::Run() {
    if (!LoadParts()) return false;

    // The coding: the local variables at the end of the main file (or of the last part).
    std::string coding;
    for (const Chunk &c : locals_) coding = DeclaredCoding(parts_[c.part].bytes, c);
    if (coding.empty() && parts_.size() > 1) {
        std::vector<Chunk> last = SplitChunks(parts_.back(), (int)parts_.size() - 1);
        for (const Chunk &c : last)
            if (StartsWith(FirstLine(parts_.back().bytes, c), "Local Variables:"))
                coding = DeclaredCoding(parts_.back().bytes, c);
    }
    if (coding.empty() || coding == "utf-8" || coding == "utf8" || coding == "utf-8-unix" ||
        coding == "us-ascii" || coding == "ascii" || coding == "undecided") {
        coding_ = Coding::Utf8;
    } else if (coding == "iso-8859-1" || coding == "latin-1" || coding == "iso-latin-1" ||
               coding == "latin1") {
        coding_ = Coding::Latin1;
    } else if (coding == "iso-8859-15" || coding == "latin-9" || coding == "latin-0" ||
               coding == "iso-latin-9" || coding == "latin9") {
        coding_ = Coding::Latin9;
    } else if (coding == "windows-1252" || coding == "cp1252") {
        coding_ = Coding::Cp1252;
    } else {
        report_.warnings.push_back(path_ + ": the coding '" + coding +
                                   "' is not known; the text is read as UTF-8");
    }

    // The nodes of every part, in file order; a repeated name keeps its first node.
    size_t cRepeated = 0;
    for (size_t p = 0; p < parts_.size(); p++) {
        for (const Chunk &c : SplitChunks(parts_[p], (int)p)) {
            if (Stopped()) return Fail(kStoppedError);
            std::string first = FirstLine(parts_[p].bytes, c);
            if (StartsWith(first, "Tag Table:") || StartsWith(first, "Indirect:") ||
                StartsWith(first, "Local Variables:") || StartsWith(first, "End Tag Table"))
                continue;
            std::string name = HeaderNodeName(first);
            if (name.empty()) continue;
            if (byName_.count(name)) {
                cRepeated++;
                continue;
            }
            InfoNode node;
            node.name = name;
            node.chunk = c;
            std::string raw = parts_[p].bytes.substr(c.begin, c.end - c.begin);
            node.index = raw.find(std::string("\0\b[index\0\b]", 12)) != std::string::npos ||
                         Lower(name) == "index" || EndsWith(Lower(name), " index");
            byName_[name] = (int)nodes_.size();
            nodes_.push_back(std::move(node));
        }
    }
    if (nodes_.empty()) return Fail(path_ + ": not an info manual: it holds no node");
    if (cRepeated > 0)
        report_.warnings.push_back(path_ + ": " + std::to_string(cRepeated) + " repeated node" +
                                   (cRepeated == 1 ? "" : "s") +
                                   " left out (the first of each name is kept)");
    // Node names are compared as they are written, Top in any letter case.
    for (size_t i = 0; i < nodes_.size() && top_ < 0; i++)
        if (Lower(nodes_[i].name) == "top") top_ = (int)i;

    if (!CheckTagTable()) return false;
    if (!BuildDocument()) return Fail(kStoppedError);
    return true;
}

}   // namespace

bool ReadInfoManual(const std::string &path, Document &doc, Report &report, const StopCheck &stop) {
    doc = Document();
    report.error.clear();
    Reader reader(path, doc, report, stop);
    bool fOk = reader.Run();
    if (!fOk) doc = Document();
    return fOk;
}

}   // namespace imp
