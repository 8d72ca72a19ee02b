/*
 * Edits the store's thirty instruction lines one line at a time. EditInstructions loads them into
 * an Editor, shows the help until a key, then draws the page and legend. It then loops: edit_line
 * edits the current line until an ending key or a row move, and act_on handles that key. PgUp and
 * PgDn turn the set, [TAB] centres the line, F5 empties it and F3 shows or hides the character
 * table. The Editor carries the set, the line and whether the table covers the legend between
 * calls. ESC ends the loop, and the lines are saved only if they loaded.
 */
#include "lookup/instructions_editor.h"

#include <cstdio>
#include <string>

#include "common/fieldedit.h"
#include "common/look.h"
#include "common/screen_text.h"
#include "common/windows.h"
#include "lookup/forms.h"
#include "lookup/keys.h"
#include "lookup/lookup_file.h"
#include "lookup/texts.h"

namespace lookup {

namespace {

namespace ending = common::ending;

// State shared by edit_line and act_on: `set` picks the page, `line` the row within it, and
// `table_shown` is 1 while the character table stands over the legend.
struct Editor {
    Instructions lines;
    int set = 0;   // 0-2
    int line = 0;  // 0-9
    int table_shown = 0;
};

// The title is framed by the codes 185 and 204. Each line is padded to kLineWidth before it is
// written, so a short line also overwrites the longer text shown there before.
void show_page(const Editor& e) {
    const std::string title = std::string(1, static_cast<char>(185)) + " INSTRUCTION SET " +
                              std::to_string(e.set + 1) + " " + static_cast<char>(204);
    common::PutText(2, 30, title);
    for (int l = 0; l < kLinesPerSet; ++l) {
        std::string text = e.lines[static_cast<size_t>(e.set)][static_cast<size_t>(l)];
        text.resize(kLineWidth, ' ');
        common::PutClippedText(l + 3, 4, text.substr(0, kLineWidth));
    }
}

// In colour, rows 15-25 are blanked first. F3 relies on this to remove the character table, which
// ShowAltCharTable draws over these rows.
void draw_legend() {
    if (common::ColourLook()) {
        common::SetLook({15, 7}, {});
        for (int row = 15; row <= 25; ++row) common::PutClippedText(row, 1, std::string(80, ' '));
    }
    DrawBlueWindow(10, 17, 60, 8);
    PutLines(18, 17, TextItems("InstructionsLegend", 6));
}

void show_help() {
    DrawBlueWindow(2, 5, 77, 16);
    PutLines(6, 5, TextItems("InstructionsHelp", 14));
    GetKey();
}

void draw_editor(const Editor& e) {
    ClearSetupScreen();
    DrawBlueWindow(2, 2, 77, 12);
    show_page(e);
    draw_legend();
}


// Edits the current line once; returns the ending key (0 for a row move, done already).
int edit_line(Editor& e) {
    std::string& text = e.lines[static_cast<size_t>(e.set)][static_cast<size_t>(e.line)];
    // Sits at column 4 and row line + 3, where show_page wrote the line. upper_case is turned off,
    // so lower-case letters typed here are kept.
    common::FieldDescription field = StationField(4, e.line + 3, kLineWidth);
    field.upper_case = false;
    field.ending_keys = {ending::F3,   ending::F5,  ending::PgUp,
                         ending::PgDn, ending::Tab, ending::Esc};
    // Lines are held without trailing blanks, both for the edit and when stored back.
    std::string edited = common::TrimTrailingBlanks(text);
    const FieldEnd end = EditTextField(field, edited);
    text = common::TrimTrailingBlanks(edited);
    if (end.move != 0) {
        e.line = (e.line + end.move + kLinesPerSet) % kLinesPerSet;
        return 0;
    }
    return end.key;
}

// Acts on one ending key; false on ESC.
bool act_on(Editor& e, int key) {
    std::string& text = e.lines[static_cast<size_t>(e.set)][static_cast<size_t>(e.line)];
    switch (key) {
        case ending::PgUp:
            // Adding kInstructionSets - 1 keeps the modulo's operand non-negative: with three
            // sets, set 0 goes back to set 2.
            e.set = (e.set + kInstructionSets - 1) % kInstructionSets;
            show_page(e);
            break;
        case ending::PgDn:
            e.set = (e.set + 1) % kInstructionSets;
            show_page(e);
            break;
        case ending::Tab: text = CentredLine(text); break;
        case ending::F5: text.clear(); break;
        case ending::F3:
            if (e.table_shown != 0) {
                draw_legend();
                e.table_shown = 0;
            } else {
                // A row of 1 is 12 or less, so the table goes to rows 15-25 over the legend and
                // `table_shown` becomes 1.
                ShowAltCharTable(1, e.table_shown);
            }
            break;
        case ending::Esc: return false;
        default: break;
    }
    return true;
}

}  // namespace

const int kAltCharCodes[80] = {
    142, 143, 133, 160, 132, 134, 131, 146, 145, 128,  //
    135, 144, 138, 130, 137, 136, 141, 161, 139, 140,  //
    165, 164, 153, 149, 162, 148, 147, 154, 151, 163,  //
    129, 150, 152, 157, 158, 159, 166, 167, 168, 173,  //
    155, 156, 169, 170, 224, 225, 226, 227, 228, 229,  //
    230, 231, 232, 233, 234, 235, 236, 237, 238, 239,  //
    240, 171, 172, 174, 175, 241, 242, 243, 244, 245,  //
    246, 247, 248, 249, 250, 251, 252, 253, 254, 255,
};

std::string CentredLine(const std::string& line) {
    const std::string text = common::TrimBlanks(line);
    // Worked example: "SALE" (4 characters) gets 36 - 2 = 34 blanks in front. A 75-character line
    // gives 36 - 37 = -1, which is clamped to 0.
    const int lead = 36 - static_cast<int>(text.size()) / 2;
    return std::string(static_cast<size_t>(lead > 0 ? lead : 0), ' ') + text;
}

void ShowAltCharTable(int row, int& shown) {
    shown = 1;
    const int offset = row <= 12 ? 14 : 0;
    for (int r = 1; r <= 11; ++r) common::PutClippedText(offset + r, 4, std::string(72, ' '));
    for (int r = 1; r <= 10; ++r)
        for (int c = 0; c < 8; ++c) {
            const int code = kAltCharCodes[10 * c + r - 1];
            char number[8];
            // The codes are at most 255, so " %03d " is 5 characters and fits in `number` with its
            // terminator. Each cell is the character followed by its number, 9 columns apart.
            std::snprintf(number, sizeof number, " %03d ", code);
            common::PutClippedText(offset + r, 6 + 9 * c,
                                   std::string(1, static_cast<char>(code)) + number);
        }
    common::PutText(offset + 11, 5,
                    "To enter character hold down ALT, type number, release ALT. [F3] Clear");
}

void EditInstructions() {
    ClearSetupScreen();
    // When the folder is unknown, RegisterFolderKnown has already shown its message, so the editor
    // is simply not entered.
    if (!RegisterFolderKnown()) return;
    Editor e;
    const bool loaded = LoadInstructions(e.lines);
    show_help();
    draw_editor(e);
    for (;;) {
        const int key = edit_line(e);
        if (act_on(e, key)) continue;
        // When the load failed, the lines in `e` started out as the failed read left them, so they
        // are not written over the file.
        if (loaded) SaveInstructions(e.lines);
        return;
    }
}

}  // namespace lookup
