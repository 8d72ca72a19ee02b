// The kitchen's banner, title and good-bye screens.
#include <gtest/gtest.h>

#include <string>

#include "common/opening.h"
#include "console/screen.h"
#include "kitchen_fixture.h"

namespace kitchen_test {
namespace {

using kitchen::state;

TEST_F(KitchenTest, BannerInBluePanelsWithItsVersionLine) {
    common::shared().MonoForeground = 0;
    ASSERT_EQ(run("x", [] { common::BannerScreen(); }), 0);
    EXPECT_EQ(common::shared().MonoForeground, 15);
    EXPECT_EQ(h().row_bytes(16).substr(52, 22), "\xB9This is Version VEXO\xCC");
    EXPECT_EQ(h().row_bytes(22).substr(33, 14), "Press any key.");
    EXPECT_EQ(h().row_bytes(15).substr(22, 9), "Written f");
    EXPECT_EQ(h().ch(3, 4), 201);     // the frame one column into the panel
    EXPECT_EQ(h().attr(3, 4), 0x1B);  // 11 on 1
    EXPECT_EQ(h().ch(3, 78), 220);    // the panel's shadow
    EXPECT_FALSE(h().cursor_visible());
}

TEST_F(KitchenTest, OpeningScreensWaitAgainAfterAnImportWakeUp) {
    state().RefreshFlag = 1;  // the wait returns at once, without a key
    ASSERT_EQ(run("x", [] { common::BannerScreen(); }), 0);
    EXPECT_EQ(h().keys_given(), 1u);
    EXPECT_EQ(state().RefreshFlag, 0);
}

TEST_F(KitchenTest, TitleScreenKeys) {
    // F5 twice: full screen and back; TAB: black and white, still bright white text.
    ASSERT_EQ(run("{F5}{F5}{TAB}{SNAP}{ENTER}", [] { common::WelcomeScreen(); }), 0);
    EXPECT_FALSE(con::screen().fullscreen());
    EXPECT_EQ(common::shared().ColorMode, 0);
    EXPECT_EQ(common::shared().MonoForeground, 15);
    const std::string& snap = h().snapshots().at(0);
    EXPECT_NE(snap.find("[TAB] = Color display."), std::string::npos);
    EXPECT_NE(snap.find("[F1] = Setup        [ESC] = Quit."), std::string::npos);
    EXPECT_EQ(h().row_bytes(2).substr(24, 26), "\xB9 Welcome to 'Marrowick' \xCC");
    EXPECT_EQ(h().row_bytes(3).substr(7, 12), "Version VEXO");
    EXPECT_EQ(h().row_bytes(18).substr(4, 53),
              std::string(20, ' ') + "Press [F5] to toggle full screen.");
    // The legend boxes framed on their whole area in black and white.
    EXPECT_EQ(h().ch(21, 2), 201);
    EXPECT_EQ(h().ch(21, 52), 201);
}

TEST_F(KitchenTest, GoodbyeJustBeforeMidnightEndsWhenTheClockWraps) {
    restart("12-15-2026 23:59:59");
    ASSERT_EQ(run("x", [] { common::GoodbyeExit(); }), 0);
    EXPECT_LT(con::timer(), 2.0);
    EXPECT_EQ(h().keys_given(), 1u);
}

}  // namespace
}  // namespace kitchen_test
