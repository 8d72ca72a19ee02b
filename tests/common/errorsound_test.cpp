/*
 * Checks the shared error sound: the tones it logs through the harness, the single beep used when
 * the profile asks for one, and that screen cells and the current colour are left as they were.
 */
#include "common/errorsound.h"

#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

class ErrorSoundTest : public ToolkitTest {};

TEST_F(ErrorSoundTest, TwoTonesOfOneTickEach) {
    ASSERT_EQ(run("",
                  [] {
                      common::ErrorSound();
                      common::ErrorSound();
                  }),
              0);
    const auto sounds = h().sounds();
    // Each call logs two tones, 1500 then 1000, of one tick each, so two calls give four entries.
    ASSERT_EQ(sounds.size(), 4u);
    const double expected[] = {1500, 1000, 1500, 1000};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(sounds[i].beep);
        EXPECT_EQ(sounds[i].frequency, expected[i]);
        EXPECT_EQ(sounds[i].ticks, 1);
    }
}

TEST_F(ErrorSoundTest, OneBeepInTheOtherPrograms) {
    // With the Beep kind, one call logs a single beep entry rather than two tones.
    common::profile().sound.kind = common::ErrorSoundKind::Beep;
    ASSERT_EQ(run("", [] { common::ErrorSound(); }), 0);
    ASSERT_EQ(h().sounds().size(), 1u);
    EXPECT_TRUE(h().sounds()[0].beep);
}

TEST_F(ErrorSoundTest, ChangesNothingOnTheScreen) {
    std::vector<uint16_t> before;
    ASSERT_EQ(run("",
                  [&] {
                      fill_pattern();
                      con::color_set(3, 2);
                      before = page_cells(0);
                      common::ErrorSound();
                  }),
              0);
    // Neither the cells nor the foreground set before the call may change.
    EXPECT_EQ(page_cells(0), before);
    EXPECT_EQ(con::screen().foreground(), 3);
}

}  // namespace
}  // namespace toolkit_test
