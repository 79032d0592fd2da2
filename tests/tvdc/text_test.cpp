// tvdc text: the digest as plain text, each text wrapped exactly as the viewer's text screen
// shows it (the digest library's FormatTextItem, given what the viewer gives it when no search
// is in force) and each byte shown as the screen shows it (the toolkit's glyphs).
#include <gtest/gtest.h>

#include <random>

#include "VWRHEADR.h"
#include "VWRLINSP.h"
#include "memalloc.h"
#include "tkglyph.h"
#include "tvdc_util.h"
#include "vwrfmt.h"

namespace {

using tvdctest::Tvdc;

// Turns CP437 bytes, up to the terminating NUL, into UTF-8 one glyph at a time, then drops blanks
// at the end. A line of blanks alone thus becomes an empty string, while leading and inner blanks
// stay.
std::string Glyphs(const char *cp437) {
    std::string out;
    for (const char *p = cp437; *p; ++p) {
        char buf[8];
        // The glyph's bytes are appended by the length returned, so buf needs no terminator.
        out.append(buf, static_cast<size_t>(TkGlyphUtf8(static_cast<uint8_t>(*p), buf)));
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Paragraph texts that probe the wrapping: widths around 75, line feeds, single and double
// blanks at the start of a line, tabs, words longer than a line, and random mixtures.
std::vector<std::string> Paragraphs(unsigned seed) {
    std::vector<std::string> texts = {
        "",
        " ",
        std::string(75, 'x'),
        std::string(74, 'x') + " y",
        std::string(75, 'x') + " y",
        std::string(75, 'x') + "  y",
        std::string(76, 'x'),
        std::string(100, 'z') + "\ndef",
        "abc\ndef",
        "abc\n\ndef",
        "\nstarts with a line feed",
        "ends with a line feed\n",
        " one blank first",
        "  two blanks first",
        "tab\tin the\ttext and at the end\t",
        std::string(70, 'a') + " bcdefgh ijk" + std::string(80, 'l') + " m",
        std::string(74, 'a') + "\n" + std::string(74, 'b') + " \n c",
    };
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The 17 fixed texts above come with every seed; only these 40 vary. A count of 0 words gives
    // one more empty text.
    for (int n = 0; n < 40; ++n) {
        std::string t;
        const int words = pick(0, 60);
        for (int w = 0; w < words; ++w) {
            // Of the 20 values, 0, 1 and 2 pick a line feed, two blanks or a tab; the other 17
            // give a single blank. Value 3 also makes the word 60 to 90 letters long, so that some
            // words exceed a line of 75. The separator goes before its word, so each text that has
            // words begins with one.
            const int k = pick(0, 19);
            t += k == 0 ? "\n" : k == 1 ? "  " : k == 2 ? "\t" : " ";
            t +=
                std::string(k == 3 ? pick(60, 90) : pick(1, 12), static_cast<char>(pick('a', 'z')));
            // About one word in ten ends in a byte above ASCII, which makes the glyph conversion
            // count as well as the wrapping.
            if (pick(0, 9) == 0) t += static_cast<char>(pick(0x80, 0xFF));
        }
        texts.push_back(t);
    }
    return texts;
}

// Gives each of the 57 texts a heading of its own, numbered by n so that a mismatch can be traced
// to its text, and scatters hidden, second and foreign entries around them. Its generator is
// separate from the one in Paragraphs, though both start from the same seed.
tvd::Digest WrapDigest(unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    tvd::Digest d;
    d.header = {"wrapping"};
    d.entries.push_back(tvd::Title("Wrapping \xB0 test"));
    int n = 0;
    for (const std::string &text : Paragraphs(seed)) {
        d.entries.push_back(
            tvd::Heading(pick(0, 3), "Heading \x10 " + std::to_string(n++), "", 0x02));
        if (pick(0, 5) == 0) {   // a hidden paragraph first: the viewer starts after it
            tvd::Entry hidden = tvd::Paragraph("hidden first paragraph");
            hidden.flags = 0x08;
            d.entries.push_back(hidden);
        }
        d.entries.push_back(tvd::Paragraph(text));
        if (pick(0, 3) == 0) d.entries.push_back(tvd::Paragraph("a second paragraph"));
        if (pick(0, 5) == 0) {   // an entry of another type ends the text
            tvd::Entry other;
            other.type = 7;
            other.text = "other";
            d.entries.push_back(other);
            d.entries.push_back(tvd::Paragraph("after the other entry"));
        }
    }
    d.entries.push_back(tvd::Heading(1, "Text flag without paragraphs", "", 0x02));
    // Flags 0x00 instead of 0x02: ViewerText prints this heading's line and goes on without
    // formatting a text, so the paragraph after it must be missing from the command's output too.
    d.entries.push_back(tvd::Heading(1, "No text flag", "", 0x00));
    d.entries.push_back(tvd::Paragraph("never shown: the heading opens no text"));
    d.keywords = {{0, "alpha", 1}, {2, "beta \x82", 1}};
    return d;
}

// The expected output, from the viewer's reader and formatter.
std::string ViewerText(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    hdinf *info = LoadDigest(f);
    EXPECT_NE(info, nullptr);
    // The failed expectation above does not stop the function, so this return keeps the null
    // digest from being used below.
    if (!info) return "";
    const fmtmarks marks = {"", 0, 123, 209, 5};   // no search; the default colours
    std::string out;
    // One buffer serves titles, headings, texts and keywords in turn, so each result is copied
    // into out before the next read overwrites it.
    std::vector<char> buf(10001);
    std::vector<char *> lines(MAX_BODY_LINES, nullptr);
    std::vector<lnspig *> groups(MAX_BODY_LINES, nullptr);
    // Paragraphs and entries of other types match neither branch; a paragraph reaches the output
    // only through the formatting of the heading it belongs to.
    for (uint16_t i = 0; i < info->uscEntries; ++i) {
        const hdinfi e = info->phdinfi[i];
        if (e.bType == HDTYPE_TITLE) {
            ReadText(f, buf.data(), 255, info, i, 0, 0);
            out += Glyphs(buf.data()) + "\n\n";
        } else if (e.bType == HDTYPE_HEADING) {
            ReadText(f, buf.data(), 255, info, i, 0, 0);
            // Two blanks for each level and two more: a heading of level 0 is indented by 2, one
            // of level 3 by 8.
            out += std::string(2 * e.bLevel + 2, ' ') + Glyphs(buf.data()) + "\n";
            if (!(e.ulFlags & HDFLAG_TEXT)) continue;
            int16_t count = 0, selected = -1;
            uint16_t widest = 0;
            int32_t liSelectedLink = -1;   // a text is opened with no link selected
            FormatTextItem(f, info, i, buf.data(), 10000, lines.data(), &count, groups.data(),
                           &widest, &selected, &marks, &liSelectedLink);
            for (int16_t k = 0; k < count; ++k) {
                out += Glyphs(lines[k]) + "\n";
                // The lines belong to the caller once formatted. Each is freed and its slot
                // cleared, so the next heading finds the array all null again.
                MemFree(lines[k]);
                lines[k] = nullptr;
            }
            FreeSpecialGroups(groups.data(), MAX_BODY_LINES);
        }
    }
    out += "\nKEYWORDS\n\n";
    for (int32_t k = 0; k < info->lcIndexEntries; ++k) {
        const iin in = info->piin[k];
        // Keywords are not entries: their text is found by its offset, not by an entry's index.
        // Their indent lacks the headings' extra two blanks, so level 2 gives 4.
        ReadText(f, buf.data(), 100, info, 0, in.loffText, RTOPT_OFFSET);
        out += std::string(2 * in.usLevel, ' ') + Glyphs(buf.data()) + "\n";
    }
    FreeDigest(info);
    std::fclose(f);
    return out;
}

class TextCommand : public testing::TestWithParam<unsigned> {};

// Both sides read the same file, the command in its own process and ViewerText in this one, and
// the two texts must match byte for byte.
TEST_P(TextCommand, WrapsAsTheViewerShowsIt) {
    scenario::TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(WrapDigest(GetParam()), dir.File("w.tvd")));
    const scenario::Result r = Tvdc({"text", "w.tvd"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_EQ(r.strOut, ViewerText(dir.File("w.tvd")));
}

INSTANTIATE_TEST_SUITE_P(Seeds, TextCommand, testing::Values(1u, 2u, 3u));

TEST(TextCommandOutput, WritesToAFileWithDashO) {
    scenario::TempDir dir;
    ASSERT_TRUE(tvd::WriteDigestFile(WrapDigest(9), dir.File("w.tvd")));
    const scenario::Result r = Tvdc({"text", "w.tvd", "-o", "w.txt"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    // With -o the text must go to the file alone, leaving standard output empty.
    EXPECT_EQ(r.strOut, "");
    EXPECT_EQ(tvdctest::ReadFile(dir.File("w.txt")), ViewerText(dir.File("w.tvd")));
}

}   // namespace
