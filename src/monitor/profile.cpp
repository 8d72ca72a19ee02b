#include "monitor/profile.h"

#include "common/profile.h"
#include "common/profile_presets.h"
#include "console/keyboard.h"

namespace monitor {

namespace {

constexpr char kAuthor[] = "Written for the store register suite.";

// GetKey: the full key-code convention, F2 opens the calculator, no clock, no hooks.
void set_key_reader(common::KeyReaderOptions& k) {
    k = {};
    k.space_as_32 = false;
    k.plus_rule = true;
    k.f2_opens_calculator = true;
    k.before_wait = nullptr;
    k.idle = nullptr;
}

// GetKeyPolling of the monitor screen: "+" gives 0, the date and the time framed by 185
// and 204 on row 25 (7 on 0 in black and white), a pass every 0.1 s for the register polls.
void set_polling_reader(common::KeyReaderOptions& k) {
    k = {};
    k.space_as_32 = false;
    k.plus_rule = false;
    k.f2_opens_calculator = true;
    k.date_row = 25;
    k.date_col = 3;
    k.time_row = 25;
    k.time_col = 70;
    k.clock_brackets = true;
    k.clock_mono_fg = 7;
    k.before_wait = nullptr;
    k.idle = nullptr;
    k.idle_interval = 0.1;
}

// Calculator: always opens, the strip on rows 23-25, figures without a line end, 0 on 7
// and 7 on 0 in black and white, one beep for a refusal (sound.kind).
void set_calculator(common::CalculatorOptions& c) {
    c = {};
    c.needs_video_pages = false;
    c.strip_row = 24;
    c.mono_body_bg = 7;
    c.mono_display_fg = 7;
    c.entry_line_end = false;
    c.help_idle = nullptr;
}

// EditField: cursor lines 10-12, the colour argument set to 1 on every call, F11 ends with
// 133, a beep for a refusal.
void set_field_editor(common::FieldEditorOptions& f) {
    f = {};
    f.cursor_top = 10;
    f.cursor_bottom = 12;
    f.always_upper_case = true;
    f.alt_remap = true;
    f.f11 = common::FieldF11Rule::EndWithCode;
    f.force_colour = true;
    f.colour_field_fore = std::nullopt;
    f.colour_finish_fore = std::nullopt;
    f.beep_on_refusal = true;
}

void set_banner(common::BannerOptions& b) {
    b = {};
    b.set_mono = std::nullopt;
    b.set_foreground = false;
    b.title_label = "BANNER";
    b.title_window = {2, 3, 77, 14, 3, 11};
    b.upper_column = 25;
    b.lower_column = 14;
    b.texts = {};
    b.author = {15, 22, kAuthor};
    b.author_in_block = false;
    b.author_column_in_block = false;
    b.prompt_window = {13, 21, 53, 3, 3, 11};
    b.hide_cursor = false;
    b.prompt = {{22, 34, "Press any key."}};
}

void set_welcome(common::WelcomeOptions& w) {
    w = {};
    w.set_mono = std::nullopt;
    w.tab_toggles = true;
    w.tab_mono = std::nullopt;  // black and white keeps MonoForeground (7)
    w.main_window = {2, 2, 77, 19, 1, 0};
    w.title = "Dovrane";
    w.title_close = "'";
    w.title_column = 0;  // centred
    w.intro_label = "WELCOME";
    w.version = {3, 9, "Version VEXO"};
    w.revised = {3, 58, "Revised 4-29-17"};
    w.legend_window = {2, 21, 50, 4, 4, 0};
    w.tab_legend_row = 23;
    w.tab_legend_column = 8;
    w.legend = {{22, 14, "[F1] = Toggle full screen."}, {23, 34, "[ESC] = Quit."}};
    w.start_window = {52, 21, 27, 4, 5, 0};
    w.start_texts = {{22, 57, "Press [RETURN] or"}, {23, 57, "[ENTER] to start."}};
    w.hide_cursor = true;
    w.fullscreen_key = 59;
    w.setup_key = 0;
    w.setup = nullptr;
}

void set_opening(common::OpeningOptions& o) {
    set_banner(o.banner);
    set_welcome(o.welcome);
    o.goodbye = {};
    o.goodbye.window = {20, 10, 40, 5, 4, 15};
    o.goodbye.ending = common::GoodbyeEnding::Prompt;
    o.read_key = nullptr;  // GetKey
    o.woken = nullptr;
}

}  // namespace

common::KeyReaderOptions& PollingReaderOptions() {
    static common::KeyReaderOptions options;
    return options;
}

common::Profile MonitorProfile() {
    common::Profile p;
    // GetKey: the full key-code convention, F2 opens the calculator, no clock, no hooks.
    p.calculator = common::CompactCalculator();
    p.sound.kind = common::ErrorSoundKind::Beep;

    // EditField: cursor lines 10-12, the colour argument set to 1 on every call, F11 ends
    // with 133, a beep for a refusal.
    p.field.cursor_top = 10;
    p.field.cursor_bottom = 12;
    p.field.f11 = common::FieldF11Rule::EndWithCode;
    p.field.force_colour = true;
    p.field.beep_on_refusal = true;

    common::BannerOptions& b = p.opening.banner;
    b.title_label = "BANNER";
    b.title_window = {2, 3, 77, 14, 3, 11};
    b.upper_column = 25;
    b.lower_column = 14;
    b.author.text = kAuthor;
    b.prompt_window = {13, 21, 53, 3, 3, 11};

    common::WelcomeOptions& w = p.opening.welcome;
    w.tab_mono = std::nullopt;  // black and white keeps MonoForeground (7)
    w.title = "Dovrane";
    w.title_close = "'";
    w.title_column = 0;  // centred
    w.intro_label = "WELCOME";
    w.revised.text = "Revised 4-29-17";
    w.tab_legend_row = 23;
    w.tab_legend_column = 8;
    w.legend = {{22, 14, "[F1] = Toggle full screen."}, {23, 34, "[ESC] = Quit."}};
    w.hide_cursor = true;
    w.fullscreen_key = con::pc::F1;
    return p;
}

common::KeyReaderOptions PollingReaderDialect() {
    // "+" gives 0, the date and the time framed by 185 and 204 on row 25 (7 on 0 in black
    // and white), a pass every 0.1 s for the register polls.
    common::KeyReaderOptions k;
    k.plus_rule = false;
    k.date_row = 25;
    k.time_row = 25;
    k.time_col = 70;
    k.clock_brackets = true;
    k.clock_mono_fg = 7;
    k.idle_interval = 0.1;
    return k;
}

void SetMonitorProfile() {
    common::Profile& p = common::profile();
    p = {};
    set_key_reader(p.keys);
    p.choice = {};
    set_calculator(p.calculator);
    p.sound.kind = common::ErrorSoundKind::Beep;
    p.windows = {};
    set_field_editor(p.field);
    p.number = {};
    set_opening(p.opening);
    set_polling_reader(PollingReaderOptions());
}

}  // namespace monitor
