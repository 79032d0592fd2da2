// A digest file opened for the compiler's commands: its layout walked the way the viewer's
// reader walks it (so that counts the file cannot hold are found before anything is
// allocated), the tables loaded by the viewer's own reader, and text records checked
// strictly, with the reader's own decode tree, before the reader decodes them.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "VWRHEADR.h"
#include "digestwriter.h"

namespace tvdc {

struct DigestLayout {
    std::vector<std::string> header;   // the lines before the form-feed line
    uint16_t versionMajor = 0, versionMinor = 0;
    uint64_t fileSize = 0;
    uint16_t entries = 0;
    int32_t links = 0;
    int32_t keywords = 0;
    uint64_t textBase = 0;   // file position of the text area
    std::array<uint32_t, 256> codes{};
    std::array<uint8_t, 256> lengths{};
};

class DigestFile {
public:
    DigestFile() = default;
    DigestFile(const DigestFile &) = delete;
    DigestFile &operator=(const DigestFile &) = delete;
    ~DigestFile();

    // Opens and loads the digest. False when it cannot be read at all; error then says why.
    bool Open(const std::string &path, std::string &error);

    const DigestLayout &Layout() const { return layout_; }
    const hdinf &Info() const { return *info_; }
    // The targets of its links to other documents (outlinks.h), by row from 1.
    std::vector<std::string> OutsideTargets() const;

    // Reads the text record at text-area position loff into text, as the viewer shows it
    // (0x01 read as ':'), provided it is sound and shorter than bufferSize. Otherwise false,
    // with fault describing the damage. Records are checked against the file and decoded
    // strictly before the viewer's reader gets them, so the reader never meets a damaged one.
    bool ReadRecord(int32_t loff, size_t bufferSize, std::string &text, std::string &fault);

    // Problems of the code table (a code longer than 32 bits, codes that are not prefix-free,
    // more internal nodes than the decode tree holds); empty when it is sound.
    const std::string &CodeTableFault() const { return codeFault_; }

    // Messages that the viewer's reader reported while this file was open.
    const std::vector<std::string> &ReaderMessages() const;

private:
    FILE *file_ = nullptr;
    hdinf *info_ = nullptr;
    DigestLayout layout_;
    std::string codeFault_;
};

// What a strict reading finds wrong with a code table (BuildDecompTree's iCodeFault); empty
// when it is sound.
std::string CodeTableFaultOf(const hdcode &code);

// Walks the file as the reader does: header pieces of at most 99 bytes up to the form-feed
// piece, the version, and each count with its table. Gives an empty string when every table
// lies within the file, else the first fault found.
std::string ReadLayout(FILE *file, DigestLayout &layout);

// The whole digest as the compiler's model: texts as the viewer reads them, links attached
// to the entries that hold them. Everything the model cannot hold is described in lost
// (links in entries that are not paragraphs or out of order, identifiers without their
// terminator, damaged records), one line each.
tvd::Digest ModelOf(DigestFile &file, std::vector<std::string> &lost);

}   // namespace tvdc
