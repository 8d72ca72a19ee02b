// What the station's setup screens share: their look (white on grey, blue windows with
// white text, red error windows), the text fields they edit and the missing-folder message.
#pragma once

#include <string>
#include <vector>

#include "common/screen_field.h"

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

// A one-row text field of the station's screens: the caller's colours 0 on 3, key map "JU",
// typed letters in capitals, ending on [TAB], ESC or a row move.
common::FieldDescription StationField(int column, int row, int length);
// How an edit ended: the ending key and the vertical move (0, -1, +1).
struct FieldEnd {
    int key = 0;
    int move = 0;
};
// Edits `text` (kept padded) until one of the field's ending keys or an ending move, then
// finishes the field.
FieldEnd EditTextField(const common::FieldDescription& field, std::string& text);
// A field of a setup screen: edited from `value` without its blanks; unless ESC ended it,
// `value` becomes the text in capitals without its blanks.
FieldEnd EditSetupField(const common::FieldDescription& field, std::string& value);

}  // namespace lookup
