#include "brimlet/profile.h"

#include "brimlet/key_reader.h"
#include "common/profile.h"
#include "common/profile_presets.h"

namespace brimlet {

namespace {

void read_key(const int&) { GetKey(); }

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
    p.field = common::BeepingFieldEditor();
    p.field.always_upper_case = false;
    p.field.alt_remap = false;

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

}  // namespace brimlet
