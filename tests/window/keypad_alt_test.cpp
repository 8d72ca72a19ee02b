// Alt and the numeric keypad: the composer of the byte typed as a decimal number.
#include "console/window/keypad_alt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using con::KeyString;
using con::window::AltKeypadComposer;

constexpr unsigned long kKp0 = 0xffb0;  // XK_KP_0
constexpr unsigned long kKpEnd = 0xff9c, kKpLeft = 0xff96,
                        kKpDown = 0xff99;  // 1, 4, 2 (NumLock off)
constexpr unsigned long kMainRow1 = 0x31;  // XK_1
constexpr unsigned long kLetterA = 0x61;

KeyString compose(const std::vector<unsigned long>& keys) {
    AltKeypadComposer c;
    for (unsigned long k : keys) EXPECT_TRUE(c.press(k, true));
    return c.release();
}

TEST(AltKeypad, DigitsTypedWithAltGiveTheirByteOnRelease) {
    const struct {
        std::vector<unsigned long> keys;
        KeyString want;
    } cases[] = {
        {{kKp0 + 1, kKp0 + 4, kKp0 + 2}, KeyString(1, '\x8e')},  // 142, NumLock on
        {{kKpEnd, kKpLeft, kKpDown}, KeyString(1, '\x8e')},      // and off
        {{kKp0 + 6, kKp0 + 5}, "A"},
        {{kKp0 + 3, kKp0 + 0, kKp0 + 0}, KeyString(1, '\x2c')},  // 300 mod 256
        {{kKp0 + 0, kKp0 + 6, kKp0 + 5}, "A"},
        {{kKp0 + 2, kKp0 + 5, kKp0 + 6}, ""},  // 256 mod 256 is 0: nothing
        {{kKp0}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(compose(c.keys), c.want) << c.keys.size();
}

TEST(AltKeypad, OtherKeysAreNotTakenAndDropANumberBegun) {
    AltKeypadComposer c;
    EXPECT_FALSE(c.press(kKp0 + 1, false));  // no Alt: an ordinary keypad key
    EXPECT_EQ(c.release(), "");
    EXPECT_FALSE(c.press(kMainRow1, true));  // Alt+1 of the main row stays Alt+1
    EXPECT_TRUE(c.press(kKp0 + 6, true));
    EXPECT_TRUE(c.press(kKp0 + 5, true));
    EXPECT_FALSE(c.press(kLetterA, true));
    EXPECT_EQ(c.release(), "");
    EXPECT_TRUE(c.press(kKp0 + 6, true));  // the next number starts afresh
    EXPECT_TRUE(c.press(kKp0 + 6, true));
    EXPECT_EQ(c.release(), "B");
    EXPECT_EQ(c.release(), "");
}

TEST(AltKeypad, KeypadDigitsWithAndWithoutNumLock) {
    const unsigned long off[] = {0xff9e, 0xff9c, 0xff99, 0xff9b, 0xff96,
                                 0xff9d, 0xff98, 0xff95, 0xff97, 0xff9a};
    for (int d = 0; d <= 9; ++d) {
        EXPECT_EQ(con::window::keypad_digit(kKp0 + static_cast<unsigned long>(d)), d);
        EXPECT_EQ(con::window::keypad_digit(off[d]), d);
    }
    EXPECT_EQ(con::window::keypad_digit(kMainRow1), -1);
    EXPECT_EQ(con::window::keypad_digit(0xffab), -1);  // KP_Add
}

}  // namespace
