// Heading navigation along the entry table.
#include "NEXTID.h"

#include <gtest/gtest.h>

#include "loaded_digest.h"

using tvd::Heading;
using tvd::Paragraph;

namespace {

// Assigning the flags replaces whatever Paragraph set, so hidden is the only bit this entry
// carries.
tvd::Entry HiddenParagraph(const char *psz) {
    tvd::Entry e = Paragraph(psz);
    e.flags = HDFLAG_HIDDEN;
    return e;
}

// 0 A(0,text)  1 p  2 A1(1,text,found)  3 p  4 A2(1)  5 hidden(2,text)  6 A3(1,text)  7 p
// 8 B(0,text,found)  9 hidden p  10 p  11 C(0,text,hidden)  12 D(0,text)
std::vector<tvd::Entry> Table() {
    // The position in this list is the entry number that the cases use for iStart and expected.
    // Inserting or moving an entry shifts those numbers, so add new ones at the end or renumber
    // the cases.
    return {Heading(0, "A", "a", HDFLAG_TEXT | HDFLAG_SUBHEADS),
            Paragraph("a"),
            Heading(1, "A1", "a1", HDFLAG_TEXT | HDFLAG_FOUND),
            Paragraph("a1"),
            Heading(1, "A2", "a2"),
            Heading(2, "hidden", "hid", HDFLAG_TEXT | HDFLAG_HIDDEN),
            Heading(1, "A3", "a3", HDFLAG_TEXT),
            Paragraph("a3"),
            Heading(0, "B", "b", HDFLAG_TEXT | HDFLAG_FOUND),
            HiddenParagraph("b hidden"),
            Paragraph("b"),
            Heading(0, "C", "c", HDFLAG_TEXT | HDFLAG_HIDDEN),
            Heading(0, "D", "d", HDFLAG_TEXT)};
}

// An expected value of -1 means that no entry qualifies. ulOptions takes NEXTID_ bits and ulMask
// takes HDFLAG_ bits; both are uint32_t, so swapping them in a row still compiles.
struct NavCase {
    const char *what;
    bool fNext;
    int16_t iStart;
    uint8_t bType;
    uint32_t ulOptions, ulMask;
    int16_t expected;
};

const uint32_t NP = NEXTID_SAMELEVEL | NEXTID_NOTFROMHIDDEN;   // Next and Previous Heading
// An entry must carry both bits to match, so a found heading without text would be passed over.
const uint32_t FOUND = HDFLAG_FOUND | HDFLAG_TEXT;

// With NP, a visible heading of another level that has the mask bits ends the search, while a
// hidden one or one lacking those bits is passed. From 2 (A1), entry 4 has no text and 5 is
// hidden, so the answer is 6; from 6, entry 8 is a visible level 0 heading, so the answer is -1.
// The start entry itself is not a candidate: in the last row only entry 0 has both bits, and the
// result is -1.
const NavCase cases[] = {
    {"N: the next heading is a sub-heading", true, 0, HDTYPE_HEADING, NP, HDFLAG_TEXT, -1},
    {"N: passes a heading without text and a hidden one of another level", true, 2, HDTYPE_HEADING,
     NP, HDFLAG_TEXT, 6},
    {"N: the run ends at a heading of a higher level", true, 6, HDTYPE_HEADING, NP, HDFLAG_TEXT,
     -1},
    {"N: passes a hidden same-level heading", true, 8, HDTYPE_HEADING, NP, HDFLAG_TEXT, 12},
    {"N: from a hidden heading", true, 11, HDTYPE_HEADING, NP, HDFLAG_TEXT, -1},
    {"N: from the last entry", true, 12, HDTYPE_HEADING, NP, HDFLAG_TEXT, -1},
    {"same level only, a hidden start allowed", true, 11, HDTYPE_HEADING, NEXTID_SAMELEVEL,
     HDFLAG_TEXT, 12},
    {"P from A3", false, 6, HDTYPE_HEADING, NP, HDFLAG_TEXT, 2},
    {"P: the previous heading is the parent", false, 2, HDTYPE_HEADING, NP, HDFLAG_TEXT, -1},
    {"P from entry 0", false, 0, HDTYPE_HEADING, 0, 0, -1},
    {"P from entry 1 finds entry 0", false, 1, HDTYPE_HEADING, 0, 0, 0},
    {"P from entry 1 looks at entry 0 only", false, 1, HDTYPE_PARAGRAPH, 0, 0, -1},
    {"P passes a hidden heading", false, 12, HDTYPE_HEADING, NP, HDFLAG_TEXT, 8},
    {"P from a hidden heading", false, 11, HDTYPE_HEADING, NP, HDFLAG_TEXT, -1},
    {"F: the first found heading with text", true, 0, HDTYPE_HEADING, NEXTID_NOTFROMHIDDEN, FOUND,
     2},
    {"F: at any level", true, 2, HDTYPE_HEADING, NEXTID_NOTFROMHIDDEN, FOUND, 8},
    {"F: after the last", true, 8, HDTYPE_HEADING, NEXTID_NOTFROMHIDDEN, FOUND, -1},
    {"first paragraph", true, 0, HDTYPE_PARAGRAPH, 0, 0, 1},
    {"first paragraph passes a hidden one", true, 8, HDTYPE_PARAGRAPH, 0, 0, 10},
    {"mask 0: any heading", true, 2, HDTYPE_HEADING, 0, 0, 4},
    {"mask 0 passes a hidden heading", true, 4, HDTYPE_HEADING, 0, 0, 6},
    {"other option bits have no effect", true, 2, HDTYPE_HEADING, 0xF2, 0, 4},
    {"every bit of the mask is needed", true, 0, HDTYPE_HEADING, 0, HDFLAG_TEXT | HDFLAG_SUBHEADS,
     -1},
};

TEST(NextId, FollowsTheNavigationTable) {
    LoadedDigest digest(Table());
    ASSERT_TRUE(digest.ok());
    // All rows search the same loaded digest, so a row relies on the earlier searches leaving the
    // entries unchanged.
    for (const NavCase &c : cases) {
        int16_t i = c.fNext ? NextId(digest.digest(), c.iStart, c.bType, c.ulOptions, c.ulMask)
                            : PrevId(digest.digest(), c.iStart, c.bType, c.ulOptions, c.ulMask);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's
        // text tells which one failed.
        EXPECT_EQ(i, c.expected) << c.what;
    }
}

}   // namespace
