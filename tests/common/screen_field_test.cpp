// The field type over the field editor: its settings come from its spec, and its edit ends
// on its own ending keys and, when asked, on a move.
#include "common/screen_field.h"

#include <gtest/gtest.h>

#include <string>

#include "common/profile.h"
#include "common/shared.h"
#include "console/console.h"
#include "support/harness.h"

namespace {

class ScreenFieldTest : public ::testing::Test {
protected:
    ScreenFieldTest() {
        common::shared() = {};
        common::profile() = {};
    }
    ~ScreenFieldTest() override { common::shared() = {}; }

    std::string shown(int row, int column, size_t count) const {
        return h.row_bytes(row).substr(static_cast<size_t>(column - 1), count);
    }
    testing_support::Harness h;
};

TEST_F(ScreenFieldTest, EditsInItsShapeUntilAnEndingKey) {
    common::FieldDescription spec;
    spec.column = 10;
    spec.row = 5;
    spec.length = 6;
    spec.row_width = 3;
    spec.rows = 2;
    spec.back = 3;
    common::ScreenField field(spec);
    int ending = 0;
    h.keys("abcd{TAB}ef{ENTER}");  // TAB is no ending key of this field
    EXPECT_EQ(h.run([&] { ending = field.EditAndFinish(); }), 0);
    EXPECT_EQ(ending, 13);
    EXPECT_EQ(field.text, "ABCDEF");
    EXPECT_EQ(shown(5, 10, 3), "ABC");
    EXPECT_EQ(shown(6, 10, 3), "DEF");
    EXPECT_EQ(h.keys_given(), 8u);
}

TEST_F(ScreenFieldTest, AMoveEndsTheEditWhenTheSpecSaysSo) {
    common::FieldDescription spec;
    spec.column = 1;
    spec.row = 1;
    spec.length = 4;
    spec.key_map = "JU";
    spec.ending_keys = {27};
    spec.vertical_move_ends = true;
    common::ScreenField field(spec, "OLD");
    int ending = 0;
    h.keys("{DOWN}");
    h.run([&] { ending = field.Edit(); });
    EXPECT_EQ(field.MoveVertical(), 1);
    EXPECT_EQ(field.MoveHorizontal(), 0);
    EXPECT_EQ(field.text, "OLD ");

    spec.vertical_move_ends = false;
    common::ScreenField still(spec);
    h.keys("{DOWN}{ESC}");
    h.run([&] { ending = still.Edit(); });
    EXPECT_EQ(ending, 27);
    EXPECT_EQ(h.keys_given(), 2u);
}

// With an editor that types capitals only when asked (lookup's), a field that asks for them
// gets them in every edit, also after it was finished once.
TEST_F(ScreenFieldTest, CapitalsAskedForHoldInEveryEdit) {
    common::profile().field.always_upper_case = false;
    for (const bool upper : {true, false}) {
        common::FieldDescription spec;
        spec.length = 4;
        spec.upper_case = upper;
        common::ScreenField field(spec);
        h.keys("ab{ENTER}{END}cd{ENTER}");
        h.run([&] {
            field.EditAndFinish();
            field.EditAndFinish();
        });
        EXPECT_EQ(field.text, upper ? "ABCD" : "abcd") << upper;
    }
}

// Over a settings array that the program keeps: the description's slots and key map go into
// it, the edit's state and results are read from it, and every other slot is left alone.
TEST_F(ScreenFieldTest, AFieldOverTheProgramsSettingsArray) {
    namespace slot = common::slot;
    common::FieldSettings kept{};
    kept[0] = 41, kept[slot::BlankZero] = 1, kept[30] = 42;
    common::ScreenField field({.column = 3,
                               .row = 2,
                               .length = 5,
                               .back = 3,
                               .key_map = "JU",
                               .upper_case = true,
                               .ending_keys = {common::ending::Esc},
                               .vertical_move_ends = true},
                              kept, "OLD");
    EXPECT_EQ(kept[slot::MaxLength], 5);
    EXPECT_EQ(kept[slot::RowWidth], 5);
    EXPECT_EQ(kept[slot::FieldBack], 3);
    EXPECT_EQ(kept[slot::LeaveDown], con::pc::Down);
    int started = -1;
    h.on_key([&](size_t i) {
        if (i == 1) started = kept[slot::Started];
    });
    int ending = 0;
    h.keys("{END}x{DOWN}");
    h.run([&] { ending = field.EditAndFinish(); });
    EXPECT_EQ(ending, common::ending::Down);
    EXPECT_EQ(field.text, "OLDX ");
    EXPECT_EQ(started, 1);
    EXPECT_EQ(kept[slot::Started], 0);
    EXPECT_EQ(kept[slot::MoveVertical], 1);
    EXPECT_EQ(field.MoveVertical(), 1);
    EXPECT_EQ(kept[slot::CursorPos], 5);
    EXPECT_EQ(kept[0], 41);
    EXPECT_EQ(kept[slot::BlankZero], 1);
    EXPECT_EQ(kept[30], 42);
}

// The editor is handed the program's ColorMode itself: an editor that forces the colour look
// leaves it 1, one that does not edits in black on grey without colour and leaves it 0.
TEST_F(ScreenFieldTest, TheEditorWorksOnTheProgramsColorMode) {
    for (const bool forced : {true, false}) {
        common::profile().field.force_colour = forced;
        common::shared().ColorMode = 0;
        common::ScreenField field({.column = 1, .row = 1, .length = 4, .fore = 14, .back = 3});
        int fore = -1, back = -1;
        h.on_key([&](size_t) { fore = h.fg(1, 1), back = h.bg(1, 1); });
        h.keys("{ENTER}");
        h.run([&] { field.EditAndFinish(); });
        EXPECT_EQ(common::shared().ColorMode, forced ? 1 : 0) << forced;
        EXPECT_EQ(fore, forced ? 14 : 0) << forced;
        EXPECT_EQ(back, forced ? 3 : 7) << forced;
    }
}

}  // namespace
