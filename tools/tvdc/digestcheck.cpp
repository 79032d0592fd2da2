// Checks a digest the way the viewer will read it.
#include "digestcheck.h"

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

// A slot without a NUL is taken at its full size, because building the string from the bare
// pointer would read on past the slot.
std::string SlotText(const char *slot) {
    return std::memchr(slot, 0, HEADID_SIZE) ? std::string(slot)
                                             : std::string(slot, HEADID_SIZE);
}

const char *KindOf(uint8_t type) {
    switch (type) {
    case HDTYPE_TITLE: return "title";
    case HDTYPE_PARAGRAPH: return "paragraph";
    case HDTYPE_HEADING: return "heading";
    default: return "entry";
    }
}

}  // namespace

CheckReport CheckDigest(const std::string &path) {
    CheckReport r;
    DigestFile file;
    std::string error;
    // Info follows a pointer that Open sets, so nothing below may run after a failure; the three
    // counts then stay 0.
    if (!file.Open(path, error)) {
        r.faults.push_back(error);
        return r;
    }
    const hdinf &info = file.Info();
    r.entries = info.uscEntries;
    r.links = static_cast<size_t>(info.lcLinks);
    r.keywords = static_cast<size_t>(info.lcIndexEntries);
    if (file.Layout().header.empty())
        r.faults.push_back("the header has no description line: the Open Digest dialog takes "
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

    // Entries: their text records and identifier slots.
    std::vector<std::string> texts(info.uscEntries);
    // Tells a damaged text from an empty one: ReadRecord leaves the string empty in both cases.
    std::vector<bool> readable(info.uscEntries, false);
    std::unordered_map<std::string, uint16_t> firstWithId;
    size_t listable = 0;
    for (uint16_t i = 0; i < info.uscEntries; ++i) {
        const hdinfi &e = info.phdinfi[i];
        const std::string where = "entry " + std::to_string(i) + " (" + KindOf(e.bType) + ")";
        std::string fault;
        // One more than the longest text, since ReadRecord wants a text shorter than the buffer; a
        // text of exactly the limit still passes.
        const size_t buffer = MaxTextFor(e.bType) + 1;
        if (file.ReadRecord(e.loffText, buffer, texts[i], fault))
            readable[i] = true;
        else
            r.faults.push_back(where + ": its text record is damaged: " + fault);
        const char *slot = info.paszHeadId[i];
        if (!std::memchr(slot, 0, HEADID_SIZE))
            r.faults.push_back(where + ": its identifier " + Quoted(SlotText(slot)) +
                               " has no terminator");
        const std::string id = SlotText(slot);
        if (!id.empty()) {
            // emplace leaves an existing identifier alone, so the map keeps the first entry that
            // has it. If entries 4 and 9 share one, the warning is given for 9 and names 4.
            // Entries of every type go in, which lets the link pass tell a target that is no
            // heading from one that does not exist.
            const auto [it, fresh] = firstWithId.emplace(id, i);
            if (!fresh)
                r.warnings.push_back(where + ": identifier " + Quoted(id) +
                                     " is also that of entry " + std::to_string(it->second) +
                                     "; links lead to the first");
        }
        // The count goes up just for headings that are not hidden, as the tests before it cut the
        // expression short. Comparing for equality gives the warning once, at the 1000th such
        // heading, and not again for those after it.
        if (e.bType == HDTYPE_HEADING && !(e.ulFlags & HDFLAG_HIDDEN) &&
            ++listable == kMaxContentsLines + 1)
            r.warnings.push_back("more than 999 headings can be listed; the contents show "
                                 "at most 999");
    }

    // Links: where they lie, where they lead, and their order.
    std::vector<std::vector<int>> offsets(info.uscEntries);
    // Below any valid paragraph number, so the first link cannot count as out of order.
    int lastParagraph = -1, lastOffset = -1;
    for (int32_t k = 0; k < info.lcLinks; ++k) {
        const lnkinfi &l = info.plnkinfi[k];
        const std::string where = "link " + std::to_string(k);
        const int p = l.iParagraph;
        if (p < 0 || p >= info.uscEntries || info.phdinfi[p].bType != HDTYPE_PARAGRAPH) {
            r.faults.push_back(where + ": it lies in entry " + std::to_string(p) +
                               ", which is no paragraph, so it lies outside any paragraph text");
        } else {
            // The negative tests come first because the sum is unsigned. In a text of 10
            // characters, offset 7 with length 3 just fits and length 4 is a fault. When the text
            // could not be read its length is unknown, so the upper bound is not tested and the
            // offset is kept.
            if (l.offLink < 0 || l.cbLink < 0 ||
                (readable[p] && static_cast<size_t>(l.offLink) + l.cbLink > texts[p].size()))
                r.faults.push_back(where + ": characters " + std::to_string(l.offLink) +
                                   " to " + std::to_string(l.offLink + l.cbLink) +
                                   " lie outside the text of paragraph " + std::to_string(p) +
                                   " (" + std::to_string(texts[p].size()) + " characters)");
            else
                offsets[p].push_back(l.offLink);
            // Equal offsets in one paragraph are in order. The last position moves on even after a
            // fault, so links in paragraphs 5, 3, 4 give one message, for 3. A link whose range
            // was faulted above still takes part.
            if (p < lastParagraph || (p == lastParagraph && l.offLink < lastOffset))
                r.faults.push_back(where + ": it is out of order (links go by paragraph and "
                                           "offset); the viewer does not place it");
            lastParagraph = p;
            lastOffset = l.offLink;
        }
        if (!std::memchr(l.szTargetId, 0, HEADID_SIZE)) {
            r.faults.push_back(where + ": its target " + Quoted(SlotText(l.szTargetId)) +
                               " has no terminator");
            // The string below is built up to a NUL, which this target lacks, so the lookup has to
            // be skipped.
            continue;
        }
        const std::string target = l.szTargetId;
        // Entries without an identifier are not in the map, so an empty target is reported as
        // leading nowhere.
        const auto it = target.empty() ? firstWithId.end() : firstWithId.find(target);
        if (it == firstWithId.end())
            r.faults.push_back(where + ": it leads to " + Quoted(target) +
                               ", which no entry has as identifier");
        else if (info.phdinfi[it->second].bType != HDTYPE_HEADING)
            r.faults.push_back(where + ": it leads to " + Quoted(target) + ", entry " +
                               std::to_string(it->second) + ", which is no heading");
    }

    // Texts of headings: what the text screen can hold.
    for (uint16_t h = 0; h < info.uscEntries; ++h) {
        if (info.phdinfi[h].bType != HDTYPE_HEADING || !(info.phdinfi[h].ulFlags & HDFLAG_TEXT))
            continue;
        // Finds where the text begins: hidden paragraphs and entries of other types are passed
        // over, and the next heading ends the search. Stopped at a heading, the counting loop
        // below does not run and the text has 0 lines.
        size_t i = h + 1;
        while (i < info.uscEntries && info.phdinfi[i].bType != HDTYPE_HEADING &&
               !(info.phdinfi[i].bType == HDTYPE_PARAGRAPH &&
                 !(info.phdinfi[i].ulFlags & HDFLAG_HIDDEN)))
            ++i;
        size_t lines = 0;
        // Counts an unbroken run of paragraphs, and here hidden ones are included. With heading 2,
        // hidden paragraph 3, paragraphs 4 and 5 and a title at 6, the lines of 4 and 5 are added
        // up.
        for (; i < info.uscEntries && info.phdinfi[i].bType == HDTYPE_PARAGRAPH; ++i) {
            const DisplayLines wrapped = WrapForDisplay(texts[i], offsets[i]);
            lines += wrapped.lines.size();
            for (size_t count : wrapped.links)
                if (count > kMaxLineLinks) {
                    r.warnings.push_back("paragraph " + std::to_string(i) + ": a line holds " +
                                         std::to_string(count) +
                                         " links; the viewer shows at most 75 on one line");
                    // One warning for a paragraph is enough, however many of its lines are too
                    // full; its lines are already in the total.
                    break;
                }
        }
        if (lines > kMaxTextLines)
            r.warnings.push_back("entry " + std::to_string(h) + " (heading): its text takes " +
                                 std::to_string(lines) +
                                 " display lines; the viewer shows at most 5000");
    }

    // Keywords.
    if (info.lcIndexEntries > static_cast<int32_t>(kMaxKeywords))
        r.faults.push_back(std::to_string(info.lcIndexEntries) +
                           " keywords; the Keywords dialog holds at most 1000");
    for (int32_t k = 0; k < info.lcIndexEntries; ++k) {
        const iin &in = info.piin[k];
        const std::string where = "keyword " + std::to_string(k);
        std::string text, fault;
        // The text itself is not used; reading it shows whether the record is sound and fits the
        // keyword buffer.
        if (!file.ReadRecord(in.loffText, kMaxKeywordText + 1, text, fault))
            r.faults.push_back(where + ": its text record is damaged: " + fault);
        const int t = in.iTargetHeading;
        // -1 is accepted as a keyword that leads nowhere. Other negative values are faults, and
        // the range test must stay ahead of the type test, which uses the number as an index.
        if (t == -1) continue;
        if (t < 0 || t >= info.uscEntries)
            r.faults.push_back(where + ": it leads to entry " + std::to_string(t) +
                               ", which the digest does not have");
        else if (info.phdinfi[t].bType != HDTYPE_HEADING)
            r.faults.push_back(where + ": it leads to entry " + std::to_string(t) +
                               ", which is no heading");
    }
    return r;
}

}  // namespace tvdc
