// Compares two Profiles option by option: values by value, functions by whether they are set.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/profile.h"
#include "common/stocktable.h"

namespace testing_support {

// Renders a text as row,column,"text" so a failed check shows all three; row 3, column 5, text Hi
// gives 3,5,"Hi".
inline std::string text_of(const common::ScreenText& t) {
    std::ostringstream out;
    out << t.row << "," << t.column << ",\"" << t.text << "\"";
    return out.str();
}
// Each text is wrapped in braces in order, so two lists match only with the same texts in the same
// order; an empty list gives "".
inline std::string text_of(const std::vector<common::ScreenText>& ts) {
    std::string out;
    for (const common::ScreenText& t : ts) out += "{" + text_of(t) + "}";
    return out;
}
// Puts column before row, unlike the text form; the order only affects how a failure reads.
inline std::string text_of(const common::ScreenWindow& w) {
    std::ostringstream out;
    out << w.column << "," << w.row << "," << w.width << "," << w.height << "," << w.background
        << "," << w.foreground << "," << w.mono_full_frame;
    return out.str();
}

// EXPECT_EQ is non-fatal, so every differing option is reported; the stringized path (e.g.
// choice.wrap_sel) names the field in the message.
#define SAME_OPTION(a, b, f) EXPECT_EQ((a).f, (b).f) << #f
// Hooks are compared only by whether each side is set, since two callables cannot be compared for
// what they do.
#define SAME_HOOK(a, b, f) EXPECT_EQ(static_cast<bool>((a).f), static_cast<bool>((b).f)) << #f
// Fields with no comparison of their own are compared through their text_of form; the overload is
// picked by the field's type, and a type with no overload does not compile.
#define SAME_SHAPE(a, b, f) \
    EXPECT_EQ(testing_support::text_of((a).f), testing_support::text_of((b).f)) << #f

// Only the listed fields are compared; a field added to KeyReaderOptions goes unchecked until a
// line is added here.
inline void expect_same_keys(const common::KeyReaderOptions& a, const common::KeyReaderOptions& b) {
    SAME_OPTION(a, b, space_as_32);
    SAME_OPTION(a, b, plus_rule);
    SAME_OPTION(a, b, f2_opens_calculator);
    SAME_OPTION(a, b, date_row);
    SAME_OPTION(a, b, date_col);
    SAME_OPTION(a, b, time_row);
    SAME_OPTION(a, b, time_col);
    SAME_OPTION(a, b, clock_brackets);
    SAME_OPTION(a, b, clock_mono_fg);
    SAME_HOOK(a, b, before_wait);
    SAME_HOOK(a, b, idle);
    SAME_OPTION(a, b, idle_interval);
    SAME_HOOK(a, b, saver_minutes);
    SAME_HOOK(a, b, screen_saver);
}

// Goes group by group, starting with the key options; as with the keys, a profile field missing
// from this list is never compared.
inline void expect_same_profile(const common::Profile& a, const common::Profile& b) {
    expect_same_keys(a.keys, b.keys);

    SAME_OPTION(a, b, choice.skip_empty);
    SAME_OPTION(a, b, choice.wrap_sel);
    SAME_OPTION(a, b, choice.clamp_sel);
    SAME_OPTION(a, b, choice.esc_sets_sel);
    SAME_OPTION(a, b, choice.refused_sounds);
    SAME_OPTION(a, b, choice.tab_end_key);
    SAME_OPTION(a, b, choice.mono_highlight_bg);
    SAME_HOOK(a, b, choice.read_key);

    SAME_OPTION(a, b, calculator.needs_video_pages);
    SAME_OPTION(a, b, calculator.strip_row);
    SAME_OPTION(a, b, calculator.mono_body_bg);
    SAME_OPTION(a, b, calculator.mono_display_fg);
    SAME_OPTION(a, b, calculator.entry_line_end);
    SAME_HOOK(a, b, calculator.help_idle);

    SAME_OPTION(a, b, sound.kind);
    SAME_OPTION(a, b, windows.page_test_sets_flag);
    SAME_OPTION(a, b, windows.page_test_frame_in_mono);

    SAME_OPTION(a, b, field.cursor_top);
    SAME_OPTION(a, b, field.cursor_bottom);
    SAME_OPTION(a, b, field.always_upper_case);
    SAME_OPTION(a, b, field.alt_remap);
    SAME_OPTION(a, b, field.f11);
    SAME_OPTION(a, b, field.force_colour);
    SAME_OPTION(a, b, field.colour_field_fore);
    SAME_OPTION(a, b, field.colour_finish_fore);
    SAME_OPTION(a, b, field.beep_on_refusal);

    SAME_OPTION(a, b, number.mono_field_back);
    SAME_OPTION(a, b, number.f12_as_escape);
    SAME_OPTION(a, b, number.escape);
    SAME_OPTION(a, b, number.star_ends);
    SAME_OPTION(a, b, number.always_fresh);
    SAME_OPTION(a, b, number.beep_on_refusal);

    // Windows and lists of texts in the banner go through SAME_SHAPE; flags, columns and labels
    // are compared directly.
    SAME_OPTION(a, b, opening.banner.set_mono);
    SAME_OPTION(a, b, opening.banner.set_foreground);
    SAME_OPTION(a, b, opening.banner.title_label);
    SAME_SHAPE(a, b, opening.banner.title_window);
    SAME_OPTION(a, b, opening.banner.upper_column);
    SAME_OPTION(a, b, opening.banner.lower_column);
    SAME_SHAPE(a, b, opening.banner.texts);
    SAME_SHAPE(a, b, opening.banner.author);
    SAME_OPTION(a, b, opening.banner.author_in_block);
    SAME_OPTION(a, b, opening.banner.author_column_in_block);
    SAME_SHAPE(a, b, opening.banner.prompt_window);
    SAME_OPTION(a, b, opening.banner.hide_cursor);
    SAME_SHAPE(a, b, opening.banner.prompt);

    SAME_OPTION(a, b, opening.welcome.set_mono);
    SAME_OPTION(a, b, opening.welcome.tab_toggles);
    SAME_OPTION(a, b, opening.welcome.tab_mono);
    SAME_SHAPE(a, b, opening.welcome.main_window);
    SAME_OPTION(a, b, opening.welcome.title);
    SAME_OPTION(a, b, opening.welcome.title_close);
    SAME_OPTION(a, b, opening.welcome.title_column);
    SAME_OPTION(a, b, opening.welcome.intro_label);
    SAME_SHAPE(a, b, opening.welcome.version);
    SAME_SHAPE(a, b, opening.welcome.revised);
    SAME_SHAPE(a, b, opening.welcome.legend_window);
    SAME_OPTION(a, b, opening.welcome.tab_legend_row);
    SAME_OPTION(a, b, opening.welcome.tab_legend_column);
    SAME_SHAPE(a, b, opening.welcome.legend);
    SAME_SHAPE(a, b, opening.welcome.start_window);
    SAME_SHAPE(a, b, opening.welcome.start_texts);
    SAME_OPTION(a, b, opening.welcome.hide_cursor);
    SAME_OPTION(a, b, opening.welcome.fullscreen_key);
    SAME_OPTION(a, b, opening.welcome.setup_key);
    SAME_HOOK(a, b, opening.welcome.setup);

    SAME_SHAPE(a, b, opening.goodbye.window);
    SAME_OPTION(a, b, opening.goodbye.ending);
    SAME_HOOK(a, b, opening.read_key);
    SAME_HOOK(a, b, opening.woken);

    SAME_OPTION(a, b, saver.needs_video_pages);
    SAME_OPTION(a, b, saver.blank_store_text);
    SAME_HOOK(a, b, saver.lines);
    SAME_OPTION(a, b, saver.cursor_off);
    SAME_HOOK(a, b, saver.on_start);
    SAME_HOOK(a, b, saver.after_poll);
}

// Only these three stock options are compared.
inline void expect_same_stock_options(const common::StockOptions& a,
                                      const common::StockOptions& b) {
    SAME_OPTION(a, b, IndexFill);
    SAME_OPTION(a, b, BoundFields);
    SAME_OPTION(a, b, SlotLimit);
}

}  // namespace testing_support
