// Where the window shows a screen of each size on displays of each size.
#include "console/window/placement.h"

#include <gtest/gtest.h>

namespace {

using con::window::place_screen;

TEST(Placement, ScaledAtTheTopCentredAcrossOrCutOnADisplayAsWide) {
    struct Case {
        int w, h, display_w, display_h;
        double scale;
        int x, width, height, rows_shown;
    };
    const Case cases[] = {
        {800, 600, 800, 480, 1.0, 0, 800, 600, 480},  // 1:1, the bottom 120 rows cut
        {800, 600, 1024, 768, 1.28, 0, 1024, 768, 600},
        {800, 600, 1920, 1080, 1.8, 240, 1440, 1080, 600},
        {640, 400, 1920, 1080, 2.7, 96, 1728, 1080, 400},
        {640, 480, 800, 600, 1.25, 0, 800, 600, 480},
        {640, 400, 640, 400, 1.0, 0, 640, 400, 400},
        {640, 400, 1280, 1024, 2.0, 0, 1280, 800, 400},    // black below, not above
        {800, 600, 640, 400, 2.0 / 3, 53, 533, 400, 600},  // a smaller window shrinks it
    };
    for (const Case& c : cases) {
        const auto p = place_screen(c.w, c.h, c.display_w, c.display_h);
        const std::string name = std::to_string(c.w) + " x " + std::to_string(c.h) + " on " +
                                 std::to_string(c.display_w) + " x " + std::to_string(c.display_h);
        EXPECT_DOUBLE_EQ(p.scale, c.scale) << name;
        EXPECT_EQ(p.x, c.x) << name;
        EXPECT_EQ(p.y, 0) << name << ": at the top edge";
        EXPECT_EQ(p.width, c.width) << name;
        EXPECT_EQ(p.height, c.height) << name;
        EXPECT_EQ(p.rows_shown, c.rows_shown) << name;
    }
}

}  // namespace
