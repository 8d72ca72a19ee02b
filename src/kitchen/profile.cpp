// The kitchen's Profile.
#include "kitchen/profile.h"

#include <string>

#include "common/profile.h"
#include "common/profile_presets.h"
#include "common/screensaver.h"
#include "console/keyboard.h"
#include "kitchen/key_wait_hooks.h"
#include "kitchen/kitchen_setup.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

// The opening screens wait again after a wake-up by the import.
bool WokenByImport() {
    if (state().RefreshFlag == 0) return false;
    state().RefreshFlag = 0;
    return true;
}

std::string Framed(const std::string& text) {
    return static_cast<char>(185) + text + static_cast<char>(204);
}

}  // namespace

common::Profile KitchenProfile() {
    common::Profile p;
    // The space bar gives 32; a pass every 0.5 s while there is idle work (each probes the
    // transfer file: some three wake-ups of the station's threads; a key is taken at once
    // whenever it comes, and a take under way goes on at every pass); the saver after
    // SaverMinutes.
    p.keys.space_as_32 = true;
    p.keys.idle_interval = 0.5;
    p.keys.saver_minutes = [] { return state().SaverMinutes; };
    p.keys.screen_saver = [] { common::ScreenSaver(); };

    // ChooseFromList: Up/Down move by one and a digit picks any item, sel wraps around, two
    // error sounds for a code nothing handles, 0 on 7 as the black-and-white highlight.
    p.choice.skip_empty = false;
    p.choice.wrap_sel = true;
    p.choice.refused_sounds = 2;
    p.choice.mono_highlight_bg = 7;

    p.calculator = common::CompactCalculator();
    p.calculator.help_idle = ImportIfEnabled;
    p.calculator.work_goes_on = TakeGoesOn;

    p.sound.kind = common::ErrorSoundKind::Beep;
    p.windows.page_test_sets_flag = false;
    p.windows.page_test_frame_in_mono = true;

    // EditField: cursor lines 10-12, F11 ends as ESC; each caller sets the capitals slot.
    p.field.cursor_top = 10;
    p.field.cursor_bottom = 12;
    p.field.always_upper_case = false;
    p.field.f11 = common::FieldF11Rule::EndAsEscape;

    // EnterNumber: 7 as the black-and-white field, F12 as ESC, ESC drops the pending keys
    // and stays, "*" refused.
    p.number.mono_field_back = 7;
    p.number.f12_as_escape = true;
    p.number.escape = common::NumberEscape::DropKeysAndStay;
    p.number.star_ends = false;

    common::BannerOptions& b = p.opening.banner;
    b.set_mono = 15;
    b.set_foreground = true;
    b.title_label = "KitchenTitle";
    b.title_window = {3, 3, 75, 14, 1, 11};
    b.upper_column = 12;
    b.lower_column = 15;
    b.texts = {{16, 53, Framed("This is Version VEXO")}};
    b.author.column = 23;
    b.author_in_block = true;
    b.author_column_in_block = true;
    b.prompt_window = {13, 21, 53, 3, 1, 11};
    b.hide_cursor = true;

    common::WelcomeOptions& w = p.opening.welcome;
    w.set_mono = 15;
    w.tab_mono = std::nullopt;  // black and white keeps the bright white text
    w.title = "Marrowick";
    w.intro_label = "KitchenWelcome";
    w.version.column = 8;
    w.revised.text = "Revised 4-29-17";
    w.legend_window = {2, 21, 50, 4, 4, 15, true};
    w.legend = {{23, 11, "[F1] = Setup        [ESC] = Quit."}};
    w.start_window = {52, 21, 27, 4, 5, 15, true};
    w.fullscreen_key = con::pc::F5;
    w.setup_key = con::pc::F1;
    w.setup = SetupThenRange;

    p.opening.goodbye.ending = common::GoodbyeEnding::ResetScreenThenPrompt;
    p.opening.woken = WokenByImport;

    p.saver.needs_video_pages = false;
    p.saver.blank_store_text = "QUORRAL";
    p.saver.lines = []() -> std::array<std::string, 3>& { return state().SaverLines; };
    p.saver.cursor_off = true;
    p.saver.on_start = [] {
        int& mark = state().KitchenOptions[opt::SaverMark];
        if (mark != 0) mark = 2;
    };
    p.saver.after_poll = ImportIfEnabled;
    return p;
}

}  // namespace kitchen
