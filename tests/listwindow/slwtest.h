// Shared pieces of the list window tests: one toolkit instance on the script back end for the
// whole program, list area fields that outlive it, and readers of the screen buffer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RHPSLW.h"

// Colour numbers the tests draw with; their attributes are distinct in the colour set.
enum : uint8_t {
    COL_FIELD = 10,
    COL_CURSOR = 20,
    COL_HOT = 30,
    COL_SCROLL = 40,
    COL_LINK = 50,
    COL_FOUND = 60,
    COL_HEAD = 70,
};

HRHP TestToolkit();
// Times the script ran dry inside a run (the window then got Esc).
int TestDryRuns();

// A list area field that lives as long as the program (the toolkit keeps its run-time part).
FCB *NewListField(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t bFlags1 = 0,
                  int16_t level = 1);

// Characters and colours of screen cells; colours are given as letters:
// '.' field, 'C' cursor bar, 'H' hot letter, 'S' scroll bar, 'L' link, 'F' found text,
// 'W' whole-line item, '?' anything else.
std::string ScreenText(int16_t x, int16_t y, int16_t w);
std::string ScreenColors(int16_t x, int16_t y, int16_t w);
// The same cells read downwards.
std::string ScreenTextDown(int16_t x, int16_t y, int16_t h);
std::string ScreenColorsDown(int16_t x, int16_t y, int16_t h);
// The characters of a scroll bar as the toolkit draws it (drawn into a spare corner of the
// screen and read back).
std::string ReferenceBar(int fVertical, int cBefore, int cThumb, int cAfter, int fCorner);

// A list window over owned lines, run through the in-process script back end.
class SlwTest : public ::testing::Test {
protected:
    HRHP hRHP = nullptr;
    SLW slw{};
    std::vector<std::string> lines;
    std::vector<const char *> apsz;
    static int s_cBeeps;

    void SetUp() override;
    void TearDown() override;

    // Sets up slw over the given lines in the field; the result of RHPslwinit.
    int16_t Init(FCB *pfcb, const std::vector<std::string> &astr, uint32_t lMode);
    // Feeds the events and runs the window once.
    int16_t Run(const char *pszEvents);
    // Runs the window once in display-only mode (draws it, sets iLastLine), keeping lMode.
    void Show();
    static void CountBeep(void *) { s_cBeeps++; }
};

// Numbered lines "line 00", "line 01" ...
std::vector<std::string> NumberedLines(int c);
