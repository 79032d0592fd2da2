// A run of the viewer inside the test program: a context of its own (settings at their
// initial values, fresh copies of the panels) attached to a toolkit instance on the script
// back end, ended and released again at the end of the test. Nothing a test changes reaches
// the next one.
#pragma once

#include <gtest/gtest.h>

#include "VWR.h"
#include "toolkit.h"
#include "vwrctx.h"

class ViewerRun {
public:
    explicit ViewerRun(uint16_t usInitOptions = RHPOPT_CELLMAP) {
        VwrContextInit(&ctx);
        EXPECT_EQ(RHPusescript(nullptr, nullptr), 0);
        HRHP hRHP = RHPinit(usInitOptions, nullptr);
        EXPECT_NE(hRHP, nullptr);
        if (hRHP) VwrAttach(&ctx, hRHP);
    }
    ~ViewerRun() { VwrEndRun(&ctx); }
    ViewerRun(const ViewerRun &) = delete;
    ViewerRun &operator=(const ViewerRun &) = delete;

    VWRCTX *operator->() { return &ctx; }
    VWRCTX *get() { return &ctx; }
    HRHP hRHP() const { return ctx.hRHP; }

    VWRCTX ctx;
};
