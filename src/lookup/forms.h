// What the station's setup screens share: their look (white on grey, blue windows with
// white text, red error windows), the text fields they edit and the missing-folder message.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lookup {

// White on grey (grey on black in black and white), and the screen cleared.
void ClearSetupScreen();
// A blue window with white text, as DrawShadowWindow draws it (column, row, width, height).
void DrawBlueWindow(int column, int row, int width, int height);
// Each line at (row + i, column), as the console writes text.
void PutLines(int row, int column, const std::vector<std::string>& lines);
// The key window of the register folder and password screens.
void DrawSaveCancelKeys();

// The red window of an error with its lines from (row + 1, column + 2), the beep, white on
// grey in colour, and one key. The caller puts back what the window covered.
void ShowErrorWindow(int column, int row, int width, int height,
                     const std::vector<std::string>& lines);

// Whether DataPath and DataFileName are both set; otherwise the missing PATH message is
// shown and false is returned (the caller leaves its screen).
bool RegisterFolderKnown();
// The missing PATH message: a red window, the beep, one key.
void ShowNoPathMessage();

// A one-row text field edited through EditField with the station's settings array.
struct TextField {
    int column = 0, row = 0;
    int length = 1;                 // maxLength and rowWidth
    int back = 3, fore = 0;         // the caller's field colours
    std::string key_map = "JU";     // "I", "J" or "JU"
    bool upper_case = true;         // capitals asked for before every edit call
};
// How an edit ended: the ending key and the vertical move (0, -1, +1).
struct FieldEnd {
    int key = 0;
    int move = 0;
};
// Loads the key map, calls the editor until `ends` says yes for the ending key or a row
// move is reported, then finishes the field. `text` holds the edited text (padded).
FieldEnd EditTextField(const TextField& field, std::string& text,
                       const std::function<bool(int key)>& ends);
// A field of a setup screen: edited from `value` without its blanks until [TAB], ESC or a
// row move; unless ESC ended it, `value` becomes the text in capitals without its blanks.
FieldEnd EditSetupField(const TextField& field, std::string& value);

}  // namespace lookup
