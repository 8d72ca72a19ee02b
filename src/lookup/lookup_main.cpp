/*
 * Starts the lookup program. lookup_main resets the program state, installs the station's Profile
 * and stock options, makes data-file opens bounded in time and loads the texts. MainFlow then sets
 * up the screen and colours, shows the opening screens, takes DataPath, DataFileName and the
 * stock-number mode from LOOKUP.DAT, sweeps temporaries and hands over to the setup menu.
 */
#include "lookup/lookup_main.h"

#include "common/datafile.h"
#include "common/opening.h"
#include "common/shared.h"
#include "common/temporaries.h"
#include "console/errors.h"
#include "console/screen.h"
#include "console/state_registry.h"
#include "lookup/profile.h"
#include "lookup/settings_file.h"
#include "lookup/setup_menu.h"
#include "lookup/state.h"
#include "lookup/texts.h"

namespace lookup {

void MainFlow() {
    con::Screen& screen = con::screen();
    screen.width_set(80, 25);
    screen.view_print();
    state() = {};
    common::Shared& sh = common::shared();
    sh.ColorMode = 1;
    sh.MonoForeground = 7;

    common::BannerScreen();
    common::WelcomeScreen();

    // The settings are read before the sweep because SweepTemporaries is given the DataPath that
    // was just taken from LOOKUP.DAT.
    const LookupSettings settings = DecodeSettings(ReadSettingsRecord());
    sh.DataPath = settings.Path;
    sh.DataFileName = settings.FileName;
    state().StockNumberMode = settings.Mode;
    common::SweepTemporaries("lookup", sh.DataPath);
    SetupMenu();
}

void lookup_main() {
    con::reset_program_state();
    common::profile() = LookupProfile();
    common::stock_options() = LookupStockOptions();
    // The register's files on a share that may not answer: opens bounded in time.
    common::SetDataFileReads(common::DataFileReads::Bounded);
    LoadLookupTexts();
    MainFlow();
}

}  // namespace lookup
