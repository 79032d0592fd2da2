// The import core: what a file holds, and the digest of a document that an importer read.
//
// Texts go from UTF-8 into code page 437 through the one mapping of the common library
// (a letter and its combining mark composed, Cp437StandIn where the page lacks a character),
// link offsets following the conversion byte by byte. Anchors become
// heading identifiers of at most 20 characters, paragraphs too long for the viewer's buffer
// are split, the heading tree is stored expanded (the contents list every heading), and the
// keywords are sorted. Only the format's entry limit drops content, with a warning.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <string_view>
#include <unordered_set>

#include "VWRBTOC.h"
#include "VWRHEADR.h"
#include "cp437.h"
#include "digestrules.h"
#include "displaylines.h"
#include "gzfile.h"
#include "importdoc.h"
#include "msgescape.h"
#include "outlinks.h"
#include "regfile.h"

namespace imp {

const char kStoppedError[] = "the import was stopped";

namespace {

constexpr size_t kMaxParagraph = MAX_PARAGRAPH_CHARS;
// The display lines of one heading's text that the viewer shows; a longer text goes on under
// headings of its own.
constexpr size_t kMaxTextLines = MAX_BODY_LINES;
// The most line feeds one paragraph holds, so that a paragraph alone never takes more than
// a part of the text screen's lines.
constexpr size_t kMaxFeeds = 2000;
constexpr size_t kMaxHeading = MAX_HEADING_CHARS;
constexpr size_t kMaxKeyword = KEYWORD_TEXT_SIZE - 1;
constexpr size_t kMaxId = HEADID_SIZE - 1;
constexpr size_t kMaxKeywords = INT16_MAX;   // the lines of the Keywords dialog
constexpr size_t kMaxEntries = MAX_ENTRIES;
// The section of a link that leads out of the document (Para::targets).
constexpr size_t kOutsideTarget = static_cast<size_t>(-1);
constexpr int kTabWidth = 8;
constexpr int kMaxLevel = UINT8_MAX;

std::string Hex(unsigned long value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*lX", digits, value);
    return buf;
}

// A character named in a message: itself and its code point; a control character (C0, DEL,
// C1), which a terminal would act on, by its code point alone.
std::string NameOf(char32_t ch) {
    std::string shown;
    if (!IsControlChar(ch)) {
        shown = "'";
        Utf8Append(shown, ch);
        shown += "' ";
    }
    return shown + "(U+" + Hex(ch, 4) + ")";
}

// A text of the document named in a message: cut when long, its control characters escaped.
std::string Quoted(const std::string &utf8) {
    size_t cut = 0, chars = 0;
    while (cut < utf8.size() && chars < 40) {
        ++cut;
        while (cut < utf8.size() && (static_cast<uint8_t>(utf8[cut]) & 0xC0) == 0x80) ++cut;
        ++chars;
    }
    return "\"" + EscapeForMessage(utf8.substr(0, cut)) + (cut < utf8.size() ? "...\"" : "\"");
}

// The byte that stores ch when the code page shows it as it is, or -1. The no-break space is
// stored as a blank, as the formatter breaks lines at blanks; 0x01 (read as ':') and 0x0A (a
// line feed) cannot stand for the glyphs they have.
int StoredByte(char32_t ch) {
    if (ch == 0xA0) return ' ';
    if (ch < 0x20 || ch == 0x7F) return -1;
    const int b = Cp437GlyphByte(ch);
    return b == 0x01 || b == 0x0A ? -1 : b;
}

enum class Mode { Wrapped, Preformatted, OneLine };

// UTF-8 into code page 437 for one document, counting what it transliterates.
class Converter {
public:
    Converter(const Options &options, Report &report) : options_(options), report_(report) {}

    // Converts in into out. map (when given) receives, for every byte position of in and
    // the end, the position in out where it lands. A line feed ends a line (a blank in
    // OneLine mode); a tab goes to the next multiple of 8 columns in a preformatted text and
    // is a blank elsewhere; a carriage return is dropped. False under --strict at the first
    // character outside the code page (report.error set); where names the text.
    bool Convert(const std::string &in, Mode mode, const std::string &where, std::string &out,
                 std::vector<size_t> *map) {
        out.clear();
        out.reserve(in.size());
        if (map) map->assign(in.size() + 1, 0);
        size_t col = 0;
        size_t i = 0;
        while (i < in.size()) {
            const auto c = static_cast<uint8_t>(in[i]);
            size_t cb = 1;
            if (map) (*map)[i] = out.size();
            if (c == '\n') {
                out += mode == Mode::OneLine ? ' ' : '\n';
                col = 0;
            } else if (c == '\t') {
                const size_t n = mode == Mode::Preformatted ? kTabWidth - col % kTabWidth : 1;
                out.append(n, ' ');
                col += n;
            } else if (c == '\r') {
            } else if (uint8_t composed = 0;
                       i + 1 < in.size() && (static_cast<uint8_t>(in[i + 1]) & 0xFE) == 0xCC &&
                       (cb = Cp437ComposedPairAt(in.data() + i, in.size() - i, &composed))) {
                out += static_cast<char>(composed);
                ++col;
            } else if (c >= 0x20 && c < 0x7F) {
                cb = 1;
                out += static_cast<char>(c);
                ++col;
            } else {
                const size_t before = out.size();
                if (!ConvertCharacter(in, i, where, out, &cb)) return false;
                col += out.size() - before;
            }
            if (map)
                for (size_t k = i + 1; k < i + cb && k < in.size(); ++k) (*map)[k] = out.size();
            i += cb;
        }
        if (map) (*map)[in.size()] = out.size();
        return true;
    }

    // The warnings on what was transliterated, the characters written as '?' named most
    // frequent first; the counts go into the report.
    void Summarise() {
        report_.transliterated = transliterated_ + malformed_;
        report_.questionMarks = 0;
        for (const auto &[ch, n] : unknown_) report_.questionMarks += n;
        if (transliterated_)
            report_.warnings.push_back(
                "transliterated " + std::to_string(transliterated_) + " character" +
                (transliterated_ == 1 ? "" : "s") +
                " outside code page 437 (the first: " + firstTransliterated_ + ")");
        if (!unknown_.empty()) report_.warnings.push_back(UnknownWarning());
        if (malformed_)
            report_.warnings.push_back(std::to_string(malformed_) + " invalid UTF-8 sequence" +
                                       (malformed_ == 1 ? "" : "s") +
                                       " written as '?' (the first in " + firstMalformed_ + ")");
    }

private:
    bool Fail(const std::string &what, const std::string &where) {
        report_.error = what + " in " + where;
        return false;
    }

    // A character outside ASCII (or a control character) at in[i] into out, and the bytes
    // it takes in *pcb: its byte where the code page shows it, else its stand-in, else '?'.
    bool ConvertCharacter(const std::string &in, size_t i, const std::string &where,
                          std::string &out, size_t *pcb) {
        bool malformed = false;
        const char32_t ch = Utf8Decode(in.data() + i, in.size() - i, pcb, &malformed);
        if (*pcb == 0) *pcb = 1;
        std::string standIn;
        if (malformed) {
            if (options_.strict)
                return Fail("invalid UTF-8 (byte 0x" + Hex(static_cast<uint8_t>(in[i]), 2) + ")",
                            where);
            if (malformed_++ == 0) firstMalformed_ = where;
            out += '?';
        } else if (const int b = StoredByte(ch); b >= 0) {
            // A glyph the code page keeps among its control bytes is written as its stand-in
            // where it has one, so that no control byte reaches a printer.
            if (b >= 0x20 || !Cp437StandIn(ch, &out)) out += static_cast<char>(b);
        } else {
            if (options_.strict)
                return Fail("character " + NameOf(ch) + " is not in code page 437", where);
            if (transliterated_++ == 0) firstTransliterated_ = NameOf(ch) + " in " + where;
            if (ch >= 0x20 && ch != 0x7F && Cp437StandIn(ch, &standIn) &&
                standIn.find_first_of(std::string("\x01\x0A\0", 3)) == std::string::npos) {
                out += standIn;
            } else {
                out += '?';
                ++unknown_[ch];
            }
        }
        return true;
    }

    // The characters written as '?', most frequent first (the first eight named).
    std::string UnknownWarning() const {
        std::vector<std::pair<char32_t, size_t>> byCount(unknown_.begin(), unknown_.end());
        std::stable_sort(byCount.begin(), byCount.end(), [](const auto &a, const auto &b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        size_t total = 0;
        for (const auto &[ch, n] : byCount) total += n;
        std::string what = std::to_string(total) + " character" + (total == 1 ? "" : "s") +
                           " written as '?', for which code page 437 has no stand-in: ";
        const size_t kNamed = 8;
        for (size_t k = 0; k < byCount.size() && k < kNamed; ++k)
            what += (k ? ", " : "") + NameOf(byCount[k].first) + " " +
                    (byCount[k].second == 1 ? std::string("once")
                                            : std::to_string(byCount[k].second) + " times");
        if (byCount.size() > kNamed)
            what += " and " + std::to_string(byCount.size() - kNamed) + " other" +
                    (byCount.size() - kNamed == 1 ? "" : "s");
        return what;
    }

    const Options &options_;
    Report &report_;
    size_t transliterated_ = 0, malformed_ = 0;
    std::string firstTransliterated_, firstMalformed_;
    std::map<char32_t, size_t> unknown_;   // the characters written as '?', with their counts
};

// Heading identifiers: an anchor's letters, digits and - _ . (blanks as hyphens), at most 20
// characters; an anchor that gives none, or one already taken, gets a number.
class IdMaker {
public:
    std::string Make(const std::string &anchor) {
        std::string base;
        for (char ch : anchor) {
            const auto c = static_cast<uint8_t>(ch);
            if (c < 0x80 && (std::isalnum(c) || c == '-' || c == '_' || c == '.'))
                base += ch;
            else if (c == ' ')
                base += '-';
            if (base.size() == kMaxId) break;
        }
        if (!base.empty() && used_.insert(base).second) return base;
        if (base.empty()) base = "h";
        size_t &n = next_[base];
        for (;;) {
            const std::string suffix = "-" + std::to_string(++n);
            std::string id = base.substr(0, kMaxId - suffix.size()) + suffix;
            if (used_.insert(id).second) return id;
        }
    }

private:
    std::unordered_set<std::string> used_;
    std::unordered_map<std::string, size_t> next_;
};

// A paragraph's text in code page 437 with its links, and the section each link leads to.
struct Para {
    std::string text;
    bool verbatim = false;   // its lines are kept whole: the entry is marked preformatted
    std::vector<tvd::Link> links;
    std::vector<size_t> targets;
};

// Where a paragraph too long for one record (or holding too many line feeds) is split: at
// the last line feed (for a
// preformatted text) or blank in its second half that leaves the first piece short enough
// (the separator is then dropped: *pfDrop), else at the limit; never inside a link, unless a
// link alone is longer than the limit. The first piece is [0, result).
// The position of the kMaxFeeds-th line feed of a text, or npos.
size_t LastFeedAllowed(std::string_view text) {
    size_t feeds = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && ++feeds == kMaxFeeds) return i;
    return std::string::npos;
}

// text is the rest of a paragraph, which begins at base of it; links[iLink] on are the
// links of the rest (offsets in the paragraph, in order, none overlapping). Only the rest's
// first kMaxParagraph + 1 bytes and the links that begin there count, so that each piece
// costs no more than its own length.
size_t SplitPoint(std::string_view text, const std::vector<tvd::Link> &links, size_t iLink,
                  size_t base, bool preformatted, bool *pfDrop) {
    const std::string_view window = text.substr(0, kMaxParagraph + 1);
    size_t limit = std::min(kMaxParagraph, LastFeedAllowed(window));
    const size_t floor = limit / 2;
    for (;;) {
        size_t cut = limit;
        bool sep = false;
        for (const char *s = preformatted ? "\n " : " \n"; *s && !sep; ++s) {
            const size_t at = window.rfind(*s, limit);
            if (at != std::string::npos && at >= floor && at > 0) cut = at, sep = true;
        }
        const tvd::Link *inside = nullptr;
        for (size_t k = iLink; k < links.size(); ++k) {
            const tvd::Link &l = links[k];
            const size_t begin = static_cast<size_t>(l.offset) - base, end = begin + l.length;
            if (begin > cut) break;
            if ((begin < cut && cut < end) || (sep && begin == cut && end > cut)) inside = &l;
        }
        if (!inside) {
            *pfDrop = sep;
            return cut;
        }
        const size_t begin = static_cast<size_t>(inside->offset) - base;
        *pfDrop = false;
        if (begin == 0) return limit;       // one link longer than a record: cut inside it
        if (begin >= limit) return begin;   // the link starts with the separator
        limit = begin;
    }
}

// Splits a paragraph into pieces that fit one record; a blank or line feed at a split is
// dropped, as the break between the paragraphs shows it. The rest is kept as a position in
// the paragraph and an index into its links (a link cut through keeps its part in the rest),
// not copied for each piece: a paragraph of any length is split in one pass.
std::vector<Para> SplitParagraph(Para p, bool preformatted) {
    std::vector<Para> pieces;
    size_t base = 0, iLink = 0;
    for (;;) {
        const std::string_view rest = std::string_view(p.text).substr(base);
        if (rest.size() <= kMaxParagraph && LastFeedAllowed(rest) == std::string::npos) break;
        bool drop = false;
        const size_t cut = SplitPoint(rest, p.links, iLink, base, preformatted, &drop);
        const size_t skip = drop ? 1 : 0;
        Para head;
        head.text = std::string(rest.substr(0, cut));
        // The links that begin in the piece (or are empty at its end) go with it; one that
        // goes on past the cut goes on in the rest, from there.
        for (; iLink < p.links.size(); ++iLink) {
            tvd::Link &l = p.links[iLink];
            const size_t begin = static_cast<size_t>(l.offset) - base, end = begin + l.length;
            if (!(begin < cut || (begin == cut && end == begin))) break;
            tvd::Link h = l;
            h.offset = static_cast<int>(begin);
            h.length = static_cast<int>(std::min(end, cut) - begin);
            head.links.push_back(h);
            head.targets.push_back(p.targets[iLink]);
            if (end > cut + skip) {
                const size_t from = std::max(begin, cut + skip);
                l.offset = static_cast<int>(base + from);
                l.length = static_cast<int>(end - from);
                break;
            }
        }
        pieces.push_back(std::move(head));
        base += cut + skip;
    }
    Para last;
    last.text = p.text.substr(base);
    for (size_t k = iLink; k < p.links.size(); ++k) {
        tvd::Link l = p.links[k];
        l.offset = static_cast<int>(static_cast<size_t>(l.offset) - base);
        last.links.push_back(l);
        last.targets.push_back(p.targets[k]);
    }
    // Nothing after a split at the very end gives no empty paragraph.
    if (pieces.empty() || !last.text.empty() || !last.links.empty())
        pieces.push_back(std::move(last));
    return pieces;
}

// Letter case ignored for sorting keywords: ASCII and the code page's letter pairs.
uint8_t FoldCase(uint8_t b) {
    if (b >= 'A' && b <= 'Z') return static_cast<uint8_t>(b + 32);
    switch (b) {
    case 0x80: return 0x87;
    case 0x8E: return 0x84;
    case 0x8F: return 0x86;
    case 0x90: return 0x82;
    case 0x92: return 0x91;
    case 0x99: return 0x94;
    case 0x9A: return 0x81;
    case 0xA5: return 0xA4;
    default: return b;
    }
}

bool LessIgnoringCase(const std::string &a, const std::string &b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const uint8_t x = FoldCase(static_cast<uint8_t>(a[i]));
        const uint8_t y = FoldCase(static_cast<uint8_t>(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::string Trimmed(const std::string &s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Cuts a one-line text to max bytes; true when it was cut.
bool CutTo(std::string &s, size_t max) {
    if (s.size() <= max) return false;
    s.resize(max);
    return true;
}

std::string Plural(size_t n, const char *word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// The keyword index: the document's keywords converted, exact repeats (text and target)
// of a main entry without sub-entries dropped, every other one kept up to the lines of the
// Keywords dialog, then sorted without regard to case (a main entry
// keeps its sub-entries under it, sorted too).
// The entry a keyword leads to: its block's first paragraph when it names a block that was
// stored, else its section's heading; -1 when the section was not stored.
int32_t KeywordTarget(const KeywordRef &ref, const std::vector<int32_t> &entryOfSection,
                      const std::vector<std::vector<int32_t>> &entryOfBlock) {
    if (ref.section >= entryOfSection.size() || entryOfSection[ref.section] < 0) return -1;
    if (ref.block != kWholeSection && ref.section < entryOfBlock.size() &&
        ref.block < entryOfBlock[ref.section].size() && entryOfBlock[ref.section][ref.block] >= 0)
        return entryOfBlock[ref.section][ref.block];
    return entryOfSection[ref.section];
}

bool MakeKeywords(const Document &doc, const std::vector<int32_t> &entryOfSection,
                  const std::vector<std::vector<int32_t>> &entryOfBlock, Converter &cv,
                  tvd::Digest &digest, Report &report) {
    std::vector<tvd::Keyword> kept;
    std::unordered_set<std::string> seen;
    size_t lost = 0;
    const std::vector<KeywordRef> &all = doc.keywords;
    for (size_t k = 0; k < all.size(); ++k) {
        const KeywordRef &ref = all[k];
        const int32_t target = KeywordTarget(ref, entryOfSection, entryOfBlock);
        if (target < 0) continue;
        std::string text;
        if (!cv.Convert(ref.text, Mode::OneLine, "keyword " + Quoted(ref.text), text, nullptr))
            return false;
        text = Trimmed(text);
        CutTo(text, kMaxKeyword);
        if (text.empty()) continue;
        // Only an exact repeat (the same text and target) of a main entry says nothing new; a
        // main entry with sub-entries stays, for they go under it.
        const bool hasSubs = k + 1 < all.size() && all[k + 1].level > 0;
        if (ref.level == 0 && !hasSubs && !seen.insert(text + '\0' + std::to_string(target)).second)
            continue;
        if (kept.size() == kMaxKeywords) {
            ++lost;
            continue;
        }
        tvd::Keyword kw;
        kw.level = ref.level > 0 ? 1 : 0;
        kw.text = text;
        kw.target = static_cast<int16_t>(target);
        kept.push_back(kw);
    }
    if (lost)
        report.warnings.push_back(Plural(kept.size() + lost, "keyword") +
                                  "; the Keywords dialog lists " + std::to_string(kMaxKeywords) +
                                  ": the first " + std::to_string(kMaxKeywords) + " are kept");
    std::vector<std::vector<tvd::Keyword>> groups;
    for (const tvd::Keyword &kw : kept) {
        if (kw.level == 0 || groups.empty()) groups.emplace_back();
        groups.back().push_back(kw);
    }
    auto less = [](const tvd::Keyword &a, const tvd::Keyword &b) {
        return LessIgnoringCase(a.text, b.text);
    };
    for (auto &g : groups) std::stable_sort(g.begin() + 1, g.end(), less);
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const auto &a, const auto &b) { return less(a.front(), b.front()); });
    for (const auto &g : groups) digest.keywords.insert(digest.keywords.end(), g.begin(), g.end());
    return true;
}

// What the entries of the sections are made with, and what making them counts: passed
// down the levels that add a section, its blocks and the pieces of each.
struct DigestMaking {
    DigestMaking(const Document &d, tvd::Digest &dg, Converter &c) : doc(d), digest(dg), cv(c) {}
    const Document &doc;
    tvd::Digest &digest;
    Converter &cv;
    IdMaker ids;
    std::vector<std::string> idOf;                       // per section: its heading's id
    std::unordered_map<std::string, size_t> sectionOf;   // anchor -> section
    // The sections a reader left unread lie past the entry limit: a link to one is left out
    // as a link to a section not stored is.
    std::unordered_set<std::string> notRead;
    std::vector<int32_t> entryOfSection;                  // per section: its heading, or -1
    std::vector<std::vector<int32_t>> entryOfBlock;       // per section and block: its first
                                                          // paragraph, or -1
    std::vector<std::vector<size_t>> linkTargets;         // per entry: the section of each link
    size_t firstLeftOut = 0;                              // the first section not stored
    std::unordered_map<std::string, size_t> outsideRow;   // outside target -> its row
    std::vector<std::string> outsideTargets;              // by row, from 1, in code page 437
    size_t outsideDropped = 0;                            // past the table's size
    size_t cutHeadings = 0, paragraphsLeftOut = 0, linksToNowhere = 0, linksToUnread = 0;
};

// The section being added: its index and level, and the text lines its last heading (itself
// or a sub-heading of its parts) has so far.
struct SectionFill {
    size_t s;
    int level;
    size_t textLines = 0, parts = 0;
};

// Every section's id and its index by anchor, made before any entry so that a link may lead
// forward.
void NameSections(DigestMaking &m) {
    const size_t cSections = m.doc.sections.size();
    m.idOf.resize(cSections);
    for (size_t s = 0; s < cSections; ++s) {
        m.sectionOf.emplace(m.doc.sections[s].anchor, s);
        m.idOf[s] = m.ids.Make(m.doc.sections[s].anchor);
    }
    m.notRead.insert(m.doc.anchorsNotRead.begin(), m.doc.anchorsNotRead.end());
}

// The links of a block that lead to a stored section, at their offsets in the converted text
// (map gives them); one that overlaps the last kept, runs past the text or leads nowhere is
// counted and kept as text.
// The row of an outside target in the digest's table, made on its first use; 0 when the
// table is full or the target cannot be stored.
size_t OutsideRow(DigestMaking &m, const std::string &target) {
    const auto it = m.outsideRow.find(target);
    if (it != m.outsideRow.end()) return it->second;
    std::string stored;
    if (m.outsideTargets.size() >= kMaxOutsideTargets ||
        !m.cv.Convert(target, Mode::OneLine, "link target " + Quoted(target), stored, nullptr) ||
        stored.empty() || stored.find('\n') != std::string::npos || stored.size() > 1000)
        return 0;
    m.outsideTargets.push_back(stored);
    m.outsideRow.emplace(target, m.outsideTargets.size());
    return m.outsideTargets.size();
}

// A link out of the document: its reserved identifier, which names a row of the table.
void ResolveOutsideLink(DigestMaking &m, const LinkSpan &span, const std::vector<size_t> &map,
                        Para &p) {
    const size_t row = OutsideRow(m, span.outside);
    if (row == 0) {
        ++m.outsideDropped;
        return;
    }
    tvd::Link l;
    l.offset = static_cast<int>(map[span.offset]);
    l.length = static_cast<int>(map[span.offset + span.length] - map[span.offset]);
    l.target = OutsideId(row);
    p.links.push_back(l);
    p.targets.push_back(kOutsideTarget);
}

void ResolveLinks(DigestMaking &m, const Block &block, const std::vector<size_t> &map, Para &p) {
    size_t lastEnd = 0;
    for (const LinkSpan &span : block.links) {
        if (!span.outside.empty()) {
            if (span.offset >= lastEnd && span.offset + span.length <= block.text.size()) {
                ResolveOutsideLink(m, span, map, p);
                lastEnd = span.offset + span.length;
            }
            continue;
        }
        const auto it = m.sectionOf.find(span.anchor);
        const bool fits = span.offset >= lastEnd && span.offset + span.length <= block.text.size();
        if (it == m.sectionOf.end() && fits && m.notRead.count(span.anchor)) {
            ++m.linksToUnread;
            lastEnd = span.offset + span.length;
            continue;
        }
        if (it == m.sectionOf.end() || !fits) {
            ++m.linksToNowhere;
            continue;
        }
        lastEnd = span.offset + span.length;
        tvd::Link l;
        l.offset = static_cast<int>(map[span.offset]);
        l.length = static_cast<int>(map[span.offset + span.length] - map[span.offset]);
        l.target = m.idOf[it->second];
        p.links.push_back(l);
        p.targets.push_back(it->second);
    }
}

// A piece of a paragraph as an entry. A text longer than the text screen shows goes on under
// a sub-heading, "(part N)"; past the entry limit the piece is counted as left out.
void AddPiece(DigestMaking &m, SectionFill &fill, Para &piece) {
    tvd::Digest &digest = m.digest;
    std::vector<int> offsets;
    for (const tvd::Link &l : piece.links) offsets.push_back(l.offset);
    const size_t lines = tvdc::WrapForDisplay(piece.text, offsets, piece.verbatim).lines.size();
    if (fill.textLines > 0 && fill.textLines + lines > kMaxTextLines &&
        digest.entries.size() + 1 < kMaxEntries) {
        tvd::Entry more;
        more.type = HDTYPE_HEADING;
        more.level = static_cast<uint8_t>(std::min(fill.level + 1, kMaxLevel));
        more.text = digest.entries[m.entryOfSection[fill.s]].text;
        const std::string part = " (part " + std::to_string(++fill.parts + 1) + ")";
        more.text = more.text.substr(0, kMaxHeading - part.size()) + part;
        more.id = m.ids.Make(m.doc.sections[fill.s].anchor + part);
        digest.entries.push_back(std::move(more));
        m.linkTargets.emplace_back();
        fill.textLines = 0;
    }
    if (digest.entries.size() >= kMaxEntries) {
        ++m.paragraphsLeftOut;
        return;
    }
    fill.textLines += lines;
    digest.entries.push_back(tvd::Paragraph(piece.text, piece.links));
    if (piece.verbatim) digest.entries.back().flags |= HDFLAG_PREFORMATTED;
    m.linkTargets.push_back(std::move(piece.targets));
}

// Section s as its heading at level, then its blocks as paragraphs; false when a text
// cannot be converted (the report says why).
bool AddSection(DigestMaking &m, size_t s, int level) {
    const Section &sec = m.doc.sections[s];
    const std::string where = "heading " + Quoted(sec.title);
    tvd::Entry heading;
    heading.type = HDTYPE_HEADING;
    heading.level = static_cast<uint8_t>(level);
    if (!m.cv.Convert(sec.title, Mode::OneLine, where, heading.text, nullptr)) return false;
    heading.text = Trimmed(heading.text);
    if (CutTo(heading.text, kMaxHeading)) ++m.cutHeadings;
    heading.id = m.idOf[s];
    m.entryOfSection[s] = static_cast<int32_t>(m.digest.entries.size());
    m.digest.entries.push_back(std::move(heading));
    m.linkTargets.emplace_back();

    SectionFill fill{s, level};
    for (const Block &block : sec.blocks) {
        Para p;
        std::vector<size_t> map;
        if (!m.cv.Convert(block.text, block.preformatted ? Mode::Preformatted : Mode::Wrapped,
                          where, p.text, &map))
            return false;
        ResolveLinks(m, block, map, p);
        int32_t first = -1;
        for (Para &piece : SplitParagraph(std::move(p), block.preformatted)) {
            piece.verbatim = block.verbatim;
            const size_t before = m.digest.entries.size();
            AddPiece(m, fill, piece);
            if (first < 0 && m.digest.entries.size() > before)
                first = static_cast<int32_t>(m.digest.entries.size() - 1);
        }
        m.entryOfBlock[s].push_back(first);
    }
    return true;
}

// Links to headings that were left out keep their text only; gives how many links that
// leaves as text, those to sections a reader left unread included.
size_t DropLinksToLeftOut(DigestMaking &m) {
    size_t linksLeftOut = m.linksToUnread;
    for (size_t e = 0; e < m.digest.entries.size(); ++e) {
        std::vector<tvd::Link> &links = m.digest.entries[e].links;
        std::vector<tvd::Link> kept;
        for (size_t k = 0; k < links.size(); ++k)
            if (m.linkTargets[e][k] == kOutsideTarget || m.entryOfSection[m.linkTargets[e][k]] >= 0)
                kept.push_back(links[k]);
            else
                ++linksLeftOut;
        links = std::move(kept);
    }
    return linksLeftOut;
}

// The warnings for what the digest could not hold as the document has it.
void ReportLeftOut(const DigestMaking &m, size_t linksLeftOut, Report &report) {
    const Document &doc = m.doc;
    const size_t cSections = doc.sections.size();
    const size_t headingsLeftOut = cSections - m.firstLeftOut + doc.anchorsNotRead.size();
    if (headingsLeftOut || m.paragraphsLeftOut) {
        std::string what = "the digest holds at most 32767 entries; left out:";
        if (m.paragraphsLeftOut) {
            const size_t last = m.firstLeftOut - 1;
            what += " the last " + Plural(m.paragraphsLeftOut, "paragraph") + " of heading " +
                    Quoted(doc.sections[last].title);
            if (headingsLeftOut) what += ", and";
        }
        if (headingsLeftOut)
            what += " " + Plural(headingsLeftOut, "heading") + " from " +
                    Quoted(m.firstLeftOut < cSections ? doc.sections[m.firstLeftOut].title
                                                      : doc.firstNotRead) +
                    " on, with their texts";
        if (linksLeftOut) what += " (" + Plural(linksLeftOut, "link") + " to them kept as text)";
        report.warnings.push_back(what);
    }
    if (m.linksToNowhere)
        report.warnings.push_back(Plural(m.linksToNowhere, "link") +
                                  " lead to no heading of the document and are kept as text");
    if (m.cutHeadings)
        report.warnings.push_back(Plural(m.cutHeadings, "heading") +
                                  " longer than 254 characters cut to their first 254");
}

}   // namespace

bool DigestFromDocument(const Document &doc, const Options &options, tvd::Digest &digest,
                        Report &report) {
    digest = tvd::Digest();
    Converter cv(options, report);
    const size_t cSections = doc.sections.size();
    DigestMaking m(doc, digest, cv);
    NameSections(m);

    std::string title;
    if (!cv.Convert(doc.title, Mode::OneLine, "the title", title, nullptr)) return false;
    title = Trimmed(title);
    m.cutHeadings = CutTo(title, kMaxHeading) ? 1 : 0;
    digest.entries.push_back(tvd::Title(title));
    digest.header.push_back(title);

    m.entryOfSection.assign(cSections, -1);
    m.entryOfBlock.assign(cSections, {});
    m.linkTargets.emplace_back();
    m.firstLeftOut = cSections;
    int prevLevel = -1;
    for (size_t s = 0; s < cSections; ++s) {
        if (options.stop && options.stop()) {
            report.error = kStoppedError;
            return false;
        }
        if (digest.entries.size() >= kMaxEntries) {
            m.firstLeftOut = s;
            break;
        }
        // A level never more than one below the heading before it.
        const int level =
            std::clamp(doc.sections[s].level - 1, 0, std::min(prevLevel + 1, kMaxLevel));
        prevLevel = level;
        if (!AddSection(m, s, level)) return false;
    }

    ReportLeftOut(m, DropLinksToLeftOut(m), report);
    for (size_t row = 1; row <= m.outsideTargets.size(); ++row)
        digest.header.push_back(OutsideHeaderLine(row, m.outsideTargets[row - 1]));
    if (m.outsideDropped)
        report.warnings.push_back(Plural(m.outsideDropped, "link") +
                                  " to other documents past the first " +
                                  std::to_string(kMaxOutsideTargets) + " targets kept as text");

    const std::vector<uint32_t> derived = tvdc::DerivedFlags(digest.entries);
    for (size_t e = 0; e < digest.entries.size(); ++e) digest.entries[e].flags |= derived[e];

    if (!MakeKeywords(doc, m.entryOfSection, m.entryOfBlock, cv, digest, report)) return false;
    cv.Summarise();
    return true;
}

SourceKind DetectSourceKind(const std::string &path) {
    // Only a regular file is looked at: a FIFO or a device could block the read or never end.
    REGFILEFAULT fault;
    const int fd = OpenRegularFile(path.c_str(), &fault);
    if (fd < 0) return SourceKind::Unknown;
    FILE *f = fdopen(fd, "rb");
    if (!f) {
        close(fd);
        return SourceKind::Unknown;
    }
    std::string head(65536, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::rewind(f);
    const bool digest = ReadDigestHeader(f) == 1;
    std::fclose(f);
    if (digest) return SourceKind::Digest;

    std::string name = path.substr(path.find_last_of('/') + 1);
    for (char &c : name) c = static_cast<char>(std::tolower(static_cast<uint8_t>(c)));
    auto endsWith = [&](const char *suffix) {
        const size_t n = std::strlen(suffix);
        return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
    };
    // A gzip file is told by what it holds, as a plain one is; one that gives nothing is
    // damaged, and the info reader names the damage.
    const bool compressed = IsGzipData(head);
    if (compressed && (head = GunzipStart(head, 65536)).empty()) return SourceKind::Info;
    // A manual page by its name (ls.1, ls.1.gz) and its first roff lines.
    if (ManPageNameOf(path, nullptr, nullptr) && RoffLooksLikeManPage(head))
        return SourceKind::ManPage;
    // An info file's nodes (and a split manual's tables) follow a line holding only 0x1F. This
    // comes before the test for NUL bytes: the index marks of an info file hold NULs
    // ("\0\b[index\0\b]"), and the info reader refuses binary data of its own.
    if (head.compare(0, 2, "\x1f\n") == 0 || head.find("\n\x1f\n") != std::string::npos ||
        head.find("\n\x1f\r\n") != std::string::npos)
        return SourceKind::Info;
    if (head.find('\0') != std::string::npos) return SourceKind::Unknown;
    // Text of any other name is read as Markdown, unless it looks like binary data: control
    // bytes or invalid UTF-8 in more than one of every 20 bytes.
    size_t bad = 0;
    for (size_t i = 0; i < head.size();) {
        const auto c = static_cast<uint8_t>(head[i]);
        size_t cb = 1;
        if (c >= 0x80) {
            bool malformed = false;
            Utf8Decode(head.data() + i, head.size() - i, &cb, &malformed);
            // A character cut by the end of the sample is no fault of the file.
            if (malformed && i + 4 < head.size()) ++bad;
            if (cb == 0) cb = 1;
        } else if (c < 0x20 && !std::strchr("\t\n\r\f\v\x1b", c)) {
            ++bad;
        }
        i += cb;
    }
    if (bad >= 4 && bad * 20 > head.size()) return SourceKind::Unknown;
    // Compressed text is Markdown unless its name says it is (part of) an info manual.
    if (compressed && !endsWith(".md.gz") && !endsWith(".markdown.gz") &&
        name.find(".info") != std::string::npos)
        return SourceKind::Info;
    return SourceKind::Markdown;
}

namespace {

// Reads a whole regular file of at most the read bound.
bool ReadWholeFile(const std::string &path, std::string &data, Report &report) {
    REGFILEFAULT fault;
    if (ReadRegularFile(path.c_str(), RegFileReadLimit(), &data, &fault)) return true;
    switch (fault.iKind) {
    case REGFILE_DIRECTORY: report.error = "is a directory"; break;
    case REGFILE_NOT_REGULAR: report.error = "is not a regular file"; break;
    case REGFILE_TOO_LARGE:
        report.error = "the file is larger than " + RegFileLimitText(fault.cbLimit);
        break;
    default:
        report.error = std::string(fault.fOpened ? "cannot read: " : "cannot open: ") +
                       std::strerror(fault.iErr);
        break;
    }
    return false;
}

// Under --strict: the first character of a UTF-8 text that code page 437 lacks, or the first
// invalid UTF-8, as an error with its line and column.
bool CheckStrict(const std::string &text, Report &report) {
    int line = 1, column = 1;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<uint8_t>(text[i]);
        size_t cb = 1;
        std::string what;
        uint8_t composed = 0;
        if (const size_t cbPair =
                Cp437ComposedPairAt(text.data() + i, text.size() - i, &composed)) {
            cb = cbPair;   // a letter and its accent that the code page has as one letter
        } else if (c == '\n') {
            ++line, column = 0;
        } else if (c >= 0x80) {
            bool malformed = false;
            const char32_t ch = Utf8Decode(text.data() + i, text.size() - i, &cb, &malformed);
            if (cb == 0) cb = 1;
            if (malformed)
                what = "invalid UTF-8 (byte 0x" + Hex(c, 2) + ")";
            else if (StoredByte(ch) < 0)
                what = "character " + NameOf(ch) + " is not in code page 437";
        } else if (c < 0x20 && c != '\t' && c != '\r') {
            what = "control character " + NameOf(c) + " cannot be stored";
        } else if (c == 0x7F) {
            what = "control character " + NameOf(c) + " cannot be stored";
        }
        if (!what.empty()) {
            report.error = what;
            report.line = line;
            report.column = column;
            return false;
        }
        ++column;
        i += cb;
    }
    return true;
}

// Whether the file begins as gzip data does.
bool IsGzipFile(const std::string &path) {
    REGFILEFAULT fault;
    const int fd = OpenRegularFile(path.c_str(), &fault);
    if (fd < 0) return false;
    char ab[2];
    const bool gzip = read(fd, ab, 2) == 2 && IsGzipData(std::string(ab, 2));
    close(fd);
    return gzip;
}

}   // namespace

bool ImportFile(const std::string &path, const Options &options, tvd::Digest &digest,
                Report &report) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        report.error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        report.error = S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file";
        return false;
    }
    if (const char *other = OtherCompressionOfName(path)) {
        report.error = std::string("a manual page compressed with ") + other +
                       ": only gzip-compressed pages are read";
        return false;
    }
    switch (DetectSourceKind(path)) {
    case SourceKind::Digest: report.error = "is a digest already: open it with tarvo"; return false;
    case SourceKind::ManPage: {
        Document doc;
        if (!ReadManPage(path, doc, report, options.stop)) return false;
        return DigestFromDocument(doc, options, digest, report);
    }
    case SourceKind::Unknown:
        report.error = IsGzipFile(path) ? "the file is gzip-compressed and holds neither Markdown "
                                          "nor a GNU info manual: it holds binary data"
                                        : "neither Markdown nor a GNU info manual: the file "
                                          "holds binary data";
        return false;
    case SourceKind::Info: {
        Document doc;
        if (!ReadInfoManual(path, doc, report, options.stop)) return false;
        return DigestFromDocument(doc, options, digest, report);
    }
    case SourceKind::Markdown: break;
    }
    std::string text;
    if (!ReadWholeFile(path, text, report)) return false;
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (IsGzipData(text)) {
        std::string error;
        if (!GunzipBytes(std::string(std::move(text)), text, error)) {
            report.error = "the file is gzip-compressed, but " + error;
            return false;
        }
        if (name.size() > 3 && strcasecmp(name.c_str() + name.size() - 3, ".gz") == 0)
            name.resize(name.size() - 3);   // README.md.gz is the Markdown text README.md
    }
    if (options.strict && !CheckStrict(text, report)) return false;
    Document doc;
    if (!ReadMarkdown(text, name, doc, report, options.stop)) return false;
    return DigestFromDocument(doc, options, digest, report);
}

}   // namespace imp
