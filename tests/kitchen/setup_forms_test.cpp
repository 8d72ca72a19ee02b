// The kitchen's forms of the number entry, the field editor and the choice list.
#include "common/choicelist.h"
#include "common/fieldedit.h"
#include "common/numentry.h"
#include "common/profile.h"
#include "console/screen.h"
#include "kitchen/state.h"
#include "kitchen_fixture.h"

namespace {

using kitchen_test::KitchenTest;

class SetupForms : public KitchenTest {
protected:
    // end_key is the code of the key that ended the entry; whole is the whole number the entry
    // left.
    struct Entry {
        int end_key = 0, whole = 0;
    };
    // The mode goes in through k, and k comes back as the ending key. start is the value already
    // in the field.
    Entry enter(const std::string& keys, int mode, int start = 0) {
        Entry e;
        e.whole = start;
        run(keys, [&] {
            std::string mask = "##";
            int fresh = 0, decimals = 0;
            double value = 0;
            int k = mode;
            common::EnterNumber(5, 9, mask, e.whole, k, fresh, decimals, value);
            e.end_key = k;
        });
        return e;
    }
    int edit(const std::string& keys, std::string& text) {
        int ending = 0;
        run(keys, [&] {
            common::FieldSettings s{};
            s[common::slot::Editable] = 1;
            s[common::slot::Rows] = 1;
            // One row, eight characters wide, with no room to hold more than it shows.
            s[common::slot::MaxLength] = s[common::slot::RowWidth] = 8;
            s[common::slot::FieldBack] = 5;
            s[common::slot::FieldFore] = 15;
            std::string cmd = "JU", save;
            int colour = 1;
            // The editor is called twice on the same text and settings, first with the command
            // "JU" and then with none; ending keeps what the second call left.
            common::EditField(cmd, ending, 5, 5, colour, text, "", s, save);
            cmd = "";
            common::EditField(cmd, ending, 5, 5, colour, text, "", s, save);
        });
        return ending;
    }
    int choose(const std::string& keys, int& sel) {
        int end_key = 0;
        run(keys, [&] {
            // Items 0 and 2 are empty. Item 2 can still be chosen, as the DOWN test below shows.
            common::ChooseFromList(16, 14, 3, {"", "ONE", "", "THREE"}, 1, sel, end_key, 0);
        });
        return end_key;
    }
};

TEST_F(SetupForms, NumberEntryEndsAndRefusesTheKitchenWay) {
    // With 5 already in the field, typing 3 gives 53; F12 ends the entry with 27, the ESC code.
    EXPECT_EQ(enter("3{F12}", 1, 5).end_key, 27);
    EXPECT_EQ(enter("3{F12}", 1, 5).whole, 53);
    // UP ends the entry with 72 instead of moving inside it.
    EXPECT_EQ(enter("{UP}", 1).end_key, 72);
    const size_t before = h().tones().size();
    const Entry e = enter(".*7{ENTER}", 1);
    EXPECT_EQ(e.end_key, 13);
    EXPECT_EQ(e.whole, 7);
    EXPECT_EQ(h().tones().size() - before, 2u);  // one beep each for "." and "*"
    // Outside mode 2 ESC keeps the value and the entry goes on.
    const Entry stays = enter("4{ESC}{F11}2+", 0);
    // F11 did not end the entry either: only "+" did, with its character code 43.
    EXPECT_EQ(stays.end_key, 43);
    EXPECT_EQ(stays.whole, 42);
}

TEST_F(SetupForms, NumberFieldInBlackAndWhiteIsBlackOnGrey) {
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 15;
    run("{ENTER}", [] {
        std::string mask = "##";
        int whole = 0, k = 1, fresh = 0, decimals = 0;
        double value = 0;
        common::EnterNumber(5, 9, mask, whole, k, fresh, decimals, value);
        // 0x70 is a text attribute with grey background (7) and black foreground (0).
        EXPECT_EQ(con::screen().screen_attr(9, 5), 0x70);
    });
}

TEST_F(SetupForms, FieldEditorF11EndsAsEscapeAndKeepsTheText) {
    std::string text = "";
    EXPECT_EQ(edit("AB{F11}", text), 27);
    EXPECT_EQ(text.substr(0, 2), "AB");
    EXPECT_EQ(con::screen().cursor_start(), 10);
    EXPECT_EQ(con::screen().cursor_stop(), 12);
    text = "";
    // F12 ends the field with its own code 389, not as ESC.
    EXPECT_EQ(edit("{F12}", text), 389);
    text = "";
    edit("ab{ENTER}", text);
    EXPECT_EQ(text.substr(0, 2), "ab");  // capitals only where a caller asks for them
}

TEST_F(SetupForms, ChoiceListWrapsAndRefusesWithTwoBeeps) {
    // A selection outside the list (27) starts again at item 1.
    int sel = 27;  // as an ESC left it
    EXPECT_EQ(choose("{ENTER}", sel), 13);
    EXPECT_EQ(sel, 1);
    sel = 1;
    // UP from the first item wraps to the last.
    choose("{UP}{ENTER}", sel);
    EXPECT_EQ(sel, 3);
    sel = 3;
    // From item 3, DOWN wraps to 1, then goes on to the empty item 2.
    choose("{DOWN}{DOWN}{ENTER}", sel);
    EXPECT_EQ(sel, 2);  // the empty item is not passed over
    const size_t before = h().tones().size();
    sel = 1;
    choose("4{TAB} {ENTER}", sel);
    // Six beeps for the three refused keys "4", TAB and space: two each.
    EXPECT_EQ(h().tones().size() - before, 6u);
    sel = 2;
    EXPECT_EQ(choose("{F11}", sel), 27);
    // F11 ends the list as ESC and leaves 27 in the selection.
    EXPECT_EQ(sel, 27);
}

TEST_F(SetupForms, ChoiceHighlightInBlackAndWhiteIsBlackOnGrey) {
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 15;
    int sel = 1;
    run("{ENTER}", [&] {
        int end_key = 0;
        common::ChooseFromList(16, 14, 3, {"", "ONE", "TWO", "THREE"}, 1, sel, end_key, 0);
    });
    // The chosen item ONE is drawn black on grey.
    EXPECT_EQ(con::screen().screen_attr(17, 15), 0x70);
}

TEST_F(SetupForms, SaverRunsAfterItsMinutesInTheFieldEditorAndNumberEntry) {
    int savers = 0;
    common::profile().keys.saver_minutes = [] { return 1; };
    common::profile().keys.screen_saver = [&] { ++savers; };
    std::string text;
    edit("{WAIT 61}A{ENTER}", text);
    EXPECT_EQ(savers, 1);
    enter("{WAIT 130}{ENTER}", 1);
    // The saver runs once for each whole minute of waiting: 61 s gives one run, then 130 s gives
    // two more, three in all.
    EXPECT_EQ(savers, 3);
    common::profile().keys.saver_minutes = [] { return 0; };
    // A saver time of 0 turns the saver off, even after 600 s.
    edit("{WAIT 600}{ENTER}", text);
    EXPECT_EQ(savers, 3);
}

// The kitchen's own saver (its Profile, not a stand-in) reaches the setup's waits too.
TEST_F(SetupForms, TheKitchensSaverStartsInTheFieldEditorAndTheNumberEntry) {
    kitchen::state().SaverMinutes = 1;
    common::shared().DataFileName = "";
    std::string text;
    // x after the snapshot is the key that ends the saver, so only A reaches the field.
    edit("{WAIT 65}{SNAP}xA{ENTER}", text);  // the saver's key is dropped
    EXPECT_NE(h().snapshots().back().find("QUORRAL"), std::string::npos);
    EXPECT_EQ(text, "A       ");  // the field, 8 wide
    const Entry e = enter("{WAIT 65}{SNAP}x7{ENTER}", 1);
    EXPECT_NE(h().snapshots().back().find("QUORRAL"), std::string::npos);
    EXPECT_EQ(e.whole, 7);
    // After the saver ends, the screen is back on page 0.
    EXPECT_EQ(con::screen().active_page(), 0);
}

}  // namespace
