/*
 * Shows two lettered lists, the panel folders and the register folders, and lets the keys move the
 * selection in the active list, copy a register folder into the selected panel, or clear a panel.
 * A Lists value holds which list is active and the selected row of each. Key handling edits the
 * State folders directly, and the lists are redrawn only after a key that changed something. On
 * ESC the panel folders are written out through SavePanelSettings.
 */
#include "monitor/panel_assignment.h"

#include <string>

#include "common/keys.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "console/screen.h"
#include "monitor/polling_reader.h"
#include "monitor/settings_file.h"
#include "monitor/state.h"

namespace monitor {

namespace {

namespace keycode = common::keycode;

constexpr int kFolderWidth = 78;

struct Lists {
    bool windows_active = true;
    int panel = 1;      // selected panel, 1-6
    int register_ = 1;  // selected register, 1-15
};

void draw_texts() {
    con::color_set(15, 1);
    con::cls_screen();
    common::PutText(1, 28, "Assign PATHs to windows.");
    common::PutText(2, 22, "Select window to assign a path to it.");
    common::PutText(9, 16, "Select a PATH to assign it to the selected window.");
    common::PutText(
        25, 1, "[^][v] [TAB]Switch list [INSERT]Assign PATH to window [DEL]Clear [ESC]Finished");
    // Overwrites two legend characters with the arrow characters 24 and 25 at columns 2 and 5.
    common::PutClippedText(25, 2, std::string(1, static_cast<char>(24)));
    common::PutClippedText(25, 5, std::string(1, static_cast<char>(25)));
}

std::string field(const std::string& folder) {
    // Cut or padded to 78 columns, which runs from column 3 to the end of an 80-column row.
    std::string text = folder.substr(0, kFolderWidth);
    text.resize(kFolderWidth, ' ');
    return text;
}

// One list: `count` rows from `first_row`, the selected row drawn once more in 15 on 3.
void draw_list(int first_row, int count, const std::string* folders, bool active, int selected) {
    for (int i = 1; i <= count; ++i) {
        const int row = first_row + i - 1;
        con::color_set(15, 1);
        // Row letters start at 'A' (64 + 1).
        common::PutText(row, 1, std::string(1, static_cast<char>(64 + i)) + " ");
        // The active list's rows are drawn on background 5, the other list's rows on background 1.
        con::color_set(15, active ? 5 : 1);
        common::PutClippedText(row, 3, field(folders[i - 1]));
    }
    con::color_set(15, 3);
    // Drawn again on top, so the selected row shows in 15 on 3 in both lists.
    common::PutClippedText(first_row + selected - 1, 3, field(folders[selected - 1]));
    con::color_set(15, 1);
}

void draw_lists(const Lists& l) {
    const State& s = state();
    draw_list(3, kPanels, &s.WindowPaths[1], l.windows_active, l.panel);
    draw_list(10, kRegisters, &s.RegisterPaths[1], !l.windows_active, l.register_);
}

// Wraps past either end: 0 becomes count, and count + 1 becomes 1.
int wrapped(int value, int count) { return value < 1 ? count : value > count ? 1 : value; }

// Acts on one key; true when it changed something to draw, false for a key ignored.
// `done` is set by ESC.
bool act_on_key(Lists& l, int key, bool& done) {
    State& s = state();
    const int count = l.windows_active ? kPanels : kRegisters;
    int& selected = l.windows_active ? l.panel : l.register_;
    switch (key) {
        case keycode::Up: selected = wrapped(selected - 1, count); return true;
        case keycode::Down: selected = wrapped(selected + 1, count); return true;
        case keycode::Tab: l.windows_active = !l.windows_active; return true;
        // Works from either list, copying the selected register's folder into the selected panel.
        case keycode::Ins: s.WindowPaths[l.panel] = s.RegisterPaths[l.register_]; return true;
        case keycode::Del:
            // Clears only while the panel list is active; otherwise the key is ignored.
            if (!l.windows_active) return false;
            s.WindowPaths[l.panel].clear();
            return true;
        case keycode::Esc: done = true; return true;
        default: return false;
    }
}

}  // namespace

void AssignWindowPaths() {
    draw_texts();
    Lists l;
    bool done = false;
    draw_lists(l);
    while (!done) {
        GetKey();
        // ESC sets done, so the lists are not redrawn before the save.
        if (act_on_key(l, common::shared().KeyCode, done) && !done) draw_lists(l);
    }
    SavePanelSettings();
}

}  // namespace monitor
