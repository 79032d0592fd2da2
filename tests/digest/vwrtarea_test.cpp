// Windows onto a digest file: the spans read give the file's bytes, stay inside the file, move
// on, and stay whole when the file shrinks under them.
#include "vwrtarea.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <random>
#include <string>

#include "digest_files.h"

using namespace digesttest;

namespace {

class TextAreaWindow : public DigestTest {};

TEST_F(TextAreaWindow, GivesTheFileBytes) {
    std::mt19937 rng(4);
    std::string bytes(300000, '\0');
    for (char &c : bytes) c = (char)rng();
    FILE *pf = OpenBytes(bytes);
    ASSERT_NE(pf, nullptr);
    {
        txwindow w;
        ASSERT_TRUE(TxWindowOpen(&w, fileno(pf), 10000));
        struct Case {
            int64_t lPos;
            uint32_t cb;
            bool fThere;
        } cases[] = {
            {0, 16, true},       {5000, 70000, true}, {299990, 10, true}, {300000, 0, true},
            {299990, 11, false}, {300001, 0, false},  {-1, 1, false},     {123457, 1, true},
            {4095, 2, true},     {8000, 4000, true},  {0, 300000, true},  {1, 300000, false},
        };
        for (const Case &c : cases) {
            const uint8_t *pb = TxWindowBytes(&w, c.lPos, c.cb);
            ASSERT_EQ(pb != nullptr, c.fThere) << c.lPos << " + " << c.cb;
            if (!pb) continue;
            EXPECT_TRUE(TxWindowHolds(&w, c.lPos, c.cb) || c.cb == 0);
            EXPECT_EQ(memcmp(pb, bytes.data() + c.lPos, c.cb), 0) << c.lPos;
        }
        // A window takes its bytes and more: what follows is there without a move.
        TxWindowClose(&w);
        ASSERT_TRUE(TxWindowOpen(&w, fileno(pf), 10000));
        const uint8_t *pb = TxWindowBytes(&w, 20000, 100);
        ASSERT_NE(pb, nullptr);
        EXPECT_TRUE(TxWindowHolds(&w, 20100, 5000));
        EXPECT_EQ(TxWindowBytes(&w, 20100, 5000), pb + 100);
        EXPECT_FALSE(TxWindowHolds(&w, 19999, 10)) << "the window starts at its first byte";
        EXPECT_EQ(w.cbRead, 10000u);
        EXPECT_EQ(w.cReads, 1u);
        TxWindowClose(&w);
        EXPECT_FALSE(TxWindowHolds(&w, 20000, 1));
    }
    fclose(pf);
}

TEST_F(TextAreaWindow, ReadsIntoTheBufferItIsGiven) {
    std::mt19937 rng(5);
    std::string bytes(200000, '\0');
    for (char &c : bytes) c = (char)rng();
    FILE *pf = OpenBytes(bytes);
    ASSERT_NE(pf, nullptr);
    txwindow w;
    ASSERT_TRUE(TxWindowOpen(&w, fileno(pf), 10000));
    std::vector<uint8_t> buffer(50000);
    TxWindowGiveBuffer(&w, buffer.data(), buffer.size());
    // Spans that fit are read into the buffer given, one after the other.
    for (int64_t lPos : {0, 30000, 123, 150000}) {
        const uint8_t *pb = TxWindowBytes(&w, lPos, 20000);
        ASSERT_NE(pb, nullptr);
        EXPECT_GE(pb, buffer.data());
        EXPECT_LE(pb + 20000, buffer.data() + buffer.size());
        EXPECT_EQ(memcmp(pb, bytes.data() + lPos, 20000), 0) << lPos;
    }
    // A span larger than the buffer is read all the same, into a buffer of the window's own.
    const uint8_t *pb = TxWindowBytes(&w, 1000, 120000);
    ASSERT_NE(pb, nullptr);
    EXPECT_TRUE(pb < buffer.data() || pb >= buffer.data() + buffer.size());
    EXPECT_EQ(memcmp(pb, bytes.data() + 1000, 120000), 0);
    TxWindowClose(&w);   // frees its own buffer, not the one it was given
    fclose(pf);
}

TEST_F(TextAreaWindow, RecordsOfADigest) {
    tvd::Digest d;
    std::mt19937 rng(8);
    std::vector<std::string> texts;
    for (size_t n : {0u, 5u, 3000u, 9000u, 1u}) {
        texts.push_back(RandomText(rng, n));
        for (char &c : texts.back()) c = c == ':' ? ';' : c;   // a colon is coded as 0x01
        d.entries.push_back(tvd::Paragraph(texts.back()));
    }
    tvd::DigestLayout lay;
    std::string bytes = tvd::WriteDigest(d, &lay);
    Loaded l(bytes);
    ASSERT_NE(l.p, nullptr);
    txwindow w;
    ASSERT_TRUE(TxWindowOpen(&w, fileno(l.pf), 4096));
    for (size_t i = 0; i < texts.size(); i++) {
        txrecord rec;
        ASSERT_TRUE(TxWindowRecord(&w, l.p, l.p->phdinfi[i].loffText, &rec));
        EXPECT_EQ(rec.cbText, texts[i].size());
        std::string out(rec.cbText, '\0');
        EXPECT_EQ(
            DecompressTextBounded(&l.p->code, rec.pbCoded, rec.cbCoded, rec.cbText, out.data()),
            rec.cbText);
        EXPECT_EQ(out, texts[i]);
    }
    txrecord rec;
    EXPECT_FALSE(TxWindowRecord(&w, l.p, -4, &rec));
    EXPECT_FALSE(TxWindowRecord(&w, l.p, (int32_t)(bytes.size() - lay.textArea) - 3, &rec))
        << "a record's lengths past the end of the file";
    TxWindowClose(&w);
    // A descriptor that is no file opens no window.
    EXPECT_FALSE(TxWindowOpen(&w, -1, 4096));
}

// A file cut short under an open window: the bytes the window holds stay as they were read,
// and what is no longer in the file is missing, as bytes past the end are (no signal).
TEST_F(TextAreaWindow, AFileThatShrinksUnderTheWindowLeavesBytesMissing) {
    std::mt19937 rng(6);
    std::string bytes(200000, '\0');
    for (char &c : bytes) c = (char)rng();
    FILE *pf = OpenBytes(bytes);
    ASSERT_NE(pf, nullptr);
    txwindow w;
    ASSERT_TRUE(TxWindowOpen(&w, fileno(pf), 150000));
    const uint8_t *pb = TxWindowBytes(&w, 1000, 16);
    ASSERT_NE(pb, nullptr);
    ASSERT_EQ(ftruncate(fileno(pf), 0), 0);
    // Still held: the bytes read before the file was cut.
    ASSERT_TRUE(TxWindowHolds(&w, 140000, 64));
    const uint8_t *pbHeld = TxWindowBytes(&w, 140000, 64);
    ASSERT_NE(pbHeld, nullptr);
    EXPECT_EQ(memcmp(pbHeld, bytes.data() + 140000, 64), 0);
    // Elsewhere: the file has them no longer.
    EXPECT_EQ(TxWindowBytes(&w, 160000, 16), nullptr);
    EXPECT_EQ(TxWindowBytes(&w, 0, 16), nullptr);
    TxWindowClose(&w);
    fclose(pf);
}

}   // namespace
