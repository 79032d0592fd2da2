// The viewer context: a run works on state of its own, and a second run in the same process
// starts where the first one started, whatever the first one changed.
#include "vwrctx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PPFKEY.h"
#include "VWRCOLOR.h"
#include "VWRKEYEX.h"
#include "VWRLINK.h"
#include "VWRMENU.h"
#include "VWRSRCH.h"
#include "vwrcmd.h"
#include "vwrcommands.h"
#include "vwrgroups.h"
#include "viewer_fixture.h"

namespace {

// The definition part of every field of a layout, as text, in panel order (the extra fields
// shown on their own included), for comparing two layouts.
std::vector<std::string> Definitions(const VWRLAYOUT &l) {
    std::vector<std::string> out;
    auto add = [&out](const FCB &f) {
        std::string s = std::string(f.pszName ? f.pszName : "?") + " " + std::to_string(f.x) + "," +
                        std::to_string(f.y) + " " + std::to_string(f.sl) + "x" +
                        std::to_string(f.h) + " lvl " + std::to_string(f.level) + " kind " +
                        std::to_string(f.bKind) + " colour " + std::to_string(f.bColor) + " [" +
                        (f.pszText ? f.pszText : "") + "]";
        for (int16_t i = 0; f.ppszLines && i < f.h; i++) s += std::string(" |") + f.ppszLines[i];
        s += f.rt ? " with a run-time part" : "";
        out.push_back(s);
    };
    for (const PCB *ppcb :
         {&l.main.pcb, &l.menu.pcb, &l.err.pcb, &l.open.pcb, &l.dir.pcb, &l.idx.pcb, &l.srch.pcb,
          &l.prnt.pcb, &l.clr.pcb, &l.help.pcb, &l.abt.pcb}) {
        out.push_back(std::string("panel ") + ppcb->pszName);
        for (int16_t i = 0; i < ppcb->cFields; i++) add(*ppcb->apfcb[i]);
    }
    for (const FCB *pfcb :
         {&l.prnt.fPRTWAIT, &l.srch.fSCHWAIT, &l.srch.fSCHINPRG, &l.srch.fSCHNOMCH,
          &l.srch.fSCHNOFND, &l.srch.fSCHNMCAN, &l.srch.fSCHNMZAP})
        add(*pfcb);
    return out;
}

TEST(ViewerContext, APanelCopyIsWiredToItsOwnFields) {
    VWRLAYOUT *pl = new VWRLAYOUT;
    MakeLayout(pl);
    // The field lists, the bar templates' pull-downs and the button rows point into the copy.
    auto inside = [pl](const void *pv) {
        return pv >= (const void *)pl && pv < (const void *)(pl + 1);
    };
    for (const PCB *ppcb : {&pl->main.pcb, &pl->menu.pcb, &pl->clr.pcb, &pl->srch.pcb})
        for (int16_t i = 0; i < ppcb->cFields; i++) EXPECT_TRUE(inside(ppcb->apfcb[i])) << i;
    for (int16_t i = 0; i < pl->menu.fTOPBART.cPull; i++)
        EXPECT_TRUE(inside(pl->menu.fTOPBART.apfcbPull[i]));
    for (const FKA *pfka :
         {&pl->main.fkaText, &pl->err.fkaError, &pl->prnt.fkaPrint, &pl->srch.fkaNoMatch}) {
        EXPECT_TRUE(inside(pfka->pfcbRow));
        EXPECT_TRUE(inside(pfka->apfcbButton[0]));
    }
    EXPECT_EQ(pl->menu.fOPTIONSM.ppszLines[SOUNDITEM_LINE], pl->menu.szSoundItem);
    EXPECT_STREQ(pl->menu.szSoundItem, " Sound off ");
    EXPECT_EQ(pl->clr.apfcbClrValue[CLR_PUSHBUTTONS], &pl->clr.fCLRV17);
    delete pl;
}

TEST(ViewerContext, ASecondRunStartsAsTheFirstDid) {
    // What a fresh run starts from.
    std::vector<std::string> fresh;
    {
        ViewerRun run;
        fresh = Definitions(run->layout);
    }

    // A run that changes what a run may change: the sound item and setting, colours, the
    // menu bar and the panels' colours, the settings of the Print and Search dialogs, the
    // function-key stack, the retrace stack and the selected link, the text command, the
    // groups registered for the list window.
    {
        ViewerRun run;
        VWRCTX *pctx = run.get();
        ASSERT_EQ(RunCommand(pctx, CMD_SOUND, nullptr).iResult, CMDRES_DONE);
        EXPECT_EQ(pctx->fSoundOn, 0);
        EXPECT_STREQ(pctx->layout.menu.szSoundItem, " Sound on ");
        SetColor(pctx, CLR_MENUTEXT, 77);
        SetMenuBar(pctx, SAB_TEXT);
        EXPECT_EQ(pctx->layout.menu.fOPTIONSM.x, pctx->layout.menu.fABTPOS3.x);
        ASSERT_EQ(papp(&pctx->layout.main.pcb, DEFAULT, LDOBOTH | LNOLEV), 0);
        snprintf(pctx->szPrinterDevice, sizeof pctx->szPrinterDevice, "%s", "out.txt");
        pctx->lLinesPerPage = 20;
        PushFka(pctx, &pctx->layout.abt.fkaAbout);
        RetracePush(pctx, 3);
        pctx->liSelectedLink = 2;
        SetSearchString(pctx, "disk");
        SetCaseOption(pctx, "Y");
        static lnspig *apGroups[1] = {};
        SetWindowSpecialGroups(pctx, &pctx->slwContents, RPLSIG_CONTENTS, apGroups);
        SetActiveSlw(pctx, ACTIVESLW_TEXT);
        EXPECT_NE(Definitions(pctx->layout), fresh);
    }

    // The next run sees none of it.
    ViewerRun run;
    VWRCTX *pctx = run.get();
    EXPECT_EQ(Definitions(pctx->layout), fresh);
    EXPECT_EQ(pctx->fSoundOn, 1);
    EXPECT_STREQ(pctx->layout.menu.szSoundItem, " Sound off ");
    EXPECT_STREQ(RHPfieldline(&pctx->layout.menu.fOPTIONSM, SOUNDITEM_LINE), " Sound off ");
    for (int16_t i = 0; i < NUMCOLORS; i++) EXPECT_EQ(GetColor(pctx, i), abBuiltInColors[i]) << i;
    EXPECT_EQ(pctx->Menu, 0);
    EXPECT_EQ(pctx->hm.fInstalled, 0);
    EXPECT_STREQ(pctx->szPrinterDevice, "LPT1");
    EXPECT_EQ(pctx->lLinesPerPage, 59);
    EXPECT_STREQ(pctx->szFormFeedOption, "N");
    EXPECT_EQ(pctx->iFka, -1);
    EXPECT_EQ(pctx->cDialogs, 0);
    EXPECT_EQ(RetracePop(pctx), -1);
    EXPECT_EQ(pctx->liSelectedLink, -1);
    EXPECT_STREQ(pctx->szSearch, "");
    EXPECT_STREQ(pctx->szCaseSensitive, "N");
    EXPECT_EQ(GetWindowSpecialGroups(pctx, &pctx->slwContents), nullptr);
    EXPECT_EQ(pctx->iActiveSlw, ACTIVESLW_CONTENTS);
    EXPECT_EQ(pctx->pnextWindow, nullptr);
    EXPECT_EQ(pctx->phdinf, nullptr);
    EXPECT_EQ(VwrContext(run.hRHP()), pctx);
}

TEST(ViewerContextDeathTest, AToolkitInstanceWithoutAContextIsAFatalError) {
    auto noContext = [] {
        ASSERT_EQ(RHPusescript(nullptr, nullptr), 0);
        HRHP hRHP = RHPinit(RHPOPT_CELLMAP, nullptr);
        RHPEVENT ev = RHPkeyevent(RK_ENTER);
        KeyHook(hRHP, &ev);
    };
    EXPECT_EXIT(noContext(), ::testing::ExitedWithCode(3), "Assertion failed: pctx, file vwrctx");
}

}   // namespace
