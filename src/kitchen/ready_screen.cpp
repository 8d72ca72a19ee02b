// The printer-ready code screen.
#include "common/choicelist.h"
#include "common/keys.h"
#include "common/keyreader.h"
#include "common/look.h"
#include "common/screen_field.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "console/numtext.h"
#include "console/screen.h"
#include "kitchen/kitchen_settings.h"
#include "kitchen/printer_check.h"
#include "kitchen/ready_screen.h"
#include "kitchen/screen_parts.h"
#include "kitchen/state.h"

#include <cmath>

namespace kitchen {

namespace {

// Item 3 stores this value, which matches the default shown on row 12.
constexpr int kDefaultCode = 223;

// The printer of PrinterPort when it is a parallel port, else the first parallel port.
int StatusShown() {
    // For example, PrinterPort "FILE:" shows LPT1's status.
    const std::string& port = state().PrinterPort;
    return PrinterStatusOf(port == "LPT1:" || port == "LPT2:" ? port : "LPT1:");
}

// The same slot that CheckPrinter prefers over the store file's code when it is nonzero.
int& Code() { return state().KitchenOptions[opt::ReadyCode]; }

// The four trailing spaces clear what the previous value left on the row.
void ShowCode() { common::PutText(10, 12, RightAligned(Code(), 3) + "    "); }

void ClearMenu() {
    for (int row = 17; row <= 22; ++row) Blank(row, 8, 66);
}

void StatusPage(const std::string& heading) {
    common::PutText(3, 26, "PROGRAM 'PRINTER READY' CODE");
    common::PutText(
        6, 12,
        RightAligned(StatusShown(), 3) + "    Your printer is returning this code at this time.");
    common::PutText(7, 19, "Is your printer ready to print? If not, get it");
    common::PutText(8, 19, "ready and select [1].");
    common::PutText(10, 12, RightAligned(Code(), 3) + "    Saved 'printer ready' value.");
    common::PutText(12, 12, "223    Default 'printer ready' value.");
    common::PutText(15, 12, heading);
}

void TypeCode() {
    ClearMenu();
    common::PutText(18, 10, "Type in the printer ready code that you wish to use. 0 to 255.");
    // Three digits, ended by ENTER or ESC; a code out of range is edited again.
    common::ScreenField field(
        {.column = 38, .row = 20, .length = 3, .back = 5, .key_map = "JU", .picture = "###"},
        RightAligned(Code(), 3));
    for (;;) {
        field.EditAndFinish();
        // The value is rounded, so "12" is stored as 12. Anything below 0 or above 255 reopens the
        // field with its text kept.
        const double value = std::nearbyint(con::number_value(field.text));
        if (value >= 0 && value <= 255) {
            Code() = static_cast<int>(value);
            break;
        }
    }
    ClearMenu();
    ShowCode();
}

}  // namespace

void PrinterReadyScreen() {
    if (common::ColourLook()) con::color_set(15, 7);
    con::screen().cls_screen();
    // The help page waits for one key before the menu is drawn.
    HelpPage("ReadyHelp", 12, 22, 7, 10);
    common::GetKeyPolling(0);
    for (int row = 5; row <= 22; ++row) Blank(row, 8, 66);
    common::text_restore("ReadyMenu");
    const std::string heading = common::text_read();
    const std::vector<std::string> items = ReadItems(5);
    StatusPage(heading);
    int sel = 1;
    for (;;) {
        int k = 0;
        common::ChooseFromList(16, 14, 5, items, 1, sel, k, 0);
        // Only ENTER or ESC act. Other end keys reopen the list with sel kept.
        if (k != common::keycode::Enter && k != common::keycode::Esc) continue;
        if (k == common::keycode::Esc || sel == 5) break;
        // Item 1 rewrites only the status number on row 6.
        if (sel == 1) common::PutText(6, 12, RightAligned(StatusShown(), 3));
        // Item 2 saves whatever the printer reports right now as the ready code.
        if (sel == 2) Code() = StatusShown();
        if (sel == 3) Code() = kDefaultCode;
        if (sel == 2 || sel == 3) ShowCode();
        if (sel == 4) TypeCode();
    }
    // Saved once on leaving, by ESC or item 5, whether or not anything changed.
    SaveKitchenSettings();
}

}  // namespace kitchen
