// Checks a digest the way the viewer will read it.
#include "digestcheck.h"

#include "outlinks.h"

#include <cstring>
#include <unordered_map>

#include "cp437.h"
#include "digestfile.h"
#include "digestrules.h"
#include "displaylines.h"

namespace tvdc {
namespace {

// Opens a digest and goes through its header, entries, links, heading texts and keywords, adding
// to one report instead of stopping at the first problem. The entry pass has to run before the
// others: it fills the texts, the marks for readable ones and the map from identifier to entry,
// which the link pass looks up. The link pass in turn collects link offsets by paragraph, and the
// pass over heading texts needs them to wrap the paragraphs and count links per display line. A
// digest that cannot be opened ends the check at once.
std::string Quoted(const std::string &bytes) { return "'" + Cp437ToDisplayUtf8(bytes) + "'"; }

std::string SlotText(const char *slot) {
    return std::memchr(slot, 0, HEADID_SIZE) ? std::string(slot) : std::string(slot, HEADID_SIZE);
}

const char *KindOf(uint8_t type) {
    switch (type) {
    case HDTYPE_TITLE: return "title";
    case HDTYPE_PARAGRAPH: return "paragraph";
    case HDTYPE_HEADING: return "heading";
    default: return "entry";
    }
}

// What the checks of the links and of the text lengths need from those of the entries: each
// entry's text, whether its record could be read, the first entry with each identifier (where
// links lead), and the offsets of the links that lie in each paragraph.
struct EntryFacts {
    std::vector<std::string> texts;
    std::vector<bool> readable;
    std::unordered_map<std::string, uint16_t> firstWithId;
    std::vector<std::vector<int>> offsets;
};

// The header, what the reader itself reports, and the count of entries.
void CheckHeader(const DigestFile &file, CheckReport &r) {
    const hdinf &info = file.Info();
    if (file.Layout().header.empty())
        r.faults.push_back(
            "the header has no description line: the Open Digest dialog takes "
            "the form-feed line for it and misreads the rest");
    // What a source cannot hold, `tvdc build` refuses: a NUL in a header line would make the
    // source of this digest fail to build.
    const std::vector<std::string> &header = file.Layout().header;
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i].find('\0') != std::string::npos)
            r.faults.push_back("header line " + std::to_string(i + 1) +
                               " holds a NUL byte, which no source can hold (its source would "
                               "not build)");
    for (const std::string &m : file.ReaderMessages())
        r.faults.push_back("the viewer's reader reports: " + m);
    if (!file.CodeTableFault().empty()) r.faults.push_back(file.CodeTableFault());
    if (info.uscEntries > kMaxEntries)
        r.faults.push_back(std::to_string(info.uscEntries) +
                           " entries; the viewer's entry numbers go to 32767");
}

// Entries: their text records and identifier slots.
void CheckEntries(DigestFile &file, EntryFacts &facts, CheckReport &r) {
    const hdinf &info = file.Info();
    facts.texts.assign(info.uscEntries, std::string());
    facts.readable.assign(info.uscEntries, false);
    for (uint16_t i = 0; i < info.uscEntries; ++i) {
        const hdinfi &e = info.phdinfi[i];
        const std::string where = "entry " + std::to_string(i) + " (" + KindOf(e.bType) + ")";
        std::string fault;
        const size_t buffer = MaxTextFor(e.bType) + 1;
        if (file.ReadRecord(e.loffText, buffer, facts.texts[i], fault))
            facts.readable[i] = true;
        else
            r.faults.push_back(where + ": its text record is damaged: " + fault);
        const char *slot = info.paszHeadId[i];
        if (!std::memchr(slot, 0, HEADID_SIZE))
            r.faults.push_back(where + ": its identifier " + Quoted(SlotText(slot)) +
                               " has no terminator");
        const std::string id = SlotText(slot);
        if (!id.empty()) {
            const auto [it, fresh] = facts.firstWithId.emplace(id, i);
            if (!fresh)
                r.warnings.push_back(where + ": identifier " + Quoted(id) +
                                     " is also that of entry " + std::to_string(it->second) +
                                     "; links lead to the first");
        }
    }
}

// The paragraph and offset of the link before, against which the order of the next is checked.
struct LinkOrder {
    int lastParagraph = -1, lastOffset = -1;
};

// Where link k lies and whether it comes after the one before. A link that lies inside its
// paragraph's text keeps its offset for the check of the display lines.
void CheckLinkPlace(const hdinf &info, int32_t k, LinkOrder &order, EntryFacts &facts,
                    CheckReport &r) {
    const lnkinfi &l = info.plnkinfi[k];
    const std::string where = "link " + std::to_string(k);
    const int p = l.iParagraph;
    if (p < 0 || p >= info.uscEntries || info.phdinfi[p].bType != HDTYPE_PARAGRAPH) {
        r.faults.push_back(where + ": it lies in entry " + std::to_string(p) +
                           ", which is no paragraph, so it lies outside any paragraph text");
        return;
    }
    const std::string &text = facts.texts[p];
    if (l.offLink < 0 || l.cbLink < 0 ||
        (facts.readable[p] && static_cast<size_t>(l.offLink) + l.cbLink > text.size()))
        r.faults.push_back(where + ": characters " + std::to_string(l.offLink) + " to " +
                           std::to_string(l.offLink + l.cbLink) +
                           " lie outside the text of paragraph " + std::to_string(p) + " (" +
                           std::to_string(text.size()) + " characters)");
    else
        facts.offsets[p].push_back(l.offLink);
    if (p < order.lastParagraph || (p == order.lastParagraph && l.offLink < order.lastOffset))
        r.faults.push_back(where +
                           ": it is out of order (links go by paragraph and offset); "
                           "the viewer does not place it");
    order.lastParagraph = p;
    order.lastOffset = l.offLink;
}

// Where link k leads: to the first entry with the target identifier, which must be a heading.
void CheckLinkTarget(const hdinf &info, int32_t k, const EntryFacts &facts,
                     const std::vector<std::string> &outside, CheckReport &r) {
    const lnkinfi &l = info.plnkinfi[k];
    const std::string where = "link " + std::to_string(k);
    if (!std::memchr(l.szTargetId, 0, HEADID_SIZE)) {
        r.faults.push_back(where + ": its target " + Quoted(SlotText(l.szTargetId)) +
                           " has no terminator");
        return;
    }
    const std::string target = l.szTargetId;
    const auto it = target.empty() ? facts.firstWithId.end() : facts.firstWithId.find(target);
    // A link to another document names a row of the header's table.
    const size_t row = OutsideRowOfId(target.c_str());
    if (it == facts.firstWithId.end() && row > 0 && row <= outside.size() &&
        !outside[row - 1].empty())
        return;
    if (it == facts.firstWithId.end())
        r.faults.push_back(where + ": it leads to " + Quoted(target) +
                           ", which no entry has as identifier");
    else if (info.phdinfi[it->second].bType != HDTYPE_HEADING)
        r.faults.push_back(where + ": it leads to " + Quoted(target) + ", entry " +
                           std::to_string(it->second) + ", which is no heading");
}

// Links: where they lie, where they lead, and their order; the faults of one link together.
void CheckLinks(const hdinf &info, EntryFacts &facts, const std::vector<std::string> &outside,
                CheckReport &r) {
    facts.offsets.assign(info.uscEntries, std::vector<int>());
    LinkOrder order;
    for (int32_t k = 0; k < info.lcLinks; ++k) {
        CheckLinkPlace(info, k, order, facts, r);
        CheckLinkTarget(info, k, facts, outside, r);
    }
}

// The display lines of the paragraphs from entry i on, up to the next entry that is no
// paragraph; warns of a line with more links than the text screen places.
size_t ParagraphLines(const hdinf &info, const EntryFacts &facts, size_t i, CheckReport &r) {
    size_t lines = 0;
    for (; i < info.uscEntries && info.phdinfi[i].bType == HDTYPE_PARAGRAPH; ++i) {
        const bool pre = info.phdinfi[i].ulFlags & HDFLAG_PREFORMATTED;
        const DisplayLines wrapped = WrapForDisplay(facts.texts[i], facts.offsets[i], pre);
        lines += wrapped.lines.size();
        for (const std::string &line : wrapped.lines) {
            // Blanks at the end (the one a line feed shows as among them) are not missed.
            const size_t shown = line.find_last_not_of(' ') + 1;
            if (shown + 1 > kMaxShownColumns) {
                r.warnings.push_back("paragraph " + std::to_string(i) +
                                     ": a preformatted line of " + std::to_string(shown) +
                                     " characters; the text window shows its first 254");
                break;
            }
        }
        for (size_t count : wrapped.links)
            if (count > kMaxLineLinks) {
                r.warnings.push_back("paragraph " + std::to_string(i) + ": a line holds " +
                                     std::to_string(count) +
                                     " links; the viewer shows at most 75 on one line");
                break;
            }
    }
    return lines;
}

// Texts of headings: what the text screen can hold. A heading's text starts at its first shown
// paragraph, past hidden ones and other entries.
void CheckTextLengths(const hdinf &info, const EntryFacts &facts, CheckReport &r) {
    for (uint16_t h = 0; h < info.uscEntries; ++h) {
        if (info.phdinfi[h].bType != HDTYPE_HEADING || !(info.phdinfi[h].ulFlags & HDFLAG_TEXT))
            continue;
        size_t i = h + 1;
        while (i < info.uscEntries && info.phdinfi[i].bType != HDTYPE_HEADING &&
               !(info.phdinfi[i].bType == HDTYPE_PARAGRAPH &&
                 !(info.phdinfi[i].ulFlags & HDFLAG_HIDDEN)))
            ++i;
        const size_t lines = ParagraphLines(info, facts, i, r);
        if (lines > kMaxTextLines)
            r.warnings.push_back("entry " + std::to_string(h) + " (heading): its text takes " +
                                 std::to_string(lines) +
                                 " display lines; the viewer shows at most " +
                                 std::to_string(kMaxTextLines));
    }
}

// Keywords: their text records and the headings they lead to.
void CheckKeywords(DigestFile &file, CheckReport &r) {
    const hdinf &info = file.Info();
    if (info.lcIndexEntries > static_cast<int32_t>(kMaxKeywords))
        r.faults.push_back(std::to_string(info.lcIndexEntries) +
                           " keywords; the Keywords dialog holds at most " +
                           std::to_string(kMaxKeywords));
    for (int32_t k = 0; k < info.lcIndexEntries; ++k) {
        const iin &in = info.piin[k];
        const std::string where = "keyword " + std::to_string(k);
        std::string text, fault;
        if (!file.ReadRecord(in.loffText, kMaxKeywordText + 1, text, fault))
            r.faults.push_back(where + ": its text record is damaged: " + fault);
        const int t = in.iTargetHeading;
        if (t == -1) continue;
        if (t < 0 || t >= info.uscEntries)
            r.faults.push_back(where + ": it leads to entry " + std::to_string(t) +
                               ", which the digest does not have");
        // A keyword may lead to a paragraph, which opens its heading's text there.
        else if (info.phdinfi[t].bType != HDTYPE_HEADING &&
                 info.phdinfi[t].bType != HDTYPE_PARAGRAPH)
            r.faults.push_back(where + ": it leads to entry " + std::to_string(t) +
                               ", which is no heading or paragraph");
    }
}

}   // namespace

CheckReport CheckDigest(const std::string &path) {
    CheckReport r;
    DigestFile file;
    std::string error;
    if (!file.Open(path, error)) {
        r.faults.push_back(error);
        return r;
    }
    const hdinf &info = file.Info();
    r.entries = info.uscEntries;
    r.links = static_cast<size_t>(info.lcLinks);
    r.keywords = static_cast<size_t>(info.lcIndexEntries);
    EntryFacts facts;
    CheckHeader(file, r);
    CheckEntries(file, facts, r);
    CheckLinks(info, facts, file.OutsideTargets(), r);
    CheckTextLengths(info, facts, r);
    CheckKeywords(file, r);
    return r;
}

}   // namespace tvdc
