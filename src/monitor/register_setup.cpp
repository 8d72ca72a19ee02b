/*
 * A setup screen lets the user edit the register file name and the folders of registers A-O. Up
 * and Down move between the fields, and ESC ends the screen. The settings are loaded first so
 * every field starts from the file. Each field is edited through common::ScreenField with the
 * state's FieldSettings, and its text is written straight back into State. On leaving, each folder
 * is normalised by StoredFolder and records 1-16 are saved.
 */
#include "monitor/register_setup.h"

#include "common/look.h"
#include "common/screen_field.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "console/screen.h"
#include "monitor/settings_file.h"
#include "monitor/state.h"

namespace monitor {

namespace {

// Field 0 is the name; fields 1-15 share their index with RegisterPaths, so `current` indexes the
// folder directly.
constexpr int kNameField = 0;  // the current field: 0 the file name, 1-15 a folder
constexpr int kNameWidth = 8, kFolderWidth = 78;
constexpr int kNameRow = 1, kNameColumn = 50, kFolderColumn = 3;

// Folder 1 (A) lands on row 4 and folder 15 (O) on row 18, under the heading on row 3.
int folder_row(int n) { return 3 + n; }

void draw_screen() {
    const State& s = state();
    con::color_set(15, 1);
    common::PutText(22, 25, "Sample valid PATH = F:\\POS\\");
    common::PutText(23, 39, "or");
    common::PutText(24, 27, "\\\\computername\\C:\\POS\\");
    common::PutText(25, 28, "Press [ESC] to continue");
    common::PutText(1, 25, "Enter register file name");
    con::color_set(15, 5);
    std::string name = s.DataFileName.substr(0, kNameWidth);
    // Padding to the full width blanks out any longer text left in the field.
    name.resize(kNameWidth, ' ');
    common::PutClippedText(kNameRow, kNameColumn, name);
    con::color_set(15, 1);
    common::PutText(3, 27, "Enter PATHs to registers");
    for (int n = 1; n <= kRegisters; ++n) {
        con::color_set(15, 1);
        // 64 + n gives the letters A to O for n = 1-15.
        common::PutText(folder_row(n), 1, std::string(1, static_cast<char>(64 + n)) + " ");
        con::color_set(15, 5);
        common::PutClippedText(folder_row(n), kFolderColumn,
                               s.RegisterPaths[n].substr(0, kFolderWidth));
    }
}

// A field of `width` characters in capitals, white on cyan, with the key map JU (Left and
// Right inside the field, Up and Down leave it); ESC or a move up or down ends it.
common::FieldDescription setup_field(int column, int row, int width) {
    return {.column = column,
            .row = row,
            .length = width,
            .back = 3,
            .key_map = "JU",
            .upper_case = true,
            .ending_keys = {common::ending::Esc},
            .vertical_move_ends = true};
}

// Edits one field; returns moveVertical (0 after ESC). The value is the field's text after
// "END".
int edit_field(std::string& value, const common::FieldDescription& spec) {
    common::ScreenField field(spec, state().FieldSettings, value);
    const int ending = field.EditAndFinish();
    value = field.text;
    // ESC gives 0, which ends the caller's loop; any other ending gives the field's vertical move,
    // used as -1 for up and 1 for down.
    return ending == common::ending::Esc ? 0 : field.MoveVertical();
}

void save_and_leave() {
    State& s = state();
    for (int n = 1; n <= kRegisters; ++n) s.RegisterPaths[n] = StoredFolder(s.RegisterPaths[n]);
    SaveRegisterSettings();
}

}  // namespace

std::string StoredFolder(const std::string& folder) {
    std::string f = common::TrimBlanks(folder);
    // For example " F:\POS " becomes "F:\POS\", "F:" stays "F:" and an all-blank folder becomes
    // empty.
    if (!f.empty() && f.back() != '\\' && f.back() != ':') f += '\\';
    return f;
}

void EnterRegisterPaths() {
    State& s = state();
    LoadMonitorSettings();
    draw_screen();
    int current = kNameField;
    for (;;) {
        int move = 0;
        if (current == kNameField) {
            move = edit_field(s.DataFileName, setup_field(kNameColumn, kNameRow, kNameWidth));
            if (move == 0) break;
            // Up from the name wraps to folder 15, down goes to folder 1.
            current = move == -1 ? kRegisters : 1;
            continue;
        }
        move = edit_field(s.RegisterPaths[current],
                          setup_field(kFolderColumn, folder_row(current), kFolderWidth));
        if (move == 0) break;
        current += move;
        // Up from folder 1 (0) or down from folder 15 (16) returns to the name, so the 16 fields
        // form a ring.
        if (current == 0 || current == kRegisters + 1) current = kNameField;
    }
    // Reached only through a break, that is after ESC, so every way out of the screen saves.
    save_and_leave();
}

}  // namespace monitor
