// One field of the field editor on the screen: where it stands, its shape, its colours,
// its key map, its picture and the keys that end its edit, with the editor's settings
// array (its own, or one the program keeps in its state), save text and text kept
// together, so that a screen names its field once instead of filling the settings slots by
// hand and writing the edit-then-END loop again.
#pragma once

#include <string>
#include <vector>

#include "common/fieldedit.h"

namespace common {

// A screen describes its field with designated initialisers, in the members' order, naming
// only what differs from the defaults (every member has one, so none is left unset):
//     {.column = 5, .row = 3, .length = 40, .back = 5, .key_map = "JU", .upper_case = true}
struct FieldDescription {
    int column = 1, row = 1;  // the field's first character
    int length = 1;           // characters of the text
    int row_width = 0;        // characters per screen row; 0: the length (one row)
    int rows = 1;
    bool editable = true;     // false: a display field (no typing, INS or DEL)
    int fore = 15, back = 1;  // colours while editing
    // "I", "J" or "JU", loaded when the field is made; empty: the editor's own ("I"),
    // loaded when the field first starts.
    std::string key_map{};
    std::string picture{};    // "": a text field; else the numeric picture
    bool upper_case = false;  // typed letters in capitals (asked for before every edit call)
    // Field-ending codes that end Edit(); a vertical or a horizontal move may end it too
    // (ENTER counts as a move down).
    std::vector<int> ending_keys{ending::Enter, ending::Esc};
    bool vertical_move_ends = false;
    bool horizontal_move_ends = false;
};

class ScreenField {
public:
    // A field with a settings array of its own.
    explicit ScreenField(FieldDescription spec, std::string text = {});
    // A field over a settings array that the program keeps in its state (it must outlive
    // the field): the description's slots and key map are written into it, and every other
    // slot stays as the program left it.
    ScreenField(FieldDescription spec, FieldSettings& settings, std::string text = {});

    // EditField calls one after another until an ending key or an ending move; returns
    // the field-ending code of the last call. The field is not finished.
    int Edit();
    // One EditField call; returns its field-ending code.
    int EditOnce();
    // The "END" call: the saved colours back, a numeric field shown in its picture.
    void Finish();
    // Edit() and Finish(); returns the field-ending code of the edit.
    int EditAndFinish();

    // The move of the last edit call: -1 up or left, +1 down (ENTER too) or right, 0 none.
    int MoveVertical() const { return settings()[slot::MoveVertical]; }
    int MoveHorizontal() const { return settings()[slot::MoveHorizontal]; }
    // Moves the field to another place (a picker that moves its highlight).
    void Place(int column, int row);

    std::string text;
    // The last key read by an edit call (a typed letter in capitals).
    std::string last_key;

private:
    void Load();
    void Call(const std::string& command, int& ending);
    bool Ends(int ending) const;
    FieldSettings& settings() { return kept_ ? *kept_ : own_; }
    const FieldSettings& settings() const { return kept_ ? *kept_ : own_; }

    FieldDescription spec_;
    FieldSettings own_{};
    FieldSettings* kept_ = nullptr;  // the program's settings array, when it keeps one
    std::string save_;
};

}  // namespace common
