#include "brimlet/brimlet_main.h"

#include "brimlet/mode_menu.h"
#include "brimlet/path_dat.h"
#include "brimlet/profile.h"
#include "brimlet/state.h"
#include "brimlet/texts.h"
#include "common/opening.h"
#include "common/shared.h"
#include "common/temporaries.h"
#include "console/files.h"
#include "console/screen.h"
#include "console/state_registry.h"

namespace brimlet {

namespace {

// Whether PATH.DAT is there: opened for text input under the silent handler, which stays
// armed for the welcome screen and the quick start's settings read.
bool settings_file_missing() {
    common::Shared& sh = common::shared();
    common::arm_silent_handler();
    sh.ErrorFlag = 0;
    con::file_open(1, kPathFile, con::OpenMode::Input);
    con::file_close_all();
    return sh.ErrorFlag != 0;
}

}  // namespace

void MainFlow() {
    con::Screen& screen = con::screen();
    screen.width_set(80, 25);
    screen.view_print();
    common::shared().ColorMode = 1;
    State& st = state();
    st.QuickStart = 0;
    common::BannerScreen(st.QuickStart);

    const bool missing = settings_file_missing();
    common::SweepTemporaries("brimlet", missing ? std::string() : ReadPoleSettings().DataPath);
    if (st.QuickStart > 0 && !missing) {
        st.DisplayMode = LoadSettings();
        StartDisplayMode();
    } else {
        common::WelcomeScreen();
    }
    for (;;) ModeMenu();
}

void brimlet_main() {
    con::reset_program_state();
    common::profile() = BrimletProfile();
    LoadBrimletTexts();
    MainFlow();
}

}  // namespace brimlet
