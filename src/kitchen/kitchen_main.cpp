#include "kitchen/kitchen_main.h"

#include <string>

#include "common/keyreader.h"
#include "common/look.h"
#include "common/opening.h"
#include "common/probe_file.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/temporaries.h"
#include "common/videopages.h"
#include "console/bounded/layer.h"
#include "console/files.h"
#include "console/screen.h"
#include "console/state_registry.h"
#include "kitchen/check_order_files.h"
#include "kitchen/key_wait_hooks.h"
#include "kitchen/kitchen_settings.h"
#include "kitchen/kitchen_setup.h"
#include "kitchen/kitchen_texts.h"
#include "kitchen/order_journal_settle.h"
#include "kitchen/order_screen.h"
#include "kitchen/order_store_setup.h"
#include "kitchen/pass_turns.h"
#include "kitchen/profile.h"
#include "kitchen/quit_menu.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

// Every shared number 0, then the colour look; the screen 80 x 25 on page 0.
void ResetForStart() {
    common::Shared& sh = common::shared();
    sh.MonoForeground = 0;
    sh.ColorMode = 1;
    con::Screen& screen = con::screen();
    screen.screen_page(0, 0);
    common::arm_silent_handler();
    screen.width_set(80, 25);
    screen.view_print();
    common::disarm_handlers();
    common::profile() = KitchenProfile();
    LoadKitchenTexts();
}

// Opens `path` for text input and closes it under the silent handler; a failure leaves
// ErrorFlag 1. A file of the data folder is opened by the bounded open, so that a folder that
// does not answer fails the probe in time.
void ProbeForInput(const std::string& path, bool in_data_folder = false) {
    common::arm_silent_handler();
    const bool open = in_data_folder
                          ? con::file_open_bounded(file::Settings, path, con::OpenMode::Input)
                          : con::file_open(file::Settings, path, con::OpenMode::Input);
    if (open) con::file_close(file::Settings);
    common::disarm_handlers();
}

// Whether the data folder takes files: a scratch file of this station's own is created
// and removed; only a failed create counts.
void ProbeDataFolder() {
    common::Shared& sh = common::shared();
    sh.ErrorFlag = common::ProbeFolder(sh.DataPath, "QWERTY.DAT");
}

// This station's hold on its order store; another station holding it ends the program.
// Before the store name is checked a missing store is not made: the name may be mistyped.
void HoldStoreOrEnd(con::Create create) {
    if (HoldOrderStore(create)) return;
    common::ClearScreenIn(15, 1);
    common::PutText(12, 15, "The order store is in use by another kitchen station.");
    common::GetKeyPolling(0);
    common::GoodbyeExit();
}

// Settings, data folder and store file, up to the loaded order store.
void StartUp() {
    common::Shared& sh = common::shared();
    common::CheckVideoPages();
    common::BannerScreen();
    sh.ErrorFlag = 0;
    ProbeForInput("KITCHEN.DAT");
    if (sh.ErrorFlag != 0) SetupThenRange();
    LoadKitchenSettings();
    common::SweepTemporaries("kitchen", sh.DataPath);
    common::WelcomeScreen();
    HoldStoreOrEnd(con::Create::NoCreate);
    SettleOrderJournal();
    CheckOrderFiles();
    ProbeDataFolder();
    common::CleanFieldText(sh.DataFileName, common::CleanForm::TrimTrailing);
    ProbeForInput(sh.DataPath + sh.DataFileName + ".POS", true);
    if (sh.ErrorFlag > 0 || sh.DataFileName.empty()) SetupThenRange();
    HoldStoreOrEnd(con::Create::Yes);
    SettleOrderJournal();
    OpenOrderStore();
}

}  // namespace

void MainFlow() {
    for (bool restart = false;; restart = true) {
        if (restart) con::reset_for_restart();
        else con::reset_program_state();
        ResetForStart();
        PassInTurnsEnds pass_ends;  // before the hooks: a pass under way ends after them
        KitchenWaitHooks hooks;
        StartUp();
        state().ImportEnabled = 1;
        OrderScreen();
        QuitMenu();
    }
}

void kitchen_main() { MainFlow(); }

}  // namespace kitchen
