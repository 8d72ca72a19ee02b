#include "lookup/lookup_screen.h"

#include <string>
#include <vector>

#include "common/fieldedit.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/numentry.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "common/storefile.h"
#include "common/windows.h"
#include "lookup/forms.h"
#include "lookup/gift_card.h"
#include "lookup/item_display.h"
#include "lookup/item_search.h"
#include "lookup/password.h"
#include "lookup/settings_file.h"
#include "lookup/state.h"
#include "lookup/station_files.h"
#include "lookup/stock_access.h"
#include "lookup/texts.h"

namespace lookup {

namespace {

// What the key that ended an entry asks the screen for.
enum class Request { Nothing, Menu, GiftCard, PageBack, PageOn, Search };

// What one entry of the screen works with.
struct Screen {
    InstructionPages pages;
    StoreValues store;
    double amount_multiplier = 1;
    int slots = 0;
    double number = 0;    // mode 1: kept from one entry to the next
    std::string text;     // modes 2 and 3
    std::string attempt;  // the last password attempt
};

StoreValues read_store_values() {
    StoreValues v;
    if (OpenStationFile(kFile, common::kStoreRecordLength, 1, ".POS", "", con::Create::NoCreate)) {
        common::StoreFile store;
        common::ReadStoreFields(kFile, store);
        v = {store.SizeCode, store.PriceDecimalCode, store.GiftCardFlag};
    }
    CloseStationFile(kFile);
    return v;
}

void draw_labels() {
    const std::vector<std::string> labels = TextItems("LookupLabels", 5);
    for (int i = 1; i <= 5; ++i) {
        std::string label = labels[static_cast<size_t>(i - 1)];
        if (label.size() < 17) label.insert(0, 17 - label.size(), ' ');
        common::PutText(13 + 2 * i, 18, label + ":");
    }
}

// Settings, the store's files and the index read afresh; false when the register folder
// or store name is not set.
bool set_up(Screen& s) {
    common::ClearScreenIn(15, 7);
    const LookupSettings settings = DecodeSettings(ReadSettingsRecord());
    common::Shared& sh = common::shared();
    sh.DataPath = settings.Path;
    sh.DataFileName = settings.FileName;
    if (!RegisterFolderKnown()) return false;
    LoadLookupFile(state().MenuPassword, s.pages.lines);
    s.store = read_store_values();
    s.amount_multiplier = common::LookupPriceMultiplier(s.store.price_decimal_code);
    common::stock().PriceFactor = LookupPriceFactor(s.store.price_decimal_code);
    s.slots = LoadLookupIndex(s.store.capacity_code);
    for (s.pages.current = 0; s.pages.current < 3; ++s.pages.current)
        if (ShowInstructionPage(s.pages, s.pages.current) > 0) break;
    common::DrawShadowWindow(11, 14, 59, 11, 1, 15);
    draw_labels();
    return true;
}

void draw_bottom_line(const Screen& s) {
    common::PutClippedText(24, 20, std::string(40, static_cast<char>(205)));
    if (s.store.gift_card_flag > 0)
        common::PutClippedText(24, 44,
                               static_cast<char>(181) + std::string("[F1] Gift card balance") +
                                   static_cast<char>(198));
}

// Modes 2 and 3: the text field; what its field-ending code asks for.
Request enter_text(Screen& s) {
    common::FieldDescription field = StationField(37, 15, 30);
    field.back = 5;
    field.fore = 15;
    field.ending_keys = {common::ending::Esc, common::ending::Tab, common::ending::F1};
    s.text.clear();
    const FieldEnd end = EditTextField(field, s.text);
    common::SetNormalColours();
    switch (end.key) {
        case common::ending::Esc: return Request::Menu;
        case common::ending::F1: return Request::GiftCard;
        case common::ending::Enter: return Request::Search;
        default: return Request::Nothing;
    }
}

// Mode 1: the number entry; what its ending key (a control byte or a scan code) asks for.
Request enter_number(Screen& s) {
    int key = 2;  // extended keys end the entry with their scan codes
    int whole = 0;
    int fresh = 0;
    int decimals = 0;
    std::string mask = "##############";
    common::EnterNumber(37, 15, mask, whole, key, fresh, decimals, s.number);
    switch (key) {
        case common::ctl::Esc: return Request::Menu;
        case con::pc::F1: return Request::GiftCard;
        case con::pc::PgUp: return Request::PageBack;
        case con::pc::PgDn: return Request::PageOn;
        case common::ctl::Enter: return Request::Search;
        default: return Request::Nothing;
    }
}

// [ESC]: true when the menu may open (no password, or the right one typed).
bool password_given(Screen& s) {
    const std::string& password = state().MenuPassword;
    if (password.empty()) return true;
    const auto clear_rows = [] {
        for (int row = 15; row <= 23; ++row) common::PutClippedText(row, 18, std::string(44, ' '));
    };
    clear_rows();
    common::PutText(17, 33, "Enter password ");
    InputPassword(19, 36, 5, s.attempt);
    common::SetLook({15, 1}, {7, 0});
    clear_rows();
    if (PasswordMatches(s.attempt, password)) return true;
    draw_labels();
    return false;
}

// A search over an index that could not be read at the set-up (the share did not answer)
// reads it first; while it still cannot be read the error box has said so and nothing is
// searched, since a search of it could only find nothing.
void Search(Screen& s, int mode) {
    if (!LookupIndexRead()) s.slots = LoadLookupIndex(s.store.capacity_code, Report::Yes);
    if (LookupIndexRead()) LookupSearch({mode, s.number, s.text, s.amount_multiplier, s.slots});
    else BlankItemRows();
}

}  // namespace

int LookupPriceFactor(int price_decimal_code) { return price_decimal_code >= 3 ? 100 : 1; }

int ShowInstructionPage(const InstructionPages& pages, int page) {
    if (page < 0 || page > 2) return 0;
    common::SetLook({15, 7}, {});
    const auto& lines = pages.lines[static_cast<size_t>(page)];
    int last = 0;
    for (int l = 1; l <= kLinesPerSet; ++l)
        if (!lines[static_cast<size_t>(l - 1)].empty()) last = l;
    if (last == 0) return 0;
    for (int row = 1; row <= 13; ++row) common::PutClippedText(row, 1, std::string(80, ' '));
    common::DrawShadowWindow(2, 1, 77, last + 2, 1, 15);
    for (int l = 1; l <= last; ++l)
        common::PutClippedText(l + 1, 4, lines[static_cast<size_t>(l - 1)]);
    return last;
}

void TurnInstructionPage(InstructionPages& pages, int step) {
    const int start = pages.current;
    for (int counter = 0;;) {
        pages.current += step;
        if (pages.current < 0) pages.current = 2;
        if (pages.current >= 3) pages.current = 0;
        if (pages.current == start) return;
        if (ShowInstructionPage(pages, pages.current) > 0 || counter >= 4) return;
        ++counter;
    }
}

void LookupScreen() {
    Screen s;
    if (!set_up(s)) return;
    for (;;) {
        draw_bottom_line(s);
        const int mode = state().StockNumberMode;
        const Request request = mode >= 2 ? enter_text(s) : enter_number(s);
        if (request == Request::Menu) {
            if (password_given(s)) return;
        } else if (request == Request::GiftCard && s.store.gift_card_flag > 0) {
            GiftCardScreen(s.amount_multiplier);
        } else if (request == Request::PageBack || request == Request::PageOn) {
            TurnInstructionPage(s.pages, request == Request::PageBack ? -1 : 1);
        } else if (request == Request::Search) {
            Search(s, mode);
        }
    }
}

}  // namespace lookup
