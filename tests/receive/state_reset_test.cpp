// receive's own state is program state: the registry's reset puts it back.
#include <gtest/gtest.h>

#include "console/state_registry.h"
#include "receive/page_editor.h"
#include "receive/page_list.h"
#include "receive/state.h"

namespace {

// Moves fields of receive's state, page list and page editor away from their starting values, so
// each check below can only pass if the reset restored it.
TEST(ReceiveStateReset, ProgramResetClearsReceivesOwnState) {
    receive::state().MenuChoice = 3;
    receive::state().PageExtension = ".INV";
    receive::state().SlipEntered[12] = 1;
    receive::page_list().PageSummaries.resize(4);
    receive::page_editor().Column = 2;
    receive::page_editor().LastKey = 13;

    con::reset_program_state();

    EXPECT_EQ(receive::state().MenuChoice, 0);
    EXPECT_EQ(receive::state().PageExtension, ".RCV");
    EXPECT_EQ(receive::state().SlipEntered[12], 0);
    EXPECT_TRUE(receive::page_list().PageSummaries.empty());
    // The editor's Column starts at 1, not 0, so a reset that only zeroed it would fail here.
    EXPECT_EQ(receive::page_editor().Column, 1);
    EXPECT_EQ(receive::page_editor().LastKey, 0);
}

}  // namespace
