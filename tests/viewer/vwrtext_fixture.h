// The loaded digest of the text pipeline's tests, and a toolkit instance for the tests whose
// functions draw into the main panel's fields.
#pragma once

#include <gtest/gtest.h>

#include "../digest/loaded_digest.h"
#include "toolkit.h"
#include "viewer_fixture.h"

// A run of the viewer in-process (a context attached to a toolkit instance on the script back
// end) with the main panel prepared, for the tests whose functions draw into the main panel's
// fields.
class WithToolkit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(run_.hRHP(), nullptr);
        hRHP_ = run_.hRHP();
        ASSERT_EQ(papp(&run_->layout.main.pcb, DEFAULT, LDOBOTH | LNOLEV), 0);
    }
    void TearDown() override {}

    ViewerRun run_;
    HRHP hRHP_ = nullptr;
};
