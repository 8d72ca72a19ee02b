/*
 * Runs the mode menu. On each entry the menu resets the program state, reads the PATH.DAT settings
 * and draws the frame with the current data folder. The user then picks an item with the choice
 * list until Enter or ESC. The chosen item goes to the colour setup, the data folder entry, the
 * documentation or a display mode; ESC and item 9 leave the program. StartDisplayMode sends mode 3
 * to the scrolling list, modes 4 and 5 to the forty-character list and every other value to the
 * large characters.
 */
#include "brimlet/mode_menu.h"

#include "brimlet/data_folder_entry.h"
#include "brimlet/path_dat.h"
#include "brimlet/pixel_modes.h"
#include "brimlet/scrolling_list.h"
#include "brimlet/state.h"
#include "brimlet/text_window.h"
#include "brimlet/texts.h"
#include "common/choicelist.h"
#include "common/keys.h"
#include "common/opening.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/windows.h"
#include "console/files.h"
#include "console/screen.h"

namespace brimlet {

namespace {

// The number of items ChooseFromList offers; item 9 is the quit item.
constexpr int kItems = 9;

// Every program-wide variable back to zero or empty, all files closed, no handler armed.
void reset_program_state() {
    // Every State field is reset here, DisplayMode included, before the settings are read again.
    state() = {};
    common::Shared& sh = common::shared();
    sh.DataPath.clear();
    sh.KeyCode = 0;
    sh.ErrorFlag = 0;
    con::file_close_all();
    common::disarm_handlers();
}

void draw_menu() {
    const common::Shared& sh = common::shared();
    con::color_set(15, 7);
    con::cls_screen();
    common::DrawShadowPanel(5, 1, 70, 24, 1);
    con::color_set(15);
    common::DrawBoxFrame(6, 1, 68, 24);
    common::PutText(2, 30, "ENTER SCREEN MODE");
    common::PutText(22, 10, "The current PATH is...");
    // A folder that is empty or all blanks shows the no-path text instead, centred on row 23 like
    // a real folder.
    std::string folder = common::TrimBlanks(sh.DataPath);
    if (folder.empty()) folder = "NO PATH HAS BEEN SET";
    common::PutClippedText(23, CentredColumn(static_cast<int>(folder.size())), folder);
    // Row 21 gets a divider that joins both sides of the frame: character 199, then 66 characters
    // 196, then character 182.
    common::PutText(
        21, 6,
        static_cast<char>(199) + std::string(66, static_cast<char>(196)) + static_cast<char>(182));
}

}  // namespace

int CentredColumn(int length) {
    const int half = length / 2;
    // Example: length 7 gives half 3, which is odd, so 4 is used and the column is 36; length 5
    // gives half 2 and column 38; length 8 gives half 4 and column 36.
    const bool round_up = length % 2 == 1 && half % 2 == 1;  // .5 to the even neighbour
    return 40 - (round_up ? half + 1 : half);
}

int LoadSettings() {
    const PoleSettings s = ReadPoleSettings();
    common::shared().DataPath = s.DataPath;
    state().BarColors = s.BarColors;
    state().FontFlag = s.FontFlag;
    // ModeMenu discards this stored mode and always starts the highlight on item 1.
    return s.StoredMode;
}

void StartDisplayMode() {
    switch (state().DisplayMode) {
        case 3: ScrollingListMode(); break;
        case 4:
        case 5: FortyCharListMode(); break;
        default:
            // Modes 0-2, and any value outside 3-5, get their screen set-up before the large
            // characters start.
            PrepareDisplayMode();
            LargeCharacterMode();
            break;
    }
}

void ModeMenu() {
    ShowTextScreen();
    reset_program_state();
    State& st = state();
    st.MenuItems = ModeMenuItems();
    LoadSettings();
    common::shared().ColorMode = 1;
    draw_menu();

    st.DisplayMode = 1;
    // The choice is repeated until it ends with Enter or ESC in MenuKey; DisplayMode then holds
    // the highlighted item.
    do {
        common::ChooseFromList(2, 8, kItems, st.MenuItems, 2, st.DisplayMode, st.MenuKey, 0);
    } while (st.MenuKey != common::keycode::Enter && st.MenuKey != common::keycode::Esc);

    // ESC, or Enter on item 9, leaves through GoodbyeExit before the item switch.
    if (st.MenuKey == common::keycode::Esc || st.DisplayMode == 9) common::GoodbyeExit();
    switch (st.DisplayMode) {
        case 6: SetColoursAndFont(); break;
        case 7: EnterPolePath(); break;
        case 8: ShowDocumentation(); break;
        default: StartDisplayMode(); break;
    }
}

}  // namespace brimlet
