#include "common/screen_field.h"

#include <algorithm>
#include <utility>

#include "common/shared.h"

namespace common {

ScreenField::ScreenField(FieldDescription spec, std::string text_in)
    : text(std::move(text_in)), spec_(std::move(spec)) {
    Load();
}

ScreenField::ScreenField(FieldDescription spec, FieldSettings& settings_in, std::string text_in)
    : text(std::move(text_in)), spec_(std::move(spec)), kept_(&settings_in) {
    Load();
}

void ScreenField::Load() {
    if (!spec_.key_map.empty()) {
        int ending = 0;
        Call(spec_.key_map, ending);
    }
    FieldSettings& s = settings();
    s[slot::Editable] = spec_.editable ? 1 : 0;
    s[slot::Rows] = spec_.rows;
    s[slot::MaxLength] = spec_.length;
    s[slot::RowWidth] = spec_.row_width > 0 ? spec_.row_width : spec_.length;
    s[slot::FieldFore] = spec_.fore;
    s[slot::FieldBack] = spec_.back;
}

void ScreenField::Call(const std::string& command, int& ending) {
    // The program's own look: an editor that forces the colour look (the monitor's) sets
    // ColorMode itself, and the program goes on in that look.
    last_key = command;
    EditField(last_key, ending, spec_.column, spec_.row, shared().ColorMode, text, spec_.picture,
              settings(), save_);
}

bool ScreenField::Ends(int ending) const {
    if (std::find(spec_.ending_keys.begin(), spec_.ending_keys.end(), ending) !=
        spec_.ending_keys.end())
        return true;
    return (spec_.vertical_move_ends && MoveVertical() != 0) ||
           (spec_.horizontal_move_ends && MoveHorizontal() != 0);
}

int ScreenField::EditOnce() {
    int ending = 0;
    // The editor forgets capitals when a field is finished, so they are asked for each time.
    if (spec_.upper_case) settings()[slot::UpperCase] = 1;
    Call("", ending);
    return ending;
}

int ScreenField::Edit() {
    int ending = 0;
    do {
        ending = EditOnce();
    } while (!Ends(ending));
    return ending;
}

void ScreenField::Finish() {
    int ignored = 0;
    Call("END", ignored);
}

int ScreenField::EditAndFinish() {
    const int ending = Edit();
    Finish();
    return ending;
}

void ScreenField::Place(int column, int row) {
    spec_.column = column;
    spec_.row = row;
}

}  // namespace common
