#include "brimlet/profile.h"

#include "brimlet/key_reader.h"
#include "common/profile.h"

namespace brimlet {

namespace {

void read_key(const int&) { GetKey(); }

// No calculator anywhere; the program's screens read keys through GetKey.
void set_key_reader(common::KeyReaderOptions& k) {
    k = {};
    k.space_as_32 = true;
    k.plus_rule = false;
    k.f2_opens_calculator = false;
    k.before_wait = nullptr;
    k.idle = nullptr;
}

// ChooseFromList: GetKey, ESC and F11 keep the highlight, one beep for a digit that names
// an empty item, other keys ignored without a sound.
void set_choice_list(common::ChoiceListOptions& c) {
    c = {};
    c.skip_empty = true;
    c.wrap_sel = false;
    c.clamp_sel = true;
    c.esc_sets_sel = false;
    c.refused_sounds = 0;
    c.tab_end_key = 0;
    c.mono_highlight_bg = std::nullopt;
    c.read_key = read_key;
}

// EditField: cursor lines 10-12, no Alt remap (F2 ends with 315, Alt+1 with 375),
// capitals only while the caller asks for them, one beep for a refusal.
void set_field_editor(common::FieldEditorOptions& f) {
    f = {};
    f.cursor_top = 10;
    f.cursor_bottom = 12;
    f.always_upper_case = false;
    f.alt_remap = false;
    f.f11 = common::FieldF11Rule::BlankOrReturn;
    f.force_colour = false;
    f.colour_field_fore = std::nullopt;
    f.colour_finish_fore = std::nullopt;
    f.beep_on_refusal = true;
}

// Panels in cyan with blue text; TAB on the banner asks for the quick start.
void set_banner(common::BannerOptions& b) {
    b = {};
    b.set_mono = std::nullopt;
    b.set_foreground = false;
    b.title_label = "BANNER";
    b.title_window = {2, 3, 77, 15, 3, 1};
    b.upper_column = 8;
    b.lower_column = 13;
    b.texts = {};
    b.author = {15, 23, "Written for the store register suite."};
    b.author_in_block = false;
    b.author_column_in_block = false;
    b.prompt_window = {13, 21, 53, 4, 3, 1};
    b.hide_cursor = false;
    b.prompt = {{22, 25, "Press [TAB] for quick start,"},
                {23, 23, "or any other key for regular start."}};
}

// A centred title tab, no choice of look: TAB does nothing.
void set_welcome(common::WelcomeOptions& w) {
    w = {};
    w.set_mono = std::nullopt;
    w.tab_toggles = false;
    w.tab_mono = std::nullopt;
    w.main_window = {2, 2, 77, 19, 1, 0};
    w.title = "Serrowin";
    w.title_close = "'";
    w.title_column = 0;
    w.intro_label = "INTRO";
    w.version = {3, 6, "Version VEXO-2"};
    w.revised = {3, 58, "Revised 1-16-17"};
    w.legend_window = {2, 21, 50, 4, 4, 0};
    w.tab_legend_row = 0;
    w.legend = {{23, 20, "[ESC] = Quit."}};
    w.start_window = {52, 21, 27, 4, 5, 0};
    w.start_texts = {{22, 57, "Press [RETURN] or"}, {23, 57, "[ENTER] to start."}};
    w.hide_cursor = false;
    w.fullscreen_key = 0;
    w.setup_key = 0;
    w.setup = nullptr;
}

void set_opening(common::OpeningOptions& o) {
    set_banner(o.banner);
    set_welcome(o.welcome);
    o.goodbye = {};
    o.goodbye.window = {20, 10, 40, 5, 4, 15};
    o.goodbye.ending = common::GoodbyeEnding::AtOnce;
    o.read_key = read_key;
    o.woken = nullptr;
}

}  // namespace

common::Profile BrimletProfile() {
    common::Profile p;
    // No calculator anywhere; the program's screens read keys through GetKey.
    p.keys.space_as_32 = true;
    p.keys.plus_rule = false;
    p.keys.f2_opens_calculator = false;

    // ChooseFromList: GetKey, ESC and F11 keep the highlight, one beep for a digit that
    // names an empty item, other keys ignored without a sound.
    p.choice.esc_sets_sel = false;
    p.choice.read_key = read_key;

    p.sound.kind = common::ErrorSoundKind::Beep;

    // EditField: cursor lines 10-12, no Alt remap (F2 ends with 315, Alt+1 with 375),
    // capitals only while the caller asks for them, one beep for a refusal.
    p.field.cursor_top = 10;
    p.field.cursor_bottom = 12;
    p.field.always_upper_case = false;
    p.field.alt_remap = false;
    p.field.beep_on_refusal = true;

    // Panels in cyan with blue text; TAB on the banner asks for the quick start.
    common::BannerOptions& b = p.opening.banner;
    b.title_label = "BANNER";
    b.title_window = {2, 3, 77, 15, 3, 1};
    b.upper_column = 8;
    b.lower_column = 13;
    b.author = {15, 23, "Written for the store register suite."};
    b.prompt_window = {13, 21, 53, 4, 3, 1};
    b.prompt = {{22, 25, "Press [TAB] for quick start,"},
                {23, 23, "or any other key for regular start."}};

    // A centred title tab, no choice of look: TAB does nothing.
    common::WelcomeOptions& w = p.opening.welcome;
    w.tab_toggles = false;
    w.tab_mono = std::nullopt;
    w.title = "Serrowin";
    w.title_close = "'";
    w.title_column = 0;
    w.intro_label = "INTRO";
    w.version = {3, 6, "Version VEXO-2"};
    w.revised.text = "Revised 1-16-17";
    w.tab_legend_row = 0;
    w.legend = {{23, 20, "[ESC] = Quit."}};

    p.opening.goodbye.ending = common::GoodbyeEnding::AtOnce;
    p.opening.read_key = read_key;
    return p;
}

void SetBrimletProfile() {
    common::Profile& p = common::profile();
    p = {};
    set_key_reader(p.keys);
    set_choice_list(p.choice);
    p.sound.kind = common::ErrorSoundKind::Beep;
    set_field_editor(p.field);
    set_opening(p.opening);
}

}  // namespace brimlet
