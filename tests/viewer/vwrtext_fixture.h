// The loaded digest of the text pipeline's tests, and a toolkit instance for the tests whose
// functions draw into the main panel's fields.
#pragma once

#include <gtest/gtest.h>

#include "../digest/loaded_digest.h"
#include "VWRPMAIN.h"
#include "toolkit.h"

// A toolkit instance on the script back end with the main panel prepared, for the tests
// whose functions draw into the main panel's fields.
class WithToolkit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RHPusescript(nullptr, nullptr), 0);
        hRHP_ = RHPinit(RHPOPT_CELLMAP, nullptr);
        ASSERT_NE(hRHP_, nullptr);
        ASSERT_EQ(papp(&pVWRPMAIN, DEFAULT, LDOBOTH | LNOLEV), 0);
    }
    void TearDown() override { RHPterm(hRHP_); }

    HRHP hRHP_ = nullptr;
};
