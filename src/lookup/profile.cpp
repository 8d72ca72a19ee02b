#include "lookup/profile.h"

#include "common/profile.h"
#include "common/profile_presets.h"
#include "common/stocktable.h"
#include "lookup/keys.h"

namespace lookup {

namespace {

void read_key(const int&) { GetKey(); }

}  // namespace

common::Profile LookupProfile() {
    common::Profile p;
    // GetKey: the polling reader without a calculator.
    p.keys.f2_opens_calculator = false;

    // ChooseFromList: GetKey, TAB (and the digit 9) end the list with 99, one beep for a
    // digit that names an empty item, other keys ignored without a sound.
    p.choice.tab_end_key = 99;
    p.choice.read_key = read_key;

    p.sound.kind = common::ErrorSoundKind::Beep;

    // EditField: cursor lines 10-12, capitals only while the caller asks for them, F11 ends
    // with 133, fields and finished fields bright white in colour, a beep for a refusal.
    p.field = common::BeepingFieldEditor();
    p.field.always_upper_case = false;
    p.field.f11 = common::FieldF11Rule::EndWithCode;
    p.field.colour_field_fore = 15;
    p.field.colour_finish_fore = 15;

    // EnterNumber: the first digit always starts a new number; a beep for a refusal.
    p.number.always_fresh = true;
    p.number.beep_on_refusal = true;

    common::BannerOptions& b = p.opening.banner;
    b.title_label = "TITLE";
    b.title_window = {2, 3, 77, 14, 0, 3};
    b.upper_column = 21;
    b.lower_column = 10;
    b.author = {15, 23, "Written for the store register suite."};
    b.prompt_window = {13, 21, 53, 3, 0, 3};

    common::WelcomeOptions& w = p.opening.welcome;
    w.tab_mono = std::nullopt;  // black and white keeps MonoForeground (7)
    w.title = "Zephlin";
    w.title_close = "'";
    w.intro_label = "WELCOME";
    w.revised.text = "Revised 4-29-17";
    w.tab_legend_column = 16;
    w.legend = {{23, 20, "[ESC] = Quit."}};
    w.hide_cursor = true;

    p.opening.read_key = read_key;
    return p;
}

common::StockOptions LookupStockOptions() {
    common::StockOptions s;
    s.BoundFields = common::kStockFieldCount;
    s.IndexFill = '\0';
    return s;
}

}  // namespace lookup
