// Writes the seed digests of the reader's fuzz target into the directory given as argument.
// The seeds are committed; run this again only when the writer's output should change them.
#include <cstdio>
#include <string>

#include "digestwriter.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 1;
    }
    const std::string dir = std::string(argv[1]) + "/";
    bool ok = true;
    auto write = [&](const char *name, const tvd::Digest &d) {
        ok = tvd::WriteDigestFile(d, dir + name) && ok;
    };

    tvd::Digest sample;
    sample.header = {"Seed digest", "with two header lines"};
    sample.entries = {
        tvd::Title("Seed: a title"),
        tvd::Heading(0, "First heading", "first", 0x06),
        tvd::Paragraph("A link to the second heading: here.", {{18, 14, "second"}}),
        tvd::Heading(1, "Second heading", "second", 0x03),
        tvd::Paragraph("Lines\nand\ttabs, colons: and more."),
        tvd::Heading(0, "Hidden", "hidden", 0x08),
    };
    sample.keywords = {{0, "first", 1}, {1, "second: sub", 3}};
    write("sample.tvd", sample);

    tvd::Digest old = sample;
    old.versionMajor = 0;
    old.versionMinor = 3;
    old.header = {"Old version"};
    old.keywords.clear();
    write("version03.tvd", old);

    tvd::Digest empty;
    empty.header = {"No entries"};
    write("empty.tvd", empty);

    // One long text: its record uses the allocated coded buffer.
    tvd::Digest big;
    std::string text;
    for (int i = 0; text.size() < 1500; i++)
        text += "word" + std::to_string(i % 97) + (i % 7 ? " " : ":\n");
    big.entries = {tvd::Heading(0, "Big", "big", 0x02), tvd::Paragraph(text)};
    write("bigtext.tvd", big);

    // Every byte value but NUL and 0x01, so the code has 254 byte values.
    tvd::Digest bytes;
    std::string all;
    for (int c = 2; c < 256; c++) all.push_back(static_cast<char>(c));
    bytes.entries = {tvd::Heading(0, "x", "x"), tvd::Paragraph(all)};
    bytes.keywords = {{0, all.substr(0, 90), 0}};
    write("allbytes.tvd", bytes);

    // One byte value only: a one-bit code.
    tvd::Digest lone;
    lone.entries = {tvd::Heading(0, "zzzzzzzz", "z")};
    write("lone.tvd", lone);
    return ok ? 0 : 1;
}
