// The Markdown importer: a CommonMark text (with tables) read with md4c into the neutral
// document. Headings become sections by level; paragraphs are wrapped by the viewer; code
// blocks, tables, HTML blocks and everything inside a block quote keep their line breaks;
// list items begin with their marker and nesting indent; a link to a heading of the same
// file (by its slug) is a link, any other keeps its text followed by the address in
// parentheses; emphasis and code ticks are dropped; headings and short code spans are
// keywords.
#include <md4c.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "VWRHEADR.h"
#include "cp437.h"
#include "importdoc.h"
#include "outlinks.h"

namespace imp {
namespace {

// The longest code span (in characters) that becomes a keyword.
constexpr size_t kMaxCodeKeyword = 40;
// A thematic break: a rule across the text's 75 columns.
constexpr size_t kRuleWidth = 75;
// The narrowest a table column is made when a table is narrowed to fit those columns.
constexpr size_t kMinTableColumn = 6;
// The anchor of the section of text before the first heading: no slug holds a '#'.
const char kPreambleAnchor[] = "#preamble";
// The characters of a heading that the digest keeps.
constexpr size_t kMaxHeading = MAX_HEADING_CHARS;
// The columns of CommonMark's tab stops, by which md4c measures indentation; a tab in code is
// shown at the viewer's stops of 8.
constexpr size_t kMarkdownTabStop = 4;

struct Entity {
    const char *name;
    char32_t ch;
};
// The named character references that documentation uses; others stay as written.
const Entity kEntities[] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", 0xA0},    {"copy", 0xA9},    {"reg", 0xAE},     {"trade", 0x2122}, {"hellip", 0x2026},
    {"mdash", 0x2014}, {"ndash", 0x2013}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C},
    {"rdquo", 0x201D}, {"laquo", 0xAB},   {"raquo", 0xBB},   {"deg", 0xB0},     {"middot", 0xB7},
    {"times", 0xD7},   {"divide", 0xF7},  {"bull", 0x2022},  {"euro", 0x20AC},  {"pound", 0xA3},
    {"yen", 0xA5},     {"cent", 0xA2},    {"sect", 0xA7},    {"para", 0xB6},    {"plusmn", 0xB1},
    {"micro", 0xB5},   {"larr", 0x2190},  {"rarr", 0x2192},  {"uarr", 0x2191},  {"darr", 0x2193},
    {"le", 0x2264},    {"ge", 0x2265},    {"ne", 0x2260},    {"shy", 0xAD},     {"iexcl", 0xA1},
    {"iquest", 0xBF},  {"szlig", 0xDF},   {"auml", 0xE4},    {"ouml", 0xF6},    {"uuml", 0xFC},
    {"Auml", 0xC4},    {"Ouml", 0xD6},    {"Uuml", 0xDC},    {"eacute", 0xE9},  {"egrave", 0xE8},
    {"agrave", 0xE0},  {"ccedil", 0xE7},
};

// The text of a character reference ("&amp;", "&#233;", "&#xE9;"), or the reference itself
// when it names no character.
std::string DecodeEntity(const char *text, size_t size) {
    const std::string ref(text, size);
    std::string out;
    if (size >= 4 && text[1] == '#') {
        const bool hex = text[2] == 'x' || text[2] == 'X';
        unsigned long value = 0;
        for (size_t i = hex ? 3 : 2; i + 1 < size; ++i) {
            const int c = static_cast<unsigned char>(text[i]);
            const int d = std::isdigit(c)           ? c - '0'
                          : hex && std::isxdigit(c) ? std::tolower(c) - 'a' + 10
                                                    : -1;
            if (d < 0) return ref;
            value = value * (hex ? 16 : 10) + static_cast<unsigned long>(d);
            if (value > 0x10FFFF) break;
        }
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
        Utf8Append(out, static_cast<char32_t>(value));
        return out;
    }
    if (size >= 3) {
        const std::string name = ref.substr(1, size - 2);
        for (const Entity &e : kEntities)
            if (name == e.name) {
                Utf8Append(out, e.ch);
                return out;
            }
    }
    return ref;
}

// An attribute's text (a link's address), its character references decoded.
std::string AttributeText(const MD_ATTRIBUTE &attr) {
    std::string out;
    if (!attr.text) return out;
    for (size_t k = 0; attr.substr_offsets && attr.substr_offsets[k] < attr.size; ++k) {
        const MD_OFFSET from = attr.substr_offsets[k], to = attr.substr_offsets[k + 1];
        const char *p = attr.text + from;
        if (attr.substr_types[k] == MD_TEXT_ENTITY)
            out += DecodeEntity(p, to - from);
        else if (attr.substr_types[k] == MD_TEXT_NULLCHAR)
            out += "\xEF\xBF\xBD";
        else
            out.append(p, to - from);
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An address's %XX escapes decoded (a link to "#caf%C3%A9" names the heading "Café").
std::string PercentDecoded(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A relative link to another Markdown file ("install.md", "../doc/setup.markdown#build"), as an
// outside target "md:PATH#ANCHOR"; empty for any other address (a scheme, an absolute path,
// another kind of file).
std::string OtherMarkdownTarget(const std::string &address) {
    const size_t hash = address.find('#');
    return MarkdownFileTarget(
        PercentDecoded(address.substr(0, hash)),
        hash == std::string::npos ? std::string() : PercentDecoded(address.substr(hash + 1)),
        hash != std::string::npos);
}

// Whether a character outside ASCII counts as a letter or digit for a slug: symbols,
// punctuation, arrows, box drawing and pictographs do not.
bool IsSlugLetter(char32_t ch) {
    if (ch == 0xAA || ch == 0xB5 || ch == 0xBA) return true;
    if (ch < 0xC0 || ch == 0xD7 || ch == 0xF7) return false;
    if (ch >= 0x2000 && ch <= 0x2BFF) return false;
    if (ch >= 0x3000 && ch <= 0x303F) return false;
    if (ch >= 0xFE00 && ch <= 0xFE0F) return false;
    if (ch == 0xFEFF || ch == 0xFFFD || ch >= 0x1F000) return false;
    return true;
}

// The lower case of the letters that have one in Latin-1, Latin Extended-A, Greek and
// Cyrillic.
char32_t LowerCase(char32_t ch) {
    if (ch < 0x80) return static_cast<char32_t>(std::tolower(static_cast<int>(ch)));
    if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) return ch + 0x20;
    if (ch >= 0x100 && ch <= 0x137 && ch % 2 == 0) return ch + 1;
    if (ch >= 0x139 && ch <= 0x148 && ch % 2 == 1) return ch + 1;
    if (ch >= 0x14A && ch <= 0x177 && ch % 2 == 0) return ch + 1;
    if (ch >= 0x391 && ch <= 0x3AB && ch != 0x3A2) return ch + 0x20;
    if (ch >= 0x410 && ch <= 0x42F) return ch + 0x20;
    if (ch >= 0x400 && ch <= 0x40F) return ch + 0x50;
    return ch;
}

}   // namespace

// A heading's slug: lower case, characters other than letters, digits, blanks and hyphens
// removed, blanks made hyphens.
std::string MarkdownSlug(const std::string &utf8) {
    std::string slug;
    for (size_t i = 0; i < utf8.size();) {
        size_t cb = 1;
        bool malformed = false;
        const char32_t ch = Utf8Decode(utf8.data() + i, utf8.size() - i, &cb, &malformed);
        i += cb ? cb : 1;
        if (malformed) continue;
        if (ch == ' ' || ch == '-')
            slug += '-';
        else if (ch < 0x80 ? std::isalnum(static_cast<int>(ch)) != 0 : IsSlugLetter(ch))
            Utf8Append(slug, LowerCase(ch));
    }
    return slug;
}

namespace {

std::string FileStem(const std::string &fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

// Columns a UTF-8 text takes: one per character.
size_t Columns(const std::string &utf8) {
    size_t n = 0;
    for (char c : utf8)
        if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string TrimmedBlanks(const std::string &s) {
    const size_t first = s.find_first_not_of(" \t\n");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\n") - first + 1);
}

// The text with its HTML comments taken out ("<!-- ... -->", an unclosed one to the end).
std::string WithoutComments(const std::string &text) {
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find("<!--", from)) != std::string::npos;) {
        out.append(text, from, at - from);
        const size_t end = text.find("-->", at + 4);
        from = end == std::string::npos ? text.size() : end + 3;
    }
    out.append(text, from, std::string::npos);
    return out;
}

// The lines of a text that hold more than blanks and the marks of block quotes.
std::string WithoutEmptyLines(const std::string &text) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find_first_not_of(" \t>") != std::string::npos) {
            if (!out.empty()) out += '\n';
            out += line;
        }
        start = end + 1;
    }
    return out;
}

// The targets an HTML tag names: `<a name="x">` and `<a id="x">`, and with anyId the id of
// any tag (`<span id="x">`); values quoted with either quote or not at all.
void TagAnchors(const std::string &tag, bool anyId, std::vector<std::string> &anchors) {
    if (tag.size() < 3 || tag[0] != '<' || !std::isalpha(static_cast<uint8_t>(tag[1]))) return;
    size_t i = 1;
    while (i < tag.size() && std::isalnum(static_cast<uint8_t>(tag[i]))) ++i;
    const bool isA = i == 2 && (tag[1] == 'a' || tag[1] == 'A');
    while (i < tag.size() && tag[i] != '>') {
        while (i < tag.size() && (std::isspace(static_cast<uint8_t>(tag[i])) || tag[i] == '/')) ++i;
        const size_t nameStart = i;
        while (i < tag.size() && !std::isspace(static_cast<uint8_t>(tag[i])) &&
               !std::strchr("=>/", tag[i]))
            ++i;
        std::string name = tag.substr(nameStart, i - nameStart);
        for (char &c : name) c = static_cast<char>(std::tolower(static_cast<uint8_t>(c)));
        if (i == nameStart && i < tag.size() && tag[i] != '>') ++i;   // a stray character
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        std::string value;
        if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
            const size_t close = tag.find(tag[i], i + 1);
            if (close == std::string::npos) return;
            value = tag.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const size_t valueStart = i;
            while (i < tag.size() && !std::isspace(static_cast<uint8_t>(tag[i])) && tag[i] != '>')
                ++i;
            value = tag.substr(valueStart, i - valueStart);
        }
        if (!value.empty() && ((name == "id" && (anyId || isA)) || (name == "name" && isA)))
            anchors.push_back(value);
    }
}

// The targets of every tag in an HTML text, as TagAnchors finds them.
void HtmlAnchors(const std::string &html, bool anyId, std::vector<std::string> &anchors) {
    for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        const size_t end = html.find('>', at);
        if (end == std::string::npos) break;
        TagAnchors(html.substr(at, end - at + 1), anyId, anchors);
    }
}

// A container block: a block quote, or a list item with its marker.
struct Frame {
    bool quote = false;
    std::string marker;         // "- ", "12. "
    bool markerShown = false;   // the item's first line has been given its marker
};

struct List {
    bool ordered = false;
    unsigned next = 1;
    char mark = '-';   // the bullet, or the delimiter after the number
    bool tight = false;
};

struct Cell {
    std::string text;
    std::vector<LinkSpan> links;
    MD_ALIGN align = MD_ALIGN_DEFAULT;
};

struct OpenSpan {
    MD_SPANTYPE type;
    size_t start = 0;
    std::string address;
};

enum class Leaf { None, Heading, Text, Code, Html, Cell };

class MarkdownReader {
public:
    MarkdownReader(const std::string &fileName, Document &doc, const StopCheck &stop)
        : doc_(doc), fileName_(fileName), stem_(FileStem(fileName)), stop_(stop) {}

    bool Read(const std::string &text, Report &report);

    // A block begins: where the import is stopped, the parser is ended (a non-zero result).
    static int EnterBlock(MD_BLOCKTYPE type, void *detail, void *self) {
        MarkdownReader *pr = static_cast<MarkdownReader *>(self);
        if (pr->stop_ && pr->stop_()) {
            pr->stopped_ = true;
            return 1;
        }
        return pr->Enter(type, detail);
    }
    static int LeaveBlock(MD_BLOCKTYPE type, void *detail, void *self) {
        return static_cast<MarkdownReader *>(self)->Leave(type, detail);
    }
    static int EnterSpan(MD_SPANTYPE type, void *detail, void *self) {
        return static_cast<MarkdownReader *>(self)->SpanIn(type, detail);
    }
    static int LeaveSpan(MD_SPANTYPE type, void *, void *self) {
        return static_cast<MarkdownReader *>(self)->SpanOut(type);
    }
    static int Text(MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size, void *self) {
        static_cast<MarkdownReader *>(self)->TextIn(type, text, size);
        return 0;
    }

private:
    int Enter(MD_BLOCKTYPE type, void *detail);
    int Leave(MD_BLOCKTYPE type, void *detail);
    int SpanIn(MD_SPANTYPE type, void *detail);
    int SpanOut(MD_SPANTYPE type);
    void TextIn(MD_TEXTTYPE type, const char *text, size_t size);

    void EnsureSection();
    void AddSection(std::string title, int markdownLevel, const std::string *keyword = nullptr);
    void PushBlock(bool tightItem);
    void AttachAnchors(std::vector<std::string> &anchors, size_t section);
    void AppendCode(const char *text, size_t size);
    std::string IndentFromSource(const char *text) const;
    void AppendHeadingAddress(const OpenSpan &span, size_t start, size_t size);
    std::string HeadingTitle(std::string &plain);
    void EndHeading();
    std::string StartPrefix();
    std::string ContinuationPrefix() const;
    bool InQuote() const;
    void BeginLeaf(Leaf leaf, bool preformatted);
    void EndLeaf();
    void EndImplicit();
    void Append(const char *text, size_t size);
    void AppendVerbatim(const char *text, size_t size);
    void LineBreak(bool hard);
    std::string &Out();
    std::vector<LinkSpan> *Links();
    void EndTable();
    void ResolveLinks();

    Document &doc_;
    std::string fileName_, stem_;
    const StopCheck &stop_;
    bool stopped_ = false;
    std::vector<Frame> frames_;
    std::vector<List> lists_;
    Leaf leaf_ = Leaf::None;
    bool implicit_ = false;   // a tight list item's text, which has no paragraph block
    Block block_;
    std::string continuation_;   // what begins each further line of a preformatted block
    bool lineStart_ = false;     // verbatim text: the next character begins a line
    std::string heading_;
    unsigned headingLevel_ = 1;
    bool titleSet_ = false;
    std::vector<std::vector<Cell>> rows_;
    size_t headRows_ = 0;
    bool inHead_ = false;
    std::string tableStart_;
    Cell cell_;
    std::vector<OpenSpan> spans_;
    size_t openLinks_ = 0;   // the links among spans_
    std::unordered_set<std::string> slugs_;
    std::unordered_map<std::string, size_t> slugRepeats_;
    // The text md4c reads: code lines are looked at there, for the tabs of their indentation.
    const char *src_ = nullptr;
    size_t srcSize_ = 0;
    size_t pendingIndent_ = 0;   // the blanks md4c gave for the indentation of a code line
    // The addresses written into the heading being read, as byte ranges of heading_.
    std::vector<std::pair<size_t, size_t>> headingAddresses_;
    size_t cutAddresses_ = 0;
    // Link targets named by HTML (<a name>, id=...): the section each leads to; those of the
    // heading being read, and those of an HTML block that shows nothing, which lead to the
    // heading that follows it (or to the section where the next text stands).
    std::unordered_map<std::string, size_t> htmlAnchors_;
    std::vector<std::string> headingAnchors_, pendingAnchors_, blockAnchors_;
    bool lastTightItem_ = false;   // the last block is the lines of a tight list's items
};

bool MarkdownReader::InQuote() const {
    for (const Frame &f : frames_)
        if (f.quote) return true;
    return false;
}

// The prefix of a block's first line: "> " for each quote, a list item's marker the first
// time, blanks as wide as it afterwards.
std::string MarkdownReader::StartPrefix() {
    std::string prefix;
    for (Frame &f : frames_) {
        if (f.quote) {
            prefix += "> ";
        } else if (!f.markerShown) {
            prefix += f.marker;
            f.markerShown = true;
        } else {
            prefix.append(f.marker.size(), ' ');
        }
    }
    return prefix;
}

std::string MarkdownReader::ContinuationPrefix() const {
    std::string prefix;
    for (const Frame &f : frames_)
        prefix += f.quote ? std::string("> ") : std::string(f.marker.size(), ' ');
    return prefix;
}

void MarkdownReader::AddSection(std::string title, int markdownLevel, const std::string *keyword) {
    Section sec;
    const int prev = doc_.sections.empty() ? 0 : doc_.sections.back().level;
    sec.level = std::clamp(markdownLevel, 1, prev + 1);
    sec.title = std::move(title);
    doc_.keywords.push_back({keyword ? *keyword : sec.title, 0, doc_.sections.size()});
    doc_.sections.push_back(std::move(sec));
    lastTightItem_ = false;
}

// Anchors named by HTML lead to the section; the first section an anchor names keeps it.
void MarkdownReader::AttachAnchors(std::vector<std::string> &anchors, size_t section) {
    for (const std::string &a : anchors) htmlAnchors_.emplace(a, section);
    anchors.clear();
}

// The block read goes into the section. The items of a tight list are the lines of one
// paragraph: an item's text joins the item's before it with a line feed.
void MarkdownReader::PushBlock(bool tightItem) {
    std::vector<Block> &blocks = doc_.sections.back().blocks;
    if (tightItem && lastTightItem_ && !blocks.empty()) {
        Block &last = blocks.back();
        last.text += '\n';
        for (LinkSpan &l : block_.links) {
            l.offset += last.text.size();
            last.links.push_back(std::move(l));
        }
        last.text += block_.text;
    } else {
        blocks.push_back(std::move(block_));
    }
    lastTightItem_ = tightItem;
    block_ = Block();
}

// Text before the first heading goes under a heading named after the file.
void MarkdownReader::EnsureSection() {
    if (!doc_.sections.empty()) return;
    AddSection(stem_, 1);
    doc_.sections.back().anchor = kPreambleAnchor;
}

void MarkdownReader::BeginLeaf(Leaf leaf, bool preformatted) {
    EndImplicit();
    EnsureSection();
    leaf_ = leaf;
    block_ = Block();
    block_.preformatted = preformatted || InQuote();
    block_.verbatim = leaf == Leaf::Code;
    block_.text = StartPrefix();
    continuation_ = ContinuationPrefix();
    lineStart_ = false;
}

void MarkdownReader::EndLeaf() {
    if (leaf_ != Leaf::Text && leaf_ != Leaf::Code && leaf_ != Leaf::Html) return;
    const Leaf leaf = leaf_;
    const bool tightItem = implicit_;
    leaf_ = Leaf::None;
    implicit_ = false;
    while (!block_.text.empty() && block_.text.back() == '\n') block_.text.pop_back();
    if (leaf == Leaf::Html) {
        // Its comments show nothing, wherever they stand; the lines they filled go with them.
        // Its anchors lead here, or, when it shows nothing but tags, to the heading after it.
        std::vector<std::string> anchors;
        HtmlAnchors(block_.text, false, anchors);
        if (block_.text.find("<!--") != std::string::npos)
            block_.text = WithoutEmptyLines(WithoutComments(block_.text));
        std::string shown;
        for (size_t i = 0, depth = 0; i < block_.text.size(); ++i) {
            const char c = block_.text[i];
            depth += c == '<' ? 1 : 0;
            if (depth == 0) shown += c;
            depth -= c == '>' && depth > 0 ? 1 : 0;
        }
        pendingAnchors_.insert(pendingAnchors_.end(), anchors.begin(), anchors.end());
        if (!TrimmedBlanks(shown).empty()) AttachAnchors(pendingAnchors_, doc_.sections.size() - 1);
    } else {
        // A paragraph of nothing but an anchor (`<a name="x"></a>`) names the heading after it.
        pendingAnchors_.insert(pendingAnchors_.end(), blockAnchors_.begin(), blockAnchors_.end());
        blockAnchors_.clear();
        if (!TrimmedBlanks(block_.text).empty())
            AttachAnchors(pendingAnchors_, doc_.sections.size() - 1);
    }
    if (TrimmedBlanks(block_.text).empty()) return;
    PushBlock(tightItem);
}

void MarkdownReader::EndImplicit() {
    if (implicit_) EndLeaf();
}

std::string &MarkdownReader::Out() {
    if (leaf_ == Leaf::Heading) return heading_;
    if (leaf_ == Leaf::Cell) return cell_.text;
    return block_.text;
}

std::vector<LinkSpan> *MarkdownReader::Links() {
    if (leaf_ == Leaf::Heading) return nullptr;
    if (leaf_ == Leaf::Cell) return &cell_.links;
    return &block_.links;
}

void MarkdownReader::Append(const char *text, size_t size) {
    if (leaf_ == Leaf::None) {
        // A tight list item's text comes without a paragraph around it.
        BeginLeaf(Leaf::Text, false);
        implicit_ = true;
    }
    Out().append(text, size);
}

// Code and HTML blocks: line feeds as they are, each further line with its prefix.
void MarkdownReader::AppendVerbatim(const char *text, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (lineStart_) {
            block_.text += continuation_;
            lineStart_ = false;
        }
        block_.text += text[i];
        if (text[i] == '\n') lineStart_ = true;
    }
}

// The indentation of the code line whose text begins at `text` (in the source), as the
// source writes it: md4c gives it as blanks, measured with tabs to the next multiple of 4,
// less the columns of the containers and the fence. The columns those take are dropped from
// the source's blanks and tabs, the rest is kept as it stands, so that a tab goes to the
// next multiple of 8 at the start of a line as it does in mid-line. Blanks as md4c gave
// them where the source does not show that many.
std::string MarkdownReader::IndentFromSource(const char *text) const {
    const std::string given(pendingIndent_, ' ');
    size_t ws = static_cast<size_t>(text - src_), lineStart = ws;
    while (ws > 0 && (src_[ws - 1] == ' ' || src_[ws - 1] == '\t')) --ws;
    while (lineStart > 0 && src_[lineStart - 1] != '\n') --lineStart;
    size_t col = 0;
    for (size_t i = lineStart; i < ws; ++i)
        if ((static_cast<uint8_t>(src_[i]) & 0xC0) != 0x80)
            col = src_[i] == '\t' ? col + kMarkdownTabStop - col % kMarkdownTabStop : col + 1;
    const size_t wsCol = col;
    for (size_t i = ws; src_ + i < text; ++i)
        col = src_[i] == '\t' ? col + kMarkdownTabStop - col % kMarkdownTabStop : col + 1;
    if (col - wsCol < pendingIndent_) return given;
    const size_t dropTo = col - pendingIndent_;   // the column where the code's own indent starts
    std::string indent;
    col = wsCol;
    for (size_t i = ws; src_ + i < text; ++i) {
        const size_t next =
            src_[i] == '\t' ? col + kMarkdownTabStop - col % kMarkdownTabStop : col + 1;
        if (next <= dropTo)
            ;   // the containers' and the fence's indentation
        else if (col < dropTo)
            indent.append(next - dropTo, ' ');   // a tab that the indentation takes in part
        else
            indent += src_[i];
        col = next;
    }
    return indent;
}

// A code block's text: md4c gives each line's indentation as blanks of its own (not in the
// source), then the line's text from the source, then a line feed of its own.
void MarkdownReader::AppendCode(const char *text, size_t size) {
    const bool inSource = src_ && text >= src_ && text < src_ + srcSize_;
    if (!inSource && size > 0 && text[0] == ' ') {
        pendingIndent_ += size;
        return;
    }
    if (pendingIndent_ > 0) {
        const std::string indent =
            inSource ? IndentFromSource(text) : std::string(pendingIndent_, ' ');
        pendingIndent_ = 0;
        AppendVerbatim(indent.data(), indent.size());
    }
    AppendVerbatim(text, size);
}

void MarkdownReader::LineBreak(bool hard) {
    if (leaf_ == Leaf::Heading || leaf_ == Leaf::Cell) {
        Out() += ' ';
    } else if (hard || block_.preformatted) {
        Append("\n", 1);
        block_.text += continuation_;
    } else {
        Append(" ", 1);
    }
}

int MarkdownReader::Enter(MD_BLOCKTYPE type, void *detail) {
    switch (type) {
    case MD_BLOCK_DOC: break;
    case MD_BLOCK_QUOTE:
        EndImplicit();
        frames_.push_back({true, "", false});
        break;
    case MD_BLOCK_UL: {
        EndImplicit();
        const auto *d = static_cast<MD_BLOCK_UL_DETAIL *>(detail);
        lists_.push_back({false, 1, d->mark, d->is_tight != 0});
        break;
    }
    case MD_BLOCK_OL: {
        EndImplicit();
        const auto *d = static_cast<MD_BLOCK_OL_DETAIL *>(detail);
        lists_.push_back({true, d->start, d->mark_delimiter, d->is_tight != 0});
        break;
    }
    case MD_BLOCK_LI: {
        EndImplicit();
        Frame f;
        if (!lists_.empty() && lists_.back().ordered)
            f.marker = std::to_string(lists_.back().next++) + lists_.back().mark + " ";
        else
            f.marker = std::string(1, lists_.empty() ? '-' : lists_.back().mark) + " ";
        frames_.push_back(f);
        break;
    }
    case MD_BLOCK_HR: {
        BeginLeaf(Leaf::Text, false);
        for (size_t i = 0; i < kRuleWidth; ++i) block_.text += "\xE2\x94\x80";   // U+2500
        EndLeaf();
        break;
    }
    case MD_BLOCK_H:
        EndImplicit();
        leaf_ = Leaf::Heading;
        heading_.clear();
        headingLevel_ = static_cast<MD_BLOCK_H_DETAIL *>(detail)->level;
        break;
    case MD_BLOCK_CODE: BeginLeaf(Leaf::Code, true); break;
    case MD_BLOCK_HTML: BeginLeaf(Leaf::Html, true); break;
    case MD_BLOCK_P: BeginLeaf(Leaf::Text, false); break;
    case MD_BLOCK_TABLE:
        EndImplicit();
        EnsureSection();
        rows_.clear();
        headRows_ = 0;
        tableStart_ = StartPrefix();
        continuation_ = ContinuationPrefix();
        break;
    case MD_BLOCK_THEAD: inHead_ = true; break;
    case MD_BLOCK_TBODY: break;
    case MD_BLOCK_TR:
        rows_.emplace_back();
        if (inHead_) ++headRows_;
        break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
        leaf_ = Leaf::Cell;
        cell_ = Cell();
        cell_.align = static_cast<MD_BLOCK_TD_DETAIL *>(detail)->align;
        break;
    }
    return 0;
}

int MarkdownReader::Leave(MD_BLOCKTYPE type, void *) {
    switch (type) {
    case MD_BLOCK_QUOTE:
        EndImplicit();
        if (!frames_.empty()) frames_.pop_back();
        break;
    case MD_BLOCK_UL:
    case MD_BLOCK_OL:
        EndImplicit();
        if (!lists_.empty()) lists_.pop_back();
        // The next list is a paragraph of its own.
        if (lists_.empty()) lastTightItem_ = false;
        break;
    case MD_BLOCK_LI:
        EndImplicit();
        // An empty item still shows its marker.
        if (!frames_.empty() && !frames_.back().markerShown) {
            BeginLeaf(Leaf::Text, false);
            implicit_ = !lists_.empty() && lists_.back().tight;
            EndLeaf();
        }
        if (!frames_.empty()) frames_.pop_back();
        break;
    case MD_BLOCK_H: EndHeading(); break;
    case MD_BLOCK_CODE:
    case MD_BLOCK_HTML:
    case MD_BLOCK_P: EndLeaf(); break;
    case MD_BLOCK_THEAD: inHead_ = false; break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
        leaf_ = Leaf::None;
        if (!rows_.empty()) rows_.back().push_back(std::move(cell_));
        break;
    case MD_BLOCK_TABLE: EndTable(); break;
    default: break;
    }
    return 0;
}

// An outside link in a heading keeps its address after its text, as in a paragraph.
void MarkdownReader::AppendHeadingAddress(const OpenSpan &span, size_t start, size_t size) {
    const size_t from = heading_.size();
    if (size == 0)
        heading_ += span.address;
    else if (heading_.compare(start, std::string::npos, span.address) != 0 &&
             !(span.address.compare(0, 7, "mailto:") == 0 &&
               heading_.compare(start, std::string::npos, span.address, 7) == 0))
        heading_ += " (" + span.address + ")";
    if (heading_.size() > from) headingAddresses_.emplace_back(from, heading_.size());
}

// The heading's text as shown, with the addresses of its links, and in `plain` without them
// (its slug, its keyword and the title are made of that). An address that would run past
// the heading's 254 characters is cut, ending "...)", and counted.
std::string MarkdownReader::HeadingTitle(std::string &plain) {
    plain.clear();
    size_t copied = 0;
    for (const auto &[from, to] : headingAddresses_) {
        plain.append(heading_, copied, from - copied);
        copied = to;
    }
    plain = TrimmedBlanks(plain + heading_.substr(copied));
    const size_t lead = std::min(heading_.find_first_not_of(" \t\n"), heading_.size());
    std::string title = TrimmedBlanks(heading_);
    if (headingAddresses_.empty() || Columns(title) <= kMaxHeading) return title;
    size_t cut = 0;   // the byte where the heading's 254th character ends
    for (size_t cols = 0; cut < title.size() && cols < kMaxHeading; ++cols)
        for (++cut; cut < title.size() && (static_cast<uint8_t>(title[cut]) & 0xC0) == 0x80;) ++cut;
    bool inside = false, lost = false;
    for (const auto &[from, to] : headingAddresses_) {
        lost = lost || to - lead > cut;
        inside = inside || (from - std::min(from, lead) < cut && to - lead > cut);
    }
    if (lost) ++cutAddresses_;
    if (!inside) return title;   // the text alone is too long: the core cuts it
    size_t keep = 0;
    for (size_t cols = 0; keep < title.size() && cols + 4 < kMaxHeading; ++cols)
        for (++keep; keep < title.size() && (static_cast<uint8_t>(title[keep]) & 0xC0) == 0x80;)
            ++keep;
    return title.substr(0, keep) + "...)";
}

// A heading ends: a section with its slug, and the anchors its HTML named.
void MarkdownReader::EndHeading() {
    leaf_ = Leaf::None;
    std::string plain;
    std::string title = HeadingTitle(plain);
    headingAddresses_.clear();
    if (headingLevel_ == 1 && !titleSet_) {
        doc_.title = plain;
        titleSet_ = true;
    }
    std::string slug = MarkdownSlug(plain);
    if (slugs_.count(slug)) {
        size_t &n = slugRepeats_[slug];
        const std::string base = slug;
        do slug = base + "-" + std::to_string(++n);
        while (slugs_.count(slug));
    }
    slugs_.insert(slug);
    AddSection(std::move(title), static_cast<int>(headingLevel_), &plain);
    doc_.sections.back().anchor = slug;
    AttachAnchors(headingAnchors_, doc_.sections.size() - 1);
    AttachAnchors(pendingAnchors_, doc_.sections.size() - 1);
}

// Byte ranges [first, second) of the lines a cell's text wraps into at `width` columns: at
// blanks where it can, inside a word only when the word alone is wider than the column.
static std::vector<std::pair<size_t, size_t>> WrapCell(const std::string &text, size_t width) {
    if (width == 0) width = 1;
    std::vector<std::pair<size_t, size_t>> lines;
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    while (pos < text.size()) {
        size_t cols = 0, i = pos, lastBlank = std::string::npos;
        while (i < text.size() && cols < width) {
            if (text[i] == ' ') lastBlank = i;
            ++i;
            while (i < text.size() && (static_cast<uint8_t>(text[i]) & 0xC0) == 0x80) ++i;
            ++cols;
        }
        size_t end = i;
        if (i < text.size() && text[i] != ' ' && lastBlank != std::string::npos && lastBlank > pos)
            end = lastBlank;
        size_t last = end;
        while (last > pos && text[last - 1] == ' ') --last;
        lines.emplace_back(pos, last);
        pos = end;
        while (pos < text.size() && text[pos] == ' ') ++pos;
    }
    if (lines.empty()) lines.emplace_back(0, 0);
    return lines;
}

// The shape of a table as it is written out: the width of each column, and whether the
// columns are too many to pad at all (each row then is one line of its cells).
struct TableLayout {
    std::vector<size_t> widths;
    bool unpadded = false;
};

// The columns of the longest word (a run without blanks) of each column's cells.
static std::vector<size_t> LongestWords(const std::vector<std::vector<Cell>> &rows,
                                        size_t cColumns) {
    std::vector<size_t> words(cColumns, 0);
    for (const auto &row : rows)
        for (size_t c = 0; c < row.size() && c < cColumns; ++c) {
            size_t run = 0;
            for (char ch : row[c].text) {
                if (ch == ' ')
                    run = 0;
                else if ((static_cast<uint8_t>(ch) & 0xC0) != 0x80)
                    words[c] = std::max(words[c], ++run);
            }
        }
    return words;
}

// The cells made one line each (a tab or a line feed in a cell would break the row), and the
// column widths they need, narrowed, widest first, until the table fits beside its prefix.
static TableLayout LayOutTable(std::vector<std::vector<Cell>> &rows, size_t cPrefix) {
    size_t cColumns = 0;
    for (const auto &row : rows) cColumns = std::max(cColumns, row.size());
    TableLayout layout;
    std::vector<size_t> &widths = layout.widths;
    widths.assign(cColumns, 0);
    for (auto &row : rows)
        for (size_t c = 0; c < row.size(); ++c) {
            std::string &t = row[c].text;
            std::replace(t.begin(), t.end(), '\t', ' ');
            std::replace(t.begin(), t.end(), '\n', ' ');
            widths[c] = std::max(widths[c], Columns(t));
        }
    const size_t cSeparators = cColumns > 0 ? 3 * (cColumns - 1) : 0;
    // 74 columns, not 75: a line feed right after a full 75-column line gives the viewer an
    // empty line of its own.
    const size_t kTableWidth = kRuleWidth - 1;
    const size_t available =
        kTableWidth > cPrefix + cSeparators ? kTableWidth - cPrefix - cSeparators : 0;
    size_t total = 0;
    for (size_t w : widths) total += w;
    layout.unpadded = total > available && available < kMinTableColumn * cColumns;
    const std::vector<size_t> words = LongestWords(rows, cColumns);
    while (!layout.unpadded && total > available) {
        // Narrow by one the widest column that still holds its longest word when narrowed,
        // so that cells wrap at their blanks; only when none is left, the widest column. The
        // loop ends because every column stays at least kMinTableColumn wide and those
        // together fit.
        size_t widest = cColumns;
        for (size_t c = 0; c < cColumns; ++c)
            if (widths[c] > std::max(words[c], kMinTableColumn) &&
                (widest == cColumns || widths[c] > widths[widest]))
                widest = c;
        if (widest == cColumns) {
            widest = 0;
            for (size_t c = 1; c < cColumns; ++c)
                if (widths[c] > widths[widest]) widest = c;
        }
        --widths[widest];
        --total;
    }
    return layout;
}

// One line of a cell, the bytes `range` of its text, padded to `width` as the cell is
// aligned; the part of each of the cell's links that lies on this line goes with it.
static void AppendCellLine(Block &table, const Cell &cell, std::pair<size_t, size_t> range,
                           size_t width, bool unpadded) {
    const std::string piece = cell.text.substr(range.first, range.second - range.first);
    const size_t cols = Columns(piece);
    const size_t pad = unpadded || cols >= width ? 0 : width - cols;
    const size_t before = cell.align == MD_ALIGN_RIGHT    ? pad
                          : cell.align == MD_ALIGN_CENTER ? pad / 2
                                                          : 0;
    table.text.append(before, ' ');
    for (const LinkSpan &l : cell.links) {
        const size_t first = std::max(l.offset, range.first);
        const size_t last = std::min(l.offset + l.length, range.second);
        if (first >= last) continue;
        LinkSpan part = l;
        part.offset = table.text.size() + (first - range.first);
        part.length = last - first;
        table.links.push_back(part);
    }
    table.text += piece;
    table.text.append(pad - before, ' ');
}

// One row of a table: as many lines as its longest wrapped cell takes, a missing cell empty,
// each line after the first begun with `continuation`.
static void AppendTableRow(Block &table, const std::vector<Cell> &row, const TableLayout &layout,
                           const std::string &continuation) {
    const size_t cColumns = layout.widths.size();
    const Cell empty;
    std::vector<std::vector<std::pair<size_t, size_t>>> cellLines(cColumns);
    size_t cLines = 1;
    for (size_t c = 0; c < cColumns; ++c) {
        const Cell &cell = c < row.size() ? row[c] : empty;
        cellLines[c] = layout.unpadded
                           ? std::vector<std::pair<size_t, size_t>>{{0, cell.text.size()}}
                           : WrapCell(cell.text, layout.widths[c]);
        cLines = std::max(cLines, cellLines[c].size());
    }
    for (size_t k = 0; k < cLines; ++k) {
        if (k > 0) table.text += "\n" + continuation;
        for (size_t c = 0; c < cColumns; ++c) {
            if (c > 0) table.text += " \xE2\x94\x82 ";   // U+2502
            const Cell &cell = c < row.size() ? row[c] : empty;
            const auto range =
                k < cellLines[c].size() ? cellLines[c][k] : std::pair<size_t, size_t>{0, 0};
            AppendCellLine(table, cell, range, layout.widths[c], layout.unpadded);
        }
        while (!table.text.empty() && table.text.back() == ' ') table.text.pop_back();
    }
}

// The rule under the head rows: a line as wide as each column, crossing the separators.
static void AppendHeadRule(Block &table, const std::vector<size_t> &widths,
                           const std::string &continuation) {
    table.text += "\n" + continuation;
    for (size_t c = 0; c < widths.size(); ++c) {
        if (c > 0) table.text += "\xE2\x94\x80\xE2\x94\xBC\xE2\x94\x80";   // ─┼─
        for (size_t i = 0; i < widths[c]; ++i) table.text += "\xE2\x94\x80";
    }
}

// A table as lines: the cells of each column padded to the widest (as the column is
// aligned), " │ " between them, a rule under the head rows. A table wider than the text's
// 74 columns has its widest columns narrowed until it fits, and their cells wrap within the
// column, so that the viewer never breaks a row across its own lines; with too many columns
// for that, each row is one line of its cells, which the viewer wraps.
void MarkdownReader::EndTable() {
    const TableLayout layout =
        LayOutTable(rows_, std::max(Columns(tableStart_), Columns(continuation_)));
    Block table;
    table.preformatted = true;
    table.verbatim = true;
    table.text = tableStart_;
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (r > 0) table.text += "\n" + continuation_;
        AppendTableRow(table, rows_[r], layout, continuation_);
        if (r + 1 == headRows_ && rows_.size() > headRows_ && !layout.unpadded)
            AppendHeadRule(table, layout.widths, continuation_);
    }
    rows_.clear();
    if (TrimmedBlanks(table.text).empty()) return;
    AttachAnchors(pendingAnchors_, doc_.sections.size() - 1);
    block_ = std::move(table);
    PushBlock(false);
}

int MarkdownReader::SpanIn(MD_SPANTYPE type, void *detail) {
    if (leaf_ == Leaf::None) {
        BeginLeaf(Leaf::Text, false);
        implicit_ = true;
    }
    OpenSpan span{type, Out().size(), ""};
    if (type == MD_SPAN_A)
        span.address = AttributeText(static_cast<MD_SPAN_A_DETAIL *>(detail)->href);
    else if (type == MD_SPAN_IMG)
        span.address = AttributeText(static_cast<MD_SPAN_IMG_DETAIL *>(detail)->src);
    spans_.push_back(std::move(span));
    if (type == MD_SPAN_A) ++openLinks_;
    return 0;
}

// The span's text is looked at in place, and the open links are counted: spans nest as deep
// as the input makes them, and each leaving one must cost no more than its own kind asks.
int MarkdownReader::SpanOut(MD_SPANTYPE type) {
    if (spans_.empty() || spans_.back().type != type) return 0;
    const OpenSpan span = std::move(spans_.back());
    spans_.pop_back();
    if (type == MD_SPAN_A) --openLinks_;
    std::string &out = Out();
    const size_t start = std::min(span.start, out.size()), size = out.size() - start;
    const bool inLink = openLinks_ > 0;
    switch (type) {
    case MD_SPAN_CODE: {
        // A code span holds no other span: its text is copied once.
        const std::string word = TrimmedBlanks(out.substr(start));
        if (leaf_ != Leaf::Heading && !word.empty() && Columns(word) <= kMaxCodeKeyword &&
            !doc_.sections.empty())
            doc_.keywords.push_back({word, 0, doc_.sections.size() - 1});
        break;
    }
    case MD_SPAN_A: {
        if (leaf_ == Leaf::Heading) {
            if (!span.address.empty() && span.address[0] != '#')
                AppendHeadingAddress(span, start, size);
            break;
        }
        const std::string other = OtherMarkdownTarget(span.address);
        if (!other.empty() && size > 0) {
            if (std::vector<LinkSpan> *links = Links())
                links->push_back({span.start, size, {}, other});
        } else if (!span.address.empty() && span.address[0] == '#') {
            if (std::vector<LinkSpan> *links = Links())
                links->push_back({span.start, size, PercentDecoded(span.address.substr(1))});
        } else if (size == 0) {
            out += span.address;
        } else if (out.compare(start, std::string::npos, span.address) != 0 &&
                   !(span.address.compare(0, 7, "mailto:") == 0 &&
                     out.compare(start, std::string::npos, span.address, 7) == 0)) {
            out += " (" + span.address + ")";
        }
        break;
    }
    case MD_SPAN_IMG:
        if (leaf_ != Leaf::Heading && !inLink && !span.address.empty())
            out += size == 0 ? "(" + span.address + ")" : " (" + span.address + ")";
        break;
    default: break;
    }
    return 0;
}

void MarkdownReader::TextIn(MD_TEXTTYPE type, const char *text, size_t size) {
    switch (type) {
    case MD_TEXT_NORMAL:
    case MD_TEXT_LATEXMATH: Append(text, size); break;
    case MD_TEXT_NULLCHAR: Append("\xEF\xBF\xBD", 3); break;
    case MD_TEXT_BR: LineBreak(true); break;
    case MD_TEXT_SOFTBR: LineBreak(false); break;
    case MD_TEXT_ENTITY: {
        const std::string decoded = DecodeEntity(text, size);
        Append(decoded.data(), decoded.size());
        break;
    }
    case MD_TEXT_CODE:
        if (leaf_ == Leaf::Code)
            AppendCode(text, size);
        else
            Append(text, size);
        break;
    case MD_TEXT_HTML:
        if (leaf_ == Leaf::Html) {
            AppendVerbatim(text, size);
        } else {
            // Inline tags are markup and are dropped, comments too; a <br> breaks the line.
            // Their anchors are link targets: those of a heading lead to it.
            std::string tag(text, size);
            if (leaf_ == Leaf::Heading) {
                TagAnchors(tag, true, headingAnchors_);
            } else {
                TagAnchors(tag, false, blockAnchors_);
                if (leaf_ == Leaf::Cell) AttachAnchors(blockAnchors_, doc_.sections.size() - 1);
            }
            for (char &c : tag) c = static_cast<char>(std::tolower(static_cast<uint8_t>(c)));
            tag.erase(std::remove(tag.begin(), tag.end(), ' '), tag.end());
            if (tag == "<br>" || tag == "<br/>") LineBreak(true);
        }
        break;
    }
}

// A link whose anchor is no heading's slug is tried once more made a slug itself (so
// "#Install" finds "install", and "#my_func", as other renderers write it, the slug "myfunc"
// of the heading "my_func"); one that still names no heading keeps its text followed by its
// address.
// A link to no heading becomes text: its address is written after it. Each block is made
// anew in one pass, so that a block of many such links costs no more than its length.
void MarkdownReader::ResolveLinks() {
    for (Section &sec : doc_.sections)
        for (Block &block : sec.blocks) {
            std::string text;
            std::vector<LinkSpan> kept;
            size_t copied = 0, shift = 0;
            bool changed = false;
            for (LinkSpan &l : block.links) {
                // A link to another file is resolved when it is followed.
                bool found = !l.outside.empty() || slugs_.count(l.anchor) > 0;
                if (const auto it = htmlAnchors_.find(l.anchor);
                    !found && it != htmlAnchors_.end()) {
                    l.anchor = doc_.sections[it->second].anchor;
                    found = true;
                }
                if (!found) {
                    std::string slug = MarkdownSlug(l.anchor);
                    found = slugs_.count(slug) > 0;
                    if (found) l.anchor = std::move(slug);
                }
                if (found) {
                    l.offset += shift;
                    kept.push_back(std::move(l));
                    continue;
                }
                const size_t end =
                    std::max(copied, std::min(l.offset + l.length, block.text.size()));
                const std::string address = " (#" + l.anchor + ")";
                text.append(block.text, copied, end - copied);
                text += address;
                copied = end;
                shift += address.size();
                changed = true;
            }
            block.links = std::move(kept);
            if (!changed) continue;
            text.append(block.text, copied, std::string::npos);
            block.text = std::move(text);
        }
}

bool MarkdownReader::Read(const std::string &text, Report &report) {
    if (text.size() >= 0x7FFFFFFFu) {
        report.error = "the file is too large to read as Markdown";
        return false;
    }
    MD_PARSER parser{};
    parser.abi_version = 0;
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH;
    parser.enter_block = EnterBlock;
    parser.leave_block = LeaveBlock;
    parser.enter_span = EnterSpan;
    parser.leave_span = LeaveSpan;
    parser.text = Text;
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    src_ = text.data() + start;
    srcSize_ = text.size() - start;
    if (md_parse(text.data() + start, static_cast<MD_SIZE>(text.size() - start), &parser, this) !=
        0) {
        report.error =
            stopped_ ? kStoppedError : "the Markdown text could not be parsed (out of memory)";
        return false;
    }
    EndImplicit();
    EnsureSection();
    AttachAnchors(pendingAnchors_, doc_.sections.size() - 1);
    ResolveLinks();
    if (cutAddresses_)
        report.warnings.push_back(
            std::to_string(cutAddresses_) + (cutAddresses_ == 1 ? " heading" : " headings") +
            " too long for the addresses of " + (cutAddresses_ == 1 ? "its" : "their") +
            " links: cut at 254 characters, the address ending \"...)\"");
    if (!titleSet_) doc_.title = fileName_;
    return true;
}

}   // namespace

bool ReadMarkdown(const std::string &utf8Text, const std::string &fileName, Document &doc,
                  Report &report, const StopCheck &stop) {
    doc = Document();
    return MarkdownReader(fileName, doc, stop).Read(utf8Text, report);
}

}   // namespace imp
