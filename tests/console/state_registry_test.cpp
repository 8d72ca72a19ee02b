/*
 * Tests the state registry. register_state adds a reset function to the Program, Platform or
 * Process group, and each reset entry point runs some of these groups. Three counting resets are
 * registered at static initialization, and the tests check which counters move for
 * reset_program_state, reset_state, reset_for_restart and reset_all_state. dirty_console changes
 * the screen, keys, clock, drives, sound, arguments, an open file, a handler and an exit hook, so
 * the tests can see which of these each reset puts back.
 */
#include "console/state_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/console.h"
#include "support/fixtures.h"

namespace {

// Resets registered by this test file; they stay registered for the rest of the run, so
// they only count.
int program_resets = 0;
int platform_resets = 0;
int process_resets = 0;
// The && chain registers the three in order and would skip the rest if one returned false;
// kCounted itself is never read.
[[maybe_unused]] const bool kCounted =
    con::register_state(con::StateGroup::Program, [] { ++program_resets; }) &&
    con::register_state(con::StateGroup::Platform, [] { ++platform_resets; }) &&
    con::register_state(con::StateGroup::Process, [] { ++process_resets; });

// Console state that each group must put back, set up by one call.
class StateRegistryTest : public ::testing::Test {
protected:
    // Resetting on construction and destruction lets each test start from, and leave, the start
    // state whatever earlier tests changed.
    StateRegistryTest() { con::reset_all_state(); }
    ~StateRegistryTest() override { con::reset_all_state(); }

    void dirty_console() {
        con::screen().width_set(40);
        con::screen().screen_page(1, 1);
        con::screen().view_print(5, 10);
        con::screen().palette_set(1, 63);
        con::color_set(14, 4);
        con::print_text("HELLO");
        con::keyboard().push("k");
        con::set_clock(std::make_unique<con::VirtualClock>(20000, 3600.0));
        con::map_drive('Q', folder.path());
        con::beep_tone();
        con::set_program_args({"INV"});
        // An ASSERT failure here returns from dirty_console only, so the remaining changes are
        // skipped while the test body carries on.
        ASSERT_TRUE(con::file_open(3, folder / "DATA.TXT", con::OpenMode::Output));
        con::arm_silent(&flag);
        con::on_program_exit([this] { ++hooks_run; });
    }

    testing_support::TempFolder folder;
    int flag = 0;
    int hooks_run = 0;
};

TEST_F(StateRegistryTest, EachGroupRunsOnlyItsOwnResets) {
    const int program = program_resets, platform = platform_resets;
    con::reset_program_state();
    EXPECT_EQ(program_resets, program + 1);
    EXPECT_EQ(platform_resets, platform);
    con::reset_state(con::StateGroup::Platform);
    EXPECT_EQ(platform_resets, platform + 1);
    con::reset_all_state();
    // reset_all_state runs both the Program and the Platform resets, but, as the next test shows,
    // not the Process ones.
    EXPECT_EQ(program_resets, program + 2);
    EXPECT_EQ(platform_resets, platform + 2);
}

// What lives for the process outlasts a restart and the harness's reset of everything else;
// only its own group's reset puts it back.
TEST_F(StateRegistryTest, ProcessStateOutlivesEveryResetButItsOwn) {
    const int process = process_resets;
    con::reset_program_state();
    con::reset_for_restart();
    con::reset_all_state();
    EXPECT_EQ(process_resets, process);
    const int program = program_resets, platform = platform_resets;
    con::reset_state(con::StateGroup::Process);
    EXPECT_EQ(process_resets, process + 1);
    EXPECT_EQ(program_resets, program);
    EXPECT_EQ(platform_resets, platform);
}

TEST_F(StateRegistryTest, ProgramGroupClosesFilesAndForgetsHandlers) {
    dirty_console();
    con::reset_program_state();

    EXPECT_FALSE(con::file_is_open(3));
    EXPECT_FALSE(con::handler_armed());
    con::run_exit_hooks();
    // The exit hook is gone after reset_program_state, so run_exit_hooks finds nothing to run.
    EXPECT_EQ(hooks_run, 0);  // forgotten, not run
    // The platform stays as it was.
    EXPECT_EQ(con::screen().columns(), 40);
    EXPECT_EQ(con::keyboard().pending(), 1u);
    EXPECT_NE(con::virtual_clock(), nullptr);
    EXPECT_TRUE(con::drive_folder('Q').has_value());
    EXPECT_EQ(con::sound_log().size(), 1u);
    EXPECT_EQ(con::command_line(), "INV");
}

TEST_F(StateRegistryTest, AllStateGoesBackToTheStart) {
    dirty_console();
    con::reset_all_state();

    EXPECT_FALSE(con::file_is_open(3));
    EXPECT_FALSE(con::handler_armed());
    EXPECT_EQ(con::screen().columns(), 80);
    EXPECT_EQ(con::screen().visual_page(), 0);
    EXPECT_EQ(con::screen().cell_char(1, 1, 1), ' ');  // HELLO on page 1 is gone
    EXPECT_EQ(con::screen().palette_value(1), 1);
    EXPECT_EQ(con::keyboard().pending(), 0u);
    EXPECT_EQ(con::virtual_clock(), nullptr);
    EXPECT_FALSE(con::drive_folder('Q').has_value());
    EXPECT_TRUE(con::sound_log().empty());
    EXPECT_EQ(con::command_line(), "");
}

TEST_F(StateRegistryTest, RestartResetsTheProgramAndTheScreenMode) {
    dirty_console();
    const int program = program_resets, platform = platform_resets;
    // Only the Program resets run, plus the screen mode: 80 columns, page 0 active and shown, the
    // full view from 1 to kRows, the default palette and colours 7 on 0.
    con::reset_for_restart();

    EXPECT_EQ(program_resets, program + 1);
    EXPECT_EQ(platform_resets, platform);
    EXPECT_FALSE(con::file_is_open(3));
    EXPECT_FALSE(con::handler_armed());
    const con::Screen& s = con::screen();
    EXPECT_EQ(s.columns(), 80);
    EXPECT_EQ(s.active_page(), 0);
    EXPECT_EQ(s.visual_page(), 0);
    EXPECT_EQ(s.view_top(), 1);
    EXPECT_EQ(s.view_bottom(), con::kRows);
    EXPECT_EQ(s.palette_value(1), 1);
    EXPECT_EQ(s.foreground(), 7);
    EXPECT_EQ(s.background(), 0);
    // Keys, clock, drives and sound are the platform's: they stay.
    EXPECT_EQ(con::keyboard().pending(), 1u);
    EXPECT_NE(con::virtual_clock(), nullptr);
    EXPECT_TRUE(con::drive_folder('Q').has_value());
    EXPECT_EQ(con::sound_log().size(), 1u);
}

}  // namespace
