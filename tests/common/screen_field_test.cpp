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

}  // namespace
