// A digest as a static web site.
#include "htmlexport.h"

#include "outlinks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <functional>
#include <unordered_map>

#include "NEXTID.h"
#include "VWRHEADR.h"
#include "cp437.h"
#include "displaylines.h"
#include "outfile.h"

namespace tvdc {
namespace {

const size_t kTextBuffer = 65535;   // as large as a text record can be

// The one stylesheet of every page: light, or dark where the reader's system prefers it.
// Paragraphs keep their line feeds and blanks and wrap at the window; preformatted ones
// scroll sideways instead.
const char kStyle[] =
    ":root{color-scheme:light dark}"
    "body{font-family:sans-serif;line-height:1.4;margin:1em auto;max-width:50em;padding:0 1em;"
    "color:#1b1b1b;background:#fcfcfc}"
    "a{color:#0b57d0}"
    "p{white-space:pre-wrap;margin:0 0 1em}"
    "pre{margin:0 0 1em;overflow-x:auto}"
    "nav{margin:0 0 1em}"
    "ul.contents,ul.contents ul{list-style:none;padding-left:2ch}"
    "ul.contents>li{margin:0}"
    "ul.keywords{list-style:none;padding:0}"
    ".damaged{color:#a00;font-style:italic}"
    ".off{color:#777}"
    "@media (prefers-color-scheme:dark){body{color:#e3e3e3;background:#161616}"
    "a{color:#8ab4f8}.damaged{color:#f28b82}.off{color:#999}}";

// The search page's few lines of script: the index embedded in the page (JSON) filtered by
// what is typed, letter case ignored, into links. Nothing is loaded and nothing leaves the page,
// so it works from the disk as from a server.
const char kSearchScript[] =
    "(function(){\n"
    "var index=JSON.parse(document.getElementById('index').textContent);\n"
    "var field=document.getElementById('q'),list=document.getElementById('hits');\n"
    "function show(){var s=field.value.toLowerCase();list.textContent='';\n"
    "index.forEach(function(e){if(s&&e.t.toLowerCase().indexOf(s)<0)return;\n"
    "var li=document.createElement('li'),a=document.createElement('a');\n"
    "a.href=e.h;a.textContent=e.t;li.appendChild(a);\n"
    "if(e.k){li.appendChild(document.createTextNode(' (keyword)'));}list.appendChild(li);});}\n"
    "field.addEventListener('input',show);\n"
    "document.getElementById('search').addEventListener('submit',"
    "function(ev){ev.preventDefault();});\n"
    "show();})();\n";

std::string Anchor(int entry) { return "e" + std::to_string(entry); }

// The language of the pages: a header line "Language: TAG" of the digest (a tag of letters,
// digits and hyphens that starts with a letter, as "de" or "pt-BR"), else English.
std::string PageLanguage(const std::vector<std::string> &header) {
    const std::string key = "language:";
    for (const std::string &line : header) {
        if (line.size() <= key.size()) continue;
        bool keyed = true;
        for (size_t i = 0; i < key.size(); ++i)
            keyed = keyed && std::tolower(static_cast<unsigned char>(line[i])) == key[i];
        if (!keyed) continue;
        size_t b = key.size();
        while (b < line.size() && line[b] == ' ') ++b;
        size_t e = line.size();
        while (e > b && line[e - 1] == ' ') --e;
        const std::string tag = line.substr(b, e - b);
        bool sound =
            !tag.empty() && tag.size() <= 35 && std::isalpha(static_cast<unsigned char>(tag[0]));
        for (char c : tag)
            sound = sound && (std::isalnum(static_cast<unsigned char>(c)) || c == '-');
        if (sound) return tag;
    }
    return "en";
}

// A byte that an outside address may hold: printable ASCII but the characters that end one in
// running text (blanks, quotes of HTML, angle brackets).
bool AddressByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b > 0x20 && b < 0x7F && c != '<' && c != '>' && c != '"' && c != '`';
}

// The outside addresses of a text that a browser may follow: those that begin a word (or
// follow an opening parenthesis, bracket or quote) with "http://", "https://" or "mailto:" (as the importer writes a Markdown link's address after
// its text). An address ends at a blank or a character that cannot be in it, without the
// punctuation that ends a sentence and without a closing parenthesis that it does not open.
// Any other scheme stays text.
std::vector<std::pair<size_t, size_t>> OutsideAddresses(const std::string &text) {
    static const char *const kSchemes[] = {"https://", "http://", "mailto:"};
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && AddressByte(text[i - 1]) && !std::strchr("(['", text[i - 1])) continue;
        const char *found = nullptr;
        for (const char *scheme : kSchemes)
            if (text.compare(i, std::strlen(scheme), scheme) == 0) found = scheme;
        if (!found) continue;
        const size_t cchScheme = std::strlen(found);
        size_t end = i;
        while (end < text.size() && AddressByte(text[end])) ++end;
        for (bool trimmed = true; trimmed && end > i;) {
            const char last = text[end - 1];
            const auto opened = std::count(text.begin() + static_cast<long>(i),
                                           text.begin() + static_cast<long>(end), '(');
            const auto closed = std::count(text.begin() + static_cast<long>(i),
                                           text.begin() + static_cast<long>(end), ')');
            trimmed = std::strchr(".,;:!?'", last) != nullptr || (last == ')' && closed > opened);
            if (trimmed) --end;
        }
        const std::string rest =
            text.substr(i + cchScheme, end > i + cchScheme ? end - i - cchScheme : 0);
        const bool mail = found == kSchemes[2];
        if (rest.empty() || (mail && rest.find('@') == std::string::npos)) continue;
        spans.emplace_back(i, end);
        i = end - 1;
    }
    return spans;
}

// A UTF-8 text as a JSON string that is safe inside a script element: no "</script" or
// "<!--" can form, and no line separator ends the string.
std::string JsonString(const std::string &utf8) {
    std::string out = "\"";
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char buf[8];
        if (b == '"' || b == '\\') {
            out += '\\';
            out += utf8[i];
        } else if (b < 0x20 || b == '<' || b == '>' || b == '&') {
            std::snprintf(buf, sizeof buf, "\\u%04x", b);
            out += buf;
        } else if (b == 0xE2 && i + 2 < utf8.size() && utf8[i + 1] == '\x80' &&
                   (utf8[i + 2] == '\xA8' || utf8[i + 2] == '\xA9')) {
            out += utf8[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += utf8[i];
        }
    }
    return out + "\"";
}

// The identifier of an entry or a link target as the viewer compares them: up to the
// terminator, or all 21 bytes of a slot without one.
std::string IdKey(const char *slot) {
    const void *nul = std::memchr(slot, 0, HEADID_SIZE);
    return std::string(slot, nul ? static_cast<size_t>(static_cast<const char *>(nul) - slot)
                                 : size_t{HEADID_SIZE});
}

class Site {
public:
    Site(DigestFile &file, HtmlReport &report, const std::string &linkDir)
        : file_(file),
          info_(file.Info()),
          count_(info_.uscEntries),
          report_(report),
          lang_(PageLanguage(file.Layout().header)),
          linkDir_(linkDir),
          outside_(file.OutsideTargets()) {}

    bool Export(const HtmlSink &sink);

private:
    uint8_t Type(int i) const { return info_.phdinfi[i].bType; }
    uint32_t Flags(int i) const { return info_.phdinfi[i].ulFlags; }
    bool HasPage(int i) const {
        return i >= 0 && i < count_ && Type(i) == HDTYPE_HEADING && (Flags(i) & HDFLAG_TEXT);
    }

    void Prepare();
    std::string ReadEntry(int i, const char *damaged, std::string *plain = nullptr);
    std::string HrefOf(int entry) const;
    std::string Head(const std::string &title) const;
    std::string LinkOrText(const std::string &href, const std::string &html) const;
    std::string Nav(int heading) const;
    std::string Paragraph(int p);
    std::vector<int> LinkOwners(int p, const std::string &text, std::vector<std::string> &hrefs);
    static std::string Runs(const std::string &line, const std::vector<std::string> &hrefs,
                            const std::function<int(size_t)> &ownerAt);
    std::string SearchPage();
    std::string IndexPage() const;
    std::string HeadingPage(int h);
    std::string KeywordsPage();

    DigestFile &file_;
    const hdinf &info_;
    const int count_;
    HtmlReport &report_;
    const std::string lang_;                     // the pages' language
    std::string title_;                          // the digest title, as HTML
    std::vector<std::string> plain_;             // headings: their text as the screen shows it
    std::vector<std::string> text_;              // headings: their text as HTML
    std::vector<int> shownOn_;                   // paragraphs: the page that shows them, or -1
    std::vector<int> firstShown_;                // pages: the first paragraph they show, or -1
    std::vector<int> holder_;                    // paragraphs: the heading before them, or -1
    std::vector<std::vector<int>> links_;        // paragraphs: their link records by position
    std::unordered_map<std::string, int> ids_;   // identifier: the first entry with it
    std::string linkDir_;                        // where other documents' sites are, or empty
    std::vector<std::string> outside_;           // the targets of links to other documents
};

std::string Site::ReadEntry(int i, const char *damaged, std::string *plain) {
    std::string text, fault;
    if (file_.ReadRecord(info_.phdinfi[i].loffText, kTextBuffer, text, fault)) {
        if (plain) *plain = Cp437ToDisplayUtf8(text.substr(0, text.find('\0')));
        return HtmlEscape(text);
    }
    if (plain) *plain = damaged;
    report_.lost.push_back("entry " + std::to_string(i) + ": its text cannot be read: " + fault);
    return damaged;
}

void Site::Prepare() {
    text_.assign(count_, std::string());
    plain_.assign(count_, std::string());
    shownOn_.assign(count_, -1);
    firstShown_.assign(count_, -1);
    holder_.assign(count_, -1);
    links_.assign(count_, {});
    int heading = -1;
    for (int i = 0; i < count_; ++i) {
        ids_.emplace(IdKey(info_.paszHeadId[i]), i);
        if (Type(i) == HDTYPE_HEADING) {
            heading = i;
            text_[i] = ReadEntry(i, "(damaged heading)", &plain_[i]);
        } else if (Type(i) == HDTYPE_TITLE && title_.empty()) {
            title_ = ReadEntry(i, "(damaged title)");
        } else if (Type(i) == HDTYPE_PARAGRAPH) {
            holder_[i] = heading;
        }
        // The paragraphs a text shows, as the viewer's formatter takes them: from the first
        // paragraph after the heading that is not hidden, through the paragraph entries that
        // follow it, within the heading's own entries.
        if (HasPage(i)) {
            const int first = NextId(&info_, static_cast<int16_t>(i), HDTYPE_PARAGRAPH, 0, 0);
            bool ownEntries = first > i;
            for (int j = i + 1; ownEntries && j < first; ++j)
                if (Type(j) == HDTYPE_HEADING) ownEntries = false;
            if (ownEntries) firstShown_[i] = first;
            for (int p = first; ownEntries && p < count_ && Type(p) == HDTYPE_PARAGRAPH; ++p)
                shownOn_[p] = i;
        }
    }
    for (int32_t k = 0; k < info_.lcLinks; ++k) {
        const int p = info_.plnkinfi[k].iParagraph;
        if (p >= 0 && p < count_ && Type(p) == HDTYPE_PARAGRAPH) links_[p].push_back(k);
    }
    for (std::vector<int> &l : links_)
        std::stable_sort(l.begin(), l.end(), [&](int a, int b) {
            return info_.plnkinfi[a].offLink < info_.plnkinfi[b].offLink;
        });
}

// Where a link or keyword to an entry leads: a heading's page, or its place in the contents
// when it has no text; a paragraph's anchor on the page that shows it, else where its heading
// leads; the title heads the contents page. Empty when the entry is none of these.
std::string Site::HrefOf(int entry) const {
    if (entry < 0 || entry >= count_) return "";
    switch (Type(entry)) {
    case HDTYPE_HEADING:
        return HasPage(entry) ? HtmlPageName(entry) : "index.html#" + Anchor(entry);
    case HDTYPE_PARAGRAPH:
        if (shownOn_[entry] >= 0)
            return HtmlPageName(shownOn_[entry]) + "#p" + std::to_string(entry);
        return holder_[entry] >= 0 ? HrefOf(holder_[entry]) : "";
    case HDTYPE_TITLE: return "index.html";
    default: return "";
    }
}

std::string Site::Head(const std::string &title) const {
    return "<!DOCTYPE html>\n<html lang=\"" + lang_ +
           "\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width\">\n<title>" +
           title + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
}

std::string Site::LinkOrText(const std::string &href, const std::string &html) const {
    return href.empty() ? html : "<a href=\"" + href + "\">" + html + "</a>";
}

// The links at the top of a page: the previous and the next heading with a text in the order
// of the digest (as ] and [ go), the contents and the keywords.
std::string Site::Nav(int heading) const {
    const int16_t h = static_cast<int16_t>(heading);
    const int prev = PrevId(&info_, h, HDTYPE_HEADING, 0, HDFLAG_TEXT);
    const int next = NextId(&info_, h, HDTYPE_HEADING, 0, HDFLAG_TEXT);
    auto step = [&](int to, const char *rel, const char *label) {
        return to < 0
                   ? std::string("<span class=\"off\">") + label + "</span>"
                   : "<a href=\"" + HtmlPageName(to) + "\" rel=\"" + rel + "\">" + label + "</a>";
    };
    return "<nav>" + step(prev, "prev", "Previous") + " | <a href=\"index.html\">Contents</a> | " +
           step(next, "next", "Next") +
           " | <a href=\"keywords.html\">Keywords</a> | <a href=\"search.html\">Search</a></nav>\n";
}

// Which characters of paragraph p (its text) lie under a link, as indexes into hrefs (-1:
// none; an empty href: a link that leads nowhere, shown as such). Where links overlap, the one
// that comes first has the characters both cover. Outside addresses that no link covers lead
// out of the site.
std::vector<int> Site::LinkOwners(int p, const std::string &text, std::vector<std::string> &hrefs) {
    std::vector<int> owner(text.size(), -1);
    size_t covered = 0;
    for (int k : links_[p]) {
        const lnkinfi &l = info_.plnkinfi[k];
        const size_t begin = std::max<size_t>(covered, l.offLink < 0 ? 0 : l.offLink);
        const size_t end = std::min<size_t>(
            text.size(), static_cast<size_t>(std::max(0, l.offLink + std::max<int>(0, l.cbLink))));
        auto found = ids_.find(IdKey(l.szTargetId));
        std::string href = found == ids_.end() ? "" : HrefOf(found->second);
        const size_t row = found == ids_.end() ? OutsideRowOfId(IdKey(l.szTargetId).c_str()) : 0;
        const bool outside = row > 0 && row <= outside_.size() && !outside_[row - 1].empty();
        if (outside && !linkDir_.empty())
            href = HtmlEscape(linkDir_ + "/" + SiteNameOfTarget(outside_[row - 1]) + "/index.html");
        if (href.empty() && !outside)
            report_.notes.push_back("link " + std::to_string(k) + " in entry " + std::to_string(p) +
                                    " leads to no heading; it is shown as plain text");
        if (begin >= end) continue;
        hrefs.push_back(href);
        std::fill(owner.begin() + static_cast<long>(begin), owner.begin() + static_cast<long>(end),
                  static_cast<int>(hrefs.size() - 1));
        covered = end;
    }
    for (const auto &[begin, end] : OutsideAddresses(text)) {
        if (std::any_of(owner.begin() + static_cast<long>(begin),
                        owner.begin() + static_cast<long>(end), [](int o) { return o >= 0; }))
            continue;
        hrefs.push_back(HtmlEscape(text.substr(begin, end - begin)));
        std::fill(owner.begin() + static_cast<long>(begin), owner.begin() + static_cast<long>(end),
                  static_cast<int>(hrefs.size() - 1));
    }
    return owner;
}

// One line of a paragraph (no line feed in it) as HTML: each run of characters under the same
// link in an element of its own.
std::string Site::Runs(const std::string &line, const std::vector<std::string> &hrefs,
                       const std::function<int(size_t)> &ownerAt) {
    std::string out;
    for (size_t c = 0, run; c < line.size(); c = run) {
        const int o = ownerAt(c);
        for (run = c + 1; run < line.size() && ownerAt(run) == o;) ++run;
        const std::string html = HtmlEscape(line.substr(c, run - c));
        if (o < 0)
            out += html;
        else if (hrefs[o].empty())
            out += "<span class=\"nolink\">" + html + "</span>";
        else
            out += "<a href=\"" + hrefs[o] + "\">" + html + "</a>";
    }
    return out;
}

// One paragraph. A preformatted one as the viewer shows it: its display lines, each whole, in
// a pre block, without the empty line that follows every paragraph on the screen. Any other
// as a p element that the browser wraps, its line feeds kept (the stylesheet keeps them). Each
// link over the characters of its text.
std::string Site::Paragraph(int p) {
    const std::string anchor = "p" + std::to_string(p);
    std::string text, fault;
    if (!file_.ReadRecord(info_.phdinfi[p].loffText, kTextBuffer, text, fault)) {
        report_.lost.push_back("entry " + std::to_string(p) +
                               ": its text cannot be read: " + fault);
        return "<p class=\"damaged\" id=\"" + anchor + "\">This paragraph cannot be read.</p>\n";
    }
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> hrefs;
    const std::vector<int> owner = LinkOwners(p, text, hrefs);
    if (!(Flags(p) & HDFLAG_PREFORMATTED)) {
        std::string out = "<p id=\"" + anchor + "\">";
        for (size_t b = 0; b <= text.size();) {
            size_t e = text.find('\n', b);
            if (e == std::string::npos) e = text.size();
            out += Runs(text.substr(b, e - b), hrefs, [&](size_t c) { return owner[b + c]; });
            if (e < text.size()) out += '\n';
            b = e + 1;
        }
        return out + "</p>\n";
    }
    const DisplayLines wrapped = WrapForDisplay(text, {}, true);
    std::string out = "<pre id=\"" + anchor + "\">\n";   // the parser drops this line feed
    const size_t lines = wrapped.lines.empty() ? 0 : wrapped.lines.size() - 1;
    for (size_t i = 0; i < lines; ++i) {
        out += Runs(wrapped.lines[i], hrefs, [&](size_t c) {
            const size_t pos = wrapped.starts[i] + c;
            return c < wrapped.shown[i] && pos < owner.size() ? owner[pos] : -1;
        });
        out += '\n';
    }
    return out + "</pre>\n";
}

std::string Site::IndexPage() const {
    const std::string title = title_.empty() ? "Contents" : title_;
    std::string out = Head(title);
    out +=
        "<nav><a href=\"keywords.html\">Keywords</a> | <a href=\"search.html\">Search</a></nav>\n"
        "<h1>" +
        title + "</h1>\n";
    // The headings the contents list, and whether the next of them lies deeper.
    std::vector<int> shown;
    for (int i = 0; i < count_; ++i)
        if (Type(i) == HDTYPE_HEADING && !(Flags(i) & HDFLAG_HIDDEN)) shown.push_back(i);
    auto label = [&](int i) { return LinkOrText(HasPage(i) ? HtmlPageName(i) : "", text_[i]); };
    out += "<ul class=\"contents\">\n";
    std::vector<int> open;   // the headings whose sub-headings are being listed
    size_t next = 0;
    for (int i = 0; i < count_; ++i) {
        if (Type(i) != HDTYPE_HEADING) continue;
        const std::string id = " id=\"" + Anchor(i) + "\"";
        if (Flags(i) & HDFLAG_HIDDEN) {
            // Never listed; it keeps its place for the links that lead to it.
            out += "<li" + id + " hidden>" + text_[i] + "</li>\n";
            continue;
        }
        ++next;
        const int level = info_.phdinfi[i].bLevel;
        while (!open.empty() && info_.phdinfi[open.back()].bLevel >= level) {
            out += "</ul>\n</details>\n</li>\n";
            open.pop_back();
        }
        if (next < shown.size() && info_.phdinfi[shown[next]].bLevel > level) {
            out += "<li" + id + ">\n<details" +
                   std::string(Flags(i) & HDFLAG_COLLAPSED ? "" : " open") + ">\n<summary>" +
                   label(i) + "</summary>\n<ul>\n";
            open.push_back(i);
        } else {
            out += "<li" + id + ">" + label(i) + "</li>\n";
        }
    }
    for (; !open.empty(); open.pop_back()) out += "</ul>\n</details>\n</li>\n";
    return out + "</ul>\n</body>\n</html>\n";
}

std::string Site::HeadingPage(int h) {
    std::string out = Head(title_.empty() ? text_[h] : text_[h] + " - " + title_);
    out += Nav(h) + "<h1>" + text_[h] + "</h1>\n";
    for (int p = firstShown_[h]; p >= 0 && p < count_ && shownOn_[p] == h; ++p) out += Paragraph(p);
    return out + "</body>\n</html>\n";
}

std::string Site::KeywordsPage() {
    std::string out = Head(title_.empty() ? "Keywords" : "Keywords - " + title_);
    out +=
        "<nav><a href=\"index.html\">Contents</a> | <a href=\"search.html\">Search</a></nav>\n"
        "<h1>Keywords</h1>\n";
    if (info_.lcIndexEntries <= 0)
        return out + "<p>This digest has no keywords.</p>\n</body>\n</html>\n";
    out += "<ul class=\"keywords\">\n";
    for (int32_t k = 0; k < info_.lcIndexEntries; ++k) {
        const iin &kw = info_.piin[k];
        std::string text, fault, html;
        if (file_.ReadRecord(kw.loffText, kTextBuffer, text, fault)) {
            html = HtmlEscape(text);
        } else {
            report_.lost.push_back("keyword " + std::to_string(k) +
                                   ": its text cannot be read: " + fault);
            html = "<span class=\"damaged\">(damaged keyword)</span>";
        }
        const int target = kw.iTargetHeading;
        const std::string href = HrefOf(target);
        if (href.empty() && target >= 0)
            report_.notes.push_back("keyword " + std::to_string(k) + " leads to entry " +
                                    std::to_string(target) +
                                    ", which is no heading; it is shown as plain text");
        out += "<li style=\"padding-left:" + std::to_string(2u * kw.usLevel) + "ch\">" +
               LinkOrText(href, html) + "</li>\n";
    }
    return out + "</ul>\n</body>\n</html>\n";
}

// The search page: the texts of the headings the contents list and the keywords that lead
// somewhere, with where each leads, as a JSON index in the page, and a field that filters them.
std::string Site::SearchPage() {
    std::string index = "[";
    auto add = [&](const std::string &text, const std::string &href, bool keyword) {
        if (href.empty()) return;
        index += std::string(index.size() > 1 ? ",\n" : "\n") + "{\"t\":" + JsonString(text) +
                 ",\"h\":" + JsonString(href) + (keyword ? ",\"k\":1}" : "}");
    };
    for (int i = 0; i < count_; ++i)
        if (Type(i) == HDTYPE_HEADING && !(Flags(i) & HDFLAG_HIDDEN))
            add(plain_[i], HrefOf(i), false);
    for (int32_t k = 0; k < info_.lcIndexEntries; ++k) {
        std::string text, fault;   // an unreadable keyword is named on the keywords page
        if (file_.ReadRecord(info_.piin[k].loffText, kTextBuffer, text, fault))
            add(Cp437ToDisplayUtf8(text.substr(0, text.find('\0'))),
                HrefOf(info_.piin[k].iTargetHeading), true);
    }
    index += "\n]";
    std::string out = Head(title_.empty() ? "Search" : "Search - " + title_);
    out +=
        "<nav><a href=\"index.html\">Contents</a> | <a href=\"keywords.html\">Keywords</a></nav>\n"
        "<h1>Search</h1>\n"
        "<form id=\"search\" role=\"search\">\n<label for=\"q\">Headings and keywords "
        "holding</label>\n<input id=\"q\" type=\"search\" autocomplete=\"off\" autofocus>\n"
        "</form>\n<noscript><p>The search needs JavaScript; the contents and the keywords "
        "lead to every text without it.</p></noscript>\n<ul class=\"keywords\" id=\"hits\"></ul>\n"
        "<script type=\"application/json\" id=\"index\">" +
        index + "</script>\n<script>\n" + kSearchScript + "</script>\n";
    return out + "</body>\n</html>\n";
}

bool Site::Export(const HtmlSink &sink) {
    Prepare();
    auto hand = [&](const std::string &name, const std::string &html) {
        if (!sink(name, html)) return false;
        ++report_.pages;
        return true;
    };
    if (!hand("index.html", IndexPage())) return false;
    for (int h = 0; h < count_; ++h)
        if (HasPage(h) && !hand(HtmlPageName(h), HeadingPage(h))) return false;
    return hand("keywords.html", KeywordsPage()) && hand("search.html", SearchPage());
}

}   // namespace

std::string HtmlPageName(int entry) { return Anchor(entry) + ".html"; }

std::string HtmlEscape(const std::string &cp437) {
    // UTF-8 holds these five only as themselves: no byte of a longer character is ASCII.
    std::string out;
    for (char c : Cp437ToDisplayUtf8(cp437)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string SiteNameOfTarget(const std::string &target) {
    std::string name;
    if (target.compare(0, 4, "man:") == 0) {
        // ls(1) -> ls.1
        const size_t open = target.rfind('(');
        name = target.substr(4, open - 4) + "." + target.substr(open + 1, target.size() - open - 2);
    } else if (target.compare(0, 5, "info:") == 0) {
        name = target.substr(6, target.find(')') - 6);
    } else if (target.compare(0, 3, "md:") == 0) {
        std::string path = target.substr(3, target.find('#') - 3);
        path = path.substr(path.find_last_of('/') + 1);
        for (const char *suffix : {".gz", ".md", ".markdown"}) {
            const size_t n = strlen(suffix);
            if (path.size() > n && path.compare(path.size() - n, n, suffix) == 0)
                path.resize(path.size() - n);
        }
        name = path;
    }
    for (char &c : name)
        if (!std::isalnum(static_cast<uint8_t>(c)) && !std::strchr("._-+", c)) c = '_';
    if (name.empty() || name == "." || name == "..") name = "_";
    return name;
}

bool ExportHtml(DigestFile &file, const HtmlSink &sink, HtmlReport &report,
                const std::string &linkDir) {
    Site site(file, report, linkDir);
    return site.Export(sink);
}

bool WriteHtmlSite(DigestFile &file, const std::string &dir, HtmlReport &report, std::string &error,
                   const std::string &linkDir) {
    struct stat st;
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        error = "cannot make " + dir + ": " + std::strerror(errno);
        return false;
    }
    if (stat(dir.c_str(), &st) != 0) {
        error = "cannot write into " + dir + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = "cannot write into " + dir + ": " + std::strerror(ENOTDIR);
        return false;
    }
    const std::string prefix = dir.back() == '/' ? dir : dir + "/";
    return ExportHtml(
        file,
        [&](const std::string &name, const std::string &html) {
            return ReplaceFile(prefix + name, html, error);
        },
        report, linkDir);
}

}   // namespace tvdc
