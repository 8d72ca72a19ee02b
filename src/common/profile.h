// The program's options for the shared routines. Each program sets its Profile once at
// start-up; the routines read it. receive's form is the default.
#pragma once

#include "common/profile_fields.h"  // FieldEditorOptions, NumberEntryOptions, OpeningOptions
#include "common/profile_keys.h"    // KeyReaderOptions, ChoiceListOptions, CalculatorOptions,
                                    // ErrorSoundOptions, WindowOptions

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
};

Profile& profile();

}  // namespace common
