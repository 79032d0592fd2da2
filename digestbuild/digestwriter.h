// The digest writer: from an in-memory description it writes a complete digest file that the
// viewer's reader loads. Tests build their fixtures with it; the digest compiler (tvdc) is
// built on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tvd {

struct Link {
    int offset = 0;       // first character of the link text within the paragraph
    int length = 0;       // characters of link text
    std::string target;   // identifier of the target heading (at most 20 characters)
};

struct Entry {
    uint8_t type = 5;   // 1 title, 3 paragraph, 5 heading (others are carried as-is)
    uint8_t level = 0;
    uint32_t flags = 0;        // HDFLAG_... as stored in the file
    std::string text;          // code page 437 bytes; ':' is stored as 0x01 by the writer
    std::string id;            // identifier (headings), at most 20 characters
    std::vector<Link> links;   // paragraphs: links in order of offset
};

struct Keyword {
    uint16_t level = 0;
    std::string text;
    int16_t target = -1;   // entry index of the heading
};

struct Digest {
    std::vector<std::string> header;   // header lines before the form-feed line; line 0 is
                                       // the description
    uint16_t versionMajor = 1, versionMinor = 0;
    std::vector<Entry> entries;
    std::vector<Keyword> keywords;
};

// A Huffman code over byte values: code i is the low length[i] bits of code[i], sent from
// the highest of them; length 0 means the byte value does not occur. Built from byte counts
// as a full prefix code of at most 32 bits per code (a lone byte value gets a 1-bit code), in
// canonical order, so that it fits the reader's decode tree.
struct HuffmanCode {
    std::array<uint32_t, 256> code{};
    std::array<uint8_t, 256> length{};
};
HuffmanCode BuildHuffmanCode(const std::array<uint64_t, 256> &counts);

// Where the parts of a written digest lie: byte offsets into the file, and the text-area
// position of each text record. Tests use it to damage a digest on purpose.
struct DigestLayout {
    size_t versions = 0;     // CompilerVersionMajor, then CompilerVersionMinor
    size_t entryCount = 0;   // uscEntries
    size_t entryTable = 0;
    size_t idTable = 0;
    size_t linkCount = 0;   // lcLinks
    size_t linkTable = 0;
    size_t keywordCount = 0;   // lcIndexEntries
    size_t keywordTable = 0;
    size_t codeTable = 0;     // aulCode
    size_t codeLengths = 0;   // code_length
    size_t textArea = 0;
    std::vector<int32_t> entryText;     // loffText of each entry
    std::vector<int32_t> keywordText;   // loffText of each keyword
};

// The digest as file bytes. Every text (entries and keywords) is coded with one Huffman code
// built from the byte counts of all texts, colons counted as the 0x01 they are stored as;
// codes are at most 32 bits long. Identical texts share one record.
// Throws std::invalid_argument for what the format cannot hold or give back unchanged:
// more than 32767 entries; an identifier or link target over 20 characters or holding a NUL;
// a text holding a NUL or the byte 0x01 (0x01 is how a colon is stored); a text of 65535
// bytes or more, or one whose coded form is 65536 bytes or more; a link offset or length
// outside 16 bits; a header line holding a line feed, or one that would end the header early
// (a form feed at the start of one of its 99-byte pieces); a text area past 2 GB.
std::string WriteDigest(const Digest &digest, DigestLayout *layout = nullptr);
// Writes the bytes to a file; false when the file cannot be written.
bool WriteDigestFile(const Digest &digest, const std::string &path);

// Convenience for tests: a heading, a paragraph and a title entry.
Entry Heading(int level, const std::string &text, const std::string &id, uint32_t flags = 0);
Entry Paragraph(const std::string &text, std::vector<Link> links = {});
Entry Title(const std::string &text);

}   // namespace tvd
