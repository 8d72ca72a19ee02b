#include "lookup/profile.h"

#include "common/profile.h"
#include "common/stocktable.h"
#include "lookup/keys.h"

namespace lookup {

namespace {

void read_key(const int&) { GetKey(); }

// GetKey: the polling reader without a calculator, a clock or hooks.
void set_key_reader(common::KeyReaderOptions& k) {
    k = {};
    k.space_as_32 = false;
    k.plus_rule = true;
    k.f2_opens_calculator = false;
    k.before_wait = nullptr;
    k.idle = nullptr;
}

// ChooseFromList: GetKey, TAB (and the digit 9) end the list with 99, one beep for a digit
// that names an empty item, other keys ignored without a sound.
void set_choice_list(common::ChoiceListOptions& c) {
    c = {};
    c.skip_empty = true;
    c.wrap_sel = false;
    c.clamp_sel = true;
    c.esc_sets_sel = true;
    c.refused_sounds = 0;
    c.tab_end_key = 99;
    c.mono_highlight_bg = std::nullopt;
    c.read_key = read_key;
}

// EditField: cursor lines 10-12, capitals only while the caller asks for them, F11 ends
// with 133, fields and finished fields bright white in colour, a beep for a refusal.
void set_field_editor(common::FieldEditorOptions& f) {
    f = {};
    f.cursor_top = 10;
    f.cursor_bottom = 12;
    f.always_upper_case = false;
    f.alt_remap = true;
    f.f11 = common::FieldF11Rule::EndWithCode;
    f.force_colour = false;
    f.colour_field_fore = 15;
    f.colour_finish_fore = 15;
    f.beep_on_refusal = true;
}

// EnterNumber: the first digit always starts a new number; a beep for a refusal.
void set_number_entry(common::NumberEntryOptions& n) {
    n = {};
    n.mono_field_back = std::nullopt;
    n.f12_as_escape = false;
    n.escape = common::NumberEscape::ClearThenEnd;
    n.star_ends = true;
    n.always_fresh = true;
    n.beep_on_refusal = true;
}

void set_banner(common::BannerOptions& b) {
    b = {};
    b.set_mono = std::nullopt;
    b.set_foreground = false;
    b.title_label = "TITLE";
    b.title_window = {2, 3, 77, 14, 0, 3};
    b.upper_column = 21;
    b.lower_column = 10;
    b.texts = {};
    b.author = {15, 23, "Written for the store register suite."};
    b.author_column_in_block = false;
    b.author_in_block = false;
    b.prompt_window = {13, 21, 53, 3, 0, 3};
    b.hide_cursor = false;
    b.prompt = {{22, 34, "Press any key."}};
}

void set_welcome(common::WelcomeOptions& w) {
    w = {};
    w.set_mono = std::nullopt;
    w.tab_toggles = true;
    w.tab_mono = std::nullopt;  // black and white keeps MonoForeground (7)
    w.main_window = {2, 2, 77, 19, 1, 0};
    w.title = "Zephlin";
    w.title_close = "'";
    w.title_column = 25;
    w.intro_label = "WELCOME";
    w.version = {3, 9, "Version VEXO"};
    w.revised = {3, 58, "Revised 4-29-17"};
    w.legend_window = {2, 21, 50, 4, 4, 0};
    w.tab_legend_row = 22;
    w.tab_legend_column = 16;
    w.legend = {{23, 20, "[ESC] = Quit."}};
    w.start_window = {52, 21, 27, 4, 5, 0};
    w.start_texts = {{22, 57, "Press [RETURN] or"}, {23, 57, "[ENTER] to start."}};
    w.hide_cursor = true;
    w.fullscreen_key = 0;
    w.setup_key = 0;
    w.setup = nullptr;
}

void set_opening(common::OpeningOptions& o) {
    set_banner(o.banner);
    set_welcome(o.welcome);
    o.goodbye = {};
    o.goodbye.window = {20, 10, 40, 5, 4, 15};
    o.goodbye.ending = common::GoodbyeEnding::Prompt;
    o.read_key = read_key;
    o.woken = nullptr;
}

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
    p.field.cursor_top = 10;
    p.field.cursor_bottom = 12;
    p.field.always_upper_case = false;
    p.field.f11 = common::FieldF11Rule::EndWithCode;
    p.field.colour_field_fore = 15;
    p.field.colour_finish_fore = 15;
    p.field.beep_on_refusal = true;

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

void SetLookupProfile() {
    common::Profile& p = common::profile();
    p = {};
    set_key_reader(p.keys);
    set_choice_list(p.choice);
    p.sound.kind = common::ErrorSoundKind::Beep;
    set_field_editor(p.field);
    set_number_entry(p.number);
    set_opening(p.opening);

    common::StockOptions& s = common::stock_options();
    s.BoundFields = common::kStockFieldCount;
    s.IndexFill = '\0';
    s.SlotLimit = std::nullopt;
}

}  // namespace lookup
