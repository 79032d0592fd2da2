// The digest writer: tables in file order, one Huffman code for all texts, text records.
#include "digestwriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <queue>
#include <stdexcept>

namespace tvd {

namespace {

constexpr size_t kIdSize = 21;   // identifier slot, NUL included
constexpr size_t kMaxId = kIdSize - 1;
constexpr size_t kMaxEntries = 32767;
constexpr size_t kMaxText = 65534;   // uncompressed length is 16-bit, 65535 refused
constexpr size_t kMaxCoded = 65535;
constexpr size_t kHeaderPiece = 99;
constexpr int kMaxCodeLength = 32;
constexpr char kColon = 0x01;

void Put8(std::string &out, uint8_t v) { out.push_back(static_cast<char>(v)); }
void Put16(std::string &out, uint16_t v) {
    Put8(out, v & 0xFF);
    Put8(out, v >> 8);
}
void Put32(std::string &out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void Fail(const std::string &what) { throw std::invalid_argument("digest writer: " + what); }

void PutId(std::string &out, const std::string &id, const char *what) {
    if (id.size() > kMaxId) Fail(std::string(what) + " longer than 20 characters: " + id);
    if (id.find('\0') != std::string::npos) Fail(std::string(what) + " holds a NUL");
    std::string slot = id;
    slot.resize(kIdSize, '\0');
    out += slot;
}

int16_t To16(int v, const char *what) {
    if (v < INT16_MIN || v > INT16_MAX) Fail(std::string(what) + " outside 16 bits");
    return static_cast<int16_t>(v);
}

// The stored form of a text: colons become 0x01.
std::string Stored(const std::string &text) {
    if (text.find('\0') != std::string::npos) Fail("a text holds a NUL");
    if (text.find(kColon) != std::string::npos) Fail("a text holds the byte 0x01");
    if (text.size() > kMaxText) Fail("a text of 65535 bytes or more");
    std::string stored = text;
    std::replace(stored.begin(), stored.end(), ':', kColon);
    return stored;
}

// Code lengths of a Huffman code over the byte values with a non-zero weight.
std::array<int, 256> HuffmanLengths(const std::array<uint64_t, 256> &weights) {
    struct Node {
        uint64_t weight;
        int left, right;   // -1 for leaves
    };
    std::vector<Node> nodes;
    std::vector<int> symbolOf;
    using Item = std::pair<uint64_t, int>;   // weight, node; ties go to the lower node
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    for (int s = 0; s < 256; s++) {
        if (weights[s] == 0) continue;
        queue.push({weights[s], static_cast<int>(nodes.size())});
        nodes.push_back({weights[s], -1, -1});
        symbolOf.push_back(s);
    }
    std::array<int, 256> lengths{};
    if (nodes.empty()) return lengths;
    if (nodes.size() == 1) {
        lengths[symbolOf[0]] = 1;
        return lengths;
    }
    while (queue.size() > 1) {
        Item a = queue.top();
        queue.pop();
        Item b = queue.top();
        queue.pop();
        queue.push({a.first + b.first, static_cast<int>(nodes.size())});
        nodes.push_back({a.first + b.first, a.second, b.second});
    }
    // Depths by walking down from the root.
    std::vector<std::pair<int, int>> stack{{queue.top().second, 0}};
    while (!stack.empty()) {
        auto [n, depth] = stack.back();
        stack.pop_back();
        if (nodes[n].left < 0) {
            lengths[symbolOf[n]] = depth;
        } else {
            stack.push_back({nodes[n].left, depth + 1});
            stack.push_back({nodes[n].right, depth + 1});
        }
    }
    return lengths;
}

struct BitWriter {
    std::string bytes;
    int used = 8;   // bits used in the last byte
    void Put(uint32_t code, int length) {
        for (int k = length - 1; k >= 0; k--) {
            if (used == 8) {
                bytes.push_back('\0');
                used = 0;
            }
            if ((code >> k) & 1) bytes.back() = static_cast<char>(bytes.back() | (0x80 >> used));
            used++;
        }
    }
};

}   // namespace

HuffmanCode BuildHuffmanCode(const std::array<uint64_t, 256> &counts) {
    // A code longer than 32 bits cannot be stored; flattening the counts (halving them, none
    // below 1) until the tree is shallow enough keeps the code close to the best one.
    std::array<uint64_t, 256> weights = counts;
    std::array<int, 256> lengths;
    for (;;) {
        lengths = HuffmanLengths(weights);
        if (*std::max_element(lengths.begin(), lengths.end()) <= kMaxCodeLength) break;
        for (uint64_t &w : weights)
            if (w) w = std::max<uint64_t>(1, w / 2);
    }
    // Canonical codes: by length, then by byte value.
    std::vector<int> order;
    for (int s = 0; s < 256; s++)
        if (lengths[s]) order.push_back(s);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return lengths[a] < lengths[b]; });
    HuffmanCode hc;
    uint64_t code = 0;
    int previous = 0;
    for (int s : order) {
        code <<= (lengths[s] - previous);
        previous = lengths[s];
        hc.code[s] = static_cast<uint32_t>(code);
        hc.length[s] = static_cast<uint8_t>(lengths[s]);
        code++;
    }
    return hc;
}

namespace {

// The texts of entries and keywords in their stored form, with the byte counts over all of
// them that the one Huffman code is built from.
struct StoredTexts {
    std::vector<std::string> entries, keywords;
    std::array<uint64_t, 256> counts{};
};

StoredTexts StoreTexts(const Digest &digest) {
    StoredTexts st;
    for (const Entry &e : digest.entries) st.entries.push_back(Stored(e.text));
    for (const Keyword &k : digest.keywords) st.keywords.push_back(Stored(k.text));
    for (const auto *texts : {&st.entries, &st.keywords})
        for (const std::string &t : *texts)
            for (unsigned char c : t) st.counts[c]++;
    return st;
}

// The text area: one record per distinct text, so that identical texts share their bytes.
// Fills in the record offset of each entry and keyword.
class TextArea {
public:
    explicit TextArea(const HuffmanCode &hc) : hc_(hc) {}
    int32_t Record(const std::string &text) {
        auto found = recordOf_.find(text);
        if (found != recordOf_.end()) return found->second;
        BitWriter bits;
        for (unsigned char c : text) bits.Put(hc_.code[c], hc_.length[c]);
        if (bits.bytes.size() > kMaxCoded) Fail("a text whose coded form is 65536 bytes or more");
        if (area_.size() > static_cast<size_t>(INT32_MAX) - 4 - bits.bytes.size())
            Fail("a text area past 2 GB");
        int32_t offset = static_cast<int32_t>(area_.size());
        Put16(area_, static_cast<uint16_t>(bits.bytes.size()));
        Put16(area_, static_cast<uint16_t>(text.size()));
        area_ += bits.bytes;
        recordOf_.emplace(text, offset);
        return offset;
    }
    const std::string &Bytes() const { return area_; }

private:
    const HuffmanCode &hc_;
    std::string area_;
    std::map<std::string, int32_t> recordOf_;
};

// The header lines, each ended by a line feed, then the form feed that ends the header. The
// reader takes the header in pieces of 99 bytes, so a form feed opening a piece would end it.
void PutHeader(std::string &out, const std::vector<std::string> &header) {
    for (const std::string &line : header) {
        if (line.find('\n') != std::string::npos) Fail("a header line holds a line feed");
        for (size_t piece = 0; piece < line.size(); piece += kHeaderPiece)
            if (line[piece] == '\f') Fail("a header line would end the header early");
        out += line;
        out += '\n';
    }
    out += "\f\n";
}

// The entry count, the entry table and the identifier table.
void PutEntries(std::string &out, const Digest &digest, DigestLayout &lay) {
    lay.entryCount = out.size();
    Put16(out, static_cast<uint16_t>(digest.entries.size()));
    lay.entryTable = out.size();
    for (size_t i = 0; i < digest.entries.size(); i++) {
        const Entry &e = digest.entries[i];
        Put8(out, e.type);
        Put8(out, e.level);
        Put32(out, e.flags);
        Put32(out, static_cast<uint32_t>(lay.entryText[i]));
        Put16(out, 0);
    }
    lay.idTable = out.size();
    for (const Entry &e : digest.entries) PutId(out, e.id, "an identifier");
}

// The link count and the links of all entries, each naming the entry it stands in.
void PutLinks(std::string &out, const Digest &digest, DigestLayout &lay) {
    lay.linkCount = out.size();
    uint32_t linkCount = 0;
    for (const Entry &e : digest.entries) linkCount += static_cast<uint32_t>(e.links.size());
    Put32(out, linkCount);
    lay.linkTable = out.size();
    for (size_t i = 0; i < digest.entries.size(); i++) {
        for (const Link &l : digest.entries[i].links) {
            Put16(out, static_cast<uint16_t>(static_cast<int16_t>(i)));
            Put16(out, static_cast<uint16_t>(To16(l.offset, "a link offset")));
            Put16(out, static_cast<uint16_t>(To16(l.length, "a link length")));
            PutId(out, l.target, "a link target");
        }
    }
}

// The keyword count and the keyword table.
void PutKeywords(std::string &out, const Digest &digest, DigestLayout &lay) {
    lay.keywordCount = out.size();
    Put32(out, static_cast<uint32_t>(digest.keywords.size()));
    lay.keywordTable = out.size();
    for (size_t i = 0; i < digest.keywords.size(); i++) {
        const Keyword &k = digest.keywords[i];
        Put16(out, k.level);
        Put32(out, static_cast<uint32_t>(lay.keywordText[i]));
        Put16(out, static_cast<uint16_t>(k.target));
        out.append(6, '\0');
    }
}

}   // namespace

// The checks throw in the order the parts are written, texts first, so that the message for a
// digest with several faults stays the same.
std::string WriteDigest(const Digest &digest, DigestLayout *layout) {
    DigestLayout local;
    DigestLayout &lay = layout ? *layout : local;
    lay = DigestLayout{};
    if (digest.entries.size() > kMaxEntries) Fail("more than 32767 entries");

    StoredTexts texts = StoreTexts(digest);
    HuffmanCode hc = BuildHuffmanCode(texts.counts);
    TextArea area(hc);
    for (const std::string &t : texts.entries) lay.entryText.push_back(area.Record(t));
    for (const std::string &t : texts.keywords) lay.keywordText.push_back(area.Record(t));

    std::string out;
    PutHeader(out, digest.header);
    lay.versions = out.size();
    Put16(out, digest.versionMajor);
    Put16(out, digest.versionMinor);
    PutEntries(out, digest, lay);
    PutLinks(out, digest, lay);
    PutKeywords(out, digest, lay);

    lay.codeTable = out.size();
    for (uint32_t c : hc.code) Put32(out, c);
    lay.codeLengths = out.size();
    for (uint8_t l : hc.length) Put8(out, l);
    lay.textArea = out.size();
    out += area.Bytes();
    return out;
}

bool WriteDigestFile(const Digest &digest, const std::string &path) {
    std::string bytes = WriteDigest(digest);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return static_cast<bool>(file);
}

Entry Heading(int level, const std::string &text, const std::string &id, uint32_t flags) {
    Entry e;
    e.type = 5;
    e.level = static_cast<uint8_t>(level);
    e.flags = flags;
    e.text = text;
    e.id = id;
    return e;
}

Entry Paragraph(const std::string &text, std::vector<Link> links) {
    Entry e;
    e.type = 3;
    e.text = text;
    e.links = std::move(links);
    return e;
}

Entry Title(const std::string &text) {
    Entry e;
    e.type = 1;
    e.text = text;
    return e;
}

}   // namespace tvd
