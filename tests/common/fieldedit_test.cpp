/*
 * Tests EditField, which is called again and again with the same settings array, text and picture.
 * An empty command edits until a key ends the call, a key-map name such as "I", "J" or "JU" loads
 * the key slots, and "END" formats the text and restores the field's colours. The fixture keeps
 * every argument between calls, so cursor position, saved colours and the started flag carry from
 * one call to the next, as in a form loop. Keys are scripted through the harness; the screen,
 * ending code, slots and logged tones are read back.
 */
#include "common/fieldedit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/calculator.h"
#include "common/profile.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "console/console.h"
#include "support/harness.h"

namespace {

using common::EditField;
using common::FieldSettings;
namespace slot = common::slot;

// The two tones of the error sound, logged when a finish refuses the typed number.
const std::vector<double> kErrorTones{1500, 1000};

class FieldEdit : public ::testing::Test {
protected:
    // Loads the calculator's texts, which F2 uses when it opens the calculator during an edit.
    FieldEdit() { common::text_load(common::kCalculatorTexts); }

    // A field of `max_len` characters in rows of `width` at (row 10, column 20).
    void field(int max_len, int width = 0, int rows = 1, int editable = 1) {
        // Clears every slot first so no earlier case leaks in. A width of 0 means one row as wide
        // as max_len, and back 5 with fore 15 draw as attribute 0x5F.
        s = {};
        s[slot::Editable] = editable;
        s[slot::Rows] = rows;
        s[slot::MaxLength] = max_len;
        s[slot::RowWidth] = width ? width : max_len;
        s[slot::FieldBack] = 5;
        s[slot::FieldFore] = 15;
    }

    // A copy is passed because EditField writes the last key back into its command argument.
    void map(const std::string& name) {
        std::string cmd = name;
        EditField(cmd, ending, column, row, colour, text, picture, s, save);
    }

    // One edit call that takes the keys of `script`.
    int edit(const std::string& script) {
        h.keys(script);
        // An empty command means edit; after the call it holds the key that ended it.
        command.clear();
        return h.run(
            [&] { EditField(command, ending, column, row, colour, text, picture, s, save); });
    }

    void finish() {
        std::string cmd = "END";
        EditField(cmd, ending, column, row, colour, text, picture, s, save);
    }

    std::string shown(int r, int from, int count) const {
        // Columns are 1-based, so column 20 is byte 19 of the row.
        return h.row_bytes(r).substr(static_cast<size_t>(from - 1), static_cast<size_t>(count));
    }

    testing_support::Harness h;
    FieldSettings s{};
    std::string command, text, picture, save;
    // The field starts at row 10, column 20. A colour argument of 1 uses the slot colours; 0 would
    // edit black on white.
    int ending = -1, column = 20, row = 10, colour = 1;
};

// --- geometry --------------------------------------------------------------------------

struct GeometryCase {
    const char* keys;
    int pos, cursor_row, cursor_col;
};

TEST_F(FieldEdit, TwoRowFieldMovesByPositionAndRow) {
    // With 10 characters in rows of 5, position p sits at row 10 + (p - 1) / 5, column 20 + (p -
    // 1) % 5. Six RIGHTs take 1 to 7, which is row 11, column 21; UP then subtracts 5, giving 2.
    const GeometryCase cases[] = {
        {"{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}", 7, 11, 21},
        {"{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{UP}", 2, 10, 21},
        {"{RIGHT}{RIGHT}{RIGHT}{RIGHT}{DOWN}", 10, 11, 24},
        {"{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{DOWN}", 6, 11, 20},  // no row below 6
        {"{UP}{LEFT}", 1, 10, 20},                                 // nothing above or before 1
        {"ABCDEFGHIJKL", 10, 11, 24},  // typing at the last position stays there
        {"ABC{HOME}", 1, 10, 20},
        {"ABC{LEFT}{LEFT}{END}", 4, 10, 23},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.keys);
        field(10, 5, 2);
        text.clear();
        edit(std::string(c.keys) + "{ENTER}");
        // The cursor slots and the console's real cursor must agree.
        EXPECT_EQ(s[slot::CursorPos], c.pos);
        EXPECT_EQ(s[slot::CursorRow], c.cursor_row);
        EXPECT_EQ(s[slot::CursorCol], c.cursor_col);
        EXPECT_EQ(h.cursor_row(), c.cursor_row);
        EXPECT_EQ(h.cursor_col(), c.cursor_col);
    }
}

TEST_F(FieldEdit, TypingPastTheEndOverwritesTheLastCharacter) {
    field(10, 5, 2);
    edit("ABCDEFGHIJKL{ENTER}");
    EXPECT_EQ(text, "ABCDEFGHIL");
    EXPECT_EQ(shown(10, 20, 5), "ABCDE");
    EXPECT_EQ(shown(11, 20, 5), "FGHIL");
}

TEST_F(FieldEdit, StartPadsTheTextAndDrawsEveryRowInTheFieldColours) {
    field(10, 5, 2);
    text = "ABCDEFG";
    edit("{ESC}");
    // On start the text is padded with blanks to the field's 10 characters.
    EXPECT_EQ(text, "ABCDEFG   ");
    EXPECT_EQ(shown(10, 20, 5), "ABCDE");
    EXPECT_EQ(shown(11, 20, 5), "FG   ");
    EXPECT_EQ(h.attr(11, 24), 0x5F);
    EXPECT_EQ(save, "     ");
    // The cursor is hidden once the call returns.
    EXPECT_FALSE(h.cursor_visible());
}

// --- key maps and ending codes -----------------------------------------------------------

TEST_F(FieldEdit, KeyMapsLoadTheirSlots) {
    struct Case {
        const char* name;
        std::vector<int> slots;  // 15..22
    } cases[] = {
        {"I", {75, 77, 72, 80, -1, -2, 135, 136}},
        {"J", {135, 136, 133, 134, 72, 80, 75, 77}},
        {"JU", {75, 77, 999, 999, 72, 80, 999, 999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s = {};
        // Map "I" writes slots 15 to 18, 21 and 22 only, so these two markers must survive it.
        s[19] = -1, s[20] = -2;  // "I" leaves these alone
        map(c.name);
        // Slots 15 to 22 inclusive, eight values.
        std::vector<int> got(s.begin() + 15, s.begin() + 23);
        EXPECT_EQ(got, c.slots);
        // Loading a map does not start the field.
        EXPECT_EQ(s[slot::Started], 0);
    }
}

TEST_F(FieldEdit, FirstEditCallLoadsMapIWhenNoneWasLoaded) {
    field(5);
    edit("{ESC}");
    // These are values map "I" puts in its slots, so the first edit call loaded it.
    EXPECT_EQ(s[slot::InUp], 72);
    EXPECT_EQ(s[slot::LeaveRight], 136);
}

struct EndingCase {
    const char* map;
    const char* keys;
    int ending, vertical, horizontal;
};

TEST_F(FieldEdit, EndingCodes) {
    // With map "I" the arrows move inside the field, so six RIGHTs end nothing at the edge and ESC
    // ends the call. "J" makes every arrow end the call and sets one move slot to +1 or -1. "JU"
    // keeps only UP and DOWN as ending keys. ENTER alone also sets a downward move.
    const EndingCase cases[] = {
        {"I", "{ESC}", 27, 0, 0},
        {"I", "{TAB}", 9, 0, 0},
        {"I", "{ENTER}", 13, 1, 0},
        {"I", "{BS}", 8, 0, 0},  // at position 1
        {"I", "{CTRL+A}", 1, 0, 0},
        {"I", "{CTRL+ENTER}", 10, 0, 0},
        {"I", "{F1}", 314, 0, 0},
        {"I", "{ALT+1}", 314, 0, 0},
        {"I", "{ALT+0}", 323, 0, 0},
        {"I", "{F10}", 323, 0, 0},
        {"I", "{PGUP}", 328, 0, 0},
        {"I", "{PGDN}", 336, 0, 0},
        {"I", "{SHIFT+TAB}", 270, 0, 0},
        {"I", "{CTRL+PGUP}", 387, 0, 0},
        {"I", "{CTRL+PGDN}", 373, 0, 0},
        {"I", "{ALT+X}", 300, 0, 0},
        {"I", "{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{ESC}", 27, 0, 0},  // edge: nothing
        {"J", "{RIGHT}", 332, 0, 1},
        {"J", "{LEFT}", 330, 0, -1},
        {"J", "{UP}", 327, -1, 0},
        {"J", "{DOWN}", 335, 1, 0},
        {"JU", "{UP}", 327, -1, 0},
        {"JU", "{DOWN}", 335, 1, 0},
        {"JU", "{RIGHT}{LEFT}{ESC}", 27, 0, 0},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(std::string(c.map) + " " + c.keys);
        field(5);
        text = "ABC";
        map(c.map);
        edit(c.keys);
        EXPECT_EQ(ending, c.ending);
        EXPECT_EQ(s[slot::MoveVertical], c.vertical);
        EXPECT_EQ(s[slot::MoveHorizontal], c.horizontal);
        // No ending key changes the text padded on entry.
        EXPECT_EQ(text, "ABC  ");
    }
}

TEST_F(FieldEdit, CommandHoldsTheLastKeyInCapitals) {
    field(5);
    edit("x{F1}");
    // The ending key is kept in command even though x was typed first.
    EXPECT_EQ(command, con::ext_key(59));
    edit("q{ESC}");
    EXPECT_EQ(command, "\x1b");
    // The position is kept between calls, so q lands on position 2, and both letters come out in
    // capitals.
    EXPECT_EQ(text, "XQ   ");
}

TEST_F(FieldEdit, EveryEditCallStartsWithNoMove) {
    field(5);
    edit("{ENTER}");
    // ENTER set a downward move; the next call clears it before reading keys.
    EXPECT_EQ(s[slot::MoveVertical], 1);
    edit("{ESC}");
    EXPECT_EQ(s[slot::MoveVertical], 0);
}

// --- typing ------------------------------------------------------------------------------

struct TypingCase {
    const char* picture;
    const char* start;
    const char* keys;
    const char* text;
};

TEST_F(FieldEdit, Typing) {
    const TypingCase cases[] = {
        {"", "", "abc", "ABC    "},
        {"", "ABCDE", "{RIGHT}x", "AXCDE  "},
        {"", "ABCDEFG", "{INS}X", "XABCDEF"},       // the last character drops off
        {"", "ABCDE", "{INS}{INS}X", "XBCDE  "},    // INS again: overwrite
        {"", "ABCDE", "{INS}{RIGHT}X", "AXCDE  "},  // a move ends insert mode
        {"", "ABCDE", "{RIGHT}{DEL}", "ACDE   "},
        {"", "ABCDE", "{RIGHT}{RIGHT}{BS}", "ACDE   "},  // removes the character before
        {"", "AB", "{END}C", "ABC    "},
        {"####.##", "123", "A", "123    "},  // refused without a sound
        {"####.##", "123", "5", "5      "},  // at position 1: the field is blanked
        {"####.##", "123", "{RIGHT}5", "153    "},
        {"####.##", "", "-1.5", "-1.5   "},
        {"####.##", "", " +", " +     "},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.start + " " + c.keys);
        field(7);
        text = c.start;
        picture = c.picture;
        // ESC ends each case, and the tone log must stay empty in every one.
        edit(std::string(c.keys) + "{ESC}");
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(h.tones().empty());
    }
}

TEST_F(FieldEdit, EachEditCallStartsInOverwriteMode) {
    field(5);
    text = "ABCDE";
    // TAB ends the first call while insert is on; the next call is back in overwrite, so X
    // replaces A.
    edit("{INS}{TAB}");
    edit("X{ESC}");
    EXPECT_EQ(text, "XBCDE");
}

TEST_F(FieldEdit, BackspaceAtPositionThreeRemovesTheSecondCharacter) {
    field(5);
    text = "ABCDE";
    edit("{RIGHT}{RIGHT}{BS}{ESC}");
    // The characters after the removed one shift left and a blank fills position 5; the cursor
    // lands on the removed position.
    EXPECT_EQ(text, "ACDE ");
    EXPECT_EQ(s[slot::CursorPos], 2);
    EXPECT_EQ(shown(10, 20, 5), "ACDE ");
}

TEST_F(FieldEdit, DisplayFieldIgnoresTypingButTakesBackspace) {
    // Editable 0 ignores letters and still deletes on BS, but INS and DEL end the call with 337
    // and 338 instead of editing.
    field(5, 0, 1, 0);
    text = "ABCDE";
    edit("xy{RIGHT}{RIGHT}{BS}{INS}");
    EXPECT_EQ(ending, 337);
    EXPECT_EQ(text, "ACDE ");
    edit("{DEL}");
    EXPECT_EQ(ending, 338);
    EXPECT_FALSE(h.cursor_visible());
}

// --- F11 and F12 --------------------------------------------------------------------------

TEST_F(FieldEdit, F11AndF12EndOnABlankText) {
    for (const char* key : {"{F11}", "{F12}", "{ALT+-}", "{ALT+=}", "{SHIFT+F11}"}) {
        SCOPED_TRACE(key);
        field(5);
        text = "";
        edit(key);
        // ALT+= goes with F12; ALT+- and SHIFT+F11 go with F11.
        const bool f12 = std::string(key).find("12") != std::string::npos ||
                         std::string(key).find('=') != std::string::npos;
        EXPECT_EQ(ending, f12 ? 134 : 133);
    }
}

TEST_F(FieldEdit, F11OnATextBlanksItAndEditingGoesOn) {
    field(5);
    text = "ABC";
    // F11 also brings the cursor back to position 1, so x lands there.
    edit("{RIGHT}{RIGHT}{F11}x{ENTER}");
    EXPECT_EQ(ending, 13);
    EXPECT_EQ(text, "X    ");
    EXPECT_EQ(shown(10, 20, 5), "X    ");
}

TEST_F(FieldEdit, F11BlanksEveryRowOfAMultiRowField) {
    field(10, 5, 2);
    text = "ABCDEFGHIJ";
    // After F11 the cursor is at 1: DOWN goes to 6, RIGHT to 7, and x fills 7 and moves on to 8.
    edit("{F11}{DOWN}{RIGHT}x{ENTER}");
    EXPECT_EQ(text, "      X   ");
    EXPECT_EQ(shown(10, 20, 5), "     ");
    EXPECT_EQ(shown(11, 20, 5), " X   ");
    EXPECT_EQ(s[slot::CursorPos], 8);
}

// --- finishing -------------------------------------------------------------------------

struct FinishCase {
    const char* picture;
    const char* typed;
    int blank_zero;
    const char* text;    // after "END"
    const char* screen;  // the field's cells after "END"
    bool refused;
};

TEST_F(FieldEdit, NumericFinish) {
    // BlankZero 1 turns a zero or empty number into an empty text and a blank field. A refused
    // finish keeps the typed text and sounds the two error tones.
    const FinishCase cases[] = {
        {"####.##", "9999", 0, "9999.00", "9999.00", false},
        {"####.##", "-5", 0, "  -5.00", "  -5.00", false},
        {"####.##", "1 2", 0, "  12.00", "  12.00", false},   // blanks are skipped
        {"####.##", "12345", 0, "12345  ", "12345  ", true},  // more whole digits
        {"####.##", "9999.5", 0, "9999.5 ", "9999.5 ", true},
        {"####.##", "-9999", 0, "-9999  ", "-9999  ", true},  // the sign takes a place
        {"###", "1234", 0, "1234", "123", true},              // would show as "%1234"
        {"###", "-12", 0, "-12", "-12", false},
        {"###", "5", 0, "  5", "  5", false},
        {"###", "0", 1, "", "   ", false},
        {"###", "0", 0, "  0", "  0", false},
        {"###", "", 1, "", "   ", false},
        {"###", "7", 1, "  7", "  7", false},
    };
    for (const FinishCase& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.typed);
        // Clears the tone log so each case sees only its own tones.
        con::sound_log_clear();
        picture = c.picture;
        const int width = static_cast<int>(picture.size());
        // The field holds whichever is longer, picture or typed text, in one row as wide as the
        // picture. "1234" under "###" gives 4 characters shown in 3 cells.
        field(std::max(width, static_cast<int>(std::string(c.typed).size())), width);
        s[slot::BlankZero] = c.blank_zero;
        text = c.typed;
        edit("{ENTER}");
        finish();
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(shown(10, 20, width), c.screen);
        EXPECT_EQ(h.tones(), c.refused ? kErrorTones : std::vector<double>{});
        EXPECT_EQ(s[slot::Started], 0);
    }
}

TEST_F(FieldEdit, FinishRestoresTheColoursOfTheCellUnderTheField) {
    // Attribute 0x1E is background 1 with foreground 14, which the field saves on start and writes
    // back on END.
    con::screen().put_cell(10, 20, ' ', 0x1E);
    field(5);
    s[slot::UpperCase] = 1;
    text = "AB";
    edit("{ENTER}");
    EXPECT_EQ(h.attr(10, 20), 0x5F);
    EXPECT_EQ(s[slot::SavedBack], 1);
    EXPECT_EQ(s[slot::SavedFore], 14);
    finish();
    EXPECT_EQ(h.attr(10, 20), 0x1E);
    EXPECT_EQ(h.attr(10, 24), 0x1E);
    // END also clears the upper-case slot.
    EXPECT_EQ(s[slot::UpperCase], 0);
    EXPECT_EQ(con::screen().foreground(), 14);
    EXPECT_EQ(con::screen().background(), 1);
}

TEST_F(FieldEdit, FieldStartedOnABlinkingCellComesBackWithoutBlinking) {
    con::screen().put_cell(10, 20, ' ', 0x9E);
    field(5);
    edit("{ENTER}");
    // The saved background keeps the blink bit, so 0x9E gives 9, yet END writes the cell back as
    // 0x1E.
    EXPECT_EQ(s[slot::SavedBack], 9);
    finish();
    EXPECT_EQ(h.attr(10, 20), 0x1E);
}

TEST_F(FieldEdit, ColourArgumentZeroEditsBlackOnWhite) {
    colour = 0;
    field(5);
    edit("A{ENTER}");
    // A colour argument of 0 overrides the 5 and 15 that field() put in the slots.
    EXPECT_EQ(s[slot::FieldFore], 0);
    EXPECT_EQ(s[slot::FieldBack], 7);
    EXPECT_EQ(h.attr(10, 20), 0x70);
}

TEST_F(FieldEdit, LaterEditCallsDoNotRedrawOnEntry) {
    field(5);
    text = "AB";
    edit("{TAB}");
    // A cell changed inside the field between calls survives the second call, which does not
    // repaint on entry.
    con::screen().put_cell(10, 24, 'Z', 0x07);
    edit("{TAB}");
    EXPECT_EQ(h.ch(10, 24), 'Z');
}

// --- calculator ------------------------------------------------------------------------

TEST_F(FieldEdit, F2OpensTheCalculatorAndEditingGoesOn) {
    for (const char* key : {"{F2}", "{ALT+2}"}) {
        SCOPED_TRACE(key);
        field(5);
        text = "";
        int shown_page = -1;
        // Key index 1 is the ESC that closes the calculator, so the page shown then must be page
        // 1.
        h.on_key([&](size_t index) {
            if (index == 1) shown_page = con::screen().visual_page();
        });
        edit(std::string(key) + "{ESC}x{ENTER}");
        EXPECT_EQ(shown_page, 1);
        EXPECT_EQ(ending, 13);
        EXPECT_EQ(text, "X    ");
        EXPECT_EQ(h.attr(10, 20), 0x5F);
        // Drops the callback so it does not outlive the captured shown_page.
        h.on_key(nullptr);
    }
}

// --- degenerate settings -----------------------------------------------------------------

TEST_F(FieldEdit, DegenerateSettingsNeitherHangNorFail) {
    struct Case {
        int rows, max_len, width, column, pos;
    } cases[] = {
        {1, 5, 0, 20, 0},      // no row width
        {0, 0, 0, 20, 0},      // nothing at all
        {2, 10, -3, 20, 99},   // negative width, position past the end
        {1, 30, 30, 70, -4},   // runs off the right edge
        {30, 100, 10, 20, 1},  // more rows than the screen has
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " " << c.max_len << " " << c.width);
        field(c.max_len, c.width, c.rows);
        // field() would turn a width of 0 into max_len, so the raw width is put back.
        s[slot::RowWidth] = c.width;
        column = c.column;
        text = "";
        edit("AB{DOWN}{UP}{RIGHT}{LEFT}{END}{HOME}{F11}C{DEL}{INS}D{ENTER}");
        EXPECT_EQ(ending, 13);
        EXPECT_EQ(con::last_error(), 0);
        // A position set out of range by hand must be brought back to at least 1 on the next call.
        s[slot::CursorPos] = c.pos;
        EXPECT_EQ(edit("Z{ENTER}"), 0);
        EXPECT_GE(s[slot::CursorPos], 1);
        finish();
    }
}

TEST_F(FieldEdit, ATextShortenedBetweenCallsIsPaddedAgain) {
    field(8);
    text = "ABCDEFGH";
    edit("{END}{TAB}");
    // The shortened text is padded back to the field's 8 characters on the next call.
    text = "AB";
    edit("X{BS}{DEL}{ENTER}");
    EXPECT_EQ(text.size(), 8u);
}

// --- the programs' forms -------------------------------------------------------------------

TEST_F(FieldEdit, KitchenF11EndsAsEscapeAndF12IsAnOrdinaryKey) {
    auto& o = common::profile().field;
    // EndAsEscape makes F11 end the call with 27, keeping both text and position.
    o.f11 = common::FieldF11Rule::EndAsEscape;
    o.cursor_top = 10, o.cursor_bottom = 12;
    field(5);
    text = "ABC";
    map("JU");
    edit("{RIGHT}{F11}");
    EXPECT_EQ(ending, 27);
    EXPECT_EQ(text, "ABC  ");
    EXPECT_EQ(s[slot::CursorPos], 2);
    edit("{F12}");
    // F12 is then an ordinary ending key with its own code, and the profile's cursor shape, 10 to
    // 12, reaches the console.
    EXPECT_EQ(ending, 389);
    EXPECT_EQ(con::screen().snapshot().cursor_start, 10);
    EXPECT_EQ(con::screen().snapshot().cursor_stop, 12);
}

TEST_F(FieldEdit, MapJMakesF12TheInFieldDownKeyWhenF12IsOrdinary) {
    common::profile().field.f11 = common::FieldF11Rule::EndWithCode;
    field(10, 5, 2);
    map("J");
    edit("{F12}{ESC}");
    // Under this F11 rule, map "J" puts F12 in the in-field down slot, taking position 1 to 6 in
    // rows of 5.
    EXPECT_EQ(s[slot::CursorPos], 6);
}

TEST_F(FieldEdit, LookupForm) {
    auto& o = common::profile().field;
    o.f11 = common::FieldF11Rule::EndWithCode;
    o.always_upper_case = false;
    o.colour_field_fore = 15;
    o.colour_finish_fore = 15;
    common::profile().keys.f2_opens_calculator = false;
    con::screen().put_cell(10, 20, ' ', 0x30);
    field(5);
    s[slot::FieldFore] = 0;
    s[slot::FieldBack] = 3;
    map("JU");
    edit("abc{F11}");
    EXPECT_EQ(ending, 133);
    // With always_upper_case off and the upper-case slot clear, typed letters keep their case.
    EXPECT_EQ(text, "abc  ");
    EXPECT_EQ(h.attr(10, 20), 0x3F);  // bright white whatever the caller asked
    edit("{F2}");
    EXPECT_EQ(ending, 315);
    // Setting the slot brings capitals back even with always_upper_case off.
    s[slot::UpperCase] = 1;
    edit("{HOME}xy{ESC}");
    EXPECT_EQ(text, "XYc  ");
    finish();
    // The finish colours are the profile's foreground 15 on background 3, saved from the cell
    // under the field.
    EXPECT_EQ(con::screen().foreground(), 15);
    EXPECT_EQ(con::screen().background(), 3);
}

TEST_F(FieldEdit, PoleDisplayFormHasNoAltKeys) {
    auto& o = common::profile().field;
    // Without the Alt remap, ALT+1 ends with 375 rather than the 314 it gives under the remap.
    o.alt_remap = false;
    o.always_upper_case = false;
    field(60);
    text = "c:\\pos\\";
    map("JU");
    edit("{ALT+1}");
    EXPECT_EQ(ending, 375);
    edit("{ALT+=}");
    EXPECT_EQ(ending, 386);
    edit("{F2}");
    EXPECT_EQ(ending, 315);
    edit("{F11}x{ENTER}");  // the shared rule: the text is blanked, editing goes on
    EXPECT_EQ(text, "x" + std::string(59, ' '));
}

TEST_F(FieldEdit, MonitorFormForcesTheColourLook) {
    auto& o = common::profile().field;
    o.force_colour = true;
    o.f11 = common::FieldF11Rule::EndWithCode;
    colour = 0;
    field(8);
    map("JU");
    // map() itself sets the colour argument to 1 when the profile forces colour.
    EXPECT_EQ(colour, 1);
    edit("AB{F11}");
    EXPECT_EQ(ending, 133);
    EXPECT_EQ(h.attr(10, 20), 0x5F);
}

TEST_F(FieldEdit, BeepingFormsRefuseWithOneBeep) {
    common::profile().field.beep_on_refusal = true;
    picture = "##";
    field(3, 2);
    text = "123";
    edit("{ENTER}");
    finish();
    // With beep_on_refusal, a refusal logs one entry of 0 instead of the two error tones.
    EXPECT_EQ(h.tones(), std::vector<double>{0});
}

}  // namespace
