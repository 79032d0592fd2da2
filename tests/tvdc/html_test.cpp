// tvdc html: a digest as a static site. The sites of the bundled guide and of a large generated
// digest are checked by tests/tvdc/sitecheck.py (every page parsed by a real HTML5 parser,
// every href resolved to a file and an anchor of the site); each page's paragraphs are compared
// with the viewer's own formatter, links with its link items; hostile texts come out escaped.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "VWRHEADR.h"
#include "VWRLINSP.h"
#include "digestfile.h"
#include "displaylines.h"
#include "htmlexport.h"
#include "memalloc.h"
#include "tkglyph.h"
#include "tvdc_util.h"
#include "vwrfmt.h"

namespace {

using tvdctest::ReadFile;
using tvdctest::Tvdc;

// The path is joined at compile time from the source directory, which must be a string literal, so
// CheckSite does not look for the script beside the test's working directory.
const char kChecker[] = TARVO_SOURCE_DIR "/tests/tvdc/sitecheck.py";

// The Python that has html5lib: Debian's own first (a python3 earlier in PATH may lack it).
std::string Python() {
    // Being executable is not enough: each candidate is made to import html5lib, and the first
    // that exits with 0 wins. An empty result means that none can run the checker.
    for (const char *p : {"/usr/bin/python3", "/usr/local/bin/python3"}) {
        if (access(p, X_OK) != 0) continue;
        if (scenario::RunProgram(p, {"-c", "import html5lib"}, ".").iExit == 0) return p;
    }
    return "";
}

// Runs the site checker over dir; its output says what it found.
scenario::Result CheckSite(const std::string &dir) {
    const std::string python = Python();
    // The reason is put into the output because the callers print it when their check of the exit
    // status fails.
    if (python.empty()) {
        scenario::Result r;
        r.strOut = "no python3 with html5lib: run scripts/ensure-deps.sh (python3-html5lib)";
        return r;
    }
    return scenario::RunProgram(python, {kChecker, dir}, ".", {}, 280);
}

// The pages of a digest made in process, by name.
struct Site {
    // Keyed by file name, so a test can ask for one page with at(), which throws when the page was
    // not made, and can walk through the names in sorted order.
    std::map<std::string, std::string> pages;
    tvdc::HtmlReport report;
};

// Writes the digest to a file, opens it again and exports from there, so the exporter sees what a
// reader of a stored digest sees. The callback keeps the pages in memory in place of a directory.
// The temporary directory lasts until the function returns.
Site Export(const tvd::Digest &d) {
    scenario::TempDir dir;
    EXPECT_TRUE(tvd::WriteDigestFile(d, dir.File("d.tvd")));
    tvdc::DigestFile file;
    std::string error;
    Site site;
    // ASSERT macros need a function that returns void, hence ADD_FAILURE and an early return. The
    // caller then gets a site without pages.
    if (!file.Open(dir.File("d.tvd"), error)) {
        ADD_FAILURE() << error;
        return site;
    }
    EXPECT_TRUE(tvdc::ExportHtml(
        file,
        [&](const std::string &name, const std::string &html) {
            // emplace does not replace an existing key; its second member is false when the name
            // was there before, which shows a page handed over twice.
            EXPECT_TRUE(site.pages.emplace(name, html).second) << name << " handed twice";
            return true;
        },
        site.report));
    return site;
}

bool Has(const std::string &page, const std::string &part) {
    return page.find(part) != std::string::npos;
}

// ---- The characters of the pre blocks of a page, each with the href it lies under ----------

struct PreChar {
    std::string ch;     // one character, UTF-8, character references resolved
    std::string href;   // "" outside links, "-" in a link that leads nowhere
};
using PreLine = std::vector<PreChar>;

// A paragraph of a page: a pre block (a preformatted paragraph) or a p element, each line of it
// character by character.
struct Block {
    bool pre = false;
    std::vector<PreLine> lines;
};

// A small scanner for the markup the exporter writes, not a general HTML parser. It takes an
// element only when id is its first attribute, so the "no keywords" sentence and a damaged
// paragraph, whose class comes first, are not counted as blocks. Each character is stored with the
// href in force at that point.
std::vector<Block> Blocks(const std::string &html) {
    std::vector<Block> blocks;
    size_t at = 0;
    for (;;) {
        const size_t atPre = html.find("<pre id=\"", at), atP = html.find("<p id=\"", at);
        if (atPre == std::string::npos && atP == std::string::npos) break;
        // npos is the largest size_t, so the comparison also holds when one of the two is not
        // found: the one that exists is the smaller.
        const bool pre = atPre < atP;
        at = html.find(pre ? ">\n" : ">", pre ? atPre : atP);
        if (at == std::string::npos) break;
        at += pre ? 2 : 1;   // the line feed after the pre tag is the one the parser drops
        const size_t end = html.find(pre ? "</pre>" : "</p>", at);
        if (end == std::string::npos) break;
        // There is one open line from the start; each line feed opens another. An empty p element
        // thus gives one empty line, not none.
        std::vector<PreLine> lines(1);
        std::string href;
        const std::map<std::string, std::string> refs = {
            {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}};
        while (at < end) {
            // The 9 is the length of <a href=" and the quote found after it ends the address. The
            // scan then goes on behind the tag, with href set for the characters that follow.
            if (html.compare(at, 9, "<a href=\"") == 0) {
                const size_t q = html.find('"', at + 9);
                href = html.substr(at + 9, q - at - 9);
                at = html.find('>', q) + 1;
            } else if (html.compare(at, 21, "<span class=\"nolink\">") == 0) {
                href = "-";
                at += 21;
            } else if (html.compare(at, 4, "</a>") == 0 || html.compare(at, 7, "</span>") == 0) {
                // One variable is enough for the current link because links do not nest here:
                // either closing tag leads back to text outside a link.
                href.clear();
                at = html.find('>', at) + 1;
            } else if (html[at] == '<') {
                // In a paragraph the exporter writes links and nolink spans. Any other tag is a
                // failure, and the blocks gathered so far are returned, without the one being
                // read.
                ADD_FAILURE() << "unexpected markup in a paragraph: " << html.substr(at, 40);
                return blocks;
            } else if (html[at] == '&') {
                const size_t semi = html.find(';', at);
                auto r = refs.find(html.substr(at, semi + 1 - at));
                if (r == refs.end()) {
                    ADD_FAILURE() << "unknown reference " << html.substr(at, 10);
                    return blocks;
                }
                // A reference such as &lt; counts as one character, so positions in a PreLine
                // agree with columns on the viewer's screen.
                lines.back().push_back({r->second, href});
                at = semi + 1;
            } else if (html[at] == '\n') {
                // A link that covers several lines has to be closed before the line end and opened
                // again after it; an href still in force here means that it was not.
                if (!href.empty()) ADD_FAILURE() << "a link runs over a line end";
                lines.emplace_back();
                ++at;
            } else {
                const auto b = static_cast<unsigned char>(html[at]);
                // The first byte of a UTF-8 sequence tells its length: below 0x80 one byte, below
                // 0xE0 two, below 0xF0 three, else four. The arrow U+2190 is E2 86 90, so 0xE2
                // gives 3 and the arrow is stored as one character.
                const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
                lines.back().push_back({html.substr(at, n), href});
                at += n;
            }
        }
        // A pre block ends with the line feed of its last line; a p element with its text.
        if (pre) {
            // The text "a\nb\n" leaves the lines "a", "b" and an empty one that the last line feed
            // opened. That one is dropped, leaving 2; if it held something, the block would end
            // without a line feed.
            if (!lines.back().empty()) ADD_FAILURE() << "a pre block ends inside a line";
            lines.pop_back();
        }
        blocks.push_back({pre, lines});
    }
    return blocks;
}

// ---- A large digest: every level, flag, link and keyword kind, hostile bytes -------------

struct Large {
    // The digest comes with the map the tests need to resolve a link: from an identifier to the
    // lowest number of an entry that bears it.
    tvd::Digest digest;
    std::map<std::string, size_t> firstWithId;
};

// Builds a digest from random numbers with a fixed seed, so a failure can be repeated. Headings
// and their paragraphs come first, then the links, which need the identifiers of the whole digest,
// then the keywords, which need the number of entries. Changing the order or number of the pick
// calls changes everything drawn after them.
Large LargeDigest(unsigned seed, int headings) {
    std::mt19937 rng(seed);
    // Both ends are included: pick(0, 3) gives 0, 1, 2 or 3, so pick(0, n) == 0 is true about once
    // in n + 1 calls.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char *const hostile[] = {"<script>alert('x')</script>",
                                   "&amp;",
                                   "\"q\"",
                                   "'s'",
                                   "\x1B[31m",
                                   "\x07",
                                   "\x7F",
                                   "\xFF",
                                   "\x0C",
                                   "<!--",
                                   "]]>"};
    auto word = [&]() {
        // About one word in 13 is hostile. The upper bound 10 is the last index of the 11 strings
        // above and has to follow when one is added.
        if (pick(0, 12) == 0) return std::string(hostile[pick(0, 10)]);
        // About one word in 16 has 60 to 90 letters, so that the wrapping also meets words too
        // long to stand beside others on a line.
        std::string w(static_cast<size_t>(pick(0, 15) == 0 ? pick(60, 90) : pick(1, 10)),
                      static_cast<char>(pick('a', 'z')));
        // Now and then a byte from 0x80 to 0xFE is added. It is a character of the screen's set,
        // not UTF-8, and must come out as the glyph that Glyph gives.
        if (pick(0, 8) == 0) w += static_cast<char>(pick(0x80, 0xFE));
        return w;
    };
    Large large;
    tvd::Digest &d = large.digest;
    d.header = {"large"};
    d.entries.push_back(tvd::Title("A large <digest> & \"more\""));
    int level = 0, paragraphs = 0;
    for (int h = 0; h < headings; ++h) {
        // The first heading is at level 0; each later one moves by up to two levels and stays
        // within 0 to 6. A step from 1 to 3 is possible, so the contents also meet skipped levels.
        level = h == 0 ? 0 : std::clamp(level + pick(-2, 2), 0, 6);
        uint32_t flags = 0;
        // About four headings in five have a text, one in four is collapsed and one in twenty is
        // hidden. Each flag is drawn by itself, so they also occur together.
        if (pick(0, 4) != 0) flags |= HDFLAG_TEXT;
        if (pick(0, 3) == 0) flags |= HDFLAG_COLLAPSED;
        if (pick(0, 19) == 0) flags |= HDFLAG_HIDDEN;
        d.entries.push_back(tvd::Heading(level, "Heading " + std::to_string(h) + " " + word(),
                                         "h" + std::to_string(h), flags));
        // Up to three paragraphs follow, whether or not the heading has the text flag. Those under
        // a heading without it have no page, and links to them must lead to the contents.
        for (int n = pick(0, 3); n > 0; --n) {
            std::string text;
            for (int w = pick(0, 120); w > 0; --w) {
                const int k = pick(0, 24);
                // The separator goes before the word, so a paragraph that is not empty starts with
                // a blank, a tab or a line feed. Double blanks, tabs and line feeds each come
                // about once in 25 words.
                text += k == 0 ? "\n" : k == 1 ? "  " : k == 2 ? "\t" : " ";
                text += word();
            }
            tvd::Entry p = tvd::Paragraph(text);
            // About a third of the paragraphs get an identifier of their own, so links lead to
            // paragraphs as well as to headings.
            if (pick(0, 2) == 0) p.id = "p" + std::to_string(paragraphs);
            if (pick(0, 2) == 0) p.flags |= HDFLAG_PREFORMATTED;
            ++paragraphs;
            d.entries.push_back(p);
        }
    }
    std::vector<std::string> ids;
    for (size_t i = 0; i < d.entries.size(); ++i)
        if (!d.entries[i].id.empty()) {
            // emplace keeps the entry that is already there, so for an identifier used twice the
            // first entry would stand.
            large.firstWithId.emplace(d.entries[i].id, i);
            ids.push_back(d.entries[i].id);
        }
    // Links begin on words (never on a blank the formatter leaves out) and do not overlap.
    for (tvd::Entry &e : d.entries) {
        if (e.type != HDTYPE_PARAGRAPH) continue;
        std::vector<int> starts;
        // A start is a character that is not white and has white space or the beginning of the
        // text before it, that is, the first letter of a word. In " ab cd" these are 1 and 4.
        for (size_t c = 0; c < e.text.size(); ++c)
            if (e.text[c] != ' ' && e.text[c] != '\n' && e.text[c] != '\t' &&
                (c == 0 || e.text[c - 1] == ' ' || e.text[c - 1] == '\n' || e.text[c - 1] == '\t'))
                starts.push_back(static_cast<int>(c));
        int from = 0;
        for (int s : starts) {
            // from is the end of the last link. Starts before it are passed over, which keeps
            // links from overlapping; of the rest about one in six gets a link.
            if (s < from || pick(0, 5) != 0) continue;
            // The length is cut at the end of the text. It may otherwise stop inside a word or run
            // over line feeds, which the exporter has to split.
            const int length = std::min(pick(1, 40), static_cast<int>(e.text.size()) - s);
            // About one link in ten names an identifier that no entry has: the real ones are "h"
            // or "p" followed by a number, so "missing12" cannot match.
            const std::string target =
                pick(0, 9) == 0
                    ? "missing" + std::to_string(s)
                    : ids[static_cast<size_t>(pick(0, static_cast<int>(ids.size()) - 1))];
            e.links.push_back({s, length, target});
            from = s + length;
        }
    }
    const int entries = static_cast<int>(d.entries.size());
    // Each text starts with "keyword <", which the test later looks for in its escaped form. About
    // one keyword in ten has the target -1 and leads nowhere; the others may lead to the title, a
    // heading or a paragraph.
    for (int k = 0; k < 900; ++k)
        d.keywords.push_back({static_cast<uint16_t>(pick(0, 3)),
                              "keyword <" + std::to_string(k) + "> " + word(),
                              static_cast<int16_t>(pick(0, 9) == 0 ? -1 : pick(0, entries - 1))});
    return large;
}

// The page of an entry's link or keyword target, as the test digest is made: every paragraph
// of a heading with a text is shown on its page.
std::string ExpectedHref(const tvd::Digest &d, size_t t) {
    const tvd::Entry &e = d.entries[t];
    if (e.type == HDTYPE_TITLE) return "index.html";
    // Walks back from a paragraph to the heading it stands under; for a heading the loop ends at
    // once. There must be a heading at or before t, or the index would run below 0.
    size_t h = t;
    while (d.entries[h].type != HDTYPE_HEADING) --h;
    const bool text = d.entries[h].flags & HDFLAG_TEXT;
    // If heading 4 has a text, it is at e4.html and its paragraph 5 at e4.html#p5. Without the
    // text flag there is no page, and both are at index.html#e4.
    const std::string place =
        text ? "e" + std::to_string(h) + ".html" : "index.html#e" + std::to_string(h);
    return e.type == HDTYPE_PARAGRAPH && text ? place + "#p" + std::to_string(t) : place;
}

// TkGlyphUtf8 returns the number of bytes it wrote, and the string is made from that count, so no
// terminating zero is relied on.
std::string Glyph(char c) {
    char buf[8];
    return std::string(buf, static_cast<size_t>(TkGlyphUtf8(static_cast<uint8_t>(c), buf)));
}

TEST(HtmlSite, ALargeDigestIsCompleteParsesAndShowsEachTextAsTheViewerDoes) {
    // The numbers carry the lower bounds near the end of the test: with 1500 headings, four in
    // five with a text, about 1200 pages are to be expected.
    const Large large = LargeDigest(17, 1500);
    const tvd::Digest &d = large.digest;
    scenario::TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File("large.tvd")));
    const scenario::Result r = Tvdc({"html", "large.tvd", "-o", "site"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    // Links and keywords to identifiers and entries that are not there are named.
    EXPECT_TRUE(Has(r.strErr, "leads to no heading; it is shown as plain text")) << r.strErr;

    const scenario::Result check = CheckSite(dir.File("site"));
    EXPECT_EQ(check.iExit, 0) << check.strOut << check.strErr;

    // Every page against the viewer's formatter: the same lines, character for character as
    // the screen shows them, and each link item of the viewer under an href to its target.
    FILE *f = std::fopen(dir.File("large.tvd").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    hdinf *info = LoadDigest(f);
    ASSERT_NE(info, nullptr);
    const fmtmarks marks = {"", 0, 123, 209, 5};
    std::vector<char> buf(10001);
    // FormatTextItem fills both arrays anew for each heading. They start as null and are emptied
    // again at the end of each round.
    std::vector<char *> lines(MAX_BODY_LINES, nullptr);
    std::vector<lnspig *> groups(MAX_BODY_LINES, nullptr);
    size_t pages = 0, linkItems = 0;
    for (uint16_t h = 0; h < info->uscEntries; ++h) {
        const hdinfi e = info->phdinfi[h];
        const std::string name = "e" + std::to_string(h) + ".html";
        const bool exists = tvdctest::Exists(dir.File("site/" + name));
        // A title, a paragraph or a heading without the text flag must not have a page; such an
        // entry is checked for that and then left.
        if (e.bType != HDTYPE_HEADING || !(e.ulFlags & HDFLAG_TEXT)) {
            EXPECT_FALSE(exists) << name;
            continue;
        }
        ASSERT_TRUE(exists) << name;
        ++pages;
        int16_t count = 0, selected = -1;
        uint16_t widest = 0;
        int32_t liSelectedLink = -1;
        // FMT_COMPLETE is required before lines and count are used: a text that was cut short
        // could not be compared with a whole page.
        ASSERT_EQ(FormatTextItem(f, info, h, buf.data(), 10000, lines.data(), &count, groups.data(),
                                 &widest, &selected, &marks, &liSelectedLink),
                  FMT_COMPLETE);
        const std::vector<Block> blocks = Blocks(ReadFile(dir.File("site/" + name)));
        // A heading without paragraphs shows two empty lines; its page shows no paragraph.
        if (blocks.empty()) {
            // Each formatted line begins with a blank, so the character at index 1 is the
            // terminating zero when the line is empty.
            EXPECT_TRUE(count == 2 && !lines[0][1] && !lines[1][1]) << name;
        }
        // Each paragraph of the heading: a preformatted one a pre block of the viewer's lines
        // with each of its link items under an href to the target; any other a p element of
        // its text with each link under the href of its target.
        int16_t line = 0;
        // Three positions move together: q over the entries of the digest, b over the blocks of
        // the page and line over the viewer's lines. The loop ends at the first entry that is not
        // a paragraph, where the heading's text ends.
        size_t b = 0;
        for (size_t q = h + 1u; q < d.entries.size() && d.entries[q].type == HDTYPE_PARAGRAPH;
             ++q, ++b) {
            const tvd::Entry &para = d.entries[q];
            const bool pre = para.flags & HDFLAG_PREFORMATTED;
            // The number of lines the paragraph takes on the screen, with the empty line that ends
            // it.
            const size_t shown = tvdc::WrapForDisplay(para.text, {}, pre).lines.size();
            ASSERT_LT(b, blocks.size()) << name;
            ASSERT_EQ(blocks[b].pre, pre) << name << " paragraph " << q;
            const std::vector<PreLine> &html = blocks[b].lines;
            if (!pre) {
                // The text, its line feeds as the element's line ends.
                std::vector<std::string> want(1), href(1);
                // want holds the glyphs of each line and hrefs, in step with it, the address for
                // each character. A line feed opens a new entry in both and is stored in neither.
                std::vector<std::vector<std::string>> hrefs(1);
                for (size_t c = 0; c < para.text.size(); ++c) {
                    if (para.text[c] == '\n') {
                        want.emplace_back();
                        hrefs.emplace_back();
                        continue;
                    }
                    // Stays empty outside links. In this digest links do not overlap, so at most
                    // one applies to a character; "-" stands for a link whose identifier no entry
                    // has, as in PreChar.
                    std::string under;
                    for (const tvd::Link &l : para.links)
                        if (c >= static_cast<size_t>(l.offset) &&
                            c < static_cast<size_t>(l.offset + l.length)) {
                            auto t = large.firstWithId.find(l.target);
                            under = t == large.firstWithId.end() ? "-" : ExpectedHref(d, t->second);
                            // Counts a link once, at its first character, however many characters
                            // it covers.
                            if (c == static_cast<size_t>(l.offset)) ++linkItems;
                        }
                    want.back() += Glyph(para.text[c]);
                    hrefs.back().push_back(under);
                }
                ASSERT_EQ(html.size(), want.size()) << name << " paragraph " << q;
                for (size_t k = 0; k < html.size(); ++k) {
                    std::string got;
                    for (const PreChar &pc : html[k]) got += pc.ch;
                    ASSERT_EQ(got, want[k]) << name << " paragraph " << q << " line " << k;
                    for (size_t c = 0; c < html[k].size(); ++c)
                        ASSERT_EQ(html[k][c].href, hrefs[k][c])
                            << name << " paragraph " << q << " line " << k << " col " << c;
                }
                // A p element is wrapped by the browser, so its lines are not compared with the
                // viewer's. The position still has to move past them, or a preformatted paragraph
                // further down would be held against the wrong lines.
                line = static_cast<int16_t>(line + shown);
                continue;
            }
            // The block leaves out the empty line that the viewer shows after the paragraph, hence
            // one line fewer than shown.
            ASSERT_EQ(html.size() + 1, shown) << name << " paragraph " << q;
            for (size_t j = 0; j < html.size(); ++j, ++line) {
                ASSERT_LT(line, count) << name;
                const std::string viewer = lines[line] + 1;   // past the blank before each line
                ASSERT_EQ(html[j].size(), viewer.size()) << name << " line " << line;
                for (size_t c = 0; c < viewer.size(); ++c)
                    ASSERT_EQ(html[j][c].ch, Glyph(viewer[c]))
                        << name << " line " << line << " col " << c;
                // A line without special items has no group at all, which is a null pointer and
                // not an empty group.
                if (!groups[line]) continue;
                for (int16_t i = 0; i < groups[line]->cItems; ++i) {
                    const lnspi &item = groups[line]->aItems[i];
                    // Columns are counted on the viewer's line with its leading blank, so column 1
                    // is index 0 of the page's line. Smaller columns would give a negative index,
                    // and items of other kinds have no href to compare.
                    if (item.ulKind != LNSI_LINK || item.iColumn < 1) continue;
                    ++linkItems;
                    auto t = large.firstWithId.find(item.szTargetId);
                    const std::string want =
                        t == large.firstWithId.end() ? "-" : ExpectedHref(d, t->second);
                    ASSERT_LT(static_cast<size_t>(item.iColumn - 1), html[j].size());
                    EXPECT_EQ(html[j][item.iColumn - 1].href, want)
                        << name << " line " << line << " col " << item.iColumn;
                }
            }
            ++line;   // the empty line after the paragraph
        }
        // The loop has asked for a block per paragraph; this makes sure that the page holds no
        // more than those.
        EXPECT_EQ(b, blocks.size()) << name;
        if (!blocks.empty()) {
            // If one paragraph had been taken for a line too many or too few, the sum would not
            // meet the viewer's count.
            EXPECT_EQ(line, count) << name;
        }
        // The lines belong to the caller and go back through MemFree. The pointers are reset so
        // that the next round does not meet freed memory.
        for (int16_t k = 0; k < count; ++k) {
            MemFree(lines[k]);
            lines[k] = nullptr;
        }
        FreeSpecialGroups(groups.data(), MAX_BODY_LINES);
    }
    FreeDigest(info);
    std::fclose(f);
    // Without lower bounds the comparisons above would also succeed on a digest with no pages or
    // no links.
    EXPECT_GT(pages, 1000u);
    EXPECT_GT(linkItems, 1000u);
    // The three others are index.html, keywords.html and search.html.
    EXPECT_EQ(tvdctest::Listing(dir.File("site")).size(), pages + 3);

    // Keywords: one line each, in order, indented by level, to the target's page or place.
    const std::string keywords = ReadFile(dir.File("site/keywords.html"));
    size_t at = 0;
    // The search goes on from where the last keyword was found, so a keyword out of order or
    // missing makes a later find fail. Each level indents by 2ch: level 3 gives 6ch.
    for (const tvd::Keyword &k : d.keywords) {
        const std::string indent =
            "<li style=\"padding-left:" + std::to_string(2 * k.level) + "ch\">";
        at = keywords.find(indent, at);
        ASSERT_NE(at, std::string::npos) << k.text;
        at += indent.size();
        // An empty string stands for a target below 0. Such a line must start with the text
        // itself, with "<" as &lt;. Otherwise it starts with the link: 9 characters of <a href=",
        // the address, and 2 that close the tag.
        const std::string want = k.target < 0 ? "" : ExpectedHref(d, static_cast<size_t>(k.target));
        if (want.empty())
            EXPECT_EQ(keywords.compare(at, 12, "keyword &lt;"), 0) << keywords.substr(at, 60);
        else
            EXPECT_EQ(keywords.compare(at, 9 + want.size() + 2, "<a href=\"" + want + "\">"), 0)
                << keywords.substr(at, 60) << " want " << want;
    }
}

TEST(HtmlSite, TheGuideIsCompleteAndParses) {
    scenario::TempDir dir;
    const scenario::Result r = Tvdc({"html", TARVO_GUIDE, "-o", "guide"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    // The guide has to export without any note, so each of its links and keywords finds a target.
    EXPECT_EQ(r.strErr, "");
    const scenario::Result check = CheckSite(dir.File("guide"));
    EXPECT_EQ(check.iExit, 0) << check.strOut << check.strErr;
    // Every heading of the guide is in the contents, each with a text on a page of its own.
    tvdc::DigestFile file;
    std::string error;
    ASSERT_TRUE(file.Open(TARVO_GUIDE, error)) << error;
    std::vector<std::string> lost;
    const tvd::Digest d = tvdc::ModelOf(file, lost);
    const std::string index = ReadFile(dir.File("guide/index.html"));
    EXPECT_TRUE(Has(index, "<h1>The TARVO Guide</h1>"));
    size_t headings = 0;
    for (size_t i = 0; i < d.entries.size(); ++i) {
        if (d.entries[i].type != HDTYPE_HEADING) continue;
        ++headings;
        const std::string page = "e" + std::to_string(i) + ".html";
        // The id on the list item is the place that index.html#eN links lead to; the number is the
        // entry's index in the digest, not a count of headings.
        EXPECT_TRUE(Has(index, "<li id=\"e" + std::to_string(i) + "\">")) << i;
        EXPECT_TRUE(
            Has(index, "<a href=\"" + page + "\">" + tvdc::HtmlEscape(d.entries[i].text) + "</a>"))
            << i;
        EXPECT_TRUE(Has(ReadFile(dir.File("guide/" + page)),
                        "<h1>" + tvdc::HtmlEscape(d.entries[i].text) + "</h1>"));
    }
    // Each heading counts for one page, so this also demands that no heading of the guide is
    // without a text. The three others are the contents, the keywords and the search page.
    EXPECT_EQ(tvdctest::Listing(dir.File("guide")).size(), headings + 3);
}

// ---- Links and keywords to each kind of target ---------------------------------------------

tvd::Digest LinkDigest() {
    // A digest small enough to write out the expected pages. The tests name entries by number, so
    // the numbers beside the entries have to stay right: inserting one shifts e6.html, the p
    // anchors and the keyword targets.
    tvd::Digest d;
    d.header = {"links"};
    tvd::Entry shownPara = tvd::Paragraph("Second paragraph.");
    shownPara.id = "tpara2";
    tvd::Entry barePara = tvd::Paragraph("The text of a heading that opens none.");
    barePara.id = "bpara";
    // A preformatted paragraph whose link runs over a line feed.
    tvd::Entry across =
        tvd::Paragraph(std::string(68, 'x') + " click\nthis link now", {{69, 15, "target"}});
    // The link starts at 69, after 68 letters and a blank. Its 15 characters are "click" (5), the
    // line feed (1) and "this link" (9).
    across.flags |= HDFLAG_PREFORMATTED;
    d.entries = {
        tvd::Title("Links"),                                // 0
        tvd::Heading(0, "Target", "target", HDFLAG_TEXT),   // 1
        tvd::Paragraph("Target text."),                     // 2
        shownPara,                                          // 3
        tvd::Heading(0, "Bare", "bare", 0),                 // 4
        barePara,                                           // 5
        tvd::Heading(0, "Source", "src", HDFLAG_TEXT),      // 6
        tvd::Paragraph("to target, to bare, to tpara2, to bpara, to nowhere.",
                       {{3, 6, "target"},
                        {14, 4, "bare"},
                        {23, 6, "tpara2"},
                        {34, 5, "bpara"},
                        {44, 7, "nowhere"}}),                                           // 7
        across,                                                                         // 8
        tvd::Paragraph("0123456789abcdefghij", {{0, 10, "target"}, {5, 10, "bare"}}),   // 9
    };
    // The targets are, in order: none, a heading with a text, a paragraph shown on a page, a
    // paragraph under a heading without one, the title, and a number beyond the ten entries.
    d.keywords = {{0, "group", -1},
                  {1, "to target", 1},
                  {2, "to a shown paragraph", 3},
                  {1, "to a bare heading's paragraph", 5},
                  {0, "to the title", 0},
                  {0, "past the entries", 999}};
    return d;
}

TEST(HtmlLinks, EachKindOfTargetGetsItsPageOrPlace) {
    const Site site = Export(LinkDigest());
    const std::string &page = site.pages.at("e6.html");
    // A heading with a text: its page; without: its place in the contents; a paragraph: its
    // anchor on the page that shows it, or the place of its heading; nowhere: plain text.
    EXPECT_TRUE(Has(page,
                    "<p id=\"p7\">to <a href=\"e1.html\">target</a>, to "
                    "<a href=\"index.html#e4\">bare</a>, to <a href=\"e1.html#p3\">tpara2</a>, "
                    "to <a href=\"index.html#e4\">bpara</a>, to "
                    "<span class=\"nolink\">nowhere</span>.</p>"))
        << page;
    // A link over a line end of a pre block: each line has its part; the blank that the line
    // feed shows as is the link's.
    EXPECT_TRUE(Has(page, "<pre id=\"p8\">\n" + std::string(68, 'x') +
                              " <a href=\"e1.html\">click </a>\n"
                              "<a href=\"e1.html\">this link</a> now \n</pre>"))
        << page;
    // Overlapping links: the first keeps what both cover.
    EXPECT_TRUE(
        Has(page, "<a href=\"e1.html\">0123456789</a><a href=\"index.html#e4\">abcde</a>fghij</p>"))
        << page;
    // The anchors the links name must also be there: p3 on the page of heading 1 and e4 in the
    // contents.
    EXPECT_TRUE(Has(site.pages.at("e1.html"), "<p id=\"p3\">Second paragraph.</p>"));
    EXPECT_TRUE(Has(site.pages.at("index.html"), "<li id=\"e4\">Bare</li>"));
    // Links and keywords are counted from 0: link 4 is the fifth of entry 7, "nowhere", and
    // keyword 5 is the one with target 999. The keyword "group" with target -1 is meant to lead
    // nowhere and gives no note.
    ASSERT_EQ(site.report.notes.size(), 2u);
    EXPECT_EQ(site.report.notes[0],
              "link 4 in entry 7 leads to no heading; it is shown as plain text");
    EXPECT_EQ(site.report.notes[1],
              "keyword 5 leads to entry 999, which is no heading; it is shown as plain text");
    EXPECT_TRUE(site.report.lost.empty());

    const std::string &kw = site.pages.at("keywords.html");
    EXPECT_TRUE(
        Has(kw,
            "<li style=\"padding-left:0ch\">group</li>\n"
            "<li style=\"padding-left:2ch\"><a href=\"e1.html\">to target</a></li>\n"
            "<li style=\"padding-left:4ch\"><a href=\"e1.html#p3\">to a shown paragraph</a></li>\n"
            "<li style=\"padding-left:2ch\"><a href=\"index.html#e4\">to a bare heading&#39;s "
            "paragraph</a></li>\n"
            "<li style=\"padding-left:0ch\"><a href=\"index.html\">to the title</a></li>\n"
            "<li style=\"padding-left:0ch\">past the entries</li>\n"))
        << kw;
}

TEST(HtmlLinks, NextAndPreviousStepThroughTheTextsInDigestOrder) {
    const Site site = Export(LinkDigest());
    // Headings 1 and 6 are the two with a text. Heading 4 has no page and is stepped over, so
    // e1.html and e6.html are neighbours, and at either end the missing direction is a span and
    // not a link.
    EXPECT_TRUE(
        Has(site.pages.at("e1.html"),
            "<nav><span class=\"off\">Previous</span> | <a href=\"index.html\">Contents</a> | "
            "<a href=\"e6.html\" rel=\"next\">Next</a> | <a "
            "href=\"keywords.html\">Keywords</a> | <a href=\"search.html\">Search</a></nav>"));
    EXPECT_TRUE(Has(site.pages.at("e6.html"),
                    "<nav><a href=\"e1.html\" rel=\"prev\">Previous</a> | <a "
                    "href=\"index.html\">Contents</a> | "
                    "<span class=\"off\">Next</span>"));
}

// ---- The contents tree ---------------------------------------------------------------------

TEST(HtmlContents, NestedListsWithDetailsOpenOrClosedAsTheDigestSays) {
    // Covers the shapes of the contents: an open branch, a hidden heading, a collapsed branch and
    // a heading two levels below its parent, which gets one nested list and not two. Heading 7 is
    // collapsed but has nothing below it, so it is a plain item without details.
    tvd::Digest d;
    d.header = {"tree"};
    d.entries = {
        tvd::Title("Tree"),                                                          // 0
        tvd::Heading(0, "A", "", HDFLAG_TEXT | HDFLAG_SUBHEADS),                     // 1
        tvd::Paragraph("a"),                                                         // 2
        tvd::Heading(1, "A1", "", HDFLAG_TEXT),                                      // 3
        tvd::Paragraph("a1"),                                                        // 4
        tvd::Heading(1, "A2 hidden", "", HDFLAG_HIDDEN),                             // 5
        tvd::Heading(0, "B", "", HDFLAG_COLLAPSED | HDFLAG_SUBHEADS),                // 6
        tvd::Heading(2, "B2 two levels down", "", HDFLAG_TEXT | HDFLAG_COLLAPSED),   // 7
        tvd::Paragraph("b2"),                                                        // 8
        tvd::Heading(0, "C", "", HDFLAG_TEXT),                                       // 9
    };
    const Site site = Export(d);
    EXPECT_TRUE(
        Has(site.pages.at("index.html"),
            "<h1>Tree</h1>\n<ul class=\"contents\">\n"
            "<li id=\"e1\">\n<details open>\n<summary><a href=\"e1.html\">A</a></summary>\n<ul>\n"
            "<li id=\"e3\"><a href=\"e3.html\">A1</a></li>\n"
            "<li id=\"e5\" hidden>A2 hidden</li>\n"
            "</ul>\n</details>\n</li>\n"
            "<li id=\"e6\">\n<details>\n<summary>B</summary>\n<ul>\n"
            "<li id=\"e7\"><a href=\"e7.html\">B2 two levels down</a></li>\n"
            "</ul>\n</details>\n</li>\n"
            "<li id=\"e9\"><a href=\"e9.html\">C</a></li>\n"
            "</ul>\n"))
        << site.pages.at("index.html");
    // A page per heading with a text, the contents and the keywords; nothing else.
    std::set<std::string> names;
    // Comparing the whole set finds a page too many as well as one that is missing; the hidden
    // heading 5 and heading 6, both without a text, must not have one.
    for (const auto &p : site.pages) names.insert(p.first);
    EXPECT_EQ(names, (std::set<std::string>{"index.html", "keywords.html", "search.html", "e1.html",
                                            "e3.html", "e7.html", "e9.html"}));
    EXPECT_TRUE(Has(site.pages.at("keywords.html"), "<p>This digest has no keywords.</p>"));
    // C has the text flag and no paragraph: a page with its heading and no text.
    EXPECT_FALSE(Has(site.pages.at("e9.html"), "<pre"));
    EXPECT_FALSE(Has(site.pages.at("e9.html"), "<p id"));
}

// ---- Hostile texts --------------------------------------------------------------------------

TEST(HtmlEscaping, MarkupQuotesAndControlBytesOfTheDigestComeOutAsText) {
    // The hostile texts stand in each place the digest offers: title, headings, identifiers, a
    // link's target, paragraphs and a keyword.
    tvd::Digest d;
    d.header = {"hostile"};
    d.entries = {
        tvd::Title("<script>alert(1)</script>"),
        tvd::Heading(0, "<b>bold</b> & \"quoted\" 'single' \x1B[2J", "\"><script>x", HDFLAG_TEXT),
        tvd::Paragraph(
            "<script>alert('x')</script> &amp; &lt; \"q\" 'r' \x1B\x07\x7F\xFF\x0C end\t!",
            {{0, 8, "\"><script>x"}}),
        tvd::Heading(0, "<!-- comment", "</a><a href=x>", HDFLAG_TEXT),
        tvd::Paragraph("]]> <![CDATA[ </pre> </body>"),
    };
    d.keywords = {{0, "<img src=x onerror=alert(1)>", 1}};
    scenario::TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(d, dir.File("h.tvd")));
    const scenario::Result r = Tvdc({"html", "h.tvd", "-o", "site"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    const scenario::Result check = CheckSite(dir.File("site"));
    EXPECT_EQ(check.iExit, 0) << check.strOut << check.strErr;
    // The search page is kept out at first because it has scripts of its own, and the next check
    // allows none.
    std::string all;
    for (const std::string &name : tvdctest::Listing(dir.File("site")))
        if (name != "search.html") all += ReadFile(dir.File("site/" + name));
    EXPECT_FALSE(Has(all, "<script")) << all;
    // The search page's index holds the texts, none as markup.
    const std::string search = ReadFile(dir.File("site/search.html"));
    EXPECT_TRUE(Has(
        search, "{\"t\":\"\\u003cimg src=x onerror=alert(1)\\u003e\",\"h\":\"e1.html\",\"k\":1}"))
        << search;
    EXPECT_TRUE(Has(search, "\"t\":\"\\u003cb\\u003ebold\\u003c/b\\u003e \\u0026 \\\"quoted\\\""))
        << search;
    // Added after the check for scripts, so the checks that follow cover the search page as well.
    all += search;
    EXPECT_FALSE(Has(all, "<img")) << all;
    EXPECT_FALSE(Has(all, "<b>")) << all;
    EXPECT_FALSE(Has(all, "<!--")) << all;
    EXPECT_FALSE(Has(all, "</a><a href=x>")) << all;   // identifiers never reach a page
    // The cast matters where char is signed: the bytes of UTF-8 sequences are 0x80 and above and
    // would otherwise compare as negative.
    for (char c : all) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    const std::string page = ReadFile(dir.File("site/e1.html"));
    EXPECT_TRUE(
        Has(page,
            "<h1>&lt;b&gt;bold&lt;/b&gt; &amp; &quot;quoted&quot; &#39;single&#39; \u2190[2J</h1>"))
        << page;
    // Control bytes as the screen's pictures: ESC, BEL, DEL, 0xFF (a blank), FF and the tab.
    EXPECT_TRUE(Has(
        page,
        "<a href=\"e1.html\">&lt;script&gt;</a>alert(&#39;x&#39;)&lt;/script&gt; "
        "&amp;amp; &amp;lt; &quot;q&quot; &#39;r&#39; \u2190\u2022\u2302 \u2640 end\u25CB!</p>"))
        << page;
    EXPECT_TRUE(Has(ReadFile(dir.File("site/index.html")),
                    "<title>&lt;script&gt;alert(1)&lt;/script&gt;</title>"));
    EXPECT_TRUE(
        Has(ReadFile(dir.File("site/e3.html")), "]]&gt; &lt;![CDATA[ &lt;/pre&gt; &lt;/body&gt;"));
}

// ---- Damaged records ------------------------------------------------------------------------

void Put32(std::string &bytes, size_t at, uint32_t v) {
    // Stores v with its lowest byte first: 1000000 is 0x000F4240 and becomes 40 42 0F 00. The four
    // bytes from at on must lie inside the string, since bytes are overwritten and none are added.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

TEST(HtmlDamage, AnUnreadableTextIsShownAsSuchAndTheRestIsWritten) {
    tvd::Digest d = LinkDigest();
    tvd::DigestLayout layout;
    // The layout tells where the entry table begins, so records can be changed in place without
    // searching for them.
    std::string bytes = tvd::WriteDigest(d, &layout);
    // Paragraph 3 (a link target) and heading 4 point past the end of the file.
    Put32(bytes, layout.entryTable + 12 * 3 + 6, 1000000);
    // Records are 12 bytes apart and the text position is at byte 6 of each: for entry 4 that is
    // 12 * 4 + 6 = 54 bytes into the table.
    Put32(bytes, layout.entryTable + 12 * 4 + 6, 1000000);
    scenario::TempDir dir;
    dir.Write("d.tvd", bytes);
    const scenario::Result r = Tvdc({"html", "d.tvd", "-o", "site"}, dir.Path());
    // Damage gives exit status 1 although the site is written; the checks below depend on both.
    EXPECT_EQ(r.iExit, 1);
    EXPECT_TRUE(Has(r.strErr,
                    "d.tvd: error: entry 3: its text cannot be read: it lies outside "
                    "the text area (position 1000000)"))
        << r.strErr;
    EXPECT_TRUE(Has(r.strErr, "d.tvd: error: entry 4: its text cannot be read")) << r.strErr;
    const std::string target = ReadFile(dir.File("site/e1.html"));
    EXPECT_TRUE(Has(target, "<p id=\"p2\">Target text.</p>")) << target;
    // The paragraph keeps its id although its text is gone. Links in entry 7 and a keyword lead to
    // #p3, and without the anchor the site checker would reject them.
    EXPECT_TRUE(Has(target, "<p class=\"damaged\" id=\"p3\">This paragraph cannot be read.</p>"))
        << target;
    EXPECT_TRUE(Has(ReadFile(dir.File("site/index.html")), "<li id=\"e4\">(damaged heading)</li>"));
    EXPECT_TRUE(tvdctest::Exists(dir.File("site/e6.html")));
    EXPECT_TRUE(tvdctest::Exists(dir.File("site/keywords.html")));
    const scenario::Result check = CheckSite(dir.File("site"));
    EXPECT_EQ(check.iExit, 0) << check.strOut << check.strErr;
}

// ---- The command line and the directory -----------------------------------------------------

TEST(HtmlCommand, UsageAndDirectories) {
    scenario::TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(LinkDigest(), dir.File("d.tvd")));
    dir.Write("file", "not a directory");
    struct Case {
        std::vector<std::string> args;
        int exit;
        const char *err;
    };
    // Status 2 stands for a command line that cannot be right, 1 for a file or directory that
    // fails when it is used. The text is a part of the message, not the whole.
    const Case cases[] = {
        {{"html", "d.tvd"}, 2, "tvdc html: a site needs its directory: -o DIR"},
        {{"html", "d.tvd", "-o", "-"}, 2, "tvdc html: a site needs its directory: -o DIR"},
        {{"html", "d.tvd", "x.tvd", "-o", "s"}, 2, "one file only"},
        {{"html", "missing.tvd", "-o", "s"}, 1, "missing.tvd: error: cannot open"},
        {{"html", "d.tvd", "-o", "file"}, 1, "tvdc html: cannot write into file: Not a directory"},
        {{"html", "d.tvd", "-o", "no/such/dir"},
         1,
         "tvdc html: cannot make no/such/dir: No such file"},
    };
    for (const Case &c : cases) {
        const scenario::Result r = Tvdc(c.args, dir.Path());
        EXPECT_EQ(r.iExit, c.exit) << c.args.back() << ": " << r.strErr;
        EXPECT_TRUE(Has(r.strErr, c.err)) << r.strErr;
    }
    // The failed runs must leave nothing behind: the plain file keeps its content, and the
    // directory s is made neither for the usage error nor for the missing digest.
    EXPECT_EQ(ReadFile(dir.File("file")), "not a directory");
    EXPECT_FALSE(tvdctest::Exists(dir.File("s")));
    const scenario::Result help = Tvdc({"html", "--help"}, dir.Path());
    EXPECT_EQ(help.iExit, 0);
    EXPECT_TRUE(Has(help.strOut, "Usage: tvdc html DIGEST -o DIR"));
    EXPECT_TRUE(Has(Tvdc({"--help"}, dir.Path()).strOut, "html DIGEST -o DIR"));
}

TEST(HtmlCommand, OurFilesAreReplacedNeverWrittenThrough) {
    scenario::TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(LinkDigest(), dir.File("d.tvd")));
    ASSERT_EQ(mkdir(dir.File("site").c_str(), 0755), 0);
    dir.Write("outside", "kept");
    dir.Write("site/e1.html", "old page");
    dir.Write("site/mine.txt", "not ours");
    // A relative target is resolved from the directory that holds the link, so ../outside seen
    // from site is the file written above.
    ASSERT_EQ(symlink("../outside", dir.File("site/index.html").c_str()), 0);
    // The trailing slash is part of the test: the directory is the same as without it.
    const scenario::Result r = Tvdc({"html", "d.tvd", "-o", "site/"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_EQ(ReadFile(dir.File("outside")), "kept");
    struct stat st;
    // lstat looks at the link itself. stat would follow it to a regular file and succeed even if
    // the link were still there.
    ASSERT_EQ(lstat(dir.File("site/index.html").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_TRUE(Has(ReadFile(dir.File("site/index.html")), "<h1>Links</h1>"));
    EXPECT_TRUE(Has(ReadFile(dir.File("site/e1.html")), "<h1>Target</h1>"));
    // A file that is not one of the site's pages stays as it was.
    EXPECT_EQ(ReadFile(dir.File("site/mine.txt")), "not ours");
    // No temporary file is left beside the pages.
    EXPECT_EQ(tvdctest::Listing(dir.File("site")),
              (std::vector<std::string>{"e1.html", "e6.html", "index.html", "keywords.html",
                                        "mine.txt", "search.html"}));
}

// ---- The checker finds what it is there to find ---------------------------------------------

TEST(SiteChecker, FindsEachKindOfFault) {
    // A frame without faults of its own, so that whatever the checker reports comes from the row
    // under test.
    const std::string head =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta "
        "charset=\"utf-8\">\n<title>t</title>\n</head>\n<body>\n";
    const std::string foot = "</body>\n</html>\n";
    struct Case {
        const char *page;
        const char *fault;
    };
    // A null fault marks a page that must pass; these rows keep the checker from succeeding by
    // rejecting everything. Each directory holds index.html alone, which is why a link to b.html
    // has no file.
    const Case cases[] = {
        {"<p>fine</p>", nullptr},
        {"<a href=\"b.html\">b</a>", "names a file the site does not hold"},
        {"<a href=\"index.html#nowhere\">b</a>", "names an anchor index.html does not hold"},
        {"<a href=\"#top\">b</a><p id=\"top\">x</p>", nullptr},
        {"<a href=\"https://example.com/?a=1&amp;b=2\">b</a>", nullptr},
        {"<a href=\"http://example.com/\">b</a><a href=\"mailto:a@b.org\">m</a>", nullptr},
        {"<a href=\"ftp://example.com/\">b</a>", "leaves the site"},
        {"<a href=\"javascript:alert(1)\">b</a>", "leaves the site"},
        {"<a href=\"https://example.com/a b\">b</a>", "is not escaped"},
        {"<form></form>", "element <form> is not one of the site's"},
        {"<a href=\"../index.html\">b</a>", "leaves the site"},
        {"<script>1</script>", "element <script> is not one of the site's"},
        {"<p onclick=\"x()\">p</p>", "attribute onclick on <p>"},
        {"<p>a</div>", "parse error"},
        {"<p>a & b</p>", nullptr},
        {"<p>a &nosuch b</p>", "parse error"},
        {"<p id=\"x\"></p><p id=\"x\"></p>", "id 'x' used twice"},
        {"<p>\x1B</p>", "holds a control character"},
    };
    for (const Case &c : cases) {
        scenario::TempDir dir;
        dir.Write("index.html", head + c.page + "\n" + foot);
        const scenario::Result r = CheckSite(dir.Path());
        EXPECT_EQ(r.iExit, c.fault ? 1 : 0) << c.page << "\n" << r.strOut;
        if (c.fault) {
            EXPECT_TRUE(Has(r.strOut, c.fault)) << c.page << "\n" << r.strOut;
        }
    }
}

// ---- Where display lines begin in their paragraph -------------------------------------------

TEST(DisplayLinesPlace, EachLineIsTheTextFromItsStartAndOnlySingleBlanksAreLeftOut) {
    // Edge cases written by hand come first: empty and blank texts, line feeds at both ends of a
    // word, and words of 74 to 76 and 100 letters. Random texts from a fixed seed are added below.
    std::vector<std::string> texts = {
        "",
        " ",
        "\n",
        "a",
        std::string(75, 'x'),
        std::string(76, 'x'),
        std::string(74, 'x') + " y",
        std::string(75, 'x') + " y",
        std::string(75, 'x') + "  y",
        "abc\ndef",
        "abc\n\ndef",
        "\nstarts with a line feed",
        " one blank first",
        "  two blanks first",
        std::string(100, 'z') + "\ndef",
        std::string(74, 'a') + "\n" + std::string(74, 'b') + " \n c",
    };
    std::mt19937 rng(5);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int n = 0; n < 200; ++n) {
        std::string t;
        for (int w = pick(0, 80); w > 0; --w) {
            const int k = pick(0, 9);
            t += k == 0 ? "\n" : k == 1 ? "  " : k == 2 ? "\t" : k == 3 ? " \n" : " ";
            // k does two things: 0 to 3 choose the separators other than a single blank, and 4
            // gives a word of 70 to 100 letters after a single blank.
            t += std::string(static_cast<size_t>(k == 4 ? pick(70, 100) : pick(1, 9)), 'w');
        }
        texts.push_back(t);
    }
    auto white = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    for (const std::string &text : texts) {
        const tvdc::DisplayLines d = tvdc::WrapForDisplay(text);
        ASSERT_EQ(d.starts.size(), d.lines.size());
        ASSERT_EQ(d.shown.size(), d.lines.size());
        size_t pos =
            0;   // every character of the text is shown once, or is a single blank left out
        for (size_t i = 0; i < d.lines.size(); ++i) {
            const std::string &line = d.lines[i];
            // The order of these two checks matters. The values are unsigned, so if a line started
            // before pos, the difference would wrap round to a huge number.
            ASSERT_GE(d.starts[i], pos) << tvdctest::Esc(text) << " line " << i;
            ASSERT_LE(d.starts[i] - pos, 1u) << tvdctest::Esc(text) << " line " << i;
            // A gap of one means that a character was left out. It has to be white space, and the
            // next one must not be: of two blanks in a row neither may vanish.
            if (d.starts[i] > pos) {
                EXPECT_TRUE(white(text[pos])) << tvdctest::Esc(text) << " line " << i;
                EXPECT_TRUE(d.starts[i] >= text.size() || !white(text[d.starts[i]]))
                    << tvdctest::Esc(text) << " line " << i;
            }
            ASSERT_LE(d.shown[i], line.size());
            for (size_t c = 0; c < d.shown[i]; ++c) {
                // A line feed of the text counts as shown where the line has a blank in its place,
                // which is why the two are treated as equal.
                const char want = text[d.starts[i] + c] == '\n' ? ' ' : text[d.starts[i] + c];
                ASSERT_EQ(line[c], want) << tvdctest::Esc(text) << " line " << i << " col " << c;
            }
            // Past what it shows, a line holds only the blank after the paragraph's last line.
            EXPECT_LE(line.size() - d.shown[i], 1u) << tvdctest::Esc(text) << " line " << i;
            // A line longer than what it shows has one blank more, and that is allowed only where
            // the text is used up.
            if (line.size() > d.shown[i]) {
                EXPECT_EQ(line.back(), ' ');
                EXPECT_EQ(d.starts[i] + d.shown[i], text.size());
            }
            // The next line has to go on from here. Together with the check after the loop this
            // proves that no part of the text is lost or shown twice.
            pos = d.starts[i] + d.shown[i];
        }
        EXPECT_EQ(pos, text.size()) << tvdctest::Esc(text);
        // The last line is the empty one that follows each paragraph, the line the page comparison
        // allows for with html.size() + 1.
        EXPECT_TRUE(d.lines.back().empty());
    }
}

// ---- Outside links, the head of each page, the search page ----------------------------------

TEST(HtmlOutsideLinks, OnlyHttpHttpsAndMailtoAddressesLeadOutEscaped) {
    // Several rows are about where an address ends: a closing full stop, a comma or a quote stays
    // outside, and so does a bracket without its partner, while the pair in p_(q) belongs to the
    // address.
    struct Case {
        const char *text;
        const char *html;   // what the paragraph's element holds
    } cases[] = {
        {"see https://a.org/x?b=1&c=2.",
         "see <a href=\"https://a.org/x?b=1&amp;c=2\">https://a.org/x?b=1&amp;c=2</a>."},
        {"(http://a.org/p_(q))", "(<a href=\"http://a.org/p_(q)\">http://a.org/p_(q)</a>)"},
        {"write to mailto:me@a.org, or not",
         "write to <a href=\"mailto:me@a.org\">mailto:me@a.org</a>, or not"},
        {"an address that ends at 'http://a.org/q'<b>",
         "an address that ends at &#39;<a "
         "href=\"http://a.org/q\">http://a.org/q</a>&#39;&lt;b&gt;"},
        {"mailto:nobody", "mailto:nobody"},
        {"javascript:alert(1)", "javascript:alert(1)"},
        {"ftp://a.org/f and file:///etc/passwd", "ftp://a.org/f and file:///etc/passwd"},
        {"data:text/html,x", "data:text/html,x"},
        {"xhttp://a.org glued to a word", "xhttp://a.org glued to a word"},
        {"http:// with nothing after", "http:// with nothing after"},
        {"HTTP://A.ORG in capitals", "HTTP://A.ORG in capitals"},
    };
    tvd::Digest d;
    d.header = {"outside"};
    d.entries = {tvd::Title("Outside"), tvd::Heading(0, "Links", "l", HDFLAG_TEXT)};
    // The title is entry 0 and the heading entry 1, so these paragraphs are numbered from 2; the
    // count in the loop further down starts there.
    for (const Case &c : cases) d.entries.push_back(tvd::Paragraph(c.text));
    // An address under a link of the digest is that link's.
    d.entries.push_back(tvd::Paragraph("https://inside.org/", {{0, 19, "l"}}));
    const Site site = Export(d);
    const std::string &page = site.pages.at("e1.html");
    int p = 2;
    for (const Case &c : cases) {
        EXPECT_TRUE(Has(page, "<p id=\"p" + std::to_string(p++) + "\">" + c.html + "</p>"))
            << c.text << "\n"
            << page;
    }
    // The paragraph's own link covers all 19 characters, so the address shows as the text of a
    // link to the heading and is not turned into an outside link.
    EXPECT_TRUE(Has(page, "<a href=\"e1.html\">https://inside.org/</a></p>")) << page;
}

// A Markdown file imported and exported: code and tables in pre blocks with their lines whole,
// text in p elements, the outside links of http, https and mailto addresses only.
TEST(HtmlMarkdown, AnImportedFileIsASiteWithPreformattedBlocksAndOutsideLinks) {
    if (Python().empty()) GTEST_SKIP() << "no python3 with html5lib (python3-html5lib)";
    // Long on purpose: a preformatted line has to stay in one piece at any width, and its quotes
    // and the address at its end must be escaped and linked even in a code block.
    const std::string command =
        "curl -X POST -H 'Content-Type: application/json' -d '{\"name\": \"value\"}' "
        "https://example.com/api/v1/items";
    scenario::TempDir dir;
    dir.Write("a.md",
              "# Fetching things\n\nFetch with [the API](https://example.com/api?a=1&b=2) or "
              "<http://example.org/x_(y)>, write to\n[the author](mailto:me@example.org), never "
              "[run](javascript:alert(1)) or [this](ftp://files.example.org/f).\nSee "
              "[below](#a-table).\n\n```\n" +
                  command + "\n```\n\n## A table\n\n| Name | Value |\n|---|---|\n| one | 1 |\n");
    scenario::Result r = Tvdc({"import", "a.md", "-o", "a.tvd"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    r = Tvdc({"html", "a.tvd", "-o", "site"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    const scenario::Result check = CheckSite(dir.File("site"));
    EXPECT_EQ(check.iExit, 0) << check.strOut << check.strErr;
    // The API's, example.org's, the author's and the curl command's.
    EXPECT_TRUE(Has(check.strOut, "(4 outside)")) << check.strOut;

    std::map<std::string, std::string> pages;
    for (const std::string &name : tvdctest::Listing(dir.File("site")))
        pages[name] = ReadFile(dir.File("site/" + name));
    // The entries are title 0, heading 1, paragraph 2, code 3, heading 4 and table 5. That gives
    // e1.html and e4.html beside index.html, keywords.html and search.html. The lookups below use
    // operator[], which would add an empty page for a wrong name.
    ASSERT_EQ(pages.size(), 5u);
    const std::string &text = pages["e1.html"];
    EXPECT_TRUE(Has(text, "<title>Fetching things - Fetching things</title>")) << text;
    EXPECT_TRUE(Has(pages["e4.html"], "<title>A table - Fetching things</title>"));
    EXPECT_TRUE(Has(pages["search.html"], "<title>Search - Fetching things</title>"));
    EXPECT_TRUE(Has(text, "<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">"));
    EXPECT_TRUE(Has(text,
                    "<p id=\"p2\">Fetch with the API (<a "
                    "href=\"https://example.com/api?a=1&amp;b=2\">"))
        << text;
    EXPECT_TRUE(Has(text, "write to the author (<a href=\"mailto:me@example.org\">")) << text;
    // An address with another scheme is not dropped: it stays readable in brackets after its text,
    // but without a link.
    EXPECT_TRUE(Has(text, "never run (javascript:alert(1)) or this (ftp://files.example.org/f)"))
        << text;
    // The command is one line of its pre block, however wide.
    EXPECT_TRUE(
        Has(text, "<pre id=\"p3\">\ncurl -X POST -H &#39;Content-Type: application/json&#39; "))
        << text;
    EXPECT_TRUE(Has(text,
                    "&#39; <a href=\"https://example.com/api/v1/items\">"
                    "https://example.com/api/v1/items</a>\n</pre>"))
        << text;
    EXPECT_TRUE(Has(pages["e4.html"], "<pre id=\"p5\">\n")) << pages["e4.html"];
    // Every href leads into the site or out through http, https or mailto; a script only on
    // the search page.
    for (const auto &[name, html] : pages) {
        // Steps from one href to the next; the 6 below is the length of href=" and the address
        // runs to the closing quote.
        for (size_t at = html.find("href=\""); at != std::string::npos;
             at = html.find("href=\"", at + 1)) {
            const std::string href = html.substr(at + 6, html.find('"', at + 6) - at - 6);
            const bool out = href.rfind("http://", 0) == 0 || href.rfind("https://", 0) == 0 ||
                             href.rfind("mailto:", 0) == 0;
            // An address inside the site has no colon, so any scheme besides the three allowed
            // ones is caught without a list of the forbidden.
            EXPECT_TRUE(out || href.find(':') == std::string::npos) << name << ": " << href;
        }
        // Comparing the two truth values checks both directions: the search page must have a
        // script, and no other page may.
        EXPECT_EQ(Has(html, "<script"), name == "search.html") << name;
    }
}

TEST(HtmlHead, TheLanguageIsTheHeadersOrElseEnglish) {
    struct Case {
        std::vector<std::string> header;
        const char *lang;
    } cases[] = {
        {{"a digest"}, "en"},
        {{"a digest", "Language: de"}, "de"},
        {{"a digest", "language:pt-BR  "}, "pt-BR"},
        {{"a digest", "Language: \"><script>"}, "en"},
        {{"a digest", "Language: 9x"}, "en"},
        {{"Language: fr"}, "fr"},
    };
    for (const Case &c : cases) {
        tvd::Digest d;
        d.header = c.header;
        d.entries = {tvd::Title("T"), tvd::Heading(0, "H", "h", HDFLAG_TEXT), tvd::Paragraph("x")};
        const Site site = Export(d);
        // The language is part of the frame of each page, so the contents, keywords and search
        // pages are checked too, not just the page of the heading.
        for (const auto &[name, html] : site.pages)
            EXPECT_TRUE(Has(html, std::string("<html lang=\"") + c.lang + "\">"))
                << c.header.back() << ": " << name;
    }
}

// The search page's script, run by Node.js over a stand-in of the few parts of the page it
// touches: typing filters the embedded index into links, letter case ignored.
TEST(HtmlSearch, TheScriptFiltersTheEmbeddedIndexIntoLinks) {
    const char *node = access("/usr/bin/node", X_OK) == 0     ? "/usr/bin/node"
                       : access("/usr/bin/nodejs", X_OK) == 0 ? "/usr/bin/nodejs"
                                                              : nullptr;
    if (!node) GTEST_SKIP() << "no Node.js (/usr/bin/node) to run the search page's script";
    tvd::Digest d = LinkDigest();
    const Site site = Export(d);
    const std::string &page = site.pages.at("search.html");
    const std::string open = "<script type=\"application/json\" id=\"index\">";
    // Each search starts where the last one ended: first the JSON index, then the plain script
    // element after it. The 9 is the length of <script> with its line feed, so that s0 points at
    // the first line of the code.
    const size_t i0 = page.find(open) + open.size(), i1 = page.find("</script>", i0);
    const size_t s0 = page.find("<script>\n", i1) + 9, s1 = page.find("</script>", s0);
    ASSERT_TRUE(i1 != std::string::npos && s1 != std::string::npos) << page;
    scenario::TempDir dir;
    dir.Write("index.json", page.substr(i0, i1 - i0));
    dir.Write("search.js", page.substr(s0, s1 - s0));
    dir.Write("run.js", R"(
const fs = require('fs');
function node(tag) {
  return {tag, children: [], text: '', listeners: {},
    appendChild(c) { this.children.push(c); },
    addEventListener(t, f) { this.listeners[t] = f; },
    set textContent(v) { this.text = v; this.children = []; },
    get textContent() { return this.text; }};
}
const els = {index: node('script'), q: node('input'), hits: node('ul'), search: node('form')};
els.index.textContent = fs.readFileSync('index.json', 'utf8');
els.q.value = '';
global.document = {getElementById: id => els[id], createElement: node,
                   createTextNode: t => ({text: t})};
eval(fs.readFileSync('search.js', 'utf8'));
function show(label) {
  console.log(label + ': ' + els.hits.children.map(li => li.children[0].href + ' ' +
              li.children[0].text + (li.children[1] ? li.children[1].text : '')).join(' | '));
}
show('all');
els.q.value = 'TARGET'; els.q.listeners.input(); show('target');
els.q.value = 'nothing like it'; els.q.listeners.input(); show('none');
let prevented = false;
els.search.listeners.submit({preventDefault() { prevented = true; }});
console.log('submit kept on the page: ' + prevented);
)");
    const scenario::Result r = scenario::RunProgram(node, {"run.js"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    // Headings come first, then keywords with their mark. "group" and "past the entries" are
    // absent because they lead nowhere. The query TARGET finds "Target" and "to target", whatever
    // the case of their letters.
    EXPECT_EQ(r.strOut,
              "all: e1.html Target | index.html#e4 Bare | e6.html Source | e1.html to target "
              "(keyword) | e1.html#p3 to a shown paragraph (keyword) | index.html#e4 to a bare "
              "heading's paragraph (keyword) | index.html to the title (keyword)\n"
              "target: e1.html Target | e1.html to target (keyword)\n"
              "none: \n"
              "submit kept on the page: true\n");
}

}   // namespace
