#include "monitor/register_setup.h"

#include "common/fieldedit.h"
#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "console/screen.h"
#include "monitor/settings_file.h"
#include "monitor/state.h"

namespace monitor {

namespace {

constexpr int kNameField = 0;  // the current field: 0 the file name, 1-15 a folder
constexpr int kNameWidth = 8, kFolderWidth = 78;
constexpr int kNameRow = 1, kNameColumn = 50, kFolderColumn = 3;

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
    name.resize(kNameWidth, ' ');
    common::PutClippedText(kNameRow, kNameColumn, name);
    con::color_set(15, 1);
    common::PutText(3, 27, "Enter PATHs to registers");
    for (int n = 1; n <= kRegisters; ++n) {
        con::color_set(15, 1);
        common::PutText(folder_row(n), 1, std::string(1, static_cast<char>(64 + n)) + " ");
        con::color_set(15, 5);
        common::PutClippedText(folder_row(n), kFolderColumn,
                               s.RegisterPaths[n].substr(0, kFolderWidth));
    }
}

// The key map JU: Left and Right inside the field, Up and Down leave it.
void load_key_map() {
    std::string command = "JU", save;
    int ending = 0;
    std::string text;
    common::EditField(command, ending, 1, 1, common::shared().ColorMode, text, "",
                      state().FieldSettings, save);
}

// Edits one field until it is left upwards or downwards, or by ESC; returns moveVertical
// (0 after ESC). The field's text is its value after "END".
int edit_field(std::string& value, int width, int row, int column) {
    common::FieldSettings& f = state().FieldSettings;
    f[common::slot::Editable] = 1;
    f[common::slot::UpperCase] = 1;
    f[common::slot::Rows] = 1;
    f[common::slot::MaxLength] = width;
    f[common::slot::RowWidth] = width;
    f[common::slot::FieldBack] = 3;
    f[common::slot::FieldFore] = 15;
    int& colour = common::shared().ColorMode;
    std::string save;
    int ending = 0;
    do {
        std::string command = "A";
        common::EditField(command, ending, column, row, colour, value, "", f, save);
    } while (f[common::slot::MoveVertical] == 0 && ending != 27);
    std::string finish = "END";
    int finish_ending = 0;
    common::EditField(finish, finish_ending, column, row, colour, value, "", f, save);
    return ending == 27 ? 0 : f[common::slot::MoveVertical];
}

void save_and_leave() {
    State& s = state();
    for (int n = 1; n <= kRegisters; ++n) s.RegisterPaths[n] = StoredFolder(s.RegisterPaths[n]);
    SaveRegisterSettings();
}

}  // namespace

std::string StoredFolder(const std::string& folder) {
    std::string f = common::TrimBlanks(folder);
    if (!f.empty() && f.back() != '\\' && f.back() != ':') f += '\\';
    return f;
}

void EnterRegisterPaths() {
    State& s = state();
    LoadMonitorSettings();
    draw_screen();
    load_key_map();
    int current = kNameField;
    for (;;) {
        int move = 0;
        if (current == kNameField) {
            move = edit_field(s.DataFileName, kNameWidth, kNameRow, kNameColumn);
            if (move == 0) break;
            current = move == -1 ? kRegisters : 1;
            load_key_map();
            continue;
        }
        move =
            edit_field(s.RegisterPaths[current], kFolderWidth, folder_row(current), kFolderColumn);
        if (move == 0) break;
        current += move;
        if (current == 0 || current == kRegisters + 1) current = kNameField;
    }
    save_and_leave();
}

}  // namespace monitor
