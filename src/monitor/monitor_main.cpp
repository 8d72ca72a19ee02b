/*
 * Sets up the monitor's profile, key-reader options and texts after a program-state reset, then
 * runs its screens in a fixed loop. Each round shows the welcome screen, the register folder
 * entry, the panel assignment and the key help page, each on a cleared blue screen. It then draws
 * the frame and the register letters and hands control to the live monitor screen until ESC, after
 * which the next round begins.
 */
#include "monitor/monitor_main.h"

#include "common/opening.h"
#include "common/shared.h"
#include "common/temporaries.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/state_registry.h"
#include "monitor/monitor_screen.h"
#include "monitor/panel_assignment.h"
#include "monitor/panel_frame.h"
#include "monitor/profile.h"
#include "monitor/register_setup.h"
#include "monitor/state.h"
#include "monitor/texts.h"

namespace monitor {

namespace {

// Each panel's size including its border: it shows 11 history lines (13 - 2) and 24 text columns
// (26 - 2) followed by its scroll bar.
constexpr int kPanelWidth = 26, kPanelHeight = 13;

void clear_blue() {
    con::color_set(15, 1);
    con::cls_screen();
}

// The key help page; any key goes on and is dropped (no clock, no calculator, no polls).
void KeyHelpPage() {
    clear_blue();
    con::locate_cursor(1, 1);
    con::print_text("On next screen....", true);
    con::print_text("", true);
    con::print_text("[ESC] = Quit ", true);
    con::print_text("[TAB] = Change active panel", true);
    con::print_text("[Arrows], [PAGE UP], [PAGE DOWN], [HOME], [END] = Scroll", true);
    // Loops while wait_key returns an empty result, so only a real key leaves the page.
    while (con::keyboard().wait_key(con::KeyQueue::kNoTimeout).empty()) {
    }
}

}  // namespace

void MainFlow() {
    con::Screen& screen = con::screen();
    screen.width_set(80, 25);
    screen.screen_page(0, 0);
    screen.view_print();
    // Cleared once, before the loop; each later round starts from the state the previous round
    // left.
    state() = {};
    common::shared().ColorMode = 1;
    common::BannerScreen();
    common::SweepTemporaries("monitor", "");
    for (;;) {
        common::WelcomeScreen();
        clear_blue();
        EnterRegisterPaths();
        clear_blue();
        AssignWindowPaths();
        KeyHelpPage();
        clear_blue();
        DrawPanelFrame();
        DrawPanelLetters();
        MonitorScreen(kPanelWidth, kPanelHeight);
        // Clears the screen in the current colours before the next round's welcome screen.
        con::cls_screen();
    }
}

void monitor_main() {
    // Runs before the profile and the polling options are set, so the reset of registered state
    // does not wipe them.
    con::reset_program_state();
    common::profile() = MonitorProfile();
    PollingReaderOptions() = PollingReaderDialect();
    LoadMonitorTexts();
    MainFlow();
}

}  // namespace monitor
