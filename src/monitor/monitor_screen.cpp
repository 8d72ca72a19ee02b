/*
 * Draws the six panels' history lines, each panel with its own scroll bar, and runs the key loop
 * that scrolls and switches the active panel. One View holds the panel origins read from the
 * ORIGINS text items, the single scroll offset shared by all panels, and the active panel. Each
 * round waits for a key while the registers are polled, redraws every panel flagged as changed,
 * applies the key and redraws the active panel. The per-panel read state is forgotten when ESC
 * ends the loop.
 */
#include "monitor/monitor_screen.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/keys.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "console/screen.h"
#include "monitor/polling_reader.h"
#include "monitor/register_poll.h"
#include "monitor/register_reads.h"
#include "monitor/state.h"

namespace monitor {

namespace {

namespace keycode = common::keycode;

struct Origin {
    int column = 0, row = 0;
};

// What one visit of the screen keeps: the origins read at entry, the one offset shared by
// all panels, the active panel and the last line of the panel drawn last.
struct View {
    // Indexed by panel number from 1 to kPanels; element 0 is unused.
    std::array<Origin, kPanels + 1> origins{};
    int width = 26, height = 13;
    int ScrollOffset = 0;
    int ActivePanel = 1;
    int last_line = 0;
    int visible() const { return height - 2; }
};

// Reads a column and then a row for each panel in turn; std::stoi throws if an item is not a
// number.
std::array<Origin, kPanels + 1> read_origins() {
    common::text_restore("ORIGINS");
    std::array<Origin, kPanels + 1> o{};
    for (int p = 1; p <= kPanels; ++p) {
        o[p].column = std::stoi(common::text_read());
        o[p].row = std::stoi(common::text_read());
    }
    return o;
}

std::string field(const std::string& line, int width) {
    // Cuts or pads with blanks to exactly `width` characters, so a shorter line fully covers the
    // old text.
    std::string text = line.substr(0, static_cast<size_t>(width));
    text.resize(static_cast<size_t>(width), ' ');
    return text;
}

// Colour 14 for flag 1, 11 for flag 2, and 15 for anything else, including lines past the stored
// places.
int line_colour(int code) { return code == 1 ? 14 : code == 2 ? 11 : 15; }

void DrawPanel(View& v, int p) {
    const State& s = state();
    const Origin o = v.origins[p];
    v.last_line = LastHistoryPlace(p);
    if (s.ChangedFlags[p] != 0) v.ScrollOffset = v.last_line - v.visible();
    if (v.ScrollOffset < 0) v.ScrollOffset = 0;
    const int n = std::max(v.last_line - v.height + 3, 1);
    const int thumb = static_cast<int>(static_cast<double>(v.ScrollOffset) / n * v.visible()) + 1;
    for (int e = 1; e <= v.visible(); ++e) {
        const int i = v.ScrollOffset + e;
        // Lines beyond kPlaces print blank in colour 15.
        const bool stored = i <= kPlaces;
        con::color_set(line_colour(stored ? s.HistoryFlags[p][i] : 0));
        con::locate_cursor(o.row + e, o.column + 1);
        con::print_raw(field(stored ? s.HistoryLines[p][i] : std::string(), v.width - 2));
        con::color_set(15);
        // Character 219 marks the thumb and 176 the rest of the bar, in the column after the text.
        con::print_raw(std::string(1, static_cast<char>(e == thumb ? 219 : 176)));
    }
}

void put_mark(const View& v, int p, const std::string& text) {
    con::color_set(15, 1);
    // The mark sits 9 columns into the panel's top row.
    con::locate_cursor(v.origins[p].row, v.origins[p].column + 9);
    con::print_raw(text);
}

void next_panel(View& v) {
    v.ActivePanel = v.ActivePanel % kPanels + 1;
    // Every mark is put back to six 205 characters before the new panel is marked, so just one
    // panel reads ACTIVE.
    for (int p = 1; p <= kPanels; ++p) put_mark(v, p, std::string(6, static_cast<char>(205)));
    put_mark(v, v.ActivePanel, "ACTIVE");
}

// The scroll keys and TAB; false on ESC.
bool act_on_key(View& v, int key) {
    const int page = v.visible();
    // Goes negative when the panel drawn last has fewer lines than fit. Down then never moves, and
    // End sets a negative offset, which DrawPanel clamps to 0.
    const int last_page = v.last_line - page;
    switch (key) {
        case keycode::Esc: return false;
        case keycode::Tab: next_panel(v); break;
        case keycode::Up:
            if (v.ScrollOffset >= 1) --v.ScrollOffset;
            break;
        case keycode::Down:
            if (v.ScrollOffset < last_page) ++v.ScrollOffset;
            break;
        case keycode::PgUp: v.ScrollOffset = std::max(v.ScrollOffset - page, 0); break;
        case keycode::PgDn: v.ScrollOffset = std::min(v.ScrollOffset + page, last_page); break;
        case keycode::Home: v.ScrollOffset = 0; break;
        case keycode::End: v.ScrollOffset = last_page; break;
        default: break;
    }
    return true;
}

}  // namespace

void MonitorScreen(int width, int height) {
    View v;
    v.origins = read_origins();
    v.width = width;
    v.height = height;
    DrawPanel(v, 1);
    put_mark(v, 1, "ACTIVE");
    for (;;) {
        ReadKeyWhilePolling();
        // The panels a pass changed and the key's redraw go to the window as one frame.
        con::ScreenChangesHeld one_frame;
        for (int p = 1; p <= kPanels; ++p)
            if (state().ChangedFlags[p] != 0) DrawPanel(v, p);
        if (!act_on_key(v, common::shared().KeyCode)) break;
        // Redrawn after every key, TAB included, so the active panel shows under the current
        // offset.
        DrawPanel(v, v.ActivePanel);
    }
    // Reached only after ESC breaks the loop.
    ForgetPanelReads();
}

}  // namespace monitor
