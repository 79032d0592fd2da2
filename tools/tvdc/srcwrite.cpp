// Writes the source of a digest.
#include "srcwrite.h"

#include "outlinks.h"

#include <cstdio>
#include <unordered_map>

#include "cp437.h"
#include "digestrules.h"

namespace tvdc {
namespace {

// Columns aimed at for a wrapped paragraph line. A word or link target longer than this stays
// whole, and escapes added at the line's ends are not counted.
constexpr size_t kSourceWidth = 76;

std::string HexEscape(uint8_t b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", b);
    return buf;
}

// One byte of a text as the source writes it, apart from blanks (whose escaping depends on
// where they stand) and the characters that each kind of line marks itself.
std::string Char(uint8_t b) {
    if (b == '\\') return "\\\\";
    if (b == '\t') return "\\t";
    if (b == '\n') return "\\n";
    // Control bytes and 0xFF, the no-break space of code page 437, would be invisible or lost in
    // an editor, so they go out as hex, such as \x1B.
    if (b < 0x20 || b == 0x7F || b == 0xFF) return HexEscape(b);
    std::string s;
    Utf8Append(s, Cp437Unicode(b));
    return s;
}

// A text on one line (headings, the title, header lines, keywords): blanks at either end
// escaped so that they are not trimmed, and the characters in `special` escaped.
std::string Line(const std::string &text, const char *special) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<uint8_t>(text[i]);
        if (b == ' ')
            out += (i == 0 || i + 1 == text.size()) ? "\\ " : " ";
        else if (std::string(special).find(static_cast<char>(b)) != std::string::npos)
            out += std::string("\\") + static_cast<char>(b);
        else
            out += Char(b);
    }
    return out;
}

// The characters that would end or split an identifier inside an attribute block or a link target
// are escaped wherever they stand. '@' matters only in first place, where a keyword target such as
// @12 means an entry index.
std::string Id(const std::string &id) {
    std::string out;
    for (size_t i = 0; i < id.size(); ++i) {
        const auto b = static_cast<uint8_t>(id[i]);
        if (b == ' ' || b == '{' || b == '}' || b == '(' || b == ')' || b == '[' || b == ']' ||
            (i == 0 && b == '@'))
            out += std::string("\\") + static_cast<char>(b);
        else
            out += Char(b);
    }
    return out;
}

// The attribute block of an entry, or "" when it needs none.
std::string Attributes(const tvd::Digest &digest, size_t i, uint32_t derived, bool levelAttr,
                       bool typeAttr) {
    const tvd::Entry &e = digest.entries[i];
    std::string out;
    auto add = [&](const std::string &word) { out += (out.empty() ? "" : " ") + word; };
    if (typeAttr) add("type=" + std::to_string(e.type));
    if (!e.id.empty()) add("#" + Id(e.id));
    if (levelAttr && e.level != 0) add("level=" + std::to_string(e.level));
    // Named flags are written only as additions to the derived ones. With derived 0x01, flags 0x05
    // give just the name of bit 0x04, but flags 0x04 lack a derived bit and are written whole as
    // flags=0x4. Bits above 0x3F force the numeric form too.
    if ((e.flags & derived) == derived && (e.flags & ~0x3Fu) == 0) {
        for (const FlagName &f : FlagNames())
            if ((e.flags & ~derived) & f.bit) add(std::string(".") + f.name);
    } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "flags=0x%X", static_cast<unsigned>(e.flags));
        add(buf);
    }
    return out.empty() ? "" : "{" + out + "}";
}

// True when the links can be written as brackets in the text: in order, not overlapping and inside
// the text. A link at 4 of length 3 followed by one at 6 fails, since 6 < 7; one at 7 is fine. A
// single misfit sends all the entry's links to @link lines.
bool LinksInline(const tvd::Entry &e) {
    // Starting from 0 also turns away a negative offset, which keeps the cast to size_t below
    // sound.
    int end = 0;
    for (const tvd::Link &l : e.links) {
        if (l.offset < end || l.length < 0 ||
            static_cast<size_t>(l.offset) + l.length > e.text.size())
            return false;
        end = l.offset + l.length;
    }
    return true;
}

// The smallest unit that wrapping moves. Text is already escaped here, so an escape or a link
// target with blanks in it is never split between lines.
struct Piece {
    std::string text;
    bool blank = false;       // a plain blank of the text
    bool breakable = false;   // a blank the wrapper may turn into a line end
    bool markup = false;      // link brackets and target
};

// Joins pieces [from, to) into one source line. Escapes that depend on position are added only
// here, because which piece comes first or last is not known until the wrap is chosen.
std::string LineOf(const std::vector<Piece> &pieces, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) {
        const Piece &p = pieces[i];
        if (p.blank && (i == from || i + 1 == to))
            out += "\\ ";
        else if (i == from && !p.markup && p.text.size() == 1 &&
                 std::string("#@%{").find(p.text[0]) != std::string::npos)
            out += "\\" + p.text;
        else
            out += p.text;
    }
    return out;
}

// Counts characters rather than bytes by skipping UTF-8 continuation bytes (10xxxxxx).
size_t Width(const std::string &s) {
    size_t w = 0;
    for (char c : s)
        if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++w;
    return w;
}

// The lines of one stretch of paragraph text between line feeds, wrapped at blanks that
// have text on both sides (the reader joins lines with exactly one blank).
void WrapPieces(const std::vector<Piece> &pieces, bool hardBreak, std::string &out) {
    size_t start = 0;
    while (true) {
        size_t width = 0, end = start, lastBreak = 0;
        bool found = false;
        for (; end < pieces.size(); ++end) {
            if (pieces[end].breakable && end > start) {
                // The width is tested only at a blank, before that blank is counted. With 70
                // columns up to one blank and a 10-column word after it, the next blank sees 81
                // and the line ends at the earlier one. When the first word alone is too long,
                // found is still false, so its own end becomes the break.
                if (width > kSourceWidth && found) break;
                lastBreak = end;
                found = true;
            }
            width += Width(pieces[end].text);
        }
        // Also covers running off the end of the pieces with the last word over the limit: the
        // line ends at the last blank and the rest goes round again.
        if (width > kSourceWidth && found) end = lastBreak;
        if (end >= pieces.size()) {
            out += LineOf(pieces, start, pieces.size());
            // A backslash at the line's end stands for a line feed in the text. With no pieces, as
            // for two line feeds in a row, the line is the backslash alone.
            out += hardBreak ? "\\\n" : "\n";
            return;
        }
        out += LineOf(pieces, start, end) + "\n";
        // Skips the blank that the line end replaces; the reader puts it back.
        start = end + 1;
    }
}

// The digest's table of links to other documents (its header lines), by row from 1.
std::vector<std::string> OutsideTable(const tvd::Digest &digest) {
    std::vector<std::string> table;
    for (size_t h = 1; h < digest.header.size(); ++h) {
        size_t row = 0;
        std::string target;
        if (!ParseOutsideHeaderLine(digest.header[h], &row, &target)) continue;
        // Rows may come in any order or with gaps. Row 3 alone gives two empty strings before it,
        // and LinkClose falls back to the identifier for a link to an empty row. A repeated row
        // overwrites the earlier one.
        if (table.size() < row) table.resize(row);
        table[row - 1] = target;
    }
    return table;
}

// How a link's target is written: a link to another document by its address, when the table
// names its row; else #identifier.
std::string LinkClose(const std::vector<std::string> &table, const std::string &target) {
    const size_t row = OutsideRowOfId(target.c_str());
    if (row > 0 && row <= table.size() && !table[row - 1].empty())
        return "](" + AddressOfOutsideTarget(table[row - 1]) + ")";
    return "](#" + Id(target) + ")";
}

// Whether header line h is a row of the table that only inline links use: those are written
// by their addresses, and the build makes the row again. A row that an @link line names is
// kept as a header line.
bool HeaderRowWrittenInline(const tvd::Digest &digest, size_t h) {
    size_t row = 0;
    std::string target;
    if (!ParseOutsideHeaderLine(digest.header[h], &row, &target)) return false;
    // An entry whose links are not inline writes their targets as identifiers, which mean nothing
    // without the row.
    for (const tvd::Entry &e : digest.entries)
        if (!LinksInline(e))
            for (const tvd::Link &l : e.links)
                if (OutsideRowOfId(l.target.c_str()) == row) return false;
    return true;
}

void Paragraph(const tvd::Digest &digest, size_t i, uint32_t derived, std::string &out) {
    const tvd::Entry &e = digest.entries[i];
    const std::string attrs = Attributes(digest, i, derived, true, false);
    // An empty paragraph without attributes would leave no line at all, so {} marks its place.
    if (!attrs.empty() || e.text.empty()) out += (attrs.empty() ? "{}" : attrs) + "\n";
    const bool inlineLinks = LinksInline(e);
    const std::vector<std::string> table =
        e.links.empty() ? std::vector<std::string>() : OutsideTable(digest);
    const std::string &t = e.text;
    // The end of the text counts as white, so a trailing blank is never a place to wrap.
    auto isWhite = [&](size_t k) {
        return k >= t.size() || t[k] == ' ' || t[k] == '\n' || t[k] == '\t';
    };
    std::vector<Piece> pieces;
    size_t link = 0;
    // Kept across line feeds, so a link whose text spans one is closed on a later line. As inline
    // links do not overlap, it holds at most one entry.
    std::vector<std::pair<size_t, std::string>> closes;   // offset, closing markup
    // Runs one step past the last byte so that links ending, or standing with no length, at the
    // end of the text are written. Closing before opening keeps adjacent links apart.
    for (size_t k = 0; k <= t.size(); ++k) {
        while (!closes.empty() && closes.front().first == k) {
            pieces.push_back({closes.front().second, false, false, true});
            closes.erase(closes.begin());
        }
        while (inlineLinks && link < e.links.size() &&
               static_cast<size_t>(e.links[link].offset) == k) {
            const tvd::Link &l = e.links[link++];
            const std::string close = LinkClose(table, l.target);
            if (l.length == 0) {
                pieces.push_back({"[" + close, false, false, true});
            } else {
                pieces.push_back({"[", false, false, true});
                closes.push_back({k + l.length, close});
            }
        }
        if (k == t.size()) break;
        const auto b = static_cast<uint8_t>(t[k]);
        if (b == '\n') {
            WrapPieces(pieces, true, out);
            pieces.clear();
        } else if (b == ' ') {
            // Only a single blank between two words may become a line end. In a run of two or
            // more, each has a white neighbour and stays on the line.
            pieces.push_back({" ", true, k > 0 && !isWhite(k - 1) && !isWhite(k + 1), false});
        } else if (b == '[' || b == ']') {
            pieces.push_back({std::string("\\") + static_cast<char>(b), false, false, false});
        } else {
            pieces.push_back({Char(b), false, false, false});
        }
    }
    if (!pieces.empty()) WrapPieces(pieces, false, out);
    if (!inlineLinks)
        for (const tvd::Link &l : e.links)
            out += "@link " + std::to_string(l.offset) + " " + std::to_string(l.length) + " " +
                   Id(l.target) + "\n";
}

}   // namespace

// Writes the header lines, then the entries in order, each followed by a blank line, then the
// keywords, which refer back to entries and so need firstWithId filled first.
std::string WriteSource(const tvd::Digest &digest) {
    std::string out;
    for (size_t i = 0; i < digest.header.size(); ++i)
        if (i == 0 || !HeaderRowWrittenInline(digest, i))
            out += (i == 0 ? "@description " : "@header ") + Line(digest.header[i], "") + "\n";
    if (digest.versionMajor != 1 || digest.versionMinor != 0)
        out += "@version " + std::to_string(digest.versionMajor) + "." +
               std::to_string(digest.versionMinor) + "\n";
    out += "\n";

    std::unordered_map<std::string, size_t> firstWithId;
    const std::vector<uint32_t> derived = DerivedFlags(digest.entries);
    for (size_t i = 0; i < digest.entries.size(); ++i) {
        const tvd::Entry &e = digest.entries[i];
        // emplace keeps the first entry with an identifier; later duplicates do not replace it.
        if (!e.id.empty()) firstWithId.emplace(e.id, i);
        auto withAttrs = [](std::string line, const std::string &attrs) {
            if (!attrs.empty()) line += " " + attrs;
            return line + "\n";
        };
        switch (e.type) {
        case HDTYPE_TITLE:
            out += withAttrs("@title" + std::string(e.text.empty() ? "" : " ") + Line(e.text, "{}"),
                             Attributes(digest, i, derived[i], true, false));
            break;
        case HDTYPE_HEADING: {
            // Level 0 is one '#', level 2 is three, so headings need no level attribute.
            std::string line(e.level + 1u, '#');
            if (!e.text.empty()) line += " " + Line(e.text, "{}");
            out += withAttrs(line, Attributes(digest, i, derived[i], false, false));
            break;
        }
        case HDTYPE_PARAGRAPH: Paragraph(digest, i, derived[i], out); break;
        default:
            out += withAttrs("@entry" + std::string(e.text.empty() ? "" : " ") + Line(e.text, "{}"),
                             Attributes(digest, i, derived[i], true, true));
            break;
        }
        out += "\n";
    }

    if (!digest.keywords.empty()) out += "@keywords\n";
    for (const tvd::Keyword &kw : digest.keywords) {
        std::string line(2u * kw.level, ' ');
        std::string text = Line(kw.text, "");
        // Stops "->" within the text from being read as the start of the target: "a->b" becomes
        // "a\->b". The search resumes at p + 3, past the three characters just handled, or it
        // would find the same arrow for ever.
        for (size_t p = text.find("->"); p != std::string::npos; p = text.find("->", p + 3))
            text.insert(p, "\\");
        if (!text.empty() && std::string("#@%").find(text[0]) != std::string::npos)
            text.insert(0, "\\");
        line += text;
        std::string target;
        if (kw.target >= 0 && static_cast<size_t>(kw.target) < digest.entries.size()) {
            const tvd::Entry &e = digest.entries[kw.target];
            const auto it = firstWithId.find(e.id);
            // The identifier is used only when it leads back to this very entry. If headings 2 and
            // 5 share one, a keyword for 2 gets the identifier and a keyword for 5 gets @5.
            if (e.type == HDTYPE_HEADING && !e.id.empty() && it != firstWithId.end() &&
                it->second == static_cast<size_t>(kw.target))
                target = Id(e.id);
        }
        // Covers targets out of range as well, so their number is kept. -1 means no target.
        if (target.empty() && kw.target != -1) target = "@" + std::to_string(kw.target);
        // A keyword with neither text nor target is written as a bare arrow, since its line would
        // otherwise be blank.
        if (!target.empty())
            line += (text.empty() ? "-> " : " -> ") + target;
        else if (text.empty())
            line += "->";
        out += line + "\n";
    }
    return out;
}

}   // namespace tvdc
