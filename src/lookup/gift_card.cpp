#include "lookup/gift_card.h"

#include <cmath>

#include "common/bytes.h"
#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "common/windows.h"
#include "console/bounded/layer.h"
#include "console/files.h"
#include "console/numtext.h"
#include "console/screen.h"
#include "console/sound.h"
#include "lookup/forms.h"
#include "lookup/keys.h"
#include "lookup/station_files.h"

namespace lookup {

namespace {

constexpr int kSavedPage = 1;

std::string card_folder() {
    const common::Shared& sh = common::shared();
    return sh.DataPath + sh.DataFileName;
}

std::string card_id_field() {
    // The station's field in 15 on 5 with the key map I. One edit call: whatever key ends
    // it ends the entry.
    common::ScreenField field({.column = 30,
                               .row = 12,
                               .length = 20,
                               .back = 5,
                               .key_map = "I",
                               .upper_case = true,
                               .ending_keys = {common::ending::Tab, common::ending::Esc},
                               .vertical_move_ends = true},
                              std::string(16, ' '));
    field.EditOnce();
    field.Finish();
    return field.text;
}

void show_result(const std::string& id, const GiftCard& card, double amount_multiplier) {
    common::SetLook({15, -1}, {});
    std::string picture = " ############.##";
    common::MaskDecimalPoint(picture);
    common::PutClippedText(12, 30, id);
    if (!card.found) {
        common::PutText(14, 33, "CARD NOT FOUND");
        return;
    }
    common::PutText(14, 36, "BALANCE");
    common::PutText(15, 29, con::format_using(picture, card.balance / 100.0 * amount_multiplier));
}

}  // namespace

long GiftCardLastRecord(long long length) {
    return std::lround(static_cast<double>(length) / kGiftCardRecordLength + 1);
}

bool GiftCardIdMatches(std::string_view record, const std::string& key) {
    std::string id = common::BytesAt(record, 1, 20);
    common::CleanFieldText(id);
    return id == key;
}

GiftCard DecodeGiftCardRecord(std::string_view bytes, long record, const std::string& key) {
    if (!GiftCardIdMatches(bytes, key)) return {};
    return {true, common::Int32At(bytes, 21), common::BytesAt(bytes, 25, 8),
            static_cast<int>(record)};
}

GiftCard FindGiftCard(std::string_view file, const std::string& card_id) {
    std::string key = card_id;
    common::CleanFieldText(key);
    if (key.empty()) return {};
    const long last = GiftCardLastRecord(static_cast<long long>(file.size()));
    for (long r = 2; r <= last; ++r) {
        GiftCard card =
            DecodeGiftCardRecord(common::RecordIn(file, r, kGiftCardRecordLength), r, key);
        if (card.found) return card;
    }
    return {};
}

GiftCard GiftCardLookup(const std::string& card_id) {
    GiftCard card;
    std::string key = card_id;
    common::CleanFieldText(key);
    if (key.empty() || !con::dir_exists_bounded(card_folder())) return card;
    const std::string name = common::shared().DataFileName;
    if (!OpenStationFile(kFile, kGiftCardRecordLength, 1, ".GFT", name + "\\" + name,
                         con::Create::NoCreate)) {
        CloseStationFile(kFile);
        return card;
    }
    const long last = GiftCardLastRecord(con::file_length(kFile));
    for (long r = 2; r <= last && !StationFileFailed(kFile); ++r) {
        card = DecodeGiftCardRecord(ReadStationRecord(kFile, r), r, key);
        if (card.found) break;
    }
    CloseStationFile(kFile);
    return card;
}

void GiftCardScreen(double amount_multiplier) {
    con::Screen& s = con::screen();
    const int shown = s.visual_page();
    s.pcopy(shown, kSavedPage);
    common::ClearScreenIn(15, 7);
    if (common::ColourLook()) {
        common::DrawShadowWindow(25, 10, 30, 8, 1, 15);
        con::color_set(15);
    }
    common::PutText(11, 34, "GIFT CARD ID");
    const std::string id = card_id_field();
    const GiftCard card = GiftCardLookup(id);
    show_result(id, card, amount_multiplier);
    con::beep_tone();
    GetKey();
    s.pcopy(kSavedPage, shown);
}

}  // namespace lookup
