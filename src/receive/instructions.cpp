// Main-menu item 7: the instruction texts and the full-screen pager that scrolls them.
#include <cmath>
#include <string>
#include <vector>

#include "common/choicelist.h"
#include "common/keyreader.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "common/windows.h"
#include "common/screen_text.h"
#include "console/numtext.h"
#include "console/screen.h"
#include "receive/receive_texts.h"
#include "receive/state.h"
#include "receive/steps.h"

namespace receive {

namespace {

constexpr int kTextRows = 23;
constexpr int kLineArray = 121;  // lines 1-120 of a text, element 0 unused

// The first 75 characters of a line, padded with spaces.
const std::string& LineField() {
    static const std::string field = "\\" + std::string(73, ' ') + "\\";
    return field;
}

std::string Legend() {
    return std::string("  [") + static_cast<char>(24) + "] [" + static_cast<char>(25) +
           "]  [PG UP]  [PG DN]  [HOME]  [END]" + std::string(22, ' ') + "[ESC] = Cancel  ";
}

// The row of the scroll bar's marker: b + 1 with b = (top - 1) / count x 23, halves to even.
int MarkerRow(int top, int count) {
    const double b = std::nearbyint(static_cast<double>(top - 1) / count * kTextRows);
    return static_cast<int>(b) + 1;
}

void DrawPage(const std::vector<std::string>& lines, int top, int count) {
    const int marker = MarkerRow(top, count);
    for (int r = 1; r <= kTextRows; ++r) {
        const size_t i = static_cast<size_t>(top + r - 1);
        con::locate_cursor(r, 4);
        con::print_using_string(LineField(), {i < lines.size() ? lines[i] : std::string()});
        con::locate_cursor(r, 80);
        con::print_text(std::string(1, static_cast<char>(r == marker ? 219 : 176)));
    }
}

// The top line after a key, by the pager's key table.
int MoveTop(int top, int count, int key_code) {
    const int last = count - 1;
    switch (key_code) {
        case common::keycode::Home: return 1;
        case common::keycode::End: return last;
        case common::keycode::Up: return top - 1 < 1 ? 1 : top - 1;
        case common::keycode::Down: return top + 1 > last ? last : top + 1;
        case common::keycode::PgUp: return top - 23 <= 0 ? 1 : top - 23;
        case common::keycode::PgDn:  // only from a full page
            if (top + 23 > count) return top;
            return top + 23 > last ? last : top + 23;
        default: return top;
    }
}

// Lines 1..n of the text at `label` into a fresh array.
std::vector<std::string> ReadText(const char* label, int n) {
    std::vector<std::string> lines(kLineArray);
    EnsureReceiveTexts();
    common::text_restore(label);
    for (int i = 1; i <= n; ++i) lines[static_cast<size_t>(i)] = common::text_read();
    return lines;
}

// The inventory mode's "Choose document." menu: 1 or 2, or 0 for Cancel and ESC.
int ChooseDocument() {
    common::ClearScreenIn(15, 7);
    common::DrawShadowWindow(20, 8, 40, 9, 1, 0);
    con::locate_cursor(9, 32);
    con::print_text("Choose document.");

    std::vector<std::string> items = ReadText("DocumentMenu", 3);
    int sel = 1, key = 0;
    do {
        common::ChooseFromList(9, 24, 3, items, 2, sel, key, 0);
    } while (key != common::keycode::Enter && key != common::keycode::Esc);
    if (key == common::keycode::Esc || sel == 3) return 0;
    return sel;
}

}  // namespace

void TextPager(const std::vector<std::string>& lines, int count) {
    int top = 1;
    common::SetLook({15, 1}, {});
    con::cls_screen();
    common::SetLook({0, 7}, {common::shared().MonoForeground, 0});
    con::cursor_visible(false);
    con::locate_cursor(25, 1);
    con::print_text(Legend());
    common::SetLook({15, 1}, {});
    DrawPage(lines, top, count);
    con::locate_cursor(24, 1);
    con::print_text(std::string(80, static_cast<char>(205)));

    for (;;) {
        common::GetKeyPolling(0);
        const int key = common::shared().KeyCode;
        if (key == common::keycode::Esc) return;
        top = MoveTop(top, count, key);
        DrawPage(lines, top, count);
    }
}

void ShowInstructions() {
    if (state().InventoryMode == 0) {
        TextPager(ReadText("ReceivingHelp", kReceivingHelpLines), kReceivingHelpLines + 1);
        return;
    }
    for (;;) {
        const int document = ChooseDocument();
        if (document == 0) return;
        if (document == 1)
            TextPager(ReadText("InventoryHelpOrganizing", kOrganizingLines), kOrganizingLines + 1);
        else TextPager(ReadText("InventoryHelpEntering", kEnteringLines), kEnteringLines + 1);
    }
}

}  // namespace receive
