// The look setter: the colour pair in the colour look, the black-and-white pair in the
// other, -1 leaving a colour as it is.
#include "common/look.h"

#include <gtest/gtest.h>

#include "common/shared.h"
#include "console/console.h"
#include "support/harness.h"

namespace {

class LookTest : public ::testing::Test {
protected:
    ~LookTest() override { common::shared() = {}; }
    static int fg() { return con::screen().attribute() & 0x0F; }
    static int bg() { return (con::screen().attribute() >> 4) & 0x07; }
    testing_support::Harness h;
};

TEST_F(LookTest, EachLookTakesItsOwnPair) {
    common::shared().ColorMode = 1;
    common::SetLook({15, 5}, {0, 7});
    EXPECT_EQ(fg(), 15);
    EXPECT_EQ(bg(), 5);
    common::shared().ColorMode = 0;
    common::SetLook({15, 5}, {0, 7});
    EXPECT_EQ(fg(), 0);
    EXPECT_EQ(bg(), 7);
}

TEST_F(LookTest, MinusOneLeavesAColourAsItIs) {
    con::color_set(3, 2);
    common::shared().ColorMode = 1;
    common::SetLook({-1, 6}, {9, 0});
    EXPECT_EQ(fg(), 3);
    EXPECT_EQ(bg(), 6);
    common::SetLook({11, -1}, {});
    EXPECT_EQ(fg(), 11);
    EXPECT_EQ(bg(), 6);
    common::shared().ColorMode = 0;
    common::SetLook({15, 1}, {});  // nothing asked of the black-and-white look
    EXPECT_EQ(fg(), 11);
    EXPECT_EQ(bg(), 6);
}

TEST_F(LookTest, NormalColoursFollowMonoForeground) {
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 15;
    common::SetNormalColours();
    EXPECT_EQ(fg(), 15);
    EXPECT_EQ(bg(), 0);
}

}  // namespace
