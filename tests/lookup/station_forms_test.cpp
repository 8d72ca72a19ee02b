// The station's forms of the shared routines, as its profile sets them: the key reader,
// the choice list, the field editor and the number entry.
#include "common/choicelist.h"
#include "common/fieldedit.h"
#include "common/numentry.h"
#include "common/shared.h"
#include "lookup/keys.h"
#include "lookup_fixture.h"

namespace lookup_test {
namespace {

class StationFormsTest : public LookupTest {
protected:
    // Runs one GetKey and returns the code it leaves in the shared KeyCode.
    int key_code(const std::string& keys) {
        EXPECT_EQ(run(keys, [] { lookup::GetKey(); }), 0) << keys;
        return common::shared().KeyCode;
    }
    struct Field {
        int key = 0;
        std::string text;
        int fore = 0, back = 0;  // the field's colours while it was edited
        int after = 0;           // the attribute written after "END"
    };
    // A field of 8 at (5, 10) with the caller colours 0 on 3, edited once.
    Field edit(const std::string& keys, const std::string& start, const char* map = "JU") {
        Field f;
        f.text = start;
        // Colours are read at the field's first cell before each key, so the values kept are those
        // from before the last key.
        h().on_key([&](size_t) { f.fore = h().fg(5, 10), f.back = h().bg(5, 10); });
        EXPECT_EQ(run(keys,
                      [&] {
                          common::FieldSettings s{};
                          s[common::slot::Editable] = 1, s[common::slot::Rows] = 1;
                          s[common::slot::MaxLength] = 8, s[common::slot::RowWidth] = 8;
                          s[common::slot::FieldBack] = 3, s[common::slot::FieldFore] = 0;
                          int colour = common::shared().ColorMode;
                          std::string cmd = map, save;
                          common::EditField(cmd, f.key, 10, 5, colour, f.text, "", s, save);
                          cmd.clear();
                          common::EditField(cmd, f.key, 10, 5, colour, f.text, "", s, save);
                          cmd = "END";
                          common::EditField(cmd, f.key, 10, 5, colour, f.text, "", s, save);
                          f.after = con::screen().attribute();
                      }),
                  0);
        return f;
    }
};

// Pairs map to one code: F2 and ALT+2 give 60, F11 and ALT+- give 27, F12 and ALT+= give 134, '9'
// and TAB give 9, '8' and BS give 8. '0', 'a' and '-' all give 0.
TEST_F(StationFormsTest, TheKeyReadersCodes) {
    const struct {
        const char* keys;
        int code;
    } cases[] = {{"{F2}", 60},   {"{ALT+2}", 60},    {"{F11}", 27},   {"{ALT+-}", 27},
                 {"{F12}", 134}, {"{ALT+=}", 134},   {"9", 9},        {"{TAB}", 9},
                 {"8", 8},       {"{BS}", 8},        {"0", 0},        {"a", 0},
                 {"+", 43},      {"-", 0},           {"{ALT+0}", 68}, {"{CTRL+A}", 1},
                 {"{PGDN}", 81}, {"{SHIFT+TAB}", 15}};
    for (const auto& c : cases) EXPECT_EQ(key_code(c.keys), c.code) << c.keys;
    EXPECT_EQ(beeps(), 0);
    // No key beeps and no calculator appears.
    EXPECT_FALSE(h().shows("CALC"));
}

TEST_F(StationFormsTest, TheChoiceListEndsWithNinetyNineOnTabAndNine) {
    const std::vector<std::string> items{"", "One", "Two", "Three"};
    const struct {
        const char* keys;
        int sel, key, beeps;
    } cases[] = {{"{DOWN}{TAB}", 3, 99, 0}, {"9", 2, 99, 0},      {"{F2}", 2, 60, 0},
                 {"{ALT+1}", 2, 59, 0},     {"{F11}", 27, 27, 0}, {"4{F12}{BS}a{ENTER}", 2, 13, 0}};
    for (const auto& c : cases) {
        int sel = 2, key = 0;
        ASSERT_EQ(run(c.keys, [&] { common::ChooseFromList(4, 10, 3, items, 2, sel, key, 0); }), 0);
        EXPECT_EQ(sel, c.sel) << c.keys;
        EXPECT_EQ(key, c.key) << c.keys;
        EXPECT_EQ(beeps(), c.beeps) << c.keys;
        con::sound_log_clear();
    }
    int sel = 1, key = 0;
    ASSERT_EQ(run("2{ENTER}",
                  [&] {
                      // Item 2 is empty, so typing 2 beeps once instead of choosing it.
                      common::ChooseFromList(4, 10, 3, {"", "One", "", "Three"}, 2, sel, key, 0);
                  }),
              0);
    EXPECT_EQ(beeps(), 1);  // one beep for the empty item
}

TEST_F(StationFormsTest, TheFieldEditorsEndingsAndLooks) {
    Field f = edit("ab{F11}", "");
    // F11 ends the edit with 133, and the text stays in lower case.
    EXPECT_EQ(f.key, 133);
    EXPECT_EQ(f.text.substr(0, 2), "ab");  // no capitals unless asked for, F11 leaves the text
    // F12 ends with 389 whether the command is "JU" or "I".
    EXPECT_EQ(edit("{F12}", "X").key, 389);
    EXPECT_EQ(edit("{F12}", "X", "I").key, 389);
    EXPECT_EQ(edit("{F2}", "X").key, 315);
    EXPECT_EQ(edit("{UP}", "X").key, 327);
    f = edit("{ENTER}", "X");
    EXPECT_EQ(f.fore, 15);  // bright white although the caller asked for black
    EXPECT_EQ(f.back, 3);
    EXPECT_EQ(f.after & 0x0F, 15);
    EXPECT_EQ(h().cursor_row(), 5);
    EXPECT_EQ(con::screen().cursor_start(), 10);
    EXPECT_EQ(con::screen().cursor_stop(), 12);

    // With ColorMode 0 the field is black on white instead.
    common::shared().ColorMode = 0;
    f = edit("{ENTER}", "X");
    EXPECT_EQ(f.fore, 0);
    EXPECT_EQ(f.back, 7);
    EXPECT_EQ(beeps(), 0);
}

TEST_F(StationFormsTest, TheNumberEntryStartsFreshAndBeepsOnceForARefusal) {
    const struct {
        const char* keys;
        double start, value;
        int key, beeps;
    } cases[] = {{"5{ENTER}", 42, 5, 13, 0},
                 {"a.1{ENTER}", 0, 1, 13, 2},
                 {"123456789012345{ENTER}", 0, 12345678901234.0, 13, 0},
                 {"{F2}", 7, 7, 60, 0},
                 {"{F11}", 7, 7, 27, 0},
                 {"{PGUP}", 0, 0, 73, 0}};
    for (const auto& c : cases) {
        double value = c.start;
        int key = 2, whole = 0, fresh = 0, decimals = 0;
        std::string mask = "##############";
        ASSERT_EQ(
            run(c.keys,
                [&] { common::EnterNumber(37, 15, mask, whole, key, fresh, decimals, value); }),
            0);
        EXPECT_EQ(value, c.value) << c.keys;
        EXPECT_EQ(key, c.key) << c.keys;
        EXPECT_EQ(beeps(), c.beeps) << c.keys;
        con::sound_log_clear();
    }
}

}  // namespace
}  // namespace lookup_test
