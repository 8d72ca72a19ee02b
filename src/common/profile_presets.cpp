/*
 * Builds two option presets: each default-constructs its options struct, overwrites only the
 * fields that differ and returns it by value.
 */
#include "common/profile_presets.h"

namespace common {

CalculatorOptions CompactCalculator() {
    CalculatorOptions c;
    c.needs_video_pages = false;
    c.strip_row = 24;
    c.mono_body_bg = 7;
    c.mono_display_fg = 7;
    c.entry_line_end = false;
    return c;
}

FieldEditorOptions BeepingFieldEditor() {
    FieldEditorOptions f;
    f.cursor_top = 10;
    f.cursor_bottom = 12;
    f.beep_on_refusal = true;
    return f;
}

}  // namespace common
