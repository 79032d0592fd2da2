// A digest as a static web site.
#include "htmlexport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unordered_map>

#include "NEXTID.h"
#include "VWRHEADR.h"
#include "cp437.h"
#include "displaylines.h"
#include "outfile.h"

namespace tvdc {
namespace {

const size_t kTextBuffer = 65535;   // as large as a text record can be

const char kStyle[] =
    "body{font-family:sans-serif;margin:1em auto;max-width:62em;padding:0 1em}"
    "pre{margin:0 0 1em}"
    "nav{margin:0 0 1em}"
    "ul.contents,ul.contents ul{list-style:none;padding-left:2ch}"
    "ul.contents>li{margin:0}"
    "ul.keywords{list-style:none;padding:0}"
    ".damaged{color:#a00;font-style:italic}"
    ".off{color:#888}";

std::string Anchor(int entry) { return "e" + std::to_string(entry); }

// The identifier of an entry or a link target as the viewer compares them: up to the
// terminator, or all 21 bytes of a slot without one.
std::string IdKey(const char *slot) {
    const void *nul = std::memchr(slot, 0, HEADID_SIZE);
    return std::string(slot, nul ? static_cast<size_t>(static_cast<const char *>(nul) - slot)
                                 : size_t{HEADID_SIZE});
}

class Site {
public:
    Site(DigestFile &file, HtmlReport &report)
        : file_(file), info_(file.Info()), count_(info_.uscEntries), report_(report) {}

    bool Export(const HtmlSink &sink);

private:
    uint8_t Type(int i) const { return info_.phdinfi[i].bType; }
    uint32_t Flags(int i) const { return info_.phdinfi[i].ulFlags; }
    bool HasPage(int i) const {
        return i >= 0 && i < count_ && Type(i) == HDTYPE_HEADING && (Flags(i) & HDFLAG_TEXT);
    }

    void Prepare();
    std::string ReadEntry(int i, const char *damaged);
    std::string HrefOf(int entry) const;
    std::string Head(const std::string &title) const;
    std::string LinkOrText(const std::string &href, const std::string &html) const;
    std::string Nav(int heading) const;
    std::string Paragraph(int p);
    std::string IndexPage() const;
    std::string HeadingPage(int h);
    std::string KeywordsPage();

    DigestFile &file_;
    const hdinf &info_;
    const int count_;
    HtmlReport &report_;
    std::string title_;                          // the digest title, as HTML
    std::vector<std::string> text_;              // headings: their text as HTML
    std::vector<int> shownOn_;                   // paragraphs: the page that shows them, or -1
    std::vector<int> firstShown_;                // pages: the first paragraph they show, or -1
    std::vector<int> holder_;                    // paragraphs: the heading before them, or -1
    std::vector<std::vector<int>> links_;        // paragraphs: their link records by position
    std::unordered_map<std::string, int> ids_;   // identifier: the first entry with it
};

std::string Site::ReadEntry(int i, const char *damaged) {
    std::string text, fault;
    if (file_.ReadRecord(info_.phdinfi[i].loffText, kTextBuffer, text, fault))
        return HtmlEscape(text);
    report_.lost.push_back("entry " + std::to_string(i) + ": its text cannot be read: " + fault);
    return damaged;
}

void Site::Prepare() {
    text_.assign(count_, std::string());
    shownOn_.assign(count_, -1);
    firstShown_.assign(count_, -1);
    holder_.assign(count_, -1);
    links_.assign(count_, {});
    int heading = -1;
    for (int i = 0; i < count_; ++i) {
        ids_.emplace(IdKey(info_.paszHeadId[i]), i);
        if (Type(i) == HDTYPE_HEADING) {
            heading = i;
            text_[i] = ReadEntry(i, "(damaged heading)");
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
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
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
           step(next, "next", "Next") + " | <a href=\"keywords.html\">Keywords</a></nav>\n";
}

// One paragraph as the viewer shows it: its display lines in a pre block, without the empty
// line that follows every paragraph on the screen, and each link over the characters of its
// text. Where links overlap, the one that comes first has the characters both cover.
std::string Site::Paragraph(int p) {
    const std::string anchor = "p" + std::to_string(p);
    std::string text, fault;
    if (!file_.ReadRecord(info_.phdinfi[p].loffText, kTextBuffer, text, fault)) {
        report_.lost.push_back("entry " + std::to_string(p) +
                               ": its text cannot be read: " + fault);
        return "<p class=\"damaged\" id=\"" + anchor + "\">This paragraph cannot be read.</p>\n";
    }
    text = text.substr(0, text.find('\0'));
    // owner[c]: the link that character c of the text belongs to, or -1.
    std::vector<int> owner(text.size(), -1);
    std::vector<std::string> hrefs;
    size_t covered = 0;
    for (int k : links_[p]) {
        const lnkinfi &l = info_.plnkinfi[k];
        const size_t begin = std::max<size_t>(covered, l.offLink < 0 ? 0 : l.offLink);
        const size_t end = std::min<size_t>(
            text.size(), static_cast<size_t>(std::max(0, l.offLink + std::max<int>(0, l.cbLink))));
        auto found = ids_.find(IdKey(l.szTargetId));
        const std::string href = found == ids_.end() ? "" : HrefOf(found->second);
        if (href.empty())
            report_.notes.push_back("link " + std::to_string(k) + " in entry " + std::to_string(p) +
                                    " leads to no heading; it is shown as plain text");
        if (begin >= end) continue;
        hrefs.push_back(href);
        std::fill(owner.begin() + static_cast<long>(begin), owner.begin() + static_cast<long>(end),
                  static_cast<int>(hrefs.size() - 1));
        covered = end;
    }
    const DisplayLines wrapped = WrapForDisplay(text);
    std::string out = "<pre id=\"" + anchor + "\">\n";   // the parser drops this line feed
    const size_t lines = wrapped.lines.empty() ? 0 : wrapped.lines.size() - 1;
    for (size_t i = 0; i < lines; ++i) {
        const std::string &line = wrapped.lines[i];
        auto ownerAt = [&](size_t c) {
            const size_t pos = wrapped.starts[i] + c;
            return c < wrapped.shown[i] && pos < owner.size() ? owner[pos] : -1;
        };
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
        out += '\n';
    }
    return out + "</pre>\n";
}

std::string Site::IndexPage() const {
    const std::string title = title_.empty() ? "Contents" : title_;
    std::string out = Head(title);
    out += "<nav><a href=\"keywords.html\">Keywords</a></nav>\n<h1>" + title + "</h1>\n";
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
    out += "<nav><a href=\"index.html\">Contents</a></nav>\n<h1>Keywords</h1>\n";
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
    return hand("keywords.html", KeywordsPage());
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

bool ExportHtml(DigestFile &file, const HtmlSink &sink, HtmlReport &report) {
    Site site(file, report);
    return site.Export(sink);
}

bool WriteHtmlSite(DigestFile &file, const std::string &dir, HtmlReport &report,
                   std::string &error) {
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
        report);
}

}   // namespace tvdc
