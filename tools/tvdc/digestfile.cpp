// A digest file opened for the compiler's commands.
#include "digestfile.h"

#include "outlinks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

#include "digestrules.h"

namespace tvdc {
namespace {

// Opens a digest file, works out where its tables lie, loads it with the viewer's reader and turns
// the result into an editable model. Open must succeed first: ReadLayout measures the tables
// against the file size, then LoadDigest reads the same stream from the start. ReadRecord joins
// both results, the text base from the layout and the code tree from the reader, and ModelOf calls
// it for every entry and keyword. The reader's messages gather in this one list, which all
// DigestFile objects share.
std::vector<std::string> gReaderMessages;

void CollectReaderMessage(void *, const char *message) { gReaderMessages.push_back(message); }

bool ReadBytes(FILE *f, void *dest, size_t n) { return std::fread(dest, 1, n, f) == n; }

uint16_t U16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t *p) {
    // The top byte is widened before the shift, since a value of 0x80 or more shifted by 24 would
    // not fit a signed int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}   // namespace

// An empty result means the code table is sound; Open and ReadRecord test for just that. The
// default case takes the remaining fault, two bytes with the same code.
std::string CodeTableFaultOf(const hdcode &code) {
    const std::string byte = std::to_string(code.iCodeFaultByte);
    switch (code.iCodeFault) {
    case CODEFAULT_NONE: return "";
    case CODEFAULT_TOOLONG:
        return "the code of byte " + byte + " is " +
               std::to_string(code.code_length[code.iCodeFaultByte]) +
               " bits long; codes have at most 32";
    case CODEFAULT_OVERFLOW:
        return "the code table needs more than the 255 internal nodes of the decode tree";
    case CODEFAULT_PREFIX:
        return "the code table is not prefix-free (the code of byte " + byte +
               " starts with another code)";
    default:
        return "the code table is not prefix-free (byte " + byte + " shares its code with another)";
    }
}

// Returns an empty string on success, otherwise the fault as a sentence part. On success the
// stream stands at the start of the text area. Each count is checked before the table behind it is
// skipped, so a damaged count is reported here and not met later by the reader.
std::string ReadLayout(FILE *f, DigestLayout &layout) {
    layout = DigestLayout();
    struct stat st;
    if (fstat(fileno(f), &st) != 0) return "the file cannot be read";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    if (std::fseek(f, 0, SEEK_END) != 0) return "the file cannot be read";
    const long size = std::ftell(f);
    if (size < 0) return "the file cannot be read";
    layout.fileSize = static_cast<uint64_t>(size);
    std::rewind(f);

    // Header pieces: up to a line feed, at most 99 bytes, as fgets with a 100-byte buffer.
    std::string line;
    bool ended = false;
    uint64_t headerBytes = 0;
    while (!ended) {
        if (headerBytes >= CB_DIGEST_HEADER_MAX)
            return "the header has no form-feed line within its first 64 KB";
        std::string piece;
        int c = 0;
        // The size is tested before fgetc, so a full piece takes no further byte from the stream.
        // A line of 150 characters and its line feed comes as pieces of 99 and 52 bytes, which are
        // joined again below.
        while (piece.size() < 99 && (c = std::fgetc(f)) != EOF) {
            piece += static_cast<char>(c);
            if (c == '\n') break;
        }
        if (piece.empty()) return "the header has no form-feed line (the file ends first)";
        headerBytes += piece.size();
        // The form feed counts at the start of any piece, even one that continues a long line,
        // because a reader using fgets would see it there too.
        if (piece[0] == '\f') {
            ended = true;
        } else {
            line += piece;
            if (line.back() == '\n') {
                line.pop_back();
                layout.header.push_back(line);
                line.clear();
            }
        }
    }
    // Something is left over only when a full piece of 99 bytes without a line feed came directly
    // before the form feed.
    if (!line.empty()) layout.header.push_back(line);

    uint8_t buf[4];
    if (!ReadBytes(f, buf, 4)) return "the file ends in the version";
    layout.versionMajor = U16(buf);
    layout.versionMinor = U16(buf + 2);
    const bool accepted = (layout.versionMajor == 1 && layout.versionMinor == 0) ||
                          (layout.versionMajor == 0 && layout.versionMinor == 3);
    if (!accepted)
        return "version " + std::to_string(layout.versionMajor) + "." +
               std::to_string(layout.versionMinor) + " is not one the viewer reads (1.0 or 0.3)";
    if (!ReadBytes(f, buf, 2)) return "the file ends before the entry count";
    layout.entries = U16(buf);

    // Seeking past the end of a file succeeds, so the size is compared first. The products are
    // formed in 64 bits, where a large count times a record size cannot wrap.
    auto skip = [&](uint64_t bytes, const char *what) -> std::string {
        const long pos = std::ftell(f);
        if (pos < 0 || static_cast<uint64_t>(pos) + bytes > layout.fileSize)
            return std::string("the ") + what + " runs past the end of the file";
        std::fseek(f, static_cast<long>(pos + bytes), SEEK_SET);
        return "";
    };
    std::string fault = skip(uint64_t{layout.entries} * (sizeof(hdinfi) + HEADID_SIZE),
                             "entry and identifier tables");
    if (!fault.empty()) return fault;
    if (!ReadBytes(f, buf, 4)) return "the file ends before the link count";
    layout.links = static_cast<int32_t>(U32(buf));
    // A negative count must be refused before the cast to uint64_t below, which would turn it into
    // a huge one.
    if (layout.links < 0) return "the link count is negative";
    fault = skip(uint64_t(layout.links) * sizeof(lnkinfi), "link table");
    if (!fault.empty()) return fault;
    if (!ReadBytes(f, buf, 4)) return "the file ends before the keyword count";
    layout.keywords = static_cast<int32_t>(U32(buf));
    if (layout.keywords < 0) return "the keyword count is negative";
    fault = skip(uint64_t(layout.keywords) * sizeof(iin), "keyword index");
    if (!fault.empty()) return fault;
    // 256 codes of four bytes come first, then 256 lengths of one byte: byte 65 has its code at
    // 260 and its length at 1089.
    uint8_t table[256 * 5];
    if (!ReadBytes(f, table, sizeof table)) return "the file ends in the code table";
    for (int i = 0; i < 256; ++i) {
        layout.codes[i] = U32(table + 4 * i);
        layout.lengths[i] = table[1024 + i];
    }
    // Text offsets in entries and keywords count from this position.
    layout.textBase = static_cast<uint64_t>(std::ftell(f));
    return "";
}

// Either pointer may be null here, since Open can fail before the file is opened or before the
// digest is loaded.
DigestFile::~DigestFile() {
    if (info_) FreeDigest(info_);
    if (file_) std::fclose(file_);
}

const std::vector<std::string> &DigestFile::ReaderMessages() const { return gReaderMessages; }

// On failure error holds the reason and a file already opened stays open until the destructor. A
// fault in the code table alone does not fail the call: if the reader still loads the digest,
// codeFault_ is kept and ReadRecord refuses each record with it.
bool DigestFile::Open(const std::string &path, std::string &error) {
    file_ = OpenDigestFileForReading(path.c_str());
    if (!file_) {
        error = "cannot open: " + std::string(std::strerror(errno));
        return false;
    }
    error = ReadLayout(file_, layout_);
    if (!error.empty()) return false;
    // The reader's own tree over the code table, for the fault a strict reading finds; the
    // reader builds the same tree again when it loads the digest.
    hdcode code{};
    std::copy(layout_.codes.begin(), layout_.codes.end(), code.aulCode);
    std::copy(layout_.lengths.begin(), layout_.lengths.end(), code.code_length);
    BuildDecompTree(&code);
    codeFault_ = CodeTableFaultOf(code);
    SetDigestErrorHandler(CollectReaderMessage);
    // The shared list may already hold messages of an earlier digest, so only one added by this
    // load is taken as the reason.
    const size_t before = gReaderMessages.size();
    std::rewind(file_);
    info_ = LoadDigest(file_);
    if (!info_) {
        if (!codeFault_.empty())
            error = codeFault_;
        else if (layout_.entries > kMaxEntries)
            error = std::to_string(layout_.entries) + " entries; entry numbers go to 32767";
        else
            error = gReaderMessages.size() > before ? gReaderMessages.back()
                                                    : "the viewer's reader refuses the digest";
        error = "the viewer refuses it: " + error;
        return false;
    }
    return true;
}

// A record is two 16-bit lengths, coded bytes and characters, followed by the coded bytes. The
// text is left empty on every failure. bufferSize includes the terminating NUL and must fit 16
// bits, as ReadText takes it in that width.
bool DigestFile::ReadRecord(int32_t loff, size_t bufferSize, std::string &text,
                            std::string &fault) {
    text.clear();
    if (!codeFault_.empty()) {
        fault = "it cannot be decoded: " + codeFault_;
        return false;
    }
    const uint64_t pos = layout_.textBase + static_cast<uint64_t>(static_cast<int64_t>(loff));
    if (loff < 0 || pos + 4 > layout_.fileSize) {
        fault = "it lies outside the text area (position " + std::to_string(loff) + ")";
        return false;
    }
    uint8_t lens[4];
    std::fseek(file_, static_cast<long>(pos), SEEK_SET);
    if (!ReadBytes(file_, lens, 4)) {
        fault = "its lengths cannot be read";
        return false;
    }
    const uint16_t cbCoded = U16(lens), cbText = U16(lens + 2);
    if (pos + 4 + cbCoded > layout_.fileSize) {
        fault = "its " + std::to_string(cbCoded) + " coded bytes run past the end of the file";
        return false;
    }
    // Equal is already too much, because the NUL needs a place: a buffer of 65535 holds at most
    // 65534 characters.
    if (cbText >= bufferSize) {
        fault = "its " + std::to_string(cbText) + " characters do not fit the viewer's " +
                std::to_string(bufferSize) + "-byte buffer";
        return false;
    }
    std::vector<uint8_t> coded(cbCoded);
    if (cbCoded && !ReadBytes(file_, coded.data(), cbCoded)) {
        fault = "its coded bytes cannot be read";
        return false;
    }
    // Decoded with the reader's tree, stopping where the reader would read what the code
    // table does not hold.
    std::vector<char> decoded(cbText + 1u);
    uint16_t produced = 0;
    // This pass only gives the verdict and its output is dropped; the text handed back is the one
    // ReadText produces below.
    switch (DecompressTextStrict(&info_->code, coded.data(), cbCoded, cbText, decoded.data(),
                                 &produced)) {
    case DECODE_COMPLETE: break;
    case DECODE_NOCODE:
        fault = "its bits follow a code that the code table does not hold";
        return false;
    case DECODE_NUL: fault = "it decodes to a NUL byte, which cuts the text short"; return false;
    default:
        fault =
            "its coded bytes end before all " + std::to_string(cbText) + " characters are decoded";
        return false;
    }

    std::unique_ptr<char[]> buf(new char[bufferSize]);
    if (ReadText(file_, buf.get(), static_cast<uint16_t>(bufferSize), info_, 0, loff,
                 RTOPT_OFFSET) != 0) {
        fault = "the viewer's reader finds it damaged";
        return false;
    }
    text.assign(buf.get());
    return true;
}

// Needs a file that Open accepted. Whatever cannot be carried over unchanged is described in lost,
// and the rest of the digest is still converted.
tvd::Digest ModelOf(DigestFile &file, std::vector<std::string> &lost) {
    const hdinf &info = file.Info();
    const DigestLayout &layout = file.Layout();
    tvd::Digest d;
    d.header = layout.header;
    d.versionMajor = layout.versionMajor;
    d.versionMinor = layout.versionMinor;
    auto slotText = [](const char *slot) {
        const void *nul = std::memchr(slot, 0, HEADID_SIZE);
        // Without a terminator the last byte of the slot is dropped, which keeps the identifier
        // within the 20 characters the writer accepts.
        return nul ? std::string(slot) : std::string(slot, HEADID_SIZE - 1);
    };
    for (uint16_t i = 0; i < info.uscEntries; ++i) {
        const hdinfi &hi = info.phdinfi[i];
        tvd::Entry e;
        e.type = hi.bType;
        e.level = hi.bLevel;
        e.flags = hi.ulFlags;
        std::string fault;
        if (!file.ReadRecord(hi.loffText, 65535, e.text, fault))
            lost.push_back("entry " + std::to_string(i) + ": its text is lost: " + fault);
        e.id = slotText(info.paszHeadId[i]);
        if (!std::memchr(info.paszHeadId[i], 0, HEADID_SIZE))
            lost.push_back("entry " + std::to_string(i) +
                           ": its identifier has no terminator; the first 20 characters "
                           "are kept");
        // An entry is added even when its text is lost, because links and keywords refer to
        // entries by index.
        d.entries.push_back(std::move(e));
    }
    int lastParagraph = -1, lastOffset = -1;
    for (int32_t k = 0; k < info.lcLinks; ++k) {
        const lnkinfi &l = info.plnkinfi[k];
        const std::string where = "link " + std::to_string(k);
        // The range is tested first, as it guards the index into d.entries.
        if (l.iParagraph < 0 || l.iParagraph >= info.uscEntries ||
            d.entries[l.iParagraph].type != HDTYPE_PARAGRAPH) {
            lost.push_back(where + ": it lies in entry " + std::to_string(l.iParagraph) +
                           ", which is no paragraph; it is left out");
            continue;
        }
        if (l.iParagraph < lastParagraph ||
            (l.iParagraph == lastParagraph && l.offLink < lastOffset))
            lost.push_back(where + ": it is out of order; it is put in order");
        // Each link is compared with the one directly before it, not with the highest so far: of
        // the offsets 10, 4, 7 in one paragraph only 4 is reported.
        lastParagraph = l.iParagraph;
        lastOffset = l.offLink;
        if (!std::memchr(l.szTargetId, 0, HEADID_SIZE))
            lost.push_back(where +
                           ": its target has no terminator; the first 20 characters "
                           "are kept");
        tvd::Link link;
        link.offset = l.offLink;
        link.length = l.cbLink;
        link.target = slotText(l.szTargetId);
        d.entries[l.iParagraph].links.push_back(link);
    }
    // The writer expects links in order of offset. The stable sort keeps links with equal offsets
    // in file order.
    for (tvd::Entry &e : d.entries)
        std::stable_sort(
            e.links.begin(), e.links.end(),
            [](const tvd::Link &a, const tvd::Link &b) { return a.offset < b.offset; });
    for (int32_t k = 0; k < info.lcIndexEntries; ++k) {
        const iin &in = info.piin[k];
        tvd::Keyword kw;
        kw.level = in.usLevel;
        // The target is copied unchecked, so an index outside the entries stays in the model.
        kw.target = in.iTargetHeading;
        std::string fault;
        if (!file.ReadRecord(in.loffText, 65535, kw.text, fault))
            lost.push_back("keyword " + std::to_string(k) + ": its text is lost: " + fault);
        d.keywords.push_back(std::move(kw));
    }
    if (d.header.empty())
        lost.push_back("the header has no description line; the source gives it one");
    return d;
}

// Gives an empty list while no file is open.
std::vector<std::string> DigestFile::OutsideTargets() const {
    return file_ ? ReadOutsideTargets(fileno(file_)) : std::vector<std::string>();
}

}   // namespace tvdc
