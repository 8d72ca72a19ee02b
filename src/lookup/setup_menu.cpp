/*
 * Runs the setup menu that the program stays in after start-up. SetupMenu loops on ChooseMenuItem
 * and opens the lookup screen, the register folder, the menu password, the stock-number mode or
 * the instructions editor, then comes back to the menu. Item 6, ESC and any other result leave
 * through the good-bye exit.
 */
#include "lookup/setup_menu.h"

#include <string>
#include <vector>

#include "common/choicelist.h"
#include "common/keys.h"
#include "common/opening.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "lookup/forms.h"
#include "lookup/instructions_editor.h"
#include "lookup/lookup_screen.h"
#include "lookup/password.h"
#include "lookup/register_path.h"
#include "lookup/settings_file.h"
#include "lookup/state.h"
#include "lookup/texts.h"

namespace lookup {

namespace {

constexpr int kMenuItems = 6;
constexpr int kModeItems = 3;

// A list's items with the unused item 0 in front.
std::vector<std::string> list_items(const char* name, int count) {
    // The empty item 0 lets item numbers 1 to count index the vector directly.
    std::vector<std::string> items{""};
    for (std::string& item : TextItems(name, count)) items.push_back(std::move(item));
    return items;
}

// The menu's choice: the item number after ENTER; ESC gives 27.
int ChooseMenuItem() {
    ClearSetupScreen();
    DrawBlueWindow(18, 7, 43, 13);
    const std::vector<std::string> items = list_items("SetupMenu", kMenuItems);
    // The highlight starts on item 1 each time the menu opens; later passes of the loop keep the
    // last selection.
    int sel = 1;
    for (;;) {
        int key = 0;
        common::ChooseFromList(6, 20, kMenuItems, items, 2, sel, key, 0);
        common::shared().KeyCode = sel;
        if (key == common::keycode::Esc) return common::keycode::Esc;
        // Any other ending key, such as the list's TAB code 99, keeps the list open at the same
        // selection.
        if (key == common::keycode::Enter) return sel;
    }
}

}  // namespace

void SetupMenu() {
    for (;;) {
        switch (ChooseMenuItem()) {
            case 1: LookupScreen(); break;
            case 2: SetRegisterPath(); break;
            case 3: SetMenuPassword(); break;
            case 4: ChooseStockNumberMode(); break;
            case 5: EditInstructions(); break;
            default: common::GoodbyeExit();  // item 6 and ESC
        }
    }
}

void ChooseStockNumberMode() {
    ClearSetupScreen();
    DrawBlueWindow(18, 9, 43, 9);
    common::PutText(10, 22, "When looking for an item search...");
    const std::vector<std::string> items = list_items("StockNumberModes", kModeItems);
    int sel = state().StockNumberMode;
    int key = 0;
    common::ChooseFromList(10, 20, kModeItems, items, 2, sel, key, 0);
    // ESC keeps the old mode, but the mode is written to LOOKUP.DAT either way.
    if (key != common::keycode::Esc) state().StockNumberMode = sel;
    StoreMode(state().StockNumberMode);
}

}  // namespace lookup
