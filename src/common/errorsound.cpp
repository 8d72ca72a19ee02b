/*
 * Plays the profile's error sound: one beep, or two short tones falling from 1500 Hz to 1000 Hz.
 */
#include "common/errorsound.h"

#include "common/profile.h"
#include "console/sound.h"

namespace common {

void ErrorSound() {
    if (profile().sound.kind == ErrorSoundKind::Beep) {
        con::beep_tone();
        return;
    }
    con::sound_tone(1500, 1);
    con::sound_tone(1000, 1);
}

}  // namespace common
