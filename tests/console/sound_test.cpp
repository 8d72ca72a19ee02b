/*
 * Checks the sound log the harness exposes. sound_tone records a tone and advances the virtual
 * clock by its length in ticks, while beep_tone records a beep without moving the clock.
 * set_sound_player forwards each event to a callback while the log keeps recording, until
 * sound_log_clear empties it.
 */
#include "console/sound.h"

#include <gtest/gtest.h>

#include "console/clock.h"
#include "support/harness.h"

namespace {

using testing_support::Harness;

TEST(Sound, TonesAreLoggedInOrderAndTakeTheirTime) {
    Harness h;
    const double start = con::clock().seconds_since_midnight();
    con::sound_tone(1500, 1);
    con::sound_tone(1000, 1);
    con::sound_tone(1500, 1);
    con::sound_tone(1000, 1);
    EXPECT_EQ(h.tones(), (std::vector<double>{1500, 1000, 1500, 1000}));
    for (const auto& e : h.sounds()) {
        EXPECT_FALSE(e.beep);
        EXPECT_EQ(e.ticks, 1);
    }
    // Four one-tick tones take 4 / kTicksPerSecond seconds of virtual time.
    EXPECT_NEAR(con::clock().seconds_since_midnight() - start, 4 / con::kTicksPerSecond, 1e-9);
}

TEST(Sound, BeepIsLoggedAndReturnsAtOnce) {
    Harness h;
    const double start = con::clock().absolute_seconds();
    con::beep_tone();
    ASSERT_EQ(h.sounds().size(), 1u);
    EXPECT_TRUE(h.sounds()[0].beep);
    EXPECT_EQ(con::clock().absolute_seconds(), start);
}

TEST(Sound, EventsGoToThePlayerAndTheLogClears) {
    Harness h;
    std::vector<con::SoundEvent> played;
    con::set_sound_player([&](const con::SoundEvent& e) { played.push_back(e); });
    con::beep_tone();
    con::sound_tone(440, 9.1);
    con::set_sound_player(nullptr);
    con::beep_tone();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(played[0].beep);
    EXPECT_EQ(played[1].frequency, 440);
    EXPECT_EQ(played[1].ticks, 9.1);
    // The log holds all three events, including the beep made after the player was removed.
    EXPECT_EQ(h.sounds().size(), 3u);
    con::sound_log_clear();
    EXPECT_TRUE(h.sounds().empty());
}

}  // namespace
