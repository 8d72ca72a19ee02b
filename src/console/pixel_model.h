// Inside the console: the pixel screens' model, shared by pixels.cpp (the screens), the
// text writer of pixel_text.cpp and the font registry of fonts.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "console/face.h"
#include "console/fonts.h"
#include "console/pixels.h"

namespace con::pixel {

// One pixel screen: its pixels and what text writing keeps on it.
struct PixelScreen {
    int width = 0, height = 0;
    bool indexed = false;                 // the 16-colour screen: one palette entry a pixel
    std::vector<uint8_t> px;              // indexed: 1 byte a pixel; else 3 (red, green, blue)
    Rgb fg{255, 255, 255}, bg{};          // a surface's colours
    uint8_t fg_index = 15, bg_index = 0;  // the 16-colour screen's
    Font font = kBuiltinFont;
    int row = 1, col = 1;  // the cursor on the font's grid; may lie past its end
};

// The model: guarded by `mu`, which the window takes to copy the shown screen.
struct Model {
    std::mutex mu;
    int current = kTextScreen;
    PixelScreen colour16;
    std::map<int, PixelScreen> surfaces;
    int next_number = kColour16Screen + 1;
    uint8_t palette[16][3] = {};  // the 16-colour screen's palette, 6 bits a channel
};
Model& model();

// The current pixel screen (nullptr while the text screen is current). Program thread, with
// model().mu held.
PixelScreen* current_locked();
// After a change, with model().mu held: bumps the change count and wakes the backend.
void changed_locked();

// The face drawing a font (the built-in face for kBuiltinFont and unknown numbers).
Face& face_of(Font font);
bool font_known(Font font);

// Text on a pixel screen (pixel_text.cpp), with model().mu held.
void write_item(PixelScreen& s, std::string_view text, bool interpret, bool newline);
void fill(PixelScreen& s, int x, int y, int width, int height);  // in the background
// Selects `font` on `s`: the cursor goes to row 1, column 1 of its grid.
void select_font(PixelScreen& s, Font font);

}  // namespace con::pixel
