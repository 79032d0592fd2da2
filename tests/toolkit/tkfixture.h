// In-process toolkit instance on the script back end, for the toolkit's unit tests.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "toolkit.h"

// When the fed events run out, key reading gets Esc, which ends every loop under test.
inline uint16_t EndWithEsc(HRHP) { return RK_ESC; }

// A field record with the definition part filled in.
inline FCB MakeField(const char *pszName, int x, int y, int sl, int h, int level, uint8_t bKind,
                     uint8_t bColor, const char *pszText = nullptr, int16_t cbBuf = 0,
                     const char *pszAccept = nullptr) {
    FCB f{};
    f.pszName = pszName;
    f.x = (int16_t)x;
    f.y = (int16_t)y;
    f.sl = (int16_t)sl;
    f.h = (int16_t)h;
    f.level = (int16_t)level;
    f.bKind = bKind;
    f.bColor = bColor;
    f.pszText = pszText;
    f.cbBuf = cbBuf;
    f.pszAccept = pszAccept;
    return f;
}

class ToolkitTest : public ::testing::Test {
protected:
    HRHP h = nullptr;
    // Fields and panels live in the fixture, which outlasts the instance (RHPterm clears
    // their run-time part).
    std::deque<FCB> fields;
    std::deque<std::vector<FCB *>> fieldLists;
    std::deque<PCB> panels;

    FCB *Add(const FCB &f) {
        fields.push_back(f);
        return &fields.back();
    }
    PCB *Panel(std::vector<FCB *> apfcb) {
        fieldLists.push_back(std::move(apfcb));
        panels.push_back(PCB{"TEST", fieldLists.back().data(), (int16_t)fieldLists.back().size()});
        return &panels.back();
    }

    void SetUp() override {
        ASSERT_EQ(RHPusescript(nullptr, nullptr), 0);
        RHPsetscriptend(EndWithEsc);
        h = RHPinit(RHPOPT_CELLMAP, nullptr);
        ASSERT_NE(h, nullptr);
    }
    void TearDown() override {
        RHPterm(h);
        RHPsetscriptend(nullptr);
    }

    // n code page 437 bytes of the screen buffer from (x, y).
    static std::string Cells(int x, int y, int n) {
        std::string str;
        for (int i = 0; i < n; i++) str += (char)RHPreadcell((int16_t)(x + i), (int16_t)y, nullptr);
        return str;
    }
    static uint8_t Attr(int x, int y) {
        uint8_t b = 0;
        RHPreadcell((int16_t)x, (int16_t)y, &b);
        return b;
    }
    // A fresh instance with no events left over and no fields in use.
    void Restart() {
        RHPterm(h);
        fields.clear();
        ASSERT_EQ(RHPusescript(nullptr, nullptr), 0);
        h = RHPinit(RHPOPT_CELLMAP, nullptr);
    }
    static void Feed(const char *psz) { ASSERT_EQ(RHPscriptfeed(psz), 0) << psz; }
};
