// The printer port screen.
#include "common/keyreader.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "common/windows.h"
#include "console/numtext.h"
#include "console/screen.h"
#include "kitchen/port_screen.h"
#include "kitchen/port_string.h"
#include "kitchen/screen_parts.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

// Device choice that shows the spool help page when the screen is left.
constexpr int kFileDevice = 5;

struct PortScreenTexts {
    std::vector<std::string> titles, legend;
    PortItems items;
};

// The reads follow the text block's order after text_restore: the titles, 6 legend lines, then for
// each row a count and that many items. Titles and legend are used from index 1, so each row list
// loses its unused element 0 and becomes 0-based as ItemAt and MatchItem read it.
PortScreenTexts ReadPortTexts() {
    PortScreenTexts t;
    common::text_restore("PortScreen");
    t.titles = ReadItems(kPortRows);
    t.legend = ReadItems(6);
    for (size_t row = 1; row <= kPortRows; ++row) {
        const int count = static_cast<int>(con::number_value(common::text_read()));
        std::vector<std::string> list = ReadItems(count);
        t.items[row].assign(list.begin() + 1, list.end());
    }
    return t;
}

void BoxColours() { common::SetLook({15, 1}, {common::shared().MonoForeground, 0}); }

// The frame sits one column inside the shadow panel, on rows 17-24.
void Box(int column, int width) {
    if (common::ColourLook()) {
        common::DrawShadowPanel(column, 17, width, 8, 1);
        con::color_set(15);
    }
    BoxColours();
    common::DrawBoxFrame(column + 1, 17, width - 2, 8);
}

void DrawPortScreen(const PortScreenTexts& t) {
    const int mono = common::shared().MonoForeground;
    common::ClearScreenIn(15, 7);
    common::SetLook({15, 4}, {mono, 0});
    common::PutText(1, 6, " No serial printing with Windows versions other than 3.1, '95 or '98. ");
    if (common::ColourLook()) {
        common::DrawShadowPanel(2, 2, 77, 14, 1);
        con::color_set(15);
    }
    BoxColours();
    common::DrawBoxFrame(3, 2, 75, 14);
    common::text_restore("PortHelp");
    for (int i = 0; i < 12; ++i) common::PutText(3 + i, 5, common::text_read());
    Box(7, 24);
    Box(48, 27);
    for (int i = 1; i <= 6; ++i) common::PutText(17 + i, 53, t.legend[static_cast<size_t>(i)]);
    common::PutText(21, 54, std::string(1, '\x18'));
    common::PutText(21, 58, std::string(1, '\x19'));
}

// Choice 0 or one outside the list shows blank. Short items are padded on the left to 5
// characters, so "N" shows as "    N".
std::string ShownItem(const PortScreenTexts& t, const PortChoices& c, int row) {
    const int sel = c[static_cast<size_t>(row)];
    const auto& list = t.items[static_cast<size_t>(row)];
    std::string item =
        sel >= 1 && sel <= static_cast<int>(list.size()) ? list[static_cast<size_t>(sel - 1)] : "";
    if (item.size() < 5) item.insert(0, 5 - item.size(), ' ');
    return item;
}

// Settings rows 2-6 are shown only for a serial device.
int VisibleRows(const PortChoices& c) { return SerialChoice(c) ? kPortRows : 1; }

// PrinterPort is rebuilt on every redraw, so Esc keeps whatever was last shown. The active row is
// drawn last in its own colours, over its plain draw.
void RedrawRows(const PortScreenTexts& t, const PortChoices& c, int active) {
    const int mono = common::shared().MonoForeground;
    const int visible = VisibleRows(c);
    BoxColours();
    for (int r = 1; r <= visible; ++r)
        common::PutText(17 + r, 16, "- " + t.titles[static_cast<size_t>(r)]);
    // When a serial device is changed to another device, this clears the settings rows left from
    // before.
    if (visible == 1)
        for (int row = 19; row <= 23; ++row) Blank(row, 10, 18);
    Blank(19, 50, 23);
    common::SetLook({15, 5}, {mono, 0});
    for (int r = 1; r <= visible; ++r) common::PutText(17 + r, 10, ShownItem(t, c, r));
    std::string& port = state().PrinterPort;
    port = RebuildPort(c, t.items);
    common::SetLook({15, 5}, {0, mono});
    // The port text is centred on column 61: a 10-character text starts at column 56.
    common::PutText(19, 61 - static_cast<int>(port.size()) / 2, port);
    common::SetLook({15, 3}, {0, mono});
    common::PutText(17 + active, 10, ShownItem(t, c, active));
}

void SpoolHelp() {
    common::ClearScreenIn(15, 7);
    HelpPage("SpoolHelp", 20, 22, 3, 5);
    common::GetKeyPolling(0);
}

}  // namespace

void PrinterPortScreen(int) {
    const PortScreenTexts t = ReadPortTexts();
    // Fields of the current port text that match no item start as choice 0.
    PortChoices c = ChoicesOf(state().PrinterPort, t.items);
    int active = 1;
    DrawPortScreen(t);
    RedrawRows(t, c, active);
    auto& sh = common::shared();
    namespace keycode = common::keycode;
    for (;;) {
        common::GetKeyPolling(0);
        const int key = sh.KeyCode;
        if (key == keycode::Esc) break;
        const int visible = VisibleRows(c);
        if (key == keycode::Tab) {
            int& sel = c[static_cast<size_t>(active)];
            // Tab moves to the next item and wraps from the last item to 1. With 3 items, choice 3
            // becomes 1, and a choice of 0 becomes 1.
            sel =
                sel >= static_cast<int>(t.items[static_cast<size_t>(active)].size()) ? 1 : sel + 1;
        } else if (key == keycode::Up) {
            // Up and Down wrap within the visible rows only. Only row 1 changes the device, so
            // active is 1 whenever the visible count drops.
            active = active == 1 ? visible : active - 1;
        } else if (key == keycode::Down) {
            active = active == visible ? 1 : active + 1;
        } else {
            // Any other key is ignored without a redraw.
            continue;
        }
        RedrawRows(t, c, active);
    }
    if (c[1] == kFileDevice) SpoolHelp();
}

}  // namespace kitchen
