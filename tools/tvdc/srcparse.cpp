// The digest source format, read line by line.
//
// Each source line is first turned into tokens: one code page 437 byte each, marked as
// literal when it came from an escape, so that markup characters ([ ] ( ) { } # blanks)
// only count where they were written plainly. Paragraph lines are joined (a blank between
// them, or a line feed after a line that ends with a backslash) before links are parsed, so
// that a link may run over several source lines and over line feeds.
#include "srcparse.h"

#include "outlinks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "cp437.h"
#include "digestrules.h"
#include "displaylines.h"
#include "msgescape.h"

namespace tvdc {
namespace {

// Turns digest source text into a tvd::Digest in two stages. Run cuts the source into lines and
// Line passes each one to the handler for directives, headings, keywords or paragraph text, which
// append to entries_, infos_ and keywords_. A paragraph stays open across lines until EndParagraph
// joins it and takes out its links. References may point forward, so identifiers are looked up in
// Resolve, once the last entry is in. Errors go to the shared Diagnostics and reading goes on, so
// one run can report many of them; the result of Run tells whether the digest is usable.
struct Tok {
    uint8_t b = 0;
    bool lit = false;    // written as an escape (or a character that is no markup)
    bool join = false;   // stands for the end of a source line inside a paragraph
    int line = 0;
    int col = 0;
};
using Toks = std::vector<Tok>;

// The test for markup. An escaped bracket has the same byte as a plain one but lit is set, so it
// fails here and is kept as text. Comparing b alone would undo the escape.
bool IsPlain(const Tok &t, char c) { return !t.lit && t.b == static_cast<uint8_t>(c); }

// Drops the literal marks, so markup has to be recognised before the tokens are turned into bytes.
// The end is clamped to the token count, which lets the default mean up to the last token.
std::string Bytes(const Toks &toks, size_t from = 0, size_t to = std::string::npos) {
    std::string s;
    to = std::min(to, toks.size());
    for (size_t i = from; i < to; ++i) s += static_cast<char>(toks[i].b);
    return s;
}

// An escaped blank is literal and stays, which is how a text can begin or end with a blank.
void StripBlanks(Toks &toks) {
    size_t first = 0;
    while (first < toks.size() && IsPlain(toks[first], ' ')) ++first;
    toks.erase(toks.begin(), toks.begin() + static_cast<std::ptrdiff_t>(first));
    while (!toks.empty() && IsPlain(toks.back(), ' ')) toks.pop_back();
}

// Splits tokens at plain blanks into words.
std::vector<Toks> Words(const Toks &toks) {
    // Runs of blanks give no empty words, so callers may take front() of each word. An escaped
    // blank does not split: it becomes part of its word.
    std::vector<Toks> words;
    Toks word;
    for (const Tok &t : toks) {
        if (IsPlain(t, ' ')) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(t);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// A source text shown in a message: its bytes as UTF-8, cut when long.
std::string Shown(const std::string &bytes) {
    // The cut is made on the code page 437 bytes, one per character. Cutting after the conversion
    // could split a UTF-8 sequence.
    std::string s = Cp437ToDisplayUtf8(bytes.size() > 40 ? bytes.substr(0, 40) : bytes);
    if (bytes.size() > 40) s += "...";
    return "'" + s + "'";
}

// The digit count is a minimum, not a limit: with 4, 0xE9 gives 00E9 and 0x1F600 gives 1F600.
std::string Hex(unsigned value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, value);
    return buf;
}

bool ParseNumber(const std::string &s, unsigned long long max, unsigned long long &value) {
    if (s.empty()) return false;
    size_t i = 0;
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) base = 16, i = 2;
    value = 0;
    for (; i < s.size(); ++i) {
        int d;
        const char c = s[i];
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        value = value * base + d;
        if (value > max) return false;
    }
    return true;
}

// What a brace block said, before anything is derived from the other entries. Names add up in
// named, while exact and exactFlags hold a flags= number, which Resolve takes instead of the
// names. The has... members tell a written value from the default zero.
struct Attrs {
    bool hasId = false;
    std::string id;
    int idLine = 0, idCol = 0;
    uint32_t named = 0;
    bool namedText = false;
    bool exact = false;
    uint32_t exactFlags = 0;
    bool hasLevel = false;
    int level = 0;
    bool hasType = false;
    int type = 0;
};
// What ParseAttrs accepts beyond identifier and flags: headings pass 0 because their marks give
// the level, paragraphs and titles allow a level, and @entry allows both.
enum : unsigned { kAllowLevel = 1, kAllowType = 2 };

// A link with the place to name in messages: the opening bracket for a link written around its
// text, the target word for @link. The offset counts bytes of the finished paragraph text, not of
// the source.
struct LinkSrc {
    tvd::Link link;
    int line = 0, col = 0;
    bool listed = false;   // given by @link rather than written around its text
};

// The source side of an entry: infos_[i] belongs to entries_[i]. Links wait here until Resolve has
// sorted and checked them and copies them to the entry.
struct EntryInfo {
    int line = 0;
    Attrs attrs;
    std::vector<LinkSrc> links;
};

// The target is kept as it was written, by number (byIndex, index) or by identifier (target),
// because the heading it names may come later in the source.
struct KeywordSrc {
    tvd::Keyword keyword;
    int line = 0, col = 0;
    bool hasTarget = false;
    bool byIndex = false;
    unsigned long long index = 0;
    std::string target;
    int targetCol = 0;
};

// Lines of an open paragraph are kept apart because the joint after a line depends on whether
// another line follows it.
struct ParaLine {
    Toks toks;
    bool hardBreak = false;
    int line = 0;
    int endCol = 0;
};

// The entry of each identifier.
using IdMap = std::unordered_map<std::string, size_t>;

// A paragraph's text as its links are read out of it, and the links.
struct ParaText {
    std::string text;
    std::vector<LinkSrc> links;
};

const char kHintBrace[] = "write \\{ for a brace";

// Where Tokenize has got to in a source line, and whether the line has been free of errors.
// Escapes take two to four bytes and a character of several bytes one column, so the index in
// the line and the column go on separately.
struct TokScan {
    const std::string &raw;
    int n;         // the line number
    bool header;   // a header line, which may hold the byte 0x01
    Toks &out;
    size_t i;   // index of the next byte
    int col;    // its column
    bool ok = true;
    void Push(uint8_t b, bool lit, int c) { out.push_back({b, lit, false, n, c}); }
};

class Parser {
public:
    Parser(Diagnostics &diags, bool strict) : diags_(diags), strict_(strict) {}
    bool Run(const std::string &source, tvd::Digest &digest);

private:
    void Line(const std::string &raw, int n);
    bool Tokenize(const std::string &raw, size_t start, int n, Toks &out, bool &hardBreak,
                  bool header = false);
    void TokenFail(TokScan &s, int col, const std::string &message);
    void TokenizeEscape(TokScan &s);
    void TokenizeHexEscape(TokScan &s);
    void TokenizeUtf8(TokScan &s);
    void Directive(const std::string &raw, int n);
    void Heading(const std::string &raw, int n);
    void SingleLineEntry(uint8_t type, const Toks &arg, int n, unsigned allow, bool needType);
    void TextLine(const std::string &raw, int n);
    void KeywordLine(const std::string &raw, int n);
    void LinkDirective(const Toks &arg, int n);
    void EndParagraph();
    Toks JoinParagraphLines();
    bool ParagraphLink(const Toks &joined, size_t &k, ParaText &para);
    bool KeywordTarget(const Toks &toks, size_t arrow, int n, KeywordSrc &kw);
    bool SplitBlock(Toks &toks, Toks &inner);
    void ParseAttrs(const Toks &inner, Attrs &attrs, unsigned allow, int n);
    void AddEntry(uint8_t type, int level, std::string text, const Attrs &attrs, int n);
    void Resolve(tvd::Digest &digest);
    IdMap CollectIds();
    void SetFlagsAndCheckEntries();
    void CheckTextSize(size_t i);
    void ResolveLinks(const IdMap &ids);
    void CheckLinkTarget(const IdMap &ids, const LinkSrc &ls);
    void ResolveKeywords(const IdMap &ids, tvd::Digest &digest);
    void ResolveKeywordId(const IdMap &ids, KeywordSrc &kw);
    void FillHeader(tvd::Digest &digest);
    void CheckTextLines(size_t heading);
    size_t OutsideRow(const std::string &target);
    bool TakeOutsideRow(const std::string &text);
    bool OutsideLink(const Toks &joined, size_t &k, const Tok &open, size_t start, bool bad,
                     ParaText &para);

    Diagnostics &diags_;
    bool strict_;
    std::vector<tvd::Entry> entries_;
    std::vector<EntryInfo> infos_;
    std::vector<KeywordSrc> keywords_;
    std::optional<std::string> description_;
    std::vector<std::string> headers_;
    // Links to other documents: the table's targets by row from 1, those that @header lines
    // give first, then those that links name in their address.
    std::vector<std::string> outside_;
    int descriptionLine_ = 0;
    // 0 means that no @version has been seen, which works because lines are numbered from 1.
    int versionLine_ = 0;
    uint16_t major_ = 1, minor_ = 0;
    // Set by @keywords and cleared by the next directive or heading line. Blank lines leave it
    // alone, so a keyword list may contain them.
    bool inKeywords_ = false;
    // True from the first line of a paragraph until EndParagraph. para_ can be empty meanwhile,
    // when only an attribute line has been read.
    bool paraOpen_ = false;
    bool paraHasAttrs_ = false;
    int paraLine_ = 0;
    Attrs paraAttrs_;
    std::vector<ParaLine> para_;
};

// An error in the line: the scan goes on, so that every fault of the line is named, and
// Tokenize gives false.
void Parser::TokenFail(TokScan &s, int col, const std::string &message) {
    diags_.Error(s.n, col, message);
    s.ok = false;
}

// \xHH: any byte but 0x00, which would end the text, and 0x01, which is read as ':' outside the
// header.
void Parser::TokenizeHexEscape(TokScan &s) {
    unsigned long long v = 0;
    const std::string digits = s.raw.substr(s.i + 2, 2);
    if (digits.size() != 2 || !std::isxdigit(static_cast<uint8_t>(digits[0])) ||
        !std::isxdigit(static_cast<uint8_t>(digits[1])) || !ParseNumber("0x" + digits, 0xFF, v)) {
        TokenFail(s, s.col, "\\x needs two hexadecimal digits");
        s.i += 2, s.col += 2;
        return;
    }
    if (v == 0x00)
        TokenFail(s, s.col, "byte 0x00 cannot be stored: it would end the text");
    else if (v == 0x01 && !s.header)
        TokenFail(s, s.col, "byte 0x01 cannot be stored: the viewer reads it as ':'");
    else
        s.Push(static_cast<uint8_t>(v), true, s.col);
    s.i += 4, s.col += 4;
}

// A backslash followed by at least one byte. After an unknown escape of a byte of 0x80 or more
// the scan goes on at that byte, so that a malformed UTF-8 sequence is still named.
void Parser::TokenizeEscape(TokScan &s) {
    const auto e = static_cast<uint8_t>(s.raw[s.i + 1]);
    if (e == 'x') {
        TokenizeHexEscape(s);
        return;
    }
    if (e == ' ') {
        s.Push(' ', true, s.col);
    } else if (e == 'n') {
        s.Push('\n', true, s.col);
    } else if (e == 't') {
        s.Push('\t', true, s.col);
    } else if (e < 0x80 && std::ispunct(e)) {
        s.Push(e, true, s.col);
    } else {
        TokenFail(s, s.col,
                  "unknown escape '\\" + std::string(1, static_cast<char>(e)) +
                      "'; a backslash goes before a punctuation character, a blank, n, t or "
                      "xHH (write \\\\ for a backslash)");
        if (e >= 0x80) {
            ++s.i, ++s.col;
            return;
        }
    }
    s.i += 2, s.col += 2;
}

// A character of two bytes or more, stored as its code page 437 byte. Outside strict mode a
// character the code page lacks is transliterated with a warning rather than refused.
void Parser::TokenizeUtf8(TokScan &s) {
    const auto c = static_cast<uint8_t>(s.raw[s.i]);
    size_t cbChar = 0;
    bool malformed = false;
    const char32_t ch = Utf8Decode(s.raw.data() + s.i, s.raw.size() - s.i, &cbChar, &malformed);
    if (malformed) {
        // Each byte of a malformed sequence is named on its own.
        TokenFail(s, s.col, "invalid UTF-8 (byte 0x" + Hex(c, 2) + ")");
        ++s.i, ++s.col;
        return;
    }
    s.i += cbChar;
    const int b = Cp437SourceByte(ch);
    std::string shown;
    Utf8Append(shown, ch);
    // A C1 control is named by its code point alone: a terminal would act on it.
    const std::string named = IsControlChar(ch)
                                  ? "control character U+" + Hex(ch, 4)
                                  : "character '" + shown + "' (U+" + Hex(ch, 4) + ")";
    const char *why = b < 0                    ? " is not in code page 437"
                      : b == 0x01 && !s.header ? " is stored as byte 0x01, which the "
                                                 "viewer reads as ':'"
                                               : nullptr;
    if (!why) {
        s.Push(static_cast<uint8_t>(b), true, s.col);
    } else if (strict_) {
        TokenFail(s, s.col, named + why);
    } else {
        // Transliterated as the importers do: a look-alike, the base letter, or '?'.
        uint8_t t = b < 0 ? Cp437FromUnicode(ch) : '?';
        if (t == 0x01 || t == 0x0A) t = '?';
        diags_.Warning(s.n, s.col,
                       named + why + "; written as '" +
                           Cp437ToDisplayUtf8(std::string(1, static_cast<char>(t))) + "'");
        s.Push(t, true, s.col);
    }
    ++s.col;
}

bool Parser::Tokenize(const std::string &raw, size_t start, int n, Toks &out, bool &hardBreak,
                      bool header) {
    hardBreak = false;
    TokScan s{raw, n, header, out, start, static_cast<int>(start) + 1};
    while (s.i < raw.size()) {
        const auto c = static_cast<uint8_t>(raw[s.i]);
        if (c == '\\' && s.i + 1 == raw.size()) {
            hardBreak = true;
            break;
        }
        if (c == '\\') {
            TokenizeEscape(s);
        } else if (c == '\t') {
            TokenFail(s, s.col, "tab character; use blanks, or write \\t for a tab in the text");
            ++s.i, ++s.col;
        } else if (c < 0x20 || c == 0x7F) {
            TokenFail(
                s, s.col,
                "control character U+" + Hex(c, 4) + "; write \\x" + Hex(c, 2) + " to store it");
            ++s.i, ++s.col;
        } else if (c < 0x80) {
            s.Push(c, false, s.col);
            ++s.i, ++s.col;
        } else {
            TokenizeUtf8(s);
        }
    }
    return s.ok;
}

// Tabs count as blank here, so a line of nothing but tabs separates paragraphs and does not reach
// the tab error in Tokenize.
bool IsBlankLine(const std::string &raw) {
    return raw.find_first_not_of(" \t") == std::string::npos;
}

void Parser::Line(const std::string &raw, int n) {
    // Comment lines leave before any state changes. One in the middle of a paragraph neither ends
    // it nor adds a blank to it.
    if (!raw.empty() && raw[0] == '%') return;
    if (IsBlankLine(raw)) {
        EndParagraph();
        return;
    }
    // Directives and headings are tested before keyword lines, so they end a keyword list. A
    // keyword that starts with '@' or '#' therefore has to be written with a backslash.
    if (raw[0] == '@') {
        // The open paragraph must become an entry before the directive runs: @link attaches to the
        // last entry, and a new entry would otherwise land before the paragraph.
        EndParagraph();
        inKeywords_ = false;
        Directive(raw, n);
    } else if (raw[0] == '#') {
        EndParagraph();
        inKeywords_ = false;
        Heading(raw, n);
    } else if (inKeywords_) {
        KeywordLine(raw, n);
    } else {
        TextLine(raw, n);
    }
}

void Parser::Directive(const std::string &raw, int n) {
    size_t end = 1;
    while (end < raw.size() && std::isalpha(static_cast<uint8_t>(raw[end]))) ++end;
    const std::string name = raw.substr(1, end - 1);
    if (end < raw.size() && raw[end] != ' ') {
        diags_.Error(n, static_cast<int>(end) + 1,
                     "'@" + name +
                         "' must be followed by a blank (write \\@ for an '@' "
                         "at the start of a paragraph)");
        return;
    }
    size_t start = end;
    while (start < raw.size() && raw[start] == ' ') ++start;
    const bool header = name == "description" || name == "header";
    Toks arg;
    bool hardBreak;
    if (!Tokenize(raw, start, n, arg, hardBreak, header)) return;
    StripBlanks(arg);
    if (hardBreak) {
        diags_.Error(n, static_cast<int>(raw.size()),
                     "only paragraph lines may end with a backslash (write \\\\ for a "
                     "backslash, \\n for a line feed)");
        return;
    }
    if (header) {
        std::string text = Bytes(arg);
        // The header is read in pieces of 99 bytes, and a piece that starts with a form feed
        // ends it; the Open Digest dialog first takes 199 bytes of the description.
        for (size_t k = 0; k < arg.size(); ++k) {
            const bool pieceStart =
                k % 99 == 0 || (name == "description" && k >= 199 && (k - 199) % 99 == 0);
            if (arg[k].b == '\n' || (arg[k].b == '\f' && pieceStart)) {
                diags_.Error(n, arg[k].col,
                             arg[k].b == '\n' ? "a header line cannot hold a line feed"
                                              : "a form feed here would end the header early");
                return;
            }
        }
        if (name == "header") {
            if (!TakeOutsideRow(text)) headers_.push_back(text);
        } else if (description_) {
            diags_.Error(
                n, 1,
                "second @description; the first is at line " + std::to_string(descriptionLine_));
        } else {
            description_ = text;
            descriptionLine_ = n;
        }
    } else if (name == "version") {
        const std::string v = Bytes(arg);
        if (versionLine_) {
            diags_.Error(n, 1,
                         "second @version; the first is at line " + std::to_string(versionLine_));
        } else if (v == "1.0") {
            major_ = 1, minor_ = 0;
        } else if (v == "0.3") {
            major_ = 0, minor_ = 3;
        } else {
            diags_.Error(n, static_cast<int>(start) + 1,
                         "version " + Shown(v) + ": the viewer reads versions 1.0 and 0.3");
        }
        versionLine_ = n;
    } else if (name == "title") {
        SingleLineEntry(HDTYPE_TITLE, arg, n, kAllowLevel, false);
    } else if (name == "entry") {
        SingleLineEntry(0, arg, n, kAllowLevel | kAllowType, true);
    } else if (name == "keywords") {
        if (!arg.empty())
            diags_.Error(n, arg.front().col,
                         "@keywords takes nothing after it; the keywords "
                         "follow on lines of their own");
        inKeywords_ = true;
    } else if (name == "link") {
        LinkDirective(arg, n);
    } else {
        diags_.Error(
            n, 1,
            "unknown directive '@" + name + "' (write \\@ for an '@' at the start of a paragraph)");
    }
}

// Takes a trailing brace block off toks and puts what was between the braces into inner. It
// searches back from the end to the nearest plain '{', so an earlier block in the line stays text.
// For Intro {#a} the scan stops with open at 7, inner becomes #a, and toks is cut to 6 tokens and
// stripped to Intro. False means there are no attributes to read.
bool Parser::SplitBlock(Toks &toks, Toks &inner) {
    if (toks.empty() || !IsPlain(toks.back(), '}')) return false;
    size_t open = toks.size() - 1;
    while (open > 0 && !IsPlain(toks[open - 1], '{')) --open;
    // With a '{' as the very first token the loop stops at 1, so 0 means that none was found.
    if (open == 0) {
        diags_.Error(toks.back().line, toks.back().col,
                     "'}' at the end of the line closes no '{'; write \\} for a brace");
        toks.pop_back();
        return false;
    }
    // Copied before the resize below, which discards these tokens.
    inner.assign(toks.begin() + static_cast<std::ptrdiff_t>(open), toks.end() - 1);
    toks.resize(open - 1);
    StripBlanks(toks);
    return true;
}

void Parser::ParseAttrs(const Toks &inner, Attrs &attrs, unsigned allow, int n) {
    for (const Toks &word : Words(inner)) {
        const Tok &first = word.front();
        const std::string text = Bytes(word);
        if (IsPlain(first, '#')) {
            if (attrs.hasId) {
                diags_.Error(n, first.col, "second identifier");
                continue;
            }
            attrs.hasId = true;
            attrs.id = text.substr(1);
            attrs.idLine = n;
            attrs.idCol = first.col;
            if (attrs.id.empty())
                diags_.Error(n, first.col, "empty identifier after '#'");
            else if (attrs.id.size() > kMaxIdLength)
                diags_.Error(n, first.col,
                             "identifier " + Shown(attrs.id) + " has " +
                                 std::to_string(attrs.id.size()) + " characters; at most 20 fit");
            continue;
        }
        if (IsPlain(first, '.')) {
            const std::string flag = text.substr(1);
            bool known = false;
            for (const FlagName &f : FlagNames())
                if (flag == f.name) {
                    attrs.named |= f.bit;
                    if (f.bit == HDFLAG_TEXT) attrs.namedText = true;
                    known = true;
                }
            if (!known)
                diags_.Error(n, first.col,
                             "unknown flag " + Shown(text) +
                                 "; the flags are .collapsed .text .subheads .hidden .found .pre");
            continue;
        }
        const size_t eq = text.find('=');
        const std::string key = eq == std::string::npos ? "" : text.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : text.substr(eq + 1);
        unsigned long long v = 0;
        if (key == "flags") {
            if (!ParseNumber(value, 0xFFFFFFFFull, v))
                diags_.Error(n, first.col, "flags= needs a number from 0 to 0xFFFFFFFF");
            attrs.exact = true;
            attrs.exactFlags = static_cast<uint32_t>(v);
        } else if (key == "level" && (allow & kAllowLevel)) {
            if (!ParseNumber(value, kMaxLevel, v))
                diags_.Error(n, first.col, "level= needs a number from 0 to 255");
            attrs.hasLevel = true;
            attrs.level = static_cast<int>(v);
        } else if (key == "type" && (allow & kAllowType)) {
            if (!ParseNumber(value, 255, v))
                diags_.Error(n, first.col, "type= needs a number from 0 to 255");
            attrs.hasType = true;
            attrs.type = static_cast<int>(v);
        } else if (key == "level") {
            diags_.Error(n, first.col, "a heading's level is given by its '#' marks");
        } else {
            diags_.Error(n, first.col,
                         "unknown attribute " + Shown(text) +
                             "; attributes are #identifier, .flag, flags=, level= and type=");
        }
    }
}

// The one place that adds entries. It pushes to both vectors so their indexes stay equal; an entry
// added to one alone would shift the source lines and attributes of those after it. Flags and
// links are filled in by Resolve.
void Parser::AddEntry(uint8_t type, int level, std::string text, const Attrs &attrs, int n) {
    tvd::Entry e;
    e.type = type;
    e.level = static_cast<uint8_t>(level);
    e.text = std::move(text);
    e.id = attrs.id;
    entries_.push_back(std::move(e));
    infos_.push_back({n, attrs, {}});
}

void Parser::Heading(const std::string &raw, int n) {
    size_t marks = 0;
    while (marks < raw.size() && raw[marks] == '#') ++marks;
    if (marks < raw.size() && raw[marks] != ' ') {
        diags_.Error(n, static_cast<int>(marks) + 1,
                     "heading marks must be followed by a blank (write \\# for a '#' at the "
                     "start of a paragraph)");
        return;
    }
    if (marks > kMaxLevel + 1) {
        diags_.Error(
            n, 1,
            "heading of level " + std::to_string(marks - 1) + "; levels go from 0 ('#') to 255");
        return;
    }
    Toks toks, inner;
    bool hardBreak;
    Tokenize(raw, marks, n, toks, hardBreak);
    if (hardBreak)
        diags_.Error(n, static_cast<int>(raw.size()),
                     "a heading line cannot end with a backslash (write \\\\ for a backslash)");
    StripBlanks(toks);
    Attrs attrs;
    if (SplitBlock(toks, inner)) ParseAttrs(inner, attrs, 0, n);
    AddEntry(HDTYPE_HEADING, static_cast<int>(marks) - 1, Bytes(toks), attrs, n);
}

void Parser::SingleLineEntry(uint8_t type, const Toks &arg, int n, unsigned allow, bool needType) {
    Toks toks = arg, inner;
    Attrs attrs;
    if (SplitBlock(toks, inner)) ParseAttrs(inner, attrs, allow, n);
    if (needType) {
        if (!attrs.hasType) {
            diags_.Error(n, 1, "@entry needs its type, as in {type=7}");
            return;
        }
        type = static_cast<uint8_t>(attrs.type);
    }
    AddEntry(type, attrs.level, Bytes(toks), attrs, n);
}

void Parser::TextLine(const std::string &raw, int n) {
    Toks toks;
    bool hardBreak;
    Tokenize(raw, 0, n, toks, hardBreak);
    if (!paraOpen_) {
        paraOpen_ = true;
        paraHasAttrs_ = false;
        paraLine_ = n;
        paraAttrs_ = Attrs();
        para_.clear();
        if (raw[0] == '{') {
            StripBlanks(toks);
            if (hardBreak || toks.empty() || !IsPlain(toks.back(), '}')) {
                diags_.Error(n, 1,
                             std::string("a paragraph that starts with '{' starts with its "
                                         "attributes, as in {#id .hidden}; ") +
                                 kHintBrace);
                return;
            }
            Toks inner(toks.begin() + 1, toks.end() - 1);
            ParseAttrs(inner, paraAttrs_, kAllowLevel, n);
            paraHasAttrs_ = true;
            return;
        }
    }
    ParaLine pl;
    pl.toks = std::move(toks);
    pl.hardBreak = hardBreak;
    pl.line = n;
    pl.endCol = static_cast<int>(raw.size()) + 1;
    para_.push_back(std::move(pl));
}

// The lines of the paragraph as one run of tokens: a hard break becomes a line feed and any
// other line end a blank, each marked as a join so that a link target split over lines is seen.
Toks Parser::JoinParagraphLines() {
    Toks joined;
    for (size_t i = 0; i < para_.size(); ++i) {
        ParaLine &pl = para_[i];
        StripBlanks(pl.toks);
        joined.insert(joined.end(), pl.toks.begin(), pl.toks.end());
        if (pl.hardBreak)
            joined.push_back({'\n', true, true, pl.line, pl.endCol});
        else if (i + 1 < para_.size())
            joined.push_back({' ', true, true, pl.line, pl.endCol});
    }
    return joined;
}

// One link, [text](#target), from the '[' at joined[k]: its text goes into the paragraph's
// text, and the link into links when it is sound. Gives false when the rest of the paragraph
// cannot be read for links (a bracket or a target left open); k ends past what was read.
bool Parser::ParagraphLink(const Toks &joined, size_t &k, ParaText &para) {
    const Tok open = joined[k];
    const size_t start = para.text.size();
    bool bad = false;
    for (++k; k < joined.size() && !IsPlain(joined[k], ']'); ++k) {
        if (IsPlain(joined[k], '[')) {
            diags_.Error(joined[k].line, joined[k].col,
                         "'[' inside the text of a link; write \\[ for a bracket");
            bad = true;
        }
        para.text += static_cast<char>(joined[k].b);
    }
    if (k == joined.size()) {
        diags_.Error(open.line, open.col,
                     "'[' starts a link but no ']' closes its text; write \\[ for a bracket");
        return false;
    }
    const Tok close = joined[k++];
    if (k + 1 < joined.size() && IsPlain(joined[k], '(') && !IsPlain(joined[k + 1], '#'))
        return OutsideLink(joined, k, open, start, bad, para);
    if (k + 1 >= joined.size() || !IsPlain(joined[k], '(') || !IsPlain(joined[k + 1], '#')) {
        diags_.Error(close.line, close.col,
                     "the text of a link must be followed by its target, as in "
                     "[text](#target); write \\[ for a bracket");
        return true;
    }
    k += 2;
    std::string target;
    bool split = false;
    for (; k < joined.size() && !IsPlain(joined[k], ')'); ++k) {
        if (joined[k].join) split = true;
        target += static_cast<char>(joined[k].b);
    }
    if (k == joined.size()) {
        diags_.Error(open.line, open.col, "the target of this link is not closed with ')'");
        return false;
    }
    ++k;
    if (split) {
        diags_.Error(open.line, open.col, "a link target must be on one line");
    } else if (target.empty()) {
        diags_.Error(open.line, open.col, "empty link target");
    } else if (!bad) {
        LinkSrc ls;
        ls.link.offset = static_cast<int>(start);
        ls.link.length = static_cast<int>(para.text.size() - start);
        ls.link.target = target;
        ls.line = open.line;
        ls.col = open.col;
        if (ls.link.length == 0)
            diags_.Warning(open.line, open.col,
                           "link without text: it can be chosen with Tab, not clicked");
        para.links.push_back(ls);
    }
    return true;
}

// A header line that is a row of the table of links to other documents goes into the table,
// which FillHeader writes after the other lines; false for any other line.
bool Parser::TakeOutsideRow(const std::string &text) {
    size_t row = 0;
    std::string target;
    if (!ParseOutsideHeaderLine(text, &row, &target)) return false;
    if (outside_.size() < row) outside_.resize(row);
    outside_[row - 1] = target;
    return true;
}

// The row of an outside target in the table, made on its first use.
size_t Parser::OutsideRow(const std::string &target) {
    for (size_t r = 0; r < outside_.size(); ++r)
        if (outside_[r] == target) return r + 1;
    outside_.push_back(target);
    return outside_.size();
}

// A link to another document, [text](man:ls(1)), [text](info:(manual)Node) or
// [text](other.md#anchor), from the '(' at joined[k]; the address ends at the ')' that
// closes the one after the text (parentheses inside it pair up).
bool Parser::OutsideLink(const Toks &joined, size_t &k, const Tok &open, size_t start, bool bad,
                         ParaText &para) {
    std::string address;
    bool split = false;
    int depth = 0;
    for (++k; k < joined.size() && !(IsPlain(joined[k], ')') && depth == 0); ++k) {
        if (joined[k].join) split = true;
        if (IsPlain(joined[k], '(')) ++depth;
        if (IsPlain(joined[k], ')')) --depth;
        address += static_cast<char>(joined[k].b);
    }
    if (k == joined.size()) {
        diags_.Error(open.line, open.col, "the target of this link is not closed with ')'");
        return false;
    }
    ++k;
    const std::string target = OutsideTargetOfAddress(address);
    if (split) {
        diags_.Error(open.line, open.col, "a link target must be on one line");
    } else if (target.empty()) {
        diags_.Error(open.line, open.col,
                     "link to " + Shown(address) +
                         ": a target is #identifier, man:NAME(SECTION), info:(MANUAL)NODE or a "
                         "Markdown file's relative path");
    } else if (outside_.size() >= kMaxOutsideTargets &&
               std::find(outside_.begin(), outside_.end(), target) == outside_.end()) {
        diags_.Error(open.line, open.col,
                     "links to more than " + std::to_string(kMaxOutsideTargets) +
                         " other documents; a digest holds that many");
    } else if (!bad) {
        LinkSrc ls;
        ls.link.offset = static_cast<int>(start);
        ls.link.length = static_cast<int>(para.text.size() - start);
        ls.link.target = OutsideId(OutsideRow(target));
        ls.line = open.line;
        ls.col = open.col;
        para.links.push_back(ls);
    }
    return true;
}

void Parser::EndParagraph() {
    if (!paraOpen_) return;
    paraOpen_ = false;
    const Toks joined = JoinParagraphLines();
    ParaText para;
    size_t k = 0;
    while (k < joined.size()) {
        if (IsPlain(joined[k], '[')) {
            if (!ParagraphLink(joined, k, para)) break;
            continue;
        }
        para.text += static_cast<char>(joined[k].b);
        ++k;
    }
    const int line = para_.empty() ? paraLine_ : para_.front().line;
    AddEntry(HDTYPE_PARAGRAPH, paraAttrs_.level, std::move(para.text), paraAttrs_,
             paraHasAttrs_ ? paraLine_ : line);
    infos_.back().links = std::move(para.links);
    para_.clear();
}

// Adds a link by position to the paragraph just before it. The target is written without '#':
// @link 4 9 idx gives the same link as [the index](#idx) at offset 4.
void Parser::LinkDirective(const Toks &arg, int n) {
    const std::vector<Toks> words = Words(arg);
    if (words.size() != 3) {
        diags_.Error(n, 1, "@link needs an offset, a length and a target identifier");
        return;
    }
    unsigned long long off, len;
    if (!ParseNumber(Bytes(words[0]), 32767, off) || !ParseNumber(Bytes(words[1]), 32767, len)) {
        diags_.Error(n, words[0].front().col,
                     "@link: offset and length are numbers from 0 to 32767");
        return;
    }
    // Several @link lines may follow one paragraph, because they add no entry and it stays the
    // last one.
    if (entries_.empty() || entries_.back().type != HDTYPE_PARAGRAPH) {
        diags_.Error(n, 1, "@link must follow the paragraph that holds the link");
        return;
    }
    LinkSrc ls;
    ls.link.offset = static_cast<int>(off);
    ls.link.length = static_cast<int>(len);
    ls.link.target = Bytes(words[2]);
    ls.line = n;
    ls.col = words[2].front().col;
    ls.listed = true;
    infos_.back().links.push_back(ls);
}

// The target after "->" at toks[arrow]: an identifier, or '@' and an entry number. Gives false
// when the number cannot be read, and the keyword is then left out.
bool Parser::KeywordTarget(const Toks &toks, size_t arrow, int n, KeywordSrc &kw) {
    Toks target(toks.begin() + static_cast<std::ptrdiff_t>(arrow + 2), toks.end());
    StripBlanks(target);
    if (target.empty()) return true;
    kw.hasTarget = true;
    kw.targetCol = target.front().col;
    if (!IsPlain(target.front(), '@')) {
        kw.target = Bytes(target);
        return true;
    }
    kw.byIndex = true;
    if (!ParseNumber(Bytes(target, 1), 0x7FFF, kw.index)) {
        diags_.Error(n, kw.targetCol,
                     "'@' before a keyword target gives an entry number; write "
                     "\\@ for an identifier that starts with '@'");
        return false;
    }
    return true;
}

void Parser::KeywordLine(const std::string &raw, int n) {
    size_t indent = 0;
    while (indent < raw.size() && raw[indent] == ' ') ++indent;
    if (indent % 2) {
        diags_.Error(
            n, 1,
            "keyword indented by " + std::to_string(indent) + " blanks; each level is two blanks");
        return;
    }
    if (indent / 2 > static_cast<size_t>(kMaxKeywordLevel)) {
        diags_.Error(n, 1, "keyword level over 65535");
        return;
    }
    Toks toks;
    bool hardBreak;
    Tokenize(raw, indent, n, toks, hardBreak);
    if (hardBreak) {
        diags_.Error(n, static_cast<int>(raw.size()),
                     "a keyword line cannot end with a backslash (write \\\\ for a backslash)");
        return;
    }
    KeywordSrc kw;
    kw.keyword.level = static_cast<uint16_t>(indent / 2);
    kw.line = n;
    kw.col = static_cast<int>(indent) + 1;
    size_t arrow = 0;
    while (arrow + 1 < toks.size() && !(IsPlain(toks[arrow], '-') && IsPlain(toks[arrow + 1], '>')))
        ++arrow;
    Toks text(toks.begin(), toks.begin() + static_cast<std::ptrdiff_t>(
                                               arrow + 1 < toks.size() ? arrow : toks.size()));
    while (!text.empty() && IsPlain(text.back(), ' ')) text.pop_back();
    kw.keyword.text = Bytes(text);
    if (arrow + 1 < toks.size() && !KeywordTarget(toks, arrow, n, kw)) return;
    keywords_.push_back(std::move(kw));
}

void Parser::CheckTextLines(size_t heading) {
    size_t i = heading + 1;
    while (i < entries_.size() && entries_[i].type != HDTYPE_HEADING &&
           !(entries_[i].type == HDTYPE_PARAGRAPH && !(entries_[i].flags & HDFLAG_HIDDEN)))
        ++i;
    size_t lines = 0;
    bool warnedLinks = false;
    for (; i < entries_.size() && entries_[i].type == HDTYPE_PARAGRAPH; ++i) {
        std::vector<int> offsets;
        for (const tvd::Link &l : entries_[i].links) offsets.push_back(l.offset);
        const DisplayLines wrapped =
            WrapForDisplay(entries_[i].text, offsets, entries_[i].flags & HDFLAG_PREFORMATTED);
        lines += wrapped.lines.size();
        for (size_t count : wrapped.links)
            if (count > kMaxLineLinks && !warnedLinks) {
                diags_.Warning(infos_[i].line, 0,
                               "a display line of this paragraph holds " + std::to_string(count) +
                                   " links; the viewer shows at most 75 on one line");
                warnedLinks = true;
            }
    }
    if (lines > kMaxTextLines)
        diags_.Warning(infos_[heading].line, 0,
                       "the text of this heading takes " + std::to_string(lines) +
                           " display lines; the viewer shows at most " +
                           std::to_string(kMaxTextLines));
}

// The entry of each identifier; a second use of one is an error, and links lead to the first.
IdMap Parser::CollectIds() {
    IdMap ids;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const std::string &id = entries_[i].id;
        if (id.empty()) continue;
        const auto [it, fresh] = ids.emplace(id, i);
        if (!fresh)
            diags_.Error(infos_[i].attrs.idLine, infos_[i].attrs.idCol,
                         "identifier " + Shown(id) + " is already used at line " +
                             std::to_string(infos_[it->second].line));
    }
    if (entries_.size() > kMaxEntries)
        diags_.Error(infos_[kMaxEntries].line, 0,
                     "the digest has " + std::to_string(entries_.size()) +
                         " entries; at most 32767 fit (this is entry 32768)");
    return ids;
}

// The flags of each entry: those given exactly stand as given; named flags get those derived
// from the entries that follow (a heading with paragraphs has text ...). Then what the viewer
// cannot hold or never shows in each entry.
void Parser::SetFlagsAndCheckEntries() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Attrs &a = infos_[i].attrs;
        entries_[i].flags = a.exact ? a.exactFlags : a.named;
    }
    bool paragraphBeforeHeading = false;
    bool headingSeen = false;
    const std::vector<uint32_t> derived = DerivedFlags(entries_);
    for (size_t i = 0; i < entries_.size(); ++i) {
        tvd::Entry &e = entries_[i];
        const EntryInfo &info = infos_[i];
        if (!info.attrs.exact) e.flags |= derived[i];
        CheckTextSize(i);
        if (e.type == HDTYPE_HEADING) {
            headingSeen = true;
            if (info.attrs.namedText && !(derived[i] & HDFLAG_TEXT))
                diags_.Warning(info.line, 0,
                               "heading marked .text has no paragraphs; its text is empty");
        } else if (e.type == HDTYPE_PARAGRAPH && !headingSeen && !paragraphBeforeHeading) {
            paragraphBeforeHeading = true;
            diags_.Warning(info.line, 0, "paragraphs before the first heading are never shown");
        }
    }
}

// A text longer than the viewer reads for an entry of its type.
void Parser::CheckTextSize(size_t i) {
    const tvd::Entry &e = entries_[i];
    const size_t max = MaxTextFor(e.type);
    if (e.text.size() <= max) return;
    const char *kind = e.type == HDTYPE_HEADING     ? "heading"
                       : e.type == HDTYPE_TITLE     ? "title"
                       : e.type == HDTYPE_PARAGRAPH ? "paragraph"
                                                    : "entry";
    diags_.Error(infos_[i].line, 0,
                 std::string(kind) + " of " + std::to_string(e.text.size()) +
                     " characters; the viewer reads at most " + std::to_string(max));
}

// The links of each paragraph in the order of their offsets (as the file stores them), each
// checked against where it leads and against the paragraph's text. Needs the flags set.
void Parser::ResolveLinks(const IdMap &ids) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        std::vector<LinkSrc> links = infos_[i].links;
        std::stable_sort(links.begin(), links.end(), [](const LinkSrc &a, const LinkSrc &b) {
            return a.link.offset < b.link.offset;
        });
        for (const LinkSrc &ls : links) {
            CheckLinkTarget(ids, ls);
            if (static_cast<size_t>(ls.link.offset) + ls.link.length > entries_[i].text.size())
                diags_.Error(ls.line, ls.col,
                             "the link runs past the end of its paragraph (" +
                                 std::to_string(entries_[i].text.size()) + " characters)");
            entries_[i].links.push_back(ls.link);
        }
    }
}

// A link leads to a heading; to one without text it is allowed, though its screen is empty.
void Parser::CheckLinkTarget(const IdMap &ids, const LinkSrc &ls) {
    const auto it = ids.find(ls.link.target);
    // A link to another document names a row of the table.
    const size_t row = OutsideRowOfId(ls.link.target.c_str());
    if (it == ids.end() && row > 0 && row <= outside_.size() && !outside_[row - 1].empty()) return;
    if (it == ids.end()) {
        diags_.Error(
            ls.line, ls.col,
            "link to " + Shown(ls.link.target) + ", which is no identifier of this digest");
    } else if (entries_[it->second].type != HDTYPE_HEADING) {
        diags_.Error(ls.line, ls.col,
                     "link to " + Shown(ls.link.target) + ", the identifier of line " +
                         std::to_string(infos_[it->second].line) + ", which is not a heading");
    } else if (!(entries_[it->second].flags & HDFLAG_TEXT)) {
        diags_.Warning(ls.line, ls.col,
                       "link to " + Shown(ls.link.target) +
                           ", a heading without text: its text screen is empty");
    }
}

// The keywords with their targets as entry numbers (-1 for a keyword without one).
void Parser::ResolveKeywords(const IdMap &ids, tvd::Digest &digest) {
    if (keywords_.size() > kMaxKeywords)
        diags_.Error(keywords_[kMaxKeywords].line, 0,
                     std::to_string(keywords_.size()) +
                         " keywords; the Keywords dialog lists at most " +
                         std::to_string(kMaxKeywords));
    for (KeywordSrc &kw : keywords_) {
        if (kw.keyword.text.size() > kMaxKeywordText)
            diags_.Error(kw.line, kw.col,
                         "keyword of " + std::to_string(kw.keyword.text.size()) +
                             " characters; the viewer reads at most 99");
        if (!kw.hasTarget) {
            kw.keyword.target = -1;
        } else if (kw.byIndex) {
            // A keyword may lead to a paragraph: its heading's text opens there.
            if (kw.index >= entries_.size() || (entries_[kw.index].type != HDTYPE_HEADING &&
                                                entries_[kw.index].type != HDTYPE_PARAGRAPH))
                diags_.Error(kw.line, kw.targetCol,
                             "keyword target @" + std::to_string(kw.index) +
                                 " is no heading or paragraph entry");
            kw.keyword.target = static_cast<int16_t>(kw.index);
        } else {
            ResolveKeywordId(ids, kw);
        }
        digest.keywords.push_back(kw.keyword);
    }
}

// A keyword target given by identifier; on an error the target stays as it was.
void Parser::ResolveKeywordId(const IdMap &ids, KeywordSrc &kw) {
    const auto it = ids.find(kw.target);
    if (it == ids.end())
        diags_.Error(kw.line, kw.targetCol,
                     "keyword target " + Shown(kw.target) + " is no identifier of this digest");
    else if (entries_[it->second].type != HDTYPE_HEADING)
        diags_.Error(kw.line, kw.targetCol,
                     "keyword target " + Shown(kw.target) + " is not a heading");
    else
        kw.keyword.target = static_cast<int16_t>(it->second);
}

// Line 0 of the header is the description; without @description or @header the title stands
// for it, so that the Open Digest dialog has a name to show.
void Parser::FillHeader(tvd::Digest &digest) {
    if (description_ || !headers_.empty()) {
        digest.header.push_back(description_.value_or(""));
    } else {
        std::string title;
        for (const tvd::Entry &e : entries_)
            if (e.type == HDTYPE_TITLE) {
                title = e.text;
                break;
            }
        digest.header.push_back(title);
    }
    digest.header.insert(digest.header.end(), headers_.begin(), headers_.end());
    for (size_t r = 0; r < outside_.size(); ++r)
        if (!outside_[r].empty()) digest.header.push_back(OutsideHeaderLine(r + 1, outside_[r]));
}

// The order of the steps is that of the messages: identifiers, entries, links, text lengths,
// keywords.
void Parser::Resolve(tvd::Digest &digest) {
    const IdMap ids = CollectIds();
    SetFlagsAndCheckEntries();
    ResolveLinks(ids);
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].type == HDTYPE_HEADING) CheckTextLines(i);
    ResolveKeywords(ids, digest);
    FillHeader(digest);
    digest.versionMajor = major_;
    digest.versionMinor = minor_;
    digest.entries = std::move(entries_);
}

bool Parser::Run(const std::string &source, tvd::Digest &digest) {
    size_t pos = 0;
    // A UTF-8 byte order mark is skipped; otherwise the '#' or '@' of the first line would not be
    // its first character.
    if (source.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    int n = 0;
    while (pos < source.size()) {
        size_t end = source.find('\n', pos);
        if (end == std::string::npos) end = source.size();
        std::string raw = source.substr(pos, end - pos);
        // The carriage return of a CRLF line end goes before the line is read. It would be
        // reported as a control character and would hide a backslash at the end of the line.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        Line(raw, ++n);
        pos = end + 1;
    }
    // The source may end without a blank line, and its last paragraph must be an entry before
    // Resolve looks at the list.
    EndParagraph();
    // Resolve appends to the header and the keywords, so what the caller's digest held has to go
    // first.
    digest = tvd::Digest();
    Resolve(digest);
    return !diags_.HasErrors();
}

}   // namespace

bool ParseSource(const std::string &source, tvd::Digest &digest, Diagnostics &diags, bool strict) {
    return Parser(diags, strict).Run(source, digest);
}

}   // namespace tvdc
