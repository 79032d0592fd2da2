// The digest writer: from an in-memory description it writes a complete digest file that the
// viewer's reader loads. Tests build their fixtures with it; the digest compiler (tvdc) is
// built on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tvd {

struct Link {
    int offset = 0;            // first character of the link text within the paragraph
    int length = 0;            // characters of link text
    std::string target;        // identifier of the target heading (at most 20 characters)
};

struct Entry {
    uint8_t type = 5;          // 1 title, 3 paragraph, 5 heading (others are carried as-is)
    uint8_t level = 0;
    uint32_t flags = 0;        // HDFLAG_... as stored in the file
    std::string text;          // code page 437 bytes; ':' is stored as 0x01 by the writer
    std::string id;            // identifier (headings), at most 20 characters
    std::vector<Link> links;   // paragraphs: links in order of offset
};

struct Keyword {
    uint16_t level = 0;
    std::string text;
    int16_t target = -1;       // entry index of the heading
};

struct Digest {
    std::vector<std::string> header;    // header lines before the form-feed line; line 0 is
                                        // the description
    uint16_t versionMajor = 1, versionMinor = 0;
    std::vector<Entry> entries;
    std::vector<Keyword> keywords;
};

// The digest as file bytes. Throws std::invalid_argument for what the format cannot hold
// (an identifier over 20 characters, a text of 65535 bytes or more, more than 32767 entries).
std::string WriteDigest(const Digest &digest);
// Writes the bytes to a file; false when the file cannot be written.
bool WriteDigestFile(const Digest &digest, const std::string &path);

// Convenience for tests: a heading, a paragraph and a title entry.
Entry Heading(int level, const std::string &text, const std::string &id, uint32_t flags = 0);
Entry Paragraph(const std::string &text, std::vector<Link> links = {});
Entry Title(const std::string &text);

}  // namespace tvd
