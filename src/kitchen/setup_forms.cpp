// The kitchen's forms of the field editor, the number entry and the choice list.
#include "common/profile.h"
#include "kitchen/setup_printing.h"

namespace kitchen {

void ConfigureSetupForms(common::Profile& p) {
    p.field.cursor_top = 10;
    p.field.cursor_bottom = 12;
    p.field.f11 = common::FieldF11Rule::EndAsEscape;
    p.field.always_upper_case = false;  // each caller sets the editor's capitals slot

    p.number.mono_field_back = 7;
    p.number.f12_as_escape = true;
    p.number.escape = common::NumberEscape::DropKeysAndStay;
    p.number.star_ends = false;

    p.choice.skip_empty = false;
    p.choice.wrap_sel = true;
    p.choice.refused_sounds = 2;
    p.choice.mono_highlight_bg = 7;
}

}  // namespace kitchen
