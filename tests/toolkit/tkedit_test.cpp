// Field processing: editing keys, moving between fields, the keys that end it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tkfixture.h"

namespace {

class EditTest : public ToolkitTest {
protected:
    FCB *pA = nullptr, *pB = nullptr, *pC = nullptr;
    PCB *pcb = nullptr;

    // Three inputs: a text field (buffer 11: 10 characters, 8 shown), a numeric field and
    // a Y/N field, shown like a dialog shows them.
    void Dialog(const char *pszA, const char *pszB = "59", const char *pszC = "N") {
        pA = Add(MakeField("A", 10, 5, 8, 1, 1, FK_TEXTIN, 199, pszA, 11));
        pB = Add(MakeField("B", 10, 7, 4, 1, 1, FK_NUMIN, 199, pszB, 5));
        pC = Add(MakeField("C", 10, 9, 1, 1, 1, FK_CHARIN, 199, pszC, 2, "YN"));
        FCB *pLabel = Add(MakeField("L", 0, 5, 9, 1, 1, FK_LABEL, 199, "Text:"));
        pcb = Panel({pLabel, pA, pB, pC});
        ASSERT_EQ(papd(pcb, FNOVER, LDOBOTH), 0);
    }
    static std::string Get(FCB *p) {
        char sz[64];
        EXPECT_EQ(pafgs(p, sz), 0);
        return sz;
    }
};

TEST_F(EditTest, EditingKeysChangeTheText) {
    struct Case {
        const char *pszKeys;
        const char *pszResult;
    } aCases[] = {
        {"\"xy\"", "xy"},          // the first character retypes the field
        {"Left\n\"X\"", "abXc"},   // a cursor key keeps the text
        {"End\n\"de\"", "abcde"},
        {"Home\n\"12\"", "12abc"},
        {"Home\nDel", "bc"},
        {"Backspace", "ab"},
        {"Backspace 5", ""},
        {"Home\nRight\nBackspace", "bc"},
        {"Left\nLeft\nDel", "ac"},
        {"Right\n\"!\"", "abc!"},              // Right at the end stays there
        {"Ins\nHome\n\"XY\"", "XYc"},          // overwrite
        {"Ins\nEnd\n\"XY\"", "abcXY"},         // overwrite at the end appends
        {"\"0123456789ABC\"", "0123456789"},   // the buffer holds 10 characters
        {"End\n\"defghijklm\"", "abcdefghij"},
        {"\"ä\"", "\x84"},
    };
    for (const Case &c : aCases) {
        Dialog("abc");
        Feed(c.pszKeys);
        EXPECT_EQ(RHPpaproc(h, pcb, 0x700), RK_ESC) << c.pszKeys;
        EXPECT_EQ(Get(pA), c.pszResult) << c.pszKeys;
        EXPECT_EQ(RHPscriptpending(), 0);
        Restart();
    }
}

int cRefusals = 0;
void CountRefusal(HRHP) { cRefusals++; }

// Each refused character is reported once through the refusal hook, for the error beep.
TEST_F(EditTest, NumericAndOneCharacterFieldsTakeTheirCharacters) {
    struct Case {
        const char *pszKeys;
        const char *pszB, *pszC;
        int cRefused;
    } aCases[] = {
        {"Tab\n\"1a2-3\"", "123", "N", 2},     // a letter and a minus sign
        {"Tab\n\"123456\"", "1234", "N", 2},   // a fifth and a sixth digit
        {"Tab\nTab\n\"y\"", "59", "Y", 0},
        {"Tab\nTab\n\"x\"", "59", "N", 1},   // not in the accepted set
        {"Tab\nTab\n\"Yn\"", "59", "N", 0},
        {"Tab\nEnd\nBackspace\n\"0\"", "50", "N", 0},
        {"\"0123456789AB\"", "59", "N", 2},   // a text field that is full
    };
    for (const Case &c : aCases) {
        Dialog("abc");
        cRefusals = 0;
        RHPsetrefusalhook(h, CountRefusal);
        Feed(c.pszKeys);
        EXPECT_EQ(RHPpaproc(h, pcb, 0x702), RK_ESC) << c.pszKeys;
        EXPECT_EQ(Get(pB), c.pszB) << c.pszKeys;
        EXPECT_EQ(Get(pC), c.pszC) << c.pszKeys;
        EXPECT_EQ(cRefusals, c.cRefused) << c.pszKeys;
        Restart();
    }
}

TEST_F(EditTest, MovingBetweenFieldsWrapsAtBothEnds) {
    struct Case {
        const char *pszKeys;
        char chField;   // the field that receives the typed "7"
    } aCases[] = {
        {"", 'A'},
        {"Tab", 'B'},
        {"Enter", 'B'},
        {"Down", 'B'},
        {"Tab\nTab\nTab", 'A'},
        {"Shift-Tab", 'C'},
        {"Up", 'C'},
        {"Up\nUp", 'B'},
        {"Ctrl-End", 'C'},
        {"Tab\nCtrl-Home", 'A'},
        {"Left", 'C'},   // at the start of an empty field: the previous field
        {"Home", 'C'},
        {"Tab\nLeft", 'A'},
    };
    for (const Case &c : aCases) {
        Dialog("", "", "");
        pC->pszAccept = nullptr;   // any character
        std::string strKeys = std::string(c.pszKeys) + "\n\"7\"\n";
        Feed(strKeys.c_str());
        EXPECT_EQ(RHPpaproc(h, pcb, 0x700), RK_ESC) << c.pszKeys;
        std::string strGot = Get(pA) + "/" + Get(pB) + "/" + Get(pC);
        std::string strWant = std::string(c.chField == 'A' ? "7" : "") + "/" +
                              (c.chField == 'B' ? "7" : "") + "/" + (c.chField == 'C' ? "7" : "");
        EXPECT_EQ(strGot, strWant) << c.pszKeys;
        Restart();
    }
}

TEST_F(EditTest, TheCursorStandsInTheFieldBeingEdited) {
    Dialog("abc");
    RHPsetinputattr(h, 3);
    int16_t x = -1, y = -1;
    int16_t f = 0;
    uint8_t bAttr = 0;
    static int16_t sx, sy, sf;
    static uint8_t sAttr;
    sf = 0;
    auto hook = [](HRHP, RHPEVENT *pev) -> int16_t {
        if (pev->usKey == RK_CHAR('?')) {
            sf = RHPcursor(&sx, &sy);
            RHPreadcell(10, 7, &sAttr);
            return 1;
        }
        return 0;
    };
    RHPsetkeyhook(h, hook);
    Feed("Tab\nRight\n\"?\"\n");
    EXPECT_EQ(RHPpaproc(h, pcb, 0x700), RK_ESC);
    x = sx;
    y = sy;
    f = sf;
    bAttr = sAttr;
    EXPECT_EQ(f, 1);
    EXPECT_EQ(x, 12);   // after "59"
    EXPECT_EQ(y, 7);
    EXPECT_EQ(bAttr, 0x0F);         // colour 3 while edited
    EXPECT_EQ(Attr(10, 7), 0xF1);   // its own colour again afterwards
    EXPECT_EQ(RHPcursor(nullptr, nullptr), 0);
}

TEST_F(EditTest, LongTextScrollsInsideTheField) {
    Dialog("abcdefghij");   // 10 characters in 8 cells
    Feed("\"\x3f\"");
    static std::string strShown;
    auto hook = [](HRHP, RHPEVENT *pev) -> int16_t {
        if (pev->usKey != RK_CHAR('?')) return 0;
        strShown.clear();
        for (int x = 10; x < 18; x++) strShown += (char)RHPreadcell((int16_t)x, 5, nullptr);
        return 1;
    };
    RHPsetkeyhook(h, hook);
    EXPECT_EQ(RHPpaproc(h, pcb, 0x700), RK_ESC);
    EXPECT_EQ(strShown, "defghij ");   // the cursor after the last character is visible
    EXPECT_EQ(Cells(10, 5, 8), "abcdefgh");
}

TEST_F(EditTest, EndKeysEndTheProcessing) {
    struct Case {
        const char *pszKeys;
        uint16_t usEnd;
    } aCases[] = {
        {"Esc", RK_ESC},           {"KP-Enter", RK_KP_ENTER},
        {"F12", RK_F12},           {"F3", RK_F3},
        {"Shift-F3", RK_SHIFT_F3}, {"rpress 40 20", RK_MOUSE_RIGHT},
        {"Enter\nTab\nF3", RK_F3}, {"PgDn\nF2\nF5\nKP-Enter", RK_KP_ENTER},
    };
    for (const Case &c : aCases) {
        Dialog("abc");
        Feed(c.pszKeys);
        Feed("\"!\"");   // left over when the end key worked
        EXPECT_EQ(RHPpaproc(h, pcb, 0x700), c.usEnd) << c.pszKeys;
        EXPECT_EQ(RHPscriptpending(), 1) << c.pszKeys;
        EXPECT_EQ(Get(pA), "abc");
        Restart();
    }
}

// The application's end keys stand in place of the editor's own: Enter given as one ends the
// processing before it could move to the next field, keypad Enter not given moves nothing and
// ends nothing, and null brings the editor's own back.
TEST_F(EditTest, TheApplicationsEndKeysStandInPlaceOfTheEditorsOwn) {
    const uint16_t ausEnd[] = {RK_ESC, RK_ENTER};
    struct Case {
        const uint16_t *pausEnd;
        const char *pszKeys;
        uint16_t usEnd;
        const char *pszB;   // the second field afterwards
    } aCases[] = {
        {ausEnd, "Enter", RK_ENTER, "59"},
        {ausEnd, "KP-Enter\n\"7\"\nEsc", RK_ESC, "59"},   // typed into the first field
        {ausEnd, "F12\nEsc", RK_ESC, "59"},
        {nullptr, "Enter\n\"7\"\nKP-Enter", RK_KP_ENTER, "7"},
    };
    for (const Case &c : aCases) {
        Dialog("abc");
        RHPsetendkeys(h, c.pausEnd, 2);
        Feed(c.pszKeys);
        Feed("\"!\"");   // left over when the end key worked
        EXPECT_EQ(RHPpaproc(h, pcb, 0x700), c.usEnd) << c.pszKeys;
        EXPECT_EQ(RHPscriptpending(), 1) << c.pszKeys;
        EXPECT_EQ(Get(pB), c.pszB) << c.pszKeys;
        Restart();
    }
}

TEST_F(EditTest, ClickChoosesTheFieldAndThePosition) {
    Dialog("abcdef");
    Feed("click 12 5\n\"X\"\nclick 11 7\n\"7\"\nclick 30 20\n");
    EXPECT_EQ(RHPpaproc(h, pcb, 0x700), RK_ESC);
    EXPECT_EQ(Get(pA), "abXcdef");
    EXPECT_EQ(Get(pB), "579");
}

TEST_F(EditTest, AClickedButtonEndsWithItsKey) {
    Dialog("abc");
    FCB *pOk = Add(MakeField("OK", 10, 12, 6, 1, 2, FK_BUTTON, 62, "[Open]"));
    FCB *pRow = Add(MakeField("ROW", 9, 12, 40, 1, 3, FK_BUTTONROW, 199));
    FKA fka{};
    fka.pfcbRow = pRow;
    fka.apfcbButton[0] = pOk;
    fka.usMask = 1;
    fka.ausKey[0] = RK_ENTER;   // Enter alone only moves on; from the button it ends
    ASSERT_EQ(RHPfkaapply(h, &fka), 0);
    Feed("Enter\npress 12 12\n");
    EXPECT_EQ(RHPpaproc(h, pcb, 0x700), RK_ENTER);
    EXPECT_EQ(RHPscriptpending(), 0);
}

TEST_F(EditTest, WithoutInputFieldsOnlyAnEndKeyEnds) {
    FCB *pLabel = Add(MakeField("L", 0, 5, 9, 1, 1, FK_LABEL, 199, "Text:"));
    PCB *pcbLabels = Panel({pLabel});
    ASSERT_EQ(papd(pcbLabels, FNOVER, LDOBOTH), 0);
    Feed("Enter\n\"abc\"\nF12\nEsc\n");
    EXPECT_EQ(RHPpaproc(h, pcbLabels, 0x700), RK_F12);
}

}   // namespace
