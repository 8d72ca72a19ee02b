#include "console/window/text_frame.h"

#include <algorithm>

namespace con::window {

bool TextFrame::refresh(BlinkPhase phase) {
    Damage d;
    if (!drawn_ || model_.change_count() != snap_.change) {
        // The model is copied under its lock with what its writes changed since the last
        // copy; the rendering works on the copy.
        snap_ = model_.take_snapshot(d);
        if (!drawn_) d.full = true;
        drawn_ = true;
    }
    d |= blink_damage(snap_, phase_, phase);
    phase_ = phase;
    const int columns = snap_.columns == 40 ? 40 : kMaxColumns;
    if (d.full) {
        render_frame(snap_, glyphs_, phase, frame_);
        cells_rendered_ += static_cast<uint64_t>(columns) * kRows;
    } else {
        for (int r = 1; r <= kRows; ++r) {
            const auto [first, last] = d.span(r);
            if (!first) continue;
            for (int c = first; c <= last; ++c) render_cell(snap_, glyphs_, phase, r, c, frame_);
            if (first <= columns) cells_rendered_ += std::min(last, columns) - first + 1;
        }
    }
    unsent_ |= d;
    return d.any();
}

Damage TextFrame::take_unsent() {
    Damage d = unsent_;
    unsent_ = Damage{};
    return d;
}

}  // namespace con::window
