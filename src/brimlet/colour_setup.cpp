#include "brimlet/colour_setup.h"

#include <algorithm>

namespace brimlet {

namespace {
constexpr int kTab = 9, kEscape = 27, kUp = 72, kCtrlUp = 141, kDown = 80, kCtrlDown = 145,
              kLeft = 75, kCtrlLeft = 115, kRight = 77, kCtrlRight = 116;
constexpr int kBars = 6, kMaxValue = 255, kFastStep = 10;
}  // namespace

ColourAction ColourSetupKey(ColourChoice& c, int key) {
    int& value = c.BarColors[static_cast<size_t>(c.SelectedBar)];
    switch (key) {
    case kTab:
        c.FontFlag = 1 - c.FontFlag;
        return ColourAction::FontChoice;
    case kEscape:
        return ColourAction::Leave;
    case kUp:
    case kCtrlUp:
        if (c.SelectedBar < 2) return ColourAction::None;
        --c.SelectedBar;
        return ColourAction::Bars;
    case kDown:
    case kCtrlDown:
        if (c.SelectedBar > kBars - 1) return ColourAction::None;
        ++c.SelectedBar;
        return ColourAction::Bars;
    case kLeft:
        if (value < 1) return ColourAction::None;
        --value;
        return ColourAction::Bars;
    case kCtrlLeft:
        value = std::max(value - kFastStep, 0);
        return ColourAction::Bars;
    case kRight:
        if (value > kMaxValue - 1) return ColourAction::None;
        ++value;
        return ColourAction::Bars;
    case kCtrlRight:
        value = std::min(value + kFastStep, kMaxValue);
        return ColourAction::Bars;
    default:
        return ColourAction::None;
    }
}

int BarLength(int value) { return (value * 10 + 14) / 28; }

}  // namespace brimlet
