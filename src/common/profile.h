// The program's options for the shared routines. Each program's Profile (XProfile() in
// src/<program>/profile.cpp) states only where the program differs from Profile{}, starting
// from a named preset where programs share a form (profile_presets.h); the program sets it
// here at start-up and the routines read it. The defaults are the shared routines' forms: their positions, colours and shared texts ("Version
// VEXO", "Press any key.", "[ESC] = Quit.", "Press [RETURN] or", "[ENTER] to start.").
// The texts that belong to one program (the welcome title and introduction label, the
// revision text, the author line; the block letters live in its text block) are empty,
// so a program that forgets one never shows another program's.
//
// Where two options touch the same thing, the narrower one wins:
// - Refusal sound: field.beep_on_refusal and number.beep_on_refusal, when set, make the
//   field editor and the numeric entry beep once whatever sound.kind says; when not set
//   they sound ErrorSound, which follows sound.kind. Every other refusal follows sound.kind.
// - Key reader: choice.read_key (the choice list) and opening.read_key (banner and welcome
//   screens), when set, replace GetKeyPolling there, and `keys` does not apply to them;
//   when empty those screens read through GetKeyPolling, which follows `keys`.
#pragma once

#include "common/profile_fields.h"  // FieldEditorOptions, NumberEntryOptions, OpeningOptions
#include "common/profile_keys.h"    // KeyReaderOptions, ChoiceListOptions, CalculatorOptions,
                                    // ErrorSoundOptions, WindowOptions
#include "common/profile_saver.h"   // ScreenSaverOptions

namespace common {

struct Profile {
    KeyReaderOptions keys;
    ChoiceListOptions choice;
    CalculatorOptions calculator;
    ErrorSoundOptions sound;
    WindowOptions windows;
    FieldEditorOptions field;
    NumberEntryOptions number;
    OpeningOptions opening;
    ScreenSaverOptions saver;
};

Profile& profile();

}  // namespace common
