/*
 * Screen helpers for the lookup setup forms: they draw windows and lines of text, show messages
 * that beep and wait for a key, and edit single fields. EditSetupField wraps EditTextField,
 * trimming the value before the edit and storing it back trimmed and upper-cased unless the edit
 * ended with Esc.
 */
#include "lookup/forms.h"

#include "common/fieldedit.h"
#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/windows.h"
#include "console/sound.h"
#include "lookup/keys.h"
#include "lookup/texts.h"

namespace lookup {

void ClearSetupScreen() { common::ClearScreenIn(15, 7); }

void DrawBlueWindow(int column, int row, int width, int height) {
    common::DrawShadowWindow(column, row, width, height, 1, 15);
}

// Each line goes on its own row, counting down from `row`, all at the same column.
void PutLines(int row, int column, const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
        common::PutText(row + static_cast<int>(i), column, lines[i]);
}

void DrawSaveCancelKeys() {
    DrawBlueWindow(9, 21, 62, 3);
    common::PutText(22, 12, "[TAB] Save information        [ESC] Cancel, do not save.");
}

// The text starts one row below and two columns right of the window's corner; the look is set
// before waiting for the key.
void ShowErrorWindow(int column, int row, int width, int height,
                     const std::vector<std::string>& lines) {
    common::DrawShadowWindow(column, row, width, height, 4, 15);
    PutLines(row + 1, column + 2, lines);
    con::beep_tone();
    common::SetLook({15, 7}, {});
    GetKey();
}

// Both the data path and the data file name must be set; otherwise the no-path message is shown
// and false returned.
bool RegisterFolderKnown() {
    const common::Shared& sh = common::shared();
    if (!sh.DataPath.empty() && !sh.DataFileName.empty()) return true;
    ShowNoPathMessage();
    return false;
}

void ShowNoPathMessage() {
    common::DrawShadowWindow(12, 11, 57, 4, 4, 15);
    PutLines(12, 15, TextItems("NoPathMessage", 2));
    con::beep_tone();
    GetKey();
}

common::FieldDescription StationField(int column, int row, int length) {
    return {.column = column,
            .row = row,
            .length = length,
            .fore = 0,
            .back = 3,
            .key_map = "JU",
            .upper_case = true,
            .ending_keys = {common::ending::Tab, common::ending::Esc},
            .vertical_move_ends = true};
}

// The edited text is copied back whatever key ended the edit.
FieldEnd EditTextField(const common::FieldDescription& field, std::string& text) {
    common::ScreenField edit(field, text);
    const int key = edit.Edit();
    const int move = edit.MoveVertical();
    edit.Finish();
    text = edit.text;
    return {key, move};
}

FieldEnd EditSetupField(const common::FieldDescription& field, std::string& value) {
    std::string text = common::TrimBlanks(value);
    const FieldEnd end = EditTextField(field, text);
    // On Esc, `value` keeps what it held before, so the typing is discarded.
    if (end.key != common::ending::Esc) value = common::UpperAscii(common::TrimBlanks(text));
    return end;
}

}  // namespace lookup
