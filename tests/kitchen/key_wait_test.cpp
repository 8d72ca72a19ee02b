// The kitchen's key wait: its key codes, its early returns, the calculator it opens and the
// saver it starts.
#include <gtest/gtest.h>

#include <string>

#include "common/calculator.h"
#include "common/keyreader.h"
#include "kitchen/state.h"
#include "kitchen_fixture.h"

namespace kitchen_test {
namespace {

using kitchen::state;

class KeyWaitTest : public KitchenTest {
protected:
    int code_of(const std::string& key) {
        EXPECT_EQ(run(key, [] { common::GetKeyPolling(0); }), 0) << key;
        return common::shared().KeyCode;
    }
};

TEST_F(KeyWaitTest, KeyCodes) {
    const std::pair<const char*, int> cases[] = {
        {" ", 32},        {"{ESC}", 27},   {"{ENTER}", 13},
        {"{TAB}", 9},     {"{BS}", 8},     {"{CTRL+A}", 1},
        {"{F11}", 27},    {"{ALT+-}", 27}, {"{F12}", 134},
        {"{ALT+=}", 134}, {"{ALT+1}", 59}, {"+", 43},
        {"7", 7},         {"0", 0},        {"A", 0},
        {".", 0},         {"{DEL}", 83},   {"{CTRL+END}", 117},
    };
    for (const auto& [key, code] : cases) EXPECT_EQ(code_of(key), code) << key;
}

TEST_F(KeyWaitTest, ASetRefreshFlagEndsTheWaitAtOnceAndLeavesTheKeys) {
    state().RefreshFlag = 1;
    ASSERT_EQ(run("7", [] { common::GetKeyPolling(0); }), 0);
    EXPECT_EQ(common::shared().KeyCode, 0);
    EXPECT_EQ(h().keys_given(), 0u);
    EXPECT_EQ(state().RefreshFlag, 1);
}

TEST_F(KeyWaitTest, AStaleQuitRequestCountsOnlyWhileImporting) {
    common::shared().ErrorFlag = kitchen::kQuitRequested;
    EXPECT_EQ(code_of("{WAIT 2}7"), 7);
    // Importing, the pass clears it (print-only mode is off).
    state().ImportEnabled = 1;
    common::shared().ErrorFlag = kitchen::kQuitRequested;
    EXPECT_EQ(code_of("7"), 7);
    EXPECT_EQ(common::shared().ErrorFlag, 1);  // no transfer file
}

TEST_F(KeyWaitTest, F2OpensTheCalculatorAndTheWaitGoesOn) {
    ASSERT_EQ(run("{F2}{SNAP}{ESC}5", [] { common::GetKeyPolling(0); }), 0);
    EXPECT_EQ(h().snapshots().size(), 1u);
    EXPECT_EQ(con::screen().active_page(), 0);
    EXPECT_EQ(common::shared().KeyCode, 5);
}

TEST_F(KeyWaitTest, CalculatorFormsAndColours) {
    int size = 0;
    ASSERT_EQ(run("{ESC}", [&] { common::Calculator(size); }), 0);
    EXPECT_EQ(size, 5);
    ASSERT_EQ(run("{F2}{SNAP}{ESC}", [&] { common::Calculator(size); }), 0);
    EXPECT_EQ(size, 24);
    const std::string strip = h().snapshots().back();
    EXPECT_NE(strip.find("ESC = Quit"), std::string::npos);
    ASSERT_EQ(run("{F2}{ESC}", [&] { common::Calculator(size); }), 0);
    EXPECT_EQ(size, 5);

    // The strip in black and white: body 0 on 7, figures 7 on 0 on row 24, legend on row 25.
    common::shared().ColorMode = 0;
    size = 24;
    ASSERT_EQ(run("{ESC}", [&] { common::Calculator(size); }), 0);
    EXPECT_EQ(h().attr(25, 26, 1), 0x70);
    EXPECT_EQ(h().attr(24, 54, 1) & 0x77, 0x07);
    EXPECT_EQ(h().row_bytes(25, 1).substr(25, 10), "ESC = Quit");
    EXPECT_EQ(con::screen().attribute() & 0x77, 0x07);  // display colours left in force
}

TEST_F(KeyWaitTest, TheSaverNeverStartsUnlessItsMinutesAreSet) {
    ASSERT_EQ(run("{WAIT 3600}7", [] { common::GetKeyPolling(0); }), 0);
    EXPECT_EQ(con::screen().active_page(), 0);
    EXPECT_EQ(common::shared().KeyCode, 7);

    // Forced: after a minute without a key the saver bounces "QUORRAL" (no store name) on
    // page 1; its key is dropped and the wait goes on.
    state().SaverMinutes = 1;
    common::shared().DataFileName = "";
    ASSERT_EQ(run("{WAIT 65}{SNAP}x7", [] { common::GetKeyPolling(0); }), 0);
    EXPECT_NE(h().snapshots().at(0).find("QUORRAL"), std::string::npos);
    EXPECT_EQ(common::shared().KeyCode, 7);
    EXPECT_EQ(state().SaverLines[1], "QUORRAL");
    EXPECT_EQ(con::screen().active_page(), 0);
    EXPECT_FALSE(h().cursor_visible());
}

TEST_F(KeyWaitTest, AWaitAcrossMidnightCountsTheMinutesGoneNotTheTimeOfDay) {
    ASSERT_EQ(run("{WAIT 50370}7", [] { common::GetKeyPolling(0); }), 0);  // now 23:59:30
    state().SaverMinutes = 5;
    common::shared().DataFileName = "";
    ASSERT_EQ(run("{WAIT 60}{SNAP}7", [] { common::GetKeyPolling(0); }), 0);
    EXPECT_EQ(h().snapshots().at(0).find("QUORRAL"), std::string::npos)
        << "one minute without a key is not five";
    EXPECT_EQ(common::shared().KeyCode, 7);
}

}  // namespace
}  // namespace kitchen_test
