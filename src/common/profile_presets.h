// Named forms of the shared routines that more than one program uses; a program's Profile
// starts from one and states only what it does differently.
#pragma once

#include "common/profile_fields.h"
#include "common/profile_keys.h"

namespace common {

// The compact calculator (kitchen, monitor): it opens whether or not the screen has video
// pages, its strip's figures on row 24 without a line end after the entry, 0 on 7 and 7 on
// 0 in black and white.
CalculatorOptions CompactCalculator();

// The field editor of lookup, brimlet and monitor: the cursor on scan lines 10-12 and one
// beep for a refusal.
FieldEditorOptions BeepingFieldEditor();

}  // namespace common
