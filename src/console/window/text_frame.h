// The text screen as the window shows it: the shown page's cells rendered in the blink
// phase into one frame of pixels, brought up to date cell by cell, with the cells rendered
// since the last upload kept for it. No windowing calls: tests drive it without a display.
#pragma once

#include <cstdint>
#include <vector>

#include "console/glyphs.h"
#include "console/render.h"
#include "console/screen.h"
#include "console/window/damage.h"

namespace con::window {

class TextFrame {
public:
    TextFrame(Screen& model, const GlyphSet& glyphs) : model_(model), glyphs_(glyphs) {}

    // Brings the frame up to date with the model and the blink phase `phase`: renders the
    // cells that changed and keeps them for the upload. True when any did.
    bool refresh(BlinkPhase phase);
    // The next refresh renders every cell (the frame was not shown meanwhile).
    void redraw_all() { drawn_ = false; }
    // The cells rendered since the last call (or since the frame was last rendered whole).
    Damage take_unsent();

    const std::vector<uint8_t>& pixels() const { return frame_; }  // kFrameWidth x kFrameHeight RGB
    const ScreenSnapshot& shown() const { return snap_; }  // the model as the frame shows it
    // Cells rendered since the frame was made, a whole frame counting every cell.
    uint64_t cells_rendered() const { return cells_rendered_; }

private:
    Screen& model_;
    const GlyphSet& glyphs_;
    std::vector<uint8_t> frame_;
    ScreenSnapshot snap_;
    bool drawn_ = false;  // `frame_` holds a rendering of `snap_`
    BlinkPhase phase_;    // the phase `frame_` is rendered in
    Damage unsent_;
    uint64_t cells_rendered_ = 0;
};

}  // namespace con::window
