#include "monitor/profile.h"

#include "common/profile.h"
#include "common/profile_presets.h"
#include "console/keyboard.h"
#include "console/state_registry.h"
#include "monitor/polling_reader.h"

namespace monitor {

namespace {

constexpr char kAuthor[] = "Written for the store register suite.";

}  // namespace

common::KeyReaderOptions& PollingReaderOptions() {
    static common::KeyReaderOptions options;
    return options;
}

namespace {

// The start-up sets the dialect again; a restart keeps none of the run before.
[[maybe_unused]] const bool kOptionsRegistered =
    con::register_state(con::StateGroup::Program, [] { PollingReaderOptions() = {}; });

}  // namespace

common::Profile MonitorProfile() {
    common::Profile p;
    // The key reader keeps the shared forms: GetKey has the full key-code convention, F2
    // opens the calculator, no clock, no hooks.
    p.calculator = common::CompactCalculator();
    p.sound.kind = common::ErrorSoundKind::Beep;

    // EditField: cursor lines 10-12, the colour argument set to 1 on every call, F11 ends
    // with 133, a beep for a refusal.
    p.field = common::BeepingFieldEditor();
    p.field.f11 = common::FieldF11Rule::EndWithCode;
    p.field.force_colour = true;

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
    // and white), a pass every kPollPace seconds for the register polls.
    common::KeyReaderOptions k;
    k.plus_rule = false;
    k.date_row = 25;
    k.time_row = 25;
    k.time_col = 70;
    k.clock_brackets = true;
    k.clock_mono_fg = 7;
    k.idle_interval = kPollPace;
    return k;
}

}  // namespace monitor
