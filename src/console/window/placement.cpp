/*
 * Computes where the console screen lies in the window and at what size. A window exactly as wide
 * as the screen but shorter shows it 1:1 with rows cut; any other window gets one uniform fit
 * scale, centred across, at the top.
 */
#include "console/window/placement.h"

#include <algorithm>
#include <cmath>

namespace con::window {

Placement place_screen(int width, int height, int window_width, int window_height) {
    Placement p;
    // Any size of zero or less returns the defaults: scale 1, zero size and no rows shown.
    if (width <= 0 || height <= 0 || window_width <= 0 || window_height <= 0) return p;
    if (window_width == width && window_height < height) {
        p.width = width;
        p.height = height;
        p.rows_shown = window_height;
        return p;
    }
    // Example: a 640×400 screen in a 1000×700 window gives min(1.5625, 1.75) = 1.5625, a size of
    // 1000×625, and x = 0.
    p.scale = std::min(static_cast<double>(window_width) / width,
                       static_cast<double>(window_height) / height);
    p.width = static_cast<int>(std::lround(width * p.scale));
    p.height = static_cast<int>(std::lround(height * p.scale));
    // Integer halving puts an odd leftover pixel on the right; y stays 0.
    p.x = (window_width - p.width) / 2;
    p.rows_shown = height;
    return p;
}

}  // namespace con::window
