// Manual pages: a roff source (the man or mdoc macros) is formatted by the system's own
// formatter (man-db's `man -l` over groff, or mandoc), and its output is read into the
// neutral document. The unindented lines of the output are its sections, lines indented by
// three its sub-sections; the text keeps its lines. An option that begins a tagged paragraph
// ("-a, --all") is a keyword of that paragraph. Bold and underline, sent as overstrikes or
// as SGR sequences, are read to tell headings and options apart and are never kept.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "cp437.h"
#include "gzfile.h"
#include "importdoc.h"
#include "regfile.h"
#include "runprog.h"

namespace imp {

namespace {

// The width the formatter is asked for: the text screen's 75 columns.
const char kManWidth[] = "MANWIDTH=75";
constexpr int kFormatterTimeoutMs = 10000;
// The longest line taken for a sub-section's heading; a longer one indented by three is text.
constexpr size_t kMaxSubHeading = 60;

// One line of the formatter's output with its attributes read off.
struct ManLine {
    std::string text;   // UTF-8, overstrikes and escape sequences removed, no line feed
    size_t indent = 0;
    bool allBold = false;     // every character but blanks bold
    bool firstBold = false;   // its first character bold
};

// The UTF-8 character at s[i]: its length in bytes (1 for a byte that begins none).
size_t CharLength(const std::string &s, size_t i) {
    const auto c = static_cast<uint8_t>(s[i]);
    size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (i + n > s.size()) n = 1;
    return n;
}

// An escape sequence at s[i] (CSI ... final, OSC ... BEL or ST, or ESC and one byte): its
// length. SGR bold on and off set *pBold.
size_t EscapeLength(const std::string &s, size_t i, bool *pBold) {
    if (i + 1 >= s.size()) return 1;
    if (s[i + 1] == '[') {
        size_t j = i + 2;
        while (j < s.size() && static_cast<uint8_t>(s[j]) >= 0x20 &&
               static_cast<uint8_t>(s[j]) < 0x40)
            ++j;
        if (j < s.size() && s[j] == 'm') {
            const std::string params = s.substr(i + 2, j - i - 2);
            if (params.empty() || params == "0" || params == "22") *pBold = false;
            if (params == "1" || params.find(";1") != std::string::npos ||
                params.compare(0, 2, "1;") == 0)
                *pBold = true;
        }
        return j < s.size() ? j - i + 1 : s.size() - i;
    }
    if (s[i + 1] == ']') {
        for (size_t j = i + 2; j < s.size(); ++j) {
            if (s[j] == '\a') return j - i + 1;
            if (s[j] == '\x1b' && j + 1 < s.size() && s[j + 1] == '\\') return j - i + 2;
        }
        return s.size() - i;
    }
    return 2;
}

// Reads one output line: a character followed by a backspace and another is that other one
// (bold when both are the same, underlined when the first is '_').
ManLine DecodeLine(const std::string &raw, bool *pfAttributes) {
    ManLine line;
    bool sgrBold = false;
    size_t boldChars = 0, chars = 0;
    bool first = true;
    for (size_t i = 0; i < raw.size();) {
        if (raw[i] == '\x1b') {
            i += EscapeLength(raw, i, &sgrBold);
            *pfAttributes = true;
            continue;
        }
        if (raw[i] == '\b' || raw[i] == '\r') {
            ++i;
            continue;
        }
        size_t n = CharLength(raw, i);
        std::string ch = raw.substr(i, n);
        bool bold = sgrBold;
        i += n;
        while (i < raw.size() && raw[i] == '\b' && i + 1 < raw.size()) {
            const size_t m = CharLength(raw, i + 1);
            const std::string next = raw.substr(i + 1, m);
            if (next == ch) bold = true;
            ch = next;   // '_' under a character underlines it; the character is what shows
            i += 1 + m;
            *pfAttributes = true;
        }
        if (ch == "\t") ch = std::string(8 - line.text.size() % 8, ' ');
        if (ch[0] != ' ') {
            ++chars;
            if (bold) ++boldChars;
            if (first) line.firstBold = bold;
            first = false;
        }
        line.text += ch;
    }
    while (!line.text.empty() && line.text.back() == ' ') line.text.pop_back();
    line.indent = line.text.find_first_not_of(' ');
    if (line.indent == std::string::npos) line.indent = 0;
    line.allBold = chars > 0 && boldChars == chars;
    return line;
}

std::vector<ManLine> DecodeOutput(const std::string &out, bool *pfAttributes) {
    std::vector<ManLine> lines;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        lines.push_back(DecodeLine(out.substr(start, end - start), pfAttributes));
        start = end + 1;
    }
    return lines;
}

// "LS(1)" at the start or end of a header or footer line.
std::string FirstWord(const std::string &s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find(' ', b) - b);
}
std::string LastWord(const std::string &s) {
    const size_t e = s.find_last_not_of(' ');
    if (e == std::string::npos) return std::string();
    const size_t b = s.find_last_of(' ', e);
    return s.substr(b == std::string::npos ? 0 : b + 1,
                    e - (b == std::string::npos ? 0 : b + 1) + 1);
}
bool IsPageTag(const std::string &w) {
    const size_t open = w.find('(');
    return open != std::string::npos && open > 0 && w.size() > open + 2 && w.back() == ')';
}

// Drops the running header ("LS(1)  User Commands  LS(1)") and footer (ending "LS(1)"), and
// gives the page tag they hold, or empty.
std::string DropHeaderAndFooter(std::vector<ManLine> &lines) {
    size_t first = 0;
    while (first < lines.size() && lines[first].text.empty()) ++first;
    if (first == lines.size()) return std::string();
    const std::string tag = FirstWord(lines[first].text);
    if (!IsPageTag(tag) || LastWord(lines[first].text) != tag || lines[first].indent != 0)
        return std::string();
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(first) + 1);
    size_t last = lines.size();
    while (last > 0 && lines[last - 1].text.empty()) --last;
    // The footer ends with the tag (man), or begins and ends with the system's name (mdoc:
    // "BSD   January 1, 2027   BSD"), in columns set apart by runs of blanks.
    if (last > 0) {
        const std::string &footer = lines[last - 1].text;
        const bool columns = lines[last - 1].indent == 0 && footer.find("   ") != std::string::npos;
        if (LastWord(footer) == tag || (columns && FirstWord(footer) == LastWord(footer)))
            lines.resize(last - 1);
    }
    return tag;
}

bool IsSectionLine(const ManLine &l) { return !l.text.empty() && l.indent == 0; }

bool IsSubSectionLine(const std::vector<ManLine> &lines, size_t k, bool attributes) {
    const ManLine &l = lines[k];
    if (l.text.empty() || l.indent != 3 || l.text.size() - 3 > kMaxSubHeading) return false;
    if (attributes && !l.allBold) return false;
    // A sub-section heading follows a blank line or its section's heading.
    return k == 0 || lines[k - 1].text.empty() || IsSectionLine(lines[k - 1]);
}

std::string Trim(const std::string &s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The options a tagged paragraph's first line names: "-a, --all" gives -a and --all;
// "--block-size=SIZE" gives --block-size. Empty when the line begins no option.
std::vector<std::string> OptionsOfTag(const ManLine &l, bool attributes) {
    std::vector<std::string> names;
    const std::string t = Trim(l.text);
    if (t.size() < 2 || t[0] != '-' || (attributes && !l.firstBold)) return names;
    // The tag ends where the paragraph's text begins on the same line, after two blanks.
    const std::string tag = t.substr(0, t.find("  "));
    size_t start = 0;
    while (start < tag.size()) {
        size_t end = tag.find(", ", start);
        if (end == std::string::npos) end = tag.size();
        std::string piece = tag.substr(start, end - start);
        piece = piece.substr(0, piece.find_first_of("=[ <"));
        if (piece.size() >= 2 && piece[0] == '-' && piece != "--") names.push_back(piece);
        start = end + 2;
    }
    return names;
}

bool IsPageNameChar(char c) {
    return std::isalnum(static_cast<uint8_t>(c)) || c == '_' || c == '-' || c == '.' || c == ':' ||
           c == '+';
}

// The references to other pages in a text: "ls(1)", "printf(3posix)", "tclsh(n)", each a link
// to that page. A name begins after a character that is no part of one and does not begin
// with '-' or '.'; the section is a digit and up to seven letters or digits, or n or l.
std::vector<LinkSpan> PageReferences(const std::string &text) {
    std::vector<LinkSpan> links;
    for (size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1)) {
        size_t b = open;
        while (b > 0 && IsPageNameChar(text[b - 1])) --b;
        while (b < open && (text[b] == '-' || text[b] == '.' || text[b] == ':')) ++b;
        const size_t close = text.find(')', open);
        if (b == open || close == std::string::npos || close - open - 1 > 8 || close == open + 1)
            continue;
        const std::string section = text.substr(open + 1, close - open - 1);
        bool ok =
            std::isdigit(static_cast<uint8_t>(section[0])) || section == "n" || section == "l";
        for (char c : section) ok = ok && std::isalnum(static_cast<uint8_t>(c));
        if (!ok) continue;
        LinkSpan l;
        l.offset = b;
        l.length = close + 1 - b;
        l.outside = "man:" + text.substr(b, open - b) + "(" + section + ")";
        links.push_back(std::move(l));
        open = close;
    }
    return links;
}

struct PageBuilder {
    Document &doc;
    bool attributes;
    std::string pending;                // the lines of the block being read
    std::vector<std::string> options;   // of the block being read
    std::unordered_set<std::string> anchors;

    void Flush() {
        if (pending.empty()) return;
        Section &sec = doc.sections.back();
        Block b;
        b.preformatted = true;
        b.verbatim = true;   // the formatter has set its lines
        b.text = std::move(pending);
        b.links = PageReferences(b.text);
        sec.blocks.push_back(std::move(b));
        for (const std::string &o : options) {
            KeywordRef k;
            k.text = o;
            k.section = doc.sections.size() - 1;
            k.block = sec.blocks.size() - 1;
            doc.keywords.push_back(k);
        }
        pending.clear();
        options.clear();
    }
    void StartSection(int level, const std::string &title) {
        Flush();
        Section s;
        s.level = level;
        s.title = title;
        std::string anchor = title;
        for (int n = 2; !anchors.insert(anchor).second; ++n)
            anchor = title + " " + std::to_string(n);
        s.anchor = anchor;
        doc.sections.push_back(std::move(s));
    }
    void AddLine(const ManLine &l, size_t cutIndent) {
        if (pending.empty()) options = OptionsOfTag(l, attributes);
        pending += l.text.substr(std::min(cutIndent, l.indent));
        pending += '\n';
    }
};

// The indentation the body lines of the section that begins at line k share.
size_t BodyIndent(const std::vector<ManLine> &lines, size_t k) {
    size_t indent = std::string::npos;
    for (size_t j = k; j < lines.size() && !IsSectionLine(lines[j]); ++j)
        if (!lines[j].text.empty() && lines[j].indent != 3)
            indent = std::min(indent, lines[j].indent);
    return indent == std::string::npos ? 0 : indent;
}

// "ls - list directory contents": the description after the dash.
std::string DescriptionOfNameLine(const std::string &text) {
    std::string flat;
    for (char c : text) flat += c == '\n' ? ' ' : c;
    for (const char *dash : {" - ", " \xe2\x80\x94 ", " \xe2\x80\x93 ", " -- "}) {
        const size_t at = flat.find(dash);
        if (at != std::string::npos) return Trim(flat.substr(at + strlen(dash)));
    }
    return std::string();
}

std::string Lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<uint8_t>(c)));
    return s;
}

void SetTitle(Document &doc, const std::string &pageName) {
    std::string description;
    for (const Section &s : doc.sections)
        if (Lower(s.title) == "name" && !s.blocks.empty()) {
            description = DescriptionOfNameLine(s.blocks.front().text);
            break;
        }
    doc.title = description.empty() ? pageName : pageName + " - " + description;
}

}   // namespace

bool ReadFormattedManPage(const std::string &output, const std::string &pageName, Document &doc,
                          Report &report) {
    bool attributes = false;
    std::vector<ManLine> lines = DecodeOutput(output, &attributes);
    const std::string tag = DropHeaderAndFooter(lines);
    std::string name = pageName;
    if (name.empty()) {
        name = tag.empty() ? std::string("manual page") : tag;
        // The header shows the name in capitals; the page is named in lower case.
        if (!tag.empty()) name = Lower(tag.substr(0, tag.find('('))) + tag.substr(tag.find('('));
    }
    PageBuilder b{doc, attributes, {}, {}, {}};
    size_t cutIndent = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const ManLine &l = lines[k];
        if (IsSectionLine(l)) {
            b.StartSection(1, Trim(l.text));
            cutIndent = BodyIndent(lines, k + 1);
        } else if (IsSubSectionLine(lines, k, attributes)) {
            if (doc.sections.empty()) b.StartSection(1, name);
            b.StartSection(2, Trim(l.text));
        } else if (l.text.empty()) {
            b.Flush();
        } else {
            if (doc.sections.empty()) {
                b.StartSection(1, name);
                cutIndent = BodyIndent(lines, k);
            }
            b.AddLine(l, cutIndent);
        }
    }
    b.Flush();
    if (doc.sections.empty()) {
        report.error = "the formatter's output holds no text";
        return false;
    }
    SetTitle(doc, name);
    return true;
}

bool ManPageNameOf(const std::string &path, std::string *pName, std::string *pSection) {
    std::string base = path.substr(path.find_last_of('/') + 1);
    if (base.size() > 3 && base.compare(base.size() - 3, 3, ".gz") == 0)
        base.resize(base.size() - 3);
    const size_t dot = base.find_last_of('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= base.size()) return false;
    const std::string section = base.substr(dot + 1);
    const char c0 = section[0];
    if (!(std::isdigit(static_cast<uint8_t>(c0)) ||
          ((c0 == 'n' || c0 == 'l') && section.size() == 1)))
        return false;
    for (char c : section)
        if (!std::isalnum(static_cast<uint8_t>(c)) || std::isupper(static_cast<uint8_t>(c)))
            return false;
    if (section.size() > 8) return false;
    if (pName) *pName = base.substr(0, dot);
    if (pSection) *pSection = section;
    return true;
}

const char *OtherCompressionOfName(const std::string &path) {
    static const struct {
        const char *suffix, *name;
    } kinds[] = {{".bz2", "bzip2"}, {".xz", "xz"},      {".lzma", "lzma"}, {".zst", "zstd"},
                 {".lz", "lzip"},   {".Z", "compress"}, {".br", "brotli"}};
    for (const auto &k : kinds) {
        const size_t n = strlen(k.suffix);
        if (path.size() > n && path.compare(path.size() - n, n, k.suffix) == 0 &&
            ManPageNameOf(path.substr(0, path.size() - n), nullptr, nullptr))
            return k.name;
    }
    return nullptr;
}

bool RoffLooksLikeManPage(const std::string &text) {
    size_t start = 0;
    for (int line = 0; line < 64 && start < text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string l = text.substr(start, end - start);
        start = end + 1;
        if (l.compare(0, 3, ".TH") == 0 || l.compare(0, 3, ".Dd") == 0 ||
            l.compare(0, 3, ".Dt") == 0 || l.compare(0, 4, ".so ") == 0)
            return true;
        // Comments, blank lines and requests that set up the page may come first; text may not.
        if (!l.empty() && l[0] != '.' && l[0] != '\'') return false;
    }
    return false;
}

namespace {

// Where a page's .so requests are resolved: the directory above man1/, man3/ ...
std::string ManualRootOf(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    const std::string dir = path.substr(0, slash);
    const size_t up = dir.find_last_of('/');
    const std::string last = dir.substr(up == std::string::npos ? 0 : up + 1);
    if (last.compare(0, 3, "man") == 0 && up != std::string::npos) return dir.substr(0, up);
    return dir.empty() ? "/" : dir;
}

std::string Absolute(const std::string &path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return "./" + path;
    return std::string(cwd) + "/" + path;
}

// What a failed run said, for the message: its first line of error output, else how it ended.
std::string WhyItFailed(const char *name, const RUNRESULT &res) {
    std::string first = res.strErr.substr(0, res.strErr.find('\n'));
    for (char &c : first)
        if (static_cast<uint8_t>(c) < 0x20) c = ' ';
    switch (res.fault) {
    case RUN_NOT_STARTED: return std::string(name) + " could not be started: " + strerror(res.iErr);
    case RUN_TIMED_OUT: return std::string(name) + " ran past its time limit and was stopped";
    case RUN_TOO_LARGE: return std::string(name) + " wrote more than the bound and was stopped";
    case RUN_SIGNALLED:
        return std::string(name) + " was ended by signal " + std::to_string(res.iSignal);
    case RUN_OK: break;
    }
    // The formatter's own message, which names it already when it begins "man:".
    if (first.compare(0, strlen(name) + 1, std::string(name) + ":") == 0)
        return first.substr(0, 200);
    if (!first.empty()) return std::string(name) + ": " + first.substr(0, 200);
    if (res.iExit == 0) return std::string(name) + " wrote nothing for the page";
    return std::string(name) + " failed with exit status " + std::to_string(res.iExit);
}

}   // namespace

bool HaveManPageFormatter() {
    const char *pszPath = getenv("PATH");
    return !FindProgramInPath("man", pszPath).empty() ||
           !FindProgramInPath("mandoc", pszPath).empty();
}

bool FormatManPage(const std::string &path, std::string &output, Report &report) {
    const char *pszPath = getenv("PATH");
    const std::string abs = Absolute(path);
    RUNREQUEST req;
    req.msTimeout = FormatterTimeoutMs(kFormatterTimeoutMs);
    req.cbMaxOut = RegFileReadLimit();
    req.strDirectory = ManualRootOf(abs);
    const char *name = "man";
    std::string prog = FindProgramInPath("man", pszPath);
    if (!prog.empty()) {
        // Overstrikes rather than SGR, no hyphens or stretched blanks, and no pager.
        req.args = {prog, "-l", "--no-hyphenation", "--no-justification", abs};
        req.env = {kManWidth,   "MAN_KEEP_FORMATTING=1", "GROFF_NO_SGR=1", "MANPAGER=cat",
                   "PAGER=cat", "LC_ALL=C.UTF-8"};
    } else if (!(prog = FindProgramInPath("mandoc", pszPath)).empty()) {
        name = "mandoc";
        req.args = {prog, "-T", "utf8", "-O", "width=75", abs};
    } else {
        report.error = "no formatter for manual pages: install man-db or mandoc";
        return false;
    }
    RUNRESULT res;
    RunProgram(req, &res);
    if (res.fault != RUN_OK || res.iExit != 0 || res.strOut.empty()) {
        report.error = WhyItFailed(name, res);
        return false;
    }
    output = std::move(res.strOut);
    return true;
}

bool ReadManPage(const std::string &path, Document &doc, Report &report, const StopCheck &stop) {
    std::string output;
    if (!FormatManPage(path, output, report)) return false;
    if (stop && stop()) {
        report.error = kStoppedError;
        return false;
    }
    std::string name, section;
    std::string pageName;
    if (ManPageNameOf(path, &name, &section)) pageName = name + "(" + section + ")";
    return ReadFormattedManPage(output, pageName, doc, report);
}

}   // namespace imp
