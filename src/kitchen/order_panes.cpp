// The order screen's drawing and store steps.
#include <cstdio>
#include <string>

#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "console/screen.h"
#include "console/state_registry.h"
#include "kitchen/order_panes.h"
#include "kitchen/order_states.h"
#include "kitchen/order_store.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

// Drawn as a single byte glyph down columns 7, 41 and 75 as the pane bars; kBlock below marks each
// pane's scroll thumb and the cursor.
constexpr char kBar = static_cast<char>(186);
constexpr char kBlock = static_cast<char>(219);
// Stored texts are 35 bytes wide, but a pane has only 33 columns between its bars: pane 0 runs
// from column 8 up to the bar at 41, and pane 1 from column 42 up to the bar at 75.
constexpr int kShownWidth = 33;

// The variable only exists so that the registration runs at static initialisation; the registered
// step puts view() back to its defaults.
[[maybe_unused]] const bool kViewRegistered =
    con::register_state(con::StateGroup::Program, [] { view() = {}; });

// "[###]": the number right-aligned in three digits between brackets.
std::string Bracketed(int n) {
    // Sixteen bytes hold any int with its brackets. For example, 7 gives "[  7]" and 160 gives
    // "[160]".
    char text[16];
    std::snprintf(text, sizeof text, "[%3d]", n);
    return text;
}

// Only the states 0-2 set a look. Any other digit a store may hold leaves the look of the slot
// drawn before, so that cell repeats its colours.
void SetSlotColours(int state) {
    switch (state) {
        case slot_state::Empty:
            common::SetLook({15, 1}, {common::shared().MonoForeground, 0});
            break;
        case slot_state::Open: common::SetLook({15, 3}, {0, 15}); break;
        case slot_state::Done: common::SetLook({15, 5}, {16, 15}); break;
        default: break;  // the colours of the cell before
    }
}

// Blank lines and the digits 3-9 all draw in the blank look.
void SetLineColours(int status) {
    const int mono = common::shared().MonoForeground;
    if (LineToDo(status)) common::SetLook({15, 5}, {0, mono});
    else if (LineDone(status)) common::SetLook({7, 0}, {mono, 0});
    else common::SetLook({15, 1}, {mono, 0});
}

// Order texts come from the registers: every byte is drawn as its glyph.
void PutShown(int row, int column, const std::string& text) {
    // Text shorter than 33 bytes is drawn as it stands.
    common::PutClippedText(row, column, text.substr(0, kShownWidth));
}

void DrawBar(int column) {
    // Runs from the headings' row to the row just above the legend on row 25.
    for (int row = 3; row <= 24; ++row) common::PutClippedText(row, column, std::string(1, kBar));
}

void DrawThumb(int column, int top_line) {
    const int first = static_cast<int>(top_line / 9.6 + 3);
    for (int row = first; row <= first + 3; ++row)
        common::PutClippedText(row, column, std::string(1, kBlock));
}

// The cursor marker beside the active pane; a row off the screen leaves none and sets
// ErrorFlag, as the silent handler does.
void DrawCursorMarker() {
    const OrderView& v = view();
    if (v.CursorLine > 20 && v.TopLine[0] == 1) return;
    // The top line is drawn on row 6, so cursor 25 with top 10 is marked on row 21.
    const int row = v.CursorLine - v.TopLine[0] + 6;
    common::arm_silent_handler();
    if (con::locate_cursor(row, 7)) con::print_raw(std::string(1, kBlock));
    else common::shared().ErrorFlag = 1;
    common::disarm_handlers();
}

void DrawPaneLines(int pane, int column) {
    const OrderView& v = view();
    const auto p = static_cast<size_t>(pane);
    for (int i = 1; i <= kPaneLines; ++i) {
        // Status entries are indexed by order line and text entries by line + 3. For example, top
        // 10 and i 1 read status[10] and text[13] onto row 6.
        const auto n = static_cast<size_t>(v.TopLine[p] + i - 1);
        SetLineColours(v.ShownStatus[n][p]);
        PutShown(i + 5, column, v.ShownText[n + 3][p]);
    }
}

}  // namespace

// The view lives in one static; the registered reset assigns it in place.
OrderView& view() {
    static OrderView v;
    return v;
}

void DrawSlotStrip() {
    const OrderView& v = view();
    con::Screen& screen = con::screen();
    for (int s = 1; s <= kSlots; ++s) {
        SetSlotColours(state().SlotStates[static_cast<size_t>(s)]);
        const bool shown = s == v.CurrentSlot || s == v.CurrentSlot + 1;
        // Slots 1-80 fill row 1 and slots 81-160 fill row 2; slot 81 is drawn at row 2, column 1.
        // Each cell takes the look SetSlotColours just set.
        screen.put_cell((s - 1) / 80 + 1, (s - 1) % 80 + 1, shown ? '*' : ' ', screen.attribute());
    }
    common::PutText(5, 1, Bracketed(v.CurrentSlot));
    // Column 76 lets the five characters end at column 80.
    common::PutText(5, 76, Bracketed(v.CurrentSlot + 1));
}

void LoadShownOrders() {
    OrderView& v = view();
    for (int p = 0; p < 2; ++p) {
        const SlotContents slot = ReadSlot(v.CurrentSlot + p);
        const auto pane = static_cast<size_t>(p);
        // Only the active order has a cursor; pane 1 keeps its top line alone.
        if (p == 0) v.CursorLine = slot.header.cursor_line;
        v.TopLine[pane] = slot.header.top_line;
        for (size_t k = 0; k < kShownEntries; ++k) {
            // Entry 0, and the entries past the slot's stored texts, are left empty.
            v.ShownText[k][pane] = k >= 1 && k <= kSlotTexts ? slot.text[k] : std::string();
            v.ShownStatus[k][pane] =
                k >= 1 && k <= kOrderLines ? slot.status[k] : line_status::Blank;
        }
    }
}

void DrawOrderPanes() {
    const OrderView& v = view();
    common::PutText(20, 1, "LINE");
    common::PutText(21, 1, Bracketed(v.CursorLine));
    // Writing the view first means the store keeps the active slot's top and cursor line; both are
    // stored as single bytes.
    WriteSlotView(v.CurrentSlot, v.TopLine[0], v.CursorLine);

    common::SetLook({15, 3}, {});
    for (int k = 1; k <= 3; ++k) {
        PutShown(k + 2, 8, v.ShownText[static_cast<size_t>(k)][0]);
        PutShown(k + 2, 42, v.ShownText[static_cast<size_t>(k)][1]);
    }
    common::SetLook({15, 1}, {});
    DrawBar(41);
    DrawThumb(41, v.TopLine[0]);
    DrawBar(75);
    DrawThumb(75, v.TopLine[1]);
    // The bar at column 7 has no thumb; the cursor marker is drawn on it instead.
    DrawBar(7);
    DrawCursorMarker();

    DrawPaneLines(0, 8);
    DrawPaneLines(1, 42);
    // Clearing RefreshFlag tells the key loop that the screen is current.
    state().RefreshFlag = 0;
}

void SaveLineStatuses() {
    const OrderView& v = view();
    std::array<int, kOrderLines + 1> status{};
    // Only pane 0 is saved; index 0 of the array is not written into the store.
    for (size_t n = 1; n <= kOrderLines; ++n) status[n] = v.ShownStatus[n][0];
    WriteLineStatuses(v.CurrentSlot, status);
}

}  // namespace kitchen
