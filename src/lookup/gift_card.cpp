#include "lookup/gift_card.h"

#include <algorithm>
#include <cmath>

#include "common/bytes.h"
#include "common/datafile.h"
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
// Records of the gift-card file taken by one bounded read (35 KB).
constexpr long kRecordsARead = 1024;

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

namespace {

// The first card of records `from` .. `to` in `block`, which holds the file from the first
// byte of record `block_first` on (zero bytes beyond its end).
GiftCard FirstCardIn(std::string_view block, long block_first, long from, long to,
                     const std::string& key) {
    for (long r = from; r <= to; ++r) {
        GiftCard card = DecodeGiftCardRecord(
            common::RecordIn(block, r - block_first + 1, kGiftCardRecordLength), r, key);
        if (card.found) return card;
    }
    return {};
}

// Searches the gift-card file for `key` (cleaned), under the silent handler: the folder's
// look, the open and the reads through the bounded calls. False when one of them failed;
// `place` then names it.
bool SearchCardFile(const std::string& key, GiftCard& card, std::string& place) {
    common::Shared& sh = common::shared();
    sh.ErrorFlag = 0;
    const std::string folder = card_folder();
    place = "DIR " + folder;
    if (!con::dir_exists_bounded(folder)) return sh.ErrorFlag == 0;  // no folder: no card
    const std::string base = sh.DataFileName + "\\" + sh.DataFileName;
    const std::string path = common::DataFilePath(".GFT", base);
    place = "OPEN " + path;
    if (!common::OpenDataFile(kFile, kGiftCardRecordLength, 1, ".GFT", base,
                              con::Create::NoCreate) ||
        sh.ErrorFlag != 0)
        return false;
    place = "GET " + path;
    const long long length = con::file_length_bounded(kFile);
    bool read = length >= 0;
    const long last = read ? GiftCardLastRecord(length) : 0;
    constexpr size_t kBlockBytes = size_t(kRecordsARead) * kGiftCardRecordLength;
    for (long first = 1; read && first <= last && !card.found; first += kRecordsARead) {
        std::string block;
        read = con::file_read_at_bounded(kFile, (first - 1LL) * kGiftCardRecordLength, kBlockBytes,
                                         block);
        if (read)
            card = FirstCardIn(block, first, std::max(first, 2L),
                               std::min(last, first + kRecordsARead - 1), key);
    }
    return read;
}

}  // namespace

GiftCard FindGiftCard(std::string_view file, const std::string& card_id) {
    std::string key = card_id;
    common::CleanFieldText(key);
    if (key.empty()) return {};
    return FirstCardIn(file, 1, 2, GiftCardLastRecord(static_cast<long long>(file.size())), key);
}

GiftCard GiftCardLookup(const std::string& card_id) {
    std::string key = card_id;
    common::CleanFieldText(key);
    if (key.empty()) return {};
    GiftCard card;
    std::string place;
    common::arm_silent_handler();
    const bool read = SearchCardFile(key, card, place);
    con::file_close_bounded(kFile);
    common::disarm_handlers();
    if (read) return card;
    // No answer: the failure in the console's box, as an unguarded step would show it.
    ReportQuietFailure(place);
    GiftCard unread;
    unread.unread = true;
    return unread;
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
    if (!card.unread) {
        show_result(id, card, amount_multiplier);
        con::beep_tone();
        GetKey();
    }
    s.pcopy(kSavedPage, shown);
}

}  // namespace lookup
