#include "lookup/forms.h"

#include "common/fieldedit.h"
#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/windows.h"
#include "console/sound.h"
#include "lookup/keys.h"
#include "lookup/state.h"
#include "lookup/texts.h"

namespace lookup {

void ClearSetupScreen() { common::ClearScreenIn(15, 7); }

void DrawBlueWindow(int column, int row, int width, int height) {
    common::DrawShadowWindow(column, row, width, height, 1, 15);
}

void PutLines(int row, int column, const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
        common::PutText(row + static_cast<int>(i), column, lines[i]);
}

void DrawSaveCancelKeys() {
    DrawBlueWindow(9, 21, 62, 3);
    common::PutText(22, 12, "[TAB] Save information        [ESC] Cancel, do not save.");
}

void ShowErrorWindow(int column, int row, int width, int height,
                     const std::vector<std::string>& lines) {
    common::DrawShadowWindow(column, row, width, height, 4, 15);
    PutLines(row + 1, column + 2, lines);
    con::beep_tone();
    common::SetLook({15, 7}, {});
    GetKey();
}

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

FieldEnd EditTextField(const TextField& field, std::string& text,
                       const std::function<bool(int key)>& ends) {
    common::FieldSettings& s = state().FieldSettings;
    namespace slot = common::slot;
    s[slot::Editable] = 1;
    s[slot::Rows] = 1;
    s[slot::MaxLength] = field.length;
    s[slot::RowWidth] = field.length;
    s[slot::FieldBack] = field.back;
    s[slot::FieldFore] = field.fore;
    std::string save;
    int key = 0;
    int colour = common::shared().ColorMode;
    std::string command = field.key_map;
    common::EditField(command, key, field.column, field.row, colour, text, "", s, save);
    do {
        if (field.upper_case) s[slot::UpperCase] = 1;
        command.clear();
        common::EditField(command, key, field.column, field.row, colour, text, "", s, save);
    } while (s[slot::MoveVertical] == 0 && !ends(key));
    const int move = s[slot::MoveVertical];
    command = "END";
    common::EditField(command, key, field.column, field.row, colour, text, "", s, save);
    return {key, move};
}

FieldEnd EditSetupField(const TextField& field, std::string& value) {
    std::string text = common::TrimBlanks(value);
    const FieldEnd end = EditTextField(field, text, [](int k) { return k == 9 || k == 27; });
    if (end.key != 27) value = common::UpperAscii(common::TrimBlanks(text));
    return end;
}

}  // namespace lookup
