// The group arrays of the contents and text windows: their registration for the list window's
// drawing, and the groups of the text shown.
#include "vwrgroups.h"

#include <gtest/gtest.h>

#include <vector>

#include "VWRCURLN.h"
#include "VWRLINSP.h"
#include "vwrtext_fixture.h"

namespace {

// Builds a group with one item per kind and fills in only ulKind, so a test that draws must set
// the column, length and colour itself. The caller owns the group and hands it back through
// FreeSpecialGroups.
lnspig *Group(std::vector<uint32_t> kinds) {
    lnspig *g = NewSpecialGroup((int16_t)kinds.size());
    for (size_t k = 0; k < kinds.size(); k++) g->aItems[k].ulKind = kinds[k];
    return g;
}

// The windows are never opened here. The lookup goes by the address of the SLW, so zeroed ones are
// enough, and the arrays may hold nothing but null groups because only their addresses are
// compared.
TEST(SpecialGroups, LookupGivesTheArrayOfTheRegisteredWindow) {
    VWRCTX ctx;
    VwrContextInit(&ctx);
    VWRCTX *pctx = &ctx;
    SLW slwContents{}, slwText{}, slwDialog{};
    lnspig *apContents[2] = {}, *apText[2] = {}, *apOther[2] = {};
    SetWindowSpecialGroups(pctx, &slwContents, RPLSIG_CONTENTS, apContents);
    SetWindowSpecialGroups(pctx, &slwText, RPLSIG_TEXT, apText);
    EXPECT_EQ(GetWindowSpecialGroups(pctx, &slwContents), apContents);
    EXPECT_EQ(GetWindowSpecialGroups(pctx, &slwText), apText);
    EXPECT_EQ(GetWindowSpecialGroups(pctx, &slwDialog), nullptr);
    EXPECT_EQ(GetWindowSpecialGroups(pctx, nullptr), nullptr);
    EXPECT_EQ(GetWindowSpecialGroups(nullptr, &slwText), nullptr);
    // A new registration replaces the slot's pair; the other slot stays.
    SetWindowSpecialGroups(pctx, &slwDialog, RPLSIG_TEXT, apOther);
    EXPECT_EQ(GetWindowSpecialGroups(pctx, &slwText), nullptr);
    EXPECT_EQ(GetWindowSpecialGroups(pctx, &slwDialog), apOther);
    EXPECT_EQ(GetWindowSpecialGroups(pctx, &slwContents), apContents);
    // One window in both slots: the contents slot comes first.
    SetWindowSpecialGroups(pctx, &slwContents, RPLSIG_TEXT, apText);
    EXPECT_EQ(GetWindowSpecialGroups(pctx, &slwContents), apContents);
    // Another run's registry is its own.
    VWRCTX other;
    VwrContextInit(&other);
    EXPECT_EQ(GetWindowSpecialGroups(&other, &slwContents), nullptr);
}

// Each call has exactly one bad argument, and the expected text names it, so a stop for some other
// reason does not pass. Each statement runs in a child process and leaves ctx as it was for the
// next.
TEST(SpecialGroupsDeath, RegistrationNeedsAKnownSlotAndBothPointers) {
    VWRCTX ctx;
    VwrContextInit(&ctx);
    VWRCTX *pctx = &ctx;
    SLW slw{};
    lnspig *ap[1] = {};
    EXPECT_DEATH(SetWindowSpecialGroups(pctx, &slw, 4, ap), "WhichSLW");
    EXPECT_DEATH(SetWindowSpecialGroups(pctx, nullptr, RPLSIG_TEXT, ap), "pslw");
    EXPECT_DEATH(SetWindowSpecialGroups(pctx, &slw, RPLSIG_CONTENTS, nullptr), "paplnspig");
}

TEST(CurrentText, GivesTheGroupsOfTheTextShown) {
    char szLine0[] = " a", szLine1[] = " b";
    char *apszLines[2] = {szLine0, szLine1};
    // There are three groups for two lines: the extra one is not null, so a null answer for index
    // 2 can only come from the check against the line count.
    lnspig *apGroups[3] = {nullptr, Group({LNSI_LINK}), Group({LNSI_LINK})};
    VWRCTX ctx;
    VwrContextInit(&ctx);
    SetCurrentTextLines(&ctx, 2, apszLines, apGroups);
    EXPECT_EQ(ctx.ppszCurrentLines, apszLines);
    EXPECT_EQ(ctx.cCurrentLines, 2);
    EXPECT_EQ(GetCurrentTextGroup(&ctx, 0), nullptr);
    EXPECT_EQ(GetCurrentTextGroup(&ctx, 1), apGroups[1]);
    EXPECT_EQ(GetCurrentTextGroup(&ctx, 2), nullptr);   // past the text's lines
    EXPECT_EQ(GetCurrentTextGroup(&ctx, -1), nullptr);
    SetCurrentTextLines(&ctx, 0, nullptr, nullptr);
    EXPECT_EQ(ctx.ppszCurrentLines, nullptr);
    EXPECT_EQ(ctx.cCurrentLines, 0);
    EXPECT_DEATH(GetCurrentTextGroup(&ctx, 0), "paplnspigTextCurrent");
    // The groups still belong to the test, as setting the empty text did not free them. The null
    // first slot is accepted.
    FreeSpecialGroups(apGroups, 3);
}

// The lookup installed at start-up hands the list window the groups of the window it draws.
class SpecialGroupsDrawing : public WithToolkit {};

TEST_F(SpecialGroupsDrawing, TheListWindowColoursTheItemsOfTheRegisteredArray) {
    char szLink[] = " a link here", szFound[] = " found heading", szPlain[] = " plain";
    const char *apszLines[3] = {szLink, szFound, szPlain};
    lnspig *apGroups[3] = {Group({LNSI_LINK}), Group({LNSI_FOUND_HEADING}), nullptr};
    apGroups[0]->aItems[0].iColumn = 3;   // "link"
    apGroups[0]->aItems[0].cbItem = 4;
    apGroups[0]->aItems[0].usAttr = 62;
    // An item with this length colours the row from end to end.
    apGroups[1]->aItems[0].cbItem = LNSI_WHOLE_WIDTH;
    apGroups[1]->aItems[0].usAttr = 123;
    InitSpecialGroups(run_.get());
    const FCB &fMAIBODY = run_->layout.main.fMAIBODY;

    SLW slwText{}, slwOther{};
    // Both windows have the same lines and the same place on the screen, so registration is the
    // only difference between them.
    for (SLW *pslw : {&slwText, &slwOther}) {
        pslw->pfcbList = &run_->layout.main.fMAIBODY;
        pslw->ppszLines = apszLines;
        pslw->cLines = 3;
        pslw->lMode = SLWMODE_SHOWFIELD;
    }
    SetWindowSpecialGroups(run_.get(), &slwText, RPLSIG_TEXT, apGroups);
    // Columns and rows count from the top left corner of the list area, not of the screen.
    auto attrAt = [&fMAIBODY](int col, int row) {
        uint8_t bAttr = 0;
        RHPreadcell((int16_t)(fMAIBODY.x + col), (int16_t)(fMAIBODY.y + row), &bAttr);
        return bAttr;
    };

    ASSERT_EQ(RHPslwinit(hRHP_, &slwText), SLWINIT_OK);
    RedrawWindow(hRHP_, &slwText);
    // Row 2 has no group and so supplies the normal colour. It must differ from both item colours,
    // or the comparisons below would prove nothing.
    uint8_t bNormal = attrAt(0, 2);
    ASSERT_NE(bNormal, RHPcolorattr(62));
    ASSERT_NE(bNormal, RHPcolorattr(123));
    // " a link here" is 12 characters long; the item at column 3 with length 4 covers columns 3 to
    // 6.
    for (int col = 0; col < 12; col++)
        EXPECT_EQ(attrAt(col, 0), col >= 3 && col <= 6 ? RHPcolorattr(62) : bNormal) << col;
    for (int col = 0; col < 14; col++) EXPECT_EQ(attrAt(col, 1), RHPcolorattr(123)) << col;
    RHPslwterm(hRHP_, &slwText);

    // A window that was never registered draws without special items.
    ASSERT_EQ(RHPslwinit(hRHP_, &slwOther), SLWINIT_OK);
    RedrawWindow(hRHP_, &slwOther);
    // These are the cells the first window coloured, so every one of them must have been drawn
    // again in the normal colour.
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 12; col++) EXPECT_EQ(attrAt(col, row), bNormal) << row << col;
    RHPslwterm(hRHP_, &slwOther);
    // Freed only after both windows are closed, since the registry holds the test's own array and
    // drawing reads from it.
    FreeSpecialGroups(apGroups, 3);
}

}   // namespace
