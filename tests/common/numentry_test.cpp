/*
 * Tests EnterNumber, the numeric field editor, by queueing harness keys, running one entry at row
 * 5, column 10, and reading back the field's bytes and attribute along with the in/out arguments.
 * The fixture's members are those arguments: on entry `key` selects a mode and `fresh`, `whole`
 * and `value` give the start, and on exit `key` holds the code of the ending key and
 * `value`/`whole` the result. The members keep their values from one `enter` to the next, so each
 * case resets what it depends on. Options in `common::profile()` and `common::shared()` change
 * which keys end, beep or are refused.
 */
#include "common/numentry.h"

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

using common::EnterNumber;

// The harness's log of the default error sound, compared whole against `h.tones()`, so a refusal
// must give exactly these two tones in this order.
const std::vector<double> kErrorTones{1500, 1000};
const std::string P(1, '\x16');  // the placeholder glyph of an empty place

class NumberEntry : public ::testing::Test {
protected:
    // The calculator's texts are loaded at construction because F2 can open the calculator in the
    // middle of an entry.
    NumberEntry() { common::text_load(common::kCalculatorTexts); }

    // One entry in the field at (row 5, column 10) taking the keys of `script`.
    // `whole` is the start value only where a test sets it after the previous entry.
    int enter(const std::string& script) {
        h.keys(script);
        return h.run([&] { EnterNumber(10, 5, mask, whole, key, fresh, decimals, value); });
    }

    // Column 10 is counted from 1, so the field starts at byte offset 9; the span follows `mask`,
    // so it widens or narrows when a test changes the mask.
    std::string field() const { return h.row_bytes(5).substr(9, mask.size()); }

    testing_support::Harness h;
    std::string mask = "#####";
    int whole = 0, key = 0, fresh = 0, decimals = 0;
    double value = 0;
};

TEST_F(NumberEntry, DisplayRightAlignsWithPlaceholders) {
    struct Case {
        const char* mask;
        double value;
        std::string shown;
    } cases[] = {
        {"#####.###", 1234, P + P + P + P + "1.234"},
        {"#####.###", 5, P + P + P + P + P + "." + P + P + "5"},
        {"#####.###", 0, P + P + P + P + P + "." + P + P + P},
        {"#####.###", 1005, P + P + P + P + "1.005"},
        {"####.##", 12345, P + "123.45"},
        {"#####", -42, P + P + "-42"},
        {"#####", 12345, "12345"},
        {"##############", 12345678901234, "12345678901234"},
    };
    // Each value is drawn right-aligned, with the decimal places filled from the right: 1234 in
    // "#####.###" shows as 1.234 and 5 as .005. `whole` is reset because a zero `value` would
    // otherwise start from it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        mask = c.mask;
        value = c.value;
        whole = 0;
        enter("{ENTER}");
        EXPECT_EQ(field(), c.shown);
        // The field's first cell keeps its edit attribute after ENTER, whatever the mask.
        EXPECT_EQ(h.attr(5, 10), 0x5F);
    }
}

TEST_F(NumberEntry, ZeroStartEndsWithZero) {
    EXPECT_EQ(enter("{ENTER}"), 0);
    EXPECT_EQ(key, 13);
    EXPECT_EQ(whole, 0);
    EXPECT_EQ(value, 0);
    // At the end the screen's colours are set to 15 on 1 and the cursor is hidden, whatever they
    // were during the entry.
    EXPECT_EQ(field(), P + P + P + P + P);
    EXPECT_EQ(con::screen().foreground(), 15);
    EXPECT_EQ(con::screen().background(), 1);
    EXPECT_FALSE(h.cursor_visible());
}

// `whole_in` and `fresh_in` go in before the keys; `value` and `whole` are what must come out.
struct DigitCase {
    const char* mask;
    double start;
    int whole_in, fresh_in;
    const char* keys;
    double value;
    int whole;
};

TEST_F(NumberEntry, DigitsShiftInFromTheRight) {
    const DigitCase cases[] = {
        {"#####", 0, 0, 0, "123456", 12345, 12345},  // five places: the sixth is ignored
        {"#####", 0, 0, 0, "123456{BS}", 1234, 1234},
        {"#####", 0, 0, 0, "-42", -42, -42},
        {"#####", 0, 0, 0, "-12345", -1234, -1234},  // the minus takes one place
        {"#####", 0, 0, 0, "12-", -120, -120},
        {"#####", 0, 0, 0, "-", 0, 0},
        {"#####", -5, 0, 0, "3", 53, 53},  // the sign starts at +1
        {"#####", 7, 0, 1, "3", 3, 3},
        {"#####", 7, 0, 0, "3", 73, 73},
        {"#####", 0, 42, 0, "", 42, 42},  // value 0 takes whole
        {"#####", 0, 42, 0, "1", 421, 421},
        {"#####", 77, 0, 0, "123{INS}", 77, 77},
        {"#####", 77, 0, 0, "12{DEL}", 0, 0},
        {"#####", 77, 0, 0, "12{DEL}5", 5, 5},
        {"#####", 0, 0, 0, "-42{BS}{BS}{BS}12345", 12345, 12345},
        {"#####", 0, 0, 0, "0007", 7, 7},
        {"##############", 0, 0, 0, "123456789012345", 12345678901234, 0},
        {"##########", 0, 0, 0, "999999999", 999999999, 999999999},
        {"##########", 0, 0, 0, "1000000000", 1000000000, 0},
        {"#####", 2.5, 0, 0, "", 2.5, 2},  // rounded half to even
        {"#####", 3.5, 0, 0, "", 3.5, 4},
        {"#####", -2.5, 0, 0, "", -2.5, -2},
    };
    // A few cases traced: "12-" gives -120 because a minus after the digits negates without using
    // a place; with `fresh` 1 the first digit replaces 7, while with 0 it is appended to give 73;
    // start -5 then "3" gives 53, because the sign starts at +1. The table shows `whole` staying 0
    // from 1000000000 upwards while 999999999 comes through, and 2.5 rounding to 2 but 3.5 to 4.
    for (const DigitCase& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.keys);
        mask = c.mask;
        value = c.start;
        whole = c.whole_in;
        fresh = c.fresh_in;
        key = 1;
        enter(std::string(c.keys) + "{ENTER}");
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(key, 13);
        // None of these keys is refused, so no error tone may sound, even for the ignored sixth
        // digit.
        EXPECT_TRUE(h.tones().empty());
    }
}

TEST_F(NumberEntry, MinusStandsLeftOfTheDigitsOrAloneInTheLastColumn) {
    enter("-42{ENTER}");
    EXPECT_EQ(field(), P + P + "-42");
    // `value` and `whole` carry over between entries, so both are reset before the next script.
    value = 0, whole = 0;
    enter("-42{BS}{BS}{ENTER}");
    EXPECT_EQ(value, 0);
    EXPECT_EQ(field(), P + P + P + P + "-");
    value = 0, whole = 0;
    enter("-42{BS}{BS}{BS}{ENTER}");
    EXPECT_EQ(field(), P + P + P + P + P);
    value = 0, whole = 0;
    enter("-{ENTER}");
    EXPECT_EQ(field(), P + P + P + P + "-");
}

TEST_F(NumberEntry, DeleteDropsPendingKeys) {
    // The three BS remove the digits and then the minus, so the field ends fully empty.
    enter("1{AHEAD {DEL}23}{ENTER}");
    EXPECT_EQ(value, 0);
    EXPECT_EQ(key, 13);
}

struct ModeCase {
    int mode;
    double start;
    const char* keys;
    int key;
    double value;
    bool sound;
};

TEST_F(NumberEntry, KeyModes) {
    const ModeCase cases[] = {
        {1, 12, "{ESC}", 27, 12, false},
        {2, 12, "{F11}", 27, 12, false},
        {1, 12, "{ALT+-}", 27, 12, false},
        {0, 12, "{ESC}{ESC}", 27, 0, false},  // the first clears, the second ends
        {0, 12, "{F11}{F11}", 27, 0, false},
        {0, -5, "{ESC}", 27, -5, false},
        {3, 12, "{ESC}{ESC}", 27, 0, false},
        {1, 12, "{UP}", 72, 12, false},
        {2, 12, "{DOWN}", 80, 12, false},
        {3, 12, "{PGUP}", 73, 12, false},
        {1, 12, "{F12}", 134, 12, false},
        {1, 12, "{ALT+=}", 134, 12, false},
        {1, 12, "{ALT+1}", 59, 12, false},
        {0, 12, "{UP}{ENTER}", 13, 12, true},
        {0, 12, "{F1}{ENTER}", 13, 12, true},
        {0, 12, "{TAB}", 9, 12, false},
        {0, 12, "+", 43, 12, false},
        {0, 12, "*", 42, 12, false},
        {1, 12, "A{ENTER}", 13, 12, true},
        {1, 12, "{ENTER}", 13, 12, false},
        {1, 12, ".{ENTER}", 13, 12, true},  // no decimal part allowed
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.keys);
        // The sound log is cleared for each case so that only this case's tones are compared.
        con::sound_log_clear();
        key = c.mode;
        value = c.start;
        // The table shows that in mode 0 a first ESC clears 12 and a second ends the entry, while
        // in the same mode ESC on -5 ends it at once and keeps -5. Keys that mode 0 refuses (UP,
        // F1) sound the error tones and the entry goes on to ENTER.
        enter(c.keys);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(h.tones(), c.sound ? kErrorTones : std::vector<double>{});
    }
}

// With `decimals` 1, a point widens the mask to "#####.###" and shows 12 in the decimal places; a
// second point goes back to five places, clears the value and blanks the four cells the decimal
// part had used.
TEST_F(NumberEntry, PointSwitchesTheDecimalPart) {
    decimals = 1;
    value = 12;
    enter(".{ENTER}");
    EXPECT_EQ(mask, "#####.###");
    EXPECT_EQ(field(), P + P + P + P + P + "." + P + "12");
    EXPECT_EQ(value, 12);
    EXPECT_EQ(decimals, 1);

    enter(".{ENTER}");
    EXPECT_EQ(mask, "#####");
    EXPECT_EQ(value, 0);
    EXPECT_EQ(decimals, 0);
    // Nine cells are read because the field had been nine wide, so the blanks show that the old
    // decimal part was wiped.
    EXPECT_EQ(h.row_bytes(5).substr(9, 9), P + P + P + P + P + "    ");
}

TEST_F(NumberEntry, BlackAndWhiteFieldColours) {
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 3;
    enter("{ENTER}");
    // In black and white, MonoForeground 3 ends up in the field attribute's high nibble, and after
    // the entry the screen is left at 3 on 0.
    EXPECT_EQ(h.attr(5, 10), 0x30);
    EXPECT_EQ(con::screen().foreground(), 3);
    EXPECT_EQ(con::screen().background(), 0);
}

TEST_F(NumberEntry, F2OpensTheCalculatorAndTheEntryGoesOn) {
    int shown_page = -1;
    // Key index 1 is the ESC given while the calculator is open; the page shown at that moment
    // must be 1.
    h.on_key([&](size_t index) {
        if (index == 1) shown_page = con::screen().visual_page();
    });
    enter("{F2}{ESC}5{ENTER}");
    EXPECT_EQ(shown_page, 1);
    EXPECT_EQ(value, 5);
    // After the calculator closes the field is drawn again, so its last cell, column 14 of the
    // five places, has the edit attribute.
    EXPECT_EQ(h.attr(5, 14), 0x5F);
}

TEST_F(NumberEntry, OddMasksNeitherHangNorFail) {
    // The masks are empty, a point only, twenty places, a trailing point and a leading point; each
    // must still end on ENTER without setting a console error.
    for (const char* m : {"", ".", "####################", "#.", ".##"}) {
        SCOPED_TRACE(m);
        mask = m;
        value = 0;
        enter("123{BS}-9{INS}{DEL}{ENTER}");
        EXPECT_EQ(key, 13);
        EXPECT_EQ(con::last_error(), 0);
    }
}

TEST_F(NumberEntry, KitchenForm) {
    auto& o = common::profile().number;
    o.mono_field_back = 7;
    o.f12_as_escape = true;
    o.escape = common::NumberEscape::DropKeysAndStay;
    o.star_ends = false;
    common::profile().sound.kind = common::ErrorSoundKind::Beep;

    key = 0;
    value = 12;
    // With these options ESC, F11, F12 and * all fail to end a mode 0 entry; the only sound is a
    // single beep, logged as tone 0.
    enter("{ESC}{F11}{F12}*{ENTER}");
    EXPECT_EQ(key, 13);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(h.tones(), std::vector<double>{0});

    key = 1;
    enter("{F12}");
    EXPECT_EQ(key, 27);

    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 3;
    enter("{ENTER}");
    // `mono_field_back` 7 replaces the default black-and-white field attribute.
    EXPECT_EQ(h.attr(5, 10), 0x70);
}

TEST_F(NumberEntry, LookupForm) {
    auto& o = common::profile().number;
    o.always_fresh = true;
    o.beep_on_refusal = true;
    common::profile().keys.f2_opens_calculator = false;
    mask = "##############";
    value = 7;
    key = 2;
    // `always_fresh` makes the first digit replace 7 even though `fresh` is 0 going in.
    enter("3{ENTER}");
    EXPECT_EQ(value, 3);
    EXPECT_EQ(fresh, 0);

    key = 2;
    // With the calculator turned off, F2 ends a mode 2 entry and is returned as key 60, while the
    // refused "A" gives one beep.
    enter("A{F2}");
    EXPECT_EQ(key, 60);
    EXPECT_EQ(h.tones(), std::vector<double>{0});
}

}  // namespace
