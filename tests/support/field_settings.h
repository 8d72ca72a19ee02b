// A field editor's settings array as a screen leaves it, checked slot by slot.
#pragma once

#include <gtest/gtest.h>

#include "common/fieldedit.h"
#include "console/keyboard.h"

namespace testing_support {

// A finished one-row field of `width` characters, edited `fore` on `back`, with the key map
// JU (Left and Right inside the field, Up and Down leave it) and no capitals asked for.
inline void expect_finished_ju_field(const common::FieldSettings& s, int width, int fore,
                                     int back) {
    namespace slot = common::slot;
    EXPECT_EQ(s[slot::Editable], 1);
    EXPECT_EQ(s[slot::Rows], 1);
    EXPECT_EQ(s[slot::MaxLength], width);
    EXPECT_EQ(s[slot::RowWidth], width);
    EXPECT_EQ(s[slot::FieldFore], fore);
    EXPECT_EQ(s[slot::FieldBack], back);
    EXPECT_EQ(s[slot::InLeft], con::pc::Left);
    EXPECT_EQ(s[slot::InRight], con::pc::Right);
    EXPECT_EQ(s[slot::LeaveUp], con::pc::Up);
    EXPECT_EQ(s[slot::LeaveDown], con::pc::Down);
    EXPECT_EQ(s[slot::Started], 0);
    EXPECT_EQ(s[slot::UpperCase], 0);
}

}  // namespace testing_support
