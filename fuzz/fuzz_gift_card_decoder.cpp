// The gift-card file's search (MYSTORE.GFT as bytes): a card is found only in a record the
// search reaches, by an ID that matches it after the clean-up, and a card's own ID finds
// it unless an earlier record holds the same ID.
#include <cstdint>
#include <string>

#include "common/bytes.h"
#include "common/screen_text.h"
#include "lookup/gift_card.h"
#include "support/fuzz_console.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

constexpr int kRecord = lookup::kGiftCardRecordLength;

void check(std::string_view file, const std::string& id) {
    const lookup::GiftCard card = lookup::FindGiftCard(file, id);
    if (!card.found) return;
    std::string key = id;
    common::CleanFieldText(key);
    require(!key.empty());
    require(card.record >= 2 && card.record <= lookup::GiftCardLastRecord(long(file.size())));
    const std::string_view record = common::RecordIn(file, card.record, kRecord);
    require(lookup::GiftCardIdMatches(record, key));
    require(card.balance == common::Int32At(record, 21) && card.date.size() == 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file = fuzz::bytes_of(data, size);
    for (const char* id : {"CARD1001", "card 1001 ", "", "    "}) check(file, id);
    // The IDs of the first and the last card the search reaches.
    const long last = lookup::GiftCardLastRecord(long(size));
    for (const long r : {2L, last}) {
        const std::string id = common::BytesAt(common::RecordIn(file, r, kRecord), 1, 20);
        check(file, id);
        std::string key = id;
        common::CleanFieldText(key);
        if (r == 2 && !key.empty()) require(lookup::FindGiftCard(file, id).record == 2);
    }
    return 0;
}
