// The preformatted mark in tvdc: `.pre` in a source, kept by build and source; `tvdc text`
// cuts a marked line wider than the text with the continuation mark; build and check count
// a marked paragraph's display lines as the viewer shows them.
#include <gtest/gtest.h>

#include <string>

#include "tvdc_util.h"

namespace {

using tvdctest::ReadFile;
using tvdctest::Tvdc;

const std::string kYs(60, 'y'), kZs(46, 'z');

std::string Source(const char *attrs) {
    return "@title Code\n# Command {#cmd}\nRun this:\n\n" + std::string(attrs) + "\n" + kYs + " " +
           kZs + "\\\n* Name::  " + kYs + " " + kZs + "\n";
}

TEST(PreformattedSource, TheMarkComesBackFromBuildAndSource) {
    scenario::TempDir dir;
    dir.Write("a.tvs", Source("{.pre}"));
    scenario::Result r = Tvdc({"build", "a.tvs", "-o", "a.tvd"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    r = Tvdc({"source", "a.tvd", "-o", "b.tvs"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    const std::string src = ReadFile(dir.File("b.tvs"));
    EXPECT_NE(src.find("{.pre}\n" + kYs), std::string::npos) << src;
    r = Tvdc({"build", "b.tvs", "-o", "b.tvd"}, dir.Path());
    ASSERT_EQ(r.iExit, 0) << r.strErr;
    EXPECT_TRUE(ReadFile(dir.File("a.tvd")) == ReadFile(dir.File("b.tvd"))) << src;
    // The flag is the paragraph's bit 0x20 and nothing else changes.
    dir.Write("c.tvs", Source("{flags=0x20}"));
    ASSERT_EQ(Tvdc({"build", "c.tvs", "-o", "c.tvd"}, dir.Path()).iExit, 0);
    EXPECT_TRUE(ReadFile(dir.File("a.tvd")) == ReadFile(dir.File("c.tvd")));
    // A misspelt flag names the flags there are.
    dir.Write("d.tvs", Source("{.preformatted}"));
    r = Tvdc({"build", "d.tvs", "-o", "d.tvd"}, dir.Path());
    EXPECT_NE(r.iExit, 0);
    EXPECT_NE(r.strErr.find(".found .pre"), std::string::npos) << r.strErr;
}

TEST(PreformattedText, AMarkedLineWiderThanTheTextGoesOnAfterTheMark) {
    scenario::TempDir dir;
    dir.Write("pre.tvs", Source("{.pre}"));
    dir.Write("flowed.tvs", Source("{}"));
    ASSERT_EQ(Tvdc({"build", "pre.tvs", "-o", "pre.tvd"}, dir.Path()).iExit, 0);
    ASSERT_EQ(Tvdc({"build", "flowed.tvs", "-o", "flowed.tvd"}, dir.Path()).iExit, 0);
    scenario::Result pre = Tvdc({"text", "pre.tvd"}, dir.Path());
    ASSERT_EQ(pre.iExit, 0) << pre.strErr;
    // The menu line goes on under its description, at column 11 of the body line.
    EXPECT_NE(pre.strOut.find(" Run this:\n\n " + kYs + "\n \u00BB " + kZs + "\n * Name::  " + kYs +
                              "\n" + std::string(9, ' ') + "\u00BB " + kZs + "\n"),
              std::string::npos)
        << pre.strOut;
    // Without the mark the same text is wrapped as the text screen wraps it: no mark.
    scenario::Result flowed = Tvdc({"text", "flowed.tvd"}, dir.Path());
    ASSERT_EQ(flowed.iExit, 0) << flowed.strErr;
    EXPECT_EQ(flowed.strOut.find("\u00BB"), std::string::npos) << flowed.strOut;
    EXPECT_NE(flowed.strOut.find("\n " + kYs + "\n " + kZs + "\n"), std::string::npos)
        << flowed.strOut;
}

// 60 paragraphs of 90 lines of 100 characters: 5400 display lines when wrapped, 5400 / 2 whole.
std::string ManyLines(const char *attrs) {
    std::string src = "@title Lines\n# Long text\n";
    // 190 paragraphs of 90 lines: past the 32767 display lines of a text when each line
    // wraps in two, within them when each is one line.
    for (int p = 0; p < 190; ++p) {
        src += std::string(attrs) + "\n";
        for (int l = 0; l < 90; ++l) src += std::string(100, 'x') + (l < 89 ? "\\\n" : "\n");
        src += "\n";
    }
    return src;
}

TEST(PreformattedCheck, BuildAndCheckCountTheLinesTheViewerShows) {
    scenario::TempDir dir;
    dir.Write("pre.tvs", ManyLines("{.pre}"));
    dir.Write("flowed.tvs", ManyLines("{}"));
    scenario::Result pre = Tvdc({"build", "pre.tvs", "-o", "pre.tvd"}, dir.Path());
    scenario::Result flowed = Tvdc({"build", "flowed.tvs", "-o", "flowed.tvd"}, dir.Path());
    ASSERT_EQ(pre.iExit, 0) << pre.strErr;
    ASSERT_EQ(flowed.iExit, 0) << flowed.strErr;
    EXPECT_EQ(pre.strErr.find("32767"), std::string::npos) << pre.strErr;
    EXPECT_NE(flowed.strErr.find("32767"), std::string::npos) << flowed.strErr;
    pre = Tvdc({"check", "pre.tvd"}, dir.Path());
    flowed = Tvdc({"check", "flowed.tvd"}, dir.Path());
    EXPECT_EQ(pre.iExit, 0) << pre.strErr;
    EXPECT_EQ((pre.strOut + pre.strErr).find("32767"), std::string::npos) << pre.strOut;
    EXPECT_NE((flowed.strOut + flowed.strErr).find("32767"), std::string::npos) << flowed.strOut;
}

TEST(PreformattedCheck, ALineWiderThanTheTextWindowShowsIsNamed) {
    scenario::TempDir dir;
    dir.Write("wide.tvs", "# Wide\n{.pre}\n" + std::string(254, 'w') + "\\\n" +
                              std::string(255, 'v') + "\\\nshort\n");
    dir.Write("fits.tvs", "# Fits\n{.pre}\n" + std::string(254, 'w') + "\\\nshort\n");
    ASSERT_EQ(Tvdc({"build", "wide.tvs", "-o", "wide.tvd"}, dir.Path()).iExit, 0);
    ASSERT_EQ(Tvdc({"build", "fits.tvs", "-o", "fits.tvd"}, dir.Path()).iExit, 0);
    const scenario::Result wide = Tvdc({"check", "wide.tvd"}, dir.Path());
    EXPECT_EQ(wide.iExit, 0);
    EXPECT_NE((wide.strOut + wide.strErr)
                  .find("paragraph 1: a preformatted line of 255 characters; the text window "
                        "shows its first 254"),
              std::string::npos)
        << wide.strOut << wide.strErr;
    const scenario::Result fits = Tvdc({"check", "fits.tvd"}, dir.Path());
    EXPECT_EQ(fits.iExit, 0);
    EXPECT_EQ((fits.strOut + fits.strErr).find("preformatted line"), std::string::npos)
        << fits.strOut << fits.strErr;
}

}   // namespace
