// Where the shown screen lies in the window: scaled by s = min(window width / width, window
// height / height) without smoothing, at the top edge, centred across, black around it;
// except that a window exactly as wide as a screen that is taller than it shows the screen
// 1:1 from the top and cuts the rows below (an 800 x 480 monitor shows the top 480 rows of
// an 800 x 600 surface). No windowing calls: the placement is tested as a table.
#pragma once

namespace con::window {

struct Placement {
    double scale = 1;
    int x = 0, y = 0;           // the screen's top-left corner in the window, y from the top
    int width = 0, height = 0;  // its size there (rows cut included)
    int rows_shown = 0;         // the screen's pixel rows inside the window
    bool operator==(const Placement&) const = default;
};

Placement place_screen(int width, int height, int window_width, int window_height);

}  // namespace con::window
